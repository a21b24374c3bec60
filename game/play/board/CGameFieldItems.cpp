// The regular board's moving items, after the chain that held one has been resolved: the roller turns
// the ring of cells around the chain's end, the shift pushes two lines through it one step each, and the
// tornado flies to a number of random plain chips and takes them one by one.
#include <cmath>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/board/CTornadoItem.h"
#include "game/play/scene/PlayServices.h"

namespace {

// ShiftLine treats a direction index and (index + 2) % 4 as the two ways along one line, and
// (index + 1) % 4 as the axis of the crossing line.
constexpr int DIRECTIONS = 4;
// RingAround yields 8 cells only when the centre has four neighbours and four diagonal cells, and
// only then is the path run as a closed loop. At a corner, 2 neighbours and 1 diagonal give 3
// cells, so the path is open and its last chip is carried off.
constexpr int FULL_RING = 8;
// Draws of a random cell before the tornado takes the free cells in board order instead: a real
// random source never gets there, a stuck one must not hang the board.
constexpr int TORNADO_DRAWS = 10000;

// Gives -1, 0 or 1 per axis for a moving chip's direction. A target 40 units to the left on the
// same row gives dirX -1 and dirY 0.
int Sign(float value) { return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0); }

// The mark keeps ChooseTornadoTargets from taking one cell twice. A null cell, such as one GetCell
// did not return, never qualifies.
bool TakenByTornado(const CBoardCell* cell) {
    return cell != nullptr && !cell->IsMarked() && cell->GetChip() != nullptr &&
           cell->GetChip()->GetType() == CChip::TYPE_PLAIN;
}

} // namespace

// Collects the centre's neighbours first, then each other cell that touches at least two of them,
// which are the diagonal cells. The result is not in ring order, so StartItemEffect passes it
// through OrderPath. A null centre gives an empty ring.
std::vector<CBoardCell*> CGameField::RingAround(const CBoardCell* centre) const {
    std::vector<CBoardCell*> ring;
    if (centre == nullptr) {
        return ring;
    }
    const std::vector<CBoardCell*>& neighbours = centre->GetNeighbours();
    ring = neighbours;
    for (CBoardCell* cell : m_cells) {
        if (cell == centre || centre->HasNeighbour(cell)) {
            continue;
        }
        int touching = 0;
        for (const CBoardCell* neighbour : neighbours) {
            touching += neighbour->HasNeighbour(cell) ? 1 : 0;
        }
        if (touching >= 2) {
            ring.push_back(cell);
        }
    }
    return ring;
}

// Grows a path greedily. It appends the first remaining cell that touches the tail, or else
// prepends one that touches the head, and stops when neither end touches anything left, dropping
// those cells. For N, E, S, W, NE, SE, SW, NW it builds N, NE, E, SE, S, SW, W, NW. The vector is
// taken by value, so the caller's copy is untouched.
std::vector<CBoardCell*> CGameField::OrderPath(std::vector<CBoardCell*> cells) {
    std::vector<CBoardCell*> path;
    if (cells.empty()) {
        return path;
    }
    path.push_back(cells.front());
    cells.erase(cells.begin());
    while (!cells.empty()) {
        auto next = cells.begin();
        while (next != cells.end() && !path.back()->HasNeighbour(*next)) {
            ++next;
        }
        if (next != cells.end()) {
            path.push_back(*next);
            cells.erase(next);
            continue;
        }
        auto before = cells.begin();
        while (before != cells.end() && !path.front()->HasNeighbour(*before)) {
            ++before;
        }
        if (before == cells.end()) {
            break;
        }
        path.insert(path.begin(), *before);
        cells.erase(before);
    }
    return path;
}

