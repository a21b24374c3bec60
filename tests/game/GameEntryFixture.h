// A fixture for whole-game tests: the game's entry run in-process on the headless host with the real
// data set, its single-instance lock, profiles and log in a temporary folder of the test's own, and the
// resource script copied there so parallel tests never share its compiled cache. Every whole-game test
// derives from it: the screens, the player and the input a test drives are reached the one way here.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFObject.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CCheatKey.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CSongs.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/game/PlayerBots.h"
#include "tests/support/TestSupport.h"

class GameEntryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        COsInstanceLock::SetLockFolder(m_folder.Path());
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", m_folder.File("effects.as"));
    }
    void TearDown() override {
        ReleaseEntry();
        COsInstanceLock::SetLockFolder("");
        // Process-wide: the next test starts without cheat mode, at level 1, with the real boards.
        CGameProcess::SetCheatMode(false);
        CGameProcess::SetCurrentLevel(1);
        CGameProcess::SetBoardFactory(&CGameProcess::CreateBoard);
    }

    // A fresh entry pointed at the test's folders, and the headless host it will use, taken first so
    // the test can script it. Whole-game runs last thousands of frames: the host keeps only the last
    // frame's drawing, or the record of every frame would grow by gigabytes.
    CGameEntry& NewEntry() {
        ReleaseEntry();
        m_hostRef = hgeCreate(HOST_VERSION);
        Host()->SetKeepLastFrameOnly(true);
        m_entry = std::make_unique<CGameEntry>();
        m_entry->SetGameFolder(RW_GAME_DIR);
        m_entry->SetLogFile(LogPath());
        m_entry->SetScriptFile(m_folder.File("effects.as"));
        return *m_entry;
    }
    // The entry (shut down when it was not) and the test's host reference go.
    void ReleaseEntry() {
        m_entry.reset();
        if (m_hostRef != nullptr) {
            m_hostRef->Release();
            m_hostRef = nullptr;
        }
    }
    CHeadlessHost* Host() const { return CHeadlessHost::Get(); }
    CFEngine* Engine() const { return m_entry->GetEngine(); }
    // The screen showing when it is a `Screen`, else null.
    template <typename Screen>
    Screen* Current() const {
        return dynamic_cast<Screen*>(Engine()->GetScreen());
    }
    // The `Screen` once it shows, or null when it did not within `limit` frames.
    template <typename Screen>
    Screen* WaitFor(int limit = 3000) {
        Screen* screen = nullptr;
        RunUntil([&] { return (screen = Current<Screen>()) != nullptr; }, limit);
        return screen;
    }
    // The in-game screen when it shows, else null.
    CGameProcess* Game() const { return Current<CGameProcess>(); }
    PlayerProfile* Player() const { return PlayServices::CurrentProfile(); }
    // Runs frames, one at a time, until `done` holds or `limit` frames have run; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i) {
            if (Host()->RunFrames(1)) {
                break;
            }
        }
        return done();
    }
    // The pointer moves to the widget's centre, and the left button goes down and up there.
    void Click(CFObject* widget) { ASSERT_TRUE(CPlayerBot().Click(widget)) << "a widget with a place on the screen"; }
    // The same at a point of the screen, and a press there without the rest before it.
    void ClickAt(float x, float y) { CPlayerBot().ClickAt(x, y); }
    void TapAt(float x, float y) { CPlayerBot().TapAt(x, y); }
    void Key(int key) { CPlayerBot().Key(key); }
    // The keys typed one after the other.
    void Type(const std::string& keys) {
        for (char key : keys) {
            Key(key);
        }
    }
    // Types the cheat code through the host's keys, one key a frame, unless cheat mode is on already;
    // the watcher made at start-up switches it on (on any screen).
    void EnableCheatMode() {
        if (CGameProcess::IsCheatMode()) {
            return;
        }
        for (const char* key = CCheatKey::CODE; *key != '\0'; ++key) {
            Key(*key);
        }
        EXPECT_TRUE(CGameProcess::IsCheatMode()) << "the cheat code was typed";
    }
    // The profiles file the entry will find at start-up.
    void WriteProfiles(const std::vector<std::uint8_t>& bytes) {
        m_folder.Write("data/Hollowmere/Runeweave 2/profiles.dat", bytes);
    }
    // A profiles file with one new player of that name, chosen.
    static std::vector<std::uint8_t> NewPlayerProfiles(const std::string& name) {
        PlayerProfile player;
        player.InitNew(name);
        return OnePlayerProfilesFile(player, false);
    }
    // A profiles file with one player, "Ada", who has seen the first song, the map's tour and the map,
    // with level 1 still to play; in a window.
    static std::vector<std::uint8_t> VisitedPlayerProfiles() {
        PlayerProfile player;
        player.InitNew("Ada");
        player.SetSongSeen(0, true);
        player.SetMapTourDue(false);
        player.SetFirstMapVisit(false);
        return OnePlayerProfilesFile(player, true);
    }
    // From start-up through the main menu's "Start game" and the map into level 1, for a player the
    // profiles file already holds; null (with a failed expectation) when a step never came.
    CGameProcess* MenuToLevelOne() {
        CFEngine* engine = m_entry->GetEngine();
        CMainMenu* menu = nullptr;
        EXPECT_TRUE(RunUntil([&] { return (menu = dynamic_cast<CMainMenu*>(engine->GetScreen())) != nullptr; }));
        if (menu == nullptr) {
            return nullptr;
        }
        Host()->RunFrames(2);
        EXPECT_EQ(menu->GetNewPlayer(), nullptr) << "the player in the file is known";
        Click(menu->GetButton(CMainMenu::START_GAME));
        CAdventureMap* map = nullptr;
        EXPECT_TRUE(RunUntil([&] {
            if (auto* song = dynamic_cast<CSongs*>(engine->GetScreen()); song != nullptr && song->GetSkipButton()) {
                Click(song->GetSkipButton());
            }
            return (map = dynamic_cast<CAdventureMap*>(engine->GetScreen())) != nullptr;
        }));
        if (map == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(RunUntil([&] { return map->GetLevelButton(0) != nullptr && !map->IsGliding(); }));
        EXPECT_EQ(map->GetLevelState(0), CAdventureMap::LEVEL_CURRENT);
        Click(map->GetLevelButton(0));
        CGameProcess* game = nullptr;
        EXPECT_TRUE(RunUntil([&] {
            game = dynamic_cast<CGameProcess*>(engine->GetScreen());
            return game != nullptr && game->GetBoard() != nullptr && game->GetGiggle()->IsReady();
        }));
        return game;
    }
    // Clicks the first button of the level's window (statistics, rank, trophy, medal) once it waits for a
    // click; the window's module when it did, else an empty name.
    std::string AnswerLevelWindow() {
        CGameProcess* game = Game();
        CBoardMessage* message =
            game != nullptr && game->GetBoard() != nullptr ? game->GetBoard()->GetMessage() : nullptr;
        if (message == nullptr || message->GetButton(0) == nullptr ||
            message->GetPhase() != CBoardMessage::PHASE_WAITING) {
            return std::string();
        }
        std::string module = message->GetAnimation()->GetModuleName();
        Click(message->GetButton(0));
        return module;
    }
    std::string LogPath() const { return m_folder.File("game.log"); }
    std::string ProfilesFolder() const { return m_folder.Path() + "/data/Hollowmere/Runeweave 2"; }
    std::string ProfilesPath() const { return ProfilesFolder() + "/profiles.dat"; }

    CTempFolder m_folder;
    CEnvironmentVariable m_data{"XDG_DATA_HOME", m_folder.Path() + "/data"};
    CEnvironmentVariable m_windowed{"RW2_WINDOWED", nullptr};
    CWorkingDirectory m_cwd{"."}; // the entry enters the game folder; the next test starts where it was
    Hge* m_hostRef = nullptr;
    std::unique_ptr<CGameEntry> m_entry;
    CPlayerBot m_bot; // the player's hands, for the tests that play through the bot
};
