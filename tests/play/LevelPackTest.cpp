// The level packer (tools/levelpack), run as the build runs it: readable level texts become a levels
// file that the level store reads field for field, and every mistake in a text is reported with its file
// and line, with nothing written.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "game/play/records/CLevelStore.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// The packer binary in the build tree; Pack wraps it in single quotes so that a path with spaces
// stays one shell word.
const std::string PACKER = std::string(RW_BINARY_DIR) + "/tools/levelpack/levelpack";

// Every key of a level block in the order written; a key's line is "<key> <value>".
const std::vector<std::pair<std::string, std::string>> DEFAULT_FIELDS = {
    {"stage", "3"},
    {"bonus_kind", "0"},
    {"event", "2"},
    {"potion_drain", "1.25"},
    {"potion_display_speed", "48.5"},
    {"potion_low_mark", "61"},
    {"potion_drain_increase", "0.0075"},
    {"potion_slow_down", "3.5"},
    {"potion_refill_factor", "0.55"},
    {"spell_costs", "11 22 33"},
    {"goals", "10 11 12 13 14 15"},
    {"cap_star", "1"},
    {"cap_explode", "2"},
    {"cap_line", "3"},
    {"cap_colour_clear", "4"},
    {"cap_wooden_shield", "5"},
    {"cap_metal_shield", "6"},
    {"cap_roller", "7"},
    {"cap_shift", "8"},
    {"cap_tornado", "9"},
    {"cap_horn", "10"},
    {"cap_phantom", "11"},
    {"cap_spreading_freezer", "12"},
    {"spread_period", "13"},
    {"tornado_targets", "14"},
    {"chance_wooden_shield", "15"},
    {"chance_metal_shield", "16"},
    {"chance_roller", "17"},
    {"chance_shift", "18"},
    {"chance_tornado", "19"},
    {"chance_horn", "15"},
    {"chance_phantom", "21"},
};
// An override value that makes LevelText leave the key's line out, so that a level can lack a key,
// as in the MissingKey case.
const char* REMOVE = "<remove>";

// The default grid: "." everywhere except cell 0 (colour 2), cell 37 (a wall) and cell 99 (a phantom).
std::vector<std::string> DefaultGrid() {
    // Cell numbers run row by row, ten to a row, so row 3 column 7 is cell 37 and row 9 column 9
    // is cell 99.
    std::vector<std::string> rows(10, ".  .  .  .  .  .  .  .  .  .");
    rows[0] = "2  .  .  .  .  .  .  .  .  .";
    rows[3] = ".  .  .  .  .  .  . 18  .  .";
    rows[9] = ".  .  .  .  .  .  .  .  . 63";
    return rows;
}

// A level block; the header comment, "level", each field, "cells" and the grid are one line each.
std::string LevelText(int level, const std::map<std::string, std::string>& overrides = {},
                      const std::vector<std::string>& grid = DefaultGrid()) {
    std::string text = "# level " + std::to_string(level) + "\nlevel " + std::to_string(level) + "\n";
    for (const auto& field : DEFAULT_FIELDS) {
        auto found = overrides.find(field.first);
        std::string value = found != overrides.end() ? found->second : field.second;
        // A removed key writes no line, so every later line moves up by one; the MissingKey case
        // therefore looks only for the message, with no line prefix.
        if (value != REMOVE) {
            text += field.first + " " + value + "\n";
        }
    }
    text += "cells\n";
    for (const std::string& row : grid) {
        text += "  " + row + "\n";
    }
    // "end" follows the ten grid rows, on END_LINE.
    return text + "end\n";
}

// Line numbers inside LevelText's block, counted from 1 at its comment line.
int FieldLine(const std::string& key) {
    for (std::size_t i = 0; i < DEFAULT_FIELDS.size(); ++i) {
        if (DEFAULT_FIELDS[i].first == key) {
            return static_cast<int>(i) + 3;
        }
    }
    return -1;
}
const int CELLS_LINE = static_cast<int>(DEFAULT_FIELDS.size()) + 3;
const int END_LINE = CELLS_LINE + 11;

// exitCode stays -1 when popen fails or the packer does not exit normally; output holds stdout and
// stderr together.
struct PackResult {
    int exitCode;
    std::string output;
};

class LevelPackTest : public ::testing::Test {
protected:
    // PackedLevelsReadBackFieldForField opens the store with the working directory set to the temp
    // folder, where this relative path lies.
    std::string OutputPath() const { return m_folder.File("data/levels/levels.dat"); }

