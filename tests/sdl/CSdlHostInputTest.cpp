// Input on the real host: synthetic SDL events through the frame loop give the key codes, event records,
// double-click flag and frame semantics the game reads; focus and close requests reach the game's
// functions.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/sdl/CSdlTestHost.h"

namespace {

// Holds what the game could read in one frame. That is GetKey read twice, every record GetEvent
// gives until it runs dry, GetKeyState for codes 0 to 255, and the pointer position.
struct FrameInput {
    int key = 0;
    // This is a second GetKey call in the same frame. The first test compares it to key to show
    // that reading the key does not clear it.
    int keyAgain = 0;
    std::vector<HostInputEvent> events;
    // The array is indexed by host key code, such as 'W', HOST_KEY_ALT or HOST_KEY_LBUTTON. Frames
    // fills all 256 entries every frame.
    bool held[256] = {};
    float x = 0.0f;
    float y = 0.0f;
};

// Each test owns one host. It pushes synthetic SDL events onto SDL's queue, addressed to the
// host's window, then runs frames through Frames and checks the snapshots.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A host that failed to start ends the test here, with the host's own error text.
        ASSERT_TRUE(m_host->IsInitiated()) << m_host->GetErrorMessage();
        // Let the X server's own first events (window mapped, pointer entered) pass before the test's.
        m_host.RunFrames(3);
    }

    // Every pushed event carries this id, so the host sees it as input to its own window.
    Uint32 WindowId() const { return SDL_GetWindowID(m_host->GetWindow()); }

    // The pressed or released state follows from the type. repeat marks an SDL auto-repeat. mod
    // holds the KMOD_ bits that the host turns into record flags.
    void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false, Uint16 mod = 0) {
        SDL_Event e = {};
        e.type = type;
        e.key.windowID = WindowId();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // clicks is SDL's click count. The double-click test sets it from 1 to 4, and the other
    // callers leave it at 1.
    void PushButton(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
        SDL_Event e = {};
        e.type = type;
        e.button.windowID = WindowId();
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // Only the absolute position is set. Relative motion and button state stay zero.
    void PushMotion(int x, int y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // event is one SDL_WINDOWEVENT_ code, such as FOCUS_LOST, MINIMIZED or CLOSE.
    void PushWindow(Uint8 event) {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // Runs frames and records what the game would read in each.
    std::vector<FrameInput> Frames(int n) {
        std::vector<FrameInput> frames;
        // The callback returns false every time, so the loop runs all n frames and the vector ends
        // up with n entries. The int argument is not used.
        m_host.RunFrames(n, [&](int) {
            FrameInput f;
            f.key = m_host->GetKey();
            f.keyAgain = m_host->GetKey();
            HostInputEvent e;
            // The loop drains the host's records for this frame, so events keeps them in the order
            // they were handed out.
            while (m_host->GetEvent(&e)) {
                f.events.push_back(e);
            }
            for (int k = 0; k < 256; ++k) {
                f.held[k] = m_host->GetKeyState(k);
            }
            // The position comes as floats, and the tests compare it with EXPECT_FLOAT_EQ.
            m_host->GetMousePos(&f.x, &f.y);
            frames.push_back(f);
            return false;
        });
        return frames;
    }

    // Returns the first record of the given type, or nullptr. The pointer points into f.events, so
    // f must outlive it.
    static const HostInputEvent* FindEvent(const FrameInput& f, int type) {
        for (const HostInputEvent& e : f.events) {
            if (e.type == type) {
                return &e;
            }
        }
        return nullptr;
    }

    // Through -> the tests reach the host under test. Through . they reach the wrapper's
    // RunFrames.
    CSdlTestHost m_host;
};

// Frame 0 gets a fresh W press. Frame 1 gets an auto-repeat and the release in one batch. Frame 2
// gets nothing, which shows that nothing is carried over.
TEST_F(SdlInputTest, KeyDownGivesOneKeyPerFrameAndARecord) {
    PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W);
    std::vector<FrameInput> frames = Frames(1);
    // The repeat and the release are pushed together after frame 0, so both land in frame 1's
    // batch.
    PushKey(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W, true);
    PushKey(SDL_KEYUP, SDLK_w, SDL_SCANCODE_W);
    std::vector<FrameInput> more = Frames(2);
    frames.insert(frames.end(), more.begin(), more.end());

    ASSERT_EQ(frames.size(), 3u);
    // The key code is the upper-case letter, while the record's chr below is 'w' because no Shift
    // bit is set.
    EXPECT_EQ(frames[0].key, 'W');
    EXPECT_EQ(frames[0].keyAgain, 'W') << "reading GetKey does not consume it";
    EXPECT_TRUE(frames[0].held['W']);
    const HostInputEvent* down = FindEvent(frames[0], HOST_EVENT_KEYDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->key, 'W');
    EXPECT_EQ(down->chr, 'w');
    EXPECT_EQ(down->flags & HOST_EVENT_FLAG_REPEAT, 0);

    // An auto-repeat still gives a KEYDOWN record, with REPEAT set, but never a GetKey value.
    EXPECT_EQ(frames[1].key, 0) << "an auto-repeat is no new press";
    const HostInputEvent* repeat = FindEvent(frames[1], HOST_EVENT_KEYDOWN);
    ASSERT_NE(repeat, nullptr);
    EXPECT_NE(repeat->flags & HOST_EVENT_FLAG_REPEAT, 0);
    ASSERT_NE(FindEvent(frames[1], HOST_EVENT_KEYUP), nullptr);
    // W went down in frame 0, so its release in frame 1 reads as not held there. Compare the
    // next-but-one test, where a key released in its own down frame still reads as held.
    EXPECT_FALSE(frames[1].held['W']);

    EXPECT_EQ(frames[2].key, 0) << "the key belongs to its frame only";
    EXPECT_TRUE(frames[2].events.empty());
}

// Ctrl and Alt presses give records but no GetKey value, so Enter is the frame's key. The mod bits
// of the Enter event become its flags, for example LCTRL|RALT|CAPS gives CTRL|ALT|CAPSLOCK without
// SHIFT.
TEST_F(SdlInputTest, ModifiersAreNoKeysOfTheirOwnAndFlagTheRecords) {
    PushKey(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, false, KMOD_LCTRL);
    PushKey(SDL_KEYDOWN, SDLK_RALT, SDL_SCANCODE_RALT, false, KMOD_LCTRL | KMOD_RALT);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, false, KMOD_LCTRL | KMOD_RALT | KMOD_CAPS);
    std::vector<FrameInput> frames = Frames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].key, HOST_KEY_ENTER);
    EXPECT_TRUE(frames[0].held[HOST_KEY_CTRL]);
    EXPECT_TRUE(frames[0].held[HOST_KEY_ALT]);
    // There are three KEYDOWN records, for Ctrl, Alt and Enter, in push order, so Enter is at
    // index 2.
    ASSERT_EQ(frames[0].events.size(), 3u);
    const HostInputEvent& enter = frames[0].events[2];
    EXPECT_EQ(enter.key, HOST_KEY_ENTER);
    EXPECT_EQ(enter.flags & (HOST_EVENT_FLAG_CTRL | HOST_EVENT_FLAG_ALT | HOST_EVENT_FLAG_CAPSLOCK),
              HOST_EVENT_FLAG_CTRL | HOST_EVENT_FLAG_ALT | HOST_EVENT_FLAG_CAPSLOCK);
    EXPECT_EQ(enter.flags & HOST_EVENT_FLAG_SHIFT, 0);
    // The modifiers are not held back as keys for later frames either.
    EXPECT_EQ(frames[1].key, 0);
}

