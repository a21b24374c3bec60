// Collect the chips, avoid the ghosts: the chips and walls laid out, the figure's steering and its
// collecting, the ghosts' random walk, the contact that ends the game, the counter and the statistics.
#include "game/play/bonus/CBonusLevel4.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/hud/CMover.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/LevelRecord.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr int WALL_CODE = 18;
constexpr int RESULT_PER_SECOND = 5;
// The lessons: the figure, the ghosts, the clock; the character cheers after the last.
constexpr int MESSAGE_FIGURE = 51;
constexpr int MESSAGE_GHOSTS = 52;
constexpr int MESSAGE_CLOCK = 53;
constexpr int FLAG_FIGURE = 242;
constexpr int FLAG_GHOSTS = 243;
constexpr int FLAG_CLOCK = 244;
constexpr int LAST_LESSON = 3;
// The goal scroll's words for the marks: the gems collected.
constexpr const char* MARKS_WORDS = "bonus_marks_4";

bool IsWall(const CBoardCell* cell) {
    // A cell counts as a wall only by its chip's type; an empty cell or a colour chip is open.
    return cell->GetChip() != nullptr && cell->GetChip()->GetType() == CChip::TYPE_WALL;
}

} // namespace

CBonusLevel4::CBonusLevel4(CPlayScene& scene)
    : CBonusBoard(scene, BONUS_KIND, "Bonus_Level_4_statistics", "REGULAR_LEVELS_STATISTICS_4_", LAST_LESSON) {
    if (CFResource* resources = PlayServices::Resources()) {
        resources->LoadModule(MODULE, -1);
    }
    // The list starts with the figure's cell, then each ghost's home cell and the cell it first
    // walks to. An entry is -1 when the home or that neighbour is missing. With two ghosts, five
    // of the six slots are filled.
    int cells[2 + 2 * GHOSTS] = {START_CELL, -1};
    int count = 1;
    for (int g = 0; g < GHOSTS; ++g) {
        CBoardCell* home = GetCell(GHOST_CELLS[g]);
        CBoardCell* first = home != nullptr ? home->NeighbourAt(GHOST_DIRECTIONS[g]) : nullptr;
        cells[count++] = GHOST_CELLS[g];
        cells[count++] = first != nullptr ? first->GetNumber() : -1;
    }
    RequireClearCells(cells, count);
    CreateCellAnimations(m_layer.get(), false);
    RefreshCounter();
    LabelMarks(MARKS_WORDS);
    Begin();
}

CBonusLevel4::~CBonusLevel4() {
    // The ghosts' pictures and movers are released here, in the derived destructor, before the
    // base class's destructor runs.
    DeleteFigure(m_figure);
    for (GhostRecord& ghost : m_ghosts) {
        ghost.animation.reset();
        ghost.mover.reset();
    }
}

int CBonusLevel4::Result() const {
    // Five points per second left: 14 seconds give 70, and a clock run below zero gives 0.
    return std::max(0, RESULT_PER_SECOND * SecondsLeft());
}

void CBonusLevel4::SetState(int state) {
    if (state == STATE_LEVEL_END) {
        for (CFAnimation* picture : {m_figure.animation.get(), m_figure.arrow.get(), m_ghosts[0].animation.get(),
                                     m_ghosts[1].animation.get()}) {
            if (picture != nullptr) {
                picture->SetVisible(false, true);
            }
        }
    }
    CBonusBoard::SetState(state);
}

void CBonusLevel4::StartGame() {
    CLevelStore* store = CLevelStore::GetInstance();
    // Cells that already carry a chip, or have no code in the level record, are left as they are.
    // A missing store gives every cell -1.
    for (CBoardCell* cell : m_cells) {
        int code = store != nullptr ? store->GetRecord().GetCellCode(cell->GetNumber()) : -1;
        if (cell->GetChip() != nullptr || code == -1) {
            continue;
        }
        // Every other code becomes a colour chip of that code and counts towards m_total; walls
        // are not counted.
        if (code == WALL_CODE) {
            auto* wall = new CChip(Scene());
            wall->SetType(CChip::TYPE_WALL, false);
            LayChip(cell, wall);
        } else {
            LayColourChip(cell, code);
            ++m_total;
        }
    }
    PlayServices::PlaySound(SOUND_LAID);
}

