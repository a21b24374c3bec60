// The board of every regular level and of the duels: it fills the cells from the level's chip codes and
// reveals them group by group, takes the player's chain (drawn by dragging or built by clicks), resolves
// it into points, goals, mana and reward items, lets the chips behind the chain slide along its path while
// new ones enter, refills after a blast, ages the board between turns (phantoms, freezers), and runs the
// turn flow of a single game or a duel from the field's appearance to its disappearance. It owns the parts
// that play over it: the spell caster, the duel's computer opponent, the motion of the roller, shift and
// tornado items, and the tutorial with its tips.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/play/board/CLevelBase.h"
#include "game/play/board/CLevelStatistics.h"

class CBoardMessage;
class CBoardTutorial;
class CCellBlink;
class CChip;
class CDuelOpponent;
class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFObject;
class CItemMotion;
class CMoveIndicator;
class CSpellCaster;
class CStarSequencer;

// A chip travelling cell by cell along a path, one step per 0.1 s.
struct MovingChip {
    CBoardCell* from = nullptr;
    CBoardCell* to = nullptr;
    std::vector<CBoardCell*> path; // the cells still to pass after `to`, in order
    std::unique_ptr<CChip> chip;   // handed to `to` when it arrives
    int dirX = 0;
    int dirY = 0;
};

class CGameField : public CLevelBase {
public:
    // The board's states and the duel outcomes are the level base's.

    // The nine per-cell animations of group "Field", in the order they are made.
    enum CellAnimation {
        ANIM_SELECTED,
        ANIM_ARROW,
        ANIM_KILL,
        ANIM_SHOW,
        ANIM_STAR_MOVE,
        ANIM_EXPLODE,
        ANIM_TORNADO_GET,
        ANIM_PARTICLE,
        ANIM_SPECIFIC,
        CELL_ANIMATIONS
    };
    static constexpr const char* CELL_EFFECTS[CELL_ANIMATIONS] = {"selected_cell",
                                                                  "arrow",
                                                                  "kill_item",
                                                                  "show_item",
                                                                  "selected_cell_star_move",
                                                                  "item_explode_destroy",
                                                                  "item_tornado_get",
                                                                  "item_particle",
                                                                  "specific"};

    // Counters of the kinds the level caps (chips of the kind on the board, moving chips included).
    enum Counter {
        COUNT_STAR,
        COUNT_EXPLODE,
        COUNT_LINE,
        COUNT_COLOUR_CLEAR,
        COUNT_WOODEN_SHIELD,
        COUNT_METAL_SHIELD,
        COUNT_PHANTOM,
        COUNT_HORN,
        COUNT_SPREADING_FREEZER,
        COUNT_ROLLER,
        COUNT_SHIFT,
        COUNT_TORNADO,
        COUNTERS
    };

    static constexpr float REVEAL_SECONDS = 0.5f;
    static constexpr float COLLAPSE_STEP_SECONDS = 0.1f;
    static constexpr float REFILL_SECONDS = 0.4f;
    static constexpr float IDLE_HINT_SECONDS = 60.0f;
    static constexpr int MIN_CHAIN = 3;
    static constexpr int TURNS_PER_NEW_FREEZER = 10;

    // Tutorial steps: none; the first question (two buttons); the first-chain lesson (only the lesson
    // cell may start a chain); 3..9 a tip that a click on its text closes (7 stays); the recolour lesson;
    // the hints question.
    static constexpr int TUTORIAL_NONE = 0;
    static constexpr int TUTORIAL_QUESTION = 1;
    static constexpr int TUTORIAL_FIRST_CHAIN = 2;
    static constexpr int TUTORIAL_POTION_LOW = 4;
    static constexpr int TUTORIAL_RECOLOUR = 10;
    static constexpr int TUTORIAL_RECOLOUR_CHOSEN = 11;
    static constexpr int TUTORIAL_HINTS_QUESTION = 12;
    static constexpr int LESSON_CELL = 10;
    // The hint window's text, bounds exclusive: a press inside closes a tip.
    static constexpr float TIP_LEFT = 150.0f;
    static constexpr float TIP_RIGHT = 420.0f;
    static constexpr float TIP_TOP = 60.0f;
    static constexpr float TIP_BOTTOM = 145.0f;
    // Tutorial button ids: yes and no of the first question, the lesson's replay, hints off and on.
    static constexpr int BUTTON_LESSON_YES = 0;
    static constexpr int BUTTON_LESSON_NO = 1;
    static constexpr int BUTTON_LESSON_REPLAY = 2;
    static constexpr int BUTTON_HINTS_OFF = 3;
    static constexpr int BUTTON_HINTS_ON = 4;

