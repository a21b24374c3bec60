// The no-more-moves dialog: when the board has no move left and the player cannot pay for the first
// spell, the hint character opens it over the play. It offers a restart of the level, or a duel against
// the computer through the duel options (cancelling them returns here). The in-game screen updates the
// hint character and this dialog only, polls IsFinished, deletes it, and then serves the restart.
#pragma once

#include <memory>

#include "game/play/dialogs/CDialogLayout.h"
#include "game/play/hud/CGiggle.h"

class CDuelOptions;
class CFButton;
class CFObject;
class CPlayScene;

class CNoMoreMoves {
public:
    // One of the hint character's windows.
    static constexpr const char* MODULE = CGiggle::WINDOW_GROUP;
    static constexpr const char* EFFECT = "inf_wnd_2_32";
    static constexpr int BUTTONS_OBJECT = 3; // children 0 duel, 1 restart
    static constexpr int TAG_DUEL = 0;
    static constexpr int TAG_RESTART = 1;

    // Shows ("DoviveZezuv", "inf_wnd_2_32") at the screen centre and starts "show"; `scene` (it lives
    // longer than the dialog) is told of the duel and asked for the restart.
    explicit CNoMoreMoves(CPlayScene& scene);
    // Deletes the duel options, the buttons, the layout, the widget root and the layer.
    ~CNoMoreMoves();
    CNoMoreMoves(const CNoMoreMoves&) = delete;
    CNoMoreMoves& operator=(const CNoMoreMoves&) = delete;

    // Once per frame (dt in seconds): builds the buttons when "show" has ended, finishes when "hide"
    // has; open duel options alone take input (and are deleted once closed), else the buttons do.
    void Update(float dt);
    // The layout and the open duel options.
    void Render();
    bool IsFinished() const { return m_dialog.IsFinished(); }

    // Duel: the duel options open over this dialog, and the scene remembers that a duel came from here.
    // Restart: the dialog closes and the scene is asked to build the level again.
    void OnClick(CFObject* sender, int button);

    int GetPhase() const { return m_dialog.GetPhase(); }
    CFButton* GetDuelButton() const { return m_duelButton; }
    CFButton* GetRestartButton() const { return m_restartButton; }
    CDuelOptions* GetDuelOptions() const { return m_duelOptions.get(); }
    CDialogLayout& GetDialog() { return m_dialog; }

private:
    CPlayScene& m_scene;
    CDialogLayout m_dialog;
    CFButton* m_duelButton = nullptr;
    CFButton* m_restartButton = nullptr;
    CFAnimation* m_duelVisual;
    CFAnimation* m_restartVisual;
    std::unique_ptr<CDuelOptions> m_duelOptions;
};