void CBonusLevel4::RenderPieces() {
    RenderCellChips();
    m_layer->Render();
}

// ---- the game ----

void CBonusLevel4::UpdateGame(float dt) {
    // If the level laid no colour chips, m_total is 0 and the game ends on its first frame.
    if (m_collected >= m_total) {
        SetState(STATE_LEVEL_END);
        return;
    }
    // The figure and ghosts are created on the first game frame, not in the constructor; the
    // tutorial rows key off whether the figure exists.
    if (m_figure.animation == nullptr) {
        CreatePieces();
    }
    AdvanceFigure(m_figure, dt);
    for (GhostRecord& ghost : m_ghosts) {
        // All movers advance first, then each ghost's picture follows its mover. A ghost whose
        // mover has reached its cell picks the next one in the same frame.
        ghost.mover->Update(dt);
    }
    for (GhostRecord& ghost : m_ghosts) {
        CFVector at = ghost.mover->GetPos();
        ghost.animation->SetPosition(at.x, at.y, true);
        if (ghost.mover->IsDone()) {
            StepGhost(ghost);
        }
    }
    // Collect runs before the contact test, so a chip reached in the same frame as a ghost is
    // still counted.
    Collect();
    if (!m_figure.mover->IsDone()) {
        // Only the moving figure can be caught: a ghost passes one that stands.
        if (TouchesGhost()) {
            SetState(STATE_LEVEL_END);
        }
        return;
    }
    // A standing figure hides its arrow and is steered again. Each step chosen here runs to its
    // target cell before the pointer is read again.
    m_figure.arrow->SetVisible(false, true);
    SteerFigure();
}

void CBonusLevel4::CreatePieces() {
    CreateFigure(m_figure, GetCell(START_CELL), DIRECTION_PARTS[0], FIGURE_SPEED);
    for (int g = 0; g < GHOSTS; ++g) {
        GhostRecord& ghost = m_ghosts[g];
        CBoardCell* home = GetCell(GHOST_CELLS[g]);
        ghost.direction = GHOST_DIRECTIONS[g];
        // The ghost is shown at its home cell and walks to this neighbour. ghost.cell always names
        // the cell being walked to, not the one left behind.
        ghost.cell = home->NeighbourAt(ghost.direction);
        ghost.animation = MakePicture(m_layer.get(), MODULE, "ghost", nullptr, true);
        ghost.animation->SetPosition(home->GetX(), home->GetY(), true);
        ghost.mover = std::make_unique<CMover>();
        ghost.mover->SetSpeed(GHOST_SPEED, 0.0f);
        ghost.mover->SetPos(home->GetX(), home->GetY());
        ghost.mover->SetTarget(ghost.cell->GetX(), ghost.cell->GetY(), false);
    }
}

void CBonusLevel4::StepGhost(GhostRecord& ghost) {
    std::vector<CBoardCell*> candidates;
    for (CBoardCell* neighbour : ghost.cell->GetNeighbours()) {
        if (!IsWall(neighbour)) {
            candidates.push_back(neighbour);
        }
    }
    // The cell behind is dropped only when there are two or more open ways. In a dead end the
    // single open way is the way back, so the ghost turns round.
    if (candidates.size() >= 2) {
        CBoardCell* behind = ghost.cell->OppositeNeighbour(ghost.direction);
        auto back = std::find(candidates.begin(), candidates.end(), behind);
        if (back != candidates.end()) {
            candidates.erase(back);
        }
    }
    // Walled in on every side, the ghost stands and looks again in the next frame.
    if (candidates.empty()) {
        return;
    }
    // In a corridor with open cells ahead and behind, the cell behind has been removed, so the one
    // ahead is taken without a draw.
    CBoardCell* next = candidates.front();
    if (candidates.size() >= 2) {
        next =
            candidates[static_cast<std::size_t>(PlayServices::RandomInt(0, static_cast<int>(candidates.size()) - 1))];
    }
    // The direction is stored so the next step knows which cell lies behind.
    ghost.direction = ghost.cell->DirectionOf(next);
    ghost.cell = next;
    ghost.mover->SetTarget(next->GetX(), next->GetY(), false);
}

