// The options dialog.
#include "game/shell/COptions.h"

#include <memory>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/dialogs/SettingsControls.h"
#include "game/play/scene/PlayServices.h"

namespace {

// The controls object is a top-level child; the OK, cursor, full-screen and track objects are its
// children, and the three tracks are objects 0 to 2.
constexpr int CONTROLS_OBJECT = 0;
constexpr int FIRST_TRACK_OBJECT = 0;
constexpr int FULL_SCREEN_OBJECT = 3;
constexpr int CURSOR_OBJECT = 4;
constexpr int OK_OBJECT = 5;

// A widget of the dialog even without its visual: the handlers below reach the boxes unchecked.
template <typename Widget>
Widget* MakeWidget(CFDialog& dialog, CFAnimation* visual, int tag) {
    auto widget = std::make_unique<Widget>(dialog.GetResources());
    if (visual != nullptr) {
        widget->AttachAnimation(visual);
    }
    widget->AddClickSound();
    widget->SetTag(tag);
    return dialog.Keep(std::move(widget));
}

} // namespace

// The profiles are captured before any change, for SaveConfirmedChanges to compare against when OK
// is pressed.
COptions::COptions() : m_profilesAtOpen(SettingsControls::TakeProfilesSnapshot()) {
    m_dialog.Load("Main_Menu_Options", "main", false);
    // Missing children are logged by the lookups; every use checks them.
    CFAnimation* controls = m_dialog.Child(CONTROLS_OBJECT, 0);
    // Without the controls object every visual stays null. The button and boxes are still built,
    // and the sliders are skipped.
    if (controls != nullptr) {
        m_okVisual = m_dialog.Child(OK_OBJECT, 0, controls);
        m_cursorVisual = m_dialog.Child(CURSOR_OBJECT, 0, controls);
        m_fullScreenVisual = m_dialog.Child(FULL_SCREEN_OBJECT, 0, controls);
        for (int i = 0; i < SLIDER_COUNT; ++i) {
            m_tracks[i] = m_dialog.Child(FIRST_TRACK_OBJECT + i, 0, controls);
        }
    }
    m_dialog.Show();
    CFDialog::StopAll({m_okVisual, m_cursorVisual, m_fullScreenVisual, m_tracks[0], m_tracks[1], m_tracks[2]});
    // The tracks show the current volumes during "show", before any slider exists.
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        ShowVolume(m_tracks[i], SettingsControls::CurrentVolume(i));
    }
}

void COptions::ShowVolume(CFAnimation* track, int volume) {
    SettingsControls::ShowVolume(track, volume);
}

void COptions::BuildWidgets() {
    m_okButton = MakeWidget<CFButton>(m_dialog, m_okVisual, TAG_OK);
    m_okButton->m_clickEvent += MakeDelegate(this, &COptions::OnClick);
    m_cursorBox = MakeWidget<CFCheckBox>(m_dialog, m_cursorVisual, TAG_CURSOR);
    m_cursorBox->SetChecked(SettingsControls::IsCustomCursor());
    m_cursorBox->m_clickEvent += MakeDelegate(this, &COptions::OnClick);
    // Tag 0 matches TAG_OK, but this box has its own handler, so OnClick never receives it.
    m_fullScreenBox = MakeWidget<CFCheckBox>(m_dialog, m_fullScreenVisual, 0);
    m_fullScreenBox->SetChecked(SettingsControls::IsFullScreen());
    m_fullScreenBox->m_clickEvent += MakeDelegate(this, &COptions::OnFullScreen);
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        // A missing track leaves its slider null, and Update and GetSlider both allow for that.
        if (m_tracks[i] == nullptr) {
            continue;
        }
        auto slider = std::make_unique<CFSlider>(m_dialog.GetResources(), m_dialog.GetController()->GetMouse());
        slider->AttachTrack(m_tracks[i]);
        slider->SetValue(SettingsControls::SliderValue(i));
        m_sliders[i] = m_dialog.Keep(std::move(slider));
    }
}

void COptions::Update(float dt) {
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        BuildWidgets();
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
    SettingsControls::ShowFullScreen(m_fullScreenBox);
    // Every built slider is applied in every frame, including while "hide" plays.
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        if (m_sliders[i] != nullptr) {
            SettingsControls::ApplySliderValue(i, m_sliders[i]->GetValue());
        }
    }
}

void COptions::Render() {
    m_dialog.Render(true);
}

// The cursor box applies its state and keeps the dialog open; any other sender, OK or null, closes
// it.
void COptions::OnClick(CFObject* sender, int) {
    if (sender != nullptr && sender->GetTag() == TAG_CURSOR) {
        SettingsControls::SetCustomCursor(m_cursorBox->IsChecked());
        return;
    }
    m_dialog.Close(true);
    // Confirmed settings are written at once: waiting for the program's end loses them to a crash.
    SettingsControls::SaveConfirmedChanges(m_profilesAtOpen);
}

void COptions::OnFullScreen(CFObject*, int) {
    SettingsControls::ToggleFullScreen();
}
