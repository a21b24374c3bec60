// The main menu's options: the effects, music and ambience volumes on three sliders, the game's own
// mouse cursor and full-screen display on two check boxes, and OK. A change takes effect at once and is
// written into the profiles in memory: the volumes into the current player's record, the two display
// options into the header all players share.
#pragma once

#include <cstdint>
#include <vector>

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFCheckBox;
class CFObject;
class CFSlider;

class COptions {
public:
    static constexpr int STATE_SHOWING = CFDialog::PHASE_SHOWING;
    static constexpr int STATE_HIDING = CFDialog::PHASE_CLOSING;
    static constexpr int STATE_OPEN = CFDialog::PHASE_RUNNING;
    static constexpr int TAG_OK = 0;
    static constexpr int TAG_CURSOR = 3;
    static constexpr int SLIDER_COUNT = 3; // effects, music, ambience

    // Shows ("Main_Menu_Options", "main") at the screen centre, starts "show" and puts the tracks on the
    // sound manager's volumes.
    COptions();
    // The dialog deletes the widgets, the layout, the widget root and the layer.
    ~COptions() = default;
    COptions(const COptions&) = delete;
    COptions& operator=(const COptions&) = delete;

    // Once per frame (dt in seconds): builds the widgets when "show" has ended; then applies every
    // slider the player has moved.
    void Update(float dt);
    void Render();
    bool IsClosed() const { return m_dialog.IsFinished(); }

    // Puts a track on the look of volume 0..100: the last frame at 100, else frame (n - 1) x v / 100.
    static void ShowVolume(CFAnimation* track, int volume);
    // OK closes; the cursor box (tag 3) switches the game's own cursor for every player.
    void OnClick(CFObject* sender, int button);
    // The full-screen box: the display switches between full screen and a window, and the shared
    // option stores what the host then reports (the box follows the host in every frame, Alt+Enter
    // included).
    void OnFullScreen(CFObject* sender, int button);

    int GetState() const { return m_dialog.GetPhase(); }
    CFButton* GetOkButton() const { return m_okButton; }
    CFCheckBox* GetCursorBox() const { return m_cursorBox; }
    CFCheckBox* GetFullScreenBox() const { return m_fullScreenBox; }
    CFSlider* GetSlider(int i) const { return i >= 0 && i < SLIDER_COUNT ? m_sliders[i] : nullptr; }

private:
    void BuildWidgets();

    CDialogLayout m_dialog;
    CFButton* m_okButton = nullptr;
    CFCheckBox* m_cursorBox = nullptr;
    CFCheckBox* m_fullScreenBox = nullptr;
    CFSlider* m_sliders[SLIDER_COUNT] = {};
    CFAnimation* m_okVisual = nullptr;
    CFAnimation* m_cursorVisual = nullptr;
    CFAnimation* m_fullScreenVisual = nullptr;
    CFAnimation* m_tracks[SLIDER_COUNT] = {};
    // The value each slider was given when it was built: a slider still on it was not moved, and
    // applying it would round the volume down (53 -> 0.53 -> 52).
    std::vector<std::uint8_t> m_profilesAtOpen; // the profiles file image as the dialog opened
};