    // Sound table numbers the board plays.
    static constexpr int SOUND_CHIP_APPEARS = 1;
    static constexpr int SOUND_CHAIN_STEP = 2;
    static constexpr int SOUND_CHAIN_RESOLVED = 3;
    static constexpr int SOUND_CHIP_ENTERS = 4;
    static constexpr int SOUND_REWARD = 6;
    static constexpr int SOUND_COIN = 7;
    static constexpr int SOUND_STAR = 8;
    static constexpr int SOUND_EXPLODE = 9;
    static constexpr int SOUND_BLAST = 10;
    static constexpr int SOUND_ROLLER = 11;
    static constexpr int SOUND_SHIFT = 12;
    static constexpr int SOUND_TORNADO = 13;
    static constexpr int SOUND_TORNADO_TAKES = 14;
    static constexpr int SOUND_PHANTOM_GONE = 21;

    // Draws a whole number in min..max, both ends included.
    using RandomSource = std::function<int(int, int)>;

    // The board of the current level record: cells with their nine animations, counters cleared; it
    // starts with the event window when the record names one, else waits for the hint character (single
    // game) or opens the duel window (duel).
    CGameField(CPlayScene& scene, bool isDuel, int aiLevel);
    // Deletes the tutorial, the moving items, the hint pieces, the moving chips, the per-cell animations,
    // the open message, the move indicator and the layer, in that order; then the base.
    ~CGameField() override;

    // The in-game screen's board factory: a regular board for bonus kind 0, none for the others.
    static CLevelBase* Create(CPlayScene& scene, int bonusKind, bool isDuel, int aiLevel);

    void Update(float dt) override;
    void Render() override;
    // The state's entry work (see the board's states); in a duel a request for state 4 after the
    // player's move becomes the computer's turn.
    void SetState(int state) override;
    // Removes the chip of `cell` and makes an item of `type` there.
    void ReplaceChip(CBoardCell* cell, int type) override;

    // ---- chips ----
    // Replaces the cell's chip by a new one: type -1 draws a random item from the level's chances (unless
    // noRandomItems) within its cap, else a plain chip; colour -1 draws one of the level's colours. Outside
    // duels a plain chip may become a phantom by the level's chance. Every chip made is counted once.
    void CreateChip(CBoardCell* cell, bool noRandomItems, int type, int colour);
    // Gives every cell without a chip one: from its level code (useCodes), else a random plain chip.
    void FillFromLevel(bool useCodes);
    // State 2's frame: every 0.5 s the chips of the next group (items first, then colour by colour) show.
    void RevealStep(float dt);

    // ---- the chain ----
    void HandleChainInput();
    // Adds `cell` (null: the cell under the pointer) to the chain when the rules allow; silent skips the
    // animations, the sound and stepping back. True when it was added.
    bool TryAddToChain(CBoardCell* cell, bool silent);
    bool ColourFits(int colour) const;
    void AddToChain(CBoardCell* cell, bool silent);
    void RemoveFromChain(CBoardCell* cell, bool silent);
    // Removes chain cells from the end until `cell` is the last (null: all).
    void StepBackTo(CBoardCell* cell, bool silent);
    void PopCells(int n, bool silent);
    void RebuildColours();
    int ChainColour() const { return m_chainColours.empty() ? -1 : m_chainColours.back(); }
    // Resolves the chain as a release would (a blast or the ordinary resolution); on a level with a
    // special figure the chain is tried against it first.
    void ResolveReleasedChain();
    // Pays the level's special figure when the chain draws it and the player has not found it yet.
    void CheckSpecialFigure();

    // ---- the level's end ----
    // A side has collected all its goals in a duel: the computer's cursor hides and the outcome follows
    // from the computer's strength (mana, with the mana still flying to the panel, and goals left of
    // both sides).
    void DecideDuelOutcome();
    // The outcome by the strength rule: 0 won, else 3, 4 or 5 (m: mana, g: goals left, of sides 0, 1).
    static int DuelOutcomeFor(int aiLevel, int m0, int m1, int g0, int g1);
    // The statistics state's entry: the window of the outcome or the level's statistics, its rows, the
    // level picture, the panels closed and the chips gone.
    void OpenStatistics();
    // Each frame of the statistics window after its own update: a left press speeds the window and the
    // count up.
    void UpdateStatistics(float dt) override;
    CMoveIndicator* GetMoveIndicator() const { return m_moveIndicator.get(); }

