// The game's entry run in-process on the headless host with the real data set: it starts, reaches the
// splash screen, quits cleanly and writes the profiles file; it takes the single-instance lock before it
// reads any player file and refuses to run without it; a quit request between start-up steps ends it
// in order; a window mode forced for one run is never stored; a failed last save is logged and gives a
// non-zero status; temporary files of an interrupted save are cleared by the lock holder only.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CSplashScreen.h"
#include "platform/os/COsInstanceLock.h"
#include "platform/os/FileSystem.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr std::size_t IMAGE_SIZE = ProfilesFileImage::SIZE;

// A valid profiles file with one player, "Ada", and the window-mode option.
std::vector<std::uint8_t> MakeProfiles(bool windowed) {
    std::vector<std::uint8_t> image(IMAGE_SIZE, 0);
    RecordBytes::WriteU32(image.data(), ProfilesFileHeader::OFFSET_VERSION, ProfilesFileImage::VERSION);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 1);
    image[ProfilesFileHeader::OFFSET_WINDOWED] = windowed ? 1 : 0;
    std::memcpy(image.data() + ProfilesFileHeader::SIZE, "Ada", 3);
    return image;
}

class GameEntryTest : public GameEntryFixture {
protected:
    void TearDown() override {
        GameEntryFixture::TearDown();
        EXPECT_EQ(CHeadlessHost::Get(), nullptr) << "the entry left a host reference behind";
    }
    bool LockIsFree() const {
        COsInstanceLock probe;
        return probe.TryAcquire("Runeweave 2");
    }
};

TEST_F(GameEntryTest, StartsReachesTheSplashQuitsCleanlyAndWritesTheProfiles) {
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    EXPECT_FALSE(LockIsFree());
    Host()->RunFrames(3);
    EXPECT_NE(dynamic_cast<CSplashScreen*>(entry.GetEngine()->GetScreen()), nullptr);
    EXPECT_EQ(Host()->GetIconId(), 101);

    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5)) << "a close request ends the frame loop";
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
    EXPECT_EQ(entry.GetEngine(), nullptr);
    EXPECT_EQ(CFEngine::GetExisting(), nullptr);
    EXPECT_TRUE(LockIsFree());
    std::vector<std::uint8_t> written = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(written.size(), IMAGE_SIZE);
    EXPECT_EQ(RecordBytes::ReadU32(written.data(), ProfilesFileHeader::OFFSET_VERSION), ProfilesFileImage::VERSION);
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("[E] "), std::string::npos) << log;
    EXPECT_EQ(log.find("[Fatal Error]"), std::string::npos) << log;
}

TEST_F(GameEntryTest, MainRunsTheFrameLoopUntilQuit) {
    WriteProfiles(MakeProfiles(false));
    CGameEntry& entry = NewEntry();
    Host()->At(20, CHeadlessHost::Action{CHeadlessHost::Action::CLOSE});
    EXPECT_EQ(entry.Main(), CGameEntry::EXIT_OK);
    EXPECT_EQ(Host()->GetFrameCount(), 21) << "the frame that brings the close request is the last";
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), MakeProfiles(false));
}

