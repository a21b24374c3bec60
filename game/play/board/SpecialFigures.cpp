// The shapes of the special figures as steps by direction.
#include "game/play/board/SpecialFigures.h"

#include "game/play/board/CBoardCell.h"

namespace SpecialFigures {

namespace {

constexpr int MAX_STEPS = 6;
constexpr int FIRST_LEVEL = 7;
constexpr int LEVEL_SPACING = 10;

// One step: from the start cell S (fromStart) or from the cell the step before reached, towards a
// direction (0 up and right, 1 down and right, 2 down and left, 3 up and left).
struct Step {
    bool fromStart;
    int direction;
};

struct Figure {
    int length;
    int steps;
    Step step[MAX_STEPS];
};

constexpr Figure FIGURES[COUNT] = {
    {4, 3, {{true, 2}, {true, 1}, {false, 2}}},
    {5, 4, {{true, 2}, {true, 1}, {false, 1}, {false, 2}}},
    {5, 4, {{true, 1}, {false, 2}, {false, 1}, {false, 2}}},
    {6, 5, {{true, 1}, {false, 2}, {false, 1}, {false, 0}, {false, 1}}},
    {7, 6, {{true, 2}, {false, 2}, {false, 2}, {false, 1}, {false, 0}, {false, 0}}},
};

} // namespace

int FigureOfLevel(int level) {
    for (int figure = 0; figure < COUNT; ++figure) {
        if (level == FIRST_LEVEL + figure * LEVEL_SPACING) {
            return figure;
        }
    }
    return -1;
}

int Length(int figure) {
    return figure >= 0 && figure < COUNT ? FIGURES[figure].length : 0;
}

bool Matches(const std::vector<CBoardCell*>& chain, int figure) {
    if (figure < 0 || figure >= COUNT || static_cast<int>(chain.size()) != FIGURES[figure].length) {
        return false;
    }
    CBoardCell* start = nullptr;
    for (CBoardCell* cell : chain) {
        if (start == nullptr || cell->GetNumber() > start->GetNumber()) {
            start = cell;
        }
    }
    CBoardCell* previous = start;
    for (int i = 0; i < FIGURES[figure].steps; ++i) {
        const Step& step = FIGURES[figure].step[i];
        CBoardCell* reached = (step.fromStart ? start : previous)->NeighbourAt(step.direction);
        if (reached == nullptr || !reached->IsInChain()) {
            return false;
        }
        previous = reached;
    }
    return true;
}

} // namespace SpecialFigures
