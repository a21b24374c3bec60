// The in-game menu, the pause dialog of the in-game screen: the effects, music and ambience volumes on
// three sliders, the game's own cursor, full screen and hints on three check boxes (a ticked hints box
// switches hints off), the next music track, back to the play, and the two quits (the game, or to the
// main menu), each asked first with a yes/no question. While it is open the play stands still; the
// in-game screen updates and draws it, polls IsFinished and deletes it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFCheckBox;
class CFObject;
class CFSlider;
class CPlayScene;
class CYesNo;

class CIngameMenu {
public:
    static constexpr const char* MODULE = "Ingame_Menu";
    static constexpr const char* EFFECT = "main";
    // Widget tags (the shared click handler's cases); the full-screen and hints boxes have handlers of
    // their own and tag 0.
    static constexpr int TAG_BACK = 0;
    static constexpr int TAG_NEXT_TRACK = 1;
    static constexpr int TAG_QUIT_GAME = 2;
    static constexpr int TAG_MAIN_MENU = 3;
    static constexpr int TAG_CURSOR = 4;
    static constexpr int BUTTON_COUNT = 4;  // next track, back, quit game, main menu
    static constexpr int VISUAL_COUNT = 10; // layout objects 10, 5, 7, 4, 3, 11, 12, 0, 1, 2
    static constexpr int TRACK_DISPLAY_OBJECT = 9;
    static constexpr float QUIT_FADE_SECONDS = 2.0f;
    static constexpr int SCREEN_MAIN_MENU = 2;

    // Shows ("Ingame_Menu", "main") at the screen centre, starts "show", shows the music track now
    // playing on `scene` (it lives longer than the menu) and puts the volume tracks on the sound
    // manager's volumes.
    explicit CIngameMenu(CPlayScene& scene);
    // Deletes the question, the widgets, the layout, the widget root and the layer; touches nothing
    // else (the game may be shutting down around it).
    ~CIngameMenu();
    CIngameMenu(const CIngameMenu&) = delete;
    CIngameMenu& operator=(const CIngameMenu&) = delete;

    // Once per frame (dt in seconds): an open question alone runs, and its yes fades music and
    // ambience out and quits the game or asks for the main menu; otherwise the widgets are built when
    // "show" has ended, the menu finishes when "hide" has, and every slider the player moved is applied.
    void Update(float dt);
    // The layout, its widgets and the open question.
    void Render();
    bool IsFinished() const { return m_dialog.IsFinished(); }

    // Buttons and the cursor box, by tag.
    void OnClick(CFObject* sender, int button);
    // The full-screen box: the display switches between full screen and a window (the box follows
    // the host in every frame, Alt+Enter included).
    void OnFullScreen(CFObject* sender, int button);
    // The hints box: ticked switches the current player's hints off.
    void OnHints(CFObject* sender, int button);

    int GetPhase() const { return m_dialog.GetPhase(); }
    bool IsQuitGame() const { return m_quitGame; }
    // Buttons in the order next track, back, quit game, main menu.
    CFButton* GetButton(int i) const { return i >= 0 && i < BUTTON_COUNT ? m_buttons[i] : nullptr; }
    CFCheckBox* GetCursorBox() const { return m_cursorBox; }
    CFCheckBox* GetFullScreenBox() const { return m_fullScreenBox; }
    CFCheckBox* GetHintsBox() const { return m_hintsBox; }
    CFSlider* GetSlider(int i) const;
    CFAnimation* GetVolumeTrack(int i) const;
    CFAnimation* GetTrackDisplay() const { return m_trackDisplay; }
    CYesNo* GetConfirm() const { return m_confirm.get(); }
    CDialogLayout& GetDialog() { return m_dialog; }

private:
    void BuildWidgets();
    void ShowTrack(int track);
    void Answered(int answer);

    CPlayScene& m_scene;
    CDialogLayout m_dialog;
    bool m_quitGame = false;
    CFButton* m_buttons[BUTTON_COUNT] = {};
    CFCheckBox* m_cursorBox = nullptr;
    CFCheckBox* m_fullScreenBox = nullptr;
    CFCheckBox* m_hintsBox = nullptr;
    CFSlider* m_sliders[3] = {};
    CFAnimation* m_visuals[VISUAL_COUNT] = {};
    CFAnimation* m_trackDisplay = nullptr;
    // The value each slider was given when it was built: a slider still on it was not moved, and
    // applying it would round the volume down (53 -> 0.53 -> 52).
    std::vector<std::uint8_t> m_profilesAtOpen; // the profiles file image as the menu opened
    std::unique_ptr<CYesNo> m_confirm;
};
