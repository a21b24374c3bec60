// The results of a finished level on a player's record alone: rank thresholds, progress and completion
// counts on first completions, replays and bonus levels, the streaks, and the trophies and medals.
#include <gtest/gtest.h>

#include <vector>

#include "game/play/records/CLevelResults.h"

namespace {

// Every row builds its own profile through InitNew, so the expectations below start from a new
// player's values: rank 0, score 0, regular progress 1 and bonus progress 0.
PlayerProfile NewPlayer() {
    PlayerProfile profile;
    profile.InitNew("Ada");
    return profile;
}

LevelFigures Level(int number) {
    LevelFigures figures;
    figures.levelNumber = number;
    // Numbers 51 to 55 get bonus kind 1 and every other number 0, so Level(52) is a bonus level
    // while Level(3), Level(50) and Level(56) are not.
    figures.bonusKind = number >= 51 && number <= 55 ? 1 : 0;
    return figures;
}

// Adds the n flag bytes, so with flags of 0 or 1 it counts the entries newly won; for a new player
// a count above 1 means a row won more than its own entry.
int NewCount(const std::uint8_t* entries, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        count += entries[i];
    }
    return count;
}

// The rows read as rank before, total score, rank after and whether a rank change is announced:
// 10000 gives rank 1, 34999 rank 2, 35000 rank 3 and 300000 rank 9. A lower score never takes a
// rank away (5 stays 5 at a score of 0), and 9 is the top (900000 keeps 9).
TEST(LevelResultsTest, RankFollowsTheTotalScore) {
    struct Row {
        int rankBefore, score, rankAfter;
        bool changed;
    } rows[] = {
        {0, 9999, 0, false},  {0, 10000, 1, true},   {0, 34999, 2, true},   {2, 35000, 3, true},
        {0, 300000, 9, true}, {8, 299999, 8, false}, {9, 900000, 9, false}, {5, 0, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.score);
        PlayerProfile profile = NewPlayer();
        profile.SetRank(row.rankBefore);
        LevelFigures figures = Level(3);
        // The level's total is set on the figures, and from a new player's score of 0 the
        // profile's total afterwards equals it on every row.
        figures.totalScore = row.score;
        LevelAwards awards;
        CLevelResults::Apply(profile, figures, awards);
        EXPECT_EQ(profile.GetRank(), row.rankAfter);
        EXPECT_EQ(awards.rankChanged, row.changed) << "one rank window however many ranks were passed";
        EXPECT_EQ(profile.GetTotalScore(), row.score);
    }
}

