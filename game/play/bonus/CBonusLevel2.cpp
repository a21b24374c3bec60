// Steer the item train: walls, waiting items with their expiry, the figure's steering, takes and cuts,
// the followers walking the figure's cells, thrown-off items and the statistics of the game.
#include "game/play/bonus/CBonusLevel2.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFMouse.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/hud/CMover.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/LevelRecord.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr int START_CELL = 0;
constexpr int START_DIRECTION = 1;
constexpr int RESULT_PER_ITEM = 5;
constexpr int RESULT_PER_SECOND = 2;
// Draws of a random cell before the free cells are taken in order.
constexpr int MAX_DRAWS = 1000;
// The lessons: the hint window and the player's once-only flag of each; the second follows the first.
constexpr int MESSAGE_STEER = 49;
constexpr int MESSAGE_TAIL = 50;
constexpr int FLAG_STEER = 240;
constexpr int FLAG_TAIL = 241;
constexpr int NO_CHEER = 0;
// The goal scroll's words for the marks: the items in the train.
constexpr const char* MARKS_WORDS = "bonus_marks_2";

} // namespace

CBonusLevel2::CBonusLevel2(CPlayScene& scene)
    : CBonusBoard(scene, BONUS_KIND, "Bonus_Level_2_statistics", "REGULAR_LEVELS_STATISTICS_2_", NO_CHEER),
      m_itemLayer(std::make_unique<CFAnimationLayer>()) {
    // The item pictures' module is loaded before any waiting or train item builds a picture from
    // it.
    if (CFResource* resources = PlayServices::Resources()) {
        resources->LoadModule(MODULE, -1);
    }
    // The figure starts on START_CELL, heading for that cell's neighbour in START_DIRECTION, so
    // both cells must be clear. A missing neighbour is passed as -1, which refuses the level.
    CBoardCell* start = GetCell(START_CELL);
    CBoardCell* first = start != nullptr ? start->NeighbourAt(START_DIRECTION) : nullptr;
    const int cells[2] = {START_CELL, first != nullptr ? first->GetNumber() : -1};
    RequireClearCells(cells, 2);
    CreateCellAnimations(m_itemLayer.get(), false);
    SetMarks(0, 0);
    LabelMarks(MARKS_WORDS);
    Begin();
}

CBonusLevel2::~CBonusLevel2() {
    for (TrainItem& item : m_train) {
        DeleteItem(item);
    }
    m_finishing.clear();
    m_waiting.clear();
    m_flying.clear();
    m_itemLayer.reset();
}

void CBonusLevel2::DeleteItem(TrainItem& item) {
    item.animation.reset();
    item.arrow.reset();
    item.mover.reset();
    item = TrainItem();
}

// Five per item in the train plus two per second left: 6 items and 30 seconds give 30 + 60 = 90.
int CBonusLevel2::Result() const {
    return std::max(0, RESULT_PER_ITEM * m_carried + RESULT_PER_SECOND * SecondsLeft());
}

// ---- frame ----

void CBonusLevel2::Update(float dt) {
    // Thrown-off items fly on in every state, before the state's work and the layers.
    UpdateHover();
    UpdateFlying(dt);
    UpdateState(dt);
    UpdateLayers(dt);
}

void CBonusLevel2::UpdateLayers(float dt) {
    // Besides the frame's layers, the item layer that holds the per-cell animations is advanced.
    UpdateCellChips(dt);
    m_layoutLayer->Update(dt);
    m_layer->Update(dt);
    m_itemLayer->Update(dt);
    m_arrowLayer->Update(dt);
}

void CBonusLevel2::RenderPieces() {
    RenderCellChips();
    m_layer->Render();
    m_itemLayer->Render();
}

