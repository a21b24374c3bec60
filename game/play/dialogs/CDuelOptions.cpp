// The duel options dialog.
#include "game/play/dialogs/CDuelOptions.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/CFSound.h"
#include "engine/core/TextUtils.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/dialogs/CDialogLayout.h"
#include "game/play/records/PlayProgress.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr int BUTTONS_OBJECT = 0;
constexpr int TRACK_OBJECT = 3;
constexpr int PICTURE_OBJECT = 4;
constexpr int START_TAG = 0;
constexpr int CANCEL_TAG = 1;
constexpr int OPENING_TRACK_FRAME = 5;
constexpr int OPENING_PICTURE_FRAME = 1;
constexpr float OPENING_VALUE = 0.5f;
constexpr int MENU_MUSIC = 6;
constexpr float MUSIC_FADE = 2.0f;
// The duels against the computer at strengths 0, 2 and 4.
constexpr int DUEL_LEVEL_EASY = 56;
constexpr int DUEL_LEVEL_MEDIUM = 57;
constexpr int DUEL_LEVEL_HARD = 58;

} // namespace

const CDuelOptions::Step CDuelOptions::STEPS[3] = {
    {0, 0.0f, 0, 5, 100, DUEL_LEVEL_EASY, 4},
    {3, 0.5f, 1, 5, 150, DUEL_LEVEL_MEDIUM, 5},
    {9, 1.0f, 2, 5, 250, DUEL_LEVEL_HARD, 6},
};

const CDuelOptions::Step& CDuelOptions::StepOfFrame(int frame) {
    if (frame >= STEPS[2].firstFrame) {
        return STEPS[2];
    }
    return frame >= STEPS[1].firstFrame ? STEPS[1] : STEPS[0];
}

const CDuelOptions::Step& CDuelOptions::StepOfValue(float value) {
    if (value == 0.0f) {
        return STEPS[0];
    }
    return value == 1.0f ? STEPS[2] : STEPS[1];
}

CDuelOptions::CDuelOptions() : m_layer(std::make_unique<CFAnimationLayer>()) {
    CFEngine* engine = CFEngine::GetExisting();
    m_controller = std::make_unique<CFObjectController>(engine != nullptr ? engine->GetMouse() : nullptr);
    m_layout = std::make_unique<CFAnimation>(m_layer.get(), NO_POSITION, NO_POSITION);
    m_layout->Load(PlayServices::Resources(), "DuelOptions", "main");
    m_layout->SetVisible(true, true);
    // Missing children are logged by the lookups; every later use checks them.
    m_startVisual = m_layout->GetSubstituted(BUTTONS_OBJECT, 0);
    m_cancelVisual = m_layout->GetSubstituted(BUTTONS_OBJECT, 1);
    m_track = m_layout->GetSubstituted(TRACK_OBJECT, 0);
    m_picture = m_layout->GetSubstituted(PICTURE_OBJECT, 0);
    m_layout->PlayPart("show", false);
    for (CFAnimation* visual : {m_startVisual, m_cancelVisual}) {
        if (visual != nullptr) {
            visual->Stop(false);
        }
    }
    if (m_track != nullptr) {
        m_track->PlayFrames(OPENING_TRACK_FRAME, OPENING_TRACK_FRAME, false);
    }
    if (m_picture != nullptr) {
        m_picture->PlayFrames(OPENING_PICTURE_FRAME, OPENING_PICTURE_FRAME, false);
    }
}

CDuelOptions::~CDuelOptions() {
    // The widgets leave the root before they go, the layout before its layer.
    m_controller->RemoveAll();
    m_startButton.reset();
    m_cancelButton.reset();
    m_slider.reset();
    m_layout.reset();
    m_controller.reset();
    m_layer.reset();
}

std::unique_ptr<CFButton> CDuelOptions::MakeButton(CFAnimation* visual, int tag) {
    return CDialogLayout::MakeWidget<CFButton>(*m_controller, visual, tag,
                                               MakeDelegate(this, &CDuelOptions::OnClick));
}

void CDuelOptions::Update(float dt) {
    if (!m_layout->IsPlaying()) {
        if (m_phase == PHASE_SHOWING) {
            m_startButton = MakeButton(m_startVisual, START_TAG);
            m_cancelButton = MakeButton(m_cancelVisual, CANCEL_TAG);
            if (m_track != nullptr) {
                m_slider = std::make_unique<CFSlider>(PlayServices::Resources(), m_controller->GetMouse());
                m_slider->AttachTrack(m_track);
                m_slider->SetValue(OPENING_VALUE);
                m_controller->AddObject(m_slider.get());
            }
            m_phase = PHASE_RUNNING;
        } else if (m_phase == PHASE_CLOSING) {
            m_finished = true;
        }
    }
    m_layer->Update(dt);
    m_controller->Update(dt);
    if (m_slider == nullptr || m_track == nullptr) {
        return;
    }
    const Step& step = StepOfFrame(m_track->GetCurrentFrame());
    // Snapping lays the slider out again: only when the thumb rests off its step's value.
    if (!m_slider->IsDragging() && m_slider->GetValue() != step.value) {
        m_slider->SetValue(step.value);
    }
    if (&step != m_shownStep) {
        ShowStep(step);
    }
}

void CDuelOptions::ShowStep(const Step& step) {
    m_shownStep = &step;
    if (m_picture != nullptr) {
        m_picture->PlayFrames(step.pictureFrame, step.pictureFrame, false);
    }
    PlayServices::SetText("duel_components_n", FormatNumber(step.components).c_str());
    PlayServices::SetText("Extra_magic_points_00", FormatNumber(step.mana).c_str());
}

void CDuelOptions::Render() {
    m_layer->Render();
}

void CDuelOptions::OnClick(CFObject* sender, int) {
    m_controller->Disable();
    m_layout->SetChildrenFollow(false);
    m_layout->PlayPart("hide", false);
    m_phase = PHASE_CLOSING;
    // Only a started duel takes the level number: a cancelled one must leave the level the player was
    // on, or a later restart would play the duel's record as that level.
    if (sender == nullptr || sender->GetTag() != START_TAG) {
        return;
    }
    const Step& step = StepOfValue(m_slider != nullptr ? m_slider->GetValue() : OPENING_VALUE);
    PlayProgress::SetCurrentLevel(step.levelNumber);
    CFEngine* engine = CFEngine::GetExisting();
    if (engine == nullptr) {
        return;
    }
    if (engine->GetSound() != nullptr) {
        engine->GetSound()->StopMusic(MENU_MUSIC, MUSIC_FADE);
    }
    if (engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(step.screen);
    }
}
