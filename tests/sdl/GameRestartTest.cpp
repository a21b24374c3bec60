// The real game restarted at once after SIGTERM, on a private X server: whichever of the two copies
// holds the single-instance lock, the player's profiles file is never lost or replaced by a stale copy,
// the window mode forced for the test is never stored, and no set-aside or temporary file is left.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "game/play/ProfilesFile.h"
#include "game/play/RecordBytes.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr int ROUNDS = 6;
constexpr int STATUS_TERMINATED = 128 + SIGTERM;

// The game folder seen through links, so this test's copies write their log into a folder of their
// own and never into the one the other real-process tests read.
std::string MakeGameFolder(const CTempFolder& folder) {
    std::string game = folder.Path() + "/game";
    std::filesystem::create_directories(game);
    for (const auto& entry : std::filesystem::directory_iterator(RW_GAME_DIR)) {
        if (entry.path().filename() != "Runeweave 2.log") {
            std::filesystem::create_symlink(entry.path(), game + "/" + entry.path().filename().string());
        }
    }
    return game;
}

pid_t StartGame(const CTempFolder& folder, const std::string& game) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("RW2_GAME_DIR", game.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder.Path() + "/data").c_str(), 1);
        ::setenv("RW2_WINDOWED", "1", 1);
        ::setenv("RW2_NO_AUDIO", "1", 1);
#ifdef __SANITIZE_ADDRESS__
        // As in the other real-process test: keep the software GL driver loaded so the leak checker can
        // attribute its blocks to it.
        std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
        ::setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        ::setenv("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", 1);
#endif
        std::string exe = std::string(RW_GAME_DIR) + "/runeweave2";
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The process's exit status (128 + signal when a signal ended it); -1 when it still runs after `seconds`.
int WaitFor(pid_t pid, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A copy that ran ends with 0; one ended by SIGTERM before its window system took the signal over
// has written nothing, which is fine too.
bool EndedCleanly(int status) {
    return status == 0 || status == STATUS_TERMINATED;
}

TEST(GameRestart, StartRightAfterTerminateNeverLosesTheProfiles) {
    CTempFolder folder;
    std::string game = MakeGameFolder(folder);
    std::string log = game + "/Runeweave 2.log";
    std::string profilesFolder = folder.Path() + "/data/Hollowmere/Runeweave 2";
    std::vector<std::uint8_t> profiles(ProfilesFileImage::SIZE, 0);
    RecordBytes::WriteU32(profiles.data(), ProfilesFileHeader::OFFSET_VERSION, ProfilesFileImage::VERSION);
    RecordBytes::WriteI32(profiles.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 1);
    profiles[ProfilesFileHeader::OFFSET_WINDOWED] = 0; // full screen: the test's forced window is not stored
    std::memcpy(profiles.data() + ProfilesFileHeader::SIZE, "Keeper", 6);
    folder.Write("data/Hollowmere/Runeweave 2/profiles.dat", profiles);

    std::mt19937 random(4101);
    std::uniform_int_distribution<int> runFor(0, 400);   // ms the first copy runs before SIGTERM
    std::uniform_int_distribution<int> restartAfter(0, 40); // ms from SIGTERM to the next start
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove(log);
        pid_t first = StartGame(folder, game);
        ASSERT_GT(first, 0);
        for (int i = 0; i < 400 && !std::filesystem::exists(log); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ASSERT_TRUE(std::filesystem::exists(log)) << "the game did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(runFor(random)));
        ::kill(first, SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(restartAfter(random)));
        pid_t second = StartGame(folder, game);
        ASSERT_GT(second, 0);

        int firstStatus = WaitFor(first, 30.0);
        EXPECT_TRUE(EndedCleanly(firstStatus)) << "first copy: " << firstStatus;
        // The second copy either found the lock held and ended, or holds it now and runs until told.
        int secondStatus = WaitFor(second, 0.0);
        if (secondStatus == -1) {
            ::kill(second, SIGTERM);
            secondStatus = WaitFor(second, 30.0);
        }
        EXPECT_TRUE(EndedCleanly(secondStatus)) << "second copy: " << secondStatus;

        EXPECT_EQ(ReadBinaryFile(profilesFolder + "/profiles.dat"), profiles);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(profilesFolder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"profiles.dat"}) << "no set-aside or temporary file is left";
}

} // namespace
