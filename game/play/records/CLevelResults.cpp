// The results of a finished level: progress, score, records, rank, trophies and medals.
#include "game/play/records/CLevelResults.h"

namespace {

// Writes a finished level's figures into the player's record and reports what was newly given.
// Duels store only score and mana; other levels update progress, score, rank, streaks and chain
// records, then grant trophies and medals not yet held. TrophyEarned and MedalEarned read the
// record as already updated, so the counts and streaks must be raised before the award loops run.
constexpr int FIRST_BONUS_LEVEL = 51;
constexpr int BONUS_LEVEL_BASE = 50;
constexpr int BONUS_LEVELS = 5;
constexpr int REGULAR_LEVELS = 50;
constexpr int FIGURE_MEDALS = 4;

} // namespace

// Strength 0 gives 100, 2 gives 150, and any other value (4 included) gives 250.
int CLevelResults::DuelManaBonus(int aiLevel) {
    if (aiLevel == 0) {
        return 100;
    }
    return aiLevel == 2 ? 150 : 250;
}

bool CLevelResults::TrophyEarned(const PlayerProfile& profile, int trophy) {
    switch (trophy) {
    case 0:
        return profile.GetLevelHighestCombo() >= COMBO_TROPHY;
    case 1:
        return profile.GetLevelLongestChain() > CHAIN_TROPHY;
    case 2:
        return profile.WasPotionFilled();
    case 3:
        return profile.GetBlastChains() > BLAST_TROPHY;
    case 4:
        return profile.GetSpecialFiguresFound() == PlayerProfile::SPECIAL_FIGURE_COUNT - 1;
    case 5:
        return profile.GetBonusLevelsCompleted() == BONUS_LEVELS;
    case 6:
        return profile.GetRegularLevelsCompleted() == REGULAR_LEVELS;
    default:
        return false;
    }
}

bool CLevelResults::MedalEarned(const PlayerProfile& profile, int medal) {
    if (medal < 0 || medal >= PlayerProfile::MEDAL_COUNT) {
        return false;
    }
    // Medals come in groups of four: medal 5 is group 1, step 1, which is earned at a streak of
    // exactly 20 levels without a low potion.
    int group = medal / FIGURE_MEDALS;
    int step = medal % FIGURE_MEDALS;
    switch (group) {
    case 0:
        return profile.GetSpecialFiguresFound() == step + 1;
    case 1:
        return profile.GetLevelsWithoutLowPotion() == LOW_POTION_STREAKS[step];
    default:
        // This streak also grows on bonus levels, where medals are not given: a streak that passed the
        // mark there still earns the medal on the next regular level.
        return profile.GetLevelsWithoutSpell() >= SPELL_FREE_STREAKS[step];
    }
}

void CLevelResults::Apply(PlayerProfile& profile, const LevelFigures& figures, LevelAwards& awards) {
    // Only the trophy and medal arrays are cleared here, so they mark just this level's awards.
    for (std::uint8_t& entry : awards.newTrophies) {
        entry = 0;
    }
    for (std::uint8_t& entry : awards.newMedals) {
        entry = 0;
    }
    if (figures.isDuel) {
        // Outcomes 0 and 1 are wins; a lost duel returns without writing anything.
        if (figures.duelOutcome == 0 || figures.duelOutcome == 1) {
            profile.SetLastMana(figures.mana + DuelManaBonus(figures.aiLevel));
            profile.SetTotalScore(figures.totalScore);
        }
        return;
    }
    int level = figures.levelNumber;
    bool regular = level < FIRST_BONUS_LEVEL;
    bool countedBonus = !regular && !figures.fromBonusSelector;
    // A level counts as new when fewer levels than its number are completed: bonus level 53 is new
    // while fewer than 3 bonus levels are done. Bonus levels started from the selector never
    // count.
    bool firstRegular = regular && profile.GetRegularLevelsCompleted() < level;
    bool firstBonus = countedBonus && profile.GetBonusLevelsCompleted() < level - BONUS_LEVEL_BASE;
    if (firstRegular) {
        profile.SetLastFirstCompletion(level - 1);
        profile.SetRegularProgress(profile.GetRegularProgress() + 1);
    } else if (firstBonus) {
        profile.SetLastFirstCompletion(level - 1);
        profile.SetBonusProgress(profile.GetBonusProgress() + 1);
    }

    profile.SetTotalScore(figures.totalScore);
    profile.SetLastMana(figures.mana);

    // The loop can climb several ranks at once: at rank 0 a total of 36000 passes 10000, 20000 and
    // 35000 and reaches rank 3. The MAX_RANK bound keeps the threshold index inside the array.
    while (profile.GetRank() < PlayerProfile::MAX_RANK &&
           profile.GetTotalScore() >= RANK_THRESHOLDS[profile.GetRank()]) {
        profile.SetRank(profile.GetRank() + 1);
        awards.rankChanged = true;
        awards.noticePending = true;
    }

    // Completion counts rise after the rank and before the trophy loop, so trophies 5 and 6 see
    // this level.
    if (firstRegular) {
        profile.SetRegularLevelsCompleted(profile.GetRegularLevelsCompleted() + 1);
    } else if (firstBonus) {
        profile.SetBonusLevelsCompleted(profile.GetBonusLevelsCompleted() + 1);
    }
    bool regularBoard = figures.bonusKind == 0;
    if (regular) {
        // The low-potion streak moves only on regular levels; the spell streak moves on every
        // non-duel level.
        profile.SetLevelsWithoutLowPotion(figures.potionLow ? 0 : profile.GetLevelsWithoutLowPotion() + 1);
    }
    profile.SetLevelsWithoutSpell(figures.spellCast ? 0 : profile.GetLevelsWithoutSpell() + 1);
    if (figures.longestChain > profile.GetLevelLongestChain()) {
        profile.SetLevelLongestChain(figures.longestChain);
    }
    // The level's longest chain also raises the all-time record.
    if (profile.GetLevelLongestChain() > profile.GetLongestChain()) {
        profile.SetLongestChain(profile.GetLevelLongestChain());
    }
    profile.SetSpellsCast(profile.GetSpellsCast() + figures.spellsCast);

    for (int trophy = 0; trophy < PlayerProfile::TROPHY_COUNT; ++trophy) {
        if (!profile.HasTrophy(trophy) && TrophyEarned(profile, trophy)) {
            profile.SetTrophy(trophy, true);
            awards.newTrophies[trophy] = 1;
            awards.noticePending = true;
        }
    }
    for (int medal = 0; medal < PlayerProfile::MEDAL_COUNT; ++medal) {
        // Medals are given only on boards whose bonus kind is 0.
        if (regularBoard && !profile.HasMedal(medal) && MedalEarned(profile, medal)) {
            profile.SetMedal(medal, true);
            awards.newMedals[medal] = 1;
            awards.noticePending = true;
        }
    }
}
