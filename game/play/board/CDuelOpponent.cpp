// The duel's computer opponent on the regular board: its choice at the turn's start, the swap it may
// cast first and the walk of its pointer along the chosen chain.
#include "game/play/board/CDuelOpponent.h"

#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CSpellCaster.h"
#include "game/play/hud/CCpuMouse.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CManaIndicator.h"

namespace {

// Out of 100 turns with the mana for it, how often the computer tries a swap first, by strength.
constexpr int SPELL_CHANCE_STRENGTH_3 = 20;
// Draws of 0..99 below these values start the turn with the swap: strength 3 in 20 turns of 100,
// strength 4 in 70. Strength 2 draws as well but matches neither test, so it never casts by
// choice.
constexpr int SPELL_CHANCE_STRENGTH_4 = 70;
// Swaps tried in one frame of the computer's search: the whole search of a full board takes about a
// millisecond, over the frame's budget.
constexpr int SWAP_TRIES_PER_FRAME = 12;

// Only a cell holding a chip whose swap rule is on takes part in the search; empty cells are
// skipped before any chip is read.
bool SpellMovable(const CBoardCell* cell) {
    return cell->GetChip() != nullptr && cell->GetChip()->GetRule(CChip::RULE_SWAP);
}

// Exact comparison with no tolerance: the pointer counts as arrived only when its position equals
// the target exactly.
bool At(const CFVector& position, float x, float y) {
    return position.x == x && position.y == y;
}

} // namespace

CDuelOpponent::CDuelOpponent(CGameField& field) : m_field(field) {}

// Every field of the previous turn's choice is reset first, so nothing of an earlier swap or chain
// survives into this turn.
void CDuelOpponent::StartTurn() {
    m_noMoves = false;
    m_casting = false;
    m_spellSelected = false;
    m_firstReached = false;
    m_spellIndex = CMagicScroll::SPELL_SWAP;
    m_bestSwapScore = -1;
    m_swapCells[0] = nullptr;
    m_swapCells[1] = nullptr;
    m_swapSearch = SWAP_SEARCH_NONE;
    m_chain.clear();
    m_swapChain.clear();
    const std::vector<MoveRecord>& candidates = m_field.GetMoveIndicator()->GetCandidates();
    int count = static_cast<int>(candidates.size());
    // With no candidate the chain stays empty and the turn goes straight to the swap; if no swap
    // is found or the mana is short, SpellStep stops casting, and Turn then finds the candidates
    // still empty and gives the player the no-moves win.
    if (count == 0) {
        m_noMoves = true;
        m_casting = true;
        return;
    }
    int chosen = 0;
    int strength = m_field.GetAiLevel();
    // Strength 0 picks any candidate and strength 1 only from the first half: with 7 candidates
    // count / 2 - 1 is 2, so index 0, 1 or 2; with one candidate that bound is -1 and is raised to
    // 0. Higher strengths keep index 0.
    if (strength == 0) {
        chosen = m_field.Random(0, count - 1);
    } else if (strength == 1) {
        chosen = m_field.Random(0, count / 2 - 1 < 0 ? 0 : count / 2 - 1);
    } else {
        int r = m_field.Random(0, 99);
        if ((strength == 3 && r < SPELL_CHANCE_STRENGTH_3) || (strength == 4 && r < SPELL_CHANCE_STRENGTH_4)) {
            m_casting = true;
        }
    }
    // Keeps the index inside 0..count - 1 whatever the random source returns.
    chosen = chosen < 0 ? 0 : (chosen >= count ? count - 1 : chosen);
    // The chain is copied even when the turn casts: if no swap is found or the mana runs short it
    // is still the chain played, and a found swap replaces it.
    m_chain = candidates[static_cast<std::size_t>(chosen)].cells;
}

// A limit of -1 never counts down to 0, so the one call runs every remaining pair.
bool CDuelOpponent::FindSwap() {
    BeginSwapSearch();
    ContinueSwapSearch(-1);
    return m_bestSwapScore >= 0;
}

