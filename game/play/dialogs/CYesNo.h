// The small question "Are you sure?" the game asks before it quits, leaves a level or removes a player.
// The owner creates it, updates and renders it every frame in place of its own widgets, and once
// IsFinished reads GetAnswer and deletes it.
#pragma once

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFObject;

class CYesNo {
public:
    static constexpr int PHASE_SHOWING = CFDialog::PHASE_SHOWING; // "show" playing, no buttons yet
    static constexpr int PHASE_CLOSING = CFDialog::PHASE_CLOSING; // "hide" playing, the answer is fixed
    static constexpr int PHASE_WAITING = CFDialog::PHASE_RUNNING;

    static constexpr int ANSWER_NONE = CFDialog::RESULT_NONE;
    static constexpr int ANSWER_YES = CFDialog::RESULT_YES;
    static constexpr int ANSWER_NO = CFDialog::RESULT_NO;

    // Shows the question ("Profile", "delete_player") at the screen centre and starts "show".
    CYesNo();
    // The dialog deletes the buttons, the layout, the widget root and the layer.
    ~CYesNo() = default;
    CYesNo(const CYesNo&) = delete;
    CYesNo& operator=(const CYesNo&) = delete;

    // Once per frame (dt in seconds): builds the buttons when "show" has ended, finishes when "hide"
    // has ended, then runs the layer and the buttons.
    void Update(float dt);
    void Render();

    bool IsFinished() const { return m_dialog.IsFinished(); }
    // ANSWER_NONE until a button was clicked, then ANSWER_YES or ANSWER_NO; a layout without either
    // button finishes with ANSWER_NO (logged) once "show" has ended.
    int GetAnswer() const { return m_dialog.GetResult(); }
    int GetPhase() const { return m_dialog.GetPhase(); }
    CFButton* GetYesButton() const { return m_yesButton; }
    CFButton* GetNoButton() const { return m_noButton; }

private:
    CFButton* MakeButton(CFAnimation* visual, int tag);
    void OnClick(CFObject* sender, int button);

    CDialogLayout m_dialog;
    CFButton* m_yesButton = nullptr;
    CFButton* m_noButton = nullptr;
    CFAnimation* m_yesVisual = nullptr;
    CFAnimation* m_noVisual = nullptr;
};