// The window mode stored for the player changes only when the player changes it (Alt+Enter); a mode
// forced for one run by the environment is not stored, and "0" there means off.
TEST_F(GameEntryTest, OnlyThePlayersOwnWindowModeIsStored) {
    struct Case {
        const char* environment; // RW2_WINDOWED, null = unset
        bool stored;             // the profiles file's option before the run
        bool altEnter;
        bool hostAtStart;
        bool storedAfter;
    } cases[] = {
        {"1", false, false, true, false},
        {"0", false, false, false, false},
        {"", false, false, false, false},
        {nullptr, true, false, true, true},
        {nullptr, false, true, false, true},
        {"1", false, true, true, false}, // forced windowed, player goes full screen: stored as full screen
        {"1", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("RW2_WINDOWED=") + (c.environment != nullptr ? c.environment : "(unset)") +
                     " stored=" + std::to_string(c.stored) + " altEnter=" + std::to_string(c.altEnter));
        CEnvironmentVariable windowed("RW2_WINDOWED", c.environment);
        WriteProfiles(MakeProfiles(c.stored));
        CGameEntry& entry = NewEntry();
        ASSERT_TRUE(entry.StartUp());
        EXPECT_EQ(Host()->GetStateBool(HOST_BOOL_WINDOWED), c.hostAtStart);
        Host()->RunFrames(2);
        if (c.altEnter) {
            Host()->KeyDown(HOST_KEY_ALT);
            Host()->KeyDown(HOST_KEY_ENTER);
            Host()->RunFrames(1);
            EXPECT_NE(Host()->GetStateBool(HOST_BOOL_WINDOWED), c.hostAtStart);
        }
        EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
        std::vector<std::uint8_t> written = ReadBinaryFile(ProfilesPath());
        ASSERT_EQ(written.size(), IMAGE_SIZE);
        EXPECT_EQ(written[ProfilesFileHeader::OFFSET_WINDOWED], c.storedAfter ? 1 : 0);
    }
}

// A close request or SIGTERM during start-up is seen at the next step: no frame runs, everything is
// shut down in order, the profiles are saved and the lock is free again.
TEST_F(GameEntryTest, QuitBetweenStartUpStepsShutsDownInOrder) {
    CGameEntry& probe = NewEntry();
    ASSERT_TRUE(probe.StartUp());
    int checks = Host()->GetQuitChecks();
    EXPECT_EQ(probe.ShutDown(), CGameEntry::EXIT_OK);
    ASSERT_GE(checks, 5) << "start-up asks between its steps";

    for (int n = 1; n <= checks; ++n) {
        SCOPED_TRACE("quit at check " + std::to_string(n));
        WriteProfiles(MakeProfiles(true));
        CGameEntry& entry = NewEntry();
        Host()->RequestQuitAtCheck(n);
        EXPECT_EQ(entry.Main(), CGameEntry::EXIT_OK);
        EXPECT_EQ(Host()->GetFrameCount(), 0);
        EXPECT_EQ(Host()->GetQuitChecks(), n);
        EXPECT_TRUE(Host()->GetLog().Contains("[I] Game: a quit was requested during start-up"));
        EXPECT_FALSE(Host()->IsInitiated());
        EXPECT_TRUE(LockIsFree());
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), MakeProfiles(true));
    }
}

// A quit that arrives once the loop runs (SIGTERM while playing) ends the loop on the next frame.
TEST_F(GameEntryTest, QuitRequestDuringTheLoopEndsIt) {
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    Host()->RunFrames(5);
    Host()->RequestQuit();
    EXPECT_TRUE(Host()->RunFrames(3));
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()).size(), IMAGE_SIZE);
}

// A start while another copy holds the lock reads and writes no player file: not even a damaged one
// is set aside, and no temporary file of the other copy's save is touched.
TEST_F(GameEntryTest, SecondInstanceTouchesNoPlayerFile) {
    std::vector<std::uint8_t> damaged = MakeProfiles(false);
    damaged.resize(IMAGE_SIZE - 1);
    WriteProfiles(damaged);
    std::string temp = m_folder.Write("data/Hollowmere/Runeweave 2/profiles.dat.tmp.999999.1", "saving");
    COsInstanceLock first;
    ASSERT_TRUE(first.TryAcquire("Runeweave 2"));

    CGameEntry& entry = NewEntry();
    EXPECT_EQ(entry.Main(), CGameEntry::EXIT_OK);
    EXPECT_FALSE(Host()->IsInitiated());
    EXPECT_EQ(entry.GetProfiles(), nullptr);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), damaged);
    EXPECT_FALSE(FileExists(ProfilesPath() + ".bad"));
    EXPECT_TRUE(FileExists(temp));
    EXPECT_FALSE(FileExists(LogPath()));
}

