// The regular board's spells: the swap of two chips, the shuffle of the board and the recolour of a 2x2
// block, cast from the spell panel in the player's turn (the computer casts the swap through the same
// steps), each paid from the caster's mana.
#include <cstdio>

#include "engine/assets/CFAnimation.h"
#include "engine/core/CFMouse.h"
#include "game/play/CBoardCell.h"
#include "game/play/CChip.h"
#include "game/play/CGameField.h"
#include "game/play/CGameProcess.h"
#include "game/play/CItemScrolls.h"
#include "game/play/CMagicScroll.h"
#include "game/play/CManaIndicator.h"
#include "game/play/CMoveIndicator.h"
#include "game/play/CPlayScene.h"
#include "game/play/PlayServices.h"
#include "game/play/records/PlayerProfile.h"

namespace {

constexpr int BUTTON_PRESSED = 2;
constexpr int HINT_STATE_STUCK = 20;
constexpr int BLOCK_CELLS = 4;
// The shuffle keeps this many random cells at spell levels 0 and 1 (level 2: all), one pair per pace.
constexpr std::size_t SHUFFLE_KEEP[] = {50, 70};
// Seconds between shuffle pairs, indexed by the clamped spell level 0..2.
constexpr float SHUFFLE_PACE[] = {0.3f, 0.18f, 0.1f};

// The recolour block's two directions by the cell number of its first cell: the second cell lies in the
// first direction, the third in the second direction from it, the fourth in the second direction from
// the first cell. The block turns at the board's edges so that it stays on the board.
struct BlockDirections {
    int d1;
    int d2;
};

// Gives the two direction indices BlockAt passes to NeighbourAt. For cell 0 the second cell is
// neighbour 0, the third is that cell's neighbour 1, and the fourth is cell 0's neighbour 1. Any
// number not checked here gets 2 then 1.
BlockDirections BlockDirectionsOf(int number) {
    static constexpr int TURNED[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 26, 33, 39, 44, 48, 51, 53, 54};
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
bool IsRecolourable(const CChip* chip) { return chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN; }

// A cell counts only when it has a chip that allows swapping; both the swap and the shuffle use
// this.
bool Movable(const CBoardCell* cell) {
    return cell != nullptr && cell->GetChip() != nullptr && cell->GetChip()->GetRule(CChip::RULE_SWAP);
}

CFMouse* Mouse() { return CFMouse::GetInstance(); }

CItemScrolls* ColourPanel() {
    CGameProcess* game = CGameProcess::GetInstance();
    return game != nullptr ? game->GetItemScrolls() : nullptr;
}

void HideColourHighlight() {
    if (CItemScrolls* scrolls = ColourPanel()) {
        scrolls->HideParticle();
    }
}

} // namespace

// ---- the recolour block ----

CBoardCell* CGameField::BlockAt(const CBoardCell* cell, int i) {
    // Any i outside 0..3 gives null. A neighbour missing at the board's edge gives null, and the
    // third cell is reached through the second, so it is null whenever the second is, even if the
    // fourth exists.
    if (cell == nullptr || i < 0 || i >= BLOCK_CELLS) {
        return nullptr;
    }
    BlockDirections d = BlockDirectionsOf(cell->GetNumber());
    CBoardCell* second = cell->NeighbourAt(d.d1);
    switch (i) {
    case 0:
        return const_cast<CBoardCell*>(cell);
    case 1:
        return second;
    case 2:
        return second != nullptr ? second->NeighbourAt(d.d2) : nullptr;
    default:
        return cell->NeighbourAt(d.d2);
    }
}

// Anchored on the cell under the mouse, so until a pick the block follows the pointer.
CBoardCell* CGameField::BlockCell(int i) const { return BlockAt(m_cellUnderMouse, i); }

bool CGameField::IsInSpellBlock(const CBoardCell* cell) const {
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

bool CGameField::UpdateSpell(float dt) {
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    // A true result means a spell is selected and this frame belongs to it.
    if (scroll == nullptr || scroll->GetSelected() < 0) {
        return false;
    }
    m_spellTimer -= dt;
    DropChain();
    CancelSpellOnRightClick();
    // Checked again because a right press in this frame may have cleared the selection.
    if (scroll->GetSelected() >= 0) {
        CastSpell(scroll->GetSelected());
    }
    return true;
}

void CGameField::ResetSpellState() {
    m_spellTimer = 0.0f;
    m_spellDone = 0;
    m_shuffleStarted = 0;
    m_spellFirst = nullptr;
    m_shuffleList.clear();
    m_spellColour = -1;
}

void CGameField::ChargeSpell(int spell, int side) {
    // Outside a duel the cast is counted. Mana comes from the scroll's indicator when it has one,
    // otherwise from the field's.
    if (!IsDuel()) {
        m_spellCast = 1;
        ++m_spellsCast;
    }
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    CManaIndicator* mana = scroll != nullptr && scroll->GetManaIndicator() != nullptr ? scroll->GetManaIndicator()
                                                                                      : ManaIndicator();
    if (mana != nullptr) {
        mana->Spend(CMagicScroll::GetCost(spell), side);
    }
}

void CGameField::CancelSpellOnRightClick() {
    CFMouse* mouse = Mouse();
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    if (mouse == nullptr || scroll == nullptr || mouse->GetRightState() != BUTTON_PRESSED) {
        return;
    }
    // The cancel charges nothing: mana is spent only when a spell takes effect.
    EndRecolourLesson();
    FinishSpell(scroll->GetSelected(), false);
    HideColourHighlight();
}

void CGameField::SetSelectionShown(CBoardCell* cell, bool shown) {
    for (int which : {ANIM_SELECTED, ANIM_STAR_MOVE, ANIM_PARTICLE}) {
        CFAnimation* animation = GetCellAnimation(cell, which);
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

// With blockToo false the chips of the current block keep wobbling.
void CGameField::StopWobbling(bool blockToo) {
    for (CBoardCell* cell : m_cells) {
        CChip* chip = cell->GetChip();
        if (chip != nullptr && chip->IsWobbling() && (blockToo || !IsInSpellBlock(cell))) {
            chip->StopWobble();
        }
    }
}

void CGameField::FinishSpell(int spell, bool keepSelection) {
    // With keepSelection true the highlights stay; in both cases the scroll's selection is cleared
    // and the spell state reset.
    if (!keepSelection) {
        // Any of these may be missing: a press off the board, no first pick yet, a block at the edge.
        if (spell == CMagicScroll::SPELL_SWAP) {
            SetSelectionShown(m_cellUnderMouse, false);
            SetSelectionShown(m_spellFirst, false);
        } else if (spell == CMagicScroll::SPELL_RECOLOUR) {
            for (int i = 0; i < BLOCK_CELLS; ++i) {
                SetSelectionShown(BlockCell(i), false);
            }
            HideColourHighlight();
            StopWobbling(true);
        }
    }
    if (CMagicScroll* scroll = CMagicScroll::GetInstance()) {
        scroll->ClearSelection();
    }
    ResetSpellState();
}

void CGameField::CastSpell(int spell) {
    // Waits while the timer runs. A spell that took effect is finished and the moves recounted on
    // the first call after its timer ends, so a swap or recolour stays on the board for
    // SPELL_SECONDS first.
    if (m_spellTimer > 0.0f) {
        return;
    }
    m_spellTimer = 0.0f;
    if (m_spellDone != 0) {
        FinishSpell(spell, false);
        m_moveIndicator->FindMoves();
        return;
    }
    switch (spell) {
    case CMagicScroll::SPELL_SWAP:
        SwapSpell();
        break;
    case CMagicScroll::SPELL_SHUFFLE:
        ShuffleSpell();
        break;
    case CMagicScroll::SPELL_RECOLOUR:
        RecolourSpell();
        break;
    default:
        break;
    }
}

// Either cell may be empty: a missing chip moves across as nothing, and only a present chip is
// repositioned.
void CGameField::ExchangeChips(CBoardCell* a, CBoardCell* b) {
    CChip* chip = a->GetChip();
    a->SetChip(b->GetChip());
    b->SetChip(chip);
    for (CBoardCell* cell : {a, b}) {
        if (CChip* moved = cell->GetChip()) {
            moved->SetPos(cell->GetX(), cell->GetY());
        }
        ShowOnce(cell, ANIM_SHOW);
    }
}

// ---- swap ----

void CGameField::SwapSpell() {
    CFMouse* mouse = Mouse();
    CBoardCell* under = m_cellUnderMouse;
    // Every step needs a left press on a movable cell.
    if (mouse == nullptr || mouse->GetLeftState() != BUTTON_PRESSED || !Movable(under)) {
        return;
    }
    if (m_spellFirst == nullptr) {
        m_spellFirst = under;
        SetSelectionShown(under, true);
        return;
    }
    // A press on the picked cell again is ignored. No adjacency is checked, so any two movable
    // cells can be swapped.
    if (under == m_spellFirst) {
        return;
    }
    ChargeSpell(CMagicScroll::SPELL_SWAP, 0);
    ExchangeChips(m_spellFirst, under);
    m_spellDone = 1;
    PlayServices::PlaySound(SOUND_SWAP);
    m_spellTimer = SPELL_SECONDS;
}

// ---- shuffle ----

void CGameField::ShuffleSpell() {
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    // Without a scroll the level is 2, the full shuffle; other levels are clamped to 0..2.
    int level = scroll != nullptr ? scroll->GetSpellLevel(CMagicScroll::SPELL_SHUFFLE) : 2;
    level = level < 0 ? 0 : (level > 2 ? 2 : level);
    if (m_shuffleStarted == 0) {
        // A flag of its own: an empty list is also what the last pair of an even count leaves.
        m_shuffleStarted = 1;
        ChargeSpell(CMagicScroll::SPELL_SHUFFLE, 0);
        m_shuffleList.clear();
        for (CBoardCell* cell : m_cells) {
            if (Movable(cell)) {
                m_shuffleList.push_back(cell);
            }
        }
        if (level < 2) {
            // Random cells are dropped until the list fits: 64 movable cells at level 0 shrink to
            // 50.
            while (m_shuffleList.size() > SHUFFLE_KEEP[level]) {
                int drop = Random(0, static_cast<int>(m_shuffleList.size()) - 1);
                m_shuffleList.erase(m_shuffleList.begin() + drop);
            }
        }
        // The first call only charges and builds the list; the first pair is exchanged once the
        // pace has run out.
        m_spellTimer = SHUFFLE_PACE[level];
        return;
    }
    // An odd count leaves one cell, and an even count leaves none; either way the shuffle ends,
    // and CastSpell finishes it on the next call because no timer is set.
    if (m_shuffleList.size() < 2) {
        m_spellDone = 1;
        PlayServices::StopSound(SOUND_SHUFFLE);
        return;
    }
    CBoardCell* pair[2] = {nullptr, nullptr};
    for (CBoardCell*& cell : pair) {
        // Each pick is removed before the next one, so the two cells of a pair differ.
        int at = Random(0, static_cast<int>(m_shuffleList.size()) - 1);
        cell = m_shuffleList[static_cast<std::size_t>(at)];
        m_shuffleList.erase(m_shuffleList.begin() + at);
    }
    ExchangeChips(pair[0], pair[1]);
    PlayServices::PlaySound(SOUND_SHUFFLE, true);
    // 50 cells at level 0 make 25 pairs, one every 0.3 seconds.
    m_spellTimer = SHUFFLE_PACE[level];
}

// ---- recolour ----

void CGameField::ChooseSpellColour(int colour) {
    // A negative colour, meaning no colour was hit, leaves the choice open.
    if (colour < 0) {
        return;
    }
    PlayerProfile* profile = PlayServices::CurrentProfile();
    CPlayScene* scene = CPlayScene::GetCurrent();
    // A character stuck on the no-moves offer would not show the lesson: it waits for a later pick.
    if (profile != nullptr && !profile->GetOneTimeFlag(PlayerProfile::FLAG_RECOLOUR_LESSON) &&
        m_spellFirst == nullptr && scene != nullptr && scene->GetHintState() != HINT_STATE_STUCK) {
        scene->ShowHintMessage(MESSAGE_RECOLOUR_LESSON);
        m_tutorialStep = TUTORIAL_RECOLOUR_CHOSEN;
        profile->SetOneTimeFlag(PlayerProfile::FLAG_RECOLOUR_LESSON, true);
    }
    m_spellColour = colour;
    if (CItemScrolls* scrolls = ColourPanel()) {
        scrolls->ShowParticle(colour);
    }
}

void CGameField::RecolourSpell() {
    CFMouse* mouse = Mouse();
    bool pressed = mouse != nullptr && mouse->GetLeftState() == BUTTON_PRESSED;
    // The recolour has stages: pick a colour, let the block under the pointer wobble, then commit
    // with a press.
    if (m_spellColour < 0) {
        CItemScrolls* scrolls = ColourPanel();
        if (pressed && scrolls != nullptr) {
            ChooseSpellColour(scrolls->HitTest(mouse->m_x, mouse->m_y, 0));
        }
        return;
    }
    CBoardCell* under = m_cellUnderMouse;
    if (m_spellFirst == nullptr) {
        // Off the board, every wobble stops.
        if (under == nullptr) {
            StopWobbling(true);
            return;
        }
        bool anyPlain = false;
        for (int i = 0; i < BLOCK_CELLS; ++i) {
            CBoardCell* cell = BlockCell(i);
            if (cell != nullptr && IsRecolourable(cell->GetChip())) {
                anyPlain = true;
                if (!cell->GetChip()->IsWobbling()) {
                    cell->GetChip()->StartRandomWobble(true);
                }
            }
        }
        // Stops the chips outside the current block, so the wobble follows the pointer from block
        // to block.
        StopWobbling(false);
        const CChip* chip = under->GetChip();
        // A press is refused when the block has no plain chip, or when the chip under the pointer
        // already has the chosen colour.
        if (!pressed || !anyPlain || (chip != nullptr && chip->GetColour() == m_spellColour)) {
            return;
        }
        // Fixes the block at the press; the cast follows in this same call.
        m_spellFirst = under;
    }
    ChargeSpell(CMagicScroll::SPELL_RECOLOUR, 0);
    for (int i = 0; i < BLOCK_CELLS; ++i) {
        // Uses BlockAt on the picked cell rather than BlockCell, so the pointer moving after the
        // press cannot change the block.
        CBoardCell* cell = BlockAt(m_spellFirst, i);
        // Empty cells and non-plain chips in the block are left as they are.
        if (cell == nullptr || !IsRecolourable(cell->GetChip())) {
            continue;
        }
        KillChip(cell, true, false);
        CreateChip(cell, true, -1, m_spellColour);
        ShowOnce(cell, ANIM_SHOW);
        SetSelectionShown(cell, false);
    }
    m_spellTimer = SPELL_SECONDS;
    m_spellDone = 1;
    PlayServices::PlaySound(SOUND_RECOLOUR);
    EndRecolourLesson();
}
