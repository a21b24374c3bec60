// The fifty regular levels as the data set designs them, read from the packed levels file through the
// level store: each location's stage, colours, goals and potion against a careful player's pace (time to
// spare in the first locations, pressure in the last), the order in which items and obstacles first
// appear, caps that agree with their chances, the tutorial's first chain from cell 10, the event windows
// that open each location, and wall layouts that never cut the board in two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/play/board/SpecialFigures.h"
#include "game/play/hud/CPotion.h"
#include "tests/play/PlayFixture.h"

namespace {

constexpr int REGULAR_LEVELS = 50;

// Cell codes of the regular board.
constexpr int CODE_COIN = 7;
constexpr int CODE_STAR = 8;
constexpr int CODE_EXPLODE = 9;
constexpr int CODE_LINE = 10;
constexpr int CODE_COLOUR_CLEAR = 11;
constexpr int CODE_ROLLER = 12;
constexpr int CODE_SHIFT = 13;
constexpr int CODE_TORNADO = 14;
constexpr int CODE_WOODEN_SHIELD = 15;
constexpr int CODE_METAL_SHIELD = 16;
constexpr int CODE_HORN = 17;
constexpr int CODE_WALL = 18;
constexpr int CODE_FREEZER_ANY = 31;
constexpr int CODE_FREEZER_COLOUR = 32; // 32..37: a freezer of colour 0..5
constexpr int CODE_PHANTOM_ANY = 63;
constexpr int CODE_PHANTOM_COLOUR = 64; // 64..69: a phantom of colour 0..5
constexpr int TUTORIAL_CELL = 10;
constexpr int TUTORIAL_CHAIN = 3;

// One location, or the part of one that plays on the same colours. A careful player makes a chain of
// `chipsPerChain` gems of a colour still needed every `secondsPerChain` seconds; the potion must then end
// the level within [endLow, endHigh] units (of 300), and a full bottle must last `bottleChains` chains
// even without refills.
struct StageDesign {
    int first;
    int last;
    int stage;
    int colours;
    float secondsPerChain;
    int chipsPerChain;
    int bottleChains;
    float endLow;
    float endHigh;
    int goalsLow; // the level's goal total
    int goalsHigh;
};

const StageDesign DESIGN[] = {
    {1, 10, 1, 5, 6.0f, 4, 50, 150.0f, 300.0f, 25, 70},   {11, 20, 2, 5, 5.5f, 4, 45, 120.0f, 300.0f, 65, 100},
    {21, 30, 3, 5, 5.0f, 4, 40, 90.0f, 220.0f, 90, 125},  {31, 36, 4, 5, 5.0f, 4, 38, 70.0f, 150.0f, 115, 135},
    {37, 40, 4, 6, 5.0f, 4, 38, 40.0f, 120.0f, 126, 144}, {41, 50, 5, 6, 5.0f, 4, 36, 5.0f, 90.0f, 138, 198},
};

const StageDesign& DesignOf(int level) {
    for (const StageDesign& row : DESIGN) {
        if (level >= row.first && level <= row.last) {
            return row;
        }
    }
    return DESIGN[0];
}

// The event window that opens each location after the first.
int EventOf(int level) {
    switch (level) {
    case 11:
        return 1;
    case 21:
        return 2;
    case 31:
        return 3;
    case 41:
        return 4;
    default:
        return 0;
    }
}

bool HasCode(const LevelRecord& r, int low, int high) {
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        int code = r.GetCellCode(cell);
        if (code >= low && code <= high) {
            return true;
        }
    }
    return false;
}

// The chip colour a cell code fixes, or -1 when it fixes none.
int CodeColour(int code) {
    if (code >= 0 && code < LevelRecord::COLOUR_COUNT) {
        return code;
    }
    if (code >= CODE_FREEZER_COLOUR && code < CODE_FREEZER_COLOUR + LevelRecord::COLOUR_COUNT) {
        return code - CODE_FREEZER_COLOUR;
    }
    if (code >= CODE_PHANTOM_COLOUR && code < CODE_PHANTOM_COLOUR + LevelRecord::COLOUR_COUNT) {
        return code - CODE_PHANTOM_COLOUR;
    }
    return -1;
}

// Chains a careful player needs: a chain counts only for its own colour.
int ChainsToFinish(const LevelRecord& r, int colours, int chipsPerChain) {
    int chains = 0;
    for (int colour = 0; colour < colours; ++colour) {
        chains += (std::max(r.GetGoal(colour), 0) + chipsPerChain - 1) / chipsPerChain;
    }
    return chains;
}