    // ---- resolution ----
    void ResolveChain();
    void ResolveBlastChain();
    void CollectChips(bool blast);
    // Removes the chip of `cell`. While no spell is selected its neighbours take a hit, and from a
    // blast a shield chip wears down first; a spell's removal touches nothing beside the chip.
    void KillChip(CBoardCell* cell, bool fromBlast, bool withEffects);
    void HitFreezer(CBoardCell* cell);
    void GiveRewardItem();
    void ExtendFlowPath();

    // Counts the marked chips for the goals and the score, then removes them (a blast's last step,
    // without the refill that follows it).
    void RemoveMarkedChips();

    // ---- hints, the tutorial and the tips ----
    // The tutorial and the one-time tips of single levels, once a frame of the player's turn (the
    // board's tutorial, CBoardTutorial.h has the contracts of these).
    void UpdateTips(float dt);
    // A tutorial button was clicked (its id is the button's tag).
    void OnTutorialButton(CFObject* button, int mouseButton);
    // The first chain of the lesson was drawn: the lesson is over for this player.
    void EndFirstChainLesson();
    // The recolour lesson ends (the recolour was cast, or a right press): its window closes.
    void EndRecolourLesson();
    // The tutorial and tips step: 0 none (a step blocks the spell panel).
    int GetTutorialStep() const;
    void SetTutorialStep(int step);
    // Tutorial button 0 or 1 (null when none).
    CFButton* GetTutorialButton(int which) const;
    // The tutorial of this board (its step, buttons and the lesson's mouse).
    const CBoardTutorial& GetTutorial() const { return *m_tutorial; }
    // The next candidate chain of the move finder blinks, column by column, the cycle restarting after
    // the last candidate.
    void BlinkNextCandidate();
    CCellBlink* GetCellBlink() const { return m_cellBlink.get(); }
    CStarSequencer* GetStarSequencer() const { return m_stars.get(); }

    // ---- roller, shift and tornado ----
    // State 8's frame: the pending item starts its effect (CItemMotion.h has the contracts).
    void StartItemEffect();
    // State 9's frame: the chips moved by a roller or shift, or the tornado's flight.
    void UpdateItemMotion(float dt);
    // The neighbours of `centre` and the cells that touch two different neighbours of it (never the
    // centre itself): eight cells in the open field, fewer at the edge. The roller turns this ring and
    // the explosion takes it.
    std::vector<CBoardCell*> RingAround(const CBoardCell* centre) const;
    // The moving items of this board.
    const CItemMotion& GetItemMotion() const { return *m_items; }

    // ---- collapse, refill, spreading ----
    void Collapse(float dt);
    void MoveChips(float dt);
    void Refill(float dt);
    void Spread();

    // ---- what tests and the in-game screen read ----
    const std::vector<CBoardCell*>& GetChain() const { return m_chain; }
    const std::vector<int>& GetChainColours() const { return m_chainColours; }
    const std::vector<CBoardCell*>& GetFlowPath() const { return m_flowPath; }
    const std::vector<MovingChip>& GetMovingChips() const { return m_moving; }
    CBoardCell* GetChainEnd() const { return m_chainEnd; }
    int GetSide() const { return m_side; }
    bool IsDuel() const { return m_duel; }
    bool IsPlayersTurn() const { return m_state == STATE_PLAY && m_side == 0; }
    int GetCounter(int counter) const { return m_counters[counter]; }
    int GetPendingItem() const { return m_pendingItem; }
    int GetTurnCounter() const { return m_turnCounter; }
    float GetIdleTimer() const { return m_idleTimer; }
    bool IsChainResolved() const { return m_chainResolved; }
    int GetLongestChain() const { return m_longestChain; }
    CFAnimation* GetCellAnimation(const CBoardCell* cell, int which) const;
    CFAnimationLayer* GetBoardLayer() const { return m_boardLayer.get(); }
    int GetColourCount() const { return m_colourCount; }
    // Tests draw from a scripted source; null restores the host's.
    void SetRandomSource(RandomSource source);
    // ---- spells (the player's from the spell panel, the computer's swap) ----
    static constexpr int SOUND_SWAP = 27;
    static constexpr int SOUND_SHUFFLE = 28;
    static constexpr int SOUND_RECOLOUR = 29;
    static constexpr float SPELL_SECONDS = 0.3f;
    static constexpr int MESSAGE_RECOLOUR_LESSON = 44;
    // The spells are cast by the board's spell caster (CSpellCaster.h has their contracts); these hand
    // each operation to it.
    void CastSpell(int spell);
    void ResetSpellState();
    void ChargeSpell(int spell, int side);
    void ChooseSpellColour(int colour);
    CBoardCell* BlockCell(int i) const;
    static CBoardCell* BlockAt(const CBoardCell* cell, int i);
    float GetSpellTimer() const;
    bool IsSpellDone() const;
    CBoardCell* GetSpellFirstCell() const;
    const std::vector<CBoardCell*>& GetShuffleList() const;

