// Shoot the ghosts, catch what they drop: the graves, the figure on its track, the shots, the waves of
// ghosts with their zig-zag steps, the dropped items' flights and catches, the counter and statistics.
#include "game/play/bonus/CBonusLevel5.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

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

constexpr int MOUSE_PRESSED = 2;
constexpr int SHOOTING_DIRECTION = 3;
constexpr int EDGE_DIRECTION = 1;
constexpr int RESULT_PER_ITEM = 2;
// A drop lands at least this far along the edge row.
constexpr int FIRST_LANDING = 2;
// Out of ten, the chance of a drop while the wave has thrown fewer items than there are ghosts.
constexpr int DROP_CHANCE = 2;
constexpr int DROP_DRAWS = 10;
// The lessons: the ghosts' entry once a few are on the board, then the items; no cheer follows.
constexpr int MESSAGE_GHOSTS = 54;
constexpr int MESSAGE_ITEMS = 55;
constexpr int FLAG_GHOSTS = 245;
constexpr int FLAG_ITEMS = 246;
constexpr int GHOSTS_BEFORE_LESSON = 7;
constexpr int NO_CHEER = 0;
// The goal scroll's words for the marks: the items caught.
constexpr const char* MARKS_WORDS = "bonus_marks_5";

// Null counts as not free, so the board's edge blocks like a grave.
bool IsFree(const CBoardCell* cell) {
    return cell != nullptr && cell->GetChip() == nullptr;
}

// A square box test: both axis offsets must be under the distance.
bool Near(CFVector a, CFVector b, float distance) {
    return std::fabs(a.x - b.x) < distance && std::fabs(a.y - b.y) < distance;
}

} // namespace

CBonusLevel5::CBonusLevel5(CPlayScene& scene)
    : CBonusBoard(scene, BONUS_KIND, "Bonus_Level_5_statistics", "REGULAR_LEVELS_STATISTICS_5_", NO_CHEER) {
    if (CFResource* resources = PlayServices::Resources()) {
        for (const char* module : MODULES) {
            resources->LoadModule(module, -1);
        }
    }
    // Every track cell plus the ghosts' entry cell is passed on as a cell that must be left clear.
    int cells[TRACK_LENGTH + 1];
    std::copy(TRACK, TRACK + TRACK_LENGTH, cells);
    cells[TRACK_LENGTH] = ENTRY_CELL;
    RequireClearCells(cells, TRACK_LENGTH + 1);
    CreateCellAnimations(m_layer.get(), false);
    RefreshCounter();
    LabelMarks(MARKS_WORDS);
    Begin();
}

CBonusLevel5::~CBonusLevel5() {
    DeleteFigure(m_figure);
    m_flyingItems.clear();
    m_ghosts.clear();
    m_fading.clear();
    m_shots.clear();
}

int CBonusLevel5::Result() const {
    // A killed ghost is worth 1 and a caught item 2, so 30 kills and 7 items give 44.
    return std::max(0, m_ghostsKilled + RESULT_PER_ITEM * m_itemsCaught);
}

bool CBonusLevel5::IsOnTrack(const CBoardCell* cell) {
    // A linear search of TRACK by cell number; null is never on the track.
    return cell != nullptr && std::find(TRACK, TRACK + TRACK_LENGTH, cell->GetNumber()) != TRACK + TRACK_LENGTH;
}

// ---- frame ----

void CBonusLevel5::Update(float dt) {
    // This Update sets the whole frame's order: cooldown, hover, graves, flying items, fading
    // pictures, then the state's work and the layers. The shot cooldown runs down in every state
    // and is clamped at zero.
    m_shotCooldown = std::max(0.0f, m_shotCooldown - dt);
    UpdateHover();
    UpdateGraves(dt);
    UpdateFlying(dt);
    UpdateFading();
    UpdateState(dt);
    UpdateLayers(dt);
}

