// Starting the real game as a child process for the real-window tests.
#include "tests/sdl/CGameLaunch.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <filesystem>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr auto POLL = std::chrono::milliseconds(5);

} // namespace

pid_t CGameLaunch::Start() const {
    pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    // The game meets signals as a desktop starts it, whatever started the tests: a background job of a
    // shell ignores SIGINT and SIGQUIT, and a game inheriting that would never take its interrupt exit.
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        ::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    const std::string data = dataFolder.empty() ? folder + "/data" : dataFolder;
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    if (gameFolder.empty()) {
        ::unsetenv("RW2_GAME_DIR");
    } else {
        ::setenv("RW2_GAME_DIR", gameFolder.c_str(), 1);
    }
    for (const char* name : {"RW2_WINDOWED", "RW2_NO_AUDIO", "RW2_RUN_UNFOCUSED", "ALSOFT_LOGLEVEL"}) {
        ::unsetenv(name);
    }
    if (windowedSilent) {
        ::setenv("RW2_WINDOWED", "1", 1);
        ::setenv("RW2_NO_AUDIO", "1", 1);
    }
#ifdef __SANITIZE_ADDRESS__
    // The software GL driver is unloaded when the game shuts down and leaves a few blocks that the leak
    // checker then cannot attribute; keeping the driver loaded (as the SDL tests do) lets it see them as
    // the driver's own, which the suppressions cover.
    std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    ::setenv("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", 1);
#endif
    for (const auto& [name, value] : environment) {
        if (value != nullptr) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    if (readOnlyData && !MountEmptyReadOnlyFolder(data)) {
        ::_exit(LAUNCH_NO_PRIVATE_MOUNT);
    }
    if (!errors.empty()) {
        int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    std::string exe = std::string(RW_GAME_DIR) + "/runeweave2";
    ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

bool MountEmptyReadOnlyFolder(const std::string& folder) {
    std::filesystem::create_directories(folder);
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
}

bool WaitForCondition(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return done();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

pid_t StartOpenbox(const std::string& display) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!display.empty()) {
            ::setenv("DISPLAY", display.c_str(), 1);
        }
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int WaitForGame(pid_t pid, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0) {
            return GAME_NOT_A_CHILD;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return GAME_STILL_RUNNING;
        }
        std::this_thread::sleep_for(POLL);
    }
}
