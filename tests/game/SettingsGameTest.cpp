// The settings dialogs in the whole game on the headless host: a volume slider follows the thumb in
// every frame (dragged away and back it keeps the volume it started with), and a confirmed dialog
// (Options' OK, the in-game menu's way back to play) writes the profiles file at once, so a crash or a
// kill after it loses nothing. Everything goes through the host's pointer and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/dialogs/CDialogLayout.h"
#include "game/play/dialogs/CIngameMenu.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/COptions.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class SettingsGameTest : public GameEntryFixture {
protected:
    // The slider's thumb pressed, moved by `fraction` of the track's travel, held a few frames, moved
    // back to where it was pressed, and released there.
    void DragAwayAndBack(CFSlider* slider, float fraction) {
        CFAnimation* track = slider->GetTracks().front();
        const float travel =
            track->GetObjectPosition(0, track->GetFrameCount() - 1).x - track->GetObjectPosition(0, 0).x;
        float x = 0, y = 0, w = 0, h = 0;
        slider->GetThumb()->GetRect(&x, &y, &w, &h);
        Host()->MoveMouse(x + w / 2, y + h / 2);
        Host()->RunFrames(1);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        for (int step = 1; step <= 4; ++step) {
            Host()->MoveMouse(x + w / 2 + fraction * travel * step / 4, y + h / 2);
            Host()->RunFrames(1);
        }
        Host()->MoveMouse(x + w / 2, y + h / 2);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    // The stored player's field and header byte as the file on disk holds them now.
    std::int32_t StoredI32(std::size_t offset) const {
        std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
        return file.size() == ProfilesFileImage::SIZE
                   ? RecordBytes::ReadI32(file.data() + ProfilesFileHeader::SIZE, offset)
                   : -1;
    }
    int StoredHeaderByte(std::size_t offset) const {
        std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
        return file.size() == ProfilesFileImage::SIZE ? file[offset] : -1;
    }
    int StoredRecordByte(std::size_t offset) const {
        std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
        return file.size() == ProfilesFileImage::SIZE ? file[ProfilesFileHeader::SIZE + offset] : -1;
    }
};

TEST_F(SettingsGameTest, OptionsSlidersKeepAnUnchangedVolumeAndOkWritesTheFileAtOnce) {
    WriteProfiles(VisitedPlayerProfiles());
    ASSERT_TRUE(NewEntry().StartUp());
    CMainMenu* menu = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (menu = dynamic_cast<CMainMenu*>(Engine()->GetScreen())) != nullptr; }));

    // Away and back: the music keeps the player's 25, while the cursor box is confirmed with OK.
    Click(menu->GetButton(CMainMenu::OPTIONS));
    COptions* options = menu->GetOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(RunUntil([&] { return options->GetState() == COptions::STATE_OPEN; }));
    DragAwayAndBack(options->GetSlider(1), 0.3f);
    EXPECT_EQ(Engine()->GetSound()->GetMusicVolume(), PlayerProfile::NEW_MUSIC_VOLUME);
    Click(options->GetCursorBox());
    Click(options->GetOkButton());
    ASSERT_TRUE(RunUntil([&] { return menu->GetOptions() == nullptr; }));
    EXPECT_EQ(StoredHeaderByte(ProfilesFileHeader::OFFSET_CUSTOM_CURSOR), 1) << "on disk after OK";
    EXPECT_EQ(StoredI32(PlayerProfile::OFFSET_MUSIC_VOLUME), PlayerProfile::NEW_MUSIC_VOLUME);

    // A volume moved and confirmed is on disk before the program ends.
    Click(menu->GetButton(CMainMenu::OPTIONS));
    options = menu->GetOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(RunUntil([&] { return options->GetState() == COptions::STATE_OPEN; }));
    CPlayerBot().Slide(options->GetSlider(1), 1.0f);
    EXPECT_EQ(Engine()->GetSound()->GetMusicVolume(), 100);
    EXPECT_EQ(StoredI32(PlayerProfile::OFFSET_MUSIC_VOLUME), PlayerProfile::NEW_MUSIC_VOLUME) << "not before OK";
    Click(options->GetOkButton());
    ASSERT_TRUE(RunUntil([&] { return menu->GetOptions() == nullptr; }));
    EXPECT_EQ(StoredI32(PlayerProfile::OFFSET_MUSIC_VOLUME), 100);

    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
    EXPECT_EQ(StoredI32(PlayerProfile::OFFSET_MUSIC_VOLUME), 100);
}

TEST_F(SettingsGameTest, InGameMenuSlidersKeepAnUnchangedVolumeAndBackToPlayWritesTheFile) {
    WriteProfiles(VisitedPlayerProfiles());
    ASSERT_TRUE(NewEntry().StartUp());
    CGameProcess* game = MenuToLevelOne();
    ASSERT_NE(game, nullptr);
    Click(game->GetMenuButton());
    auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
    ASSERT_NE(parts, nullptr);
    CIngameMenu* menu = parts->GetMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(RunUntil([&] { return menu->GetPhase() == CDialogLayout::PHASE_RUNNING; }));
    for (int slider : {0, 1, 2}) {
        SCOPED_TRACE(slider);
        DragAwayAndBack(menu->GetSlider(slider), slider == 0 ? -0.4f : 0.4f);
    }
    EXPECT_EQ(Engine()->GetSound()->GetEffectsVolume(), PlayerProfile::NEW_EFFECTS_VOLUME);
    EXPECT_EQ(Engine()->GetSound()->GetMusicVolume(), PlayerProfile::NEW_MUSIC_VOLUME);
    EXPECT_EQ(Engine()->GetSound()->GetAmbienceVolume(), PlayerProfile::NEW_AMBIENCE_VOLUME);
    Click(menu->GetHintsBox());
    CPlayerBot().Slide(menu->GetSlider(2), 0.0f);
    EXPECT_EQ(Engine()->GetSound()->GetAmbienceVolume(), 0);
    Click(menu->GetButton(1)); // back to play
    ASSERT_TRUE(RunUntil([&] { return parts->GetMenu() == nullptr; }));
    EXPECT_EQ(StoredRecordByte(PlayerProfile::OFFSET_HINTS_ON), 0) << "on disk once the menu is confirmed";
    EXPECT_EQ(StoredI32(PlayerProfile::OFFSET_AMBIENCE_VOLUME), 0);
    EXPECT_EQ(StoredI32(PlayerProfile::OFFSET_MUSIC_VOLUME), PlayerProfile::NEW_MUSIC_VOLUME);
    EXPECT_EQ(StoredI32(PlayerProfile::OFFSET_EFFECTS_VOLUME), PlayerProfile::NEW_EFFECTS_VOLUME);
    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

} // namespace