// A lock that cannot be taken is no licence to run unlocked: the start is refused, said clearly, and
// the status is not 0.
TEST_F(GameEntryTest, UnusableLockRefusesTheStart) {
    std::vector<std::uint8_t> damaged = MakeProfiles(false);
    damaged.resize(10);
    WriteProfiles(damaged);
    COsInstanceLock::SetLockFolder(m_folder.Path() + "/no such folder");
    CGameEntry& entry = NewEntry();
    EXPECT_EQ(entry.Main(), CGameEntry::EXIT_FAILED);
    EXPECT_EQ(Host()->GetLog().Count("[Fatal Error] Engine: the single-instance lock"), 1);
    EXPECT_TRUE(Host()->GetLog().Contains("No such file or directory"));
    EXPECT_FALSE(Host()->IsInitiated());
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), damaged);
    EXPECT_FALSE(FileExists(ProfilesPath() + ".bad"));
}

// The last save runs after the host has shut down; its failure still reaches the log file, and the
// program ends with a status that says so.
TEST_F(GameEntryTest, FailedLastSaveIsLoggedAndGivesAFailureStatus) {
    WriteProfiles(MakeProfiles(false));
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    Host()->RunFrames(2);
    SetWriteFailureAfterBytes(0);
    int status = entry.ShutDown();
    SetWriteFailureAfterBytes(-1);
    EXPECT_EQ(status, CGameEntry::EXIT_FAILED);
    EXPECT_NE(ReadTextFile(LogPath()).find("[E] Profiles file"), std::string::npos);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), MakeProfiles(false));
}

TEST_F(GameEntryTest, HostThatCannotStartEndsWithFailureAndWritesNothing) {
    std::vector<std::uint8_t> damaged = MakeProfiles(false);
    damaged.resize(10);
    WriteProfiles(damaged);
    CGameEntry& entry = NewEntry();
    Host()->SetInitiateFailure("no display");
    EXPECT_EQ(entry.Main(), CGameEntry::EXIT_FAILED);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), damaged);
    EXPECT_FALSE(FileExists(ProfilesPath() + ".bad"));
    EXPECT_TRUE(LockIsFree());
}

// Temporary files of a save cut off by a kill are removed at the next start, beside the profiles file
// and the compiled script; files that only look alike stay.
TEST_F(GameEntryTest, LeftoverTemporaryFilesOfOurOwnAreRemoved) {
    WriteProfiles(MakeProfiles(false));
    const struct {
        std::string name;
        bool removed;
    } files[] = {
        {"data/Hollowmere/Runeweave 2/profiles.dat.tmp.999999.1", true},
        {"data/Hollowmere/Runeweave 2/profiles.dat.tmp.12.345", true},
        {"effects.bc.tmp.999999.2", true},
        {"data/Hollowmere/Runeweave 2/profiles.dat.tmp.notes", false},
        {"data/Hollowmere/Runeweave 2/profiles.dat.tmp.12.3.4", false},
        {"data/Hollowmere/Runeweave 2/profiles.dat.tmp.12.", false},
        {"data/Hollowmere/Runeweave 2/other.dat.tmp.999999.1", false},
        {"data/Hollowmere/Runeweave 2/my profiles.dat.tmp.1.1", false},
    };
    for (const auto& f : files) {
        m_folder.Write(f.name, "x");
    }
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    for (const auto& f : files) {
        EXPECT_EQ(FileExists(m_folder.File(f.name)), !f.removed) << f.name;
    }
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
}

