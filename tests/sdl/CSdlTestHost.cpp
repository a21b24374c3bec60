// The SDL tests' host fixture.
#include "tests/sdl/CSdlTestHost.h"

#include <cstdlib>

namespace {

// The host takes a plain bool() frame function with no context, so the test's callback and
// counters live in these file statics; only one run can use them at a time.
std::function<bool(int)> s_perFrame;
int s_frameLimit = 0;
int s_framesRun = 0;

// The index passed is the count before this frame. With a limit of 3, indices 0, 1 and 2 run, and
// after the third s_framesRun is 3, so true ends the loop.
bool FrameTrampoline() {
    int frame = s_framesRun++;
    bool quit = s_perFrame && s_perFrame(frame);
    return quit || s_framesRun >= s_frameLimit;
}

} // namespace

CSdlTestHost::CSdlTestHost(bool initiate, Audio audio) {
    // Overwrite is 1, so values already in the environment are replaced. DEVICE unsets the audio
    // switch so that a setting left by an earlier silent host does not carry over.
    setenv("RW2_WINDOWED", "1", 1);
    setenv("RW2_RUN_UNFOCUSED", "1", 1);
    if (audio == Audio::SILENT) {
        setenv("RW2_NO_AUDIO", "1", 1);
    } else {
        unsetenv("RW2_NO_AUDIO");
    }
    m_host = static_cast<CSdlHost*>(hgeCreate(HOST_VERSION));
    m_host->SetStateString(HOST_STRING_LOG, m_folder.File("test.log").c_str());
    // A frame function is set even when no test runs frames.
    m_host->SetStateFunc(HOST_FUNC_FRAME, FrameTrampoline);
    if (initiate) {
        m_host->Initiate();
    }
}

CSdlTestHost::~CSdlTestHost() {
    // Dropped before release, so the test's callable is not called while the host shuts down.
    s_perFrame = nullptr;
    m_host->Release();
}

bool CSdlTestHost::LogContains(const std::string& text) const {
    return m_host->GetLog().Contains(text);
}

int CSdlTestHost::RunFrames(int frames, const std::function<bool(int frame)>& perFrame) {
    // The counters are reset before each Start, and the trampoline is registered again in case a
    // test set another frame function.
    s_perFrame = perFrame;
    s_frameLimit = frames;
    s_framesRun = 0;
    m_host->SetStateFunc(HOST_FUNC_FRAME, FrameTrampoline);
    m_host->Start();
    s_perFrame = nullptr;
    return s_framesRun;
}

int CSdlTestHost::RunFrames(int frames) {
    return RunFrames(frames, nullptr);
}
