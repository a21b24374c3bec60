// A damaged profiles file in the whole game on the headless host: each damaged field of a player who
// has been on the map before is repaired at start, the player goes from the main menu over the map
// into level 1 and wins it (the cheat key End, typed through the host's keys), and the game ends
// cleanly with the repaired value saved and the damaged file kept beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CSongs.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/support/TestSupport.h"

namespace {

struct DamagedPlayField {
    const char* name;
    std::size_t offset; // within the record, or the header when header is true
    bool header;
    std::uint32_t damaged;
    std::uint32_t repaired; // what the saved file holds after the level, or NOT_KEPT where play changes it
    const char* logLine;
};

constexpr std::uint32_t NOT_KEPT = 0xFFFFFFFFu;

class DamagedProfileGameTest : public GameEntryFixture, public ::testing::WithParamInterface<DamagedPlayField> {};

TEST_P(DamagedProfileGameTest, IsRepairedAndLevelOneIsWon) {
    const DamagedPlayField& c = GetParam();
    std::vector<std::uint8_t> image = VisitedPlayerProfiles();
    std::uint8_t* field = image.data() + (c.header ? 0 : ProfilesFileHeader::SIZE) + c.offset;
    RecordBytes::WriteU32(field, 0, c.damaged);
    WriteProfiles(image);

    ASSERT_TRUE(NewEntry().StartUp());
    Host()->SetRandomSeed(20240601);
    ASSERT_NE(MenuToLevelOne(), nullptr);
    EnableCheatMode();
    Key(HOST_KEY_END);
    int statistics = 0;
    ASSERT_TRUE(RunUntil([&] {
        CGameProcess* game = Game();
        if (game == nullptr || CGameProcess::GetCurrentLevel() != 1) {
            return true;
        }
        CBoardMessage* message = game->GetBoard() != nullptr ? game->GetBoard()->GetMessage() : nullptr;
        if (message != nullptr && message->GetButton(0) != nullptr &&
            message->GetPhase() == CBoardMessage::PHASE_WAITING) {
            statistics += std::string(message->GetAnimation()->GetModuleName()) == "Regular_levels_Statistics";
            Click(message->GetButton(0));
        }
        return false;
    }));
    EXPECT_EQ(statistics, 1) << "level 1 was won and its statistics shown";
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 2);
    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);

    std::string log = ReadTextFile(LogPath());
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), image) << "the damaged file is kept";
    std::vector<std::uint8_t> saved = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(saved.size(), ProfilesFileImage::SIZE);
    const std::uint8_t* record = saved.data() + ProfilesFileHeader::SIZE;
    EXPECT_EQ(RecordBytes::ReadI32(saved.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT), 1);
    EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_REGULAR_LEVELS_COMPLETED), 1);
    if (c.repaired != NOT_KEPT) {
        EXPECT_EQ(RecordBytes::ReadU32(record, c.offset), c.repaired) << "the repaired value is what is saved";
    }
    const std::int32_t rank = RecordBytes::ReadI32(record, PlayerProfile::OFFSET_RANK);
    EXPECT_GE(rank, 0);
    EXPECT_LE(rank, PlayerProfile::MAX_RANK);
}

constexpr std::uint32_t Int(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

// The fields that level 1 and its results read, damaged as a hostile or broken file holds them.
INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedProfileGameTest,
    ::testing::Values(DamagedPlayField{"RankPastNine", PlayerProfile::OFFSET_RANK, false, 12, 9,
                                       "profile 0's rank (byte 32) is 12"},
                      DamagedPlayField{"RankNegative", PlayerProfile::OFFSET_RANK, false, Int(-40), NOT_KEPT,
                                       "profile 0's rank (byte 32) is -40"},
                      DamagedPlayField{"NegativeCount", ProfilesFileHeader::OFFSET_PROFILE_COUNT, true, Int(-1),
                                       NOT_KEPT, "profile count of -1; 1 is used"},
                      DamagedPlayField{"MapPositionNaN", PlayerProfile::OFFSET_MAP_POSITION, false, 0x7FC00000u, 0,
                                       "map position (byte 264) is nan"},
                      DamagedPlayField{"MusicVolumePastHundred", PlayerProfile::OFFSET_MUSIC_VOLUME, false, 1000, 100,
                                       "music volume (byte 248) is 1000"},
                      DamagedPlayField{"NegativeScore", PlayerProfile::OFFSET_TOTAL_SCORE, false, Int(-5000), NOT_KEPT,
                                       "total score (byte 200) is -5000"},
                      DamagedPlayField{"NegativeMana", PlayerProfile::OFFSET_LAST_MANA, false, Int(-9), NOT_KEPT,
                                       "mana (byte 204) is -9"},
                      DamagedPlayField{"FiguresPastFive", PlayerProfile::OFFSET_SPECIAL_FIGURES_FOUND, false, 77, 5,
                                       "special figures found (byte 1164) is 77"},
                      DamagedPlayField{"MedalByte", PlayerProfile::OFFSET_MEDALS, false, 0x00000009u, NOT_KEPT,
                                       "medals (byte 43) hold 9"}),
    [](const ::testing::TestParamInfo<DamagedPlayField>& info) { return std::string(info.param.name); });

} // namespace
