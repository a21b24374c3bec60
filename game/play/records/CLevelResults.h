// What a finished level leaves in the player's record: progress and completion counts, score and mana,
// the record figures, the rank, and the seven trophies and twelve medals with the windows they still owe.
// The figures of the level are gathered by the board; the rules below only read them and the record, so
// every rule can be tried on a record alone.
#pragma once

#include <cstdint>

#include "game/play/records/PlayerProfile.h"

// The figures of a finished level that the results read.
struct LevelFigures {
    int levelNumber = 1; // 1..50 regular, 51..55 bonus, 56..58 duels
    bool isDuel = false;
    int duelOutcome = 0; // 0 and 1 won, 2..5 lost
    int aiLevel = 0;     // the computer's strength in a duel: 0, 2 or 4
    int bonusKind = 0;   // 0 a regular board
    bool fromBonusSelector = false;
    int totalScore = 0;     // the score keeper's total of the player (over all levels)
    int mana = 0;           // the player's mana at the end
    bool potionLow = false; // the potion fell to its low mark in this level
    bool spellCast = false;
    int spellsCast = 0;
    int longestChain = 0;
};

// What the results gave in this level and the board still has to show.
struct LevelAwards {
    bool rankChanged = false;
    bool noticePending = false;
    std::uint8_t newTrophies[PlayerProfile::TROPHY_COUNT] = {};
    std::uint8_t newMedals[PlayerProfile::MEDAL_COUNT] = {};
};

class CLevelResults {
public:
    static constexpr int RANK_THRESHOLDS[PlayerProfile::MAX_RANK] = {10000,  20000,  35000,  70000, 110000,
                                                                     150000, 200000, 250000, 300000};
    static constexpr int LOW_POTION_STREAKS[4] = {10, 20, 30, 50};
    static constexpr int SPELL_FREE_STREAKS[4] = {10, 15, 20, 30};
    static constexpr int COMBO_TROPHY = 5;
    static constexpr int CHAIN_TROPHY = 15;
    static constexpr int BLAST_TROPHY = 100;

    // Writes the level's results into `profile` and says what they gave. A won duel stores only the score
    // and the mana with the duel's bonus; a lost duel stores nothing. The caller saves the file.
    static void Apply(PlayerProfile& profile, const LevelFigures& figures, LevelAwards& awards);
    // The mana a won duel adds at computer strength 0, 2 or 4.
    static int DuelManaBonus(int aiLevel);
    // Whether trophy 0..6 / medal 0..11 is earned by the record as it stands after a level.
    static bool TrophyEarned(const PlayerProfile& profile, int trophy);
    static bool MedalEarned(const PlayerProfile& profile, int medal);
};
