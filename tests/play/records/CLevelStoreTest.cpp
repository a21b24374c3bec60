// The level store: reading and refusing levels files, selecting records with their derived fields, and
// the real levels file of the data set (with the duels' colours that the duel options announce).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/play/dialogs/CDuelOptions.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/LevelRecord.h"
#include "game/play/records/RecordBytes.h"
#include "tests/support/TestSupport.h"

namespace {

// Starts from all-zero bytes and sets a stage, a potion low mark of 60 (inside the 1..149 the
// store keeps), a goal of 10 for every colour and a random chip in every cell; with these values
// the store logs nothing for the record.
LevelRecord MakeRecord(int stage, std::int32_t sixthGoal = LevelRecord::NO_GOAL) {
    LevelRecord record;
    std::memset(record.bytes, 0, sizeof(record.bytes));
    record.SetStage(static_cast<std::uint8_t>(stage));
    record.SetPotionLowMark(60);
    for (int colour = 0; colour < LevelRecord::COLOUR_COUNT; ++colour) {
        record.SetGoal(colour, 10);
    }
    // Runs after the loop, which writes 10 into every goal, so the sixth goal ends as given; the
    // default NO_GOAL makes a five-colour record.
    record.SetGoal(5, sixthGoal);
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        record.SetCellCode(cell, LevelRecord::CODE_RANDOM_CHIP);
    }
    return record;
}

// A levels file image: header (signature, version, announced count) and the records as given.
std::vector<std::uint8_t> MakeFile(const std::vector<LevelRecord>& records, int announced,
                                   const char* signature = "RW2L", std::uint16_t version = CLevelStore::FILE_VERSION) {
    // The header is zero-filled before the 4-byte signature, the version and the announced count
    // are written. The announced count does not depend on the records appended, so a file can
    // claim more or fewer records than it holds.
    std::vector<std::uint8_t> file(CLevelStore::HEADER_SIZE, 0);
    std::memcpy(file.data(), signature, 4);
    RecordBytes::WriteU16(file.data(), CLevelStore::OFFSET_VERSION, version);
    RecordBytes::WriteI32(file.data(), CLevelStore::OFFSET_RECORD_COUNT, announced);
    for (const LevelRecord& record : records) {
        file.insert(file.end(), record.bytes, record.bytes + LevelRecord::SIZE);
    }
    return file;
}

// m_cwd is declared after m_folder, so the folder exists before the working directory moves into
// it, and the store finds LEVELS_FILE by its relative path. Members are destroyed in reverse
// order, so the working-directory object goes before the folder.
class LevelStoreTest : public ::testing::Test {
protected:
    void WriteLevels(const std::vector<std::uint8_t>& file) { m_folder.Write(CLevelStore::LEVELS_FILE, file); }

    CTestHost m_host;
    CTempFolder m_folder;
    CWorkingDirectory m_cwd{m_folder.Path()};
};

TEST_F(LevelStoreTest, SelectCopiesTheRecordAndCountsTheStageFromOne) {
    LevelRecord first = MakeRecord(0);
    first.SetPotionDrain(1.25f);
    LevelRecord second = MakeRecord(4);
    second.SetBonusKind(3);
    second.SetSpellCost(2, 40);
    WriteLevels(MakeFile({first, second}, 2));

    CLevelStore store;
    // Constructing the store registers it as the instance and loads the file at once.
    EXPECT_EQ(CLevelStore::GetInstance(), &store);
    EXPECT_EQ(store.GetLevelCount(), 2);
    // Construction selects record 0.
    EXPECT_EQ(store.GetRecord().GetStage(), 1);
    EXPECT_EQ(store.GetChipSetGroup(), "Items_1");
    EXPECT_FLOAT_EQ(store.GetRecord().GetPotionDrain(), 1.25f);

    store.Select(1);
    EXPECT_EQ(store.GetRecord().GetStage(), 5);
    EXPECT_EQ(store.GetChipSetGroup(), "Items_5");
    EXPECT_EQ(store.GetRecord().GetBonusKind(), 3);
    EXPECT_EQ(store.GetRecord().GetSpellCost(2), 40);

    // Selecting again starts from the file's bytes, so the stage does not climb.
    store.Select(1);
    // Still 5, not 6: each Select copies the file's record again, so the added 1 is applied to a
    // fresh copy.
    EXPECT_EQ(store.GetRecord().GetStage(), 5);
    EXPECT_EQ(m_host->GetLog().GetLines().size(), 0u);
}