void CBonusLevel2::SetState(int state) {
    // At the level's end the figure and its arrow vanish at once, while each follower plays
    // "destroy" and each waiting item plays "hide".
    if (state == STATE_LEVEL_END) {
        for (std::size_t i = 0; i < m_train.size(); ++i) {
            if (i == 0) {
                m_train[i].animation->SetVisible(false, true);
                m_train[i].arrow->SetVisible(false, true);
            } else {
                m_train[i].animation->PlayPart("destroy", false);
            }
        }
        for (WaitingItem& item : m_waiting) {
            item.animation->PlayPart("hide", false);
        }
    }
    CBonusBoard::SetState(state);
}

void CBonusLevel2::StartGame() {
    CLevelStore* store = CLevelStore::GetInstance();
    for (CBoardCell* cell : m_cells) {
        // Every empty cell for which the level record gives a code other than -1 becomes a wall;
        // without a level store the board has no walls.
        if (cell->GetChip() == nullptr && store != nullptr && store->GetRecord().GetCellCode(cell->GetNumber()) != -1) {
            auto* wall = new CChip(Scene());
            wall->SetType(CChip::TYPE_WALL, false);
            LayChip(cell, wall);
        }
    }
    PlayServices::PlaySound(SOUND_NEW_ITEM);
}

// ---- the game ----

void CBonusLevel2::UpdateGame(float dt) {
    // Finishing pictures play out their "destroy" or "hide". The whole list is let go once its
    // first picture has stopped.
    if (!m_finishing.empty() && !m_finishing.front()->IsPlaying()) {
        m_finishing.clear();
    }
    // A false return means the level ended in this frame because every item is gone.
    if (!UpdateWaiting(dt)) {
        return;
    }
    if (m_train.empty()) {
        CreateFigure();
    }
    int taken = -1;
    // A follower steps on to the next cell exactly when the item before it does, so the train keeps
    // to the figure's cells whatever the rounding of the movers.
    bool leaderTurned = false;
    // Front to back matters, because each follower reads the item ahead after that item has taken
    // its new cells. Trace: the figure turns from A→B to B→C, so its from becomes B. Follower 1
    // then goes A→B, and follower 2 reads follower 1's new from, A, and heads there.
    for (std::size_t i = 0; i < m_train.size(); ++i) {
        TrainItem& item = m_train[i];
        item.mover->Update(dt);
        CFVector at = item.mover->GetPos();
        item.animation->SetPosition(at.x, at.y, true);
        if (item.arrow != nullptr) {
            item.arrow->SetPosition(at.x, at.y, true);
        }
        if (i == 0) {
            CBoardCell* before = item.to;
            // A false return (a cut, or a figure blocked on its cell) ends the frame for the
            // followers, so the whole train waits.
            if (!MoveFigure(dt, &taken)) {
                return;
            }
            leaderTurned = item.to != before;
            continue;
        }
        if (!leaderTurned) {
            continue;
        }
        const TrainItem& leader = m_train[i - 1];
        // A follower still short of its cell is snapped there first, so its next step starts from
        // the exact cell.
        if (!item.mover->IsDone()) {
            item.mover->Finish(true);
        }
        item.previousDirection = item.direction;
        item.direction = leader.previousDirection;
        item.from = item.to;
        item.to = leader.from;
        item.mover->SetTarget(item.to->GetX(), item.to->GetY(), false);
    }
    // The new item is added after the followers have stepped, so it lines up behind the last
    // item's new cells.
    if (taken != -1) {
        Take(taken);
    }
}

void CBonusLevel2::CreateFigure() {
    TrainItem figure;
    figure.animation = MakePicture(m_layer.get(), "Field", "item_giggles", DIRECTION_PARTS[START_DIRECTION], true);
    figure.arrow = MakePicture(m_layer.get(), "Field", "arrow_big", DIRECTION_PARTS[START_DIRECTION], true);
    figure.from = GetCell(START_CELL);
    figure.to = figure.from->NeighbourAt(START_DIRECTION);
    // A previous direction of -1 marks a figure that has not turned yet; Take reads it.
    figure.previousDirection = -1;
    figure.direction = START_DIRECTION;
    figure.mover = std::make_unique<CMover>();
    figure.mover->SetSpeed(SPEED, 0.0f);
    figure.mover->SetPos(figure.from->GetX(), figure.from->GetY());
    figure.mover->SetTarget(figure.to->GetX(), figure.to->GetY(), false);
    figure.animation->SetPosition(figure.from->GetX(), figure.from->GetY(), true);
    figure.arrow->SetPosition(figure.from->GetX(), figure.from->GetY(), true);
    m_train.push_back(std::move(figure));
}

