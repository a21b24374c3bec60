// The regular board's spells: the swap of two chips, the shuffle of the board and the recolour of a 2x2
// block, cast from the spell panel in the player's turn (the computer casts the swap through the same
// steps), each paid from the caster's mana.
#include "game/play/board/CSpellCaster.h"

#include <cstdio>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFMouse.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CManaIndicator.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

// The mouse button state that the spells compare against for a press.
constexpr int BUTTON_PRESSED = 2;
// The hint character state in which the recolour lesson is held back.
constexpr int HINT_STATE_STUCK = 20;
// A recolour block has four cells: index 0 is the start cell, and 1..3 follow the directions of
// BlockDirectionsOf.
constexpr int BLOCK_CELLS = 4;
// The shuffle keeps this many random cells at spell levels 0 and 1 (level 2: all), one pair per pace.
constexpr std::size_t SHUFFLE_KEEP[] = {50, 70};
constexpr float SHUFFLE_PACE[] = {0.3f, 0.18f, 0.1f};

// The recolour block's two directions by the cell number of its first cell: the second cell lies in the
// first direction, the third in the second direction from it, the fourth in the second direction from
// the first cell. The block turns at the board's edges so that it stays on the board.
struct BlockDirections {
    int d1;
    int d2;
};

BlockDirections BlockDirectionsOf(int number) {
    static constexpr int TURNED[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 26, 33, 39, 44, 48, 51, 53, 54};
    // The numbers are NeighbourAt directions. Cells 0 and 19 and the cells in TURNED get their own
    // pair; every other cell gets {2, 1}.
    if (number == 0) {
        return {0, 1};
    }
    if (number == 19) {
        return {3, 2};
    }
    for (int turned : TURNED) {
        if (number == turned) {
            return {3, 0};
        }
    }
    return {2, 1};
}

// Every plain chip, a phantom too: the recolour makes it a chip of the chosen colour like any other.
bool IsRecolourable(const CChip* chip) {
    return chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN;
}

bool Movable(const CBoardCell* cell) {
    // Only cells whose chip has the swap rule take part in the swap and the shuffle; an empty cell
    // never does.
    return cell != nullptr && cell->GetChip() != nullptr && cell->GetChip()->GetRule(CChip::RULE_SWAP);
}

CFMouse* Mouse() {
    return CFMouse::GetInstance();
}

void HideColourHighlight(CPlayScene& scene) {
    // Without an item panel there is no highlight to hide.
    if (CItemScrolls* scrolls = scene.GetItemScrolls()) {
        scrolls->HideParticle();
    }
}

} // namespace

CSpellCaster::CSpellCaster(CGameField& field, CPlayScene& scene) : m_field(field), m_scene(scene) {}

// ---- the recolour block ----

CBoardCell* CSpellCaster::BlockAt(const CBoardCell* cell, int i) {
    // A null start or an index outside 0..3 gives null rather than a cell.
    if (cell == nullptr || i < 0 || i >= BLOCK_CELLS) {
        return nullptr;
    }
    BlockDirections d = BlockDirectionsOf(cell->GetNumber());
    CBoardCell* second = cell->NeighbourAt(d.d1);
    switch (i) {
    case 0:
        // The start cell is handed back writable, like the other cells, so that callers can change
        // its chip.
        return const_cast<CBoardCell*>(cell);
    case 1:
        return second;
    case 2:
        // The third cell is reached only through the second, so when the second is off the board
        // the third is null too.
        return second != nullptr ? second->NeighbourAt(d.d2) : nullptr;
    default:
        return cell->NeighbourAt(d.d2);
    }
}

CBoardCell* CSpellCaster::BlockCell(int i) const {
    // The block follows the pointer; with no cell under it, every index gives null.
    return BlockAt(m_field.m_cellUnderMouse, i);
}

bool CSpellCaster::IsInBlock(const CBoardCell* cell) const {
    if (cell == nullptr) {
        return false;
    }
    for (int i = 0; i < BLOCK_CELLS; ++i) {
        if (BlockCell(i) == cell) {
            return true;
        }
    }
    return false;
}

// ---- the spell's frame ----