// Pass 1 runs along the direction of the chain end's first neighbour, and any other pass runs a
// quarter turn from it. The line holds the centre plus every cell out to the edge both ways,
// ordered into one run by OrderPath. It is empty without a chain end, without neighbours, or when
// DirectionOf gives a negative value.
std::vector<CBoardCell*> CGameField::ShiftLine(int pass) const {
    CBoardCell* centre = m_chainEnd;
    if (centre == nullptr || centre->GetNeighbours().empty()) {
        return {};
    }
    int axis = centre->DirectionOf(centre->GetNeighbours().front());
    if (axis < 0) {
        return {};
    }
    if (pass != 1) {
        axis = (axis + 1) % DIRECTIONS;
    }
    std::vector<CBoardCell*> cells{centre};
    for (int direction : {axis, (axis + 2) % DIRECTIONS}) {
        for (CBoardCell* at = centre->NeighbourAt(direction); at != nullptr; at = at->NeighbourAt(direction)) {
            cells.push_back(at);
        }
    }
    return OrderPath(cells);
}

// Each chip moves one cell along the path, and on a ring the last one wraps to the first. On an
// open path the chip at the end has nowhere to go and is lifted into m_carried. Source cells are
// emptied and hidden at once, and MoveChips then plays the queued m_moving entries. Cells without
// a chip are skipped.
void CGameField::MoveAlongPath(const std::vector<CBoardCell*>& path, bool ring) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        CBoardCell* cell = path[i];
        CChip* chip = cell->GetChip();
        if (chip == nullptr) {
            continue;
        }
        CBoardCell* to = i + 1 < path.size() ? path[i + 1] : (ring ? path.front() : nullptr);
        cell->SetChip(nullptr);
        cell->SetVisible(false);
        if (to == nullptr) {
            delete m_carried; // never more than one: placed before the next step
            m_carried = chip;
            continue;
        }
        MovingChip moving;
        moving.from = cell;
        moving.to = to;
        moving.chip = chip;
        moving.dirX = Sign(to->GetX() - cell->GetX());
        moving.dirY = Sign(to->GetY() - cell->GetY());
        m_moving.push_back(std::move(moving));
    }
}

// Puts the carried chip into the first cell in board order that has no chip. If no cell is free,
// the chip stays carried.
void CGameField::PlaceCarriedChip() {
    if (m_carried == nullptr) {
        return;
    }
    for (CBoardCell* cell : m_cells) {
        if (cell->GetChip() == nullptr) {
            m_carried->SetPos(cell->GetX(), cell->GetY());
            cell->SetChip(m_carried);
            cell->SetVisible(true);
            m_carried = nullptr;
            return;
        }
    }
}

// Caps the count at the number of qualifying cells so the draws can finish. For example, asking
// for 5 with 3 plain chips on the board gives 3. Random draws come first, and cells in board order
// fill any shortfall.
void CGameField::ChooseTornadoTargets(int count) {
    m_tornadoTargets.clear();
    int free = 0;
    for (const CBoardCell* cell : m_cells) {
        free += TakenByTornado(cell) ? 1 : 0;
    }
    int wanted = count < free ? count : free;
    for (int draw = 0; static_cast<int>(m_tornadoTargets.size()) < wanted && draw < TORNADO_DRAWS; ++draw) {
        CBoardCell* cell = GetCell(Random(0, LevelRecord::CELL_COUNT - 1));
        if (TakenByTornado(cell)) {
            cell->SetMarked(true);
            m_tornadoTargets.push_back(cell);
        }
    }
    for (CBoardCell* cell : m_cells) {
        if (static_cast<int>(m_tornadoTargets.size()) < wanted && TakenByTornado(cell)) {
            cell->SetMarked(true);
            m_tornadoTargets.push_back(cell);
        }
    }
    // Marks are cleared here because UpdateItemMotion marks each target only on arrival, and
    // RemoveMarkedChips takes every marked cell. Stale marks would remove all the targets at once.
    for (CBoardCell* cell : m_cells) {
        cell->SetMarked(false);
    }
}

// Resetting the pass count and the pending item lets the next item start again from pass 0.
void CGameField::FinishItem() {
    m_shiftPass = 0;
    m_pendingItem = -1;
    SetState(STATE_PLAY);
}