// Keys typed faster than the frames come: every press is handed out, one a frame, in order, and each
// reads as held in the frame it went down in even when it was let go in that same frame.
TEST_F(SdlInputTest, KeysOfOneBatchAreHandedOutOneAFrame) {
    // The table holds five presses. 'A' appears twice to show that a repeated press is not merged,
    // and Backspace maps to HOST_KEY_BACKSPACE.
    const struct {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int key;
    } keys[] = {{SDLK_a, SDL_SCANCODE_A, 'A'},
                {SDLK_b, SDL_SCANCODE_B, 'B'},
                {SDLK_c, SDL_SCANCODE_C, 'C'},
                {SDLK_a, SDL_SCANCODE_A, 'A'},
                {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, HOST_KEY_BACKSPACE}};
    // Each down is followed at once by its up, so all ten SDL events wait in the queue before the
    // first frame runs.
    for (const auto& k : keys) {
        PushKey(SDL_KEYDOWN, k.sym, k.scancode);
        PushKey(SDL_KEYUP, k.sym, k.scancode);
    }
    // Seven frames are run: five to hand out the five keys and two to show the queue of keys is
    // empty.
    std::vector<FrameInput> frames = Frames(7);
    // Frame i reads keys[i]. For example, frame 3 reads 'A' a second time and frame 4 reads
    // HOST_KEY_BACKSPACE.
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].key, keys[i].key);
    }
    EXPECT_TRUE(frames[0].held['A'] && frames[0].held['B'] && frames[0].held['C']) << "down in the frame";
    EXPECT_FALSE(frames[1].held['A']) << "let go before the next frame";
    // Unlike GetKey, the records are not spread out. All ten, five downs and five ups, come in
    // frame 0.
    EXPECT_EQ(frames[0].events.size(), 2 * std::size(keys)) << "every record comes in its own frame";
    EXPECT_EQ(frames[5].key, 0);
    EXPECT_EQ(frames[6].key, 0);
}

