// Catch the real items: appearance, ageing, clicks, marks and the statistics of the game.
#include "game/play/bonus/CBonusLevel3.h"

#include <utility>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr int MOUSE_PRESSED = 2;
constexpr int RESULT_PER_HIT = 5;
constexpr int RESULT_PER_MISS = 2;
constexpr int KIND_REAL = 0;
constexpr int KIND_FAKE = 1;
// The lessons: the hint window and the player's once-only flag of each, the first real item, the first fake.
constexpr int MESSAGE_CATCH = 45;
constexpr int MESSAGE_FAKE = 46;
constexpr int FLAG_CATCH = 236;
constexpr int FLAG_FAKE = 237;
constexpr int LAST_LESSON = 2;
// The goal scroll's words for the marks: the hits and the misses.
constexpr const char* MARKS_WORDS = "bonus_marks_3";

} // namespace

CBonusLevel3::CBonusLevel3(CPlayScene& scene)
    : CBonusBoard(scene, BONUS_KIND, "Bonus_Level_3_statistics", "REGULAR_LEVELS_STATISTICS_3_", LAST_LESSON),
      m_itemLayer(std::make_unique<CFAnimationLayer>()) {
    if (CFResource* resources = PlayServices::Resources()) {
        resources->LoadModule(MODULE, -1);
    }
    CreateCellAnimations(m_itemLayer.get(), false);
    RefreshMarks();
    LabelMarks(MARKS_WORDS);
    Begin();
}

CBonusLevel3::~CBonusLevel3() {
    // The items first, then the item layer; the frame's per-cell animations on that layer outlive it
    // and are deleted by the frame.
    m_items.clear();
    m_itemLayer.reset();
}

int CBonusLevel3::Result() const {
    // Each miss is booked together with the loss of a hit in Click. So a fake clicked after 12
    // catches leaves 11 hits and 1 miss: 5*11 - 2*1 = 53. A negative sum is shown as 0.
    int result = RESULT_PER_HIT * m_hits - RESULT_PER_MISS * m_misses;
    return result > 0 ? result : 0;
}

void CBonusLevel3::UpdateGame(float dt) {
    // The end waits until both kinds have all spawned and every item has left m_items.
    // RemoveGoneItems removes an item only after its hide or destroy part has finished playing.
    if (m_items.empty() && m_normalCount >= ITEMS_PER_KIND && m_fakeCount >= ITEMS_PER_KIND) {
        SetState(STATE_LEVEL_END);
        return;
    }
    for (PopItem& item : m_items) {
        // An item keeps its cell for one more frame after its lifetime reaches zero. Only then
        // does its hide part start and its cell turn -1, so it can no longer be clicked and its
        // cell is free for a new item.
        if (item.lifetime > 0.0f) {
            item.lifetime -= dt;
        } else if (item.cell != -1) {
            item.animation->PlayPart("hide", false);
            item.cell = -1;
        }
    }
    // The cell under the pointer is checked on every frame the button reads as pressed; Click
    // ignores cells that hold no live item.
    if (ButtonState() == MOUSE_PRESSED && m_cellUnderMouse != nullptr) {
        Click(m_cellUnderMouse);
    }
    // Once both kinds are full, Spawn returns before resetting the timer. The timer then stays at
    // or below zero and no further spawn is tried.
    if (m_spawnTimer > 0.0f) {
        m_spawnTimer -= dt;
        if (m_spawnTimer <= 0.0f) {
            Spawn();
        }
    }
}

void CBonusLevel3::Click(CBoardCell* cell) {
    for (PopItem& item : m_items) {
        // Items that are going carry cell -1, which matches no cell number, so each cell has at
        // most one live item to find.
        if (item.cell != cell->GetNumber()) {
            continue;
        }
        if (!item.fake) {
            ++m_hits;
            PlayServices::PlaySound(SOUND_CAUGHT);
            AddScore(POINTS_PER_CATCH);
        } else {
            PlayServices::PlaySound(SOUND_FAKE);
            // With no hits yet, a fake costs nothing and is not counted as a miss.
            if (m_hits > 0) {
                --m_hits;
                ++m_misses;
            }
        }
        RefreshMarks();
        item.animation->PlayPart("destroy", false);
        // The item stays in m_items until its destroy part ends, so the part keeps playing.
        item.cell = -1;
        return;
    }
}

