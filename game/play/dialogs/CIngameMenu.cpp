// The in-game menu.
#include "game/play/dialogs/CIngameMenu.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/dialogs/SettingsControls.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

// The layout objects of the widgets, in the order of the visuals.
constexpr int VISUAL_OBJECTS[CIngameMenu::VISUAL_COUNT] = {10, 5, 7, 4, 3, 11, 12, 0, 1, 2};
constexpr int BUTTON_TAGS[CIngameMenu::BUTTON_COUNT] = {CIngameMenu::TAG_NEXT_TRACK, CIngameMenu::TAG_BACK,
                                                        CIngameMenu::TAG_QUIT_GAME, CIngameMenu::TAG_MAIN_MENU};
constexpr int CURSOR_VISUAL = 4;
constexpr int FULL_SCREEN_VISUAL = 5;
constexpr int HINTS_VISUAL = 6;
constexpr int FIRST_TRACK_VISUAL = 7;

} // namespace

// The profiles snapshot is taken before anything in the menu can change a setting.
// SaveConfirmedChanges later compares against this state as it was when the menu opened.
CIngameMenu::CIngameMenu(CPlayScene& scene)
    : m_scene(scene), m_dialog(MODULE, EFFECT, true), m_profilesAtOpen(SettingsControls::TakeProfilesSnapshot()) {
    // The visuals are looked up now, but widgets are only put on them in BuildWidgets. A child
    // that is not found stays null.
    for (int i = 0; i < VISUAL_COUNT; ++i) {
        m_visuals[i] = m_dialog.Child(VISUAL_OBJECTS[i], 0);
    }
    m_trackDisplay = m_dialog.Child(TRACK_DISPLAY_OBJECT, 0);
    // Frame N of the track display stands for music track N, so the display holds the one frame
    // equal to the scene's current track.
    ShowTrack(m_scene.GetMusicTrack());
    for (CFAnimation* visual : m_visuals) {
        if (visual != nullptr) {
            visual->Stop(false);
        }
    }
    // Each volume track's frame is set from the sound manager's volume right away. This keeps the
    // thumbs right during the show animation, before any slider exists.
    for (int i = 0; i < SettingsControls::VOLUME_COUNT; ++i) {
        SettingsControls::ShowVolume(GetVolumeTrack(i), SettingsControls::CurrentVolume(i));
    }
}

CIngameMenu::~CIngameMenu() {
    // The question stands over the menu's own layout: it goes first.
    m_confirm.reset();
}

// An index outside 0 to VOLUME_COUNT-1 gives null. So does a volume whose track visual was
// missing, because BuildWidgets skips it.
CFSlider* CIngameMenu::GetSlider(int i) const {
    return i >= 0 && i < SettingsControls::VOLUME_COUNT ? m_sliders[i] : nullptr;
}

// Volume i maps to visual FIRST_TRACK_VISUAL + i. For example, volume 1 is visual 8, which is
// layout object 1.
CFAnimation* CIngameMenu::GetVolumeTrack(int i) const {
    return i >= 0 && i < SettingsControls::VOLUME_COUNT ? m_visuals[FIRST_TRACK_VISUAL + i] : nullptr;
}

// PlayFrames with the same first and last frame holds that single frame. Nothing shows if the
// display object was not found.
void CIngameMenu::ShowTrack(int track) {
    if (m_trackDisplay != nullptr) {
        m_trackDisplay->PlayFrames(track, track, false);
    }
}

// Runs when Update sees STEP_SHOWN. Buttons 0 to 3 take visuals 0 to 3 (layout objects 10, 5, 7,
// 4) and tags next track, back, quit game and main menu, and all of them route to OnClick.
void CIngameMenu::BuildWidgets() {
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        m_buttons[i] = m_dialog.Add<CFButton>(m_visuals[i], BUTTON_TAGS[i], MakeDelegate(this, &CIngameMenu::OnClick));
    }
    // The cursor box is built with no handler. OnClick is added to its click event afterwards, so
    // its TAG_CURSOR reaches the shared switch.
    m_cursorBox = m_dialog.Add<CFCheckBox>(m_visuals[CURSOR_VISUAL], TAG_CURSOR, nullptr);
    if (m_cursorBox != nullptr) {
        m_cursorBox->SetChecked(SettingsControls::IsCustomCursor());
        m_cursorBox->m_clickEvent += MakeDelegate(this, &CIngameMenu::OnClick);
    }
    // Tag 0 is "back" on the shared handler: these two boxes hear only their own.
    m_fullScreenBox = m_dialog.Add<CFCheckBox>(m_visuals[FULL_SCREEN_VISUAL], 0, nullptr);
    if (m_fullScreenBox != nullptr) {
        m_fullScreenBox->SetChecked(SettingsControls::IsFullScreen());
        m_fullScreenBox->m_clickEvent += MakeDelegate(this, &CIngameMenu::OnFullScreen);
    }
    m_hintsBox = m_dialog.Add<CFCheckBox>(m_visuals[HINTS_VISUAL], 0, nullptr);
    if (m_hintsBox != nullptr) {
        PlayerProfile* profile = PlayServices::CurrentProfile();
        // The box shows hints as off, so ticked means the profile's hints are off. With no current
        // profile it starts unticked.
        m_hintsBox->SetChecked(profile != nullptr && !profile->AreHintsOn());
        m_hintsBox->m_clickEvent += MakeDelegate(this, &CIngameMenu::OnHints);
    }
    for (int i = 0; i < SettingsControls::VOLUME_COUNT; ++i) {
        CFAnimation* track = GetVolumeTrack(i);
        if (track == nullptr) {
            continue;
        }
        // Sliders are made directly rather than through Add and read the dialog controller's
        // mouse. Keep takes the unique_ptr, and the pointer it returns is the one Update polls.
        auto slider = std::make_unique<CFSlider>(PlayServices::Resources(), m_dialog.GetController()->GetMouse());
        slider->AttachTrack(track);
        // SliderValue returns a value that converts back to exactly the current volume. Applying
        // an untouched slider every frame therefore leaves the volume unchanged.
        slider->SetValue(SettingsControls::SliderValue(i));
        m_sliders[i] = m_dialog.Keep(std::move(slider));
    }
}