// Where an item or obstacle first appears, and how a level shows it (placed cells, caps, chances).
// The levels follow the hint character's tips, which name two things on levels 2 and 3.
struct Introduction {
    const char* what;
    int level;
    bool (*present)(const LevelRecord& r, int turns);
};

const Introduction INTRODUCTIONS[] = {
    {"wooden shield", 2,
     [](const LevelRecord& r, int) {
         return HasCode(r, CODE_WOODEN_SHIELD, CODE_WOODEN_SHIELD) || r.GetWoodenShieldCap() > 0;
     }},
    {"roller", 2,
     [](const LevelRecord& r, int) { return HasCode(r, CODE_ROLLER, CODE_ROLLER) || r.GetRollerCap() > 0; }},
    {"metal shield", 3,
     [](const LevelRecord& r, int) {
         return HasCode(r, CODE_METAL_SHIELD, CODE_METAL_SHIELD) || r.GetMetalShieldCap() > 0;
     }},
    {"phantom", 3,
     [](const LevelRecord& r, int) {
         return HasCode(r, CODE_PHANTOM_ANY, CODE_PHANTOM_COLOUR + LevelRecord::COLOUR_COUNT - 1) ||
                r.GetPhantomCap() > 0;
     }},
    {"ice", 7,
     [](const LevelRecord& r, int) {
         return HasCode(r, CODE_FREEZER_ANY, CODE_FREEZER_COLOUR + LevelRecord::COLOUR_COUNT - 1);
     }},
    {"explode", 10,
     [](const LevelRecord& r, int) { return HasCode(r, CODE_EXPLODE, CODE_EXPLODE) || r.GetExplodeCap() > 0; }},
    {"star and coin", 13,
     [](const LevelRecord& r, int) { return HasCode(r, CODE_COIN, CODE_STAR) || r.GetStarCap() > 0; }},
    {"horn", 17, [](const LevelRecord& r, int) { return HasCode(r, CODE_HORN, CODE_HORN) || r.GetHornCap() > 0; }},
    {"line", 20, [](const LevelRecord& r, int) { return HasCode(r, CODE_LINE, CODE_LINE) || r.GetLineCap() > 0; }},
    {"recolour spell", 21, [](const LevelRecord& r, int) { return r.GetSpellCost(2) > 0; }},
    {"shift", 22, [](const LevelRecord& r, int) { return HasCode(r, CODE_SHIFT, CODE_SHIFT) || r.GetShiftCap() > 0; }},
    {"tornado", 23,
     [](const LevelRecord& r, int) { return HasCode(r, CODE_TORNADO, CODE_TORNADO) || r.GetTornadoCap() > 0; }},
    {"wall", 27, [](const LevelRecord& r, int) { return HasCode(r, CODE_WALL, CODE_WALL); }},
    {"colour rune", 30,
     [](const LevelRecord& r, int) {
         return HasCode(r, CODE_COLOUR_CLEAR, CODE_COLOUR_CLEAR) || r.GetColourClearCap() > 0;
     }},
    // Ice spreads when new freezers may appear, or when placed ones grow within the turns the level lasts.
    {"spreading ice", 33,
     [](const LevelRecord& r, int turns) {
         bool ice = HasCode(r, CODE_FREEZER_ANY, CODE_FREEZER_COLOUR + LevelRecord::COLOUR_COUNT - 1);
         return r.GetSpreadingFreezerCap() > 0 || (ice && r.GetSpreadPeriod() <= turns);
     }},
    {"sixth colour", 37, [](const LevelRecord& r, int) { return r.HasSixColours(); }},
};

class LevelDesignTest : public PlayFixture {
protected:
    const LevelRecord& SelectLevel(int level) {
        Levels()->Select(level - 1);
        return Levels()->GetRecord();
    }

    // Plays the current level's potion at the stage's pace: after each chain's seconds the potion is
    // refilled by the gems removed and its drain takes one faster step. Per-goal refills are left out, so
    // the result errs on the short side. The level at the end, or -1 once the potion has run out.
    float PlayPotion(const StageDesign& design, int chains) {
        constexpr float FRAME = 0.05f;
        CPotion potion(m_scene, false);
        potion.SetPaused(false);
        int frames = static_cast<int>(std::lround(design.secondsPerChain / FRAME));
        for (int chain = 0; chain < chains; ++chain) {
            for (int frame = 0; frame < frames; ++frame) {
                potion.Update(FRAME);
            }
            if (potion.IsEmpty()) {
                return -1.0f;
            }
            potion.Refill(design.chipsPerChain);
            potion.IncreaseDrain();
        }
        return potion.GetLevel();
    }
};