// Alt and Enter down and up within one frame, as a key macro or a quick typist gives them: the chord
// counts once, in the frame Enter is handed out, with Alt read as held there although it was let go;
// an auto-repeat of Enter under a held Alt adds nothing.
TEST_F(SdlInputTest, QuickChordReadsItsModifierAsHeldAndRepeatsAddNothing) {
    // A Press is one SDL key event to push, with its repeat bit.
    struct Press {
        Uint32 type;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        bool repeat;
    };
    // Each case lists the events it pushes, GetKey for three frames, and Alt's held state in every
    // frame whose key is Enter.
    const struct {
        const char* name;
        std::vector<Press> presses;
        std::vector<int> keys;     // GetKey in frames 0, 1, 2
        std::vector<bool> altHeld; // GetKeyState(Alt) in the frames where GetKey is Enter
    } cases[] = {
        {"chord in one batch",
         {{SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, false},
          {SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, false},
          {SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, false},
          {SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, false}},
         {HOST_KEY_ENTER, 0, 0},
         {true}},
        {"chord behind a letter",
         {{SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, false},
          {SDL_KEYUP, SDLK_x, SDL_SCANCODE_X, false},
          {SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, false},
          {SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, false},
          {SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, false},
          {SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, false},
          {SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, false},
          {SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, false}},
         {'X', HOST_KEY_ENTER, HOST_KEY_ENTER},
         {true, false}},
        {"held chord repeating",
         {{SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, false},
          {SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, false},
          {SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, true},
          {SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, true}},
         {HOST_KEY_ENTER, 0, 0},
         {true}},
    };
    // All cases run on the same host one after another, so each case must end with nothing held.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Press& p : c.presses) {
            PushKey(p.type, p.sym, p.scancode, p.repeat);
        }
        // In "chord behind a letter", frame 0 reads 'X'. Frame 1 reads Enter with Alt held, which
        // is the chord. Frame 2 reads the second Enter, pushed after Alt went up, so the expected
        // Alt values are {true, false}.
        std::vector<FrameInput> frames = Frames(3);
        std::vector<int> keys;
        std::vector<bool> altHeld;
        for (const FrameInput& f : frames) {
            keys.push_back(f.key);
            if (f.key == HOST_KEY_ENTER) {
                altHeld.push_back(f.held[HOST_KEY_ALT]);
            }
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(altHeld, c.altHeld);
        // These ups, and the frame after them, make sure Enter and Alt are up before the next
        // case. In "held chord repeating" both keys are still down at this point.
        PushKey(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
        PushKey(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT);
        Frames(1);
    }
}

