// The tutorial screen, opened from the rules dialog: a full-screen picture of the play with notes on
// its parts, and one close button. It hides the play completely while it is open.
#pragma once

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFObject;

class CTutorialScreen {
public:
    static constexpr const char* MODULE = "Tutorial";
    static constexpr const char* EFFECT = "main";
    static constexpr int CLOSE_OBJECT = 0;
    static constexpr int HIDDEN_OBJECT = 5;

    // Shows ("Tutorial", "main") at the screen centre with the part on object 5 hidden, and starts
    // "show".
    CTutorialScreen();
    ~CTutorialScreen() = default;
    CTutorialScreen(const CTutorialScreen&) = delete;
    CTutorialScreen& operator=(const CTutorialScreen&) = delete;

    // Once per frame (dt in seconds): builds the close button when "show" has ended, finishes when
    // "hide" has, then runs the layer and the button.
    void Update(float dt);
    // The whole screen is cleared (no clipping) before the layer is drawn.
    void Render();
    bool IsFinished() const { return m_dialog.IsFinished(); }
    void OnClick(CFObject* sender, int button);

    int GetPhase() const { return m_dialog.GetPhase(); }
    CFButton* GetCloseButton() const { return m_closeButton; }
    CDialogLayout& GetDialog() { return m_dialog; }

private:
    CDialogLayout m_dialog;
    CFButton* m_closeButton = nullptr;
    CFAnimation* m_closeVisual;
};
