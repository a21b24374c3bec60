// Bots that play the whole game as a player does: every act goes through the headless host's pointer,
// left button and keys; the boards' state is only read, to decide what to do, never changed. One bot
// serves the regular boards and duels (the move finder's best chain, or a spell when there is none) and
// the bonus boards (one move a call, by kind), and answers the windows the boards open.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObject.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/bonus/CBonusBoard.h"
#include "game/play/bonus/CBonusLevel1.h"
#include "game/play/bonus/CBonusLevel2.h"
#include "game/play/bonus/CBonusLevel3.h"
#include "game/play/bonus/CBonusLevel4.h"
#include "game/play/bonus/CBonusLevel5.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CMover.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/headless/CHeadlessHost.h"

class CPlayerBot {
    mutable int m_lastColour = -1; // the colour of the last chain drawn
    bool m_castWhenStuck = true;

public:
    // Whether PlayTurn casts a spell when no chain is left (else it reports TURN_STUCK).
    void SetCastWhenStuck(bool cast) { m_castWhenStuck = cast; }
    // What one turn of PlayTurn did.
    enum Turn { TURN_WAITED, TURN_ANSWERED, TURN_CHAIN, TURN_SPELL, TURN_STUCK };

    CPlayerBot() = default;

    CHeadlessHost* Host() const { return CHeadlessHost::Get(); }