// Keypad 1 gives neither a GetKey value nor any record.
TEST_F(SdlInputTest, UnmappedKeysLeaveNoTrace) {
    PushKey(SDL_KEYDOWN, SDLK_KP_1, SDL_SCANCODE_KP_1);
    std::vector<FrameInput> frames = Frames(1);
    EXPECT_EQ(frames[0].key, 0);
    EXPECT_TRUE(frames[0].events.empty());
}

// The motion to (100, 50) comes before a press at (120, 60). The frame reads the press point, and
// a MOUSEMOVE record still appears.
TEST_F(SdlInputTest, MousePressGivesKeyAndATypeThreeRecordAtThePointer) {
    PushMotion(100, 50);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 60);
    std::vector<FrameInput> frames = Frames(1);
    // The release is pushed only after frame 0 has run, so it lands alone in the next frame.
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 60);
    std::vector<FrameInput> up = Frames(1);

    EXPECT_EQ(frames[0].key, HOST_KEY_LBUTTON);
    EXPECT_TRUE(frames[0].held[HOST_KEY_LBUTTON]);
    EXPECT_FLOAT_EQ(frames[0].x, 120.0f);
    EXPECT_FLOAT_EQ(frames[0].y, 60.0f);
    const HostInputEvent* press = FindEvent(frames[0], HOST_EVENT_MBUTTONDOWN);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->key, HOST_KEY_LBUTTON);
    EXPECT_EQ(press->flags & HOST_EVENT_FLAG_REPEAT, 0);
    EXPECT_FLOAT_EQ(press->x, 120.0f);
    EXPECT_FLOAT_EQ(press->y, 60.0f);
    ASSERT_NE(FindEvent(frames[0], HOST_EVENT_MOUSEMOVE), nullptr);

    EXPECT_EQ(up[0].key, 0);
    EXPECT_FALSE(up[0].held[HOST_KEY_LBUTTON]);
    ASSERT_NE(FindEvent(up[0], HOST_EVENT_MBUTTONUP), nullptr);
    // With no motion after the release, the pointer keeps the (120, 60) of the button events.
    EXPECT_FLOAT_EQ(up[0].x, 120.0f) << "the pointer stays where it was last seen";
}

// The REPEAT flag follows an even click count. Counts 1 and 3 give no flag, while 2 and 4 set it,
// for the left button and the right button alike.
TEST_F(SdlInputTest, SecondClickOfADoubleClickCarriesTheRepeatFlag) {
    struct ClickCase {
        Uint8 button;
        Uint8 clicks;
        int key;
        bool flagged;
    };
    const ClickCase cases[] = {
        {SDL_BUTTON_LEFT, 1, HOST_KEY_LBUTTON, false},   {SDL_BUTTON_LEFT, 2, HOST_KEY_LBUTTON, true},
        {SDL_BUTTON_LEFT, 3, HOST_KEY_LBUTTON, false},   {SDL_BUTTON_LEFT, 4, HOST_KEY_LBUTTON, true},
        {SDL_BUTTON_RIGHT, 1, HOST_KEY_RBUTTON, false},  {SDL_BUTTON_RIGHT, 2, HOST_KEY_RBUTTON, true},
        {SDL_BUTTON_MIDDLE, 1, HOST_KEY_MBUTTON, false},
    };
    for (const ClickCase& c : cases) {
        PushButton(SDL_MOUSEBUTTONDOWN, c.button, 10, 10, c.clicks);
        std::vector<FrameInput> frames = Frames(1);
        // The release and an extra frame leave the button up before the next case presses it
        // again.
        PushButton(SDL_MOUSEBUTTONUP, c.button, 10, 10, c.clicks);
        Frames(1);
        // SCOPED_TRACE covers only the checks after it, so it is placed here, after the frames
        // have run.
        SCOPED_TRACE(testing::Message() << "button " << int(c.button) << ", click " << int(c.clicks));
        EXPECT_EQ(frames[0].key, c.key);
        const HostInputEvent* press = FindEvent(frames[0], HOST_EVENT_MBUTTONDOWN);
        ASSERT_NE(press, nullptr);
        EXPECT_EQ(press->key, c.key);
        EXPECT_EQ((press->flags & HOST_EVENT_FLAG_REPEAT) != 0, c.flagged);
    }
}