// Only a yes acts, and nothing happens without an engine. Music and ambience start their
// QUIT_FADE_SECONDS fade before the quit or the screen request.
void CIngameMenu::Answered(int answer) {
    if (answer != CYesNo::ANSWER_YES) {
        return;
    }
    CFEngine* engine = CFEngine::GetExisting();
    if (engine == nullptr) {
        return;
    }
    if (CFSound* sound = engine->GetSound()) {
        sound->StopMusic(-1, QUIT_FADE_SECONDS);
        sound->StopAmbience(-1, QUIT_FADE_SECONDS);
    }
    // m_quitGame holds the quit button clicked last, and it chooses between ending the game and
    // requesting the main menu screen.
    if (m_quitGame) {
        engine->Quit();
    } else if (engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(SCREEN_MAIN_MENU);
    }
}

void CIngameMenu::Update(float dt) {
    // While the question is open it alone updates, so the menu's layer, widgets and sliders stand
    // still. The answer is read before the question is deleted, and Answered runs only after the
    // reset.
    if (m_confirm != nullptr) {
        m_confirm->Update(dt);
        if (m_confirm->IsFinished()) {
            int answer = m_confirm->GetAnswer();
            m_confirm.reset();
            Answered(answer);
        }
        return;
    }
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        BuildWidgets();
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
    // The full-screen box is pulled back to the host's state every frame, so a switch made outside
    // the box shows here too.
    SettingsControls::ShowFullScreen(m_fullScreenBox);
    // Every built slider is applied each frame, moved or not.
    for (int i = 0; i < SettingsControls::VOLUME_COUNT; ++i) {
        if (m_sliders[i] != nullptr) {
            SettingsControls::ApplySliderValue(i, m_sliders[i]->GetValue());
        }
    }
}

// The question is drawn after the layout so it sits on top.
void CIngameMenu::Render() {
    m_dialog.Render(true);
    if (m_confirm != nullptr) {
        m_confirm->Render();
    }
}

// A null sender counts as back. The full-screen and hints boxes also carry tag 0 but never arrive
// here, since only their own handlers are on their events.
void CIngameMenu::OnClick(CFObject* sender, int) {
    int tag = sender != nullptr ? sender->GetTag() : TAG_BACK;
    switch (tag) {
    case TAG_CURSOR:
        SettingsControls::SetCustomCursor(m_cursorBox != nullptr && m_cursorBox->IsChecked());
        break;
    case TAG_QUIT_GAME:
    case TAG_MAIN_MENU:
        // Both quit buttons share one question. A second click while it is open reuses it and only
        // changes which quit a yes performs.
        m_quitGame = tag == TAG_QUIT_GAME;
        if (m_confirm == nullptr) {
            m_confirm = std::make_unique<CYesNo>();
        }
        break;
    case TAG_NEXT_TRACK:
        ShowTrack(m_scene.NextMusicTrack());
        break;
    // Back and any unknown tag close the menu, and the profiles are saved only if their bytes
    // differ from the opening snapshot.
    default:
        m_dialog.Close(true);
        // Back to play confirms the settings: they are written at once, not lost to a later crash.
        SettingsControls::SaveConfirmedChanges(m_profilesAtOpen);
        break;
    }
}

void CIngameMenu::OnFullScreen(CFObject*, int) {
    SettingsControls::ToggleFullScreen();
}

void CIngameMenu::OnHints(CFObject*, int) {
    if (PlayerProfile* profile = PlayServices::CurrentProfile()) {
        profile->SetHintsOn(m_hintsBox == nullptr || !m_hintsBox->IsChecked());
    }
}