bool CSpellCaster::Update(float dt) {
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    // With no spell selected this returns false and the spell does nothing this frame.
    if (scroll == nullptr || scroll->GetSelected() < 0) {
        return false;
    }
    m_timer -= dt;
    // Any chain being drawn is dropped, so it cannot be played while a spell is on.
    m_field.DropChain();
    CancelOnRightClick();
    // The selection is checked again because the right press above may have ended the spell and
    // cleared it.
    if (scroll->GetSelected() >= 0) {
        Cast(scroll->GetSelected());
    }
    return true;
}

void CSpellCaster::Reset() {
    m_timer = 0.0f;
    m_done = false;
    m_shuffleStarted = false;
    m_first = nullptr;
    m_shuffleList.clear();
    m_colour = -1;
}

void CSpellCaster::Charge(int spell, int side) {
    // In a duel the spell flag and count are left alone; only the mana is spent.
    if (!m_field.IsDuel()) {
        m_field.m_spellCast = 1;
        ++m_field.m_spellsCast;
    }
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    // The spell panel's mana indicator is used first and the board's own when the panel has none.
    // With neither, nothing is spent.
    CManaIndicator* mana = scroll != nullptr && scroll->GetManaIndicator() != nullptr ? scroll->GetManaIndicator()
                                                                                      : m_field.ManaIndicator();
    if (mana != nullptr) {
        mana->Spend(CMagicScroll::GetCost(spell), side);
    }
}

void CSpellCaster::CancelOnRightClick() {
    CFMouse* mouse = Mouse();
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    // Only a right button in the pressed state cancels; without a mouse or a spell panel the spell
    // runs on.
    if (mouse == nullptr || scroll == nullptr || mouse->GetRightState() != BUTTON_PRESSED) {
        return;
    }
    m_field.EndRecolourLesson();
    Finish(scroll->GetSelected(), false);
    HideColourHighlight(m_scene);
}

void CSpellCaster::SetSelectionShown(CBoardCell* cell, bool shown) {
    // Each cell has up to three selection animations; any the board lacks are skipped.
    for (int which : {CGameField::ANIM_SELECTED, CGameField::ANIM_STAR_MOVE, CGameField::ANIM_PARTICLE}) {
        CFAnimation* animation = m_field.GetCellAnimation(cell, which);
        if (animation == nullptr) {
            continue;
        }
        animation->SetVisible(shown, true);
        if (shown) {
            animation->Play(true);
        } else {
            animation->Stop(true);
        }
    }
}

void CSpellCaster::StopWobbling(bool blockToo) {
    for (CBoardCell* cell : m_field.m_cells) {
        CChip* chip = cell->GetChip();
        // With blockToo false the chips of the block under the pointer keep wobbling, so the
        // wobble follows the pointer from block to block.
        if (chip != nullptr && chip->IsWobbling() && (blockToo || !IsInBlock(cell))) {
            chip->StopWobble();
        }
    }
}

void CSpellCaster::Finish(int spell, bool keepSelection) {
    if (!keepSelection) {
        // Any of these may be missing: a press off the board, no first pick yet, a block at the edge.
        if (spell == CMagicScroll::SPELL_SWAP) {
            SetSelectionShown(m_field.m_cellUnderMouse, false);
            SetSelectionShown(m_first, false);
        } else if (spell == CMagicScroll::SPELL_RECOLOUR) {
            for (int i = 0; i < BLOCK_CELLS; ++i) {
                SetSelectionShown(BlockCell(i), false);
            }
            HideColourHighlight(m_scene);
            StopWobbling(true);
        }
    }
    // The panel's choice is dropped even when the selection stays shown.
    if (CMagicScroll* scroll = CMagicScroll::GetInstance()) {
        scroll->ClearSelection();
    }
    Reset();
}

void CSpellCaster::Cast(int spell) {
    // The pace timer gates every step: Update lowers it by dt, and while it is above zero the
    // spell waits.
    if (m_timer > 0.0f) {
        return;
    }
    // Any negative leftover is cleared so that it does not shorten the next wait.
    m_timer = 0.0f;
    // A finished spell ends on the step after its pace runs out, for example SPELL_SECONDS after a
    // swap. The board has changed by then, so the moves are found again.
    if (m_done) {
        Finish(spell, false);
        m_field.m_moveIndicator->FindMoves();
        return;
    }
    switch (spell) {
    case CMagicScroll::SPELL_SWAP:
        Swap();
        break;
    case CMagicScroll::SPELL_SHUFFLE:
        Shuffle();
        break;
    case CMagicScroll::SPELL_RECOLOUR:
        Recolour();
        break;
    default:
        break;
    }
}