bool CBonusLevel2::MoveFigure(float, int* taken) {
    TrainItem& figure = m_train.front();
    if (!figure.mover->IsDone()) {
        CFVector at = figure.mover->GetPos();
        int px = static_cast<int>(at.x);
        int py = static_cast<int>(at.y);
        // The figure's position, cut to whole pixels, entering the cell a follower is leaving cuts
        // the train from that follower back.
        for (std::size_t i = 1; i < m_train.size(); ++i) {
            if (m_train[i].from->Contains(px, py)) {
                Cut(i);
                return false;
            }
        }
        for (WaitingItem& waiting : m_waiting) {
            // An item is taken once the figure enters the cell it walks to while the item waits
            // there. The spawn timer then restarts at SPAWN_SECONDS.
            if (waiting.cell != figure.to->GetNumber() || !figure.to->Contains(px, py)) {
                continue;
            }
            *taken = waiting.cell;
            PlayServices::PlaySound(SOUND_TAKEN);
            AddScore(POINTS_PER_ITEM);
            waiting.animation->PlayPart("destroy", false);
            m_spawnTimer = SPAWN_SECONDS;
            break;
        }
        return true;
    }
    figure.arrow->SetVisible(false, true);
    CBoardCell* c = figure.to;
    CFMouse* mouse = CFMouse::GetInstance();
    // Without a mouse the figure goes straight on.
    int quarter = mouse != nullptr ? Quarter(c, mouse->m_x, mouse->m_y) : figure.direction;
    CBoardCell* next = c->NeighbourAt(quarter);
    // The figure never turns back: pointing behind it keeps it going straight on.
    if (next == figure.from || next == c) {
        next = c->NeighbourAt(figure.direction);
    }
    // A missing neighbour or a wall stops the figure on its cell with its arrow hidden, and the
    // choice is tried again next frame.
    if (next == nullptr || next->GetChip() != nullptr) {
        return false;
    }
    figure.arrow->SetVisible(true, true);
    // The old direction is kept before the new one is set; the first follower takes it on its next
    // step.
    figure.previousDirection = figure.direction;
    int direction = c->DirectionOf(next);
    if (direction != figure.direction && direction >= 0 && direction < 4) {
        figure.animation->PlayPart(DIRECTION_PARTS[direction], true);
        figure.arrow->PlayPart(DIRECTION_PARTS[direction], true);
    }
    figure.direction = direction;
    figure.from = c;
    figure.to = next;
    figure.mover->SetTarget(next->GetX(), next->GetY(), false);
    return true;
}

void CBonusLevel2::Cut(std::size_t first) {
    for (std::size_t i = first; i < m_train.size(); ++i) {
        Throw(std::move(m_train[i].animation));
        DeleteItem(m_train[i]);
    }
    // Only followers count as carried. A train of the figure and 4 items cut at index 2 loses 3
    // items, leaving 1 carried and a train of 2.
    m_carried -= static_cast<int>(m_train.size() - first);
    m_train.resize(first);
    PlayServices::PlaySound(SOUND_CUT);
    SetMarks(m_carried, 0);
}