// Clears every cell's colour marks, which record the colour a cell had in a tried swap; pairs are
// then visited from (0, 1).
void CDuelOpponent::BeginSwapSearch() {
    m_bestSwapScore = -1;
    m_swapCells[0] = nullptr;
    m_swapCells[1] = nullptr;
    m_swapChain.clear();
    for (CBoardCell* cell : m_field.GetCells()) {
        for (int colour = 0; colour < CBoardCell::COLOUR_MARKS; ++colour) {
            cell->SetColourMark(colour, false);
        }
    }
    m_searchA = 0;
    m_searchB = 1;
    m_swapSearch = SWAP_SEARCH_RUNNING;
}

bool CDuelOpponent::ContinueSwapSearch(int tries) {
    const std::vector<CBoardCell*>& cells = m_field.GetCells();
    CMoveIndicator* finder = m_field.GetMoveIndicator();
    // m_searchA and m_searchB persist between calls; moving to the next first cell restarts the
    // second index just after it, so each unordered pair comes once, e.g. with three movable cells
    // (0, 1), (0, 2), (1, 2).
    for (; m_searchA < cells.size(); ++m_searchA, m_searchB = m_searchA + 1) {
        CBoardCell* a = cells[m_searchA];
        if (!SpellMovable(a)) {
            continue;
        }
        for (; m_searchB < cells.size(); ++m_searchB) {
            CBoardCell* b = cells[m_searchB];
            if (!SpellMovable(b)) {
                continue;
            }
            const CChip* chipA = a->GetChip();
            const CChip* chipB = b->GetChip();
            // Only the first chip's type is checked: when it is an item other than the light
            // freezer, the colour tests and marks are skipped and the pair is always tried.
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
                // Marks the colour each cell held when it was tried; a later pair whose two cells
                // both carry the mark of their current colour is skipped.
                a->SetColourMark(chipA->GetColour(), true);
                b->SetColourMark(chipB->GetColour(), true);
            }
            // The swap is made on the real board, searched from both cells and undone by the
            // second SwapChip, so the board is unchanged when the call returns.
            a->SwapChip(*b);
            for (CBoardCell* start : {a, b}) {
                const std::vector<MoveRecord> found = finder->FindMovesFrom(start);
                // Only a strictly higher front score replaces the best, so among equal scores the
                // pair found first is kept.
                if (!found.empty() && found.front().score > m_bestSwapScore) {
                    m_bestSwapScore = found.front().score;
                    m_swapCells[0] = a;
                    m_swapCells[1] = b;
                    m_swapChain = found.front().cells;
                }
            }
            a->SwapChip(*b);
        }
    }
    m_swapSearch = SWAP_SEARCH_DONE;
    return true;
}

void CDuelOpponent::SwapStep(bool keepSelection) {
    m_field.m_spells->ComputerSwap(m_spellIndex, m_swapCells[0], m_swapCells[1], keepSelection);
}

