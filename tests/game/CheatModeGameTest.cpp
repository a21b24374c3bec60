// Cheat mode and the in-game menu in the whole game on the headless host with the real data set, with
// nothing but the host's keys and pointer: a new player reaches level 1 through the map, types the cheat
// code (typing it again inside the level fires none of the cheat keys it contains), jumps to level 11,
// moves the music slider in the in-game menu and quits the game from it; the program ends cleanly and
// profiles.dat keeps the volume. With cheat mode on, a new player ends levels 1 to 10 and the map then
// reveals them and greets the finished land once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CFGuiScreen.h"
#include "engine/assets/CFAnimation.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/dialogs/CIngameMenu.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CNewPlayer.h"
#include "game/shell/CSongs.h"
#include "game/shell/CTrophyRoom.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class CheatModeGameTest : public GameEntryFixture {
protected:
    // Start-up to the main menu, a new player named by keys, and the map after "Start game".
    CAdventureMap* NewPlayerOnTheMap() {
        CMainMenu* menu = nullptr;
        EXPECT_TRUE(RunUntil([&] { return (menu = dynamic_cast<CMainMenu*>(Engine()->GetScreen())) != nullptr; }));
        if (menu == nullptr || menu->GetNewPlayer() == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(RunUntil([&] { return menu->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN; }));
        Type("MIRA");
        Key(HOST_KEY_ENTER);
        EXPECT_TRUE(RunUntil([&] { return menu->GetNewPlayer() == nullptr; }));
        Click(menu->GetButton(CMainMenu::START_GAME));
        CAdventureMap* map = nullptr;
        EXPECT_TRUE(RunUntil([&] { return (map = dynamic_cast<CAdventureMap*>(Engine()->GetScreen())) != nullptr; }));
        return map;
    }
    // From the map through the quick tour into level 1.
    CGameProcess* IntoLevelOne(CAdventureMap* map) {
        EXPECT_TRUE(
            RunUntil([&] { return map->GetQuickTour() != nullptr && map->GetQuickTour()->GetButton(0) != nullptr; }));
        if (map->GetQuickTour() == nullptr) {
            return nullptr;
        }
        Click(map->GetQuickTour()->GetButton(0));
        EXPECT_TRUE(RunUntil([&] { return map->GetArrows() != nullptr; }));
        Click(map->GetLevelButton(0));
        EXPECT_TRUE(RunUntil([&] { return Game() != nullptr && Game()->GetGiggle()->IsReady(); }));
        return Game();
    }
};

TEST_F(CheatModeGameTest, CodeThenTwoJumpsToLevelElevenAndTheMenuQuitsKeepingTheVolume) {
    ASSERT_TRUE(NewEntry().StartUp());
    CAdventureMap* map = NewPlayerOnTheMap();
    ASSERT_NE(map, nullptr);
    CGameProcess* game = IntoLevelOne(map);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(CGameProcess::GetCurrentLevel(), 1);
    const int rank = Player()->GetRank();

    EnableCheatMode();
    // Off and on again inside the level: the R, 4 and 2 of the code are no cheat keys.
    Type(CCheatKey::CODE);
    EXPECT_FALSE(CGameProcess::IsCheatMode());
    Type(CCheatKey::CODE);
    EXPECT_TRUE(CGameProcess::IsCheatMode());
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 1);
    EXPECT_EQ(Player()->GetRank(), rank);
    EXPECT_FALSE(game->IsRestartRequested());

    Key('2');
    ASSERT_TRUE(RunUntil([&] { return CGameProcess::GetCurrentLevel() == 11 && !game->IsRestartRequested(); }));
    EXPECT_EQ(game->GetStageNumber(), 2);

    Click(game->GetMenuButton());
    auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
    ASSERT_NE(parts, nullptr);
    CIngameMenu* menu = parts->GetMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(RunUntil([&] { return menu->GetPhase() == CDialogLayout::PHASE_RUNNING; }));
    // The music thumb dragged to the right end of its travel.
    CFSlider* music = menu->GetSlider(1);
    ASSERT_NE(music, nullptr);
    CFAnimation* track = music->GetTracks().front();
    const float travel = track->GetObjectPosition(0, track->GetFrameCount() - 1).x - track->GetObjectPosition(0, 0).x;
    float x = 0, y = 0, w = 0, h = 0;
    music->GetThumb()->GetRect(&x, &y, &w, &h);
    CPlayerBot().Drag(x + w / 2, x + w / 2 + travel, y + h / 2);
    EXPECT_EQ(Player()->GetMusicVolume(), 100);

    Click(menu->GetButton(2)); // quit the game
    ASSERT_NE(menu->GetConfirm(), nullptr);
    CYesNo* question = menu->GetConfirm();
    ASSERT_TRUE(RunUntil([&] { return question->GetYesButton() != nullptr; }));
    // The yes button's press and release, with no frame run after them: the game quits at once.
    float qx = 0, qy = 0, qw = 0, qh = 0;
    question->GetYesButton()->GetRect(&qx, &qy, &qw, &qh);
    Host()->MoveMouse(qx + qw / 2, qy + qh / 2);
    Host()->RunFrames(2);
    Host()->ButtonDown(1);
    Host()->RunFrames(1);
    Host()->ButtonUp(1);
    EXPECT_TRUE(Host()->RunFrames(120)) << "the game quits once the question has closed";
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);

    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    const std::uint8_t* record = file.data() + ProfilesFileHeader::SIZE;
    EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_MUSIC_VOLUME), 100);
    EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_RANK), rank);
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("[E] "), std::string::npos) << log;
}

