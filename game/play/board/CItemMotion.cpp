// The regular board's moving items: the roller's ring, the shift's two lines and the tornado's flight.
#include "game/play/board/CItemMotion.h"

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CTornadoItem.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/scene/PlayServices.h"

namespace {

// Count of neighbour directions: ShiftLine turns an axis by one step for the second line and by
// two for the opposite way, both modulo this count.
constexpr int DIRECTIONS = 4;
// Only a roller path of exactly this many cells is moved as a closed ring. Any shorter path is
// moved as an open one, and its last chip is carried off.
constexpr int FULL_RING = 8;
// Draws of a random cell before the tornado takes the free cells in board order instead: a real
// random source never gets there, a stuck one must not hang the board.
constexpr int TORNADO_DRAWS = 10000;

// Gives the unit step of a coordinate difference: 120 - 80 gives 1, 80 - 120 gives -1, and an
// equal coordinate gives 0.
int Sign(float value) {
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// A cell the tornado may pick must exist, must not already be marked as picked, and must hold a
// plain chip. The mark is what keeps one cell from being chosen twice.
bool TakenByTornado(const CBoardCell* cell) {
    return cell != nullptr && !cell->IsMarked() && cell->GetChip() != nullptr &&
           cell->GetChip()->GetType() == CChip::TYPE_PLAIN;
}

} // namespace

CItemMotion::CItemMotion(CGameField& field) : m_field(field) {}

// The tornado goes before the carried chip, as it always went.
CItemMotion::~CItemMotion() {
    m_tornado.reset();
    m_carried.reset();
}

// Taken by value, so erasing cells never touches the caller's vector. Example with A next to B and
// B next to C, given as {A, C, B}: the path starts [A], then B is appended as A's neighbour, then
// C as B's neighbour, giving [A, B, C]. Cells joined to neither end when nothing more fits are
// left out of the result.
std::vector<CBoardCell*> CItemMotion::OrderPath(std::vector<CBoardCell*> cells) {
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
        // Nothing extends the tail, so the head is tried. A start in the middle of a line
        // therefore grows in both directions.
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

std::vector<CBoardCell*> CItemMotion::ShiftLine(int pass) const {
    CBoardCell* centre = m_field.GetChainEnd();
    if (centre == nullptr || centre->GetNeighbours().empty()) {
        return {};
    }
    // The axis is the direction of the chain end's first neighbour. A negative value means that
    // neighbour has no direction, and then no line is built.
    int axis = centre->DirectionOf(centre->GetNeighbours().front());
    if (axis < 0) {
        return {};
    }
    // Any pass other than 1 turns the axis by one step. For example, axis 0 becomes 1, and the
    // line runs along directions 1 and 3.
    if (pass != 1) {
        axis = (axis + 1) % DIRECTIONS;
    }
    std::vector<CBoardCell*> cells{centre};
    // Walks out from the centre both ways until a cell has no neighbour that way. OrderPath then
    // lays these cells out from the far end opposite the axis, through the centre, to the far end
    // along the axis.
    for (int direction : {axis, (axis + 2) % DIRECTIONS}) {
        for (CBoardCell* at = centre->NeighbourAt(direction); at != nullptr; at = at->NeighbourAt(direction)) {
            cells.push_back(at);
        }
    }
    return OrderPath(cells);
}

// Empty cells are skipped. Each chip is taken out of its cell and the cell is hidden; the chip is
// queued on the board to travel to the next path cell. The next cell's own chip leaves in turn as
// the loop reaches it.
void CItemMotion::MoveAlongPath(const std::vector<CBoardCell*>& path, bool ring) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        CBoardCell* cell = path[i];
        if (cell->GetChip() == nullptr) {
            continue;
        }
        // On a ring the last cell sends its chip to the first: with eight cells, index 7 goes to
        // index 0. On an open path the last chip has no target.
        CBoardCell* to = i + 1 < path.size() ? path[i + 1] : (ring ? path.front() : nullptr);
        std::unique_ptr<CChip> chip = cell->TakeChip();
        cell->SetVisible(false);
        if (to == nullptr) {
            m_carried = std::move(chip); // never more than one: placed before the next step
            continue;
        }
        MovingChip moving;
        moving.from = cell;
        moving.to = to;
        moving.chip = std::move(chip);
        // The chip's unit step on each axis, taken from the signs of the coordinate difference
        // between the two cells.
        moving.dirX = Sign(to->GetX() - cell->GetX());
        moving.dirY = Sign(to->GetY() - cell->GetY());
        m_field.m_moving.push_back(std::move(moving));
    }
}

// After the chips have arrived, the carried chip goes into the first chipless cell in board order
// and is moved to that cell's position. If no cell is free, it stays carried.
void CItemMotion::PlaceCarriedChip() {
    if (m_carried == nullptr) {
        return;
    }
    for (CBoardCell* cell : m_field.GetCells()) {
        if (cell->GetChip() == nullptr) {
            m_carried->SetPos(cell->GetX(), cell->GetY());
            cell->SetChip(std::move(m_carried));
            cell->SetVisible(true);
            return;
        }
    }
}

