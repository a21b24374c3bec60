// The bonus game "catch the real items": items pop up one at a time on random cells and vanish again
// after two seconds; half of them are fakes. Catching a real one scores and earns a gold mark on the
// goal panel, clicking a fake takes a mark back. Forty items come in all, twenty of each kind; the game
// ends when the last has gone. (Its statistics window is "Bonus_Level_3_statistics".)
#pragma once

#include <memory>
#include <vector>

#include "game/play/bonus/CBonusBoard.h"

class CFAnimation;
class CFAnimationLayer;

// One item on the board.
struct PopItem {
    // Its cell's number, or -1 once it is going (hidden, caught or clicked).
    int cell = -1;
    // Its animation on the board's first layer.
    std::unique_ptr<CFAnimation> animation;
    bool fake = false;
    // Seconds left before it hides.
    float lifetime = 0.0f;
};

class CBonusLevel3 : public CBonusBoard {
public:
    static constexpr int BONUS_KIND = 1;
    static constexpr int ITEMS_PER_KIND = 20;
    static constexpr float SPAWN_SECONDS = 0.75f;
    static constexpr float LIFETIME_SECONDS = 2.0f;
    static constexpr int POINTS_PER_CATCH = 20;
    static constexpr int SOUND_NEW_ITEM = 1;
    static constexpr int SOUND_CAUGHT = 7;
    static constexpr int SOUND_FAKE = 19;
    static constexpr float COUNT_SECONDS = 0.53f;
    static constexpr const char* MODULE = "BonusLevel1";

    // The frame, the per-cell animations on the game's own layer, the marks all hidden; then the event
    // window or the wait for the character.
    explicit CBonusLevel3(CPlayScene& scene);
    // Deletes every item's animation, then the game's layer.
    ~CBonusLevel3() override;

    const std::vector<PopItem>& GetItems() const { return m_items; }
    int GetNormalCount() const { return m_normalCount; }
    int GetFakeCount() const { return m_fakeCount; }
    int GetHits() const { return m_hits; }
    int GetMisses() const { return m_misses; }
    float GetSpawnTimer() const { return m_spawnTimer; }
    int GetLastCell() const { return m_lastCell; }
    // 0 real, 1 fake, -1 before the first item.
    int GetLastKind() const { return m_lastKind; }
    CFAnimationLayer* GetItemLayer() const { return m_itemLayer.get(); }
    // The game's result: 5 a catch, -2 a miss, at least 0.
    int Result() const;

protected:
    void UpdateGame(float dt) override;
    void UpdateLayers(float dt) override;
    void RenderPieces() override;
    int FillStatistics() override;
    void GetTutorialRows(TutorialRow* rows, int* count) override;

private:
    void Click(CBoardCell* cell);
    void Spawn();
    // Lays hits gold marks, then misses red ones, over the goal panel's mark slots.
    void RefreshMarks();
    void RemoveGoneItems();

    std::vector<PopItem> m_items;
    int m_normalCount = 0;
    int m_fakeCount = 0;
    int m_hits = 0;
    int m_misses = 0;
    float m_spawnTimer = SPAWN_SECONDS;
    std::unique_ptr<CFAnimationLayer> m_itemLayer;
    int m_lastCell = -1;
    int m_lastKind = -1;
};
