// The duel's computer opponent on the regular board: at the start of its turn it picks one of the move
// finder's chains by its strength, or first a swap that allows a better one; its pointer then travels to
// the spell button and the two swap cells, or from cell to cell along the chain, which is built through
// the ordinary chain steps (arrows and sounds as the player's) and released.
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/hud/CCpuMouse.h"
#include "game/play/board/CGameField.h"
#include "game/play/CGameProcess.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CManaIndicator.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CSpellCaster.h"

namespace {

// Out of 100 turns with the mana for it, how often the computer tries a swap first, by strength.
constexpr int SPELL_CHANCE_STRENGTH_3 = 20;
constexpr int SPELL_CHANCE_STRENGTH_4 = 70;
// Swaps tried in one frame of the computer's search: the whole search of a full board takes about a
// millisecond, over the frame's budget.
constexpr int SWAP_TRIES_PER_FRAME = 12;

bool SpellMovable(const CBoardCell* cell) {
    return cell->GetChip() != nullptr && cell->GetChip()->GetRule(CChip::RULE_SWAP);
}

bool At(const CFVector& position, float x, float y) { return position.x == x && position.y == y; }

} // namespace

void CGameField::ChooseMove() {
    m_flowPath.clear();
    RestoreRules();
    m_moveIndicator->FindMoves();
    if (m_side == 0 || m_state != STATE_COMPUTER) {
        return;
    }
    m_cpuNoMoves = 0;
    m_cpuSpell = 0;
    m_cpuSpellSelected = 0;
    m_cpuFirstReached = 0;
    m_cpuSpellIndex = CMagicScroll::SPELL_SWAP;
    m_bestSwapScore = -1;
    m_swapCells[0] = nullptr;
    m_swapCells[1] = nullptr;
    m_swapSearch = SWAP_SEARCH_NONE;
    m_cpuChain.clear();
    m_swapChain.clear();
    const std::vector<MoveRecord>& candidates = m_moveIndicator->GetCandidates();
    int count = static_cast<int>(candidates.size());
    if (count == 0) {
        m_cpuNoMoves = 1;
        m_cpuSpell = 1;
        return;
    }
    int chosen = 0;
    int strength = GetAiLevel();
    if (strength == 0) {
        chosen = Random(0, count - 1);
    } else if (strength == 1) {
        chosen = Random(0, count / 2 - 1 < 0 ? 0 : count / 2 - 1);
    } else {
        int r = Random(0, 99);
        if ((strength == 3 && r < SPELL_CHANCE_STRENGTH_3) || (strength == 4 && r < SPELL_CHANCE_STRENGTH_4)) {
            m_cpuSpell = 1;
        }
    }
    chosen = chosen < 0 ? 0 : (chosen >= count ? count - 1 : chosen);
    m_cpuChain = candidates[static_cast<std::size_t>(chosen)].cells;
}

void CGameField::UpdateComputer(float dt) {
    if (m_cpuSpell != 0) {
        m_spells->Tick(dt);
    }
    ComputerTurn(dt);
    if (m_state == STATE_COMPUTER && GoalsDone(1)) {
        EndLevel();
    }
}

bool CGameField::FindSwap() {
    BeginSwapSearch();
    ContinueSwapSearch(-1);
    return m_bestSwapScore >= 0;
}

void CGameField::BeginSwapSearch() {
    m_bestSwapScore = -1;
    m_swapCells[0] = nullptr;
    m_swapCells[1] = nullptr;
    m_swapChain.clear();
    for (CBoardCell* cell : m_cells) {
        for (int colour = 0; colour < CBoardCell::COLOUR_MARKS; ++colour) {
            cell->SetColourMark(colour, false);
        }
    }
    m_swapSearchA = 0;
    m_swapSearchB = 1;
    m_swapSearch = SWAP_SEARCH_RUNNING;
}

bool CGameField::ContinueSwapSearch(int tries) {
    for (; m_swapSearchA < m_cells.size(); ++m_swapSearchA, m_swapSearchB = m_swapSearchA + 1) {
        CBoardCell* a = m_cells[m_swapSearchA];
        if (!SpellMovable(a)) {
            continue;
        }
        for (; m_swapSearchB < m_cells.size(); ++m_swapSearchB) {
            CBoardCell* b = m_cells[m_swapSearchB];
            if (!SpellMovable(b)) {
                continue;
            }
            const CChip* chipA = a->GetChip();
            const CChip* chipB = b->GetChip();
            bool item = chipA->GetType() != CChip::TYPE_PLAIN && chipA->GetType() != CChip::TYPE_FREEZER_LIGHT;
            if (!item) {
                int colourA = chipA->GetColour();
                int colourB = chipB->GetColour();
                // A colourless chip is never a tried colour (its mark does not exist): such a pair is
                // always tried.
                if (colourA == colourB ||
                    (colourA >= 0 && colourB >= 0 && a->GetColourMark(colourA) && b->GetColourMark(colourB))) {
                    continue;
                }
            }
            // The frame's share is spent: this pair is the next call's first.
            if (tries == 0) {
                return false;
            }
            if (tries > 0) {
                --tries;
            }
            if (!item) {
                a->SetColourMark(chipA->GetColour(), true);
                b->SetColourMark(chipB->GetColour(), true);
            }
            CChip* held = a->GetChip();
            a->SetChip(b->GetChip());
            b->SetChip(held);
            for (CBoardCell* start : {a, b}) {
                m_moveIndicator->FindMovesFrom(start);
                const std::vector<MoveRecord>& found = m_moveIndicator->GetCandidates();
                if (!found.empty() && found.front().score > m_bestSwapScore) {
                    m_bestSwapScore = found.front().score;
                    m_swapCells[0] = a;
                    m_swapCells[1] = b;
                    m_swapChain = found.front().cells;
                }
            }
            held = a->GetChip();
            a->SetChip(b->GetChip());
            b->SetChip(held);
        }
    }
    m_swapSearch = SWAP_SEARCH_DONE;
    return true;
}

