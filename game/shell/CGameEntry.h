// The program's entry as an object: the fixed start-up order (single-instance lock, profiles, engine,
// host, resources, screen factory, level store, cursor), the frame loop, and the fixed shutdown order
// that saves the players' profiles a last time while the lock is still held and the log still open.
// The program's main runs it once; whole-game tests run it in-process on the headless host and drive
// the frames themselves.
#pragma once

#include <string>

#include "platform/os/COsInstanceLock.h"

class CCheatKey;
class CFEngine;
class CLevelStore;
class CProfileStore;

class CGameEntry {
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = 1;
    // The modules the start shows before any screen: the loading screen's (loaded whole at start) and the
    // cursor's.
    static constexpr const char* SPLASH_MODULE = "splash_screen";
    static constexpr const char* CURSOR_MODULE = "cursor";

    CGameEntry();
    // Runs ShutDown when StartUp ran and ShutDown did not.
    ~CGameEntry();
    CGameEntry(const CGameEntry&) = delete;
    CGameEntry& operator=(const CGameEntry&) = delete;

    // The folder the game runs in, made the working directory by StartUp (default: $RW2_GAME_DIR when
    // set, else the executable's folder). Every data path below is relative to it.
    void SetGameFolder(const std::string& folder) { m_gameFolder = folder; }
    // The log file (default "Runeweave 2.log").
    void SetLogFile(const std::string& file) { m_logFile = file; }
    // The resource script (default "effects/effects.as"); its compiled cache is written beside it.
    void SetScriptFile(const std::string& file) { m_scriptFile = file; }

    // Start-up, once, in its fixed order. True when the frame loop is to run. False when the program
    // must end at once: another instance runs, the lock or the host cannot be used (logged), or a quit
    // was requested between two steps (a closed window, SIGTERM). ShutDown then ends it in order.
    bool StartUp();
    // The host's frame loop, until the game quits; nothing unless StartUp returned true. Tests on the
    // headless host may run frames themselves instead (CHeadlessHost::RunFrames).
    void Run();
    // Shutdown in its fixed order, once. Returns the exit status: EXIT_OK, or EXIT_FAILED when the lock
    // or the host could not be used or the last save of the profiles failed.
    int ShutDown();
    // StartUp, Run and ShutDown: the whole program. Returns the exit status.
    int Main();

    // The objects start-up created (owned by the entry), or null before StartUp and after ShutDown.
    CFEngine* GetEngine() const { return m_engine; }
    CProfileStore* GetProfiles() const { return m_profiles; }
    CLevelStore* GetLevels() const { return m_levels; }
    CCheatKey* GetCheatKey() const { return m_cheatKey; }

private:
    // The host's display-lost function: the running entry keeps what ShutDown would keep.
    static bool DisplayLostFunc();
    // Saves the profiles as ShutDown does, once; true when nothing failed (the status stays EXIT_OK).
    bool KeepForLostDisplay();
    // Stores the window mode in the profiles when the player changed it during the run.
    void StoreWindowMode();
    void EnterGameFolder();
    void RemoveLeftoverSaves();
    bool QuitRequested();
    // The lock beside the profiles folder; false when another copy holds it (this one ends at once).
    bool AcquireDataFolderLock();
    // False, logged "[Fatal Error] ...", when the resource script yielded nothing or lacks a module a
    // screen loads or a loading-screen effect the start shows, or when a font or the text table it
    // declares cannot be used.
    bool CheckDataSet();
    // False, logged "[Fatal Error] ..." naming the file, when a picture of the splash module (loaded
    // whole just before) could not be loaded.
    bool CheckStartPictures();
    // Logs the fatal line for a data set the start cannot use, and the failure status.
    void EndForDataSet(const std::string& problem);

    std::string m_gameFolder;
    std::string m_logFile = "Runeweave 2.log";
    std::string m_scriptFile = "effects/effects.as";
    CFEngine* m_engine = nullptr;
    CProfileStore* m_profiles = nullptr;
    CLevelStore* m_levels = nullptr;
    CCheatKey* m_cheatKey = nullptr;
    bool m_startedUp = false;
    bool m_running = false;
    bool m_shutDown = false;
    bool m_saveProfiles = false;
    bool m_windowedAtStart = false;
    COsInstanceLock m_dataLock; // held from start-up until the last save of the profiles
    int m_status = EXIT_OK;

    static CGameEntry* s_running; // the entry whose host may report a lost display
};
