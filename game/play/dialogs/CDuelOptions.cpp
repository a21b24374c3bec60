// The duel options dialog.
#include "game/play/dialogs/CDuelOptions.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/core/CFSound.h"
#include "engine/core/TextUtils.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/records/PlayProgress.h"
#include "game/play/scene/PlayServices.h"

namespace {

// Object indices in the layout; the buttons object holds the start visual as child 0 and cancel as
// child 1.
constexpr int BUTTONS_OBJECT = 0;
constexpr int TRACK_OBJECT = 3;
constexpr int PICTURE_OBJECT = 4;
constexpr int START_TAG = 0;
constexpr int CANCEL_TAG = 1;
// Track frame 5 lies in the middle step (frames 3 to 8), matching OPENING_VALUE 0.5 and picture
// frame 1 of that step.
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

// Entries must stay in ascending firstFrame order, since StepOfFrame tests them from the last
// down.
const CDuelOptions::Step CDuelOptions::STEPS[3] = {
    {0, 0.0f, 0, 5, 100, DUEL_LEVEL_EASY, 4},
    {3, 0.5f, 1, 5, 150, DUEL_LEVEL_MEDIUM, 5},
    {9, 1.0f, 2, 5, 250, DUEL_LEVEL_HARD, 6},
};

// The last step whose firstFrame is not above the frame wins: frame 5 fails 9, passes 3, giving
// STEPS[1]; negative frames give STEPS[0].
const CDuelOptions::Step& CDuelOptions::StepOfFrame(int frame) {
    if (frame >= STEPS[2].firstFrame) {
        return STEPS[2];
    }
    return frame >= STEPS[1].firstFrame ? STEPS[1] : STEPS[0];
}

// Comparisons are exact, so any value strictly between 0 and 1, such as 0.3, picks the middle
// step.
const CDuelOptions::Step& CDuelOptions::StepOfValue(float value) {
    if (value == 0.0f) {
        return STEPS[0];
    }
    return value == 1.0f ? STEPS[2] : STEPS[1];
}

// The module is not loaded here (loadModule false); child lookups may return null.
CDuelOptions::CDuelOptions() : m_dialog("DuelOptions", "main", true, false) {
    // Missing children are logged by the lookups; every later use checks them.
    m_startVisual = m_dialog.Child(BUTTONS_OBJECT, 0);
    m_cancelVisual = m_dialog.Child(BUTTONS_OBJECT, 1);
    m_track = m_dialog.Child(TRACK_OBJECT, 0);
    m_picture = m_dialog.Child(PICTURE_OBJECT, 0);
    CFDialog::StopAll({m_startVisual, m_cancelVisual});
    if (m_track != nullptr) {
        m_track->PlayFrames(OPENING_TRACK_FRAME, OPENING_TRACK_FRAME, false);
    }
    if (m_picture != nullptr) {
        m_picture->PlayFrames(OPENING_PICTURE_FRAME, OPENING_PICTURE_FRAME, false);
    }
}

CFButton* CDuelOptions::MakeButton(CFAnimation* visual, int tag) {
    return m_dialog.Add<CFButton>(visual, tag, MakeDelegate(this, &CDuelOptions::OnClick));
}

void CDuelOptions::Update(float dt) {
    // Widgets exist only after show ends; until then m_slider is null and the snapping below is
    // skipped.
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        m_startButton = MakeButton(m_startVisual, START_TAG);
        m_cancelButton = MakeButton(m_cancelVisual, CANCEL_TAG);
        if (m_track != nullptr) {
            auto slider = std::make_unique<CFSlider>(m_dialog.GetResources(), m_dialog.GetController()->GetMouse());
            slider->AttachTrack(m_track);
            slider->SetValue(OPENING_VALUE);
            // Keep hands the slider's ownership to the dialog and returns the pointer kept here.
            m_slider = m_dialog.Keep(std::move(slider));
        }
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
    if (m_slider == nullptr || m_track == nullptr) {
        return;
    }
    // The step follows the track's current frame rather than the raw slider value.
    const Step& step = StepOfFrame(m_track->GetCurrentFrame());
    // Snapping lays the slider out again: only when the thumb rests off its step's value.
    if (!m_slider->IsDragging() && m_slider->GetValue() != step.value) {
        m_slider->SetValue(step.value);
    }
    // Steps are entries of the static table, so comparing addresses works; the first pass always
    // shows, as m_shownStep starts null.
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
    m_dialog.Render(false);
}

// Either button closes the dialog; only start goes on to launch a duel.
void CDuelOptions::OnClick(CFObject* sender, int) {
    m_dialog.Close(true);
    // Only a started duel takes the level number: a cancelled one must leave the level the player was
    // on, or a later restart would play the duel's record as that level.
    if (sender == nullptr || sender->GetTag() != START_TAG) {
        return;
    }
    // Without a slider the opening value 0.5 chooses the middle step.
    const Step& step = StepOfValue(m_slider != nullptr ? m_slider->GetValue() : OPENING_VALUE);
    PlayProgress::SetCurrentLevel(step.levelNumber);
    // The level number is already stored even when no engine exists to change the music or screen.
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
