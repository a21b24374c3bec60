// The score keeper of a level: points of both sides (0 the player, 1 the computer in a duel) for
// removed clusters by size, for the items in them, for collected reward items and broken shields, and
// the combo multiplier for chains of one colour in a row with its popup. The player's shown score counts
// up to the real total in half a second and is written to the text "score_000"; it starts from the
// player's total, so the score runs on over all levels.
#pragma once

#include <memory>
#include <vector>

class CBoardCell;
class CFAnimation;
class CFAnimationLayer;

class CPlayScene;

class CScoreKeeper {
public:
    static constexpr int SIDES = 2;
    static constexpr int SOUND_COMBO = 5;
    static constexpr int NO_COLOUR = -1;

    // Both sides at 0 with no colour yet; side 0 starts from the current player's total score.
    // `scene` (it outlives the keeper) gives the chain scored and hears the combos.
    CScoreKeeper(CPlayScene& scene, bool isDuel);
    // Deletes the combo popups, then their layer.
    ~CScoreKeeper();
    CScoreKeeper(const CScoreKeeper&) = delete;
    CScoreKeeper& operator=(const CScoreKeeper&) = delete;

    // True when the keeper counts a duel (side 1 is the computer).
    bool IsDuel() const { return m_isDuel; }
    // Side 0's running total and shown score := the current player's total score (0 without a player).
    void SetStartScore(int side);
    // The points of one removed cluster for `side`: with fromMarks every board cell with a chip that is
    // marked for removal, else the board's chain. 3..9 cells give 10, 20, 30, 50, 75, 100, 150; 10 or
    // more give 20 per cell; fewer than 3 nothing. Rollers, shifts, tornados, freezers, horns and
    // phantoms in it add their own points. Pending until the next Update.
    void ScoreCluster(bool fromMarks, int side);
    // The reward items of the last cluster (paid once: the list is emptied) and, on a regular level, the
    // combo multiplier.
    void ApplyBonuses(int side);
    // Points of the board's own (pending until the next Update).
    void AddPoints(int points, int side);
    // A broken shield: kind 9 (wooden) 10 points, kind 10 (metal) 50.
    void AddShieldPoints(int kind, int side);
    // Counts the chain's colour against the last one: the same colour raises the combo (popup, sound,
    // records), any other resets it. A chain without a colour (a blast) never continues a combo.
    void ShowCombo(int side);

    // Once per frame: pending points become part of the totals (with the bonuses of the side in turn),
    // the shown score counts up, the popups play.
    void Update(float dt, int sideInTurn);
    void Render();
    // "score_000" := the whole part of the shown score, with thousands separators.
    void UpdateScoreText();

    int GetTotal(int side) const { return Side(side).total; }
    int GetRunningTotal(int side) const { return Side(side).runningTotal; }
    int GetPending(int side) const { return Side(side).pending; }
    int GetCombo(int side) const { return Side(side).combo; }
    float GetShownScore() const { return m_shownScore; }
    int GetComputerHighestCombo() const { return m_computerHighestCombo; }
    // The item types of the last cluster, in its order.
    const std::vector<int>& GetItems() const { return m_items; }
    const std::vector<std::unique_ptr<CFAnimation>>& GetPopups() const { return m_popups; }
    void SetComboEnabled(int side, bool enabled) { Side(side).comboEnabled = enabled; }

private:
    CPlayScene& m_scene;
    struct SideRecord {
        int total = 0;
        bool comboEnabled = true;
        int runningTotal = 0;
        int pending = 0;
        int lastColour = NO_COLOUR;
        int combo = 1;
    };
    SideRecord& Side(int side) { return m_sides[side == 1 ? 1 : 0]; }
    const SideRecord& Side(int side) const { return m_sides[side == 1 ? 1 : 0]; }

    SideRecord m_sides[SIDES];
    int m_computerHighestCombo = 0;
    bool m_isDuel = false;
    float m_shownScore = 0.0f;
    int m_countSpeed = 0;
    std::vector<CBoardCell*> m_cluster;
    std::vector<int> m_items;
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::vector<std::unique_ptr<CFAnimation>> m_popups;
};
