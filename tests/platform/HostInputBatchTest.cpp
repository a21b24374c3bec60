// A frame's input on the headless host: a mouse button going down or up ends the frame's input, so the
// frame of a press or a release reads the pointer where it happened; what was scripted after it in the
// same frame comes in the next frames, in order, nothing lost. Each frame is read the way the game reads
// it: the pointer, the frame's key, the keys held and the queued event records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless/CHeadlessHost.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string>* s_frames = nullptr;

std::string KeyName(int key) {
    switch (key) {
    case HOST_KEY_LBUTTON:
        return "L";
    case HOST_KEY_RBUTTON:
        return "R";
    default:
        return std::string(1, static_cast<char>(key));
    }
}

std::string At(float x, float y) {
    return "@" + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
}

// "@x,y key K held A B | event event ...": what the frame function could read in this frame.
bool RecordFrame() {
    Hge* host = CHeadlessHost::Get();
    float x = 0.0f;
    float y = 0.0f;
    host->GetMousePos(&x, &y);
    std::string frame = At(x, y);
    if (host->GetKey() != 0) {
        frame += " key " + KeyName(host->GetKey());
    }
    std::string held;
    for (int key : {int{HOST_KEY_LBUTTON}, int{HOST_KEY_RBUTTON}, int{'A'}, int{'B'}}) {
        if (host->GetKeyState(key)) {
            held += " " + KeyName(key);
        }
    }
    if (!held.empty()) {
        frame += " held" + held;
    }
    frame += " |";
    HostInputEvent event;
    while (host->GetEvent(&event)) {
        switch (event.type) {
        case HOST_EVENT_MOUSEMOVE:
            frame += " move" + At(event.x, event.y);
            break;
        case HOST_EVENT_MBUTTONDOWN:
            frame += ((event.flags & HOST_EVENT_FLAG_REPEAT) != 0 ? " dbl " : " down ") + KeyName(event.key) +
                     At(event.x, event.y);
            break;
        case HOST_EVENT_MBUTTONUP:
            frame += " up " + KeyName(event.key) + At(event.x, event.y);
            break;
        case HOST_EVENT_KEYDOWN:
            frame += " key " + KeyName(event.key);
            break;
        case HOST_EVENT_KEYUP:
            frame += " keyup " + KeyName(event.key);
            break;
        case HOST_EVENT_MOUSEWHEEL:
            frame += " wheel " + std::to_string(event.wheel);
            break;
        default:
            frame += " ?";
            break;
        }
    }
    s_frames->push_back(frame);
    return false;
}

using Action = CHeadlessHost::Action;

Action Move(float x, float y) {
    Action action{Action::MOVE};
    action.x = x;
    action.y = y;
    return action;
}
Action Down(int button = HOST_KEY_LBUTTON) {
    return Action{Action::BUTTON_DOWN, button};
}
Action DoubleDown() {
    Action action{Action::BUTTON_DOWN, HOST_KEY_LBUTTON};
    action.repeat = true;
    return action;
}
Action Up(int button = HOST_KEY_LBUTTON) {
    return Action{Action::BUTTON_UP, button};
}
Action Key(char key) {
    return Action{Action::KEY_DOWN, key};
}
Action KeyUp(char key) {
    return Action{Action::KEY_UP, key};
}
Action Wheel(int steps) {
    return Action{Action::WHEEL, steps};
}

class HostInputBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_frames = &m_frames;
        m_host->SetStateFunc(HOST_FUNC_FRAME, RecordFrame);
        m_host->SetRunWhileUnfocused(true); // the frames while unfocused are read too
    }
    void TearDown() override { s_frames = nullptr; }

    // Scripts each frame's actions and runs `frames` frames (fewer when the loop ends); what each read.
    std::vector<std::string> Run(const std::vector<std::vector<Action>>& script, int frames) {
        m_frames.clear();
        const int first = m_host->GetFrameCount();
        for (std::size_t i = 0; i < script.size(); ++i) {
            for (const Action& action : script[i]) {
                m_host->At(first + static_cast<int>(i), action);
            }
        }
        m_host->RunFrames(frames);
        return m_frames;
    }

    CTestHost m_host;
    std::vector<std::string> m_frames;
};

