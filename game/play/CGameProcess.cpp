// The current level number's play order and the play flags.
#include "game/play/CGameProcess.h"

namespace {

// The regular level each bonus level follows, by bonus level 51..55.
constexpr int BONUS_AFTER[] = {4, 14, 24, 34, 44};
constexpr int BONUS_COUNT = 5;

} // namespace

int CGameProcess::s_levelNumber = CGameProcess::FIRST_LEVEL;
unsigned char CGameProcess::s_relaxed = 0;
unsigned char CGameProcess::s_fromBonusSelector = 0;
unsigned char CGameProcess::s_duelFromNoMoreMoves = 0;

void CGameProcess::NextLevelNumber() {
    for (int i = 0; i < BONUS_COUNT; ++i) {
        if (s_levelNumber == BONUS_AFTER[i]) {
            s_levelNumber = FIRST_BONUS_LEVEL + i;
            return;
        }
        if (s_levelNumber == FIRST_BONUS_LEVEL + i) {
            s_levelNumber = BONUS_AFTER[i] + 1;
            return;
        }
    }
    ++s_levelNumber;
    if (s_levelNumber == FIRST_BONUS_LEVEL) {
        s_levelNumber = FIRST_LEVEL;
    }
}

void CGameProcess::PrevLevelNumber() {
    for (int i = 0; i < BONUS_COUNT; ++i) {
        if (s_levelNumber == BONUS_AFTER[i] + 1) {
            s_levelNumber = FIRST_BONUS_LEVEL + i;
            return;
        }
        if (s_levelNumber == FIRST_BONUS_LEVEL + i) {
            s_levelNumber = BONUS_AFTER[i];
            return;
        }
    }
    --s_levelNumber;
    if (s_levelNumber == 0) {
        s_levelNumber = LAST_REGULAR_LEVEL;
    }
}