    // ---- the computer opponent ----
    // The turn's start: rules restored, moves found; on the computer's side the chain (or the swap spell
    // first) is chosen by its strength.
    void ChooseMove();
    // The computer's frame (the opponent's turn, CDuelOpponent.h has the contract).
    void ComputerTurn(float dt);
    // Looks for the swap of two chips that allows the best chain; true when one was found.
    bool FindSwap();
    // Swap cell 0 or 1 of the swap found last, null before one was found.
    CBoardCell* GetSwapCell(int i) const;
    // The computer opponent of a duel (present on every board, idle outside duels).
    const CDuelOpponent& GetOpponent() const { return *m_opponent; }
    CDuelOpponent& GetOpponent() { return *m_opponent; }

    // Sets turn and spread counters (tests of the spreading periods).
    void SetTurnCounters(int turn, int spread) {
        m_turnCounter = turn;
        m_spreadCounter = spread;
    }

private:
    int Random(int min, int max) const { return m_random(min, max); }
    // The counter a chip of `type` (and phantom flag) belongs to, or -1.
    static int CounterOf(int type);
    // Counts a chip in (+1) or out (-1) of the capped kinds.
    void Count(const CChip* chip, int delta);
    // A hit on a chip that may change its type; the counters follow. True when the hit was taken.
    bool HitChip(CChip* chip, bool award);
    // The colour a code or a caller asks for, checked against the colours that exist.
    int CheckedColour(int colour, int code, int cell);
    void PlaceChip(CBoardCell* cell, CChip* chip);
    void ShowOnce(CBoardCell* cell, int which);
    void HideAnimation(CBoardCell* cell, int which);
    bool HintActive() const;
    bool GoalsDone(int side) const;
    void EndLevel();
    void ShowLevelPicture();
    void DropChain();
    void UpdatePlay(float dt);
    void OpenMessage(const char* format, int number);
    void BuildCellAnimations();
    void RestoreRules();
    int RecordCap(int counter) const;
    // The computer's turn frame: the spell timer while it casts, its step, its goals.
    void UpdateComputer(float dt);
    // Takes the chain's active item, pending item and end cell as its release does; true for a blast.
    bool TakeChainItems();

    std::uint8_t m_side = 1;
    int m_pendingItem = -1;
    CBoardCell* m_chainEnd = nullptr;
    std::vector<CBoardCell*> m_chain;
    bool m_duel = false;
    int m_turnCounter = 0;
    int m_spreadCounter = 0;
    std::vector<CBoardCell*> m_flowPath;
    std::vector<MovingChip> m_moving;
    CBoardCell* m_pressedCell = nullptr;
    CBoardCell* m_lastReleaseCell = nullptr;
    bool m_confirm = false;
    int m_inputState = 0;
    float m_collapseTimer = 0.0f;
    CBoardCell* m_itemCell = nullptr;
    int m_counters[COUNTERS] = {};
    std::vector<int> m_chainColours;
    float m_idleTimer = 0.0f;
    int m_revealGroup = 0;
    std::vector<CBoardCell*> m_revealList;
    float m_revealTimer = 0.0f;
    float m_refillTimer = 0.0f;
    bool m_chainResolved = false;
    int m_colourCount = 5;
    std::vector<std::array<std::unique_ptr<CFAnimation>, CELL_ANIMATIONS>> m_cellAnimations;
    std::unique_ptr<CFAnimationLayer> m_boardLayer;
    RandomSource m_random;
    std::unique_ptr<CMoveIndicator> m_moveIndicator;
    bool m_statisticsFast = false;

    // The board's parts, each owning its own state and working on the board's cells through the board.
    // The destructor takes the tutorial and the item motion down first, in a written-out order.
    // Casts the spells on this board's cells, reaching its chips, animations and counters.
    friend class CSpellCaster;
    std::unique_ptr<CSpellCaster> m_spells;
    // Plays the computer's turns through the board's chain steps, its move finder and its spells.
    friend class CDuelOpponent;
    std::unique_ptr<CDuelOpponent> m_opponent;
    // Moves the chips of a roller or shift and flies the tornado, reaching the moving chips and the
    // pending item.
    friend class CItemMotion;
    std::unique_ptr<CItemMotion> m_items;
    // Runs the tutorial and the tips over the board, reaching the screen's potion.
    friend class CBoardTutorial;
    std::unique_ptr<CBoardTutorial> m_tutorial;
    std::unique_ptr<CCellBlink> m_cellBlink;
    std::unique_ptr<CStarSequencer> m_stars;
    int m_hintIndex = 0;
};