    // Each text is written into the temp folder under its name. The output path is the first
    // argument and the inputs follow in the order given, so a test can pass levels out of order.
    PackResult Pack(const std::vector<std::pair<std::string, std::string>>& files) {
        std::string command = "'" + PACKER + "' '" + OutputPath() + "'";
        for (const auto& file : files) {
            command += " '" + m_folder.Write(file.first, file.second) + "'";
        }
        // Merging stderr into the pipe lets the error tests find the packer's messages in output.
        command += " 2>&1";
        PackResult result{-1, ""};
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return result;
        }
        char buffer[512];
        // fgets returns at most 511 characters per call; a longer line arrives in pieces that join
        // back unchanged in output.
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
            result.output += buffer;
        }
        int status = ::pclose(pipe);
        // pclose returns a wait status; WEXITSTATUS is read only after WIFEXITED confirms a normal
        // exit.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    CTestHost m_host;
    CTempFolder m_folder;
};

TEST_F(LevelPackTest, PackedLevelsReadBackFieldForField) {
    std::map<std::string, std::string> bonus = {{"bonus_kind", "4"}, {"stage", "1"}, {"goals", "-1 -1 -1 -1 -1 -1"}};
    std::vector<std::string> bonusGrid = DefaultGrid();
    bonusGrid[9] = ".  .  .  .  .  .  .  .  .  4";
    // a.txt holds level 2 and is passed first. The store's first record still has level 1's
    // defaults, so records are ordered by level number, not by input order.
    PackResult result = Pack({{"a.txt", LevelText(2, bonus, bonusGrid)}, {"b.txt", LevelText(1)}});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    CWorkingDirectory cwd(m_folder.Path());
    CLevelStore store;
    ASSERT_EQ(store.GetLevelCount(), 2);
    const LevelRecord& r = store.GetRecord();
    EXPECT_EQ(r.GetStage(), 3); // written as 2, counted from 1 again once selected
    EXPECT_EQ(r.GetBonusKind(), 0);
    EXPECT_EQ(r.GetEventNumber(), 2);
    EXPECT_FLOAT_EQ(r.GetPotionDrain(), 1.25f);
    EXPECT_FLOAT_EQ(r.GetPotionDisplaySpeed(), 48.5f);
    EXPECT_EQ(r.GetPotionLowMark(), 61);
    EXPECT_FLOAT_EQ(r.GetPotionDrainIncrease(), 0.0075f);
    EXPECT_FLOAT_EQ(r.GetPotionSlowDown(), 3.5f);
    EXPECT_FLOAT_EQ(r.GetPotionRefillFactor(), 0.55f);
    EXPECT_EQ(r.GetSpellCost(0), 11);
    EXPECT_EQ(r.GetSpellCost(1), 22);
    EXPECT_EQ(r.GetSpellCost(2), 33);
    for (int colour = 0; colour < 6; ++colour) {
        EXPECT_EQ(r.GetGoal(colour), 10 + colour);
    }
    // All six goals are given, so six colours are in play.
    EXPECT_EQ(store.GetColourCount(), 6);
    // Each key carries its own value, so a field written to the wrong place shows here.
    const int caps[] = {r.GetStarCap(),           r.GetExplodeCap(),      r.GetLineCap(),
                        r.GetColourClearCap(),    r.GetWoodenShieldCap(), r.GetMetalShieldCap(),
                        r.GetRollerCap(),         r.GetShiftCap(),        r.GetTornadoCap(),
                        r.GetHornCap(),           r.GetPhantomCap(),      r.GetSpreadingFreezerCap(),
                        r.GetSpreadPeriod(),      r.GetTornadoTargets(),  r.GetWoodenShieldChance(),
                        r.GetMetalShieldChance(), r.GetRollerChance(),    r.GetShiftChance(),
                        r.GetTornadoChance()};
    // cap_star through chance_tornado are 1..19 in key order, so index i must hold i + 1.
    for (int i = 0; i < static_cast<int>(sizeof(caps) / sizeof(caps[0])); ++i) {
        EXPECT_EQ(caps[i], i + 1) << "value " << i;
    }
    // chance_horn is 15 rather than 20, so the chances from wooden shield to horn sum to exactly
    // 100; ChancesAboveHundred raises it to 40 and gets 125. chance_phantom is not part of that
    // sum.
    EXPECT_EQ(r.GetHornChance(), 15);
    EXPECT_EQ(r.GetPhantomChance(), 21);
    // A "." cell reads back as -1.
    EXPECT_EQ(r.GetCellCode(0), 2);
    EXPECT_EQ(r.GetCellCode(1), -1);
    EXPECT_EQ(r.GetCellCode(37), 18);
    EXPECT_EQ(r.GetCellCode(99), 63);
    EXPECT_TRUE(store.HasItemCodes());

    // Index 1 is level 2, the bonus block from a.txt, with five colours and code 4 in cell 99.
    store.Select(1);
    EXPECT_EQ(store.GetRecord().GetBonusKind(), 4);
    EXPECT_EQ(store.GetRecord().GetStage(), 1);
    EXPECT_EQ(store.GetRecord().GetCellCode(99), 4);
    EXPECT_EQ(store.GetColourCount(), 5);
}

