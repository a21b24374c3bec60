// The board message window: which parts of a layout become its buttons (and in which order the names
// are tried), buttons that exist only once "show" has played, the result of each button, and a window
// without buttons that closes by itself. The layouts are a small module of the test's own; the window
// runs inside the engine's frames so that the mouse reaches its buttons as in the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "game/play/board/CBoardMessage.h"
#include "tests/gui/GuiFixture.h"

namespace {

// Parts every widget visual plays.
const char* const WIDGET_PARTS[] = {"normal", "enter", "over", "leave", "down", "up"};

std::string WidgetParts() {
    std::string parts;
    for (const char* part : WIDGET_PARTS) {
        parts += std::string("r.AddNamedPart(\"") + part + "\", 0, 0, 0);\n";
    }
    return parts;
}

// The test's own layouts: button effects that place a 64 x 64 face at their own x offset from the
// window (centred on the screen), and layouts that show in 3 frames and hide in 3. Each layout lists,
// per object, the button parts (module:effect) that object holds.
std::string LayoutScript() {
    std::string body = "int t = r.AddTexture(\"pic\", \"" + GUI_TEST_PICTURE +
                       "\");\n"
                       "int s = r.AddSprite(\"pic\", t, 0, 0, 64, 64);\n"
                       "r.CreateModule(\"Common\");\n"
                       "r.CreateEffect(\"snd_button\", 1, 100);\n"
                       "r.CreateObjectGfx(\"silent\", 0);\n"
                       "r.AddFrameGfx(-1, -1, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0);\n" +
                       WidgetParts() + "r.CreateModule(\"Messages\");\n";
    struct Button {
        const char* name;
        int x;
    } buttons[] = {{"bt_ok", -100},       {"bt_continue", 100}, {"bt", -200},      {"bt_play", -100},
                   {"bt_try_again", 100}, {"bt_replay", 200},   {"bt_cancel", 150}};
    for (const Button& b : buttons) {
        body += std::string("r.CreateEffect(\"") + b.name +
                "\", 1, 100);\n"
                "r.CreateObjectGfx(\"face\", 0);\n"
                "r.AddFrameGfx(-1, s, 255, 255, 255, 255, " +
                std::to_string(b.x) + ", 0, 100, 100, 0, 32, 32, 0, 10, 0);\n" + WidgetParts();
    }
    // A button part that wraps its face: the face (object 0, first child) is the button.
    body += "r.CreateModule(\"Wrapped\");\n"
            "r.CreateEffect(\"bt_ok\", 1, 100);\n"
            "r.CreateObjectGfx(\"face\", 0);\n"
            "r.SubstituteAnimation(\"Messages\", \"bt_continue\");\n"
            "r.AddFrameGfx(-1, -1, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0);\n"
            "r.CreateModule(\"Layouts\");\n";
    struct Layout {
        const char* name;
        std::vector<std::vector<std::string>> objects;
    } layouts[] = {
        {"two", {{"Messages:bt_ok", "Messages:bt_continue"}}},
        {"order", {{"Messages:bt_try_again", "Messages:bt_play", "Messages:bt"}}},
        {"play", {{"Messages:bt_try_again", "Messages:bt_play"}}},
        {"spare", {{"Messages:bt_replay"}, {}, {"Messages:bt_replay", "Messages:bt_ok"}, {"Messages:bt_cancel"}}},
        {"three", {{}, {}, {"Messages:bt_replay"}}},
        {"wrapped", {{"Wrapped:bt_ok"}}},
        {"none", {{}, {}}},
    };
    for (const Layout& layout : layouts) {
        body += std::string("r.CreateEffect(\"") + layout.name + "\", 6, 300);\n";
        int object = 0;
        for (const std::vector<std::string>& held : layout.objects) {
            body += "r.CreateObjectGfx(\"object" + std::to_string(object++) + "\", 0);\n";
            for (const std::string& part : held) {
                std::size_t colon = part.find(':');
                body +=
                    "r.SubstituteAnimation(\"" + part.substr(0, colon) + "\", \"" + part.substr(colon + 1) + "\");\n";
            }
            for (int f = 0; f < 6; ++f) {
                body += "r.AddFrameGfx(-1, -1, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0);\n";
            }
        }
        body += "r.AddNamedPart(\"show\", 0, 2, 0);\nr.AddNamedPart(\"hide\", 3, 5, 0);\n";
    }
    return body;
}

class BoardMessageTest : public GuiFixture {
protected:
    void SetUp() override {
        Start(LayoutScript());
        Engine()->m_updateEvent += MakeDelegate(this, &BoardMessageTest::OnUpdate);
    }
    void TearDown() override {
        m_message.reset();
        GuiFixture::TearDown();
    }
    void Open(const char* layout) { m_message = std::make_unique<CBoardMessage>("Layouts", layout); }
    // Runs frames until the window waits for a click (or closes); false when it never does.
    bool RunUntil(int phase) {
        for (int i = 0; i < 200 && m_message->GetPhase() != phase && !m_message->IsClosed(); ++i) {
            Host()->RunFrames(1);
        }
        return m_message->GetPhase() == phase;
    }
    void RunUntilClosed() {
        for (int i = 0; i < 200 && !m_message->IsClosed(); ++i) {
            Host()->RunFrames(1);
        }
    }
    void Click(float x, float y) {
        Press(x, y);
        Release(x, y);
    }
    // The x of a button part's face centre (its effect places the face at its own offset).
    static float FaceX(const CFAnimation* part) {
        return part == nullptr ? -1.0f : part->GetObjectTopLeft(0, 0).x + 32.0f;
    }
    void OnUpdate(float dt) {
        if (m_message != nullptr) {
            m_message->Update(dt);
        }
    }