void CGameField::SwapStep(bool keepSelection) {
    m_spells->ComputerSwap(m_cpuSpellIndex, m_swapCells[0], m_swapCells[1], keepSelection);
}

void CGameField::ComputerSpellStep() {
    CCpuMouse* cursor = CCpuMouse::GetInstance();
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    CManaIndicator* mana = scroll != nullptr && scroll->GetManaIndicator() != nullptr ? scroll->GetManaIndicator()
                                                                                      : ManaIndicator();
    if ((mana != nullptr ? mana->GetMana(1) : 0) < CMagicScroll::GetCost(CMagicScroll::SPELL_SWAP)) {
        m_cpuSpell = 0;
        return;
    }
    if (cursor != nullptr && !cursor->IsDone()) {
        return;
    }
    CFVector position = cursor != nullptr ? cursor->GetPos() : CFVector{0.0f, 0.0f};
    if (m_cpuSpellSelected == 0) {
        // The search for the swap is spread over frames, a share a frame, before the pointer sets off.
        if (m_swapSearch != SWAP_SEARCH_DONE) {
            if (m_swapSearch == SWAP_SEARCH_NONE) {
                BeginSwapSearch();
            }
            if (!ContinueSwapSearch(SWAP_TRIES_PER_FRAME)) {
                return;
            }
        }
        if (m_bestSwapScore < 0) {
            m_cpuSpell = 0;
            m_moveIndicator->FindMoves();
            ResetSpellState();
            return;
        }
        float x = position.x;
        float y = position.y;
        if (scroll != nullptr) {
            scroll->GetButtonCentre(m_cpuSpellIndex, x, y);
        }
        if (At(position, x, y)) {
            m_cpuSpellSelected = 1;
        } else if (cursor != nullptr) {
            cursor->SetTarget(x, y, true);
        }
        return;
    }
    CBoardCell* first = m_swapCells[0];
    CBoardCell* second = m_swapCells[1];
    if (m_cpuFirstReached == 0) {
        if (cursor == nullptr || At(position, first->GetX(), first->GetY())) {
            m_cpuFirstReached = 1;
            if (cursor != nullptr) {
                cursor->SetTarget(second->GetX(), second->GetY(), true);
            }
        } else {
            cursor->SetTarget(first->GetX(), first->GetY(), true);
        }
        return;
    }
    if (cursor != nullptr && !At(position, second->GetX(), second->GetY())) {
        return;
    }
    m_cpuSpell = 0;
    SwapStep(false);
    m_moveIndicator->FindMoves();
    ResetSpellState();
    m_cpuChain = m_swapChain;
}

void CGameField::ReleaseComputerChain() {
    // The same checks as the player's release: a chain that could not be built in full is dropped and
    // the turn passes on instead of resolving a short or colourless chain.
    if (static_cast<int>(m_chain.size()) < MIN_CHAIN || m_chainColours.empty()) {
        DropChain();
        SetState(STATE_PLAY);
        return;
    }
    bool blast = TakeChainItems();
    int length = static_cast<int>(m_chain.size());
    if (length > m_cpuLongestChain) {
        m_cpuLongestChain = length;
    }
    if (blast) {
        ResolveBlastChain();
    } else {
        ResolveChain();
    }
}

void CGameField::ComputerTurn(float) {
    if (m_cpuSpell != 0) {
        ComputerSpellStep();
        return;
    }
    if (m_moveIndicator->GetCandidates().empty()) {
        DecideDuelOutcome();
        SetDuelOutcome(DUEL_WON_NO_MOVES);
        DropChain();
        SetState(STATE_LEVEL_END);
        return;
    }
    CCpuMouse* cursor = CCpuMouse::GetInstance();
    if (cursor != nullptr && !cursor->IsDone()) {
        return;
    }
    if (m_cpuChain.empty()) {
        ReleaseComputerChain();
        return;
    }
    CBoardCell* next = m_cpuChain.front();
    if (cursor == nullptr || At(cursor->GetPos(), next->GetX(), next->GetY())) {
        TryAddToChain(next, false);
        m_cpuChain.erase(m_cpuChain.begin());
        return;
    }
    cursor->SetTarget(next->GetX(), next->GetY(), m_cpuChain.size() == 1);
}