struct BadText {
    const char* name;
    std::string text;
    // name becomes the generated test's suffix through the lambda at the end of
    // INSTANTIATE_TEST_SUITE_P.
    std::string expected; // a line of the packer's output, "<file>:<line>: ..." relative to the file name
};

// Replaces one row of the default grid; row r is on file line CELLS_LINE + 1 + r.
std::vector<std::string> Grid(int row, const std::string& text) {
    std::vector<std::string> grid = DefaultGrid();
    grid[static_cast<std::size_t>(row)] = text;
    return grid;
}

// The message prefix for a line of the single input file "bad.txt".
std::string At(int line) {
    return "bad.txt:" + std::to_string(line) + ": ";
}

class LevelPackErrorTest : public LevelPackTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(LevelPackErrorTest, NamesFileAndLineAndWritesNothing) {
    PackResult result = Pack({{"bad.txt", GetParam().text}});
    // Exit code 1, the expected message, and no output file: a text with any mistake makes the
    // packer write nothing.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(GetParam().expected), std::string::npos) << result.output;
    EXPECT_FALSE(FileExists(OutputPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, LevelPackErrorTest,
    ::testing::Values(
        BadText{"UnknownKey", LevelText(1, {{"cap_star", "1 cap_stars 2"}}),
                At(FieldLine("cap_star")) + "unknown key \"cap_stars\" in level 1"},
        BadText{"OutOfRange", LevelText(1, {{"stage", "0"}}),
                At(FieldLine("stage")) + "stage must lie in 1..255, not 0"},
        BadText{"PotionLowMarkZero", LevelText(1, {{"potion_low_mark", "0"}}),
                At(FieldLine("potion_low_mark")) + "potion_low_mark must lie in 1..149, not 0"},
        BadText{"PotionLowMarkAtHalf", LevelText(1, {{"potion_low_mark", "150"}}),
                At(FieldLine("potion_low_mark")) + "potion_low_mark must lie in 1..149, not 150"},
        BadText{"NotANumber", LevelText(1, {{"potion_drain", "fast"}}),
                At(FieldLine("potion_drain")) + "potion_drain: \"fast\" is not a number"},
        BadText{"TooFewValues", LevelText(1, {{"spell_costs", "10 20"}}),
                At(FieldLine("spell_costs")) + "spell_costs needs 3 values"},
        BadText{"MissingKey", LevelText(1, {{"tornado_targets", REMOVE}}), "level 1 has no tornado_targets"},
        BadText{"RepeatedKey", LevelText(1, {{"cap_line", "1 cap_line 2"}}),
                At(FieldLine("cap_line")) + "cap_line is given twice in level 1"},
        BadText{"WrongCellCode", LevelText(1, {}, Grid(4, ".  . 25  .  .  .  .  .  .  .")),
                At(CELLS_LINE + 5) + "cell 42: code 25 is not a cell code"},
        BadText{"ShortCellRow", LevelText(1, {}, Grid(2, ".  .  .")), At(CELLS_LINE + 3) + "a cell row needs 10 codes"},
        BadText{"SixthColourOnFiveColourLevel",
                LevelText(1, {{"goals", "5 5 5 5 5 -1"}}, Grid(5, ".  .  .  .  .  5  .  .  .  .")),
                At(CELLS_LINE + 6) + "cell 55: code 5 is a chip of a colour this level does not have"},
        BadText{"GoalMissingBeforeAnother", LevelText(1, {{"goals", "5 -1 5 5 5 5"}}),
                At(FieldLine("goals")) + "colour 1 has no goal"},
        BadText{"ChancesAboveHundred", LevelText(1, {{"chance_horn", "40"}}),
                At(FieldLine("chance_wooden_shield")) + "the item chances add up to 125"},
        BadText{"BonusBoardCode", LevelText(1, {{"bonus_kind", "3"}}),
                At(CELLS_LINE + 1) + "cell 0: code 2 cannot stand here: this bonus board takes only . or 18"},
        BadText{"MissingLevel", LevelText(1) + LevelText(3), "level 2 is missing"},
        BadText{"LevelTwice", LevelText(1) + LevelText(1), At(END_LINE + 2) + "level 1 is defined twice (first at "},
        BadText{"NoEnd", LevelText(1).substr(0, LevelText(1).size() - 4), "level 1 (line 2) has no \"end\""},
        BadText{"TextOutsideALevel", "stage 1\n", At(1) + "expected \"level <number"}),
    [](const ::testing::TestParamInfo<BadText>& info) { return std::string(info.param.name); });

} // namespace
