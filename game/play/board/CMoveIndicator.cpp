// The move finder: group exploration by the board's own chain rules, chain scoring, the candidates and
// the move counter.
#include "game/play/board/CMoveIndicator.h"

#include <algorithm>
#include <cstdlib>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

// The hint message number shown when no move is left.
constexpr int MESSAGE_NO_MORE_MOVES = 0;
// The weights ScoreChain gives to mana cells, coins and stars.
constexpr int MANA_POINTS = 3;
constexpr int COIN_POINTS = 5;
constexpr int STAR_POINTS = 5;

// A colour of -1 marks a colourless chip, and a missing chip counts as colourless too.
bool HasColour(const CChip* chip) {
    return chip != nullptr && chip->GetColour() != -1;
}

} // namespace

// When the background has no "move_indicator" part, ShowCount only records the count and plays
// nothing.
CMoveIndicator::CMoveIndicator(CPlayScene& scene, CGameField* field) : m_scene(scene), m_field(field) {
    m_indicator = PlayServices::BackgroundPart(m_scene, "move_indicator");
    if (m_indicator != nullptr) {
        m_indicator->SetVisible(true, true);
        m_indicator->SetFrame(0.0f, true, false);
    }
}

// Empties the candidates and clears every cell's visited flag, so every cell can be explored
// again.
void CMoveIndicator::ClearMarks() {
    m_candidates.clear();
    for (CBoardCell* cell : m_field->GetCells()) {
        cell->SetVisited(false);
    }
}

// Each unvisited cell that is not in a chain starts a group. Cells a group marked are skipped
// afterwards, so a group is explored once. The indicator shows at most MAX_SHOWN, and only side 0
// is told it has no move.
void CMoveIndicator::FindMoves() {
    if (m_field == nullptr) {
        return;
    }
    ClearMarks();
    for (CBoardCell* cell : m_field->GetCells()) {
        if (!cell->IsVisited() && !cell->IsInChain()) {
            Explore(cell);
        }
    }
    SortCandidates();
    ShowCount(std::min(static_cast<int>(m_candidates.size()), MAX_SHOWN));
    if (m_candidates.empty() && m_field->GetSide() == 0) {
        ReportNoMoves();
    }
}

// Explore pushes at most one record, so the result holds zero or one move.
std::vector<MoveRecord> CMoveIndicator::FindMovesFrom(CBoardCell* cell) {
    std::vector<MoveRecord> found;
    if (m_field == nullptr || cell == nullptr) {
        return found;
    }
    // The board's own candidates stay as the turn found them: the level's end reads them to tell a side
    // without a move, and a swap tried here is no move of the board's.
    m_candidates.swap(found);
    ClearMarks();
    Explore(cell);
    SortCandidates();
    m_candidates.swap(found);
    return found;
}

// A stable sort keeps equal scores in board order, so the group explored first stays ahead.
void CMoveIndicator::SortCandidates() {
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [](const MoveRecord& a, const MoveRecord& b) { return a.score > b.score; });
}

// A first, marking walk collects the group's reached cells. Each distinct reached cell then starts
// a scoring walk. Every step, in either walk, spends from one budget. Only the group's best chain
// becomes a candidate.
void CMoveIndicator::Explore(CBoardCell* start) {
    if (!m_field->TryAddToChain(start, true)) {
        return;
    }
    m_groupList.clear();
    m_reachedCells.clear();
    m_stepsLeft = GROUP_STEP_BUDGET;
    Walk(start, true);
    // A group of two or fewer reached cells is not scored and gives no candidate.
    if (m_reachedCells.size() > 2) {
        // A colourless cell may be reached along several paths; its chains are the same from each.
        std::vector<CBoardCell*> starts;
        for (CBoardCell* cell : m_reachedCells) {
            if (std::find(starts.begin(), starts.end(), cell) == starts.end()) {
                starts.push_back(cell);
            }
        }
        for (CBoardCell* cell : starts) {
            if (m_stepsLeft > 0 && m_field->GetChain().empty() && m_field->TryAddToChain(cell, true)) {
                Walk(cell, false);
            }
        }
    }
    // Counts the explorations cut short by the step budget.
    if (m_stepsLeft <= 0) {
        ++m_budgetStops;
    }
    if (!m_groupList.empty()) {
        m_candidates.push_back(m_groupList.front());
    }
}

