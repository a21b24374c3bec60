// The front end in the whole game on the headless host with the real data set and no profiles file:
// loading leads to the main menu with the new-player dialog open; a player types a name and confirms it,
// sets the music to the middle, switches the game's cursor and the display mode in the options, and
// quits through the exit question. The profiles file then holds what was chosen, and the next start
// shows the same player, volume, cursor and window mode without asking for a name. Everything reaches
// the game through the host's pointer, buttons and keys; click positions come from the rectangles the
// screens' widgets expose and from the tracks' layout in the data set.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/core/TextUtils.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFEdit.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CLoading.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CNewPlayer.h"
#include "game/shell/COptions.h"
#include "game/shell/CSongs.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Far more frames than any step takes (the splash pictures and loading take a few hundred).
constexpr int FRAME_LIMIT = 3000;

class FrontEndGameTest : public GameEntryFixture {
protected:
    // The main menu once loading has led to it; seenLoading tells whether the loading screen came first.
    CMainMenu* WaitForMenu(bool* seenLoading) {
        CMainMenu* menu = nullptr;
        RunUntil([&] {
            *seenLoading = *seenLoading || dynamic_cast<CLoading*>(Engine()->GetScreen()) != nullptr;
            menu = dynamic_cast<CMainMenu*>(Engine()->GetScreen());
            return menu != nullptr;
        });
        return menu;
    }
    std::string Text(const char* key) const {
        const wchar_t* text = Engine()->GetResources()->GetText(key);
        return text != nullptr ? WideToString(text) : std::string("<none>");
    }
};

TEST_F(FrontEndGameTest, FirstPlayerAndOptionsChosenInTheMenuAreThereAtTheNextStart) {
    // ---- first start: no profiles file ----
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    ASSERT_FALSE(Host()->GetStateBool(HOST_BOOL_WINDOWED)) << "a fresh store starts on the full screen";
    bool seenLoading = false;
    CMainMenu* menu = WaitForMenu(&seenLoading);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(seenLoading);
    EXPECT_EQ(Text("username"), "");
    ASSERT_NE(menu->GetNewPlayer(), nullptr) << "the first player is asked for at once";
    ASSERT_TRUE(RunUntil([&] { return menu->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN; }));
    for (int key : {'M', 'I', 'R', 'A'}) {
        Key(key);
    }
    Key(HOST_KEY_ENTER);
    ASSERT_TRUE(RunUntil([&] { return menu->GetNewPlayer() == nullptr; }));
    EXPECT_EQ(Text("username"), "MIRA");

    Click(menu->GetButton(CMainMenu::OPTIONS));
    COptions* options = menu->GetOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(RunUntil([&] { return options->GetState() == COptions::STATE_OPEN; }));
    // The music thumb is dragged from the new player's volume to the middle of its travel, which the
    // track's thumb object gives at its first and last frame.
    CFSlider* music = options->GetSlider(1);
    ASSERT_NE(music, nullptr);
    CFAnimation* track = music->GetTracks().front();
    const float travel = track->GetObjectPosition(0, track->GetFrameCount() - 1).x - track->GetObjectPosition(0, 0).x;
    ASSERT_GT(travel, 0.0f);
    float x = 0, y = 0, w = 0, h = 0;
    music->GetThumb()->GetRect(&x, &y, &w, &h);
    const float from = x + w / 2;
    const float to = from + (0.5f - PlayerProfile::NEW_MUSIC_VOLUME / 100.0f) * travel;
    CPlayerBot().Drag(from, to, y + h / 2);
    Click(options->GetCursorBox());
    Click(options->GetFullScreenBox());
    EXPECT_TRUE(Host()->GetStateBool(HOST_BOOL_WINDOWED)) << "the unticked box gives a window";
    Click(options->GetOkButton());
    ASSERT_TRUE(RunUntil([&] { return menu->GetOptions() == nullptr; }));
    EXPECT_EQ(Engine()->GetSound()->GetMusicVolume(), 50);
    EXPECT_TRUE(Engine()->GetMouse()->IsCustomCursor());

    Click(menu->GetButton(CMainMenu::EXIT));
    CYesNo* question = menu->GetExitQuestion();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(RunUntil([&] { return question->GetYesButton() != nullptr; }));
    Click(question->GetYesButton());
    ASSERT_TRUE(RunUntil([&] { return Engine()->IsQuitting(); }));
    EXPECT_TRUE(Host()->RunFrames(FRAME_LIMIT)) << "a yes ends the frame loop";
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);

    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    const std::uint8_t* record = file.data() + ProfilesFileHeader::SIZE;
    EXPECT_EQ(RecordBytes::ReadI32(file.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT), 1);
    EXPECT_EQ(std::memcmp(record + PlayerProfile::OFFSET_NAME, "MIRA\0", 5), 0);
    EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_MUSIC_VOLUME), 50);
    EXPECT_EQ(file[ProfilesFileHeader::OFFSET_CUSTOM_CURSOR], 1);
    EXPECT_EQ(file[ProfilesFileHeader::OFFSET_WINDOWED], 1);

    // ---- the next start ----
    CGameEntry& again = NewEntry();
    ASSERT_TRUE(again.StartUp());
    EXPECT_TRUE(Host()->GetStateBool(HOST_BOOL_WINDOWED));
    EXPECT_TRUE(Engine()->GetMouse()->IsCustomCursor());
    seenLoading = false;
    menu = WaitForMenu(&seenLoading);
    ASSERT_NE(menu, nullptr);
    Host()->RunFrames(2);
    EXPECT_EQ(menu->GetNewPlayer(), nullptr) << "a known player is not asked for a name";
    EXPECT_EQ(Text("username"), "MIRA");
    EXPECT_EQ(Engine()->GetSound()->GetMusicVolume(), 50);
    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(again.ShutDown(), CGameEntry::EXIT_OK);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), file) << "nothing changed in the second run";
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("[E] "), std::string::npos) << log;
}

