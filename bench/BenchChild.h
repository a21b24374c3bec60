// What the real-host benchmarks share: the game started from the bench folder as its entry starts it,
// and a run in a child process (the host and the driver keep process-wide state, and a measured start
// must begin from nothing) whose figures come back through a pipe.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchFolder.h"
#include "game/shell/CGameEntry.h"

// Points the entry at the game folder, the bench's log and its copy of the resource script, and starts it.
inline bool StartEntryIn(CGameEntry& entry, const BenchFolder& bench) {
    entry.SetGameFolder(RW_GAME_DIR);
    entry.SetLogFile((bench.folder / "bench.log").string());
    entry.SetScriptFile(bench.script);
    return entry.StartUp();
}

// Runs `run` in a child process and hands back the figures it returned; default figures when the child
// could not be made or did not answer.
template <typename Figures, typename Run>
Figures FiguresFromChild(Run run) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return Figures();
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Figures figures = run();
        ssize_t written = ::write(fds[1], &figures, sizeof(figures));
        ::_exit(written == static_cast<ssize_t>(sizeof(figures)) ? 0 : 1);
    }
    ::close(fds[1]);
    Figures figures;
    if (pid < 0 || ::read(fds[0], &figures, sizeof(figures)) != static_cast<ssize_t>(sizeof(figures))) {
        figures = Figures();
    }
    ::close(fds[0]);
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return figures;
}