// A depth-first walk: each neighbour accepted into the chain is walked from, then popped on
// return, so every path from the start is tried until the budget runs out. A scoring walk scores
// the chain at each cell once that cell's own walks are done.
void CMoveIndicator::Walk(CBoardCell* cell, bool marking) {
    if (marking) {
        const CChip* chip = cell->GetChip();
        // Colourless chips that may start and join a chain stay open, so neighbouring groups share them.
        if (HasColour(chip) || chip == nullptr || !chip->GetRule(CChip::RULE_START_CHAIN) ||
            !chip->GetRule(CChip::RULE_JOIN_CHAIN)) {
            cell->SetVisited(true);
        }
        m_reachedCells.push_back(cell);
    }
    for (CBoardCell* neighbour : cell->GetNeighbours()) {
        if (m_stepsLeft <= 0) {
            break;
        }
        // Marking skips cells already marked. Scoring skips cells already in the current chain, so
        // no path passes a cell twice.
        if (marking ? neighbour->IsVisited() : neighbour->IsInChain()) {
            continue;
        }
        if (m_field->TryAddToChain(neighbour, true)) {
            --m_stepsLeft;
            Walk(neighbour, marking);
        }
    }
    if (!marking && static_cast<int>(m_field->GetChain().size()) >= CGameField::MIN_CHAIN) {
        ScoreChain();
    }
    // Takes this cell back off the chain before returning, so the caller's chain is as it was
    // before the step.
    m_field->PopCells(1, true);
    // Popping leaves the colour list as it was; the next step must see the colours of the shorter chain,
    // or a chain could change colour where no star allows it.
    m_field->RebuildColours();
}

// The score adds, at each cell, the running totals so far. For example, in a 3-cell chain whose
// second cell has a mana mark, cell 1 adds 0+3, cells 2 and 3 each add 3+3, for a total of 15.
// Special cells nearer the start therefore count more often.
void CMoveIndicator::ScoreChain() {
    const std::vector<CBoardCell*>& chain = m_field->GetChain();
    MoveRecord record;
    record.length = static_cast<int>(chain.size());
    for (CBoardCell* cell : chain) {
        const CChip* chip = cell->GetChip();
        if (cell->HasManaMark()) {
            ++record.manaCells;
        }
        if (chip != nullptr && chip->GetType() == CChip::TYPE_STAR) {
            ++record.stars;
        }
        if (chip != nullptr && chip->GetType() == CChip::TYPE_COIN) {
            ++record.coins;
        }
        record.score +=
            MANA_POINTS * record.manaCells + COIN_POINTS * record.coins + STAR_POINTS * record.stars + record.length;
        if (HasColour(chip)) {
            ++record.colouredChips;
        }
    }
    // A chain made only of colourless chips is not a move.
    if (record.colouredChips == 0) {
        return;
    }
    // m_groupList holds at most one record: the best-scoring chain so far. On a tie, the chain
    // found first is kept.
    if (m_groupList.empty()) {
        record.cells = chain;
        m_groupList.push_back(record);
    } else if (record.score > m_groupList.front().score) {
        record.cells = chain;
        m_groupList.front() = record;
    }
}

// Counting up plays the frames from the old count to the new one. Counting down plays from
// COUNT_DOWN_BASE plus the old count's distance from MAX_SHOWN to COUNT_DOWN_BASE plus the new
// count's distance. The count is stored even when nothing is played.
void CMoveIndicator::ShowCount(int count) {
    if (m_indicator != nullptr && count != m_shownCount) {
        if (count > m_shownCount) {
            m_indicator->PlayFrames(m_shownCount, count, false);
        } else {
            m_indicator->PlayFrames(COUNT_DOWN_BASE + std::abs(MAX_SHOWN - m_shownCount),
                                    COUNT_DOWN_BASE + std::abs(MAX_SHOWN - count), false);
        }
    }
    m_shownCount = count;
}

// In a duel, side 0 loses when its mana is below spell 0's cost; with no level store the cost is
// 0, so it never loses here. The outcome set after DecideDuelOutcome replaces whatever that call
// chose. Otherwise the hint character is set to stuck and the message is shown.
void CMoveIndicator::ReportNoMoves() {
    if (m_field->IsDuel()) {
        CLevelStore* store = CLevelStore::GetInstance();
        int mana = m_scene.GetMana(0);
        int cost = store != nullptr ? store->GetRecord().GetSpellCost(0) : 0;
        if (mana < cost) {
            m_field->DecideDuelOutcome();
            m_field->SetDuelOutcome(CGameField::DUEL_NO_MOVES_LOST);
            m_field->SetState(CLevelBase::STATE_LEVEL_END);
            return;
        }
    }
    m_scene.SetHintState(CGiggle::STATE_STUCK);
    m_scene.ShowHintMessage(MESSAGE_NO_MORE_MOVES);
}