void CBonusLevel2::Throw(std::unique_ptr<CFAnimation> animation) {
    // A three-point Bezier: from the item's place, up to a control point THROW_RISE higher, and
    // down to THROW_BOTTOM at a random x up to THROW_SIDE to the side the coin picks.
    int coin = PlayServices::RandomInt(0, 1);
    float x = animation->GetX();
    float y = animation->GetY();
    float d = coin == 1 ? THROW_SIDE : -THROW_SIDE;
    FlyingItem item;
    item.animation = std::move(animation);
    item.curve.count = 3;
    item.curve.points[0] = CFBezierPoint{x, y};
    item.curve.points[1] = CFBezierPoint{x, y - THROW_RISE};
    int landing = PlayServices::RandomInt(static_cast<int>(std::min(x, x + d)), static_cast<int>(std::max(x, x + d)));
    item.curve.points[2] = CFBezierPoint{static_cast<double>(landing), THROW_BOTTOM};
    m_flying.push_back(std::move(item));
}

void CBonusLevel2::UpdateFlying(float dt) {
    for (std::size_t i = 0; i < m_flying.size();) {
        FlyingItem& item = m_flying[i];
        // t grows by dt seconds, so a flight lasts about one second. The entry is then erased,
        // which deletes its picture, and i stays put for the next entry.
        item.t += dt;
        if (item.t <= 1.0f) {
            CFBezierPoint at;
            EvalBezier(&item.curve, item.t, &at);
            item.animation->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y), true);
            ++i;
        } else {
            m_flying.erase(m_flying.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CBonusLevel2::Take(int cell) {
    auto waiting =
        std::find_if(m_waiting.begin(), m_waiting.end(), [cell](const WaitingItem& item) { return item.cell == cell; });
    if (waiting == m_waiting.end()) {
        return;
    }
    const TrainItem& last = m_train.back();
    TrainItem item;
    char effect[16];
    std::snprintf(effect, sizeof(effect), "item_%d", waiting->number);
    item.animation = MakePicture(m_layer.get(), MODULE, effect, "show", false);
    // Taken while the figure has not turned yet (its first move), the item comes on in its direction.
    item.direction = last.previousDirection != -1 ? last.previousDirection : last.direction;
    item.previousDirection = item.direction;
    // The item heads for the cell the last item is leaving, starting from the cell behind it in
    // the travel direction. At an edge any other neighbour is used, and failing that the cell
    // itself.
    item.to = last.from;
    item.from = last.from->OppositeNeighbour(item.direction);
    if (item.from == nullptr) {
        for (CBoardCell* neighbour : last.from->GetNeighbours()) {
            if (neighbour != last.to) {
                item.from = neighbour;
                break;
            }
        }
    }
    if (item.from == nullptr) {
        item.from = item.to;
    }
    item.mover = std::make_unique<CMover>();
    item.mover->SetSpeed(SPEED, 0.0f);
    item.mover->SetPos(item.from->GetX(), item.from->GetY());
    item.mover->SetTarget(item.to->GetX(), item.to->GetY(), false);
    // Advanced by the time the last item's mover reports, the new item starts as far into its step
    // as the item ahead, so the two stay one cell apart.
    item.mover->Update(last.mover->GetElapsed());
    CFVector at = item.mover->GetPos();
    item.animation->SetPosition(at.x, at.y, true);
    m_train.push_back(std::move(item));
    ++m_carried;
    SetMarks(m_carried, 0);
    // Both taken and expired items count as gone; reaching ITEM_COUNT ends the level in
    // UpdateWaiting.
    ++m_goneCount;
    m_finishing.push_back(std::move(waiting->animation));
    m_waiting.erase(waiting);
}

// ---- waiting items ----

bool CBonusLevel2::UpdateWaiting(float dt) {
    if (m_goneCount >= ITEM_COUNT) {
        SetState(STATE_LEVEL_END);
        return false;
    }
    if (m_spawnTimer > 0.0f) {
        m_spawnTimer -= dt;
    }
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        WaitingItem& item = m_waiting[i];
        // Lifetime is checked before dt is taken off, so an item hides in the first frame after
        // its lifetime runs out.
        if (item.lifetime <= 0.0f) {
            // One expires per frame, and no new item comes in that frame.
            item.animation->PlayPart("hide", false);
            m_finishing.push_back(std::move(item.animation));
            ++m_goneCount;
            m_waiting.erase(m_waiting.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        item.lifetime -= dt;
    }
    // A new item comes when the timer has run out or nothing waits, while fewer than MAX_WAITING
    // wait and until ITEM_COUNT items have come.
    if ((m_spawnTimer <= 0.0f || m_waiting.empty()) && static_cast<int>(m_waiting.size()) < MAX_WAITING &&
        m_spawnedCount < ITEM_COUNT) {
        Spawn();
    }
    return true;
}

bool CBonusLevel2::IsFreeCell(const CBoardCell* cell) const {
    // A cell is taken when it holds a chip (a wall), is a cell a train item is leaving, is the
    // figure's target, or holds a waiting item.
    if (cell == nullptr || cell->GetChip() != nullptr) {
        return false;
    }
    for (const TrainItem& item : m_train) {
        if (item.from == cell) {
            return false;
        }
    }
    if (!m_train.empty() && m_train.front().to == cell) {
        return false;
    }
    for (const WaitingItem& item : m_waiting) {
        if (item.cell == cell->GetNumber()) {
            return false;
        }
    }
    return true;
}

int CBonusLevel2::DrawFreeCell() {
    std::vector<int> free;
    for (CBoardCell* cell : m_cells) {
        if (IsFreeCell(cell)) {
            free.push_back(cell->GetNumber());
        }
    }
    // The free list only proves that a free cell exists and supplies the fallback. The random
    // draws range over all CELL_COUNT numbers, so on a nearly full board the first free cell in
    // board order may be used.
    if (free.empty()) {
        return -1;
    }
    for (int draw = 0; draw < MAX_DRAWS; ++draw) {
        int number = PlayServices::RandomInt(0, CELL_COUNT - 1);
        if (IsFreeCell(GetCell(number))) {
            return number;
        }
    }
    return free.front();
}

void CBonusLevel2::Spawn() {
    int number = PlayServices::RandomInt(0, NUMBERS - 1);
    int cell = DrawFreeCell();
    // A board with no free cell left brings no item; the draw is tried again in a later frame.
    if (cell == -1) {
        return;
    }
    char effect[16];
    std::snprintf(effect, sizeof(effect), "item_%d", number);
    WaitingItem item;
    item.cell = cell;
    item.number = number;
    item.lifetime = LIFETIME_SECONDS;
    item.animation = MakePicture(m_layer.get(), MODULE, effect, "show", false);
    PlayServices::PlaySound(SOUND_NEW_ITEM);
    CBoardCell* at = GetCell(cell);
    item.animation->SetPosition(at->GetX(), at->GetY(), true);
    PlayOnce(GetShowItem(cell));
    m_spawnTimer = SPAWN_SECONDS;
    m_waiting.push_back(std::move(item));
    ++m_spawnedCount;
}

// ---- statistics and lessons ----

int CBonusLevel2::FillStatistics() {
    // The rows hold the items carried, the seconds left as a time, and the result, which is also
    // returned.
    SetRow(0, COUNT_SECONDS, m_carried, false);
    SetRow(1, COUNT_SECONDS, SecondsLeft(), true);
    SetRow(2, COUNT_SECONDS, Result(), false);
    return Result();
}

void CBonusLevel2::GetTutorialRows(TutorialRow* rows, int* count) {
    PlayerProfile* profile = PlayServices::CurrentProfile();
    // The first lesson waits until the figure exists and an item is waiting, with its arrow at the
    // start cell. The second needs the first's profile flag.
    bool firstShown = profile != nullptr && profile->GetOneTimeFlag(FLAG_STEER);
    rows[0] =
        TutorialRow{MESSAGE_STEER, FLAG_STEER, !m_train.empty() && !m_waiting.empty(), "arrow_tutorial", START_CELL};
    rows[1] = TutorialRow{MESSAGE_TAIL, FLAG_TAIL, firstShown, nullptr, 0};
    *count = 2;
}
