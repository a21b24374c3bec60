// The bonus game "collect the chips, avoid the ghosts": a figure walks from cell to cell towards the
// quarter of its cell in which the pointer lies and collects the chips the level lays out; two ghosts
// roam the board at random and never turn back unless boxed in. Walls block the figure and the ghosts.
// The game is won when every chip is collected and ends early when a ghost touches the moving figure;
// what is left of the potion is the result. (Its statistics window is "Bonus_Level_4_statistics".)
#pragma once

#include "game/play/bonus/CBonusBoard.h"

class CBoardCell;
class CFAnimation;
class CMover;

class CBonusLevel4 : public CBonusBoard {
public:
    static constexpr int BONUS_KIND = 4;
    static constexpr int START_CELL = 9;
    static constexpr int GHOSTS = 2;
    // Ghost g comes from cell GHOST_CELLS[g] towards its neighbour in direction GHOST_DIRECTIONS[g].
    static constexpr int GHOST_CELLS[GHOSTS] = {0, 19};
    static constexpr int GHOST_DIRECTIONS[GHOSTS] = {0, 3};
    static constexpr float FIGURE_SPEED = 60.0f;
    static constexpr float GHOST_SPEED = 30.0f;
    // A ghost touches the figure when it is nearer than this on both axes (px).
    static constexpr float CONTACT = 20.0f;
    static constexpr int POINTS_PER_CHIP = 20;
    static constexpr int SOUND_LAID = 1;
    static constexpr int SOUND_COLLECTED = 7;
    static constexpr float COUNT_SECONDS = 0.68f;
    static constexpr int COUNTER_SLOTS = 10;
    static constexpr const char* MODULE = "BonusLevel4";

    struct GhostRecord {
        std::unique_ptr<CFAnimation> animation;
        // The cell it walks to.
        CBoardCell* cell = nullptr;
        int direction = 0;
        std::unique_ptr<CMover> mover;
    };

    // The frame with the per-cell animations on the level base's first layer, the counter hidden, the
    // potion filled as the clock; then the event window or the wait for the character. Refused (not
    // usable) when cell 9, cells 0 and 19 or the ghosts' first cells are missing or not left clear.
    explicit CBonusLevel4(CPlayScene& scene);
    // Deletes the figure and the ghosts.
    ~CBonusLevel4() override;

    // Entering the level end hides the figure and the ghosts.
    void SetState(int state) override;

    const WalkingFigure& GetFigure() const { return m_figure; }
    const GhostRecord& GetGhost(int g) const { return m_ghosts[g < 0 || g >= GHOSTS ? 0 : g]; }
    int GetCollected() const { return m_collected; }
    int GetTotal() const { return m_total; }
    // The game's result: 5 a second left, at least 0.
    int Result() const;

protected:
    void StartGame() override;
    void UpdateGame(float dt) override;
    void RenderPieces() override;
    int FillStatistics() override;
    void GetTutorialRows(TutorialRow* rows, int* count) override;

private:
    void CreatePieces();
    // A ghost that has reached its cell picks the next one.
    void StepGhost(GhostRecord& ghost);
    // Collects the chip of the figure's cell once the figure is inside the cell.
    void Collect();
    bool TouchesGhost() const;
    void SteerFigure();
    void RefreshCounter();

    int m_collected = 0;
    int m_total = 0;
    WalkingFigure m_figure;
    GhostRecord m_ghosts[GHOSTS];
};