void CBonusLevel5::UpdateGraves(float dt) {
    for (CBoardCell* cell : m_graveCells) {
        // Only graves with a chip on a visible cell are advanced; the same test gates their
        // drawing in RenderPieces.
        if (cell->GetChip() != nullptr && cell->IsVisible()) {
            cell->GetChip()->Update(dt);
        }
    }
    // A broken grave stays until its breaking picture has ended (a grave has no main picture: its rip
    // picture is the one that plays; none at all counts as ended).
    for (std::size_t i = 0; i < m_graveCells.size();) {
        CChip* chip = m_graveCells[i]->GetChip();
        CFAnimation* picture = chip != nullptr ? chip->GetRipPicture() : nullptr;
        // A grave goes only once its chip has become TYPE_PLAIN and its rip picture has stopped.
        // Emptying the cell makes IsFree treat it as open again. The index is not advanced on
        // erase, so the next cell is not skipped.
        if (chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && (picture == nullptr || !picture->IsPlaying())) {
            m_graveCells[i]->SetChip(nullptr);
            m_graveCells.erase(m_graveCells.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void CBonusLevel5::UpdateFlying(float dt) {
    // The items hold still with the rest of the game while a lesson is open or play is held, so they
    // cannot land behind a hint window beyond the figure's reach.
    if (m_state == STATE_PLAY && (m_tutorialStep != 0 || IsPlayHeld())) {
        return;
    }
    for (std::size_t i = 0; i < m_flyingItems.size();) {
        FlyingItem& item = m_flyingItems[i];
        // A frame of dt seconds adds dt/FLIGHT_SECONDS to t, so an item lands after FLIGHT_SECONDS
        // of play that is not held.
        item.t += dt / FLIGHT_SECONDS;
        // An item not caught by the end of its curve plays its hide part. It is then handed to the
        // fading list, which frees it once the part ends.
        if (item.t > 1.0f) {
            item.picture->PlayPart("hide", false);
            Fade(std::move(item.picture));
            m_flyingItems.erase(m_flyingItems.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        CFBezierPoint at;
        // The curve's three points are the start at the ghost, the raised top and the landing
        // cell.
        EvalBezier(&item.curve, item.t, &at);
        item.picture->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y), true);
        ++i;
    }
}

void CBonusLevel5::UpdateFading() {
    // The level base's first layer plays the fading pictures on; here the ended ones go.
    for (std::size_t i = 0; i < m_fading.size();) {
        if (!m_fading[i]->IsPlaying()) {
            m_fading.erase(m_fading.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void CBonusLevel5::Fade(std::unique_ptr<CFAnimation> picture) {
    // Ownership moves to m_fading, and the picture stays on the layer until UpdateFading drops it.
    m_fading.push_back(std::move(picture));
}

void CBonusLevel5::RenderPieces() {
    // Grave chips are drawn before the layer, so ghosts, shots and items appear above them.
    for (CBoardCell* cell : m_graveCells) {
        if (cell->GetChip() != nullptr && cell->IsVisible()) {
            cell->GetChip()->Render();
        }
    }
    m_layer->Render();
}

void CBonusLevel5::SetState(int state) {
    if (state == STATE_LEVEL_END) {
        // At the level end, the figure, its arrow, the shots and the ghosts are hidden; flying
        // items and fading pictures are not touched here.
        for (CFAnimation* picture : {m_figure.animation.get(), m_figure.arrow.get()}) {
            if (picture != nullptr) {
                picture->SetVisible(false, true);
            }
        }
        for (Shot& shot : m_shots) {
            shot.picture->SetVisible(false, true);
        }
        for (WaveGhost& ghost : m_ghosts) {
            ghost.picture->SetVisible(false, true);
        }
    }
    CBonusBoard::SetState(state);
}

void CBonusLevel5::StartGame() {
    CLevelStore* store = CLevelStore::GetInstance();
    for (CBoardCell* cell : m_cells) {
        // Every empty cell with any level code other than -1 becomes a grave; the code's value is
        // not otherwise used.
        if (cell->GetChip() == nullptr && store != nullptr && store->GetRecord().GetCellCode(cell->GetNumber()) != -1) {
            LayGrave(cell);
        }
    }
    PlayServices::PlaySound(SOUND_LAID);
}

void CBonusLevel5::LayGrave(CBoardCell* cell) {
    auto* grave = new CChip(Scene());
    grave->SetType(CChip::TYPE_RIP, false);
    LayChip(cell, grave);
    // This cell list drives the graves' update, drawing, removal and shot tests.
    m_graveCells.push_back(cell);
}

// ---- the game ----

void CBonusLevel5::UpdateGame(float dt) {
    // After a fire or catch part has finished, the figure returns to its looping idle part.
    if (m_figureBusy && m_figure.animation != nullptr && !m_figure.animation->IsPlaying()) {
        m_figureBusy = false;
        m_figure.animation->PlayPart("top_left", true);
    }
    if (m_figure.animation == nullptr) {
        // The figure is created on the first game frame, on the first track cell.
        CreateFigure(m_figure, GetCell(TRACK[0]), "top_left", FIGURE_SPEED);
    }
    // A press fires at most once per SHOT_COOLDOWN seconds.
    if (ButtonState() == MOUSE_PRESSED && m_shotCooldown <= 0.0f) {
        Fire();
    }
    // False means the level ended inside ReleaseGhosts, so nothing else moves this frame.
    if (!ReleaseGhosts()) {
        return;
    }
    AdvanceFigure(m_figure, dt);
    MoveFigure();
    MoveShots(dt);
    ShootGhostsAndGraves();
    // A ghost's contact ends the level here, before the ghosts step.
    if (!MeetGhostsAndItems()) {
        return;
    }
    StepGhosts(dt);
}

void CBonusLevel5::Fire() {
    m_shotCooldown = SHOT_COOLDOWN;
    // m_figure.cell is the cell being walked to, so the shot's line is taken from it even while
    // the figure is still between cells.
    CBoardCell* end = m_figure.cell;
    while (end->NeighbourAt(SHOOTING_DIRECTION) != nullptr) {
        end = end->NeighbourAt(SHOOTING_DIRECTION);
    }
    CFVector at = m_figure.mover->GetPos();
    // The shot keeps the figure's offset from that cell. A figure 10 px right of the cell's centre
    // aims 10 px right of the end cell's centre, so the shot runs parallel to the shooting
    // direction.
    float targetX = end->GetX() + (at.x - m_figure.cell->GetX());
    float targetY = end->GetY() + (at.y - m_figure.cell->GetY());
    Shot shot;
    shot.picture = MakePicture(m_layer.get(), MODULE, "ammo", nullptr, false);
    shot.picture->SetPosition(at.x, at.y, true);
    shot.mover = std::make_unique<CMover>();
    shot.mover->SetSpeed(SHOT_SPEED, 0.0f);
    shot.mover->SetPos(at.x, at.y);
    shot.mover->SetTarget(targetX, targetY, false);
    m_shots.push_back(std::move(shot));
    m_figure.animation->PlayPart("fire", false);
    // m_figureBusy lets UpdateGame return the figure to its idle part once "fire" ends.
    m_figureBusy = true;
}

bool CBonusLevel5::ReleaseGhosts() {
    // With the board empty and ghosts still due in the wave, a ghost may enter at once. Otherwise
    // StepGhosts grants each release when the ghosts step.
    if (m_ghosts.empty() && !m_mayRelease && m_ghostsLeftInWave > 0) {
        m_mayRelease = true;
    }
    // One ghost enters per grant, and only while waves remain.
    if (m_ghostsLeftInWave > 0 && m_mayRelease && m_wavesLeft > 0) {
        m_mayRelease = false;
        CBoardCell* entry = GetCell(ENTRY_CELL);
        WaveGhost ghost;
        ghost.cell = entry;
        // Cell and previous cell both at the entry, with direction 2, make NextGhostCell first try
        // the entry's neighbour in direction 2.
        ghost.previousCell = entry;
        ghost.direction = 2;
        CBoardCell* first = NextGhostCell(ghost);
        // With the entry walled in no ghost comes; the entry is tried again at the next step.
        if (first != nullptr) {
            char effect[16];
            std::snprintf(effect, sizeof(effect), "ghost_%d", PlayServices::RandomInt(0, GHOST_KINDS - 1));
            ghost.cell = first;
            ghost.picture = MakePicture(m_layer.get(), MODULE, effect, "normal", true);
            ghost.picture->SetPosition(entry->GetX(), entry->GetY(), true);
            ghost.mover = std::make_unique<CMover>();
            ghost.mover->SetSpeed(GHOST_SPEED, 0.0f);
            ghost.mover->SetPos(entry->GetX(), entry->GetY());
            ghost.mover->SetTarget(first->GetX(), first->GetY(), false);
            m_ghosts.push_back(std::move(ghost));
            // The wave's last released ghost uses up a wave.
            if (--m_ghostsLeftInWave == 0) {
                --m_wavesLeft;
            }
        }
    }
    // Once the board is clear and the wave is spent, the game ends only when no waves are left and
    // every thrown item has landed or been caught. Otherwise the next wave gets GHOSTS_PER_WAVE
    // ghosts and a fresh item allowance.
    if (m_ghosts.empty() && m_ghostsLeftInWave == 0) {
        if (m_wavesLeft == 0 && m_flyingItems.empty()) {
            SetState(STATE_LEVEL_END);
            return false;
        }
        if (m_wavesLeft != 0) {
            m_ghostsLeftInWave = GHOSTS_PER_WAVE;
            m_itemsThrownInWave = 0;
        }
    }
    return true;
}

void CBonusLevel5::MoveFigure() {
    // The figure is steered only while it stands on a cell.
    if (!m_figure.mover->IsDone()) {
        return;
    }
    m_figure.arrow->SetVisible(false, true);
    int quarter = 0;
    CBoardCell* next = PointedNeighbour(m_figure, &quarter);
    // The figure moves only onto free track cells. Any other pointed neighbour, including a grave
    // on the track or the edge, leaves it standing.
    if (!IsFree(next) || !IsOnTrack(next)) {
        return;
    }
    StepFigure(m_figure, next, quarter);
    // Quarter 0 shows the "top_right" arrow; any other quarter shows "bottom_left".
    m_figure.arrow->PlayPart(quarter == 0 ? "top_right" : "bottom_left", true);
}

void CBonusLevel5::MoveShots(float dt) {
    for (std::size_t i = 0; i < m_shots.size();) {
        Shot& shot = m_shots[i];
        shot.mover->Update(dt);
        CFVector at = shot.mover->GetPos();
        shot.picture->SetPosition(at.x, at.y, true);
        // A shot that reaches the end of its line without a hit fades out there.
        if (shot.mover->IsDone()) {
            shot.mover.reset();
            Fade(std::move(shot.picture));
            m_shots.erase(m_shots.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void CBonusLevel5::ShootGhostsAndGraves() {
    for (std::size_t i = 0; i < m_shots.size();) {
        Shot& shot = m_shots[i];
        // The ghost test comes first, so a shot that reaches a ghost and a grave at once kills
        // only the ghost. Either way, one shot is spent on one target.
        if (ShotHitsGhost(shot) || ShotHitsGrave(shot)) {
            shot.mover->Finish(false);
            shot.mover.reset();
            Fade(std::move(shot.picture));
            m_shots.erase(m_shots.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool CBonusLevel5::ShotHitsGhost(Shot& shot) {
    for (std::size_t j = 0; j < m_ghosts.size(); ++j) {
        WaveGhost& ghost = m_ghosts[j];
        if (!Near(shot.mover->GetPos(), ghost.mover->GetPos(), CONTACT)) {
            continue;
        }
        // A killed ghost leaves a grave on the cell it was walking to, unless that cell is taken
        // or is the entry cell.
        if (ghost.cell->GetChip() == nullptr && ghost.cell->GetNumber() != ENTRY_CELL) {
            LayGrave(ghost.cell);
        }
        ++m_ghostsKilled;
        // The item is dropped before the ghost is erased, so DropItem's count of ghosts still
        // includes this one.
        DropItem(ghost);
        ghost.picture->PlayPart("kill", false);
        Fade(std::move(ghost.picture));
        ghost.mover.reset();
        // The picture has already moved to the fading list, so erasing the record removes nothing
        // still shown.
        m_ghosts.erase(m_ghosts.begin() + static_cast<std::ptrdiff_t>(j));
        AddScore(POINTS_PER_GHOST);
        // One shot kills at most one ghost.
        return true;
    }
    return false;
}

bool CBonusLevel5::ShotHitsGrave(Shot& shot) {
    CFVector at = shot.mover->GetPos();
    int px = static_cast<int>(at.x);
    int py = static_cast<int>(at.y);
    for (CBoardCell* cell : m_graveCells) {
        CChip* chip = cell->GetChip();
        // A broken grave only waits for its picture to end: shots pass it.
        if (chip == nullptr || chip->GetType() == CChip::TYPE_PLAIN || !cell->Contains(px, py)) {
            continue;
        }
        int before = chip->GetType();
        // A second hit in the same frame is refused and scores nothing; the shot is spent all the same.
        if (chip->PlayKill(false, false) && before == CChip::TYPE_RIP_HIT && chip->GetType() == CChip::TYPE_PLAIN) {
            AddScore(POINTS_PER_GRAVE);
        }
        return true;
    }
    return false;
}

void CBonusLevel5::DropItem(const WaveGhost& ghost) {
    // No more than ITEMS_PER_WAVE items are dropped per wave.
    if (m_itemsThrownInWave >= ITEMS_PER_WAVE) {
        return;
    }
    // While the wave has thrown fewer items than there are ghosts on the board, a drop needs a
    // draw of 1 or 2 out of 10. That count includes the ghost just shot. Once the wave has thrown
    // as many, every kill drops until the cap. With 4 ghosts and 1 item thrown, a draw of 7 drops
    // nothing.
    if (m_itemsThrownInWave < static_cast<int>(m_ghosts.size()) &&
        PlayServices::RandomInt(1, DROP_DRAWS) > DROP_CHANCE) {
        return;
    }
    ++m_itemsThrownInWave;
    CFVector at = ghost.mover->GetPos();
    const CBoardCell* entry = GetCell(ENTRY_CELL);
    const CBoardCell* far = GetCell(FAR_CELL);
    float toEntry = std::hypot(at.x - entry->GetX(), at.y - entry->GetY());
    float toFar = std::hypot(at.x - far->GetX(), at.y - far->GetY());
    // A ghost nearer ENTRY_CELL than FAR_CELL (ties included) throws along direction 2; any other
    // throws along direction 0.
    int line = toEntry <= toFar ? 2 : 0;
    CBoardCell* last = ghost.cell;
    // The landing row starts at the board's edge in EDGE_DIRECTION, level with the ghost's cell.
    while (last->NeighbourAt(EDGE_DIRECTION) != nullptr) {
        last = last->NeighbourAt(EDGE_DIRECTION);
    }
    std::vector<CBoardCell*> row{last};
    // The row is listed from that edge cell along the throwing direction to the board's end.
    while (row.back()->NeighbourAt(line) != nullptr) {
        row.push_back(row.back()->NeighbourAt(line));
    }
    int n = static_cast<int>(row.size());
    // A row too short for the draw (never on the game's board) takes its last cell.
    int r = n - 1 >= FIRST_LANDING ? PlayServices::RandomInt(FIRST_LANDING, n - 1) : n - 1;
    CBoardCell* landing = row[static_cast<std::size_t>(r)];
    // The curve's top lies above the cell r steps along from the ghost, or above the last one there
    // is when the board ends sooner.
    CBoardCell* middle = ghost.cell;
    for (int k = 0; k < r && middle->NeighbourAt(line) != nullptr; ++k) {
        middle = middle->NeighbourAt(line);
    }
    FlyingItem item;
    // Three points make a quadratic curve from the ghost to the landing cell, raised by
    // FLIGHT_RISE at its top.
    item.curve.count = 3;
    item.curve.points[0] = CFBezierPoint{at.x, at.y};
    item.curve.points[1] = CFBezierPoint{middle->GetX() + (line == 2 ? 1.0 : 0.0), middle->GetY() - FLIGHT_RISE};
    item.curve.points[2] = CFBezierPoint{landing->GetX(), landing->GetY()};
    char effect[16];
    std::snprintf(effect, sizeof(effect), "item_%d", PlayServices::RandomInt(0, ITEM_KINDS - 1));
    item.picture = MakePicture(m_layer.get(), ITEM_MODULE, effect, "show", false);
    item.picture->SetPosition(at.x, at.y, true);
    m_flyingItems.push_back(std::move(item));
}

bool CBonusLevel5::MeetGhostsAndItems() {
    CFVector figure = m_figure.mover->GetPos();
    bool lost = false;
    for (const WaveGhost& ghost : m_ghosts) {
        // Contact is noted first but acted on after the catches, so items reached in the same
        // frame still count before the level ends.
        lost = lost || Near(ghost.mover->GetPos(), figure, CONTACT);
    }
    for (std::size_t i = 0; i < m_flyingItems.size();) {
        FlyingItem& item = m_flyingItems[i];
        // An item is caught by its picture's current position anywhere along the flight, once it
        // is within CATCH of the figure on both axes.
        if (!Near(item.picture->GetObjectPosition(0, 0), figure, CATCH)) {
            ++i;
            continue;
        }
        item.picture->PlayPart("destroy", false);
        Fade(std::move(item.picture));
        m_flyingItems.erase(m_flyingItems.begin() + static_cast<std::ptrdiff_t>(i));
        ++m_itemsCaught;
        RefreshCounter();
        PlayServices::PlaySound(SOUND_CAUGHT);
        // The "zbor" part sets the figure busy, like a shot, so the idle part returns after it.
        m_figure.animation->PlayPart("zbor", false);
        m_figureBusy = true;
        AddScore(POINTS_PER_ITEM);
    }
    if (lost) {
        SetState(STATE_LEVEL_END);
        return false;
    }
    return true;
}

void CBonusLevel5::StepGhosts(float dt) {
    // All ghosts step together: once every walking ghost ahead of the first still on its way has
    // arrived, everyone moves on to the next cell, and one more ghost may come onto the board.
    bool step = false;
    for (const WaveGhost& ghost : m_ghosts) {
        // A ghost whose last NextGhostCell found no way has equal cell and previous cell, so it
        // does not hold up the step.
        if (ghost.cell == ghost.previousCell) {
            continue;
        }
        // The test stops at the first walking ghost in list order: if it is still under way,
        // nothing steps; if it has arrived, the step is taken. With A arrived and B halfway, the
        // step happens and B's mover is finished below.
        if (!ghost.mover->IsDone()) {
            break;
        }
        // Each step also lets ReleaseGhosts bring in one more ghost.
        m_mayRelease = true;
        step = true;
    }
    for (WaveGhost& ghost : m_ghosts) {
        // Every mover advances by dt. On a step, any mover not yet done is finished before the
        // next target is set, which keeps the ghosts in lockstep.
        ghost.mover->Update(dt);
        if (step) {
            if (!ghost.mover->IsDone()) {
                ghost.mover->Finish(true);
            }
            ghost.previousCell = ghost.cell;
            CBoardCell* next = NextGhostCell(ghost);
            if (next != nullptr) {
                ghost.cell = next;
                ghost.mover->SetTarget(next->GetX(), next->GetY(), false);
                ++ghost.steps;
            }
        }
        CFVector at = ghost.mover->GetPos();
        ghost.picture->SetPosition(at.x, at.y, true);
    }
}

CBoardCell* CBonusLevel5::NextGhostCell(WaveGhost& ghost) {
    CBoardCell* c = ghost.cell;
    CBoardCell* next = nullptr;
    int& d = ghost.direction;
    // Directions 0 and 2 run along a row and 1 and 3 across, as the swaps in this method pair
    // them.
    if (d == 1 || d == 3) {
        // The last step went across: run along the row the other way from before.
        d = ghost.previousDirection == 0 ? 2 : 0;
        if (IsFree(c->NeighbourAt(d))) {
            next = c->NeighbourAt(d);
        } else {
            d = d == 0 ? 2 : 0;
        }
    }
    ghost.previousDirection = d;
    // Up to four tries. A blocked row direction turns across (3 when turn is set, else 1). A
    // blocked across direction tries the opposite one and flips turn, or else goes back to the row
    // direction opposite previousDirection. After four failures the result is null and the ghost
    // stays put.
    for (int tries = 0; tries < 4 && next == nullptr; ++tries) {
        if (IsFree(c->NeighbourAt(d))) {
            next = c->NeighbourAt(d);
            break;
        }
        if (d == 0 || d == 2) {
            d = ghost.turn ? 3 : 1;
        } else {
            int across = d == 1 ? 3 : 1;
            if (IsFree(c->NeighbourAt(across))) {
                d = across;
                ghost.turn = !ghost.turn;
            } else {
                d = ghost.previousDirection == 0 ? 2 : 0;
            }
        }
    }
    return next;
}

void CBonusLevel5::RefreshCounter() {
    CFAnimation* counter = BonusIcon();
    if (counter == nullptr) {
        return;
    }
    counter->SetVisible(m_itemsCaught != 0, true);
    if (m_itemsCaught != 0) {
        // The single counter shows frame caught-1, capped at its last frame.
        int frame = std::min(m_itemsCaught - 1, counter->GetFrameCount() - 1);
        counter->PlayFrames(frame, frame, false);
    }
}

// ---- statistics and lessons ----

int CBonusLevel5::FillStatistics() {
    // Rows: items caught, ghosts killed, then the result, which is also returned.
    SetRow(0, COUNT_SECONDS, m_itemsCaught, false);
    SetRow(1, COUNT_SECONDS, m_ghostsKilled, false);
    SetRow(2, COUNT_SECONDS, Result(), false);
    return Result();
}

void CBonusLevel5::GetTutorialRows(TutorialRow* rows, int* count) {
    PlayerProfile* profile = PlayServices::CurrentProfile();
    bool first = profile != nullptr && profile->GetOneTimeFlag(FLAG_GHOSTS);
    // The ghosts' lesson waits until at most GHOSTS_BEFORE_LESSON ghosts of the wave are still to
    // come, and points at the entry cell.
    rows[0] = TutorialRow{MESSAGE_GHOSTS, FLAG_GHOSTS, m_ghostsLeftInWave <= GHOSTS_BEFORE_LESSON, "arrow_tutorial",
                          ENTRY_CELL};
    // The items' lesson follows once the ghosts' lesson flag is set, with no arrow.
    rows[1] = TutorialRow{MESSAGE_ITEMS, FLAG_ITEMS, first, nullptr, 0};
    *count = 2;
}