// A button press or release ends its frame's batch: that frame reads the pointer where the button went
// down or up, and whatever came after it (motion, keys, the other button, window events) comes in the
// next frames, in order.
TEST_F(SdlInputTest, AButtonEventEndsItsFramesBatch) {
    // A Read is the expected state of one frame: the GetKey value, the left button's held state,
    // the pointer's x, and the record types in order.
    struct Read {
        int key;
        bool leftHeld;
        float x;
        std::vector<int> events; // the record types, in order
    };
    const struct {
        const char* name;
        // push is a lambda that captures the fixture, so it can call the Push helpers when the
        // case runs.
        std::function<void()> push;
        std::vector<Read> frames;
    } cases[] = {
        {"motion after a press: the press's frame reads the press point",
         [&] {
             // The motions at 135 and 150 come after the press. So frame 0 ends at the press with
             // x = 120, and frame 1 takes both motions and ends at x = 150.
             PushMotion(100, 50);
             PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 50);
             PushMotion(135, 50);
             PushMotion(150, 50);
         },
         {{HOST_KEY_LBUTTON, true, 120, {HOST_EVENT_MOUSEMOVE, HOST_EVENT_MOUSEMOVE, HOST_EVENT_MBUTTONDOWN}},
          {0, true, 150, {HOST_EVENT_MOUSEMOVE, HOST_EVENT_MOUSEMOVE}},
          {0, true, 150, {}}}},
        {"press, release and a move away in one batch",
         [&] {
             // Press, release and motion each end up in their own frame. x reads 120, 120 and then
             // 300, and the button reads as held only in frame 0.
             PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 50);
             PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 50);
             PushMotion(300, 50);
         },
         {{HOST_KEY_LBUTTON, true, 120, {HOST_EVENT_MBUTTONDOWN}},
          {0, false, 120, {HOST_EVENT_MBUTTONUP}},
          {0, false, 300, {HOST_EVENT_MOUSEMOVE}}}},
        {"a double click in one batch: a frame for each press and release",
         [&] {
             // The two clicks give four frames, one per button event. GetKey is HOST_KEY_LBUTTON
             // in frames 0 and 2 only.
             PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 50, 1);
             PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 50, 1);
             PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 50, 2);
             PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 50, 2);
         },
         {{HOST_KEY_LBUTTON, true, 120, {HOST_EVENT_MBUTTONDOWN}},
          {0, false, 120, {HOST_EVENT_MBUTTONUP}},
          {HOST_KEY_LBUTTON, true, 120, {HOST_EVENT_MBUTTONDOWN}},
          {0, false, 120, {HOST_EVENT_MBUTTONUP}}}},
        {"a key typed after a press is the next frame's key",
         [&] {
             // The key events and the release all fall in frame 1. That frame reads 'A' as its key
             // and shows the button up.
             PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 50);
             PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
             PushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
             PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 50);
         },
         {{HOST_KEY_LBUTTON, true, 120, {HOST_EVENT_MBUTTONDOWN}},
          {'A', false, 120, {HOST_EVENT_KEYDOWN, HOST_EVENT_KEYUP, HOST_EVENT_MBUTTONUP}},
          {0, false, 120, {}}}},
        {"the focus lost after a press lets the button go in the frame after it",
         [&] {
             // The focus loss after the press lets the left button go in frame 1. The two window
             // events add no records, so frame 1's record list is empty.
             PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 120, 50);
             PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
             PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
         },
         {{HOST_KEY_LBUTTON, true, 120, {HOST_EVENT_MBUTTONDOWN}}, {0, false, 120, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.push();
        // The case's expected list sets how many frames are run.
        std::vector<FrameInput> frames = Frames(static_cast<int>(c.frames.size()));
        ASSERT_EQ(frames.size(), c.frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            EXPECT_EQ(frames[i].key, c.frames[i].key);
            EXPECT_EQ(frames[i].held[HOST_KEY_LBUTTON], c.frames[i].leftHeld);
            EXPECT_FLOAT_EQ(frames[i].x, c.frames[i].x);
            std::vector<int> types;
            for (const HostInputEvent& e : frames[i].events) {
                types.push_back(e.type);
                // A button record's x must equal the pointer that the same frame reads.
                if (e.type == HOST_EVENT_MBUTTONDOWN || e.type == HOST_EVENT_MBUTTONUP) {
                    EXPECT_FLOAT_EQ(e.x, c.frames[i].x) << "a button's record is at the pointer of its frame";
                }
            }
            EXPECT_EQ(types, c.frames[i].events);
        }
        // A release for the left button and one frame leave it up before the next case.
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 50);
        Frames(1);
    }
}