TEST_F(LevelDesignTest, EveryLevelKeepsToItsLocation) {
    for (int level = 1; level <= REGULAR_LEVELS; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const StageDesign& design = DesignOf(level);
        const LevelRecord& r = SelectLevel(level);
        EXPECT_EQ(r.GetBonusKind(), 0);
        EXPECT_EQ(r.GetStage(), design.stage);
        EXPECT_EQ(r.GetEventNumber(), EventOf(level));
        ASSERT_EQ(Levels()->GetColourCount(), design.colours);

        int total = 0;
        for (int colour = 0; colour < design.colours; ++colour) {
            EXPECT_GE(r.GetGoal(colour), 0) << "colour " << colour;
            total += std::max(r.GetGoal(colour), 0);
        }
        EXPECT_GT(total, 0);
        EXPECT_GE(total, design.goalsLow);
        EXPECT_LE(total, design.goalsHigh);

        EXPECT_GE(r.GetPotionLowMark(), LevelRecord::MIN_POTION_LOW_MARK);
        EXPECT_LE(r.GetPotionLowMark(), LevelRecord::MAX_POTION_LOW_MARK);
        for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
            int code = r.GetCellCode(cell);
            bool known = code == LevelRecord::CODE_RANDOM_CHIP || CodeColour(code) >= 0 ||
                         (code >= LevelRecord::CODE_LAST_PLAIN && code <= CODE_WALL) || code == CODE_FREEZER_ANY ||
                         code == CODE_PHANTOM_ANY;
            EXPECT_TRUE(known) << "cell " << cell << " code " << code;
            EXPECT_LT(CodeColour(code), design.colours) << "cell " << cell << " code " << code;
        }
    }
}

TEST_F(LevelDesignTest, GoalsGrowFromLocationToLocation) {
    double previous = 0.0;
    for (int stage = 1; stage <= 5; ++stage) {
        double total = 0.0;
        for (int level = (stage - 1) * 10 + 1; level <= stage * 10; ++level) {
            const LevelRecord& r = SelectLevel(level);
            for (int colour = 0; colour < Levels()->GetColourCount(); ++colour) {
                total += r.GetGoal(colour);
            }
        }
        EXPECT_GT(total / 10.0, previous) << "stage " << stage;
        previous = total / 10.0;
    }
}

TEST_F(LevelDesignTest, PotionLeavesTimeToSpareEarlyAndPressureLate) {
    for (int level = 1; level <= REGULAR_LEVELS; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const StageDesign& design = DesignOf(level);
        const LevelRecord& r = SelectLevel(level);
        ASSERT_GT(r.GetPotionDrain(), 0.0f);
        float bottleChains = static_cast<float>(CPotion::CAPACITY) / (r.GetPotionDrain() * design.secondsPerChain);
        EXPECT_GE(bottleChains, static_cast<float>(design.bottleChains));

        float end = PlayPotion(design, ChainsToFinish(r, design.colours, design.chipsPerChain));
        EXPECT_GE(end, design.endLow) << "the potion ends too low (-1: it ran out)";
        EXPECT_LE(end, design.endHigh) << "the potion ends too high for the pressure this location should bring";
    }
}

TEST_F(LevelDesignTest, ItemsAndObstaclesArriveInOrder) {
    for (const Introduction& item : INTRODUCTIONS) {
        SCOPED_TRACE(item.what);
        for (int level = 1; level <= item.level; ++level) {
            const StageDesign& design = DesignOf(level);
            const LevelRecord& r = SelectLevel(level);
            int turns = ChainsToFinish(r, Levels()->GetColourCount(), design.chipsPerChain);
            EXPECT_EQ(item.present(r, turns), level == item.level) << "level " << level;
        }
    }
}