void CBonusLevel4::Collect() {
    CBoardCell* cell = m_figure.cell;
    CChip* chip = cell->GetChip();
    CFVector at = m_figure.mover->GetPos();
    // m_figure.cell is the cell being walked to. The chip is taken only once the figure's position
    // has entered that cell, not when the step starts.
    if (chip == nullptr || chip->GetType() == CChip::TYPE_WALL ||
        !cell->Contains(static_cast<int>(at.x), static_cast<int>(at.y))) {
        return;
    }
    // Stopping first restarts the sound when chips are collected in quick succession.
    PlayServices::StopSound(SOUND_COLLECTED);
    PlayServices::PlaySound(SOUND_COLLECTED);
    AddScore(POINTS_PER_CHIP);
    ++m_collected;
    PlayOnce(GetShowItem(cell->GetNumber()));
    // Clearing the chip keeps the next frame from counting it again.
    cell->SetChip(nullptr);
    RefreshCounter();
}

bool CBonusLevel4::TouchesGhost() const {
    CFVector figure = m_figure.mover->GetPos();
    for (const GhostRecord& ghost : m_ghosts) {
        CFVector at = ghost.mover->GetPos();
        // A box test on both axes: offsets of 15 and 19 px touch, while 15 and 21 px do not.
        if (std::fabs(at.x - figure.x) < CONTACT && std::fabs(at.y - figure.y) < CONTACT) {
            return true;
        }
    }
    return false;
}

void CBonusLevel4::SteerFigure() {
    int quarter = 0;
    CBoardCell* next = PointedNeighbour(m_figure, &quarter);
    // The figure may turn back; a wall or the board's edge keeps it standing.
    if (next == nullptr || IsWall(next)) {
        return;
    }
    StepFigure(m_figure, next, quarter);
    // The quarter picks both the figure's walking part and its arrow's part from DIRECTION_PARTS.
    m_figure.animation->PlayPart(DIRECTION_PARTS[quarter], true);
    m_figure.arrow->PlayPart(DIRECTION_PARTS[quarter], true);
}

void CBonusLevel4::RefreshCounter() {
    CFAnimation* counter = BonusIcon();
    if (counter == nullptr) {
        return;
    }
    counter->Stop(false);
    // The counter is hidden while nothing has been collected.
    counter->SetVisible(m_collected != 0, true);
    if (m_collected == 0) {
        return;
    }
    for (int i = 0; i < COUNTER_SLOTS; ++i) {
        // Slots without a substituted animation are skipped.
        if (counter->CountSubstituted(i) < 1) {
            continue;
        }
        CFAnimation* slot = counter->GetSubstituted(i, 0);
        // Each slot shows frame collected-1, capped at its last frame. With 3 collected, frame 2
        // is shown; a slot of only 2 frames stays on frame 1.
        int frame = std::min(m_collected - 1, slot->GetFrameCount() - 1);
        slot->PlayFrames(frame, frame, false);
    }
}

// ---- statistics and lessons ----

int CBonusLevel4::FillStatistics() {
    SetRow(0, COUNT_SECONDS, SecondsLeft(), true);
    SetRow(1, COUNT_SECONDS, Result(), false);
    return Result();
}

void CBonusLevel4::GetTutorialRows(TutorialRow* rows, int* count) {
    PlayerProfile* profile = PlayServices::CurrentProfile();
    bool figure = m_figure.animation != nullptr;
    bool first = profile != nullptr && profile->GetOneTimeFlag(FLAG_FIGURE);
    bool second = profile != nullptr && profile->GetOneTimeFlag(FLAG_GHOSTS);
    // The lessons form a chain: the figure's once the figure exists, the ghosts' once the figure
    // lesson's flag is set, the clock's once the ghosts' flag is set. The last one points at
    // ARROW_AT_DEFAULT instead of a cell.
    rows[0] = TutorialRow{MESSAGE_FIGURE, FLAG_FIGURE, figure, "arrow_tutorial", START_CELL};
    rows[1] = TutorialRow{MESSAGE_GHOSTS, FLAG_GHOSTS, figure && first, "arrow_tutorial", GHOST_CELLS[0]};
    rows[2] = TutorialRow{MESSAGE_CLOCK, FLAG_CLOCK, figure && second, "arrow_tutorial_2", ARROW_AT_DEFAULT};
    *count = 3;
}
