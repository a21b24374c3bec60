// The five special figures hidden in levels 7, 17, 27, 37 and 47: a chain of exactly the figure's
// length whose cells, walked by direction from the chain's last cell in board order, trace its shape.
// Each pays once per player.
#pragma once

#include <vector>

class CBoardCell;

namespace SpecialFigures {

constexpr int COUNT = 5;
constexpr int MANA = 100;
constexpr int POINTS = 500;
constexpr int SOUND_FOUND = 33;

// The figure (0..4) of level `level`, or -1 when the level has none.
int FigureOfLevel(int level);
// The chain length of figure 0..4.
int Length(int figure);
// True when `chain` draws figure 0..4: it has exactly the figure's length, and every cell reached by the
// figure's steps from the chain's cell with the highest number (a step from that cell or from the cell
// the step before reached) exists and lies in the chain. The cells' in-chain marks are read.
bool Matches(const std::vector<CBoardCell*>& chain, int figure);

} // namespace SpecialFigures
