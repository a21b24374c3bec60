// The duel's computer opponent on the regular board: at the start of its turn it picks one of the move
// finder's chains by its strength, or first a swap that allows a better one; its pointer then travels to
// the spell button and the two swap cells, or from cell to cell along the chain, which the board builds
// through its ordinary chain steps (arrows and sounds as the player's) and releases. The board owns one
// opponent and hands it the turn's start and every frame of the computer's turn; the opponent keeps its
// choice (the chain still to visit, the swap and its search) and works on the board through the board.
#pragma once

#include <cstddef>
#include <vector>

class CBoardCell;
class CGameField;

class CDuelOpponent {
public:
    // The opponent of `field`, which owns it and outlives it.
    explicit CDuelOpponent(CGameField& field);

    // The computer's turn starts (the board has found the moves): everything chosen before is forgotten
    // and a candidate chain is chosen by the computer's strength, or the swap spell first; with no
    // candidate the computer is out of moves and tries the swap.
    void StartTurn();
    // One frame of the computer's turn: the swap's steps while it casts, else its pointer travels along
    // the chosen chain, adding cell by cell, and the chain is released once every cell is in; with no
    // candidate left the duel is won by the player and the field goes.
    void Turn(float dt);
    // Looks for the swap of two chips that allows the best chain (the whole search at once); true when
    // one was found.
    bool FindSwap();
    // Starts the search afresh: nothing found, no colour tried.
    void BeginSwapSearch();
    // Tries at most `tries` more swaps (all that are left when negative), going on from where the last
    // call stopped; true once every swap has been tried (the best in GetSwapCell and GetSwapChain).
    bool ContinueSwapSearch(int tries);
    // The computer's swap of the two swap cells (or its end once done).
    void SwapStep(bool keepSelection);

    // The cells of the chosen chain still to visit, in order.
    const std::vector<CBoardCell*>& GetChain() const { return m_chain; }
    // The computer casts the swap before it plays its chain.
    bool IsCasting() const { return m_casting; }
    // The computer found no chain at the start of its turn.
    bool IsOutOfMoves() const { return m_noMoves; }
    // The best swap's chain score, -1 while none was found.
    int GetBestSwapScore() const { return m_bestSwapScore; }
    // Swap cell 0 or 1 (any other i: 1), null before a swap was found.
    CBoardCell* GetSwapCell(int i) const { return m_swapCells[i == 0 ? 0 : 1]; }
    // The chain that the best swap allows.
    const std::vector<CBoardCell*>& GetSwapChain() const { return m_swapChain; }
    // The longest chain the computer released in this level (cells).
    int GetLongestChain() const { return m_longestChain; }

private:
    // One frame of the swap: the pointer to the spell button, the search spread over frames, then the
    // two cells, and the swap itself.
    void SpellStep();
    // The built chain is released as the player's would be, or dropped when it could not be built.
    void ReleaseChain();

    CGameField& m_field;
    bool m_noMoves = false;
    bool m_casting = false;
    bool m_spellSelected = false;
    bool m_firstReached = false;
    int m_spellIndex = 0;
    int m_bestSwapScore = -1;
    CBoardCell* m_swapCells[2] = {nullptr, nullptr};
    // The swap search spread over frames: none this turn, under way (the next pair to try), or done.
    enum SwapSearch { SWAP_SEARCH_NONE, SWAP_SEARCH_RUNNING, SWAP_SEARCH_DONE };
    SwapSearch m_swapSearch = SWAP_SEARCH_NONE;
    std::size_t m_searchA = 0;
    std::size_t m_searchB = 0;
    std::vector<CBoardCell*> m_chain;
    std::vector<CBoardCell*> m_swapChain;
    int m_longestChain = 0;
};