// The count is capped by the number of eligible cells: asking for 5 with 3 plain chips gives 3.
// Random cell numbers may point past the built cells; GetCell then returns null, which
// TakenByTornado rejects. Cells still missing after the random draws are filled in board order. At
// the end every cell's mark is cleared, so the marks only live while targets are being chosen.
void CItemMotion::ChooseTornadoTargets(int count) {
    const std::vector<CBoardCell*>& cells = m_field.GetCells();
    m_tornadoTargets.clear();
    int free = 0;
    for (const CBoardCell* cell : cells) {
        free += TakenByTornado(cell) ? 1 : 0;
    }
    int wanted = count < free ? count : free;
    for (int draw = 0; static_cast<int>(m_tornadoTargets.size()) < wanted && draw < TORNADO_DRAWS; ++draw) {
        CBoardCell* cell = m_field.GetCell(m_field.Random(0, LevelRecord::CELL_COUNT - 1));
        if (TakenByTornado(cell)) {
            cell->SetMarked(true);
            m_tornadoTargets.push_back(cell);
        }
    }
    for (CBoardCell* cell : cells) {
        if (static_cast<int>(m_tornadoTargets.size()) < wanted && TakenByTornado(cell)) {
            cell->SetMarked(true);
            m_tornadoTargets.push_back(cell);
        }
    }
    for (CBoardCell* cell : cells) {
        cell->SetMarked(false);
    }
}

// Resetting the pass makes the next shift start again at pass 1.
void CItemMotion::Finish() {
    m_shiftPass = 0;
    m_field.m_pendingItem = -1;
    m_field.SetState(CGameField::STATE_PLAY);
}

void CItemMotion::Start() {
    switch (m_field.GetPendingItem()) {
    case CChip::TYPE_ROLLER: {
        PlayServices::PlaySound(CGameField::SOUND_ROLLER);
        std::vector<CBoardCell*> path = OrderPath(m_field.RingAround(m_field.GetChainEnd()));
        MoveAlongPath(path, path.size() == FULL_RING);
        break;
    }
    case CChip::TYPE_SHIFT:
        PlayServices::PlaySound(CGameField::SOUND_SHIFT);
        ++m_shiftPass;
        MoveAlongPath(ShiftLine(m_shiftPass), false);
        break;
    case CChip::TYPE_TORNADO: {
        CLevelStore* store = CLevelStore::GetInstance();
        // Without a level store no targets are asked for, so the tornado ends at once below.
        ChooseTornadoTargets(store != nullptr ? store->GetRecord().GetTornadoTargets() : 0);
        // The tornado takes off from the item's cell, or from the chain end when there is no item
        // cell.
        CBoardCell* from = m_field.m_itemCell != nullptr ? m_field.m_itemCell : m_field.GetChainEnd();
        if (m_tornadoTargets.empty() || from == nullptr) {
            // Nothing to take: the turn goes on without a tornado.
            m_tornadoTargets.clear();
            Finish();
            return;
        }
        PlayServices::PlaySound(CGameField::SOUND_TORNADO, true);
        // The old one goes first: a tornado registers itself as the current one while it lives.
        m_tornado.reset();
        m_tornado = std::make_unique<CTornadoItem>(from->GetX(), from->GetY());
        m_tornado->SetTarget(m_tornadoTargets.front()->GetX(), m_tornadoTargets.front()->GetY(), false);
        break;
    }
    default:
        Finish();
        return;
    }
    m_field.SetState(CGameField::STATE_ITEM_MOTION);
}

// For the roller and the shift, nothing happens until every moving chip has arrived. After pass 1
// of a shift the board goes to its item effect state instead of finishing, which keeps the pass
// count for the second line.
void CItemMotion::Update(float dt) {
    if (m_field.GetPendingItem() == CChip::TYPE_TORNADO) {
        UpdateTornado(dt);
        return;
    }
    m_field.MoveChips(dt);
    if (!m_field.GetMovingChips().empty()) {
        return;
    }
    PlaceCarriedChip();
    if (m_field.GetPendingItem() == CChip::TYPE_SHIFT && m_shiftPass == 1) {
        m_field.SetState(CGameField::STATE_ITEM_EFFECT);
        return;
    }
    Finish();
}

// The tornado flies until IsDone, hitting the chip under it each frame. Then it takes its front
// target, plays that cell's swirl and removes the chip. After the last target the board goes to
// refill, and the pending item is cleared directly rather than through Finish.
void CItemMotion::UpdateTornado(float dt) {
    if (m_tornado == nullptr || m_tornadoTargets.empty()) {
        m_tornado.reset();
        PlayServices::StopSound(CGameField::SOUND_TORNADO);
        Finish();
        return;
    }
    if (!m_tornado->IsDone()) {
        m_tornado->Update(dt);
        m_tornado->HitChipUnder(m_field.GetCells());
        return;
    }
    PlayServices::PlaySound(CGameField::SOUND_TORNADO_TAKES);
    CBoardCell* target = m_tornadoTargets.front();
    m_tornadoTargets.erase(m_tornadoTargets.begin());
    // The mark is what RemoveMarkedChips acts on. ChooseTornadoTargets cleared all marks, so only
    // this target goes.
    target->SetMarked(true);
    if (CFAnimation* swirl = m_field.GetCellAnimation(target, CGameField::ANIM_TORNADO_GET)) {
        swirl->SetVisible(true, true);
        swirl->Play(false);
        if (swirl->CountSubstituted(0) > 0) {
            swirl->GetSubstituted(0, 0)->Play(false);
        }
    }
    // Only the marked target goes: the chain that brought the tornado is long gone.
    m_field.RemoveMarkedChips();
    if (m_tornadoTargets.empty()) {
        m_field.SetState(CGameField::STATE_REFILL);
        PlayServices::StopSound(CGameField::SOUND_TORNADO);
        m_tornado.reset();
        m_field.m_pendingItem = -1;
        return;
    }
    // Sends the tornado on to the next target in the order it was chosen.
    m_tornado->SetTarget(m_tornadoTargets.front()->GetX(), m_tornadoTargets.front()->GetY(), false);
}

void CItemMotion::Render() {
    if (m_tornado != nullptr) {
        m_tornado->Render();
    }
}
