// The move finder of the regular board: it looks for the chains the side in turn could draw, keeps the
// best chain of each connected group as a candidate (the hints blink them, the computer opponent plays
// them), shows how many there are (up to ten) on the in-game screen's move counter, and starts the
// no-more-moves path when the player has none left. Every board has one; the bonus boards only show its
// counter.
#pragma once

#include <vector>

class CBoardCell;
class CFAnimation;
class CGameField;
class CPlayScene;

// One chain the finder found, with the figures its score was made of.
struct MoveRecord {
    int score = 0;
    int length = 0;
    int manaCells = 0;
    int coins = 0;
    int stars = 0;
    int colouredChips = 0;
    std::vector<CBoardCell*> cells; // the chain in drawing order
};

class CMoveIndicator {
public:
    // The counter shows 0..10; frames 0..10 count up, frames 10..20 count down (frame 20 shows 0).
    static constexpr int MAX_SHOWN = 10;
    static constexpr int COUNT_DOWN_BASE = 10;
    // The walks of one group take at most this many steps. Both walks follow every path a chain could
    // take, which grows exponentially in a wide region of one colour (a board of one colour has more
    // paths than can ever be walked). The levels of the game stay far below the bound; when a group
    // reaches it the walks stop there and the best chain found so far stands for the group.
    static constexpr long GROUP_STEP_BUDGET = 200000;

    // The finder of `field` (null for a board that only shows the counter) played on `scene` (it
    // outlives the finder). The counter is the child "move_indicator" of the scene's panels, shown at
    // frame 0; none without them.
    CMoveIndicator(CPlayScene& scene, CGameField* field);
    CMoveIndicator(const CMoveIndicator&) = delete;
    CMoveIndicator& operator=(const CMoveIndicator&) = delete;

    // Finds the candidates on the whole board (on entering the turns, after a spell or a swap): the best
    // chain of each group, sorted by score, highest first (ties keep the order in which the groups were
    // found, so every build gives the same hints and computer moves). The counter runs to the new count.
    // With no candidate in the player's turn: in a duel the player who cannot pay for the first spell
    // loses (outcome 2, the field disappears); otherwise the hint character offers the way out.
    void FindMoves();
    // The candidates of the group of one start cell only (the computer's swap search), returned; the
    // board's candidates, the counter and the no-more-moves path are left alone.
    std::vector<MoveRecord> FindMovesFrom(CBoardCell* cell);

    const std::vector<MoveRecord>& GetCandidates() const { return m_candidates; }
    int GetShownCount() const { return m_shownCount; }
    CFAnimation* GetIndicator() const { return m_indicator; }
    // Groups whose walks stopped at the step budget since the finder was made.
    int GetBudgetStops() const { return m_budgetStops; }

private:
    void ClearMarks();
    void Explore(CBoardCell* start);
    void Walk(CBoardCell* cell, bool marking);
    void ScoreChain();
    void SortCandidates();
    void ShowCount(int count);
    void ReportNoMoves();

    CPlayScene& m_scene;
    CGameField* m_field;
    std::vector<MoveRecord> m_candidates;
    CFAnimation* m_indicator = nullptr;
    int m_shownCount = 0;
    // The group being explored: its best chain so far (at most one record; a later chain replaces it
    // only with a higher score, which is what sorting every chain of the group would pick first).
    std::vector<MoveRecord> m_groupList;
    std::vector<CBoardCell*> m_reachedCells;
    long m_stepsLeft = 0;
    int m_budgetStops = 0;
};