// A new player's way from the menu to the first level: the start button leads through the first song
// (skipped) to the map's first-visit tour with level 1 current and everything else
// locked; the quick tour is closed with its button and level 1's stone starts the level. The profiles
// file then holds the visit: the tour and the first visit are over, the map's position kept.
TEST_F(FrontEndGameTest, NewPlayerGoesFromTheMenuThroughTheMapTourToLevelOne) {
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    bool seenLoading = false;
    CMainMenu* menu = WaitForMenu(&seenLoading);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(RunUntil([&] { return menu->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN; }));
    for (int key : {'M', 'I', 'R', 'A'}) {
        Key(key);
    }
    Key(HOST_KEY_ENTER);
    ASSERT_TRUE(RunUntil([&] { return menu->GetNewPlayer() == nullptr; }));
    Click(menu->GetButton(CMainMenu::START_GAME));
    CSongs* song = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (song = dynamic_cast<CSongs*>(Engine()->GetScreen())) != nullptr; }));
    Click(song->GetSkipButton());
    CAdventureMap* map = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (map = dynamic_cast<CAdventureMap*>(Engine()->GetScreen())) != nullptr; }));
    EXPECT_EQ(map->GetLevelState(0), CAdventureMap::LEVEL_CURRENT);
    for (int i = 1; i < CAdventureMap::LEVEL_BUTTONS; ++i) {
        EXPECT_EQ(map->GetLevelState(i), CAdventureMap::LEVEL_LOCKED) << i;
    }
    ASSERT_TRUE(RunUntil([&] { return map->GetQuickTour() != nullptr; }));
    ASSERT_TRUE(RunUntil([&] { return map->GetQuickTour()->GetButton(0) != nullptr; }));
    Click(map->GetQuickTour()->GetButton(0));
    ASSERT_TRUE(RunUntil([&] { return map->GetArrows() != nullptr; }));
    Click(map->GetLevelButton(0));
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CGameProcess*>(Engine()->GetScreen()) != nullptr; }));
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 1);
    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);

    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    const std::uint8_t* record = file.data() + ProfilesFileHeader::SIZE;
    EXPECT_EQ(record[PlayerProfile::OFFSET_MAP_TOUR_DUE], 0);
    EXPECT_EQ(record[PlayerProfile::OFFSET_FIRST_MAP_VISIT], 0);
    EXPECT_EQ(RecordBytes::ReadF32(record, PlayerProfile::OFFSET_MAP_POSITION), 0.0f) << "level 1's end";
    EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_LAST_MAP_BUTTON), 0);
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("[E] "), std::string::npos) << log;
}

// Keys faster than the frames: a whole name pressed and let go within one frame, then Alt+Enter as a
// quick chord in one frame, then Alt+Enter held with Enter repeating. Every letter reaches the name (cut
// at its eight letters), each chord switches the display once, and neither confirms the name.
TEST_F(FrontEndGameTest, KeysTypedWithinOneFrameAreAllTakenAndAQuickChordCountsOnce) {
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    bool seenLoading = false;
    CMainMenu* menu = WaitForMenu(&seenLoading);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(RunUntil([&] { return menu->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN; }));
    for (char c : std::string("ABCDEFGHIJ")) {
        Host()->KeyDown(c);
        Host()->KeyUp(c);
    }
    Host()->RunFrames(12);
    EXPECT_STREQ(menu->GetNewPlayer()->GetEdit()->GetText(), "ABCDEFGH");

    const bool windowed = Host()->GetStateBool(HOST_BOOL_WINDOWED);
    Host()->KeyDown(HOST_KEY_ALT);
    Host()->KeyDown(HOST_KEY_ENTER);
    Host()->KeyUp(HOST_KEY_ENTER);
    Host()->KeyUp(HOST_KEY_ALT);
    Host()->RunFrames(3);
    EXPECT_NE(Host()->GetStateBool(HOST_BOOL_WINDOWED), windowed) << "the quick chord switched once";
    Host()->KeyDown(HOST_KEY_ALT);
    Host()->KeyDown(HOST_KEY_ENTER);
    Host()->RunFrames(1);
    for (int repeat = 0; repeat < 5; ++repeat) {
        Host()->KeyRepeat(HOST_KEY_ENTER);
        Host()->RunFrames(1);
    }
    Host()->KeyUp(HOST_KEY_ENTER);
    Host()->KeyUp(HOST_KEY_ALT);
    Host()->RunFrames(2);
    EXPECT_EQ(Host()->GetStateBool(HOST_BOOL_WINDOWED), windowed) << "the held chord switched back once";
    ASSERT_NE(menu->GetNewPlayer(), nullptr) << "Alt+Enter confirms no name";

    Key(HOST_KEY_ENTER);
    ASSERT_TRUE(RunUntil([&] { return menu->GetNewPlayer() == nullptr; }));
    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    EXPECT_EQ(std::memcmp(file.data() + ProfilesFileHeader::SIZE, "ABCDEFGH\0", 9), 0);
}

} // namespace