// Two wheel events are pushed in one frame. The NORMAL step of -2 is kept, and the FLIPPED step of
// 3 is recorded as -3. The wheel gives no GetKey value.
TEST_F(SdlInputTest, WheelStepsAreRecorded) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WindowId();
    e.wheel.y = -2;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // The same event struct is pushed again with a new step and direction.
    e.wheel.y = 3;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<FrameInput> frames = Frames(1);
    ASSERT_EQ(frames[0].events.size(), 2u);
    EXPECT_EQ(frames[0].events[0].wheel, -2);
    EXPECT_EQ(frames[0].events[1].wheel, -3);
    EXPECT_EQ(frames[0].key, 0);
}

// ---- focus and close ----

int s_focusLost = 0;
int s_focusGained = 0;
int s_exitCalls = 0;
// OnExit returns this value. The tests set it to false to let the game quit on a later frame, and
// to true to end the loop at once.
bool s_exitAnswer = false;

// This counts the focus-loss calls and returns false.
bool OnFocusLost() {
    ++s_focusLost;
    return false;
}
// This counts the focus-gain calls and returns false.
bool OnFocusGained() {
    ++s_focusGained;
    return false;
}
// This counts the exit requests and returns whatever the test put in s_exitAnswer.
bool OnExit() {
    ++s_exitCalls;
    return s_exitAnswer;
}

// The callbacks are set before the base SetUp runs its three frames, so they are in place from the
// first frame. The focus counters are then zeroed again.
class SdlCallbackTest : public SdlInputTest {
protected:
    void SetUp() override {
        s_focusLost = s_focusGained = s_exitCalls = 0;
        s_exitAnswer = false;
        m_host->SetStateFunc(HOST_FUNC_FOCUS_LOST, OnFocusLost);
        m_host->SetStateFunc(HOST_FUNC_FOCUS_GAIN, OnFocusGained);
        m_host->SetStateFunc(HOST_FUNC_EXIT, OnExit);
        SdlInputTest::SetUp();
        s_focusLost = s_focusGained = 0; // whatever the X server said at the start
    }
};

// A runs in its own frame and is still held when the focus goes. A second FOCUS_LOST while already
// unfocused must not call the callback again.
TEST_F(SdlCallbackTest, FocusCallbacksFireOnTransitionsOnly) {
    ASSERT_TRUE(m_host->IsFocused());
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    Frames(1);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    std::vector<FrameInput> frames = Frames(1);
    EXPECT_EQ(s_focusLost, 1);
    EXPECT_FALSE(m_host->IsFocused());
    EXPECT_FALSE(frames[0].held['A']) << "keys held when the focus went are let go";

    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(1);
    EXPECT_EQ(s_focusGained, 1);
    EXPECT_TRUE(m_host->IsFocused());

    // Minimising loses the game too, and only a restore with the focus brings it back.
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    // Minimising counts as a focus loss, which brings s_focusLost to 2. The restore that follows
    // gives the second gain.
    Frames(1);
    EXPECT_EQ(s_focusLost, 2);
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    Frames(1);
    EXPECT_EQ(s_focusGained, 2);
}

