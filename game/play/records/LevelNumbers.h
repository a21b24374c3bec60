// The level numbers of the game's play order: the regular levels, then the bonus levels, then the duels.
// The in-game screen moves through them; the pieces of a level ask which kind of level they are on.
#pragma once

namespace LevelNumbers {

constexpr int FIRST_LEVEL = 1;
constexpr int LAST_REGULAR_LEVEL = 50;
constexpr int FIRST_BONUS_LEVEL = 51;
constexpr int LAST_BONUS_LEVEL = 55;
constexpr int LAST_LEVEL = 58;

} // namespace LevelNumbers