// Stored marks below 1 are used as 1 and marks of 150 or more as 149, each with one warning. For
// example, -5 and 0 read 1 and 150 and 100000 read 149, while 1, 60 and 149 pass without a
// warning.
TEST_F(LevelStoreTest, PotionLowMarkOutsideTheUsableRangeIsClampedWithOneWarning) {
    struct Case {
        std::int32_t stored;
        std::int32_t used;
        int warnings;
    } cases[] = {{-5, 1, 1}, {0, 1, 1}, {1, 1, 0}, {60, 60, 0}, {149, 149, 0}, {150, 149, 1}, {100000, 149, 1}};
    for (const Case& c : cases) {
        LevelRecord record = MakeRecord(0);
        record.SetPotionLowMark(c.stored);
        WriteLevels(MakeFile({record}, 1));
        // Clearing the log for each case makes the warning count belong to this store alone.
        m_host->GetLog().ClearLines();
        CLevelStore store;
        EXPECT_EQ(store.GetRecord().GetPotionLowMark(), c.used) << c.stored;
        EXPECT_EQ(m_host->GetLog().Count("[W] Levels file: potion low mark"), c.warnings) << c.stored;
        // SelectRecord takes a record from outside the file that still holds the raw mark, and the
        // same clamp is expected there.
        store.SelectRecord(record);
        EXPECT_EQ(store.GetRecord().GetPotionLowMark(), c.used) << c.stored;
    }
}

// Index 1 is selected first, so every refused index must leave stage 2 and "Items_2"; indices
// equal to the count, far past it and negative are all tried.
TEST_F(LevelStoreTest, IndexOutsideTheRecordsLeavesTheCurrentRecord) {
    WriteLevels(MakeFile({MakeRecord(0), MakeRecord(1), MakeRecord(2)}, 3));
    CLevelStore store;
    store.Select(1);
    for (int index : {3, 4, 1000, -1, -1000}) {
        store.Select(index);
        EXPECT_EQ(store.GetRecord().GetStage(), 2) << "index " << index;
        EXPECT_EQ(store.GetChipSetGroup(), "Items_2") << "index " << index;
    }
}

// Only a sixth goal of exactly -1 gives five colours; 0, positive values and -2 all give six.
TEST_F(LevelStoreTest, SixthGoalDecidesTheColourCount) {
    const struct {
        std::int32_t sixthGoal;
        int colours;
    } cases[] = {{-1, 5}, {0, 6}, {1, 6}, {25, 6}, {-2, 6}};
    std::vector<LevelRecord> records;
    for (const auto& c : cases) {
        records.push_back(MakeRecord(0, c.sixthGoal));
    }
    WriteLevels(MakeFile(records, static_cast<int>(records.size())));
    CLevelStore store;
    for (std::size_t i = 0; i < records.size(); ++i) {
        store.Select(static_cast<int>(i));
        EXPECT_EQ(store.GetColourCount(), cases[i].colours) << "sixth goal " << cases[i].sixthGoal;
    }
}

// Each record changes a single cell among random chips. A code above 6 anywhere in the grid (7, 18
// or 64, in cells 99, 0 and 42) makes HasItemCodes true, while -1, 5 and 6 do not.
TEST_F(LevelStoreTest, ItemCodesAreCodesAboveSix) {
    const struct {
        int cell;
        std::int32_t code;
        bool items;
    } cases[] = {{0, -1, false}, {50, 5, false}, {99, 6, false}, {99, 7, true}, {0, 18, true}, {42, 64, true}};
    std::vector<LevelRecord> records;
    for (const auto& c : cases) {
        LevelRecord record = MakeRecord(0);
        record.SetCellCode(c.cell, c.code);
        records.push_back(record);
    }
    WriteLevels(MakeFile(records, static_cast<int>(records.size())));
    CLevelStore store;
    for (std::size_t i = 0; i < records.size(); ++i) {
        store.Select(static_cast<int>(i));
        EXPECT_EQ(store.HasItemCodes(), cases[i].items) << "code " << cases[i].code << " in cell " << cases[i].cell;
    }
}

