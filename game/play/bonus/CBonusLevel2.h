// The bonus game "steer the item train": a figure walks from cell to cell and at each cell turns towards
// the quarter of the cell in which the pointer lies (never back). Numbered items wait on free cells for
// a while; walking onto one takes it into the train, which follows the figure cell by cell. Running the
// figure into its own train throws the train off from that point. Walls from the level block the way.
// The potion is the clock; the game ends when twenty items have been taken or have expired.
// (Its statistics window is "Bonus_Level_2_statistics".)
#pragma once

#include <memory>
#include <vector>

#include "engine/core/CFMath.h"
#include "game/play/bonus/CBonusBoard.h"

class CBoardCell;
class CFAnimation;
class CFAnimationLayer;
class CMover;

class CBonusLevel2 : public CBonusBoard {
public:
    static constexpr int BONUS_KIND = 3;
    static constexpr int ITEM_COUNT = 20;
    static constexpr int MAX_WAITING = 3;
    static constexpr int NUMBERS = 6;
    static constexpr float SPAWN_SECONDS = 4.0f;
    static constexpr float LIFETIME_SECONDS = 12.0f;
    static constexpr float SPEED = 75.0f;
    static constexpr int POINTS_PER_ITEM = 20;
    static constexpr int SOUND_NEW_ITEM = 1;
    static constexpr int SOUND_TAKEN = 7;
    static constexpr int SOUND_CUT = 19;
    static constexpr float COUNT_SECONDS = 0.53f;
    static constexpr float THROW_RISE = 200.0f;
    static constexpr float THROW_SIDE = 300.0f;
    static constexpr float THROW_BOTTOM = 650.0f;
    static constexpr const char* MODULE = "BonusLevel3";

    // The figure (first) or a number item following it.
    struct TrainItem {
        std::unique_ptr<CFAnimation> animation;
        // The figure's direction arrow; null for the others.
        std::unique_ptr<CFAnimation> arrow;
        CBoardCell* from = nullptr;
        CBoardCell* to = nullptr;
        int previousDirection = -1;
        int direction = 1;
        std::unique_ptr<CMover> mover;
    };
    // An item waiting on a cell to be taken.
    struct WaitingItem {
        int cell = -1;
        int number = 0;
        float lifetime = LIFETIME_SECONDS;
        std::unique_ptr<CFAnimation> animation;
    };
    // A train item thrown off the board along a curve.
    struct FlyingItem {
        std::unique_ptr<CFAnimation> animation;
        CFBezierCurve curve;
        float t = 0.0f;
    };

    // The frame, the per-cell animations on the game's own layer, the marks hidden, the potion filled
    // as the clock; then the event window or the wait for the character. Refused (not usable) when cell
    // 0 or its neighbour down and right, where the figure starts, is missing or not left clear.
    explicit CBonusLevel2(CPlayScene& scene);
    // Deletes the train, the waiting, finishing and flying items' pictures, then the game's layer.
    ~CBonusLevel2() override;

    // Flying items before the state's work (dt in seconds).
    void Update(float dt) override;
    // Entering the level end first hides the figure and lets every other piece play out.
    void SetState(int state) override;

    const std::vector<TrainItem>& GetTrain() const { return m_train; }
    const std::vector<WaitingItem>& GetWaiting() const { return m_waiting; }
    const std::vector<FlyingItem>& GetFlying() const { return m_flying; }
    int GetCarried() const { return m_carried; }
    int GetGoneCount() const { return m_goneCount; }
    int GetSpawnedCount() const { return m_spawnedCount; }
    float GetSpawnTimer() const { return m_spawnTimer; }
    // The game's result: 5 an item carried, 2 a second left, at least 0.
    int Result() const;
    // Takes the waiting item on cell `cell` (if any) into the train behind its last item and counts it
    // as carried, as a walk of the figure onto it does after scoring it.
    void Take(int cell);

protected:
    void StartGame() override;
    void UpdateGame(float dt) override;
    void UpdateLayers(float dt) override;
    void RenderPieces() override;
    int FillStatistics() override;
    void GetTutorialRows(TutorialRow* rows, int* count) override;

private:
    // The waiting items' work; false when the game has ended in this frame.
    bool UpdateWaiting(float dt);
    void Spawn();
    // A free cell for a new waiting item, or -1 when none is left.
    int DrawFreeCell();
    bool IsFreeCell(const CBoardCell* cell) const;
    void CreateFigure();
    // The figure's move; false when the frame's train work ends here (a cut, or a wait at a wall).
    bool MoveFigure(float dt, int* taken);
    void Cut(std::size_t first);
    void Throw(std::unique_ptr<CFAnimation> animation);
    void UpdateFlying(float dt);
    static void DeleteItem(TrainItem& item);

    std::vector<TrainItem> m_train;
    std::vector<std::unique_ptr<CFAnimation>> m_finishing;
    std::vector<WaitingItem> m_waiting;
    std::vector<FlyingItem> m_flying;
    int m_goneCount = 0;
    int m_carried = 0;
    int m_spawnedCount = 0;
    float m_spawnTimer = SPAWN_SECONDS;
    std::unique_ptr<CFAnimationLayer> m_itemLayer;
};
