// The board of every regular level and of the duels: it fills the cells from the level's chip codes and
// reveals them group by group, takes the player's chain (drawn by dragging or built by clicks), resolves
// it into points, goals, mana and reward items, lets the chips behind the chain slide along its path while
// new ones enter, refills after a blast, ages the board between turns (phantoms, freezers), and runs the
// turn flow of a single game or a duel from the field's appearance to its disappearance.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/play/board/CLevelBase.h"
#include "game/play/board/CLevelStatistics.h"

class CBoardMessage;
class CCellBlink;
class CChip;
class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFObject;
class CMoveIndicator;
class CSpellCaster;
class CStarSequencer;

// A chip travelling cell by cell along a path, one step per 0.1 s.
struct MovingChip {
    CBoardCell* from = nullptr;
    CBoardCell* to = nullptr;
    std::vector<CBoardCell*> path; // the cells still to pass after `to`, in order
    CChip* chip = nullptr;         // owned while it moves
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
    static constexpr const char* CELL_EFFECTS[CELL_ANIMATIONS] = {
        "selected_cell",        "arrow", "kill_item",       "show_item", "selected_cell_star_move",
        "item_explode_destroy", "item_tornado_get", "item_particle", "specific"};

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
    // Deletes the moving chips, the per-cell animations, the open message and the layer; then the base.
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
    int FirstChainColour() const { return m_chainColours.empty() ? -1 : m_chainColours.front(); }
    bool ChainContains(const CBoardCell* cell) const;
    // Resolves the chain as a release would (a blast or the ordinary resolution); on a level with a
    // special figure the chain is tried against it first.
    void ResolveReleasedChain();
    // Pays the level's special figure when the chain draws it and the player has not found it yet.
    void CheckSpecialFigure();

    // ---- the level's end ----
    // A side has collected all its goals in a duel: the computer's cursor hides and the outcome follows
    // from the computer's strength (mana and goals left of both sides).
    void DecideDuelOutcome();
    // The outcome by the strength rule: 0 won, else 3, 4 or 5 (m: mana, g: goals left, of sides 0, 1).
    static int DuelOutcomeFor(int aiLevel, int m0, int m1, int g0, int g1);
    // The statistics state's entry: the window of the outcome or the level's statistics, its rows, the
    // level picture, the panels closed and the chips gone.
    void OpenStatistics();
    // Each frame of the statistics window after its own update: a left press speeds the window and the
    // count up.
    void UpdateStatistics(float dt) override;
    CMoveIndicator* GetMoveIndicator() const { return m_moveIndicator; }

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
    // The tutorial and the one-time tips of single levels, once a frame of the player's turn.
    void UpdateTips(float dt);
    // A tutorial button was clicked (its id is the button's tag).
    void OnTutorialButton(CFObject* button, int mouseButton);
    // The next candidate chain of the move finder blinks, column by column, the cycle restarting after
    // the last candidate.
    void BlinkNextCandidate();
    // The first chain of the lesson was drawn: the lesson is over for this player.
    void EndFirstChainLesson();
    // The recolour lesson ends (the recolour was cast, or a right press): its window closes.
    void EndRecolourLesson();
    // The tutorial and tips step: 0 none (a step blocks the spell panel).
    int GetTutorialStep() const { return m_tutorialStep; }
    void SetTutorialStep(int step) { m_tutorialStep = step; }
    // Tutorial button 0 or 1 (null when none), and the lesson's pointing mouse.
    CFButton* GetTutorialButton(int which) const {
        return which == 0 || which == 1 ? m_tutorialButtons[which] : nullptr;
    }
    CFAnimation* GetMouseAnimation() const { return m_mouseAnimation; }
    CCellBlink* GetCellBlink() const { return m_cellBlink; }
    CStarSequencer* GetStarSequencer() const { return m_stars; }
    int GetHintIndex() const { return m_hintIndex; }

    // ---- roller, shift and tornado ----
    // State 8's frame: the pending item starts its effect.
    void StartItemEffect();
    // State 9's frame: the chips moved by a roller or shift, or the tornado's flight.
    void UpdateItemMotion(float dt);
    // The neighbours of `centre` and the cells that touch two different neighbours of it (never the
    // centre itself): eight cells in the open field, fewer at the edge.
    std::vector<CBoardCell*> RingAround(const CBoardCell* centre) const;
    // The cells ordered into a path: from the first, each next cell a neighbour of the path's last cell
    // (appended) or else of its first (put in front), until none fits.
    static std::vector<CBoardCell*> OrderPath(std::vector<CBoardCell*> cells);
    // The shift's line of `pass` (1 the axis of the chain end's first neighbour, 2 the other) through
    // the chain end, ordered into a path.
    std::vector<CBoardCell*> ShiftLine(int pass) const;
    // Every chip of `path` moves one cell on; the last one goes round to the first cell of a ring, or
    // is carried off an open path.
    void MoveAlongPath(const std::vector<CBoardCell*>& path, bool ring);
    const std::vector<CBoardCell*>& GetTornadoTargets() const { return m_tornadoTargets; }
    int GetShiftPass() const { return m_shiftPass; }
    CBoardCell* GetItemCell() const { return m_itemCell; }
    const CChip* GetCarriedChip() const { return m_carried; }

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
    bool IsDuel() const { return m_duel != 0; }
    bool IsPlayersTurn() const { return m_state == STATE_PLAY && m_side == 0; }
    int GetCounter(int counter) const { return m_counters[counter]; }
    int GetInputState() const { return m_inputState; }
    int GetPendingItem() const { return m_pendingItem; }
    int GetTurnCounter() const { return m_turnCounter; }
    int GetSpreadCounter() const { return m_spreadCounter; }
    float GetIdleTimer() const { return m_idleTimer; }
    bool IsChainResolved() const { return m_chainResolved != 0; }
    int GetLongestChain() const { return m_longestChain; }
    CFAnimation* GetCellAnimation(const CBoardCell* cell, int which) const;
    CFAnimationLayer* GetBoardLayer() const { return m_boardLayer; }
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
    void FinishSpell(int spell, bool keepSelection);
    void ResetSpellState();
    void ChargeSpell(int spell, int side);
    void CancelSpellOnRightClick();
    void ChooseSpellColour(int colour);
    CBoardCell* BlockCell(int i) const;
    static CBoardCell* BlockAt(const CBoardCell* cell, int i);
    bool IsInSpellBlock(const CBoardCell* cell) const;
    float GetSpellTimer() const;
    bool IsSpellDone() const;
    CBoardCell* GetSpellFirstCell() const;
    const std::vector<CBoardCell*>& GetShuffleList() const;
    int GetSpellColour() const;