TEST_F(LevelDesignTest, CapsAgreeWithChances) {
    for (int level = 1; level <= REGULAR_LEVELS; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const LevelRecord& r = SelectLevel(level);
        // A chance without a cap never makes the item; a cap without a chance never fills.
        struct Kind {
            const char* name;
            int cap;
            int chance;
        } kinds[] = {
            {"wooden shield", r.GetWoodenShieldCap(), r.GetWoodenShieldChance()},
            {"metal shield", r.GetMetalShieldCap(), r.GetMetalShieldChance()},
            {"roller", r.GetRollerCap(), r.GetRollerChance()},
            {"shift", r.GetShiftCap(), r.GetShiftChance()},
            {"tornado", r.GetTornadoCap(), r.GetTornadoChance()},
            {"horn", r.GetHornCap(), r.GetHornChance()},
            {"phantom", r.GetPhantomCap(), r.GetPhantomChance()},
        };
        for (const Kind& kind : kinds) {
            EXPECT_EQ(kind.cap > 0, kind.chance > 0) << kind.name;
        }
        bool tornadoes = HasCode(r, CODE_TORNADO, CODE_TORNADO) || r.GetTornadoCap() > 0;
        EXPECT_EQ(r.GetTornadoTargets() > 0, tornadoes);
    }
}

// The tutorial lets only cell 10 start the first chain: a chain of three of one fixed colour must run
// from it through the board's real neighbours.
TEST_F(LevelDesignTest, FirstLessonChainStartsAtCellTen) {
    CTestBoard board(m_scene);
    const LevelRecord& r = SelectLevel(1);
    int colour = CodeColour(r.GetCellCode(TUTORIAL_CELL));
    ASSERT_GE(colour, 0);
    ASSERT_LT(colour, Levels()->GetColourCount());
    std::vector<CBoardCell*> path = {board.GetCell(TUTORIAL_CELL)};
    bool found = false;
    auto extend = [&](auto& self) -> void {
        if (static_cast<int>(path.size()) == TUTORIAL_CHAIN) {
            found = true;
            return;
        }
        for (CBoardCell* next : path.back()->GetNeighbours()) {
            bool used = std::find(path.begin(), path.end(), next) != path.end();
            if (!found && !used && r.GetCellCode(next->GetNumber()) == colour) {
                path.push_back(next);
                self(self);
                path.pop_back();
            }
        }
    };
    extend(extend);
    EXPECT_TRUE(found);
}

// Each figure level hides its special figure: some set of cells fixed to one colour, exactly the figure's
// length, that the game's own figure test accepts as a chain on the real board.
TEST_F(LevelDesignTest, FigureLevelsHideTheirFigure) {
    CTestBoard board(m_scene);
    for (int level = 1; level <= REGULAR_LEVELS; ++level) {
        int figure = SpecialFigures::FigureOfLevel(level);
        if (figure < 0) {
            continue;
        }
        const LevelRecord& r = SelectLevel(level);
        bool found = false;
        for (int colour = 0; colour < Levels()->GetColourCount() && !found; ++colour) {
            std::vector<CBoardCell*> chain;
            for (int cell = 0; cell < static_cast<int>(board.GetCells().size()); ++cell) {
                if (r.GetCellCode(cell) == colour) {
                    chain.push_back(board.GetCell(cell));
                }
            }
            // The figure is the colour's whole fixed group or none of it.
            for (CBoardCell* cell : chain) {
                cell->SetInChain(true);
            }
            found = SpecialFigures::Matches(chain, figure);
            for (CBoardCell* cell : chain) {
                cell->SetInChain(false);
            }
        }
        EXPECT_TRUE(found) << "level " << level;
    }
}

// Walls never move, so every other cell must stay reachable from every other: chains, sliding gems and
// spreading ice all travel between neighbours.
TEST_F(LevelDesignTest, WallsNeverCutTheBoard) {
    CTestBoard board(m_scene);
    for (int level = 1; level <= REGULAR_LEVELS; ++level) {
        const LevelRecord& r = SelectLevel(level);
        std::set<int> open;
        for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
            if (r.GetCellCode(cell) != CODE_WALL) {
                open.insert(cell);
            }
        }
        std::set<int> reached = {*open.begin()};
        std::vector<int> todo = {*open.begin()};
        while (!todo.empty()) {
            int cell = todo.back();
            todo.pop_back();
            for (CBoardCell* next : board.GetCell(cell)->GetNeighbours()) {
                if (open.count(next->GetNumber()) != 0 && reached.insert(next->GetNumber()).second) {
                    todo.push_back(next->GetNumber());
                }
            }
        }
        EXPECT_EQ(reached.size(), open.size()) << "level " << level;
    }
}

} // namespace