// A data set the start cannot use ends the program with one clear line and a failure status, at once,
// instead of a window that never reaches the menu.
TEST_F(GameEntryTest, UnusableResourceScriptEndsTheStartWithAFatalLine) {
    const std::string script = ReadTextFile(std::string(RW_GAME_DIR) + "/effects/effects.as");
    ASSERT_GT(script.size(), 1000u);
    std::string withoutMenu = script;
    // The main menu's module is declared under its name in quotes; a data set without it is renamed.
    for (std::size_t at = withoutMenu.find("\"main_menu\""); at != std::string::npos;
         at = withoutMenu.find("\"main_menu\"", at)) {
        withoutMenu.replace(at, 11, "\"main_mens\"");
    }
    // The loading screen plays its background and its progress bar from the splash module.
    std::string withoutLoading = script;
    const std::string loadingEffect = "CreateEffect(\"loading\"";
    std::size_t loading = withoutLoading.find(loadingEffect);
    ASSERT_NE(loading, std::string::npos);
    withoutLoading.replace(loading, loadingEffect.size(), "CreateEffect(\"loadinq\"");
    // A game folder without its pictures: the script runs, but no picture the start shows can be loaded.
    const std::string withoutPictures = MakePrivateGameFolder(m_folder.Path());
    std::filesystem::remove(withoutPictures + "/gfx");
    // The line names the file at fault: the resource script, or the picture.
    const std::string scriptFile = m_folder.File("effects.as");
    const std::string picture = "gfx/splash_screen/background.png";
    const struct {
        const char* name;
        std::string text;
        std::string gameFolder;
        std::string problem;
        std::string file;
    } cases[] = {
        {"empty", "", RW_GAME_DIR, "the resource script yields nothing", scriptFile},
        {"garbage", std::string(4000, '\x7f') + "}{;;", RW_GAME_DIR, "the resource script yields nothing", scriptFile},
        {"truncated", script.substr(0, script.size() / 2), RW_GAME_DIR, "the resource script yields nothing",
         scriptFile},
        {"junk at its end", script + "\n#!@ junk )(", RW_GAME_DIR, "the resource script yields nothing", scriptFile},
        {"no main menu module", withoutMenu, RW_GAME_DIR, "the resource script has no module \"main_menu\"",
         scriptFile},
        {"loading module missing", withoutLoading, RW_GAME_DIR,
         "the resource script has no effect \"loading\" in module \"splash_screen\"", scriptFile},
        {"gfx folder missing", script, withoutPictures, "the picture \"" + picture + "\" cannot be loaded", picture},
    };
    WriteProfiles(MakeProfiles(false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_folder.Write("effects.as", c.text);
        std::filesystem::remove(CFResource::CacheNameFor(m_folder.File("effects.as").c_str()));
        std::filesystem::remove(LogPath());
        CGameEntry& entry = NewEntry();
        entry.SetGameFolder(c.gameFolder);
        EXPECT_FALSE(entry.StartUp());
        EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_FAILED);
        std::string log = ReadTextFile(LogPath());
        EXPECT_NE(log.find(std::string("[Fatal Error] Game: the data set cannot be used: ") + c.problem),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(c.file), std::string::npos) << "the line names the file";
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), MakeProfiles(false)) << "the player's file is kept";
    }
}

// Two copies with different runtime folders share one data folder: the second one ends at once, before
// it reads or writes a player file, and the first one is not disturbed.
TEST_F(GameEntryTest, SecondCopyWithAnotherRuntimeFolderEndsAtOnce) {
    WriteProfiles(MakeProfiles(false));
    COsInstanceLock dataLock;
    ASSERT_TRUE(dataLock.TryAcquireFile(ProfilesFolder() + ".lock")) << "the first copy holds the data folder";
    CGameEntry& entry = NewEntry();
    EXPECT_EQ(entry.Main(), CGameEntry::EXIT_OK);
    EXPECT_FALSE(Host()->IsInitiated());
    EXPECT_EQ(entry.GetProfiles(), nullptr);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), MakeProfiles(false));
    EXPECT_TRUE(Host()->GetLog().Contains("another copy of the game uses the data folder"));
    EXPECT_TRUE(LockIsFree()) << "the runtime lock was given back";
    dataLock.Release();
    CGameEntry& again = NewEntry();
    EXPECT_TRUE(again.StartUp()) << "once the first copy has ended, a start runs";
    EXPECT_EQ(again.ShutDown(), CGameEntry::EXIT_OK);
}

} // namespace

