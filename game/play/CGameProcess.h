// The in-game screen (screens 4 to 7): it builds the level named by the current level number from the
// level store with its stage's background and music, the board of the level's kind, the panels, the hint
// character and the menu and rules buttons, drives them every frame, rebuilds the level on request, and
// serves the cheat keys in cheat mode. It also answers for the process-wide play values under their
// old names: the current level number with its next/previous order, relaxed mode, the two "started
// from" flags and the cheat flag, which live below the play in PlayProgress. There is one in-game
// screen at a time; it is the current play scene while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFScreen.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/records/LevelNumbers.h"
#include "game/play/records/PlayProgress.h"
#include "game/play/scene/CPlayScene.h"

class CBoardCell;
class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFEngine;
class CFFont;
class CFObject;
class CGameField;
class CItemScrolls;
class CLevelBase;
class CScoreKeeper;
class IInGameParts;

class CGameProcess : public CFScreen, public CPlayScene {
public:
    static constexpr int FIRST_LEVEL = LevelNumbers::FIRST_LEVEL;
    static constexpr int LAST_REGULAR_LEVEL = LevelNumbers::LAST_REGULAR_LEVEL;
    static constexpr int FIRST_BONUS_LEVEL = LevelNumbers::FIRST_BONUS_LEVEL;
    static constexpr int LAST_BONUS_LEVEL = LevelNumbers::LAST_BONUS_LEVEL;
    static constexpr int LAST_LEVEL = LevelNumbers::LAST_LEVEL;
    static constexpr int STAGE_COUNT = 5;
    static constexpr int BONUS_KIND_COUNT = 5;
    static constexpr int MUSIC_CHOICES = 6;
    static constexpr int MUSIC_SELECTABLE = 7;
    static constexpr int MUSIC_MENU = 6;
    static constexpr float MUSIC_FADE_SECONDS = 2.0f;
    static constexpr int DUEL_START_MANA = 25;
    static constexpr int CHEAT_MANA = 100;
    static constexpr int MAX_RANK = 9;
    static constexpr int MESSAGE_RESTART = 56;
    static constexpr float FPS_X = 530.0f;
    static constexpr float FPS_Y = 65.0f;
    static constexpr const char* FONT = "DATA/FONTS/font1.hmchst11";
    // The modules every level's pieces and dialogs draw from, loaded when the screen is made; with them
    // the stage's background (BackgroundModule) and chip set (CLevelStore::ChipSetGroupFor).
    static constexpr const char* MODULES[] = {"Common",  "Field",      "Interface", "Potion", CGiggle::WINDOW_GROUP,
                                              "Profile", "DuelOptions"};

    // A board of bonus kind 0 (regular or duel) or 1..5; null when the game has none for the kind.
    using BoardFactory = CLevelBase* (*)(CPlayScene& scene, int bonusKind, bool isDuel, int aiLevel);
    using PartsFactory = IInGameParts* (*)(CPlayScene& scene);

    // Builds the screen and the level of the current level number. A level that cannot be played (no
    // record, a stage outside 1..5, an unknown bonus kind) is refused with one "[E] " line and the main
    // menu is requested instead.
    CGameProcess(bool isDuel, int aiLevel);
    // Deletes the open dialogs, the board and every panel, the hint character, the buttons, the
    // animations and both layers.
    ~CGameProcess() override;

    // The in-game screen, or null.
    static CGameProcess* GetInstance() { return s_instance; }