void CBonusLevel3::Spawn() {
    // A kind that already has ITEMS_PER_KIND items is swapped for the other, so the two counts
    // fill up to 20 each in a random order.
    int kind = PlayServices::RandomInt(KIND_REAL, KIND_FAKE);
    if (kind == KIND_FAKE && m_fakeCount >= ITEMS_PER_KIND) {
        kind = KIND_REAL;
    } else if (kind == KIND_REAL && m_normalCount >= ITEMS_PER_KIND) {
        kind = KIND_FAKE;
    }
    if (m_fakeCount >= ITEMS_PER_KIND && m_normalCount >= ITEMS_PER_KIND) {
        return;
    }
    ++(kind == KIND_FAKE ? m_fakeCount : m_normalCount);
    m_lastKind = kind;
    PopItem item;
    item.fake = kind == KIND_FAKE;
    item.lifetime = LIFETIME_SECONDS;
    item.animation = std::make_unique<CFAnimation>(m_layer.get(), 0.0f, 0.0f);
    item.animation->Load(PlayServices::Resources(), MODULE, kind == KIND_FAKE ? "item_fake" : "item_normal");
    item.animation->SetVisible(true, true);
    item.animation->PlayPart("show", false);
    m_spawnTimer = SPAWN_SECONDS;
    // At most one item per cell; with at most 40 items on 100 cells a free cell always exists.
    int cell = 0;
    bool taken = true;
    // The draw repeats until it lands on a cell no live item holds; gone items (cell -1) never
    // block it.
    while (taken) {
        cell = PlayServices::RandomInt(0, CELL_COUNT - 1);
        taken = false;
        for (const PopItem& other : m_items) {
            taken = taken || other.cell == cell;
        }
    }
    m_lastCell = cell;
    PlayServices::PlaySound(SOUND_NEW_ITEM);
    CBoardCell* at = GetCell(cell);
    item.cell = cell;
    if (at != nullptr) {
        item.animation->SetPosition(at->GetX(), at->GetY(), true);
    }
    PlayOnce(GetShowItem(cell));
    m_items.push_back(std::move(item));
}

void CBonusLevel3::RefreshMarks() {
    SetMarks(m_hits, m_misses);
}

void CBonusLevel3::RemoveGoneItems() {
    for (std::size_t i = 0; i < m_items.size();) {
        PopItem& item = m_items[i];
        // Erasing destroys the animation, so waiting for IsPlaying to turn false lets the hide or
        // destroy part finish on screen first.
        if (item.cell == -1 && !item.animation->IsPlaying()) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void CBonusLevel3::UpdateLayers(float dt) {
    m_layoutLayer->Update(dt);
    m_layer->Update(dt);
    m_itemLayer->Update(dt);
    // Removal runs after the layers have advanced this frame, so a part that ended during this
    // update is noticed at once.
    RemoveGoneItems();
    m_arrowLayer->Update(dt);
}

void CBonusLevel3::RenderPieces() {
    m_layer->Render();
    m_itemLayer->Render();
}

int CBonusLevel3::FillStatistics() {
    // Three rows: hits, misses, then the result, which is also returned.
    SetRow(0, COUNT_SECONDS, m_hits, false);
    SetRow(1, COUNT_SECONDS, m_misses, false);
    SetRow(2, COUNT_SECONDS, Result(), false);
    return Result();
}

void CBonusLevel3::GetTutorialRows(TutorialRow* rows, int* count) {
    // Each lesson applies when the most recent item is of its kind, and its arrow points at that
    // item's cell. Before the first spawn m_lastKind is -1, so neither lesson applies.
    rows[0] = TutorialRow{MESSAGE_CATCH, FLAG_CATCH, m_lastKind == KIND_REAL, "arrow_tutorial", m_lastCell};
    rows[1] = TutorialRow{MESSAGE_FAKE, FLAG_FAKE, m_lastKind == KIND_FAKE, "arrow_tutorial", m_lastCell};
    *count = 2;
}