// The display lost while the map shows: the game cannot close its screens, yet the player's record keeps
// what closing the map keeps (its position, the first visit over), the same as a quit from the same
// place; nothing is saved a second time as the entry shuts down after it.
TEST_F(GameEntryTest, DisplayLostOnTheMapKeepsWhatAQuitFromTheMapKeeps) {
    std::vector<std::uint8_t> saved[2];
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "display lost" : "quit");
        PlayerProfile player;
        player.InitNew("Ada");
        player.SetSongSeen(0, true);
        player.SetMapTourDue(false);
        player.SetRegularLevelsCompleted(30);
        player.SetLevelsShownOnMap(30);
        for (int land = 0; land < 3; ++land) {
            player.SetCongratulationDue(land, false);
        }
        WriteProfiles(OnePlayerProfilesFile(player, true));
        CGameEntry& entry = NewEntry();
        ASSERT_TRUE(entry.StartUp());
        Host()->SetRandomSeed(7);
        CMainMenu* menu = WaitFor<CMainMenu>();
        ASSERT_NE(menu, nullptr);
        Host()->RunFrames(2);
        Click(menu->GetButton(CMainMenu::START_GAME));
        CAdventureMap* map = WaitFor<CAdventureMap>();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(RunUntil([&] { return map->GetLevelButton(0) != nullptr && !map->IsGliding(); }));
        // The player scrolls the map away from where it opened (the arrow scrolls while the pointer rests
        // on it, and slows to a stop once it has left).
        const float opened = map->GetScroll();
        float x = 0, y = 0, w = 0, h = 0;
        map->GetPanelButton(CAdventureMap::RIGHT)->GetRect(&x, &y, &w, &h);
        Host()->MoveMouse(x + w / 2, y + h / 2);
        Host()->RunFrames(60);
        Host()->MoveMouse(400.0f, 100.0f);
        ASSERT_TRUE(RunUntil([&] { return map->GetVelocity() == 0.0f && !map->IsGliding(); }));
        ASSERT_NE(map->GetScroll(), opened);
        if (lost) {
            HostCallback displayLost = Host()->GetStateFunc(HOST_FUNC_DISPLAY_LOST);
            ASSERT_NE(displayLost, nullptr) << "the entry keeps the game when the display goes";
            EXPECT_TRUE(displayLost());
            saved[1] = ReadBinaryFile(ProfilesPath());
            entry.ShutDown();
            EXPECT_EQ(ReadBinaryFile(ProfilesPath()), saved[1]) << "saved once";
        } else {
            Host()->RequestClose();
            Host()->RunFrames(5);
            EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
            saved[0] = ReadBinaryFile(ProfilesPath());
        }
    }
    ASSERT_EQ(saved[0].size(), IMAGE_SIZE);
    ASSERT_EQ(saved[1].size(), IMAGE_SIZE);
    PlayerProfile quit;
    PlayerProfile lost;
    std::memcpy(quit.bytes, saved[0].data() + ProfilesFileHeader::SIZE, PlayerProfile::SIZE);
    std::memcpy(lost.bytes, saved[1].data() + ProfilesFileHeader::SIZE, PlayerProfile::SIZE);
    EXPECT_NE(quit.GetMapPosition(), 0.0f) << "the quit kept the scrolled map";
    EXPECT_EQ(lost.GetMapPosition(), quit.GetMapPosition());
    EXPECT_FALSE(quit.IsFirstMapVisit());
    EXPECT_FALSE(lost.IsFirstMapVisit());
}