// Roller and shift start chip motion. Tornado picks its targets and launches a flying item at the
// first one. Any other type finishes at once. A shift comes here twice, because UpdateItemMotion
// returns to STATE_ITEM_EFFECT after pass 1.
void CGameField::StartItemEffect() {
    switch (m_pendingItem) {
    case CChip::TYPE_ROLLER: {
        PlayServices::PlaySound(SOUND_ROLLER);
        std::vector<CBoardCell*> path = OrderPath(RingAround(m_chainEnd));
        MoveAlongPath(path, path.size() == FULL_RING);
        break;
    }
    case CChip::TYPE_SHIFT:
        PlayServices::PlaySound(SOUND_SHIFT);
        // Incremented first, so the first shift uses pass 1 and the second uses pass 2.
        ++m_shiftPass;
        MoveAlongPath(ShiftLine(m_shiftPass), false);
        break;
    case CChip::TYPE_TORNADO: {
        CLevelStore* store = CLevelStore::GetInstance();
        // Without a level store the count is 0, no target is chosen, and the item finishes below.
        ChooseTornadoTargets(store != nullptr ? store->GetRecord().GetTornadoTargets() : 0);
        CBoardCell* from = m_itemCell != nullptr ? m_itemCell : m_chainEnd;
        if (m_tornadoTargets.empty() || from == nullptr) {
            // Nothing to take: the turn goes on without a tornado.
            m_tornadoTargets.clear();
            FinishItem();
            return;
        }
        PlayServices::PlaySound(SOUND_TORNADO, true);
        // Any earlier tornado is deleted first. The new one is reached afterwards only through
        // CTornadoItem::GetCurrent.
        delete CTornadoItem::GetCurrent();
        auto* tornado = new CTornadoItem(from->GetX(), from->GetY());
        tornado->SetTarget(m_tornadoTargets.front()->GetX(), m_tornadoTargets.front()->GetY(), false);
        break;
    }
    default:
        FinishItem();
        return;
    }
    SetState(STATE_ITEM_MOTION);
}

// Roller and shift wait until MoveChips has emptied m_moving, then place the carried chip. Tornado
// flies to the front target, removes its chip on arrival and heads for the next. After the last
// target it moves to STATE_REFILL rather than play, so the emptied cells are filled.
void CGameField::UpdateItemMotion(float dt) {
    if (m_pendingItem != CChip::TYPE_TORNADO) {
        MoveChips(dt);
        if (!m_moving.empty()) {
            return;
        }
        PlaceCarriedChip();
        if (m_pendingItem == CChip::TYPE_SHIFT && m_shiftPass == 1) {
            SetState(STATE_ITEM_EFFECT);
            return;
        }
        FinishItem();
        return;
    }
    CTornadoItem* tornado = CTornadoItem::GetCurrent();
    if (tornado == nullptr || m_tornadoTargets.empty()) {
        delete tornado;
        PlayServices::StopSound(SOUND_TORNADO);
        FinishItem();
        return;
    }
    if (!tornado->IsDone()) {
        tornado->Update(dt);
        // The flying tornado can hit chips on its way between targets.
        tornado->HitChipUnder(m_cells);
        return;
    }
    PlayServices::PlaySound(SOUND_TORNADO_TAKES);
    CBoardCell* target = m_tornadoTargets.front();
    m_tornadoTargets.erase(m_tornadoTargets.begin());
    target->SetMarked(true);
    if (CFAnimation* swirl = GetCellAnimation(target, ANIM_TORNADO_GET)) {
        swirl->SetVisible(true, true);
        swirl->Play(false);
        if (swirl->CountSubstituted(0) > 0) {
            swirl->GetSubstituted(0, 0)->Play(false);
        }
    }
    // Only the marked target goes: the chain that brought the tornado is long gone.
    RemoveMarkedChips();
    bool last = m_tornadoTargets.empty();
    // m_shiftPass is left alone here, since only the shift uses it and FinishItem resets it.
    if (last) {
        SetState(STATE_REFILL);
        PlayServices::StopSound(SOUND_TORNADO);
        delete tornado;
        m_pendingItem = -1;
        return;
    }
    tornado->SetTarget(m_tornadoTargets.front()->GetX(), m_tornadoTargets.front()->GetY(), false);
}