void CSpellCaster::ExchangeChips(CBoardCell* a, CBoardCell* b) {
    // The chips trade cells. Each chip is then placed straight onto its new cell's position
    // without travelling there, and a show animation marks both cells.
    a->SwapChip(*b);
    for (CBoardCell* cell : {a, b}) {
        if (CChip* moved = cell->GetChip()) {
            moved->SetPos(cell->GetX(), cell->GetY());
        }
        m_field.ShowOnce(cell, CGameField::ANIM_SHOW);
    }
}

// ---- swap ----

void CSpellCaster::Swap() {
    CFMouse* mouse = Mouse();
    CBoardCell* under = m_field.m_cellUnderMouse;
    // Frames without a press, and presses on empty cells or on chips without the swap rule, do
    // nothing.
    if (mouse == nullptr || mouse->GetLeftState() != BUTTON_PRESSED || !Movable(under)) {
        return;
    }
    // The first press only picks and highlights a cell; a second press on another movable cell
    // makes the swap. A second press on the picked cell is ignored and the pick stays.
    if (m_first == nullptr) {
        m_first = under;
        SetSelectionShown(under, true);
        return;
    }
    if (under == m_first) {
        return;
    }
    // The player pays only when the swap happens, not when a cell is picked.
    Charge(CMagicScroll::SPELL_SWAP, 0);
    ExchangeChips(m_first, under);
    m_done = true;
    PlayServices::PlaySound(CGameField::SOUND_SWAP);
    m_timer = CGameField::SPELL_SECONDS;
}

// ---- shuffle ----

void CSpellCaster::Shuffle() {
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    int level = scroll != nullptr ? scroll->GetSpellLevel(CMagicScroll::SPELL_SHUFFLE) : 2;
    // With no spell panel the level counts as 2; levels out of range are clamped to 0..2.
    level = level < 0 ? 0 : (level > 2 ? 2 : level);
    if (!m_shuffleStarted) {
        // A flag of its own: an empty list is also what the last pair of an even count leaves.
        m_shuffleStarted = true;
        Charge(CMagicScroll::SPELL_SHUFFLE, 0);
        m_shuffleList.clear();
        for (CBoardCell* cell : m_field.m_cells) {
            if (Movable(cell)) {
                m_shuffleList.push_back(cell);
            }
        }
        // At levels 0 and 1, random cells are dropped until the kept count is reached. For
        // example, 80 movable cells at level 0 lose 30 and 50 stay; a board with fewer cells than
        // the count keeps them all.
        if (level < 2) {
            while (m_shuffleList.size() > SHUFFLE_KEEP[level]) {
                int drop = m_field.Random(0, static_cast<int>(m_shuffleList.size()) - 1);
                m_shuffleList.erase(m_shuffleList.begin() + drop);
            }
        }
        // The first step only prepares the list and charges; the first pair is exchanged one pace
        // later.
        m_timer = SHUFFLE_PACE[level];
        return;
    }
    // With fewer than two cells left, any odd cell stays where it is and the spell is done; the
    // shuffle sound stops here.
    if (m_shuffleList.size() < 2) {
        m_done = true;
        PlayServices::StopSound(CGameField::SOUND_SHUFFLE);
        return;
    }
    CBoardCell* pair[2] = {nullptr, nullptr};
    // Each picked cell leaves the list, so a pair is always two different cells and no cell is
    // exchanged twice in one shuffle.
    for (CBoardCell*& cell : pair) {
        int at = m_field.Random(0, static_cast<int>(m_shuffleList.size()) - 1);
        cell = m_shuffleList[static_cast<std::size_t>(at)];
        m_shuffleList.erase(m_shuffleList.begin() + at);
    }
    ExchangeChips(pair[0], pair[1]);
    PlayServices::PlaySound(CGameField::SOUND_SHUFFLE, true);
    m_timer = SHUFFLE_PACE[level];
}

// ---- recolour ----

