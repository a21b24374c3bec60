// The process-wide play values and the level order.
#include "game/play/records/PlayProgress.h"

#include "game/play/records/LevelNumbers.h"

namespace PlayProgress {

namespace {

using LevelNumbers::FIRST_BONUS_LEVEL;
using LevelNumbers::FIRST_LEVEL;
using LevelNumbers::LAST_REGULAR_LEVEL;

// BONUS_AFTER[i] is the regular level after which bonus level FIRST_BONUS_LEVEL + i is played, so
// both directions of the play order pair entries of this table with bonus numbers by index.
constexpr int BONUS_LEVELS = 5;
constexpr int BONUS_AFTER[BONUS_LEVELS] = {4, 14, 24, 34, 44};

// Process-wide state read and written through the functions below; it lives until exit and is
// shared by every caller.
int s_currentLevel = FIRST_LEVEL;
bool s_relaxed = false;
bool s_fromBonusSelector = false;
bool s_duelFromNoMoves = false;
bool s_songsToTrophyRoom = false;
bool s_cheatMode = false;

} // namespace

int CurrentLevel() {
    return s_currentLevel;
}
void SetCurrentLevel(int level) {
    s_currentLevel = level;
}

// Worked case: at level 14 (BONUS_AFTER[1]) the next level is FIRST_BONUS_LEVEL + 1, and from that
// bonus it is 15, so each bonus slots between its table level and the one after.
void NextLevel() {
    for (int i = 0; i < BONUS_LEVELS; ++i) {
        if (s_currentLevel == BONUS_AFTER[i]) {
            s_currentLevel = FIRST_BONUS_LEVEL + i;
            return;
        }
        if (s_currentLevel == FIRST_BONUS_LEVEL + i) {
            s_currentLevel = BONUS_AFTER[i] + 1;
            return;
        }
    }
    // Any other level steps by one; landing on FIRST_BONUS_LEVEL by a plain step wraps to
    // FIRST_LEVEL, so bonus levels are reached only through the table.
    ++s_currentLevel;
    if (s_currentLevel == FIRST_BONUS_LEVEL) {
        s_currentLevel = FIRST_LEVEL;
    }
}

// Mirrors NextLevel: level 15 steps back to bonus FIRST_BONUS_LEVEL + 1 and that bonus steps back
// to 14; stepping below 1 wraps to LAST_REGULAR_LEVEL.
void PrevLevel() {
    for (int i = 0; i < BONUS_LEVELS; ++i) {
        if (s_currentLevel == BONUS_AFTER[i] + 1) {
            s_currentLevel = FIRST_BONUS_LEVEL + i;
            return;
        }
        if (s_currentLevel == FIRST_BONUS_LEVEL + i) {
            s_currentLevel = BONUS_AFTER[i];
            return;
        }
    }
    --s_currentLevel;
    if (s_currentLevel == 0) {
        s_currentLevel = LAST_REGULAR_LEVEL;
    }
}

bool IsRelaxed() {
    return s_relaxed;
}
void SetRelaxed(bool on) {
    s_relaxed = on;
}
bool IsFromBonusSelector() {
    return s_fromBonusSelector;
}
void SetFromBonusSelector(bool on) {
    s_fromBonusSelector = on;
}
bool IsDuelFromNoMoves() {
    return s_duelFromNoMoves;
}
void SetDuelFromNoMoves(bool on) {
    s_duelFromNoMoves = on;
}
bool DoSongsReturnToTrophyRoom() {
    return s_songsToTrophyRoom;
}
void SetSongsReturnToTrophyRoom(bool on) {
    s_songsToTrophyRoom = on;
}
bool IsCheatMode() {
    return s_cheatMode;
}
void SetCheatMode(bool on) {
    s_cheatMode = on;
}

} // namespace PlayProgress
