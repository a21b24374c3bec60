// The cheat-code watcher: the last eleven keys toggle the cheat flag when they spell the code, the
// notice fades in and out over five seconds, Ctrl+Alt at start switches cheat mode on silently, and a key
// that continues a partly typed code is held back from the in-game cheat keys.
#include <string>

#include "engine/assets/CFFont.h"
#include "game/play/CGameProcess.h"
#include "game/shell/CCheatKey.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Cheat mode is kept on CGameProcess rather than on a watcher, so each test starts and ends with
// it off and one test's toggle cannot carry into the next.
class CheatKeyTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        CGameProcess::SetCheatMode(false);
    }
    void TearDown() override {
        CGameProcess::SetCheatMode(false);
        ShellFixture::TearDown();
    }
    // Each character is fed as one key, in order; the cast through unsigned char keeps bytes above
    // 127 from becoming negative key codes.
    static void Type(CCheatKey& watcher, const std::string& keys) {
        for (char c : keys) {
            watcher.OnKey(static_cast<unsigned char>(c));
        }
    }
};

// The rows run on one watcher, so each row's keys are appended to what the earlier rows typed and
// the flag flips on every match. Row two completes "WIZARDKEY4" with "2", so the flag turns on.
// Row three types the code again after noise, so it turns off. Row four ends on a wrong key, so
// the flag stays off and the notice keeps the previous DISABLED.
TEST_F(CheatKeyTest, TheLastElevenKeysToggleTheFlagAndStayTyped) {
    CCheatKey watcher;
    const struct {
        const char* typed;
        bool on;
        const char* notice;
    } steps[] = {
        {"WIZARDKEY4", false, ""},                     // one short
        {"2", true, CCheatKey::ENABLED},               // the code
        {"QQWIZARDKEY42", false, CCheatKey::DISABLED}, // noise before it does not matter
        {"WIZARDKEY43", false, CCheatKey::DISABLED},   // a wrong last key
        {"XWIZARDKEY42", true, CCheatKey::ENABLED},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        Type(watcher, step.typed);
        EXPECT_EQ(CCheatKey::IsCheatMode(), step.on);
        EXPECT_EQ(watcher.GetNotice(), step.notice);
        // The typed buffer never grows past CODE_LENGTH, so only the newest keys are compared,
        // which is why leading noise such as "QQ" or "X" does not matter.
        EXPECT_LE(watcher.GetTyped().size(), CCheatKey::CODE_LENGTH);
    }
    EXPECT_EQ(watcher.GetTyped(), CCheatKey::CODE) << "the typed keys are kept after a match";
    // Key 0 stands for a frame without a key press.
    watcher.OnKey(0);
    EXPECT_EQ(watcher.GetTyped(), CCheatKey::CODE) << "a frame without a key adds nothing";
}

// The samples fit one-second fades. At 0.5 s, 255 × 0.5 = 127.5, cut to 127. At 4.5 s there is
// again half a second of fade left, on the way down, which gives the same 127.
TEST_F(CheatKeyTest, NoticeFadesInHoldsAndFadesOutOverFiveSeconds) {
    CCheatKey watcher;
    Type(watcher, CCheatKey::CODE);
    const struct {
        float at;
        int alpha;
    } samples[] = {{0.5f, 127}, {2.0f, 255}, {4.5f, 127}};
    float now = 0.0f;
    for (const auto& sample : samples) {
        // Update takes the time since the last call, so only the gap between samples is passed,
        // never the absolute time.
        watcher.Update(sample.at - now);
        now = sample.at;
        EXPECT_EQ(watcher.GetAlpha(), sample.alpha) << sample.at;
    }
    Host()->ClearDrawCalls();
    Host()->BeginScene(0);
    watcher.Render();
    Host()->EndScene();
    CFFont* font = Resources()->GetFont(CCheatKey::FONT);
    ASSERT_NE(font, nullptr);
    // Render leaves its last colour on the shared font, with the alpha in the top byte and white
    // below it: 127 << 24 | 0xFFFFFF.
    EXPECT_EQ(font->GetColor(), (127u << 24) | 0xFFFFFFu);
    EXPECT_FALSE(Host()->GetQuads().empty()) << "the notice is drawn";
    // 4.5 + 0.6 = 5.1 s runs past the end, and the time left stops at zero instead of going
    // negative.
    watcher.Update(0.6f);
    EXPECT_EQ(watcher.GetTimeLeft(), 0.0f);
    EXPECT_EQ(watcher.GetAlpha(), 0);
    Host()->ClearDrawCalls();
    Host()->BeginScene(0);
    watcher.Render();
    Host()->EndScene();
    EXPECT_TRUE(Host()->GetQuads().empty()) << "gone after five seconds";
    // Only the notice goes away; the flag it announced stays on.
    EXPECT_TRUE(CCheatKey::IsCheatMode());
}

