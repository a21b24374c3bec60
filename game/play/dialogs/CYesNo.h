// The small question "Are you sure?" the game asks before it quits, leaves a level or removes a player.
// The owner creates it, updates and renders it every frame in place of its own widgets, and once
// IsFinished reads GetAnswer and deletes it.
#pragma once

#include <memory>

class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFObject;
class CFObjectController;

class CYesNo {
public:
    static constexpr int PHASE_SHOWING = 0; // "show" playing, no buttons yet
    static constexpr int PHASE_CLOSING = 1; // "hide" playing, the answer is fixed
    static constexpr int PHASE_WAITING = 2;

    static constexpr int ANSWER_NONE = 0;
    static constexpr int ANSWER_YES = 1;
    static constexpr int ANSWER_NO = 2;

    // Shows the question ("Profile", "delete_player") at the screen centre and starts "show".
    CYesNo();
    // Deletes the buttons, the layout, the widget root and the layer.
    ~CYesNo();
    CYesNo(const CYesNo&) = delete;
    CYesNo& operator=(const CYesNo&) = delete;

    // Once per frame (dt in seconds): builds the buttons when "show" has ended, finishes when "hide"
    // has ended, then runs the layer and the buttons.
    void Update(float dt);
    void Render();

    bool IsFinished() const { return m_finished; }
    // ANSWER_NONE until a button was clicked, then ANSWER_YES or ANSWER_NO; a layout without either
    // button finishes with ANSWER_NO (logged) once "show" has ended.
    int GetAnswer() const { return m_answer; }
    int GetPhase() const { return m_phase; }
    CFButton* GetYesButton() const { return m_yesButton.get(); }
    CFButton* GetNoButton() const { return m_noButton.get(); }

private:
    std::unique_ptr<CFButton> MakeButton(CFAnimation* visual, int tag);
    void OnClick(CFObject* sender, int button);

    int m_phase = PHASE_SHOWING;
    int m_answer = ANSWER_NONE;
    bool m_finished = false;
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::unique_ptr<CFAnimation> m_layout;
    std::unique_ptr<CFObjectController> m_controller;
    std::unique_ptr<CFButton> m_yesButton;
    std::unique_ptr<CFButton> m_noButton;
    CFAnimation* m_yesVisual = nullptr;
    CFAnimation* m_noVisual = nullptr;
};