// What stands in the levels file's place besides the bytes written.
enum class Special { NONE, HUGE_FILE, FIFO };

// One refused levels file: whether bytes are written, a log text that must appear and one that
// must not, what stands in the file's place, and the text GetFault must return.
struct RefusedFile {
    const char* name;
    bool write;
    std::vector<std::uint8_t> bytes;
    const char* logLine;
    const char* notLogged;
    Special special = Special::NONE;
    const char* fault = ""; // what the store says of the file
};

class LevelStoreRefusalTest : public LevelStoreTest, public ::testing::WithParamInterface<RefusedFile> {};

// Any refused file leaves a store with no levels, whose Select(0) keeps an all-zero record and
// whose colour count is 5.
TEST_P(LevelStoreRefusalTest, RefusedFileLeavesAnEmptyStore) {
    const RefusedFile& c = GetParam();
    if (c.write) {
        WriteLevels(c.bytes);
    }
    // A sparse file of 3 * 1024^3 = 3221225472 bytes takes almost no disk space yet passes the
    // 8388608-byte limit the fault text names.
    if (c.special == Special::HUGE_FILE) {
        m_folder.WriteSparse(CLevelStore::LEVELS_FILE, 3ULL * 1024 * 1024 * 1024);
    } else if (c.special == Special::FIFO) {
        // A read from a FIFO would block until a writer came, so the store must refuse it as not a
        // regular file rather than wait.
        m_folder.MakeFifo(CLevelStore::LEVELS_FILE);
    }
    CLevelStore store;
    EXPECT_TRUE(m_host.LogContains(c.logLine));
    if (c.notLogged != nullptr) {
        EXPECT_FALSE(m_host.LogContains(c.notLogged));
    }
    EXPECT_EQ(store.GetLevelCount(), 0);
    EXPECT_EQ(store.GetFault(), c.fault);
    // Select(0) on an empty store must read nothing: the record stays all zero.
    store.Select(0);
    LevelRecord zero;
    std::memset(zero.bytes, 0, sizeof(zero.bytes));
    EXPECT_EQ(std::memcmp(store.GetRecord().bytes, zero.bytes, LevelRecord::SIZE), 0);
    EXPECT_EQ(store.GetColourCount(), 5);
}

// The signature is checked before the version: a wrong signature reports "incorrect" even when the
// version is wrong too, and "wrong version" appears only with the right signature. An empty file
// and a 7-byte one that stops inside the header are told apart by their fault text.
INSTANTIATE_TEST_SUITE_P(
    Files, LevelStoreRefusalTest,
    ::testing::Values(
        RefusedFile{"Missing", false, {}, "[E] Levels file not found", nullptr, Special::NONE, "is missing"},
        RefusedFile{"WrongSignature", true, MakeFile({MakeRecord(0)}, 1, "RW2X"), "[E] Levels file incorrect",
                    "wrong version", Special::NONE, "does not begin with \"RW2L\""},
        RefusedFile{"WrongSignatureAndVersion", true, MakeFile({MakeRecord(0)}, 1, "LVLS", 0x0101),
                    "[E] Levels file incorrect", "wrong version", Special::NONE, "does not begin with \"RW2L\""},
        // The signature is right, so the version is what is reported.
        RefusedFile{"WrongVersion", true, MakeFile({MakeRecord(0)}, 1, "RW2L", 0x0103),
                    "[E] Levels file has wrong version", "incorrect", Special::NONE, "has wrong version"},
        RefusedFile{"Empty", true, {}, "[E] Levels file incorrect", nullptr, Special::NONE, "is empty"},
        RefusedFile{"ShortHeader",
                    true,
                    {'R', 'W', '2', 'L', 0x02, 0x01, 1},
                    "[E] Levels file incorrect",
                    nullptr,
                    Special::NONE,
                    "ends inside its header"},
        // Neither is read into memory, nor waited on.
        RefusedFile{"Huge",
                    false,
                    {},
                    "[E] Levels file data/levels/levels.dat can't be read (3221225472 bytes",
                    "not found",
                    Special::HUGE_FILE,
                    "cannot be read (3221225472 bytes, more than the 8388608 allowed)"},
        RefusedFile{"Fifo",
                    false,
                    {},
                    "[E] Levels file data/levels/levels.dat can't be read (not a regular file)",
                    "not found",
                    Special::FIFO,
                    "cannot be read (not a regular file)"}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) { return std::string(info.param.name); });