    // ---- process-wide play values (kept below the play, see PlayProgress) ----
    static int GetCurrentLevel() { return PlayProgress::CurrentLevel(); }
    static void SetCurrentLevel(int level) { PlayProgress::SetCurrentLevel(level); }
    // Play order: 4 -> 51 -> 5, 14 -> 52 -> 15, ... 44 -> 55 -> 45, 50 -> 1; and back.
    static void NextLevelNumber() { PlayProgress::NextLevel(); }
    static void PrevLevelNumber() { PlayProgress::PrevLevel(); }
    static bool IsRelaxedModeOn() { return PlayProgress::IsRelaxed(); }
    static void SetRelaxedMode(bool on) { PlayProgress::SetRelaxed(on); }
    static bool IsFromBonusSelector() { return PlayProgress::IsFromBonusSelector(); }
    static void SetFromBonusSelector(bool on) { PlayProgress::SetFromBonusSelector(on); }
    static bool IsDuelFromNoMoves() { return PlayProgress::IsDuelFromNoMoves(); }
    static void SetDuelFromNoMoves(bool on) { PlayProgress::SetDuelFromNoMoves(on); }
    // Where the songs screen returns: the trophy room (something was won before it) or the adventure map.
    static bool DoSongsReturnToTrophyRoom() { return PlayProgress::DoSongsReturnToTrophyRoom(); }
    static void SetSongsReturnToTrophyRoom(bool on) { PlayProgress::SetSongsReturnToTrophyRoom(on); }
    static bool IsCheatMode() { return PlayProgress::IsCheatMode(); }
    static void SetCheatMode(bool on) { PlayProgress::SetCheatMode(on); }
    // A test of this frame's key that holds it back from the cheat keys (the cheat-code watcher: a key
    // that continues the code being typed); null: none.
    using CheatKeyFilter = bool (*)(int key);
    static void SetCheatKeyFilter(CheatKeyFilter filter) { s_cheatKeyFilter = filter; }
    // The game's own boards by bonus kind: 0 the regular board, 1 and 2 the bonus games built so far;
    // null for a kind without a board, or a bonus board whose field cannot carry its game (logged).
    static CLevelBase* CreateBoard(CPlayScene& scene, int bonusKind, bool isDuel, int aiLevel);
    // The board builder (the start: CreateBoard; null: none) and the parts builder (the start: the
    // game's own parts; null: none).
    static void SetBoardFactory(BoardFactory factory) { s_boardFactory = factory; }
    static void SetPartsFactory(PartsFactory factory) { s_partsFactory = factory; }
    // The bonus number of a bonus kind: 2 -> 1, 3 -> 2, 1 -> 3; others unchanged.
    static int GetBonusNumber(int bonusKind);
    // The module of a stage's background (stage 1..STAGE_COUNT): "Background_<stage>".
    static std::string BackgroundModule(int stage);
    // The bonus number of the current record.
    static int GetBonusNumber();
    // Why the current level cannot be played, or an empty text when it can.
    static std::string CheckLevel();

    // ---- the level ----
    // Builds the level of the current level number (also after a restart).
    void SetupLevel();
    // From the bonus selector: back to the main menu. Otherwise the level is torn down and built again.
    void Restart();
    void DeleteBoard();
    void RequestRestart() override { m_restartRequested = true; }
    // Picks the stage's music from "Music_<stage>" ("Random1".."Random6"; index 0 when none is on) and
    // starts it and the stage's ambience, each unless it already plays (a track this screen left, still
    // fading out, starts again).
    void StartMusic();
    // The next track enabled by "Select1".."Select7" after the current one (index 0 when none is on);
    // plays it and returns it.
    int NextMusicTrack() override;
    // Gives the item-scroll panel the chip set's item pictures and the bonus icon of the bonus kind.
    void SetBonusIcons(int bonusKind);
    // The cheat keys of this frame's key.
    void CheckCheatKeys();
    // The cheat key `key` (a host key code; 0 for none).
    void CheckCheatKey(int key);

    CLevelBase* GetBoard() override { return m_board.get(); }
    // The board when it is the regular one, else null.
    CGameField* GetField() const;
    CGiggle* GetGiggle() override { return m_giggle.get(); }
    CItemScrolls* GetItemScrolls() override { return m_itemScrolls.get(); }
    CFAnimation* GetBackground() override { return m_background.get(); }
    CFAnimation* GetStagePart() const { return m_stagePart; }
    CFButton* GetMenuButton() const { return m_menuButton.get(); }
    CFButton* GetRulesButton() const { return m_rulesButton.get(); }
    CFButton* GetHintButton() const { return m_hintButton.get(); }
    // The screen's widget root (boards add their own buttons to it).
    CFObjectController* GetWidgets() override { return m_widgets.get(); }
    IInGameParts* GetParts() override { return m_parts.get(); }
    // The spell cursor that follows the pointer while a spell is chosen.
    CFAnimation* GetMouseParticle() override { return m_mouseParticle.get(); }
    int GetMusicTrack() override { return m_musicTrack; }
    int GetStageNumber() const { return m_stageNumber; }
    int GetBonusKind() const { return m_bonusKind; }
    bool IsDuel() override { return m_isDuel; }
    bool IsPlayable() const { return m_playable; }
    bool IsRestartRequested() const override { return m_restartRequested; }

