// Board cells: neighbour links by direction and the outline hit test.
#include "game/play/board/CBoardCell.h"

#include <algorithm>

#include "game/play/board/CChip.h"

bool PointInQuad(const CellPoint* points, int n, int px, int py) {
    for (int i = 0; i < n; ++i) {
        const CellPoint& a = points[i];
        // The modulo wraps the last point back to the first, so n must be at least 1.
        const CellPoint& b = points[(i + 1) % n];
        // Positive on the outer side of a clockwise (screen) edge; zero on the edge itself.
        long long cross =
            static_cast<long long>(px - a.x) * (b.y - a.y) + static_cast<long long>(py - a.y) * (a.x - b.x);
        if (cross > 0) {
            return false;
        }
    }
    return true;
}

CBoardCell::CBoardCell() = default;

CBoardCell::~CBoardCell() = default;

void CBoardCell::SetChip(std::unique_ptr<CChip> chip) {
    m_chip = std::move(chip);
}

std::unique_ptr<CChip> CBoardCell::TakeChip() {
    return std::move(m_chip);
}

void CBoardCell::AddNeighbour(CBoardCell* cell, int direction) {
    // Duplicates are not checked. If a cell is added twice, DirectionOf returns its first pairing
    // and NeighbourAt returns the first cell with that direction.
    m_neighbours.push_back(cell);
    m_directions.push_back(direction);
}

bool CBoardCell::HasNeighbour(const CBoardCell* cell) const {
    return std::find(m_neighbours.begin(), m_neighbours.end(), cell) != m_neighbours.end();
}

int CBoardCell::DirectionOf(const CBoardCell* cell) const {
    for (std::size_t i = 0; i < m_neighbours.size(); ++i) {
        if (m_neighbours[i] == cell) {
            return m_directions[i];
        }
    }
    return NO_DIRECTION;
}

CBoardCell* CBoardCell::NeighbourAt(int direction) const {
    if (direction < 0) {
        return nullptr;
    }
    for (std::size_t i = 0; i < m_directions.size(); ++i) {
        if (m_directions[i] == direction) {
            return m_neighbours[i];
        }
    }
    return nullptr;
}

CBoardCell* CBoardCell::OppositeNeighbour(int direction) const {
    // The direction is wrapped into 0..3 before adding 2. For example, 3 gives 1 and 5 gives 3.
    return NeighbourAt(((direction % 4 + 4) + 2) % 4);
}

void CBoardCell::SetOutline(const CellPoint* points) {
    // Exactly four points are copied, so the caller must pass at least four.
    std::copy(points, points + OUTLINE_POINTS, m_outline);
}

bool CBoardCell::GetColourMark(int colour) const {
    // An out-of-range colour reads false, and SetColourMark ignores it.
    return colour >= 0 && colour < COLOUR_MARKS && m_colourMarks[colour];
}

void CBoardCell::SetColourMark(int colour, bool mark) {
    if (colour >= 0 && colour < COLOUR_MARKS) {
        m_colourMarks[colour] = mark;
    }
}
