// The real host as the SDL tests use it: taken with hgeCreate, its log in a temporary folder, in a
// window, running frames even without the focus (no window manager under Xvfb), silent unless a test
// asks for the audio device, and initiated. Frames are run through the host's own Start loop with a
// per-frame function of the test.
#pragma once

#include <functional>
#include <string>

#include "platform/host/sdl/CSdlHost.h"
#include "tests/support/TestFiles.h"

class CSdlTestHost {
public:
    enum class Audio { SILENT, DEVICE };
    explicit CSdlTestHost(bool initiate = true, Audio audio = Audio::SILENT);
    ~CSdlTestHost();
    CSdlTestHost(const CSdlTestHost&) = delete;
    CSdlTestHost& operator=(const CSdlTestHost&) = delete;

    CSdlHost* operator->() const { return m_host; }
    CSdlHost* Get() const { return m_host; }
    const CTempFolder& Folder() const { return m_folder; }
    bool LogContains(const std::string& text) const;

    // Runs Start with a frame function that calls perFrame(frame index) and ends the loop after
    // `frames` frames, or earlier when perFrame returns true. Returns the frames run.
    int RunFrames(int frames, const std::function<bool(int frame)>& perFrame);
    // The same for a frame function that only counts.
    int RunFrames(int frames);

private:
    CTempFolder m_folder;
    CSdlHost* m_host = nullptr;
};
