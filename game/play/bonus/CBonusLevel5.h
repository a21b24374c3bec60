// The bonus game "shoot the ghosts, catch what they drop": a figure walks a fixed track of ten cells
// along the board's bottom-right edge and shoots up and left; ghosts come onto the board at the top
// corner in ten waves of ten and zig-zag across it, all stepping together. A shot ghost leaves a grave
// in its cell and may drop an item that flies to the board's bottom-right edge row, where the figure
// catches it. Graves block the ghosts and the figure and break under two shots. The game ends when a
// ghost reaches the figure, or when every ghost is gone and no item flies. The potion runs as the level
// sets it. (Its statistics window is "Bonus_Level_5_statistics".)
#pragma once

#include <memory>
#include <vector>

#include "engine/core/CFMath.h"
#include "game/play/bonus/CBonusBoard.h"

class CBoardCell;
class CFAnimation;
class CMover;

class CBonusLevel5 : public CBonusBoard {
public:
    static constexpr int BONUS_KIND = 5;
    static constexpr int TRACK_LENGTH = 10;
    // The cells the figure may enter, from its start along the bottom-right edge.
    static constexpr int TRACK[TRACK_LENGTH] = {9, 19, 26, 33, 39, 44, 48, 51, 53, 54};
    static constexpr int ENTRY_CELL = 99;
    static constexpr int FAR_CELL = 0;
    static constexpr int WAVES = 10;
    static constexpr int GHOSTS_PER_WAVE = 10;
    static constexpr int ITEMS_PER_WAVE = 2;
    static constexpr int GHOST_KINDS = 6;
    static constexpr int ITEM_KINDS = 6;
    static constexpr float FIGURE_SPEED = 150.0f;
    static constexpr float GHOST_SPEED = 50.0f;
    static constexpr float SHOT_SPEED = 200.0f;
    static constexpr float SHOT_COOLDOWN = 0.2f;
    // Contact of a ghost with the figure or a shot: nearer than this on both axes (px).
    static constexpr float CONTACT = 20.0f;
    // An item is caught nearer than this to the figure on both axes (px).
    static constexpr float CATCH = 40.0f;
    static constexpr float FLIGHT_SECONDS = 4.0f;
    static constexpr float FLIGHT_RISE = 100.0f;
    static constexpr int POINTS_PER_GHOST = 50;
    static constexpr int POINTS_PER_GRAVE = 100;
    static constexpr int POINTS_PER_ITEM = 20;
    static constexpr int SOUND_LAID = 1;
    static constexpr int SOUND_CAUGHT = 7;
    static constexpr float COUNT_SECONDS = 0.53f;
    static constexpr const char* MODULE = "BonusLevel5";
    static constexpr const char* ITEM_MODULE = "BonusLevel3";
    // The modules the board loads when it is made: its ghosts and shots, and the items they drop.
    static constexpr const char* MODULES[] = {MODULE, ITEM_MODULE};

    struct WaveGhost {
        std::unique_ptr<CFAnimation> picture;
        // The cell it walks to and the one it comes from (the same while it stands).
        CBoardCell* cell = nullptr;
        CBoardCell* previousCell = nullptr;
        int direction = 2;
        int previousDirection = 0;
        std::unique_ptr<CMover> mover;
        bool turn = false;
        int steps = 0;
    };
    // An item dropped by a shot ghost, flying along its curve for FLIGHT_SECONDS.
    struct FlyingItem {
        std::unique_ptr<CFAnimation> picture;
        CFBezierCurve curve;
        float t = 0.0f;
    };
    struct Shot {
        std::unique_ptr<CFAnimation> picture;
        std::unique_ptr<CMover> mover;
    };

    // The frame with the per-cell animations on the level base's first layer and the counter hidden;
    // then the event window or the wait for the character. Refused (not usable) when a cell of the
    // track or the entry cell is missing or not left clear.
    explicit CBonusLevel5(CPlayScene& scene);
    // Deletes the figure, the ghosts, the shots, the flying and the fading pictures.
    ~CBonusLevel5() override;

    // The cooldown, hover, the graves, the flying items, the fading pictures, the state's work, then
    // the layers (dt in seconds).
    void Update(float dt) override;
    // Entering the level end hides the figure, the shots and the ghosts.
    void SetState(int state) override;

    // The next cell of a ghost from its current cell by the zig-zag rule (its directions and turn flag
    // updated), or null when it has nowhere to go.
    static CBoardCell* NextGhostCell(WaveGhost& ghost);
    // A ghost at `ghost` drops an item (the wave's cap and chance permitting) that flies to the edge
    // row; the drop is appended to the flying items.
    void DropItem(const WaveGhost& ghost);

    const WalkingFigure& GetFigure() const { return m_figure; }
    const std::vector<WaveGhost>& GetGhosts() const { return m_ghosts; }
    const std::vector<CBoardCell*>& GetGraveCells() const { return m_graveCells; }
    const std::vector<FlyingItem>& GetFlyingItems() const { return m_flyingItems; }
    const std::vector<Shot>& GetShots() const { return m_shots; }
    int GetFadingCount() const { return static_cast<int>(m_fading.size()); }
    int GetGhostsLeftInWave() const { return m_ghostsLeftInWave; }
    int GetWavesLeft() const { return m_wavesLeft; }
    int GetGhostsKilled() const { return m_ghostsKilled; }
    int GetItemsCaught() const { return m_itemsCaught; }
    int GetItemsThrownInWave() const { return m_itemsThrownInWave; }
    float GetShotCooldown() const { return m_shotCooldown; }
    // The game's result: a ghost shot 1, an item caught 2.
    int Result() const;
    static bool IsOnTrack(const CBoardCell* cell);

protected:
    void StartGame() override;
    void UpdateGame(float dt) override;
    void RenderPieces() override;
    int FillStatistics() override;
    void GetTutorialRows(TutorialRow* rows, int* count) override;

private:
    void LayGrave(CBoardCell* cell);
    void UpdateGraves(float dt);
    void UpdateFlying(float dt);
    void UpdateFading();
    void Fire();
    // The ghosts' entry and the waves; false when the game has ended in this frame.
    bool ReleaseGhosts();
    void MoveFigure();
    void MoveShots(float dt);
    void ShootGhostsAndGraves();
    // Hits of the shot on a ghost (true: the shot is used up).
    bool ShotHitsGhost(Shot& shot);
    bool ShotHitsGrave(Shot& shot);
    // The figure against the ghosts and the items; false when the game has ended in this frame.
    bool MeetGhostsAndItems();
    void StepGhosts(float dt);
    void Fade(std::unique_ptr<CFAnimation> picture);
    void RefreshCounter();

    std::vector<WaveGhost> m_ghosts;
    std::vector<CBoardCell*> m_graveCells;
    std::vector<FlyingItem> m_flyingItems;
    std::vector<std::unique_ptr<CFAnimation>> m_fading;
    std::vector<Shot> m_shots;
    WalkingFigure m_figure;
    int m_ghostsLeftInWave = GHOSTS_PER_WAVE;
    int m_wavesLeft = WAVES;
    int m_ghostsKilled = 0;
    int m_itemsCaught = 0;
    int m_itemsThrownInWave = 0;
    float m_shotCooldown = 0.0f;
    bool m_mayRelease = true;
    bool m_figureBusy = false;
};
