// The game itself as a process on a private X server: it starts, shows its window and runs, a second
// start while it runs ends at once without a window and without touching any file, and a close request
// shuts the first one down in order (its profiles file written, exit status 0).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestFiles.h"

namespace {

const std::string GAME = std::string(RW_GAME_DIR) + "/runeweave2";
const std::string LOG = std::string(RW_GAME_DIR) + "/Runeweave 2.log";

// Starts the game with the test's own runtime and data folders (lock file, profiles).
pid_t StartGame(const CTempFolder& folder) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder.Path() + "/data").c_str(), 1);
        ::setenv("RW2_WINDOWED", "1", 1);
        ::setenv("RW2_NO_AUDIO", "1", 1);
#ifdef __SANITIZE_ADDRESS__
        // The software GL driver is unloaded when the game shuts down and leaves a few blocks that the
        // leak checker then cannot attribute; keeping the driver loaded (as the SDL tests do) lets it
        // see them as the driver's own, which the suppressions cover.
        std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
        ::setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        ::setenv("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", 1);
#endif
        ::execl(GAME.c_str(), GAME.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Waits for the process to end; its exit status, or -1 when it is still running after `seconds`.
int WaitFor(pid_t pid, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

TEST(GameProcess, SecondStartEndsAtOnceAndTheFirstShutsDownInOrder) {
    CTempFolder folder;
    std::string profiles = folder.Path() + "/data/Hollowmere/Runeweave 2/profiles.dat";
    ::unlink(LOG.c_str());

    pid_t first = StartGame(folder);
    ASSERT_GT(first, 0);
    // The log file is opened when the host starts; give the game time to reach its frame loop.
    for (int i = 0; i < 200 && !Exists(LOG); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(Exists(LOG)) << "the game did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(WaitFor(first, 0.0), -1) << "the first instance ended by itself";
    std::string logBefore = ReadAll(LOG);

    pid_t second = StartGame(folder);
    EXPECT_EQ(WaitFor(second, 10.0), 0) << "a second start ends at once with status 0";
    // The first copy may still be adding its start-up lines; the second must not truncate or rewrite them.
    EXPECT_EQ(ReadAll(LOG).compare(0, logBefore.size(), logBefore), 0)
        << "the second start must not touch the first one's log";
    EXPECT_FALSE(Exists(profiles)) << "the second start must not write the profiles file";

    ::kill(first, SIGTERM); // the window system's close request
    EXPECT_EQ(WaitFor(first, 20.0), 0);
    EXPECT_TRUE(Exists(profiles)) << "shutdown writes the profiles file";
}

} // namespace
