// The process-wide play state the in-game screen owns and the shell sets before it asks for a level:
// the current level number (1..50 regular levels, 51..55 bonus levels, 56..58 duels against the
// computer at strengths 0, 2 and 4) with its next and previous rules in play order, and the play flags.
// Only this state exists here so far; the in-game screen itself joins it.
#pragma once

class CGameProcess {
public:
    static constexpr int FIRST_LEVEL = 1;
    static constexpr int LAST_REGULAR_LEVEL = 50;
    static constexpr int FIRST_BONUS_LEVEL = 51;
    static constexpr int LAST_BONUS_LEVEL = 55;
    static constexpr int DUEL_LEVEL_EASY = 56;
    static constexpr int DUEL_LEVEL_MEDIUM = 57;
    static constexpr int DUEL_LEVEL_HARD = 58;

    // The current level number (1 at start).
    static int GetLevelNumber() { return s_levelNumber; }
    static void SetLevelNumber(int number) { s_levelNumber = number; }
    // Steps the current level number forward in play order: each bonus level follows its regular level
    // (4 -> 51 -> 5, 14 -> 52 -> 15, ...), and after 50 comes 1.
    static void NextLevelNumber();
    // Steps it back in play order: 5 -> 51 -> 4, ...; before 1 comes 50.
    static void PrevLevelNumber();

    // Relaxed mode: the potion neither drains nor refills.
    static bool IsRelaxedMode() { return s_relaxed != 0; }
    static void SetRelaxedMode(bool on) { s_relaxed = on ? 1 : 0; }
    // The level was started from the bonus selector.
    static bool IsFromBonusSelector() { return s_fromBonusSelector != 0; }
    static void SetFromBonusSelector(bool on) { s_fromBonusSelector = on ? 1 : 0; }
    // The duel was started from the no-more-moves dialog (the game then returns to the adventure map).
    static bool IsDuelFromNoMoreMoves() { return s_duelFromNoMoreMoves != 0; }
    static void SetDuelFromNoMoreMoves(bool on) { s_duelFromNoMoreMoves = on ? 1 : 0; }

private:
    static int s_levelNumber;
    static unsigned char s_relaxed;
    static unsigned char s_fromBonusSelector;
    static unsigned char s_duelFromNoMoreMoves;
};
