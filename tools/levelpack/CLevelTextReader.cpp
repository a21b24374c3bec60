// Reads the readable level texts into level records and checks them (see the header for the format).
#include "tools/levelpack/CLevelTextReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/play/records/CLevelStore.h"
#include "game/play/records/RecordBytes.h"

namespace {

// Each level's grid is read as ten rows of ten codes; the cell index is row * 10 + col, so row 2,
// column 3 is cell 23.
constexpr int GRID_SIZE = 10;
// Level numbers in the text run from 1 to this value; ReadText refuses any "level" line outside
// that range.
constexpr int MAX_LEVEL_NUMBER = 999;
// Chances are percentages: each lies in 0..100, and FinishBlock also requires the six item chances
// together to stay at or below 100.
constexpr int CHANCE_SCALE = 100;

// Cell codes (their meaning on the regular board).
constexpr int CODE_RANDOM = -1;
// On the regular board every code from 6 through 18 is accepted whatever the level's colour count.
constexpr int CODE_ANY_COLOUR_CHIP = 6;
constexpr int CODE_LAST_ITEM = 18; // horn 17, wall 18
constexpr int CODE_WALL = 18;
// 31 and 63 are accepted on the regular board as they stand; 32 and 64 each start a run of
// per-colour codes, one per colour, which are checked against the level's colour count.
constexpr int CODE_FREEZER_ANY = 31;
constexpr int CODE_FREEZER_COLOUR = 32;
constexpr int CODE_PHANTOM_ANY = 63;
constexpr int CODE_PHANTOM_COLOUR = 64;

// Values of the bonus_kind field; CellCodeProblem picks the allowed cell codes by it, and
// FinishBlock checks goals only for kinds 0 and 2.
enum BonusKind { KIND_REGULAR = 0, KIND_CATCH = 1, KIND_GROUPS = 2, KIND_TRAIN = 3, KIND_COLLECT = 4, KIND_GHOSTS = 5 };

enum class ValueType { INT, FLOAT };

// One row of FIELDS: the key, how many values follow it on the line, how they parse, and the
// inclusive range each value must fall in.
struct FieldSpec {
    const char* key;
    int count;
    ValueType type;
    double min;
    double max;
    // The record's setter for single-value fields; null for the fields Apply handles by name.
    void (LevelRecord::*setInt)(std::int32_t);
    void (LevelRecord::*setFloat)(float);
};

// An upper bound for goals, which may also be -1.
constexpr double NO_LIMIT = 100000.0;
constexpr double MAX_CAP = 100.0;

// Every entry is required in every level block, since FinishBlock reports each key missing from
// it; entries with both setters null are written by name in Apply.
const FieldSpec FIELDS[] = {
    {"stage", 1, ValueType::INT, 1, 255, nullptr, nullptr},
    {"bonus_kind", 1, ValueType::INT, 0, 5, &LevelRecord::SetBonusKind, nullptr},
    {"event", 1, ValueType::INT, 0, 999, &LevelRecord::SetEventNumber, nullptr},
    {"potion_drain", 1, ValueType::FLOAT, 0, 1000, nullptr, &LevelRecord::SetPotionDrain},
    {"potion_display_speed", 1, ValueType::FLOAT, 0.01, 10000, nullptr, &LevelRecord::SetPotionDisplaySpeed},
    {"potion_low_mark", 1, ValueType::INT, LevelRecord::MIN_POTION_LOW_MARK, LevelRecord::MAX_POTION_LOW_MARK,
     &LevelRecord::SetPotionLowMark, nullptr},
    {"potion_drain_increase", 1, ValueType::FLOAT, 0, 100, nullptr, &LevelRecord::SetPotionDrainIncrease},
    {"potion_slow_down", 1, ValueType::FLOAT, 1, 1000, nullptr, &LevelRecord::SetPotionSlowDown},
    {"potion_refill_factor", 1, ValueType::FLOAT, 0, 100, nullptr, &LevelRecord::SetPotionRefillFactor},
    {"spell_costs", LevelRecord::SPELL_COUNT, ValueType::INT, 0, 255, nullptr, nullptr},
    {"goals", LevelRecord::COLOUR_COUNT, ValueType::INT, -1, NO_LIMIT, nullptr, nullptr},
    {"cap_star", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetStarCap, nullptr},
    {"cap_explode", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetExplodeCap, nullptr},
    {"cap_line", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetLineCap, nullptr},
    {"cap_colour_clear", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetColourClearCap, nullptr},
    {"cap_wooden_shield", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetWoodenShieldCap, nullptr},
    {"cap_metal_shield", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetMetalShieldCap, nullptr},
    {"cap_roller", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetRollerCap, nullptr},
    {"cap_shift", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetShiftCap, nullptr},
    {"cap_tornado", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetTornadoCap, nullptr},
    {"cap_horn", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetHornCap, nullptr},
    {"cap_phantom", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetPhantomCap, nullptr},
    {"cap_spreading_freezer", 1, ValueType::INT, 0, MAX_CAP, &LevelRecord::SetSpreadingFreezerCap, nullptr},
    {"spread_period", 1, ValueType::INT, 1, MAX_CAP, &LevelRecord::SetSpreadPeriod, nullptr},
    {"tornado_targets", 1, ValueType::INT, 0, LevelRecord::CELL_COUNT, &LevelRecord::SetTornadoTargets, nullptr},
    {"chance_wooden_shield", 1, ValueType::INT, 0, CHANCE_SCALE, &LevelRecord::SetWoodenShieldChance, nullptr},
    {"chance_metal_shield", 1, ValueType::INT, 0, CHANCE_SCALE, &LevelRecord::SetMetalShieldChance, nullptr},
    {"chance_roller", 1, ValueType::INT, 0, CHANCE_SCALE, &LevelRecord::SetRollerChance, nullptr},
    {"chance_shift", 1, ValueType::INT, 0, CHANCE_SCALE, &LevelRecord::SetShiftChance, nullptr},
    {"chance_tornado", 1, ValueType::INT, 0, CHANCE_SCALE, &LevelRecord::SetTornadoChance, nullptr},
    {"chance_horn", 1, ValueType::INT, 0, CHANCE_SCALE, &LevelRecord::SetHornChance, nullptr},
    {"chance_phantom", 1, ValueType::INT, 0, CHANCE_SCALE, &LevelRecord::SetPhantomChance, nullptr},
};

// Writes a field's checked values into the record.
void Apply(LevelRecord& record, const FieldSpec& field, const double* values) {
    // Setters are tried before names, so only entries with both setters null reach the name
    // checks; ParseField range-checked all values first, so each cast keeps the number, e.g. stage
    // 255 stores 254, which fits a byte.
    if (field.setInt != nullptr) {
        (record.*field.setInt)(static_cast<std::int32_t>(values[0]));
    } else if (field.setFloat != nullptr) {
        (record.*field.setFloat)(static_cast<float>(values[0]));
    } else if (std::strcmp(field.key, "stage") == 0) {
        // The text counts stages from 1, as the game shows them; the file counts from 0.
        record.SetStage(static_cast<std::uint8_t>(values[0] - 1));
    } else if (std::strcmp(field.key, "spell_costs") == 0) {
        // Reads SPELL_COUNT entries, all filled by ParseField from the tokens after the key.
        for (int i = 0; i < LevelRecord::SPELL_COUNT; ++i) {
            record.SetSpellCost(i, static_cast<std::uint8_t>(values[i]));
        }
    } else if (std::strcmp(field.key, "goals") == 0) {
        for (int i = 0; i < LevelRecord::COLOUR_COUNT; ++i) {
            record.SetGoal(i, static_cast<std::int32_t>(values[i]));
        }
    }
}

// Switches the reader into grid mode; it is not in FIELDS, so FinishBlock checks for it
// separately.
constexpr const char* CELLS_KEY = "cells";

// Linear search by exact, case-sensitive key; null for a key not in FIELDS.
const FieldSpec* FindField(const std::string& key) {
    for (const FieldSpec& field : FIELDS) {
        if (key == field.key) {
            return &field;
        }
    }
    return nullptr;
}

// errno is cleared first so a value left from an earlier call is not taken for an overflow;
// numbers outside long and trailing text such as "3x" fail.
bool ParseInt(const std::string& token, long* value) {
    if (token.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(token.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') {
        return false;
    }
    *value = v;
    return true;
}

// Besides trailing text and overflow, the isfinite check refuses "inf" and "nan", which strtod
// would otherwise read as numbers.
bool ParseFloat(const std::string& token, double* value) {
    if (token.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(token.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) {
        return false;
    }
    *value = v;
    return true;
}

// Drops everything from the first '#' and splits the rest on whitespace: "goals 1 2 # note" gives
// goals, 1 and 2, and a comment-only line gives no tokens, which ReadText skips.
std::vector<std::string> Tokenise(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

// Errors are placed as "file:line".
std::string Place(const std::string& file, int line) {
    return file + ":" + std::to_string(line);
}

// Default stream formatting, so range bounds print as 100000 or 0.01 rather than with fixed
// decimals.
std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Is the code a plain colour below colours?
bool IsColour(int code, int colours) {
    // Colours are numbered from 0, so with five colours only codes 0..4 pass.
    return code >= 0 && code < colours;
}

// Why the code cannot stand on a board of this kind, or "" when it can.
std::string CellCodeProblem(int kind, int code, int colours) {
    // The bonus boards of kinds 2, 3, 4 and 5 each allow a small fixed set. Every other kind uses
    // the regular rules below: '.' (-1), a colour, any code 6..18, and the any-colour codes 31 and
    // 63 pass directly, and the per-colour runs are checked against the colour count.
    switch (kind) {
    case KIND_GROUPS:
        if (code == CODE_RANDOM || IsColour(code, colours)) {
            return "";
        }
        return "cannot stand here: the colour-groups bonus board takes only . or a colour 0.." +
               std::to_string(colours - 1);
    case KIND_TRAIN:
    case KIND_GHOSTS:
        if (code == CODE_RANDOM || code == CODE_WALL) {
            return "";
        }
        return "cannot stand here: this bonus board takes only . or 18 (a blocked cell)";
    case KIND_COLLECT:
        if (code == CODE_RANDOM || code == CODE_WALL || IsColour(code, colours)) {
            return "";
        }
        return "cannot stand here: the collecting bonus board takes only ., 18 (a wall) or a colour 0.." +
               std::to_string(colours - 1);
    default:
        break;
    }
    // The regular board (and bonus kind 1, which places nothing from the codes).
    if (code == CODE_RANDOM || IsColour(code, colours) || (code >= CODE_ANY_COLOUR_CHIP && code <= CODE_LAST_ITEM) ||
        code == CODE_FREEZER_ANY || code == CODE_PHANTOM_ANY) {
        return "";
    }
    // With five colours, code 36 is the freezer of colour 4 and passes, while 37 gives 37 - 32 =
    // 5, which is not below 5 and is reported.
    if (code >= CODE_FREEZER_COLOUR && code < CODE_FREEZER_COLOUR + LevelRecord::COLOUR_COUNT) {
        return IsColour(code - CODE_FREEZER_COLOUR, colours) ? "" : "is a freezer of a colour this level does not have";
    }
    if (code >= CODE_PHANTOM_COLOUR && code < CODE_PHANTOM_COLOUR + LevelRecord::COLOUR_COUNT) {
        return IsColour(code - CODE_PHANTOM_COLOUR, colours) ? "" : "is a phantom of a colour this level does not have";
    }
    // Reached by a colour number that is not below the level's colour count, so the level lacks
    // that colour.
    if (code >= 0 && code < LevelRecord::COLOUR_COUNT) {
        return "is a chip of a colour this level does not have (five colours: 0..4)";
    }
    // Any code in none of the accepted or per-colour ranges above.
    return "is not a cell code";
}

} // namespace

// State of the level being read between "level" and "end"; ReadText replaces it whole for each new
// level.
struct CLevelTextReader::Block {
    int level = 0;
    int startLine = 0;
    LevelRecord record{};                // all zero: the bytes no key names stay 0
    // emplace failing on a repeated key is how duplicates are found, and FinishBlock takes the
    // stored line to place later errors about that key.
    std::map<std::string, int> keyLines; // key -> the line that gave it
    int cellRows = 0;                    // grid rows read so far
    bool inCells = false;                // the lines that follow are grid rows
    // Line of each grid row, so CheckCells can point at the row holding a bad cell.
    int cellRowLines[GRID_SIZE] = {};
};

// Errors only collect; reading goes on after each one, so one run reports every problem.
void CLevelTextReader::Error(const std::string& file, int line, const std::string& message) {
    m_errors.push_back(Place(file, line) + ": " + message);
}

// Reads the file as raw bytes, so ReadText sees any '\r' line ends and strips them itself.
bool CLevelTextReader::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_errors.push_back(path + ": cannot be opened");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ReadText(path, text.str());
}

// Reads line by line. Outside a block only "level N" is accepted. Inside, lines are grid rows
// while inCells; otherwise they are "end", a new "level", "cells" or key-value fields. Returns
// true only when this call added no errors; m_errors and stored levels persist across calls.
bool CLevelTextReader::ReadText(const std::string& fileName, const std::string& text) {
    std::size_t errorsBefore = m_errors.size();
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool inBlock = false;
    Block block;
    // Replaces the whole block so nothing from the previous level carries into the new one.
    auto startBlock = [&](long number) {
        block = Block();
        block.level = static_cast<int>(number);
        block.startLine = lineNumber;
        inBlock = true;
    };

    while (std::getline(in, line)) {
        ++lineNumber;
        // Lets files with CRLF line ends read like LF files.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> tokens = Tokenise(line);
        if (tokens.empty()) {
            continue;
        }
        // Lines outside a block that are not a valid level start are reported one by one and
        // skipped until one is.
        if (!inBlock) {
            long number = 0;
            if (tokens[0] != "level" || tokens.size() != 2 || !ParseInt(tokens[1], &number) || number < 1 ||
                number > MAX_LEVEL_NUMBER) {
                Error(fileName, lineNumber,
                      "expected \"level <number 1.." + std::to_string(MAX_LEVEL_NUMBER) +
                          ">\" to start a level, found \"" + tokens[0] + "\"");
                continue;
            }
            startBlock(number);
            continue;
        }
        // An "end" inside the grid closes the block without FinishBlock, so the level is dropped
        // and never stored.
        if (block.inCells && tokens.size() == 1 && tokens[0] == "end") {
            Error(fileName, lineNumber,
                  "level " + std::to_string(block.level) + ": the cell grid has only " +
                      std::to_string(block.cellRows) + " of its " + std::to_string(GRID_SIZE) + " rows");
            inBlock = false;
            continue;
        }
        if (block.inCells) {
            // A row of the wrong length is reported but still counts as one row; codes past the
            // tenth are ignored and cells without a code are left as they were.
            if (static_cast<int>(tokens.size()) != GRID_SIZE) {
                Error(fileName, lineNumber,
                      "a cell row needs " + std::to_string(GRID_SIZE) + " codes, found " +
                          std::to_string(tokens.size()));
            }
            int row = block.cellRows;
            block.cellRowLines[row] = lineNumber;
            for (int col = 0; col < GRID_SIZE && col < static_cast<int>(tokens.size()); ++col) {
                // '.' stands for -1; the range -1..1000 only limits the cast, and which codes a
                // board allows is decided later by CellCodeProblem.
                long code = 0;
                if (tokens[col] == ".") {
                    code = CODE_RANDOM;
                } else if (!ParseInt(tokens[col], &code) || code < -1 || code > 1000) {
                    Error(fileName, lineNumber,
                          "cell " + std::to_string(row * GRID_SIZE + col) + ": \"" + tokens[col] +
                              "\" is not a cell code");
                    continue;
                }
                block.record.SetCellCode(row * GRID_SIZE + col, static_cast<std::int32_t>(code));
            }
            // After the tenth row grid mode ends and the next lines are read as fields again.
            if (++block.cellRows == GRID_SIZE) {
                block.inCells = false;
            }
            continue;
        }
        if (tokens[0] == "end" && tokens.size() == 1) {
            FinishBlock(block, fileName, lineNumber);
            inBlock = false;
            continue;
        }
        // A new "level" before "end" drops the open block unchecked. If the new line is itself
        // malformed, no block starts, and the lines after it are reported as outside a block.
        if (tokens[0] == "level") {
            Error(fileName, lineNumber,
                  "level " + std::to_string(block.level) + " (line " + std::to_string(block.startLine) +
                      ") has no \"end\" before the next level");
            inBlock = false;
            // Read this line again as the start of the next block.
            long number = 0;
            if (tokens.size() == 2 && ParseInt(tokens[1], &number) && number >= 1 && number <= MAX_LEVEL_NUMBER) {
                startBlock(number);
            }
            continue;
        }
        if (tokens[0] == CELLS_KEY) {
            if (tokens.size() != 1) {
                Error(fileName, lineNumber, "\"cells\" stands alone on its line; the grid follows on the next lines");
            }
            // A second "cells" is reported but still re-enters grid mode, and its rows overwrite
            // the earlier grid.
            if (!block.keyLines.emplace(CELLS_KEY, lineNumber).second) {
                Error(fileName, lineNumber, "\"cells\" is given twice in level " + std::to_string(block.level));
            }
            block.inCells = true;
            block.cellRows = 0;
            continue;
        }
        ParseField(block, tokens, fileName, lineNumber);
    }
    // Input ended with a block still open, so that level is dropped.
    if (inBlock) {
        Error(fileName, lineNumber,
              "level " + std::to_string(block.level) + " (line " + std::to_string(block.startLine) +
                  ") has no \"end\"" + (block.inCells ? " (the cell grid is incomplete)" : ""));
    }
    return m_errors.size() == errorsBefore;
}

// A line may hold several key-value groups, e.g. "cap_star 3 cap_line 2" sets both. An unknown key
// or too few values stops the rest of the line; a bad value is reported and keeps its whole field
// from being applied.
bool CLevelTextReader::ParseField(Block& block, const std::vector<std::string>& tokens, const std::string& file,
                                  int line) {
    bool ok = true;
    std::size_t i = 0;
    while (i < tokens.size()) {
        const FieldSpec* field = FindField(tokens[i]);
        if (field == nullptr) {
            Error(file, line, "unknown key \"" + tokens[i] + "\" in level " + std::to_string(block.level));
            return false;
        }
        // Values sit at i+1..i+count, so index i+count must exist: a one-value key at index 2
        // needs at least 4 tokens.
        if (i + static_cast<std::size_t>(field->count) >= tokens.size()) {
            Error(file, line,
                  std::string(field->key) + " needs " + std::to_string(field->count) +
                      (field->count == 1 ? " value" : " values"));
            return false;
        }
        // A repeated key is reported, yet valid values are still applied and replace the earlier
        // ones.
        if (!block.keyLines.emplace(field->key, line).second) {
            Error(file, line, std::string(field->key) + " is given twice in level " + std::to_string(block.level));
            ok = false;
        }
        // Zeroed, so slots past the field's count hold 0.
        double values[LevelRecord::COLOUR_COUNT] = {};
        bool valuesOk = true;
        for (int v = 0; v < field->count; ++v) {
            const std::string& token = tokens[i + 1 + static_cast<std::size_t>(v)];
            double value = 0.0;
            long whole = 0;
            bool parsed = field->type == ValueType::INT ? ParseInt(token, &whole) : ParseFloat(token, &value);
            // Whole numbers parse as a long first, so "2.5" fails for an INT field instead of
            // being truncated.
            if (field->type == ValueType::INT) {
                value = static_cast<double>(whole);
            }
            if (!parsed) {
                Error(file, line,
                      std::string(field->key) + ": \"" + token + "\" is not " +
                          (field->type == ValueType::INT ? "a whole number" : "a number"));
                valuesOk = false;
            } else if (value < field->min || value > field->max) {
                // Bounds are inclusive: cap_star 100 passes, 101 fails.
                Error(file, line,
                      std::string(field->key) + " must lie in " + FormatNumber(field->min) + ".." +
                          FormatNumber(field->max) + ", not " + token);
                valuesOk = false;
            }
            values[v] = value;
        }
        if (valuesOk) {
            Apply(block.record, *field, values);
        }
        ok = ok && valuesOk;
        i += 1 + static_cast<std::size_t>(field->count);
    }
    return ok;
}

// Three gates in turn: missing keys stop all further checks; goal, chance and cell problems keep
// the level from being stored; a level number already stored is reported with the place of the
// first.
void CLevelTextReader::FinishBlock(Block& block, const std::string& file, int line) {
    std::size_t errorsBefore = m_errors.size();
    for (const FieldSpec& field : FIELDS) {
        if (block.keyLines.count(field.key) == 0) {
            Error(file, line, "level " + std::to_string(block.level) + " has no " + field.key);
        }
    }
    if (block.keyLines.count(CELLS_KEY) == 0) {
        Error(file, line, "level " + std::to_string(block.level) + " has no cells");
    }
    if (m_errors.size() != errorsBefore) {
        return;
    }

    const LevelRecord& record = block.record;
    int kind = record.GetBonusKind();
    // The goal panel finds colours in order and stops at the first one without a goal, so on the boards
    // that count goals only the sixth colour may go without one.
    if (kind == KIND_REGULAR || kind == KIND_GROUPS) {
        for (int colour = 0; colour + 1 < LevelRecord::COLOUR_COUNT; ++colour) {
            if (record.GetGoal(colour) == LevelRecord::NO_GOAL) {
                // The "goals" entry exists here because the first gate passed, so operator[]
                // inserts nothing.
                Error(file, block.keyLines["goals"],
                      "colour " + std::to_string(colour) + " has no goal; only the sixth colour may go without one");
            }
        }
    }
    // All six chance fields count: 40 + 30 + 20 + 10 + 5 + 0 = 105 is reported.
    int chanceSum = record.GetWoodenShieldChance() + record.GetMetalShieldChance() + record.GetRollerChance() +
                    record.GetShiftChance() + record.GetTornadoChance() + record.GetHornChance();
    if (chanceSum > CHANCE_SCALE) {
        Error(file, block.keyLines["chance_wooden_shield"],
              "the item chances add up to " + std::to_string(chanceSum) + ", more than " +
                  std::to_string(CHANCE_SCALE));
    }
    CheckCells(block, file);
    if (m_errors.size() != errorsBefore) {
        return;
    }

    // The place is kept so a later duplicate, possibly in another file, can name where the first
    // came from.
    std::string place = Place(file, block.startLine);
    auto found = m_levelPlaces.find(block.level);
    if (found != m_levelPlaces.end()) {
        Error(file, block.startLine,
              "level " + std::to_string(block.level) + " is defined twice (first at " + found->second + ")");
        return;
    }
    m_levelPlaces[block.level] = place;
    m_levels[block.level] = record;
}

void CLevelTextReader::CheckCells(const Block& block, const std::string& file) {
    const LevelRecord& record = block.record;
    int kind = record.GetBonusKind();
    // Six colours when HasSixColours is set, otherwise one fewer than COLOUR_COUNT.
    int colours = record.HasSixColours() ? LevelRecord::COLOUR_COUNT : LevelRecord::COLOUR_COUNT - 1;
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        int code = record.GetCellCode(cell);
        std::string problem = CellCodeProblem(kind, code, colours);
        if (!problem.empty()) {
            // cell / 10 gives the grid row, so the error points at the line of that row.
            Error(file, block.cellRowLines[cell / GRID_SIZE],
                  "cell " + std::to_string(cell) + ": code " + std::to_string(code) + " " + problem);
        }
    }
}

// Meant for after all files are read: levels must run from 1 to the highest with no gaps, so
// levels 1, 2 and 4 report 3 as missing.
bool CLevelTextReader::CheckComplete() {
    if (m_levels.empty()) {
        m_errors.push_back("no levels were read");
        return false;
    }
    bool ok = true;
    int highest = m_levels.rbegin()->first;
    for (int level = 1; level <= highest; ++level) {
        if (m_levels.count(level) == 0) {
            m_errors.push_back("level " + std::to_string(level) + " is missing (the highest level read is " +
                               std::to_string(highest) + ")");
            ok = false;
        }
    }
    return ok;
}

std::vector<std::uint8_t> CLevelTextReader::BuildLevelsFile() const {
    // The record count is the highest level number, not the number of levels stored; with no
    // levels the file is only the header.
    int count = m_levels.empty() ? 0 : m_levels.rbegin()->first;
    std::vector<std::uint8_t> file(CLevelStore::HEADER_SIZE + LevelRecord::SIZE * static_cast<std::size_t>(count), 0);
    std::memcpy(file.data(), CLevelStore::SIGNATURE, CLevelStore::SIGNATURE_SIZE);
    RecordBytes::WriteU16(file.data(), CLevelStore::OFFSET_VERSION, CLevelStore::FILE_VERSION);
    RecordBytes::WriteI32(file.data(), CLevelStore::OFFSET_RECORD_COUNT, count);
    for (const auto& entry : m_levels) {
        // Each record goes to its level's slot: level 3 lands at HEADER_SIZE + 2 * SIZE, and slots
        // without a level stay zero bytes.
        std::size_t offset = CLevelStore::HEADER_SIZE + LevelRecord::SIZE * static_cast<std::size_t>(entry.first - 1);
        std::memcpy(file.data() + offset, entry.second.bytes, LevelRecord::SIZE);
    }
    return file;
}