// The level count reports the announced 5, while only the 3 whole records are usable. Select(3)
// would reach the half record, so it is refused and stage 3 from record 2 stays.
TEST_F(LevelStoreTest, HeaderAnnouncingMoreRecordsUsesOnlyWholeOnes) {
    std::vector<std::uint8_t> file = MakeFile({MakeRecord(0), MakeRecord(1), MakeRecord(2)}, 5);
    file.resize(file.size() + LevelRecord::SIZE / 2, 0x7F); // half of a fourth record
    WriteLevels(file);

    CLevelStore store;
    EXPECT_TRUE(m_host.LogContains("[W] Levels file announces 5 records"));
    EXPECT_EQ(store.GetLevelCount(), 5);
    EXPECT_EQ(store.GetUsableCount(), 3);
    EXPECT_EQ(store.GetFault(), "announces 5 records but holds 3 whole ones");
    store.Select(2);
    EXPECT_EQ(store.GetRecord().GetStage(), 3);
    store.Select(3); // would read the half record and past the file
    EXPECT_EQ(store.GetRecord().GetStage(), 3);
}

// A negative count leaves no usable record, so construction selects nothing and the stage reads 0,
// without the added 1.
TEST_F(LevelStoreTest, NegativeRecordCountHoldsNoUsableRecord) {
    WriteLevels(MakeFile({MakeRecord(3)}, -1));
    CLevelStore store;
    EXPECT_TRUE(m_host.LogContains("[W] Levels file announces -1 records"));
    EXPECT_EQ(store.GetUsableCount(), 0);
    EXPECT_EQ(store.GetRecord().GetStage(), 0);
}

// The file holds two records but announces one: the surplus is ignored without a log line, and
// Select(1) is refused, leaving record 0 with stage 1.
TEST_F(LevelStoreTest, ExtraBytesAfterTheAnnouncedRecordsAreIgnored) {
    WriteLevels(MakeFile({MakeRecord(0), MakeRecord(1)}, 1));
    CLevelStore store;
    EXPECT_EQ(m_host->GetLog().GetLines().size(), 0u);
    EXPECT_EQ(store.GetFault(), "");
    EXPECT_EQ(store.GetUsableCount(), 1);
    store.Select(1);
    EXPECT_EQ(store.GetRecord().GetStage(), 1);
}

// The instance pointer lives only as long as the store; once its scope ends, GetInstance answers
// null.
TEST_F(LevelStoreTest, DestructorClearsTheInstance) {
    WriteLevels(MakeFile({MakeRecord(0)}, 1));
    {
        CLevelStore store;
        EXPECT_EQ(CLevelStore::GetInstance(), &store);
    }
    EXPECT_EQ(CLevelStore::GetInstance(), nullptr);
}

// The levels file the data set ships.
class RealLevelsTest : public ::testing::Test {
protected:
    CTestHost m_host;
    // The working directory is RW_GAME_DIR, so the store loads the data set's own levels file.
    CWorkingDirectory m_cwd{RW_GAME_DIR};
};