    // The parts' seam, skipped when the game has no parts builder.
    void SetPotionPaused(bool paused) override;
    int GetMana(int side) override;
    int GetManaInFlight(int side) override;
    void OpenNoMoreMoves() override;

    // ---- CPlayScene ----
    CFAnimation* GetBackgroundMain() override { return m_backgroundMain; }
    CScoreKeeper* GetScoreKeeper() override { return m_scoreKeeper.get(); }
    // The regular board answers for the side in turn and the chain; other boards have neither.
    int GetSideInTurn() override;
    int GetChainColour() override;
    CBoardCell* GetChainEnd() override;
    const std::vector<CBoardCell*>& GetChain() override;
    const std::vector<CBoardCell*>& GetCells() override;
    // The regular board holds the hint character's window while its no-more-moves window (message 0)
    // shows: that window shares the character's state with the potion's low warning, and a potion that
    // is not low must not close it.
    bool IsHintHeldByBoard() override;
    int GetHintState() override;
    void SetHintState(int state) override;
    void QueueHintMessage(int message) override;
    void ShowHintMessage(int message) override;
    void CloseHintWindow() override;
    bool IsRelaxedMode() override { return IsRelaxedModeOn(); }
    // The regular board answers for the spell panel's turn; other boards have none.
    int GetTutorialStep() override;
    void SetTutorialStep(int step) override;
    bool IsPlayersTurn() override;
    bool IsAnyMoveLeft() override;
    int GetDuelOutcome() override;
    int GetLevelNumber() override { return GetCurrentLevel(); }
    void SetLevelNumber(int level) override { SetCurrentLevel(level); }
    void MoveToNextLevel() override { NextLevelNumber(); }
    bool StartedFromBonusSelector() override { return IsFromBonusSelector(); }
    bool DuelStartedFromNoMoves() override { return IsDuelFromNoMoves(); }
    void SetDuelStartedFromNoMoves(bool on) override { SetDuelFromNoMoves(on); }
    void SetTrophyRoomAfterSongs(bool on) override { SetSongsReturnToTrophyRoom(on); }

private:
    void Update(float dt);
    void Render();
    void OnMenuClick(CFObject* sender, int button);
    void OnRulesClick(CFObject* sender, int button);
    void OnHintClick(CFObject* sender, int button);
    void DeleteHintButton();
    void RefuseLevel(const std::string& reason);
    void ClearGoals();

    static CGameProcess* s_instance;
    static CheatKeyFilter s_cheatKeyFilter;
    static BoardFactory s_boardFactory;
    static PartsFactory s_partsFactory;
    static const std::vector<CBoardCell*> s_noCells;

    std::unique_ptr<CLevelBase> m_board;
    std::unique_ptr<CItemScrolls> m_itemScrolls;
    std::unique_ptr<CScoreKeeper> m_scoreKeeper;
    std::unique_ptr<IInGameParts> m_parts;
    std::unique_ptr<CFAnimation> m_background;
    CFAnimation* m_backgroundMain = nullptr;
    CFAnimation* m_stagePart = nullptr;
    std::unique_ptr<CFAnimation> m_mouseParticle;
    bool m_restartRequested = false;
    bool m_isDuel = false;
    bool m_playable = true;
    std::unique_ptr<CGiggle> m_giggle;
    std::unique_ptr<CFObjectController> m_widgets;
    CFEngine* m_engine;
    std::unique_ptr<CFAnimationLayer> m_backgroundLayer;
    std::unique_ptr<CFAnimationLayer> m_interfaceLayer;
    std::unique_ptr<CFButton> m_menuButton;
    std::unique_ptr<CFButton> m_rulesButton;
    CFFont* m_font = nullptr;
    int m_aiLevel = 0;
    int m_bonusKind = 0;
    int m_musicTrack = 0;
    bool m_musicStarted = false; // m_musicTrack is the track this screen last started
    int m_stageNumber = 0;
    std::unique_ptr<CFButton> m_hintButton;
};