TEST_F(HostInputBatchTest, APressOrReleaseEndsItsFramesInputAndTheRestComesAfterInOrder) {
    const struct {
        const char* name;
        std::vector<std::vector<Action>> script; // actions per frame
        std::vector<std::string> frames;         // what each frame read
    } cases[] = {
        {"moves before a press are read by the press's frame",
         {{Move(5, 5), Move(10, 10), Down()}, {Up()}},
         {"@10,10 key L held L | move@5,5 move@10,10 down L@10,10", "@10,10 | up L@10,10", "@10,10 |"}},
        {"a move after a press waits for the next frame",
         {{Move(10, 10), Down(), Move(25, 10), Move(30, 12)}, {}, {Up()}},
         {"@10,10 key L held L | move@10,10 down L@10,10", "@30,12 held L | move@25,10 move@30,12",
          "@30,12 | up L@30,12"}},
        {"a release is read where it happened, the move away after it",
         {{Move(10, 10), Down()}, {Move(40, 10), Up(), Move(90, 10)}},
         {"@10,10 key L held L | move@10,10 down L@10,10", "@40,10 | move@40,10 up L@40,10", "@90,10 | move@90,10"}},
        {"press and release in one frame: the button is held in the press's frame",
         {{Move(10, 10), Down(), Up(), Move(50, 50)}},
         {"@10,10 key L held L | move@10,10 down L@10,10", "@10,10 | up L@10,10", "@50,50 | move@50,50", "@50,50 |"}},
        {"a double click in one frame: each press and release in a frame of its own",
         {{Move(10, 10), Down(), Up(), DoubleDown(), Up()}},
         {"@10,10 key L held L | move@10,10 down L@10,10", "@10,10 | up L@10,10", "@10,10 key L held L | dbl L@10,10",
          "@10,10 | up L@10,10", "@10,10 |"}},
        {"keys typed after a press come in the next frame, one key a frame",
         {{Down(), Key('A'), KeyUp('A'), Key('B'), KeyUp('B')}, {Up()}},
         {"@0,0 key L held L | down L@0,0", "@0,0 key A held A B | key A keyup A key B keyup B up L@0,0",
          "@0,0 key B |", "@0,0 |"}},
        {"a key typed before a press waits for the frame after it",
         {{Key('A'), KeyUp('A'), Down()}, {Up()}},
         {"@0,0 key L held L A | key A keyup A down L@0,0", "@0,0 key A | up L@0,0", "@0,0 |"}},
        {"the left and the right press of one frame come one a frame",
         {{Down(HOST_KEY_LBUTTON), Down(HOST_KEY_RBUTTON), Wheel(2)}, {Up(HOST_KEY_LBUTTON), Up(HOST_KEY_RBUTTON)}},
         {"@0,0 key L held L | down L@0,0", "@0,0 key R held L R | down R@0,0", "@0,0 held R | wheel 2 up L@0,0",
          "@0,0 | up R@0,0"}},
        {"what was scripted for the next frame follows what a press put off",
         {{Down(), Move(20, 0)}, {Move(30, 0), Up()}},
         {"@0,0 key L held L | down L@0,0", "@30,0 | move@20,0 move@30,0 up L@30,0", "@30,0 |"}},
        {"focus lost after a press: the press is read, the loss lets the button go the frame after",
         {{Down(), Action{Action::FOCUS_LOST}}, {Action{Action::FOCUS_GAINED}}},
         {"@0,0 key L held L | down L@0,0", "@0,0 |", "@0,0 |"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.script, static_cast<int>(c.frames.size())), c.frames);
        // A clean slate: both buttons up, the focus back and the pointer at the origin.
        Run({{Up(HOST_KEY_LBUTTON)}, {Up(HOST_KEY_RBUTTON)}, {Action{Action::FOCUS_GAINED}, Move(0, 0)}}, 4);
    }
}

// A close request after a press in one frame: the press's frame runs, the close ends the loop in the next.
TEST_F(HostInputBatchTest, ACloseAfterAPressComesInTheFrameAfterIt) {
    m_host->At(m_host->GetFrameCount(), Down());
    m_host->RequestClose();
    m_frames.clear();
    EXPECT_TRUE(m_host->RunFrames(5));
    EXPECT_EQ(m_frames, (std::vector<std::string>{"@0,0 key L held L | down L@0,0"}));
}

// Clicks far faster than the frames, each somewhere else, all scripted for one frame: every press and
// release is handed out in a frame of its own, at its own point, in order; none is lost.
TEST_F(HostInputBatchTest, AFloodOfClicksIsHandedOutOneButtonEventAFrame) {
    constexpr int CLICKS = 40;
    std::vector<Action> flood;
    std::vector<std::string> expected;
    for (int i = 0; i < CLICKS; ++i) {
        const float x = static_cast<float>(10 + i);
        flood.push_back(Move(x, 5));
        flood.push_back(Down());
        flood.push_back(Move(x + 100, 5));
        flood.push_back(Up());
        const std::string at = At(x, 5);
        const std::string away = At(x + 100, 5);
        expected.push_back(at + " key L held L | move" + at + " down L" + at);
        expected.push_back(away + " | move" + away + " up L" + away);
    }
    EXPECT_EQ(Run({flood}, 2 * CLICKS), expected);
    EXPECT_EQ(Run({}, 1), (std::vector<std::string>{At(149, 5) + " |"}));
}

} // namespace