TEST_F(CheatModeGameTest, CheatEndFinishesLevelsOneToTenAndTheMapRevealsThemOnce) {
    ASSERT_TRUE(NewEntry().StartUp());
    CAdventureMap* map = NewPlayerOnTheMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetLevelState(0), CAdventureMap::LEVEL_CURRENT);
    for (int i = 1; i < CAdventureMap::LEVEL_BUTTONS; ++i) {
        EXPECT_EQ(map->GetLevelState(i), CAdventureMap::LEVEL_LOCKED) << i;
    }
    EnableCheatMode();
    ASSERT_NE(IntoLevelOne(map), nullptr);

    // Each level is ended with End and its windows are clicked away; bonus level 51 (after level 4) is
    // passed over with "." like a level the player skips.
    std::vector<std::string> windows;
    for (int level : {1, 2, 3, 4, 51, 5, 6, 7, 8, 9, 10}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(RunUntil([&] {
            CGameProcess* game = Game();
            return game != nullptr && CGameProcess::GetCurrentLevel() == level && !game->IsRestartRequested() &&
                   game->GetBoard() != nullptr && game->GetGiggle()->IsReady();
        }));
        Key(level == 51 ? HOST_KEY_PERIOD : HOST_KEY_END);
        ASSERT_TRUE(RunUntil([&] {
            if (Game() == nullptr || CGameProcess::GetCurrentLevel() != level) {
                return true;
            }
            std::string window = AnswerLevelWindow();
            if (!window.empty()) {
                windows.push_back(window);
            }
            return false;
        }));
    }
    EXPECT_EQ(std::count(windows.begin(), windows.end(), "Regular_levels_Statistics"), 10)
        << "every level ends with its statistics";
    EXPECT_NE(std::find_if(windows.begin(), windows.end(),
                           [](const std::string& w) { return w.rfind("Get_Medal_After_", 0) == 0; }),
              windows.end())
        << "medals come with the land's levels";

    // The first land's song is skipped, the trophy room's welcome and the room are closed, and this entry
    // of the map shows the finished land.
    CSongs* song = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (song = dynamic_cast<CSongs*>(Engine()->GetScreen())) != nullptr; }));
    ASSERT_NE(song->GetSkipButton(), nullptr);
    Host()->RunFrames(60);
    Click(song->GetSkipButton());
    CTrophyRoom* room = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (room = dynamic_cast<CTrophyRoom*>(Engine()->GetScreen())) != nullptr; }));
    ASSERT_TRUE(RunUntil([&] { return room->GetMessage() != nullptr && room->GetMessage()->GetButton(0) != nullptr; }));
    Click(room->GetMessage()->GetButton(0));
    ASSERT_TRUE(RunUntil([&] { return room->GetMessage() == nullptr; }));
    Click(room->GetOkButton());
    ASSERT_TRUE(RunUntil([&] { return (map = dynamic_cast<CAdventureMap*>(Engine()->GetScreen())) != nullptr; }));
    ASSERT_TRUE(RunUntil([&] { return !map->IsRevealPending(); }));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(map->GetLevelState(i), CAdventureMap::LEVEL_FINISHED) << i;
    }
    int windowsShown = 0;
    ASSERT_TRUE(RunUntil([&] { return map->GetCongratulation() != nullptr; }));
    CFGuiScreen* window = map->GetCongratulation();
    EXPECT_STREQ(window->GetName(), "window_of_the_congratulation_1");
    ++windowsShown;
    ASSERT_TRUE(RunUntil([&] { return window->GetState() == CFGuiScreen::STATE_SHOWN; }));
    ASSERT_FALSE(window->GetButtons().empty());
    Click(window->GetButtons().front());
    ASSERT_TRUE(RunUntil([&] {
        windowsShown += map->GetCongratulation() != nullptr && map->GetCongratulation() != window ? 1 : 0;
        return map->GetLocationState(0) == CAdventureMap::LOCATION_OPENED;
    }));
    EXPECT_EQ(windowsShown, 1) << "the congratulation shows once";
    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);

    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    const std::size_t record = ProfilesFileHeader::SIZE;
    EXPECT_EQ(record + PlayerProfile::OFFSET_LEVELS_SHOWN_ON_MAP, 304u);
    EXPECT_EQ(RecordBytes::ReadI32(file.data() + record, PlayerProfile::OFFSET_LEVELS_SHOWN_ON_MAP), 10);
    EXPECT_EQ(file[record + PlayerProfile::OFFSET_CONGRATULATION_DUE], 0);
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("[E] "), std::string::npos) << log;

    // A later entry shows neither the reveal nor the window.
    ASSERT_TRUE(NewEntry().StartUp());
    CMainMenu* menu = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (menu = dynamic_cast<CMainMenu*>(Engine()->GetScreen())) != nullptr; }));
    EXPECT_EQ(menu->GetNewPlayer(), nullptr);
    Host()->RunFrames(60);
    Click(menu->GetButton(CMainMenu::START_GAME));
    ASSERT_TRUE(RunUntil([&] { return (map = dynamic_cast<CAdventureMap*>(Engine()->GetScreen())) != nullptr; }));
    for (int frame = 0; frame < 300; ++frame) {
        ASSERT_FALSE(map->IsRevealPending()) << frame;
        ASSERT_EQ(map->GetCongratulation(), nullptr) << frame;
        Host()->RunFrames(1);
    }
    EXPECT_EQ(map->GetLevelState(9), CAdventureMap::LEVEL_FINISHED);
}

