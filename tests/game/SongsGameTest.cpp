// The songs and the trophy room in the whole game on the headless host with the real data set and no
// profiles file: a new player's start plays the first song, which leads to the map; level 10, won with
// the cheat key R, plays the second song, which leads to the trophy room with its welcome; after OK the
// map's replay dialog plays the first song again, and it returns to the map. Everything reaches the game
// through the host's pointer and keys (cheat mode aside); the profiles file then holds both songs heard
// and the welcome given.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CGameField.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CNewPlayer.h"
#include "game/shell/CSelectSong.h"
#include "game/shell/CSongs.h"
#include "game/shell/CTrophyRoom.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Far more frames than any step takes (a song lasts 40 s, 2400 frames).
constexpr int FRAME_LIMIT = 6000;

class SongsGameTest : public GameEntryFixture {
protected:
    // The board of the level on the in-game screen once it takes moves, or null.
    CGameField* WaitForPlay() {
        CGameField* field = nullptr;
        RunUntil([&] {
            CGameProcess* game = CGameProcess::GetInstance();
            field = game != nullptr ? game->GetField() : nullptr;
            return field != nullptr && field->IsPlayersTurn();
        });
        return field;
    }
};

TEST_F(SongsGameTest, FirstSongLevelTenSongToTheTrophyRoomAndAReplay) {
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    CMainMenu* menu = WaitFor<CMainMenu>(FRAME_LIMIT);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(RunUntil([&] { return menu->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN; }));
    for (int key : {'M', 'I', 'R', 'A'}) {
        Key(key);
    }
    Key(HOST_KEY_ENTER);
    ASSERT_TRUE(RunUntil([&] { return menu->GetNewPlayer() == nullptr; }));

    // The start plays the first song; it ends by itself and leads to the map.
    Click(menu->GetButton(CMainMenu::START_GAME));
    CSongs* song = WaitFor<CSongs>(FRAME_LIMIT);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(Engine()->GetScreenQueue()->GetCurrentScreen(), 10);
    EXPECT_EQ(song->GetNextScreen(), 3);
    CAdventureMap* map = WaitFor<CAdventureMap>(FRAME_LIMIT);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(RunUntil([&] { return map->GetQuickTour() != nullptr && map->GetQuickTour()->GetButton(0); }));
    Click(map->GetQuickTour()->GetButton(0));
    ASSERT_TRUE(RunUntil([&] { return map->GetArrows() != nullptr; }));
    Click(map->GetLevelButton(0));

    // Level 10 through the cheat keys, won with R: the rank notice and the level's windows, then the
    // second song, which goes to the trophy room because a notice was due.
    ASSERT_NE(WaitFor<CGameProcess>(), nullptr);
    ASSERT_NE(WaitForPlay(), nullptr);
    EnableCheatMode();
    Key('2'); // the second land's first level, 11
    ASSERT_NE(WaitForPlay(), nullptr);
    Key(HOST_KEY_COMMA); // the level before it
    ASSERT_NE(WaitForPlay(), nullptr);
    ASSERT_EQ(CGameProcess::GetCurrentLevel(), 10);
    Key('R');
    int windows = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (Current<CSongs>() != nullptr) {
            return true;
        }
        CGameProcess* game = CGameProcess::GetInstance();
        CLevelBase* board = game != nullptr ? game->GetBoard() : nullptr;
        CBoardMessage* message = board != nullptr ? board->GetMessage() : nullptr;
        if (message != nullptr && message->GetButton(0) != nullptr) {
            Click(message->GetButton(0));
            ++windows;
        }
        return false;
    }));
    EXPECT_GE(windows, 2) << "the statistics and the rank notice";
    song = Current<CSongs>();
    EXPECT_EQ(Engine()->GetScreenQueue()->GetCurrentScreen(), 11);
    EXPECT_EQ(song->GetNextScreen(), 8);
    Host()->RunFrames(60);
    Click(song->GetSkipButton());
    CTrophyRoom* room = WaitFor<CTrophyRoom>(FRAME_LIMIT);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->GetMessage(), nullptr) << "the first visit's welcome";
    ASSERT_TRUE(RunUntil([&] { return room->GetMessage()->GetButton(0) != nullptr; }));
    Click(room->GetMessage()->GetButton(0));
    ASSERT_TRUE(RunUntil([&] { return room->GetMessage() == nullptr; }));
    Click(room->GetOkButton());

    // The map's replay dialog plays the first song again, and it returns to the map.
    map = WaitFor<CAdventureMap>(FRAME_LIMIT);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(RunUntil([&] { return map->GetMapController()->IsEnabled(); }));
    Click(map->GetPanelButton(CAdventureMap::SONGS));
    ASSERT_NE(map->GetSongDialog(), nullptr);
    CSelectSong* dialog = map->GetSongDialog();
    ASSERT_TRUE(RunUntil([&] { return dialog->GetState() == CSelectSong::STATE_OPEN; }));
    EXPECT_TRUE(dialog->GetSongButton(1)->IsEnabled());
    EXPECT_FALSE(dialog->GetSongButton(2)->IsEnabled());
    Click(dialog->GetSongButton(0));
    song = WaitFor<CSongs>(FRAME_LIMIT);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(Engine()->GetScreenQueue()->GetCurrentScreen(), 10);
    EXPECT_EQ(song->GetNextScreen(), 3) << "a replay returns to the map";
    Host()->RunFrames(60);
    Click(song->GetSkipButton());
    ASSERT_NE(WaitFor<CAdventureMap>(), nullptr);

    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    const std::uint8_t* record = file.data() + ProfilesFileHeader::SIZE;
    EXPECT_EQ(record[PlayerProfile::OFFSET_SONG_SEEN + 0], 1);
    EXPECT_EQ(record[PlayerProfile::OFFSET_SONG_SEEN + 1], 1);
    EXPECT_EQ(record[PlayerProfile::OFFSET_SONG_SEEN + 2], 0);
    EXPECT_EQ(record[PlayerProfile::OFFSET_TROPHY_NOTICE_DUE], 0) << "welcomed once";
    // The songs, the room and the dialogs found all they look for in the data set.
    std::string log = ReadTextFile(LogPath());
    for (const char* fault : {"[E] Songs", "[E] Trophy room", "Can't find substituted", "no window \"window"}) {
        EXPECT_EQ(log.find(fault), std::string::npos) << log;
    }
}

} // namespace
