// The duel options: the player picks the computer's strength on a three-step slider (apprentice, adept,
// archmage), sees the rune colours the duel asks for and the mana it pays, and starts the duel, which
// asks for the in-game screen of that strength; cancel just closes. The owner updates and renders it,
// polls IsClosed and deletes it.
#pragma once

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFObject;
class CFSlider;

class CDuelOptions {
public:
    static constexpr int PHASE_SHOWING = CFDialog::PHASE_SHOWING;
    static constexpr int PHASE_CLOSING = CFDialog::PHASE_CLOSING;
    static constexpr int PHASE_RUNNING = CFDialog::PHASE_RUNNING;

    // A strength step: the track frames that select it, the slider value it snaps to, the picture frame,
    // the figures shown, the level number and the screen of the duel.
    struct Step {
        int firstFrame;
        float value;
        int pictureFrame;
        int components;
        int mana;
        int levelNumber;
        int screen;
    };
    static const Step STEPS[3];

    // Shows ("DuelOptions", "main") at the screen centre and starts "show", with the track and the
    // picture on the middle strength.
    CDuelOptions();
    // The dialog deletes the buttons, the slider, the layout, the widget root and the layer.
    ~CDuelOptions() = default;
    CDuelOptions(const CDuelOptions&) = delete;
    CDuelOptions& operator=(const CDuelOptions&) = delete;

    // Once per frame (dt in seconds): builds the widgets when "show" has ended and closes when "hide"
    // has; then runs the layer and the widgets, and, while the thumb is not held, snaps the slider to
    // the step of the track's frame and shows that step.
    void Update(float dt);
    void Render();
    bool IsClosed() const { return m_dialog.IsFinished(); }

    // The step of a track frame.
    static const Step& StepOfFrame(int frame);
    // The step a slider value starts: exactly 0 the first, exactly 1 the last, else the middle one.
    static const Step& StepOfValue(float value);

    CFSlider* GetSlider() const { return m_slider; }
    CFButton* GetStartButton() const { return m_startButton; }
    CFButton* GetCancelButton() const { return m_cancelButton; }
    CFAnimation* GetTrack() const { return m_track; }
    CFAnimation* GetPicture() const { return m_picture; }

private:
    CFButton* MakeButton(CFAnimation* visual, int tag);
    void ShowStep(const Step& step);
    void OnClick(CFObject* sender, int button);

    CDialogLayout m_dialog;
    CFButton* m_startButton = nullptr;
    CFButton* m_cancelButton = nullptr;
    CFSlider* m_slider = nullptr;
    CFAnimation* m_startVisual = nullptr;
    CFAnimation* m_cancelVisual = nullptr;
    CFAnimation* m_track = nullptr;
    CFAnimation* m_picture = nullptr;
    // The step last shown (none at first), so the slider and the texts change only with the step.
    const Step* m_shownStep = nullptr;
};