// Levels 1..50 are regular, 51..55 bonus and the rest neither; every level must load without a log
// line and with values the checks below accept.
TEST_F(RealLevelsTest, AllFiftyEightLevelsLoadWithSaneValues) {
    constexpr int LEVELS = 58;
    // Level 51 shows bonus kind 2, 52 kind 3, 53 kind 1, 54 kind 4 and 55 kind 5; the set at the
    // end checks that all five kinds occur.
    constexpr int BONUS_KIND_OF_LEVEL[5] = {2, 3, 1, 4, 5}; // level 50 + n shows bonus n
    CLevelStore store;
    ASSERT_EQ(store.GetLevelCount(), LEVELS);
    ASSERT_EQ(store.GetUsableCount(), LEVELS);
    EXPECT_EQ(m_host->GetLog().GetLines().size(), 0u);

    std::set<int> bonusKinds;
    for (int level = 1; level <= LEVELS; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        store.Select(level - 1);
        const LevelRecord& r = store.GetRecord();
        int kind = r.GetBonusKind();
        bool regular = level <= 50;
        bool bonus = level >= 51 && level <= 55;

        if (bonus) {
            EXPECT_EQ(kind, BONUS_KIND_OF_LEVEL[level - 51]);
            bonusKinds.insert(kind);
            // A bonus level takes the stage of the regular level before it (4, 14, 24, 34, 44).
            EXPECT_EQ(r.GetStage(), level - 50);
        } else {
            EXPECT_EQ(kind, 0);
            EXPECT_GE(r.GetStage(), 1);
            EXPECT_LE(r.GetStage(), 5);
        }
        if (regular) {
            // Ten levels per stage: levels 1..10 are stage 1 and level 50 is stage 5, from (50 -
            // 1) / 10 + 1.
            EXPECT_EQ(r.GetStage(), (level - 1) / 10 + 1);
        }
        EXPECT_EQ(store.GetChipSetGroup(), "Items_" + std::to_string(r.GetStage()));

        // The potion's slow-down formula divides by the low mark.
        EXPECT_GT(r.GetPotionLowMark(), 0);
        EXPECT_LE(r.GetPotionLowMark(), 300);
        EXPECT_GE(r.GetPotionDrain(), 0.0f);
        EXPECT_GT(r.GetPotionDisplaySpeed(), 0.0f);
        EXPECT_GE(r.GetPotionSlowDown(), 1.0f);
        EXPECT_GT(r.GetPotionRefillFactor(), 0.0f);

        // Kinds 0 and 2 need a positive goal for every colour the level uses.
        if (kind == 0 || kind == 2) {
            int goalTotal = 0;
            for (int colour = 0; colour < store.GetColourCount(); ++colour) {
                EXPECT_GT(r.GetGoal(colour), 0) << "colour " << colour;
                goalTotal += r.GetGoal(colour);
            }
            EXPECT_GT(goalTotal, 0);
        }
        if (kind == 0) {
            EXPECT_GT(r.GetSpellCost(0), 0);
            EXPECT_GT(r.GetSpellCost(1), 0);
            EXPECT_GE(r.GetSpreadPeriod(), 1);
            // The six chances are checked only through their sum, which may not pass 100.
            int chances = r.GetWoodenShieldChance() + r.GetMetalShieldChance() + r.GetRollerChance() +
                          r.GetShiftChance() + r.GetTornadoChance() + r.GetHornChance();
            EXPECT_LE(chances, 100);
            for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
                int code = r.GetCellCode(cell);
                // Allowed codes are -1..18 and 31..69, and a code 0..5 must also be below the
                // colour count, so code 5 on a five-colour level is rejected.
                bool wrong = code < -1 || (code >= 19 && code <= 30) || code > 69 ||
                             (code >= 0 && code <= 5 && code >= store.GetColourCount());
                EXPECT_FALSE(wrong) << "cell " << cell << " code " << code;
            }
        }
        if (kind == 5) {
            // The figure's track and the ghosts' entry cell must be free.
            for (int cell : {9, 19, 26, 33, 39, 44, 48, 51, 53, 54, 99}) {
                EXPECT_EQ(r.GetCellCode(cell), -1) << "cell " << cell;
            }
        }
        if (kind == 4) {
            int chips = 0;
            for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
                int code = r.GetCellCode(cell);
                chips += (code >= 0 && code < store.GetColourCount()) ? 1 : 0;
            }
            EXPECT_GT(chips, 0);
            EXPECT_EQ(r.GetCellCode(9), -1); // the figure's first cell
        }
    }
    EXPECT_EQ(bonusKinds.size(), 5u);
    // The first lesson only lets a chain start at cell 10: level 1 keeps a colour group around it.
    store.Select(0);
    EXPECT_EQ(store.GetRecord().GetCellCode(10), 0);
    // Each duel asks for as many colours as the duel options say when its strength is chosen.
    for (const CDuelOptions::Step& step : CDuelOptions::STEPS) {
        SCOPED_TRACE("duel level " + std::to_string(step.levelNumber));
        store.Select(step.levelNumber - 1);
        EXPECT_EQ(store.GetColourCount(), step.components);
        int goals = 0;
        for (int colour = 0; colour < LevelRecord::COLOUR_COUNT; ++colour) {
            goals += store.GetRecord().GetGoal(colour) != LevelRecord::NO_GOAL ? 1 : 0;
        }
        EXPECT_EQ(goals, step.components);
    }
}

} // namespace