    // The pointer moves to (x, y), rests two frames, and the left button goes down and up there.
    void ClickAt(float x, float y) const {
        Host()->MoveMouse(x, y);
        Host()->RunFrames(2);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    // A click on the widget's centre; false when there is no widget or it has no size yet.
    bool Click(CFObject* widget) const {
        if (widget == nullptr) {
            return false;
        }
        float x = 0, y = 0, w = 0, h = 0;
        widget->GetRect(&x, &y, &w, &h);
        if (w <= 0.0f) {
            return false;
        }
        ClickAt(x + w / 2, y + h / 2);
        return true;
    }
    // A click on a cell's centre, without the rest before it (the bonus games are quick).
    void Tap(const CBoardCell* cell) const { TapAt(cell->GetX(), cell->GetY()); }
    // The pointer moves to (x, y) and the left button goes down and up there at once.
    void TapAt(float x, float y) const {
        Host()->MoveMouse(x, y);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    // A key pressed for a frame and released for a frame.
    void Key(int key) const {
        Host()->KeyDown(key);
        Host()->RunFrames(1);
        Host()->KeyUp(key);
        Host()->RunFrames(1);
    }
    // Presses at (fromX, y), moves along to (toX, y) and lets go there, a frame for each.
    void Drag(float fromX, float toX, float y) const {
        Host()->MoveMouse(fromX, y);
        Host()->RunFrames(1);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->MoveMouse(toX, y);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    // Drags a slider's thumb to `value` (0..1) along the travel its track's first and last frames give,
    // a little past the end a step lies at, so the ends are reached exactly.
    void Slide(CFSlider* slider, float value) const {
        CFAnimation* track = slider->GetTracks().front();
        float travel = track->GetObjectPosition(0, track->GetFrameCount() - 1).x - track->GetObjectPosition(0, 0).x;
        float x = 0, y = 0, w = 0, h = 0;
        slider->GetThumb()->GetRect(&x, &y, &w, &h);
        float from = x + w / 2;
        Drag(from, from + (value - slider->GetValue()) * travel * 1.2f, y + h / 2);
        Host()->RunFrames(1);
    }

    // ---- regular boards and duels ----

    // Presses on the chain's first cell, moves over the others one a frame and lets go on the last.
    void DrawChain(const std::vector<CBoardCell*>& chain) const {
        Host()->MoveMouse(chain[0]->GetX(), chain[0]->GetY());
        Host()->RunFrames(1);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            Host()->MoveMouse(chain[i]->GetX(), chain[i]->GetY());
            Host()->RunFrames(1);
        }
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    // With no chain left: the shuffle when the player can pay for it, else the swap FindSwap picks when
    // the swap is paid for. True when a spell was cast.
    bool CastSpell(CGameField* field, CMagicScroll* scroll, int mana) const {
        if (mana >= CMagicScroll::GetCost(CMagicScroll::SPELL_SHUFFLE)) {
            return Cast(field, scroll, CMagicScroll::SPELL_SHUFFLE);
        }
        return mana >= CMagicScroll::GetCost(CMagicScroll::SPELL_SWAP) && Cast(field, scroll, CMagicScroll::SPELL_SWAP);
    }
    // Casts a spell chosen on the spell panel with the pointer: the shuffle at once, the swap on the two
    // cells FindSwap picks, the recolour in the colour of the best chain on the block at its last cell
    // (the colour picked on the goal panel). True when it was cast.
    bool Cast(CGameField* field, CMagicScroll* scroll, int spell, int colour = -1, CBoardCell* target = nullptr) const {
        std::vector<CBoardCell*> cells;
        if (spell == CMagicScroll::SPELL_SWAP) {
            CBoardCell* swap[2] = {};
            if (!FindSwap(field, swap)) {
                return false;
            }
            cells = {swap[0], swap[1]};
        } else if (spell == CMagicScroll::SPELL_RECOLOUR && target != nullptr) {
            cells = {target};
        } else if (spell == CMagicScroll::SPELL_RECOLOUR) {
            const std::vector<MoveRecord>& moves = field->GetMoveIndicator()->GetCandidates();
            colour = moves.empty() ? -1 : ChainColour(moves.front().cells);
            CItemScrolls* panel = CGameProcess::GetInstance()->GetItemScrolls();
            CFAnimation* icon = colour >= 0 && panel != nullptr ? panel->GetIcon(colour, 0) : nullptr;
            if (icon == nullptr) {
                return false;
            }
            // A cell beside the chain's end in another colour: the block around it joins the chain.
            for (const CBoardCell* next : moves.front().cells.back()->GetNeighbours()) {
                const CChip* chip = next->GetChip();
                if (cells.empty() && chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN &&
                    chip->GetColour() != colour) {
                    cells.push_back(const_cast<CBoardCell*>(next));
                }
            }
            if (cells.empty()) {
                return false;
            }
        }
        float x = 0.0f, y = 0.0f;
        scroll->GetButtonCentre(spell, x, y);
        ClickAt(x, y);
        if (scroll->GetSelected() != spell) {
            return false;
        }
        if (colour >= 0) {
            CFAnimation* icon = CGameProcess::GetInstance()->GetItemScrolls()->GetIcon(colour, 0);
            CFAnimation::Rect rect = icon->GetObjectRect(0, icon->GetCurrentFrame());
            ClickAt(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
            // The first recolour teaches itself in a window that a click closes.
            for (int frame = 0; frame < 120 && field->GetTutorialStep() == CGameField::TUTORIAL_RECOLOUR_CHOSEN;
                 ++frame) {
                ClickAt((CGameField::TIP_LEFT + CGameField::TIP_RIGHT) / 2,
                        (CGameField::TIP_TOP + CGameField::TIP_BOTTOM) / 2);
            }
        }
        for (CBoardCell* cell : cells) {
            ClickAt(cell->GetX(), cell->GetY());
        }
        for (int frame = 0; frame < 3000 && scroll->GetSelected() >= 0; ++frame) {
            Host()->RunFrames(1);
        }
        return scroll->GetSelected() < 0;
    }
    // The rules of the chips as a player learns them, by what a chip shows: the swap spell moves every
    // chip but the shields, walls, rips and the spreading ice; every chip but the shields, walls, rips
    // and horns may be part of a chain.
    struct ChipRules {
        bool swaps;
        bool chains;
    };
    static ChipRules RulesOf(const CChip* chip) {
        // By type: plain, coin, star, explode, match line, runeweave; roller, shift, tornado, wooden
        // shield, metal shield, light ice; spreading ice, horn, wall, hit metal shield, rip, hit rip.
        static const ChipRules RULES[CChip::TYPE_COUNT] = {
            {true, true},  {true, true},  {true, true},   {true, true},   {true, true},   {true, true},
            {true, true},  {true, true},  {true, true},   {false, false}, {false, false}, {true, true},
            {false, true}, {true, false}, {false, false}, {false, false}, {false, false}, {false, false}};
        const int type = chip != nullptr ? chip->GetType() : -1;
        return type >= 0 && type < CChip::TYPE_COUNT ? RULES[type] : ChipRules{false, false};
    }
    static bool Swappable(const CChip* chip) { return RulesOf(chip).swaps; }
    static bool Chainable(const CChip* chip) { return RulesOf(chip).chains; }
    // The swap a player picks by eye: of the two chips the swap spell can move, those whose exchange
    // gathers the largest group of one colour around a chip it moved (coins and stars, which take any
    // colour, join it; three or more make a chain), the first such pair in the board's order on a tie.
    // Only what the board shows is read: the chips stay where they are, and nothing of the board, its
    // move finder or its computer opponent is asked or changed. False when no swap makes a chain.
    static bool FindSwap(const CGameField* field, CBoardCell* swap[2]) {
        const std::vector<CBoardCell*>& cells = field->GetCells();
        CBoardCell* a = nullptr;
        CBoardCell* b = nullptr;
        // The chip each cell would show after the exchange of a and b.
        auto chipAt = [&](const CBoardCell* cell) {
            return cell == a ? b->GetChip() : (cell == b ? a->GetChip() : cell->GetChip());
        };
        // The group of one colour around `cell` after the exchange, when its chip has a colour.
        auto group = [&](const CBoardCell* cell) {
            const CChip* chip = chipAt(cell);
            const int colour = chip->GetColour();
            if (colour < 0 || !Chainable(chip)) {
                return 0;
            }
            std::vector<const CBoardCell*> seen{cell};
            for (std::size_t i = 0; i < seen.size(); ++i) {
                for (const CBoardCell* next : seen[i]->GetNeighbours()) {
                    const CChip* other = chipAt(next);
                    const bool joins =
                        Chainable(other) && (other->GetColour() == colour || other->GetType() == CChip::TYPE_COIN ||
                                             other->GetType() == CChip::TYPE_STAR);
                    if (joins && std::find(seen.begin(), seen.end(), next) == seen.end()) {
                        seen.push_back(next);
                    }
                }
            }
            return static_cast<int>(seen.size());
        };
        int best = CGameField::MIN_CHAIN - 1;
        swap[0] = swap[1] = nullptr;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            for (std::size_t j = i + 1; j < cells.size(); ++j) {
                a = cells[i];
                b = cells[j];
                const CChip* chipA = a->GetChip();
                const CChip* chipB = b->GetChip();
                if (!Swappable(chipA) || !Swappable(chipB) ||
                    (chipA->GetType() == chipB->GetType() && chipA->GetColour() == chipB->GetColour())) {
                    continue;
                }
                const int size = std::max(group(a), group(b));
                if (size > best) {
                    best = size;
                    swap[0] = a;
                    swap[1] = b;
                }
            }
        }
        return swap[0] != nullptr;
    }
    // Answers the board's open tutorial or tip window as a player would: the first question and the
    // hints question by their buttons (`takeLesson`: yes to the lesson and to hints, else no to both), a
    // tip by a click on its text. True when it clicked; the first-chain lesson is answered by drawing
    // LessonChain.
    bool AnswerTutorial(CGameField* field, bool takeLesson = true) const {
        if (field == nullptr || !field->IsPlayersTurn()) {
            return false;
        }
        int step = field->GetTutorialStep();
        if (step == CGameField::TUTORIAL_QUESTION || step == CGameField::TUTORIAL_HINTS_QUESTION) {
            // The first question's yes is its first button; the hints question's yes its second.
            bool first = (step == CGameField::TUTORIAL_QUESTION) == takeLesson;
            return Click(field->GetTutorialButton(first ? 0 : 1));
        }
        if (step >= 3 && step <= 9 && step != 7) { // tip 7 stays open while the player plays on
            ClickAt((CGameField::TIP_LEFT + CGameField::TIP_RIGHT) / 2,
                    (CGameField::TIP_TOP + CGameField::TIP_BOTTOM) / 2);
            return true;
        }
        return false;
    }
    // The chain the first-chain lesson asks for: from the lesson's cell through neighbours of its colour.
    static std::vector<CBoardCell*> LessonChain(CGameField* field) {
        std::vector<CBoardCell*> chain;
        CBoardCell* at = field->GetCell(CGameField::LESSON_CELL);
        int colour = at != nullptr && at->GetChip() != nullptr ? at->GetChip()->GetColour() : -1;
        while (at != nullptr) {
            chain.push_back(at);
            CBoardCell* next = nullptr;
            for (CBoardCell* neighbour : at->GetNeighbours()) {
                const CChip* chip = neighbour->GetChip();
                bool taken = false;
                for (CBoardCell* cell : chain) {
                    taken = taken || cell == neighbour;
                }
                if (!taken && chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && chip->GetColour() == colour) {
                    next = neighbour;
                    break;
                }
            }
            at = next;
        }
        return chain;
    }
    // The special figure hidden in the level being played (levels 7, 17, 27, 37 and 47), as the player
    // draws it: a chain of exactly these cells, laid out by steps from the cell with the highest number
    // (from that cell, or on from the cell the step before reached; directions 0 up-right, 1 down-right,
    // 2 down-left, 3 up-left). Empty when the level has none, it was found before, or the board shows
    // none in one colour.
    static std::vector<CBoardCell*> FigureChain(CGameField* field) {
        struct Step {
            bool fromStart;
            int direction;
        };
        static const std::vector<std::vector<Step>> FIGURES = {
            {{true, 2}, {true, 1}, {false, 2}},
            {{true, 2}, {true, 1}, {false, 1}, {false, 2}},
            {{true, 1}, {false, 2}, {false, 1}, {false, 2}},
            {{true, 1}, {false, 2}, {false, 1}, {false, 0}, {false, 1}},
            {{true, 2}, {false, 2}, {false, 2}, {false, 1}, {false, 0}, {false, 0}}};
        const int level = CGameProcess::GetCurrentLevel();
        const int figure = (level % 10 == 7 && level <= 47) ? level / 10 : -1;
        PlayerProfile* player = PlayServices::CurrentProfile();
        if (figure < 0 || player == nullptr || player->IsSpecialFigureFound(figure)) {
            return {};
        }
        for (CBoardCell* start : field->GetCells()) {
            std::vector<CBoardCell*> cells{start};
            CBoardCell* previous = start;
            for (const Step& step : FIGURES[figure]) {
                CBoardCell* reached = (step.fromStart ? start : previous)->NeighbourAt(step.direction);
                if (reached == nullptr || std::find(cells.begin(), cells.end(), reached) != cells.end() ||
                    reached->GetNumber() > start->GetNumber()) {
                    cells.clear();
                    break;
                }
                cells.push_back(reached);
                previous = reached;
            }
            const int colour = cells.empty() ? -1 : ChainColour(cells);
            bool plain = colour >= 0;
            for (const CBoardCell* cell : cells) {
                const CChip* chip = cell->GetChip();
                plain = plain && chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && !chip->IsPhantom() &&
                        chip->GetColour() == colour;
            }
            if (!plain) {
                continue;
            }
            // An order to draw them in: each cell a neighbour of the one before.
            auto byNumber = [](const CBoardCell* a, const CBoardCell* b) { return a->GetNumber() < b->GetNumber(); };
            std::sort(cells.begin(), cells.end(), byNumber);
            do {
                bool joined = true;
                for (std::size_t i = 1; i < cells.size() && joined; ++i) {
                    const std::vector<CBoardCell*>& near = cells[i - 1]->GetNeighbours();
                    joined = std::find(near.begin(), near.end(), cells[i]) != near.end();
                }
                if (joined) {
                    return cells;
                }
            } while (std::next_permutation(cells.begin(), cells.end(), byNumber));
        }
        return {};
    }
    // The longest chain of one colour the board allows (searched within a budget), with the colours
    // `recoloured` would give the cells it names; cells of plain chips only.
    static std::vector<CBoardCell*> LongestChain(CGameField* field,
                                                 const std::map<const CBoardCell*, int>& recoloured = {},
                                                 const std::function<bool(int)>& allowed = nullptr) {
        auto colourOf = [&](const CBoardCell* cell) {
            auto it = recoloured.find(cell);
            if (it != recoloured.end()) {
                return it->second;
            }
            const CChip* chip = cell->GetChip();
            return chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && !chip->IsPhantom() ? chip->GetColour()
                                                                                                 : -1;
        };
        std::vector<CBoardCell*> best;
        std::vector<CBoardCell*> path;
        int budget = 20000;
        std::function<void(CBoardCell*, int)> extend = [&](CBoardCell* cell, int colour) {
            path.push_back(cell);
            if (path.size() > best.size()) {
                best = path;
            }
            for (CBoardCell* next : cell->GetNeighbours()) {
                if (--budget > 0 && colourOf(next) == colour &&
                    std::find(path.begin(), path.end(), next) == path.end()) {
                    extend(next, colour);
                }
            }
            path.pop_back();
        };
        for (CBoardCell* start : field->GetCells()) {
            if (colourOf(start) >= 0 && (!allowed || allowed(colourOf(start)))) {
                budget = 20000;
                extend(start, colourOf(start));
            }
        }
        return best;
    }
    // Works towards a chain of at least `length` cells: draws one when the board has it, else recolours
    // the block (the cell clicked and the three the spell takes with it) that makes the longest chain
    // longest. False when neither could be done.
    bool BuildLongChain(CGameField* field, CMagicScroll* scroll, int mana, int length) const {
        std::vector<CBoardCell*> chain = LongestChain(field);
        if (static_cast<int>(chain.size()) >= length) {
            m_lastColour = ChainColour(chain);
            DrawChain(chain);
            return true;
        }
        if (chain.empty() || mana < CMagicScroll::GetCost(CMagicScroll::SPELL_RECOLOUR) ||
            CMagicScroll::GetCost(CMagicScroll::SPELL_RECOLOUR) == 0) {
            return false;
        }
        // The recolour takes the colours the goal panel offers.
        auto pickable = [](int colour) {
            CItemScrolls* panel = CGameProcess::GetInstance()->GetItemScrolls();
            CFAnimation* icon = panel != nullptr ? panel->GetIcon(colour, 0) : nullptr;
            if (icon == nullptr) {
                return false;
            }
            CFAnimation::Rect rect = icon->GetObjectRect(0, icon->GetCurrentFrame());
            return panel->HitTest(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, 0) == colour;
        };
        chain = LongestChain(field, {}, pickable);
        if (chain.empty()) {
            return false;
        }
        const int colour = ChainColour(chain);
        CBoardCell* target = nullptr;
        std::size_t longest = chain.size();
        for (CBoardCell* cell : field->GetCells()) {
            const CChip* chip = cell->GetChip();
            if (chip == nullptr || chip->GetColour() == colour) {
                continue;
            }
            std::map<const CBoardCell*, int> recoloured;
            for (int i = 0; i < 4; ++i) {
                const CBoardCell* block = CGameField::BlockAt(cell, i);
                if (block != nullptr && block->GetChip() != nullptr &&
                    block->GetChip()->GetType() == CChip::TYPE_PLAIN) {
                    recoloured[block] = colour;
                }
            }
            std::size_t size = LongestChain(field, recoloured).size();
            if (size > longest) {
                longest = size;
                target = cell;
            }
        }
        return target != nullptr && Cast(field, scroll, CMagicScroll::SPELL_RECOLOUR, colour, target);
    }
    // The colour of a chain's plain chips (-1 when it has none).
    static int ChainColour(const std::vector<CBoardCell*>& chain) {
        for (const CBoardCell* cell : chain) {
            const CChip* chip = cell->GetChip();
            if (chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN) {
                return chip->GetColour();
            }
        }
        return -1;
    }
    // True when the regular board or duel waits for the player's move and the spell panel takes input.
    static bool IsPlayersMove(CGameProcess* game) {
        CGameField* field = game != nullptr ? game->GetField() : nullptr;
        CMagicScroll* scroll = CMagicScroll::GetInstance();
        return field != nullptr && field->IsPlayersTurn() && game->GetGiggle() != nullptr &&
               game->GetGiggle()->IsActive() && scroll != nullptr && scroll->GetController()->IsEnabled();
    }
    // One turn: a tutorial or tip window answered (the lesson taken), the lesson's chain while the
    // lesson asks for it, else the move finder's best chain when there is one, else a spell; one frame
    // runs when it is not the player's move. TURN_STUCK: no chain and no spell the player can pay for.
    Turn PlayTurn(CGameProcess* game) const {
        CGameField* field = game != nullptr ? game->GetField() : nullptr;
        if (AnswerTutorial(field)) {
            return TURN_ANSWERED;
        }
        if (!IsPlayersMove(game)) {
            Host()->RunFrames(1);
            return TURN_WAITED;
        }
        if (field->GetTutorialStep() == CGameField::TUTORIAL_FIRST_CHAIN) {
            DrawChain(LessonChain(field));
            return TURN_CHAIN;
        }
        std::vector<CBoardCell*> figure = FigureChain(field);
        if (!figure.empty()) {
            m_lastColour = ChainColour(figure);
            DrawChain(figure);
            return TURN_CHAIN;
        }
        const std::vector<MoveRecord>& moves = field->GetMoveIndicator()->GetCandidates();
        if (!moves.empty()) {
            // A chain through a blast item where there is one (the trophy for a hundred of them), else
            // one of the last chain's colour, as a player does to make combos.
            const MoveRecord* move = &moves.front();
            const MoveRecord* sameColour = nullptr;
            const MoveRecord* blast = nullptr;
            for (const MoveRecord& candidate : moves) {
                if (sameColour == nullptr && ChainColour(candidate.cells) == m_lastColour) {
                    sameColour = &candidate;
                }
                for (const CBoardCell* cell : candidate.cells) {
                    if (blast == nullptr && cell->GetChip() != nullptr && cell->GetChip()->IsBlastItem()) {
                        blast = &candidate;
                    }
                }
            }
            move = blast != nullptr ? blast : (sameColour != nullptr ? sameColour : move);
            m_lastColour = ChainColour(move->cells);
            DrawChain(move->cells);
            return TURN_CHAIN;
        }
        if (m_castWhenStuck && CastSpell(field, CMagicScroll::GetInstance(), game->GetMana(0))) {
            return TURN_SPELL;
        }
        Host()->RunFrames(1);
        return TURN_STUCK;
    }
    // Clicks button `index` (else the first) of the board's open window once it can be clicked; true
    // when it did.
    bool AnswerWindow(CLevelBase* board, int index = 0) const {
        CBoardMessage* message = board != nullptr ? board->GetMessage() : nullptr;
        if (message == nullptr) {
            return false;
        }
        CFButton* button = message->GetButton(index);
        if (button == nullptr) {
            button = message->GetButton(0);
        }
        return button != nullptr && Click(button);
    }

    // ---- bonus boards ----

    // The size of the one-coloured group around `cell`, read off the board as a player sees it.
    static int GroupAt(const CBoardCell* cell, std::vector<const CBoardCell*>& seen) {
        seen.push_back(cell);
        int size = 1;
        for (const CBoardCell* next : cell->GetNeighbours()) {
            bool known = false;
            for (const CBoardCell* s : seen) {
                known = known || s == next;
            }
            if (!known && next->GetChip() != nullptr && next->GetChip()->GetColour() == cell->GetChip()->GetColour()) {
                size += GroupAt(next, seen);
            }
        }
        return size;
    }
    // The largest one-coloured group on the board: its cell (null when none) and size.
    static const CBoardCell* BestGroup(const CBonusBoard* board, int* bestSize) {
        const CBoardCell* best = nullptr;
        *bestSize = 0;
        for (const CBoardCell* cell : board->GetCells()) {
            if (cell->GetChip() == nullptr) {
                continue;
            }
            std::vector<const CBoardCell*> seen;
            int size = GroupAt(cell, seen);
            if (size > *bestSize) {
                best = cell;
                *bestSize = size;
            }
        }
        return best;
    }
    // Clear the colour groups: a click on the largest group of three or more. Returns the chips the
    // click removed (a press in the frame a lesson opens is the lesson's, not the game's).
    int ClearGroup(CBonusBoard* board) const {
        int size = 0;
        const CBoardCell* best = BestGroup(board, &size);
        if (best == nullptr || size < 3) {
            Host()->RunFrames(1);
            return 0;
        }
        Host()->MoveMouse(best->GetX(), best->GetY());
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        int removed = board->GetState() == CBonusBoard::STATE_FALLING ? size : 0;
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
        return removed;
    }
    // Catch the real items: a click on a real item once it has shown for a while (a player's eye needs
    // a moment).
    void CatchItems(CBonusBoard* board) const {
        for (const PopItem& item : dynamic_cast<CBonusLevel3*>(board)->GetItems()) {
            if (item.cell != -1 && item.fake == 0 && item.lifetime < 1.5f) {
                Tap(board->GetCell(item.cell));
                return;
            }
        }
        Host()->RunFrames(1);
    }
    // Steer the train: the pointer on the first waiting item; the figure turns towards its quarter.
    void SteerTrain(CBonusBoard* board) const {
        auto* game = dynamic_cast<CBonusLevel2*>(board);
        if (!game->GetWaiting().empty()) {
            const CBoardCell* item = board->GetCell(game->GetWaiting().front().cell);
            Host()->MoveMouse(item->GetX(), item->GetY());
        }
        Host()->RunFrames(1);
    }
    // The first step from `from` towards the nearest cell for which `goal` holds, through cells for
    // which `open` holds; null when none can be reached.
    template <class Goal, class Open>
    static const CBoardCell* StepTowards(const CBoardCell* from, Goal goal, Open open) {
        std::map<const CBoardCell*, const CBoardCell*> first{{from, nullptr}};
        std::deque<const CBoardCell*> todo{from};
        while (!todo.empty()) {
            const CBoardCell* cell = todo.front();
            todo.pop_front();
            if (cell != from && goal(cell)) {
                return first[cell];
            }
            for (const CBoardCell* next : cell->GetNeighbours()) {
                if (open(next) && first.count(next) == 0) {
                    first[next] = cell == from ? next : first[cell];
                    todo.push_back(next);
                }
            }
        }
        return nullptr;
    }
    // Collect the chips: the pointer on the next cell of the shortest way to the nearest chip.
    void CollectChips(CBonusBoard* board) const {
        auto* game = dynamic_cast<CBonusLevel4*>(board);
        const CBoardCell* at = game->GetFigure().cell;
        if (at != nullptr) {
            auto walkable = [](const CBoardCell* c) {
                return c->GetChip() == nullptr || c->GetChip()->GetType() != CChip::TYPE_WALL;
            };
            // Cells a ghost walks to, and their neighbours, are kept clear of where the way allows.
            auto haunted = [game](const CBoardCell* c) {
                for (int g = 0; g < CBonusLevel4::GHOSTS; ++g) {
                    const CBoardCell* ghost = game->GetGhost(g).cell;
                    if (ghost == c) {
                        return true;
                    }
                    for (const CBoardCell* near :
                         ghost != nullptr ? ghost->GetNeighbours() : std::vector<CBoardCell*>()) {
                        if (near == c) {
                            return true;
                        }
                    }
                }
                return false;
            };
            auto chip = [](const CBoardCell* c) {
                return c->GetChip() != nullptr && c->GetChip()->GetType() != CChip::TYPE_WALL;
            };
            const CBoardCell* next = StepTowards(
                at, [&](const CBoardCell* c) { return chip(c) && !haunted(c); },
                [&](const CBoardCell* c) { return walkable(c) && !haunted(c); });
            if (next == nullptr) {
                next = StepTowards(
                    at, [](const CBoardCell* c) { return c->GetChip() != nullptr; }, walkable);
            }
            const CBoardCell* aim = next != nullptr ? next : at;
            Host()->MoveMouse(aim->GetX(), aim->GetY());
        }
        Host()->RunFrames(1);
    }
    // Shoot the ghosts: walk the track to the column of the ghost nearest to it (or of an item's
    // landing cell), and fire up the column while standing there.
    void ShootGhosts(CBonusBoard* board) const {
        auto* game = dynamic_cast<CBonusLevel5*>(board);
        const CBoardCell* at = game->GetFigure().cell;
        if (at == nullptr) {
            Host()->RunFrames(1);
            return;
        }
        // The track cell below a cell, and how many steps down it lies.
        auto column = [](const CBoardCell* c, int* steps) {
            *steps = 0;
            while (c->NeighbourAt(1) != nullptr) {
                c = c->NeighbourAt(1);
                ++*steps;
            }
            return c;
        };
        const CBoardCell* target = at;
        int nearest = 1000;
        for (const CBonusLevel5::WaveGhost& ghost : game->GetGhosts()) {
            int steps = 0;
            const CBoardCell* below = column(ghost.cell, &steps);
            if (steps < nearest) {
                nearest = steps;
                target = below;
            }
        }
        // Graves around the entry keep the next ghosts out: shoot them away.
        const CBoardCell* entry = board->GetCell(CBonusLevel5::ENTRY_CELL);
        for (const CBoardCell* next : entry->GetNeighbours()) {
            int steps = 0;
            if (game->GetGhosts().empty() && next->GetChip() != nullptr) {
                target = column(next, &steps);
            }
        }
        if (!game->GetFlyingItems().empty() && nearest > 3) {
            const CFBezierPoint& landing = game->GetFlyingItems().front().curve.points[2];
            for (int cell : CBonusLevel5::TRACK) {
                const CBoardCell* c = board->GetCell(cell);
                if (c->GetX() == static_cast<float>(landing.x) && c->GetY() == static_cast<float>(landing.y)) {
                    target = c;
                }
            }
        }
        auto index = [](const CBoardCell* c) {
            for (int i = 0; i < CBonusLevel5::TRACK_LENGTH; ++i) {
                if (CBonusLevel5::TRACK[i] == c->GetNumber()) {
                    return i;
                }
            }
            return 0;
        };
        if (target != at) {
            // Up the track is up and right, down it down and left.
            float side = index(target) > index(at) ? 30.0f : -30.0f;
            Host()->MoveMouse(at->GetX() + side, at->GetY() - side);
            Host()->RunFrames(1);
            return;
        }
        Host()->MoveMouse(at->GetX(), at->GetY());
        if (game->GetFigure().mover->IsDone()) {
            Host()->ButtonDown(1);
            Host()->RunFrames(1);
            Host()->ButtonUp(1);
        }
        Host()->RunFrames(1);
    }
    // One move on a bonus board of any kind the bot knows; false for a kind it does not.
    bool PlayBonusMove(CBonusBoard* board) const {
        switch (board->GetBonusKind()) {
        case CBonusLevel1::BONUS_KIND:
            ClearGroup(board);
            return true;
        case CBonusLevel2::BONUS_KIND:
            SteerTrain(board);
            return true;
        case CBonusLevel3::BONUS_KIND:
            CatchItems(board);
            return true;
        case CBonusLevel4::BONUS_KIND:
            CollectChips(board);
            return true;
        case CBonusLevel5::BONUS_KIND:
            ShootGhosts(board);
            return true;
        default:
            Host()->RunFrames(1);
            return false;
        }
    }
};