    // ---- the computer opponent ----
    // The turn's start: rules restored, moves found; on the computer's side the chain (or the swap spell
    // first) is chosen by its strength.
    void ChooseMove();
    // The computer's frame: its pointer travels to the spell button and the swap cells, or cell by cell
    // along the chosen chain, which is built as the player's would be and then released.
    void ComputerTurn(float dt);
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
    const std::vector<CBoardCell*>& GetComputerChain() const { return m_cpuChain; }
    bool IsComputerCasting() const { return m_cpuSpell != 0; }
    // The computer found no chain at the start of its turn.
    bool IsComputerOutOfMoves() const { return m_cpuNoMoves != 0; }
    int GetBestSwapScore() const { return m_bestSwapScore; }
    CBoardCell* GetSwapCell(int i) const { return m_swapCells[i == 0 ? 0 : 1]; }
    const std::vector<CBoardCell*>& GetSwapChain() const { return m_swapChain; }
    int GetComputerLongestChain() const { return m_cpuLongestChain; }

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
    bool TipsAllowed() const;
    // Shows tip `message` at once with the step it opens; false when the character cannot show it now.
    bool OpenTip(int message, int step, bool deactivate);
    void AddTutorialButton(int slot, int object, int id, bool visible);
    void RetireTutorialButton(int slot);
    void DeleteRetiredButtons();
    void DeleteMouseAnimation();
    // The character drops its window: the buttons built on it go with it.
    void OnHintWindowGone();
    void ChooseTornadoTargets(int count);
    void PlaceCarriedChip();
    void FinishItem();

    std::uint8_t m_side = 1;
    int m_pendingItem = -1;
    CBoardCell* m_chainEnd = nullptr;
    std::vector<CBoardCell*> m_chain;
    std::uint8_t m_duel = 0;
    int m_turnCounter = 0;
    int m_spreadCounter = 0;
    std::vector<CBoardCell*> m_flowPath;
    std::vector<MovingChip> m_moving;
    CBoardCell* m_pressedCell = nullptr;
    CBoardCell* m_lastReleaseCell = nullptr;
    std::uint8_t m_confirm = 0;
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
    std::uint8_t m_chainResolved = 0;
    int m_colourCount = 5;
    std::vector<std::array<CFAnimation*, CELL_ANIMATIONS>> m_cellAnimations;
    CFAnimationLayer* m_boardLayer;
    RandomSource m_random;
    CMoveIndicator* m_moveIndicator = nullptr;
    bool m_statisticsFast = false;

    // The computer (in a file of its own).
    void UpdateComputer(float dt);
    void ComputerSpellStep();
    void ReleaseComputerChain();
    // Takes the chain's active item, pending item and end cell as its release does; true for a blast.
    bool TakeChainItems();
    int m_tutorialStep = 0;
    // Casts the spells on this board's cells, reaching its chips, animations and counters.
    friend class CSpellCaster;
    std::unique_ptr<CSpellCaster> m_spells;
    std::uint8_t m_cpuNoMoves = 0;
    std::uint8_t m_cpuSpell = 0;
    std::uint8_t m_cpuSpellSelected = 0;
    std::uint8_t m_cpuFirstReached = 0;
    int m_cpuSpellIndex = 0;
    int m_bestSwapScore = -1;
    CBoardCell* m_swapCells[2] = {nullptr, nullptr};
    // The swap search spread over frames: none this turn, under way (the next pair to try), or done.
    enum SwapSearch : std::uint8_t { SWAP_SEARCH_NONE, SWAP_SEARCH_RUNNING, SWAP_SEARCH_DONE };
    SwapSearch m_swapSearch = SWAP_SEARCH_NONE;
    std::size_t m_swapSearchA = 0;
    std::size_t m_swapSearchB = 0;
    std::vector<CBoardCell*> m_cpuChain;
    std::vector<CBoardCell*> m_swapChain;
    int m_cpuLongestChain = 0;
    CCellBlink* m_cellBlink;
    CStarSequencer* m_stars;
    int m_hintIndex = 0;
    int m_shiftPass = 0;
    CChip* m_carried = nullptr; // owned while it waits for a free cell
    std::vector<CBoardCell*> m_tornadoTargets;
    CFButton* m_tutorialButtons[2] = {};
    CFAnimation* m_mouseAnimation = nullptr;
    // Buttons taken off the screen during their own click; deleted at the next update.
    std::vector<CFButton*> m_retiredButtons;
};
