// The real data set: the game's resource script compiles cleanly and every module it declares loads
// whole, with the names and structure the code relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/CFResource.h"
#include "tests/support/TestSupport.h"

namespace {

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The script runs in the game folder (its paths are relative to it); its cache goes to a folder
        // of the test's own, so parallel tests never share one.
        m_script = m_host.Folder().File("effects.as");
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", m_script);
        m_cwd = std::make_unique<CWorkingDirectory>(RW_GAME_DIR);
        m_resources = new CFResource(m_script.c_str());
    }
    void TearDown() override {
        m_resources->Release();
        m_cwd.reset();
    }

    CTestHost m_host;
    std::string m_script;
    std::unique_ptr<CWorkingDirectory> m_cwd;
    CFResource* m_resources = nullptr;
};

TEST_F(DataSetTest, ScriptCompilesWithoutAnyMessageAndEveryModuleLoads) {
    for (const std::string& line : m_host->GetLog().GetLines()) {
        ADD_FAILURE() << "log: " << line;
    }
    ASSERT_TRUE(m_resources->WasScriptRun());
    for (const CModule& module : m_resources->GetModules()) {
        EXPECT_TRUE(m_resources->LoadModule(module.name.c_str(), -1)) << module.name;
        EXPECT_TRUE(m_resources->IsModuleLoaded(module.name.c_str())) << module.name;
    }
    for (const std::string& line : m_host->GetLog().GetLines()) {
        ADD_FAILURE() << "while loading: " << line;
    }
    for (int i = 0; i < m_resources->GetTextureCount(); ++i) {
        m_resources->PreloadTexture(i);
        const CFTextureEntry* texture = m_resources->GetTextureEntry(i);
        EXPECT_NE(texture->texture, 0u) << texture->file;
    }
}

// What the engine itself names: modules, effects, parts and text keys.
TEST_F(DataSetTest, EngineNamesExist) {
    struct Named {
        const char* module;
        const char* effect;
    } effects[] = {{"splash_screen", "background"}, {"splash_screen", "loading"}, {"cursor", "custom"},
                   {"Common", "snd_button"}};
    for (const Named& n : effects) {
        EXPECT_NE(m_resources->FindEffect(n.module, n.effect), nullptr) << n.module << "/" << n.effect;
    }
    EXPECT_NE(m_resources->FindModule("Tooltips"), nullptr);
    const CFEffect* loading = m_resources->FindEffect("splash_screen", "loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->frameCount, 99);
    EXPECT_EQ(loading->objects.size(), 1u);
    // Every gfx object carries one key per frame; every sound object one sound key per frame.
    for (const CModule& module : m_resources->GetModules()) {
        for (const CFEffect& effect : module.effects) {
            for (const CFEffectObject& object : effect.objects) {
                EXPECT_EQ(static_cast<int>(object.keys.size()), effect.frameCount)
                    << module.name << "/" << effect.name << "/" << object.name;
            }
            for (const CFSoundObject& sound : effect.soundObjects) {
                EXPECT_EQ(static_cast<int>(sound.keys.size()), effect.frameCount)
                    << module.name << "/" << effect.name << "/" << sound.name;
            }
        }
    }
    // The click: the first key of the first sound object starts the click sample.
    const CFEffect* click = m_resources->FindEffect("Common", "snd_button");
    ASSERT_NE(click, nullptr);
    ASSERT_FALSE(click->soundObjects.empty());
    EXPECT_EQ(click->soundObjects[0].keys[0].type, 1);
    const CFSampleEntry* sample = m_resources->GetSampleEntry(click->soundObjects[0].keys[0].sample);
    ASSERT_NE(sample, nullptr);
    EXPECT_NE(sample->sample, 0u);
    ASSERT_NE(m_resources->GetText("common_ok"), nullptr);
    EXPECT_EQ(std::wstring(m_resources->GetText("common_ok")), L"OK");
}

} // namespace