// A window close and a quit are pushed together and give one exit request. s_exitAnswer stays
// false, so the loop goes on until the callback returns true.
TEST_F(SdlCallbackTest, CloseRequestAsksTheGameWhichQuitsOnItsNextFrame) {
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    bool quitFlag = false;
    int framesAfterClose = 0;
    // On the first frame after the request, the callback counts it and sets quitFlag, but returns
    // false. On the second frame it returns true. So it runs twice and RunFrames returns 2.
    int run = m_host.RunFrames(100, [&](int) {
        if (s_exitCalls > 0) {
            ++framesAfterClose;
        }
        // The game's exit handler only sets its quit flag; its frame function then ends the loop.
        bool quitNow = quitFlag;
        quitFlag = s_exitCalls > 0;
        return quitNow;
    });
    EXPECT_EQ(s_exitCalls, 1) << "a close box click brings a window close and a quit: one request";
    EXPECT_EQ(run, 2);
    EXPECT_EQ(framesAfterClose, 2);
}

// An exit function that answers true ends RunFrames before any frame is counted, so it returns 0.
TEST_F(SdlCallbackTest, ExitFunctionAnsweringTrueEndsTheLoopAtOnce) {
    s_exitAnswer = true;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(m_host.RunFrames(100), 0);
    EXPECT_EQ(s_exitCalls, 1);
}

// Without the test switch, the frame function rests while the window has no focus.
TEST(SdlFocusTest, FramesStopWhileUnfocused) {
    // The host is built with false, and Initiate is called below rather than relying on
    // IsInitiated.
    CSdlTestHost host(false);
    // The variable is cleared before Initiate, so the host starts without it.
    unsetenv("RW2_RUN_UNFOCUSED");
    ASSERT_TRUE(host->Initiate()) << host->GetErrorMessage();
    // As in the fixture, the first frames take the X server's own startup events.
    host.RunFrames(3);
    Uint32 window = SDL_GetWindowID(host->GetWindow());
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Uint32 started = SDL_GetTicks();
    int calledWhileUnfocused = 0;
    // Regain the focus from a timer after a while; until then no frame may run.
    SDL_TimerID timer = SDL_AddTimer(
        300,
        [](Uint32, void* param) -> Uint32 {
            // The timer callback runs on SDL's timer thread and pushes FOCUS_GAINED after 300 ms.
            // Returning 0 tells SDL not to rearm it.
            SDL_Event gained = {};
            gained.type = SDL_WINDOWEVENT;
            // param points to window on this function's stack. The timer is removed before the
            // function returns.
            gained.window.windowID = *static_cast<Uint32*>(param);
            gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            SDL_PushEvent(&gained);
            return 0;
        },
        &window);
    // -1 marks "not read yet"; the callback sets it to the delta time of the frame it runs in.
    float firstDt = -1.0f;
    // A single frame is run. Its callback returns true so that the loop stops after it.
    host.RunFrames(1, [&](int) {
        calledWhileUnfocused += host->IsFocused() ? 0 : 1;
        firstDt = host->GetDelta();
        return true;
    });
    SDL_RemoveTimer(timer);
    // The check accepts 250 ms, 50 ms under the timer's 300 ms.
    EXPECT_GE(SDL_GetTicks() - started, 250u) << "the frame waited for the focus";
    EXPECT_EQ(calledWhileUnfocused, 0);
    // A 300 ms wait must not reach the game as one frame of 0.3 s or more, so the delta must stay
    // under 0.2.
    EXPECT_LT(firstDt, 0.2f) << "the time spent unfocused does not reach the game as one long frame";
}

} // namespace