    std::unique_ptr<CBoardMessage> m_message;
};

TEST_F(BoardMessageTest, ButtonNamesAreTriedInOrder) {
    struct Case {
        const char* layout;
        const char* first; // module:effect of the first button's part, "" for none
        const char* second;
    } cases[] = {
        {"two", "Messages:bt_ok", "Messages:bt_continue"},
        {"order", "Messages:bt", ""}, // "bt" before "bt_play" before "bt_try_again"
        {"play", "Messages:bt_play", ""},
        {"spare", "Messages:bt_ok", "Messages:bt_cancel"}, // object 2: "bt_ok" before "bt_replay"
        {"three", "Messages:bt_replay", ""},               // object 3 holds no "bt_cancel"
        {"wrapped", "Messages:bt_continue", ""},           // the wrapped face takes the part's place
        {"none", "", ""},
    };
    for (const Case& c : cases) {
        Open(c.layout);
        for (int n = 0; n < 2; ++n) {
            const CFAnimation* part = m_message->GetButtonPart(n);
            std::string found = part == nullptr ? "" : part->GetModuleName() + ":" + part->GetEffectName();
            EXPECT_EQ(found, n == 0 ? c.first : c.second) << c.layout << " button " << n;
        }
        EXPECT_EQ(m_message->GetPhase(),
                  *c.first == '\0' ? CBoardMessage::PHASE_NO_BUTTONS : CBoardMessage::PHASE_SHOWING)
            << c.layout;
    }
    EXPECT_EQ(CountLog("[E]"), 0);
}

TEST_F(BoardMessageTest, EachButtonGivesItsResult) {
    for (int pressed = 0; pressed < 2; ++pressed) {
        Open("two");
        float x = FaceX(m_message->GetButtonPart(pressed));
        // Clicking while "show" plays does nothing: the buttons come once it has ended.
        Click(x, 300);
        EXPECT_EQ(m_message->GetButton(pressed), nullptr);
        ASSERT_TRUE(RunUntil(CBoardMessage::PHASE_WAITING));
        ASSERT_NE(m_message->GetButton(pressed), nullptr);
        EXPECT_FALSE(m_message->IsClosed());
        Host()->RunFrames(5);
        EXPECT_FALSE(m_message->IsClosed()) << "waits for a click";
        Click(x, 300);
        EXPECT_EQ(m_message->GetPhase(), CBoardMessage::PHASE_HIDING);
        RunUntilClosed();
        EXPECT_TRUE(m_message->IsClosed());
        EXPECT_EQ(m_message->GetResult(), pressed);
    }
    // A click beside the buttons changes nothing.
    Open("two");
    ASSERT_TRUE(RunUntil(CBoardMessage::PHASE_WAITING));
    Click(400, 500);
    EXPECT_EQ(m_message->GetPhase(), CBoardMessage::PHASE_WAITING);
    EXPECT_EQ(CountLog("[E]"), 0);
}

TEST_F(BoardMessageTest, WindowWithoutButtonsClosesByItself) {
    Open("none");
    EXPECT_TRUE(m_message->GetAnimation()->IsPlaying());
    Host()->RunFrames(10);
    EXPECT_FALSE(m_message->IsClosed()) << "plays whole first (300 ms)";
    EXPECT_EQ(m_message->GetPhase(), CBoardMessage::PHASE_NO_BUTTONS);
    RunUntilClosed();
    EXPECT_TRUE(m_message->IsClosed());
    EXPECT_EQ(m_message->GetResult(), CBoardMessage::RESULT_FIRST);
}

} // namespace