// Both keys are down and a frame has run before the watcher is built, so the host already reports
// them when the watcher is constructed.
TEST_F(CheatKeyTest, CtrlAltAtStartSwitchesCheatModeOnSilently) {
    Host()->KeyDown(HOST_KEY_CTRL);
    Host()->KeyDown(HOST_KEY_ALT);
    Host()->RunFrames(1);
    CCheatKey watcher;
    EXPECT_TRUE(CCheatKey::IsCheatMode());
    // The notice text is set, but with no time left it is never drawn.
    EXPECT_EQ(watcher.GetNotice(), CCheatKey::ENABLED);
    EXPECT_EQ(watcher.GetTimeLeft(), 0.0f) << "no notice is shown";
    Host()->ClearDrawCalls();
    watcher.Render();
    EXPECT_TRUE(Host()->GetQuads().empty());
    Host()->KeyUp(HOST_KEY_CTRL);
    Host()->KeyUp(HOST_KEY_ALT);
    Host()->RunFrames(1);
}

// Each case asks whether the key would extend a partly typed code. "XWI" + 'Z' shows that a prefix
// after noise still counts. A code already complete, an empty buffer and key 0 hold nothing back.
TEST_F(CheatKeyTest, KeysThatContinueTheCodeAreHeldBackFromTheCheatKeys) {
    const struct {
        const char* typed;
        int key;
        bool continues;
    } cases[] = {
        {"", 'R', false},          {"WIZA", 'R', true},         {"WIZARDKEY", '4', true},
        {"WIZARDKEY4", '2', true}, {"WIZARDKEY42", '2', false}, {"WIZARDKEY42", 'W', false},
        {"XWI", 'Z', true},        {"WIZ", 'R', false},         {"WIZARDKEY4", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCheatKey::ContinuesCode(c.typed, c.key), c.continues) << c.typed << " + " << char(c.key);
    }
    // The one-argument form asks the watcher that is alive at the moment. With none it returns
    // false, and once the scoped watcher below is destroyed, 'R' is no longer held back.
    EXPECT_FALSE(CCheatKey::ContinuesCode('W')) << "no watcher, nothing held back";
    {
        CCheatKey watcher;
        Type(watcher, "WIZA");
        EXPECT_TRUE(CCheatKey::ContinuesCode('R'));
    }
    EXPECT_FALSE(CCheatKey::ContinuesCode('R'));
}

// A bare CTestEngine with no shell data has no font. The code must still toggle the flag, Render
// must draw nothing, and two Render calls must log a single error line rather than one per call.
TEST(CheatKeyWithoutFont, LogsOnceAndDrawsNoNotice) {
    CTestEngine engine;
    CGameProcess::SetCheatMode(false);
    CCheatKey watcher;
    for (char c : std::string(CCheatKey::CODE)) {
        watcher.OnKey(c);
    }
    watcher.Update(2.0f);
    engine.Host()->ClearDrawCalls();
    watcher.Render();
    watcher.Render();
    EXPECT_TRUE(CCheatKey::IsCheatMode()) << "the code still works";
    EXPECT_TRUE(engine.Host()->GetQuads().empty());
    EXPECT_EQ(engine.Host()->GetLog().Count("[E] CCheatKey"), 1);
    CGameProcess::SetCheatMode(false);
}

} // namespace
