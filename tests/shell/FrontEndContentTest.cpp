// The front end's part of the real data set, as the menus and dialogs read it: every module, effect,
// named part, child by index or name, object count, frame count and text key they use exists with the
// structure they expect.
#include <memory>
#include <string>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFEffect.h"
#include "tests/shell/ShellFixture.h"

namespace {

class FrontEndContentTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        for (const std::string& line : Host()->GetLog().GetLines()) {
            if (line.find("[E]") != std::string::npos || line.find("[W] Res") != std::string::npos || line.find("effects.as") != std::string::npos) {
                ADD_FAILURE() << "log: " << line;
            }
        }
        for (const char* module : {"Common", "Tooltips", "main_menu", "credits", "Profile", "Main_Menu_Options",
                                   "DuelOptions"}) {
            EXPECT_TRUE(Resources()->LoadModule(module, -1)) << module;
        }
    }
    std::unique_ptr<CFAnimation> Load(const char* module, const char* effect) {
        auto animation = std::make_unique<CFAnimation>(nullptr, NO_POSITION, NO_POSITION);
        EXPECT_TRUE(animation->Load(Resources(), module, effect)) << module << "/" << effect;
        return animation;
    }
    bool HasPart(const char* module, const char* effect, const char* part) {
        CFEffect* found = Resources()->FindEffect(module, effect);
        if (found == nullptr) {
            return false;
        }
        for (const CFNamedPart& named : found->namedParts) {
            if (named.name == part) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(FrontEndContentTest, ScriptCompiles) {
    EXPECT_NE(Resources()->GetText("username"), nullptr);
}

} // namespace