// Side 1's mana is read from the scroll's indicator, else from the board's; with none it counts as
// 0. Short of the swap's cost, the cast is abandoned on any frame and the chain chosen at the
// turn's start is played instead.
void CDuelOpponent::SpellStep() {
    CCpuMouse* cursor = CCpuMouse::GetInstance();
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    CManaIndicator* mana = scroll != nullptr && scroll->GetManaIndicator() != nullptr ? scroll->GetManaIndicator()
                                                                                      : m_field.ManaIndicator();
    if ((mana != nullptr ? mana->GetMana(1) : 0) < CMagicScroll::GetCost(CMagicScroll::SPELL_SWAP)) {
        m_casting = false;
        return;
    }
    if (cursor != nullptr && !cursor->IsDone()) {
        return;
    }
    CFVector position = cursor != nullptr ? cursor->GetPos() : CFVector{0.0f, 0.0f};
    // Phase one: the search, then the pointer to the spell button; the button counts as selected
    // on the first frame that begins with the pointer already there.
    if (!m_spellSelected) {
        // The search for the swap is spread over frames, a share a frame, before the pointer sets off.
        if (m_swapSearch != SWAP_SEARCH_DONE) {
            if (m_swapSearch == SWAP_SEARCH_NONE) {
                BeginSwapSearch();
            }
            if (!ContinueSwapSearch(SWAP_TRIES_PER_FRAME)) {
                return;
            }
        }
        // No swap helps: the moves are found again and the spell state reset, and Turn plays the
        // chain chosen at the turn's start.
        if (m_bestSwapScore < 0) {
            m_casting = false;
            m_field.GetMoveIndicator()->FindMoves();
            m_field.ResetSpellState();
            return;
        }
        float x = position.x;
        float y = position.y;
        if (scroll != nullptr) {
            scroll->GetButtonCentre(m_spellIndex, x, y);
        }
        if (At(position, x, y)) {
            m_spellSelected = true;
        } else if (cursor != nullptr) {
            cursor->SetTarget(x, y, true);
        }
        return;
    }
    CBoardCell* first = m_swapCells[0];
    CBoardCell* second = m_swapCells[1];
    // Phase two: the pointer goes to the first swap cell and is then sent on to the second;
    // without a pointer both count as reached at once.
    if (!m_firstReached) {
        if (cursor == nullptr || At(position, first->GetX(), first->GetY())) {
            m_firstReached = true;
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
    // The swap is made through the spell caster, the moves are recomputed for the changed board,
    // and the chain that the swap allowed becomes the chain to walk.
    m_casting = false;
    SwapStep(false);
    m_field.GetMoveIndicator()->FindMoves();
    m_field.ResetSpellState();
    m_chain = m_swapChain;
}

void CDuelOpponent::ReleaseChain() {
    // The same checks as the player's release: a chain that could not be built in full is dropped and
    // the turn passes on instead of resolving a short or colourless chain.
    if (static_cast<int>(m_field.GetChain().size()) < CGameField::MIN_CHAIN || m_field.GetChainColours().empty()) {
        m_field.DropChain();
        m_field.SetState(CGameField::STATE_PLAY);
        return;
    }
    bool blast = m_field.TakeChainItems();
    int length = static_cast<int>(m_field.GetChain().size());
    // The length is taken after TakeChainItems and before the resolution empties the chain.
    if (length > m_longestChain) {
        m_longestChain = length;
    }
    if (blast) {
        m_field.ResolveBlastChain();
    } else {
        m_field.ResolveChain();
    }
}

// The pointer must finish its travel before each step; the chain is released on the frame after
// its last cell was added.
void CDuelOpponent::Turn(float) {
    if (m_casting) {
        SpellStep();
        return;
    }
    if (m_field.GetMoveIndicator()->GetCandidates().empty()) {
        // DecideDuelOutcome hides the computer's pointer and stores an outcome from mana and
        // goals, which the next line replaces with the no-moves win.
        m_field.DecideDuelOutcome();
        m_field.SetDuelOutcome(CGameField::DUEL_WON_NO_MOVES);
        m_field.DropChain();
        m_field.SetState(CGameField::STATE_LEVEL_END);
        return;
    }
    CCpuMouse* cursor = CCpuMouse::GetInstance();
    if (cursor != nullptr && !cursor->IsDone()) {
        return;
    }
    if (m_chain.empty()) {
        ReleaseChain();
        return;
    }
    CBoardCell* next = m_chain.front();
    // The cell leaves the list whether or not the board accepts it; ReleaseChain later drops a
    // chain that came out too short or colourless.
    if (cursor == nullptr || At(cursor->GetPos(), next->GetX(), next->GetY())) {
        m_field.TryAddToChain(next, false);
        m_chain.erase(m_chain.begin());
        return;
    }
    cursor->SetTarget(next->GetX(), next->GetY(), m_chain.size() == 1);
}
