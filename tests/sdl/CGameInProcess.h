// The whole game in-process on the real host for the real-window tests: its entry pointed at a test's
// folder (a copy of the resource script there, so parallel tests never share its compiled cache, and
// the log beside it), started up, and run through the host's own frame loop until a condition holds.
// The X server's window of the host is at hand for input sent through the X server's test extension.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFEngine;
class CGameEntry;
class CMainMenu;
class CSdlHost;

class CGameInProcess {
public:
    static constexpr int FRAME_LIMIT = 6000; // far more frames than any step of a test takes

    // `folder`: the test's folder, for the script copy and the log "game.log".
    explicit CGameInProcess(std::string folder);
    // Shuts the game down when it was not.
    ~CGameInProcess();
    CGameInProcess(const CGameInProcess&) = delete;
    CGameInProcess& operator=(const CGameInProcess&) = delete;

    // Starts the game up; false when it did not start or its window is no X11 window.
    bool StartUp();
    // The main menu once start-up has shown it; null when it never came.
    CMainMenu* WaitForTheMenu();

    CGameEntry* Entry() const { return m_entry.get(); }
    CFEngine* Engine() const;
    CSdlHost* Host() const;
    Window XWindow() const { return m_xWindow; }

    // Runs the host's frame loop until `done` holds after a frame; false when the game quit first or
    // `limit` frames ran. The first frame of a run has no time step: waits that need the game's time
    // to pass belong in one run.
    bool RunUntil(const std::function<bool()>& done, int limit = FRAME_LIMIT);
    void RunFrames(int n);

    // The first player's music volume in the profiles file of the data folder (XDG_DATA_HOME) `data`;
    // -1 when the file is not a whole profiles file.
    static std::int32_t StoredMusicVolume(const std::string& data);

private:
    std::string m_folder;
    std::unique_ptr<CGameEntry> m_entry;
    Window m_xWindow = 0;
};
