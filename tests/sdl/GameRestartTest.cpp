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

#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "tests/sdl/CGameLaunch.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr int ROUNDS = 6;
constexpr int STATUS_TERMINATED = 128 + SIGTERM;

pid_t StartGame(const CTempFolder& folder, const std::string& game) {
    CGameLaunch launch;
    launch.folder = folder.Path();
    launch.gameFolder = game;
    return launch.Start();
}

int WaitFor(pid_t pid, double seconds) {
    return WaitForGame(pid, seconds);
}

// A copy that ran ends with 0; one ended by SIGTERM before its window system took the signal over
// has written nothing, which is fine too.
bool EndedCleanly(int status) {
    return status == 0 || status == STATUS_TERMINATED;
}

TEST(GameRestart, StartRightAfterTerminateNeverLosesTheProfiles) {
    CTempFolder folder;
    std::string game = MakePrivateGameFolder(folder.Path());
    std::string log = game + "/Runeweave 2.log";
    std::string profilesFolder = folder.Path() + "/data/Hollowmere/Runeweave 2";
    std::vector<std::uint8_t> profiles(ProfilesFileImage::SIZE, 0);
    RecordBytes::WriteU32(profiles.data(), ProfilesFileHeader::OFFSET_VERSION, ProfilesFileImage::VERSION);
    RecordBytes::WriteI32(profiles.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 1);
    profiles[ProfilesFileHeader::OFFSET_WINDOWED] = 0; // full screen: the test's forced window is not stored
    std::memcpy(profiles.data() + ProfilesFileHeader::SIZE, "Keeper", 6);
    folder.Write("data/Hollowmere/Runeweave 2/profiles.dat", profiles);

    std::mt19937 random(4101);
    std::uniform_int_distribution<int> runFor(0, 400);      // ms the first copy runs before SIGTERM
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
        if (secondStatus == GAME_STILL_RUNNING) {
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
