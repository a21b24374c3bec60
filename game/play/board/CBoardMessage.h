// A small modal window over the board, built from one effect of a module: the level statistics, the
// rank, trophy and medal notices, the duel windows and the boards' event windows. It finds up to two
// buttons in the layout by name, plays "show", waits for a click, plays "hide" and says which button
// was pressed; a layout without buttons plays once and closes. The owner polls IsClosed each frame and
// deletes it then.
#pragma once

#include "engine/gui/CFDialog.h"

class CFAnimation;
class CFButton;
class CFObject;

class CBoardMessage {
public:
    // Phases.
    static constexpr int PHASE_NO_BUTTONS = 0;
    static constexpr int PHASE_SHOWING = 1;
    static constexpr int PHASE_HIDING = 2;
    static constexpr int PHASE_WAITING = 3;
    // Results.
    static constexpr int RESULT_FIRST = CFDialog::RESULT_NONE; // also when the window closed by itself
    static constexpr int RESULT_SECOND = 1;

    // Shows effect `effect` of module `module` on an own layer and starts it (see the phases).
    CBoardMessage(const char* module, const char* effect);
    // The dialog deletes the buttons, the window, the widget root and the layer.
    ~CBoardMessage() = default;
    CBoardMessage(const CBoardMessage&) = delete;
    CBoardMessage& operator=(const CBoardMessage&) = delete;

    // Once per frame (dt in seconds): moves on when the window's animation has ended (buttons appear
    // once "show" has played), then updates the layer and the buttons with the mouse.
    void Update(float dt);
    // The window, then the buttons.
    void Render();

    bool IsClosed() const { return m_dialog.IsFinished(); }
    // RESULT_FIRST for the first button (and when the window closed by itself), RESULT_SECOND for the
    // second.
    int GetResult() const { return m_dialog.GetResult(); }
    int GetPhase() const;
    // The window's animation (owned by the message).
    CFAnimation* GetAnimation() const { return m_dialog.GetLayout(); }
    // The parts the buttons stand on (0 first, 1 second), or null; the buttons, once built.
    CFAnimation* GetButtonPart(int n) const { return m_buttonParts[n == 1 ? 1 : 0]; }
    CFButton* GetButton(int n) const { return m_buttons[n == 1 ? 1 : 0]; }

private:
    CFAnimation* FindButtonPart(int object, const char* name) const;
    void OnClick(CFObject* sender, int button);

    // A window without buttons plays once through and closes; it never shows or hides.
    bool m_noButtons = true;
    CFAnimation* m_buttonParts[2] = {};
    CFButton* m_buttons[2] = {};
    CFDialog m_dialog;
};