// Whether a completion is a first one decides counts and progress: level 1 with none completed
// raises the regular count to 1 and regular progress from 1 to 2, and stores 0 as the last first
// completion, the level number less one (51 stores 50); a replay, a replayed bonus level and a
// bonus level started from the selector leave counts, progress and the last first completion at
// their earlier values.
TEST(LevelResultsTest, ProgressCountsFirstCompletionsOnly) {
    struct Row {
        const char* what;
        int level;
        bool fromSelector;
        int regularDone, bonusDone;         // before
        int regularAfter, bonusAfter;       // completion counts after
        int regularProgress, bonusProgress; // progress counters after (from 1 and 0)
        int lastFirst;
    } rows[] = {
        {"first completion of level 1", 1, false, 0, 0, 1, 0, 2, 0, 0},
        {"replay of level 1", 1, false, 3, 0, 3, 0, 1, 0, -1},
        {"first bonus level", 51, false, 4, 0, 4, 1, 1, 1, 50},
        {"bonus level replayed", 51, false, 4, 1, 4, 1, 1, 0, -1},
        {"bonus level from the selector", 52, true, 14, 1, 14, 1, 1, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlayerProfile profile = NewPlayer();
        profile.SetRegularLevelsCompleted(row.regularDone);
        profile.SetBonusLevelsCompleted(row.bonusDone);
        LevelFigures figures = Level(row.level);
        figures.fromBonusSelector = row.fromSelector;
        // 12000 is past the 10000 of rank 1, so each row, replays included, ends at rank 1.
        figures.totalScore = 12000;
        figures.mana = 42;
        LevelAwards awards;
        CLevelResults::Apply(profile, figures, awards);
        EXPECT_EQ(profile.GetRegularLevelsCompleted(), row.regularAfter);
        EXPECT_EQ(profile.GetBonusLevelsCompleted(), row.bonusAfter);
        EXPECT_EQ(profile.GetRegularProgress(), row.regularProgress);
        EXPECT_EQ(profile.GetBonusProgress(), row.bonusProgress);
        EXPECT_EQ(profile.GetLastFirstCompletion(), row.lastFirst);
        // Score, mana, rank and the spell streak change on a replay as well.
        EXPECT_EQ(profile.GetTotalScore(), 12000);
        EXPECT_EQ(profile.GetLastMana(), 42);
        EXPECT_EQ(profile.GetRank(), 1);
        // spellCast stays false, so every row extends the spell-free streak from 0 to 1, on a
        // bonus level and on a replay as well.
        EXPECT_EQ(profile.GetLevelsWithoutSpell(), 1);
    }
}

// Only outcomes 0 and 1 store anything: mana 10 becomes 110, 160 or 260 for AI levels 0, 2 and 4,
// and the 50000 score is kept; outcomes 2 and 5 leave the mana at -1 and the score at 0.
TEST(LevelResultsTest, DuelsStoreOnlyScoreAndManaOfAWin) {
    struct Row {
        int outcome, aiLevel, mana;
    } rows[] = {{0, 0, 110}, {1, 2, 160}, {0, 4, 260}, {2, 0, -1}, {5, 4, -1}};
    for (const Row& row : rows) {
        PlayerProfile profile = NewPlayer();
        // -1 is written first so a row that stores no mana is told apart from one that stores 0.
        profile.SetLastMana(-1);
        LevelFigures figures = Level(56);
        figures.isDuel = true;
        figures.duelOutcome = row.outcome;
        figures.aiLevel = row.aiLevel;
        figures.mana = 10;
        figures.totalScore = 50000;
        LevelAwards awards;
        CLevelResults::Apply(profile, figures, awards);
        EXPECT_EQ(profile.GetLastMana(), row.mana);
        EXPECT_EQ(profile.GetTotalScore(), row.mana < 0 ? 0 : 50000);
        EXPECT_EQ(profile.GetRank(), 0) << "a duel raises no rank";
        EXPECT_FALSE(awards.noticePending);
    }
}

// Each row sets one value at or just short of one trophy's mark: a combo of 5 (not 4), a chain of
// 16 (not 15), a filled potion, 101 blast chains (not 100), a count of 4 special figures (5 wins
// nothing), level 55 after 4 bonus levels, and level 50 after 49 regular levels.
TEST(LevelResultsTest, Trophies) {
    struct Row {
        const char* what;
        int trophy;
        void (*set)(PlayerProfile&, LevelFigures&);
        bool won;
    } rows[] = {
        {"combo 5", 0, [](PlayerProfile& p, LevelFigures&) { p.SetLevelHighestCombo(5); }, true},
        {"combo 4", 0, [](PlayerProfile& p, LevelFigures&) { p.SetLevelHighestCombo(4); }, false},
        {"chain 16", 1, [](PlayerProfile&, LevelFigures& f) { f.longestChain = 16; }, true},
        {"chain 15", 1, [](PlayerProfile&, LevelFigures& f) { f.longestChain = 15; }, false},
        {"potion filled", 2, [](PlayerProfile& p, LevelFigures&) { p.SetPotionFilled(true); }, true},
        {"101 blasts", 3, [](PlayerProfile& p, LevelFigures&) { p.SetBlastChains(101); }, true},
        {"100 blasts", 3, [](PlayerProfile& p, LevelFigures&) { p.SetBlastChains(100); }, false},
        {"fourth figure", 4, [](PlayerProfile& p, LevelFigures&) { p.SetSpecialFiguresFound(4); }, true},
        {"fifth figure", 4, [](PlayerProfile& p, LevelFigures&) { p.SetSpecialFiguresFound(5); }, false},
        {"fifth bonus level", 5,
         [](PlayerProfile& p, LevelFigures& f) {
             p.SetBonusLevelsCompleted(4);
             f = Level(55);
         },
         true},
        {"level 50", 6,
         [](PlayerProfile& p, LevelFigures& f) {
             p.SetRegularLevelsCompleted(49);
             f = Level(50);
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlayerProfile profile = NewPlayer();
        LevelFigures figures = Level(3);
        // set runs after Level(3) because two rows replace the figures whole with another level.
        row.set(profile, figures);
        LevelAwards awards;
        CLevelResults::Apply(profile, figures, awards);
        EXPECT_EQ(profile.HasTrophy(row.trophy), row.won);
        EXPECT_EQ(awards.newTrophies[row.trophy] != 0, row.won);
        EXPECT_EQ(NewCount(awards.newTrophies, PlayerProfile::TROPHY_COUNT), row.won ? 1 : 0);
        EXPECT_EQ(awards.noticePending, row.won);
        // A trophy already won is not given again.
        LevelAwards again;
        // The second Apply sees the trophy already held, so it flags nothing new although the same
        // figures still meet the mark.
        CLevelResults::Apply(profile, figures, again);
        EXPECT_EQ(again.newTrophies[row.trophy], 0);
    }
}

// A figure count of 1 gives medal 0 and 4 gives medal 3. The low-potion streak gives medal 4 on
// reaching 10 and medal 7 on reaching 50. The spell-free streak gives medal 8 when it rises from
// 9, and still gives it when it rises from 10 to 11; rising from 25 to 26 gives medals 8, 9 and 10
// together. A low potion or a spell cast gives no medal from its streak.
TEST(LevelResultsTest, Medals) {
    struct Row {
        const char* what;
        int level;
        int figures, lowStreak, spellStreak; // before the level
        bool potionLow, spellCast;
        std::vector<int> medals;
    } rows[] = {
        {"first figure", 7, 1, 0, 0, false, true, {0}},
        {"fourth figure", 37, 4, 0, 0, false, true, {3}},
        {"fifth figure", 47, 5, 0, 0, false, true, {}},
        {"tenth level without a low potion", 12, 0, 9, 0, false, true, {4}},
        {"a low potion breaks the streak", 12, 0, 9, 0, true, true, {}},
        {"fiftieth level without a low potion", 50, 0, 49, 0, false, true, {7}},
        {"tenth level without a spell", 12, 0, 0, 9, true, false, {8}},
        {"the streak passed 10 on a bonus level", 12, 0, 0, 10, true, false, {8}},
        {"the streak passed 15 and 20 unseen", 12, 0, 0, 25, true, false, {8, 9, 10}},
        {"a spell breaks the streak", 12, 0, 0, 29, true, true, {}},
        {"no medals on a bonus level", 51, 1, 9, 9, false, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlayerProfile profile = NewPlayer();
        profile.SetSpecialFiguresFound(row.figures);
        profile.SetLevelsWithoutLowPotion(row.lowStreak);
        profile.SetLevelsWithoutSpell(row.spellStreak);
        LevelFigures figures = Level(row.level);
        figures.potionLow = row.potionLow;
        figures.spellCast = row.spellCast;
        LevelAwards awards;
        CLevelResults::Apply(profile, figures, awards);
        std::vector<int> won;
        for (int medal = 0; medal < PlayerProfile::MEDAL_COUNT; ++medal) {
            // A new player holds no medals, so each medal held afterwards must be flagged new, and
            // each flagged one must be held.
            EXPECT_EQ(profile.HasMedal(medal), awards.newMedals[medal] != 0);
            if (awards.newMedals[medal] != 0) {
                won.push_back(medal);
            }
        }
        EXPECT_EQ(won, row.medals);
    }
}

} // namespace