// A level started again (cheat key 1 restarts level 1) takes down its board, whose sound effects stop with
// it; the stage's ambience goes on as it was, and so does its music whenever the new draw of the track
// falls on the one already playing: only a new track starts a stream.
TEST_F(CheatModeGameTest, RestartsKeepTheAmbienceAndAMusicTrackAlreadyPlaying) {
    ASSERT_TRUE(NewEntry().StartUp());
    Host()->SetRandomSeed(777);
    CAdventureMap* map = NewPlayerOnTheMap();
    ASSERT_NE(map, nullptr);
    CGameProcess* game = IntoLevelOne(map);
    ASSERT_NE(game, nullptr);
    EnableCheatMode();
    CFSound* sound = Engine()->GetSound();
    ASSERT_TRUE(sound->IsAmbiencePlaying(0));
    int kept = 0;
    for (int restart = 0; restart < 6; ++restart) {
        SCOPED_TRACE(restart);
        const int track = game->GetMusicTrack();
        ASSERT_TRUE(sound->IsMusicPlaying(track));
        Host()->ClearSoundCalls();
        Key('1');
        ASSERT_TRUE(RunUntil([&] { return !game->IsRestartRequested(); }));
        Host()->RunFrames(30);
        int streams = 0;
        for (const CHeadlessHost::SoundCall& call : Host()->GetSoundCalls()) {
            streams += call.op == "PlayStream" ? 1 : 0;
        }
        const bool sameTrack = game->GetMusicTrack() == track;
        kept += sameTrack ? 1 : 0;
        EXPECT_EQ(streams, sameTrack ? 0 : 1) << "track " << track << " -> " << game->GetMusicTrack();
        EXPECT_TRUE(sound->IsAmbiencePlaying(0));
        EXPECT_TRUE(sound->IsMusicPlaying(game->GetMusicTrack()));
    }
    EXPECT_GT(kept, 0) << "some draw fell on the track already playing";
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

} // namespace
