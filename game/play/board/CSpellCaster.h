// The regular board's spells: the swap of two chips, the shuffle of the board and the recolour of a 2x2
// block, cast from the spell panel in the player's turn (the computer casts the swap through the same
// steps), each paid from the caster's mana. The board owns one caster and hands it every spell frame; the
// caster keeps what a spell in progress needs (its pace timer, the first pick, the shuffle's cells, the
// recolour's colour) and works on the board's cells through the board.
#pragma once

#include <vector>

class CBoardCell;
class CGameField;
class CPlayScene;

class CSpellCaster {
public:
    // The caster of `field`, which owns it and outlives it, played on `scene` (the colour panel and the
    // hint character are the scene's).
    CSpellCaster(CGameField& field, CPlayScene& scene);

    // Once per frame of the player's turn: false when no spell is selected on the spell panel; else the
    // pace timer runs down by `dt` seconds, any chain is dropped, a right press ends the spell and the
    // selected spell takes its step.
    bool Update(float dt);
    // One step of spell swap (0), shuffle (1) or recolour (2); nothing while the pace timer runs, the
    // spell's end once it is done.
    void Cast(int spell);
    // Ends the spell: unless keepSelection its selection animations stop and the colour panel's highlight
    // goes; the spell panel drops its choice and the spell state is cleared.
    void Finish(int spell, bool keepSelection);
    // Clears the spell in progress: no timer, no pick, no shuffle list, no colour.
    void Reset();
    // The spell's cost leaves the side's mana; outside duels the player's spells are counted.
    void Charge(int spell, int side);
    // A right press ends the selected spell (and the recolour lesson).
    void CancelOnRightClick();
    // A colour picked on the colour panel for the recolour; the first time a player picks one, the hint
    // character explains the spell.
    void ChooseColour(int colour);
    // The computer's swap of cells a and b, paid from its side (or its end once done, or nothing while
    // keepSelection holds the pick or a cell is missing).
    void ComputerSwap(int spell, CBoardCell* a, CBoardCell* b, bool keepSelection);
    // The pace timer runs down by `dt` seconds (the computer's frames).
    void Tick(float dt) { m_timer -= dt; }

    // Cell i (0..3) of the 2x2 recolour block at the cell under the pointer, or null.
    CBoardCell* BlockCell(int i) const;
    // Cell i of the block at `cell`; null where the block leaves the board.
    static CBoardCell* BlockAt(const CBoardCell* cell, int i);
    bool IsInBlock(const CBoardCell* cell) const;

    // Seconds until the spell's next step.
    float GetTimer() const { return m_timer; }
    bool IsDone() const { return m_done; }
    CBoardCell* GetFirstCell() const { return m_first; }
    const std::vector<CBoardCell*>& GetShuffleList() const { return m_shuffleList; }
    // The recolour's colour, -1 before one is picked.
    int GetColour() const { return m_colour; }

private:
    void Swap();
    void Shuffle();
    void Recolour();
    void ExchangeChips(CBoardCell* a, CBoardCell* b);
    void SetSelectionShown(CBoardCell* cell, bool shown);
    void StopWobbling(bool blockToo);

    CGameField& m_field;
    CPlayScene& m_scene;
    float m_timer = 0.0f;
    bool m_done = false;
    bool m_shuffleStarted = false;
    CBoardCell* m_first = nullptr;
    std::vector<CBoardCell*> m_shuffleList;
    int m_colour = -1;
};
