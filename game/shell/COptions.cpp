// The options dialog.
#include "game/shell/COptions.h"

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/dialogs/SettingsControls.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr int CONTROLS_OBJECT = 0;
constexpr int FIRST_TRACK_OBJECT = 0;
constexpr int FULL_SCREEN_OBJECT = 3;
constexpr int CURSOR_OBJECT = 4;
constexpr int OK_OBJECT = 5;

template <typename Widget>
Widget* MakeWidget(CFAnimation* visual, int tag) {
    auto* widget = new Widget(PlayServices::Resources());
    if (visual != nullptr) {
        widget->AttachAnimation(visual);
    }
    widget->AddClickSound();
    widget->SetTag(tag);
    return widget;
}

} // namespace

COptions::COptions() : m_layer(new CFAnimationLayer()), m_profilesAtOpen(SettingsControls::TakeProfilesSnapshot()) {
    CFEngine* engine = CFEngine::GetExisting();
    m_controller = new CFObjectController(engine != nullptr ? engine->GetMouse() : nullptr);
    m_dialog = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_dialog->Load(PlayServices::Resources(), "Main_Menu_Options", "main");
    m_dialog->SetVisible(true, true);
    // Missing children are logged by the lookups; every use checks them.
    CFAnimation* controls = m_dialog->GetSubstituted(CONTROLS_OBJECT, 0);
    if (controls != nullptr) {
        m_okVisual = controls->GetSubstituted(OK_OBJECT, 0);
        m_cursorVisual = controls->GetSubstituted(CURSOR_OBJECT, 0);
        m_fullScreenVisual = controls->GetSubstituted(FULL_SCREEN_OBJECT, 0);
        for (int i = 0; i < SLIDER_COUNT; ++i) {
            m_tracks[i] = controls->GetSubstituted(FIRST_TRACK_OBJECT + i, 0);
        }
    }
    m_dialog->PlayPart("show", false);
    for (CFAnimation* visual : {m_okVisual, m_cursorVisual, m_fullScreenVisual, m_tracks[0], m_tracks[1], m_tracks[2]}) {
        if (visual != nullptr) {
            visual->Stop(false);
        }
    }
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        ShowVolume(m_tracks[i], SettingsControls::CurrentVolume(i));
    }
}

COptions::~COptions() {
    m_controller->RemoveAll();
    delete m_okButton;
    delete m_cursorBox;
    delete m_fullScreenBox;
    for (CFSlider*& slider : m_sliders) {
        delete slider;
        slider = nullptr;
    }
    delete m_dialog;
    delete m_controller;
    delete m_layer;
}

void COptions::ShowVolume(CFAnimation* track, int volume) { SettingsControls::ShowVolume(track, volume); }

void COptions::Update(float dt) {
    if (!m_dialog->IsPlaying()) {
        if (m_state == STATE_SHOWING) {
            m_state = STATE_OPEN;
            m_okButton = MakeWidget<CFButton>(m_okVisual, TAG_OK);
            m_okButton->m_clickEvent += MakeDelegate(this, &COptions::OnClick);
            m_cursorBox = MakeWidget<CFCheckBox>(m_cursorVisual, TAG_CURSOR);
            m_cursorBox->SetChecked(SettingsControls::IsCustomCursor());
            m_cursorBox->m_clickEvent += MakeDelegate(this, &COptions::OnClick);
            m_fullScreenBox = MakeWidget<CFCheckBox>(m_fullScreenVisual, 0);
            m_fullScreenBox->SetChecked(SettingsControls::IsFullScreen());
            m_fullScreenBox->m_clickEvent += MakeDelegate(this, &COptions::OnFullScreen);
            m_controller->AddObject(m_okButton);
            m_controller->AddObject(m_cursorBox);
            m_controller->AddObject(m_fullScreenBox);
            for (int i = 0; i < SLIDER_COUNT; ++i) {
                if (m_tracks[i] == nullptr) {
                    continue;
                }
                m_sliders[i] = new CFSlider(PlayServices::Resources(), m_controller->GetMouse());
                m_sliders[i]->AttachTrack(m_tracks[i]);
                m_sliders[i]->SetValue(SettingsControls::SliderValue(i));
                m_controller->AddObject(m_sliders[i]);
            }
        } else if (m_state == STATE_HIDING) {
            m_closed = 1;
        }
    }
    m_layer->Update(dt);
    m_controller->Update(dt);
    SettingsControls::ShowFullScreen(m_fullScreenBox);
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        if (m_sliders[i] != nullptr) {
            SettingsControls::ApplySliderValue(i, m_sliders[i]->GetValue());
        }
    }
}

void COptions::Render() {
    m_layer->Render();
    m_controller->Render();
}

void COptions::OnClick(CFObject* sender, int) {
    if (sender != nullptr && sender->GetTag() == TAG_CURSOR) {
        SettingsControls::SetCustomCursor(m_cursorBox->IsChecked());
        return;
    }
    m_controller->Disable();
    m_dialog->SetChildrenFollow(false);
    m_dialog->PlayPart("hide", false);
    m_state = STATE_HIDING;
    // Confirmed settings are written at once: waiting for the program's end loses them to a crash.
    SettingsControls::SaveConfirmedChanges(m_profilesAtOpen);
}

void COptions::OnFullScreen(CFObject*, int) { SettingsControls::ToggleFullScreen(); }
