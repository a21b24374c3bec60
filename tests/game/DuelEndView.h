// What a player reads off the screen when a duel has ended, and the outcome the duel's rules give for
// it, worked out from those figures alone: the two figures of the mana panel, the two goal scrolls (the
// chips of each colour still to collect; a colour without a goal shows no figure), the move counter and
// whose turn it was. The whole-game tests compare it with the window the game opens and with what it
// keeps in the player's record; the board's own outcome is never read.
#pragma once

#include <cwchar>
#include <string>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/hud/CMagicScroll.h"

class CDuelEndView {
public:
    static constexpr int SIDES = 2;
    static constexpr int COLOURS = 6;
    // Not an outcome: nothing the player saw ended the duel.
    static constexpr int NO_OUTCOME = -1;

    int mana[SIDES] = {0, 0};
    int goalsLeft[SIDES] = {0, 0};  // the goal figures of a side, summed
    int goalsShown[SIDES] = {0, 0}; // the colours that show a goal figure
    int movesShown = 0;             // the move counter
    int sideToMove = 0;             // 0 the player, 1 the computer
    int swapCost = 0;               // the first spell's cost on the spell panel
    bool readable = true;           // every figure was there to read

    // The figures as the screen shows them now: the mana panel's texts, the goal scrolls' texts (the
    // player's "item_scroll_text_1..6", the computer's "duel_1..6"), the board's move counter and turn.
    static CDuelEndView Read(CFEngine* engine, const CGameField* field) {
        CDuelEndView view;
        CFResource* texts = engine->GetResources();
        view.readable =
            ReadNumber(texts, "mana_indicator", &view.mana[0]) && ReadNumber(texts, "mana_indicator_2", &view.mana[1]);
        for (int side = 0; side < SIDES; ++side) {
            for (int colour = 1; colour <= COLOURS; ++colour) {
                const std::string key = (side == 0 ? "item_scroll_text_" : "duel_") + std::to_string(colour);
                int left = 0;
                const wchar_t* text = texts->GetText(key.c_str());
                if (text == nullptr) {
                    view.readable = false;
                } else if (*text != L'\0' && ReadNumber(texts, key.c_str(), &left)) {
                    view.goalsLeft[side] += left;
                    ++view.goalsShown[side];
                }
            }
        }
        view.movesShown = field->GetMoveIndicator()->GetShownCount();
        view.sideToMove = field->GetSide();
        view.swapCost = CMagicScroll::GetCost(CMagicScroll::SPELL_SWAP);
        return view;
    }

    // True when every goal figure of the side reads 0.
    bool AllCollected(int side) const { return goalsShown[side] > 0 && goalsLeft[side] == 0; }

    // The rule once a side has collected all its goals, by the computer's strength; every tie goes to
    // the computer. Strength 0 weighs the mana, strength 2 the goals left, strength 4 both: the player
    // loses when either is not ahead.
    int ByStrength(int strength) const {
        const bool manaNotAhead = mana[1] >= mana[0];
        const bool goalsNotAhead = goalsLeft[0] >= goalsLeft[1];
        switch (strength) {
        case 0:
            return manaNotAhead ? CGameField::DUEL_LOST_ON_MANA : CGameField::DUEL_WON;
        case 2:
            return goalsNotAhead ? CGameField::DUEL_LOST_ON_GOALS : CGameField::DUEL_WON;
        case 4:
            return manaNotAhead || goalsNotAhead ? CGameField::DUEL_LOST_ON_EITHER : CGameField::DUEL_WON;
        default:
            return NO_OUTCOME;
        }
    }

    // How the duel ended, as the player can tell: the player out of moves without the mana for a swap
    // has lost before his goals are looked at; else a side with all its goals collected ends it by the
    // rule; else the computer out of moves has lost. A loss by the rule while the side to move has no
    // move left is told as that side's lack of moves (the computer's: a win). NO_OUTCOME when none holds.
    int Outcome(int strength) const {
        const bool noMove = movesShown == 0;
        if (noMove && sideToMove == 0 && mana[0] < swapCost) {
            return CGameField::DUEL_NO_MOVES_LOST;
        }
        int outcome = NO_OUTCOME;
        if (AllCollected(0) || AllCollected(1)) {
            outcome = ByStrength(strength);
        } else if (noMove && sideToMove == 1) {
            outcome = CGameField::DUEL_WON_NO_MOVES;
        }
        if (noMove && outcome >= CGameField::DUEL_LOST_ON_MANA) {
            outcome = sideToMove == 1 ? CGameField::DUEL_WON_NO_MOVES : CGameField::DUEL_NO_MOVES_LOST;
        }
        return outcome;
    }

    static bool IsWin(int outcome) {
        return outcome == CGameField::DUEL_WON || outcome == CGameField::DUEL_WON_NO_MOVES;
    }
    // The window that tells the outcome; a win for lack of the computer's moves shows the statistics of
    // the win after it.
    static std::string Window(int outcome) {
        static const char* const WINDOWS[] = {
            "Duel_levels_statistics", "end_duel_w1", "end_duel_w2", "end_duel_w3", "end_duel_w4", "end_duel_w5"};
        return outcome >= 0 && outcome <= 5 ? WINDOWS[outcome] : "<no outcome>";
    }

    std::string Describe() const {
        return "mana " + std::to_string(mana[0]) + " : " + std::to_string(mana[1]) + ", goals left " +
               std::to_string(goalsLeft[0]) + " (" + std::to_string(goalsShown[0]) +
               " colours) : " + std::to_string(goalsLeft[1]) + " (" + std::to_string(goalsShown[1]) +
               " colours), moves shown " + std::to_string(movesShown) + ", side to move " + std::to_string(sideToMove) +
               ", swap cost " + std::to_string(swapCost);
    }

private:
    // A text variable holding a whole number; false when it is missing or holds anything else.
    static bool ReadNumber(CFResource* texts, const char* key, int* value) {
        const wchar_t* text = texts->GetText(key);
        if (text == nullptr || *text == L'\0') {
            return false;
        }
        wchar_t* end = nullptr;
        const long number = std::wcstol(text, &end, 10);
        if (*end != L'\0') {
            return false;
        }
        *value = static_cast<int>(number);
        return true;
    }
};