void CSpellCaster::ChooseColour(int colour) {
    // A negative colour, from a press that hit no colour, leaves the recolour waiting for a pick.
    if (colour < 0) {
        return;
    }
    PlayerProfile* profile = PlayServices::CurrentProfile();
    // A character stuck on the no-moves offer would not show the lesson: it waits for a later pick.
    if (profile != nullptr && !profile->GetOneTimeFlag(PlayerProfile::FLAG_RECOLOUR_LESSON) && m_first == nullptr &&
        m_scene.GetHintState() != HINT_STATE_STUCK) {
        m_scene.ShowHintMessage(CGameField::MESSAGE_RECOLOUR_LESSON);
        m_field.SetTutorialStep(CGameField::TUTORIAL_RECOLOUR_CHOSEN);
        profile->SetOneTimeFlag(PlayerProfile::FLAG_RECOLOUR_LESSON, true);
    }
    // The colour is set whether or not the lesson showed, and the panel then highlights it.
    m_colour = colour;
    if (CItemScrolls* scrolls = m_scene.GetItemScrolls()) {
        scrolls->ShowParticle(colour);
    }
}

void CSpellCaster::Recolour() {
    CFMouse* mouse = Mouse();
    bool pressed = mouse != nullptr && mouse->GetLeftState() == BUTTON_PRESSED;
    // First phase: until a colour is picked, presses go only to the colour panel.
    if (m_colour < 0) {
        CItemScrolls* scrolls = m_scene.GetItemScrolls();
        if (pressed && scrolls != nullptr) {
            ChooseColour(scrolls->HitTest(mouse->m_x, mouse->m_y, 0));
        }
        return;
    }
    CBoardCell* under = m_field.m_cellUnderMouse;
    if (m_first == nullptr) {
        // With the pointer off the board there is no block, so every wobble stops.
        if (under == nullptr) {
            StopWobbling(true);
            return;
        }
        bool anyPlain = false;
        // The block's plain chips wobble while the pointer is over it; a chip that is already
        // wobbling is left to go on.
        for (int i = 0; i < BLOCK_CELLS; ++i) {
            CBoardCell* cell = BlockCell(i);
            if (cell != nullptr && IsRecolourable(cell->GetChip())) {
                anyPlain = true;
                if (!cell->GetChip()->IsWobbling()) {
                    cell->GetChip()->StartRandomWobble(true);
                }
            }
        }
        StopWobbling(false);
        const CChip* chip = under->GetChip();
        // Casting needs a press, at least one plain chip in the block, and a cell under the
        // pointer that does not already hold the chosen colour. An empty cell under the pointer
        // passes this last check.
        if (!pressed || !anyPlain || (chip != nullptr && chip->GetColour() == m_colour)) {
            return;
        }
        // Once the block is picked, the spell goes on in this same step: it is paid for and cast
        // at once.
        m_first = under;
    }
    Charge(CMagicScroll::SPELL_RECOLOUR, 0);
    for (int i = 0; i < BLOCK_CELLS; ++i) {
        CBoardCell* cell = BlockAt(m_first, i);
        // Only plain chips change; other chips, empty cells and cells off the board are skipped.
        if (cell == nullptr || !IsRecolourable(cell->GetChip())) {
            continue;
        }
        // The chip is removed and a new one of the chosen colour is made in its cell.
        m_field.KillChip(cell, true, false);
        m_field.CreateChip(cell, true, -1, m_colour);
        m_field.ShowOnce(cell, CGameField::ANIM_SHOW);
        SetSelectionShown(cell, false);
    }
    m_timer = CGameField::SPELL_SECONDS;
    m_done = true;
    PlayServices::PlaySound(CGameField::SOUND_RECOLOUR);
    m_field.EndRecolourLesson();
}

// ---- the computer's swap ----

void CSpellCaster::ComputerSwap(int spell, CBoardCell* a, CBoardCell* b, bool keepSelection) {
    // Uses the same pace and done steps as Cast, but its end does not call FindMoves and no swap
    // sound plays. Here the exchange comes before the charge, which goes to side 1.
    if (m_timer > 0.0f) {
        return;
    }
    if (m_done) {
        Finish(spell, keepSelection);
        return;
    }
    // keepSelection holds off a new exchange: the pick stays shown and nothing is paid.
    if (keepSelection || a == nullptr || b == nullptr) {
        return;
    }
    ExchangeChips(a, b);
    Charge(CMagicScroll::SPELL_SWAP, 1);
    m_done = true;
    m_timer = CGameField::SPELL_SECONDS;
}
