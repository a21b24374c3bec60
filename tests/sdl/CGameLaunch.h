// Starting the real game as a child process for the real-window tests: its lock and profiles in the
// test's own folder, optionally its own game folder and standard error file, and waiting for its end.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

struct CGameLaunch {
    // Runtime folder (lock file) and, below it, "data" (profiles) of this start.
    std::string folder;
    // The game folder to run in (RW2_GAME_DIR); empty: the built game's own folder.
    std::string gameFolder;
    // True: a window and no sound for this run only (RW2_WINDOWED, RW2_NO_AUDIO). False: no switches at
    // all, as a player starts it (a fresh profile asks for full screen, the sound device is tried).
    bool windowedSilent = true;
    // Standard error goes to this file (appended) when given.
    std::string errors;
    // The data folder (XDG_DATA_HOME) when not "<folder>/data".
    std::string dataFolder;
    // Further environment for this start: (name, value); a null value unsets the name.
    std::vector<std::pair<std::string, const char*>> environment;
    // True: the data folder is an empty read-only file system, mounted for this start only (in the
    // child's own mount namespace). The child ends with LAUNCH_NO_PRIVATE_MOUNT where that is refused.
    bool readOnlyData = false;

    // Forks and runs the built game; the child's pid (-1 when fork failed).
    pid_t Start() const;
};

constexpr int LAUNCH_NO_PRIVATE_MOUNT = 77;

// In a process of its own (a child): gives it a mount namespace of its own and mounts an empty read-only
// file system on `folder` (made when missing) for it alone. False where private mounts are refused.
bool MountEmptyReadOnlyFolder(const std::string& folder);
constexpr int GAME_STILL_RUNNING = -1;
constexpr int GAME_NOT_A_CHILD = -2; // already waited for

// Polls `done` every 10 ms until it holds or `seconds` have passed; its last answer.
bool WaitForCondition(const std::function<bool()>& done, double seconds);

// Starts the window manager openbox on `display` (empty: the one DISPLAY names), its output discarded; its
// pid, or -1. It is ready once it announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
pid_t StartOpenbox(const std::string& display);

// The exit status of a started game (128 + signal when a signal ended it); GAME_STILL_RUNNING when it
// still runs after `seconds`.
int WaitForGame(pid_t pid, double seconds);
