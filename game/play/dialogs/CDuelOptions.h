// The duel options: the player picks the computer's strength on a three-step slider (apprentice, adept,
// archmage), sees the rune colours the duel asks for and the mana it pays, and starts the duel, which
// asks for the in-game screen of that strength; cancel just closes. The owner updates and renders it,
// polls IsClosed and deletes it.
#pragma once

#include <memory>

class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFObject;
class CFObjectController;
class CFSlider;

class CDuelOptions {
public:
    static constexpr int PHASE_SHOWING = 0;
    static constexpr int PHASE_CLOSING = 1;
    static constexpr int PHASE_RUNNING = 2;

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
    // Deletes the buttons, the slider, the layout, the widget root and the layer.
    ~CDuelOptions();
    CDuelOptions(const CDuelOptions&) = delete;
    CDuelOptions& operator=(const CDuelOptions&) = delete;

    // Once per frame (dt in seconds): builds the widgets when "show" has ended and closes when "hide"
    // has; then runs the layer and the widgets, and, while the thumb is not held, snaps the slider to
    // the step of the track's frame and shows that step.
    void Update(float dt);
    void Render();
    bool IsClosed() const { return m_finished; }

    // The step of a track frame.
    static const Step& StepOfFrame(int frame);
    // The step a slider value starts: exactly 0 the first, exactly 1 the last, else the middle one.
    static const Step& StepOfValue(float value);

    CFSlider* GetSlider() const { return m_slider.get(); }
    CFButton* GetStartButton() const { return m_startButton.get(); }
    CFButton* GetCancelButton() const { return m_cancelButton.get(); }
    CFAnimation* GetTrack() const { return m_track; }
    CFAnimation* GetPicture() const { return m_picture; }

private:
    std::unique_ptr<CFButton> MakeButton(CFAnimation* visual, int tag);
    void ShowStep(const Step& step);
    void OnClick(CFObject* sender, int button);

    int m_phase = PHASE_SHOWING;
    bool m_finished = false;
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::unique_ptr<CFAnimation> m_layout;
    std::unique_ptr<CFObjectController> m_controller;
    std::unique_ptr<CFButton> m_startButton;
    std::unique_ptr<CFButton> m_cancelButton;
    std::unique_ptr<CFSlider> m_slider;
    CFAnimation* m_startVisual = nullptr;
    CFAnimation* m_cancelVisual = nullptr;
    CFAnimation* m_track = nullptr;
    CFAnimation* m_picture = nullptr;
    // The step last shown (none at first), so the slider and the texts change only with the step.
    const Step* m_shownStep = nullptr;
};
