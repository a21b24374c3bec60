// The bonus games window.
#include "game/shell/CBonusLevelSelector.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "game/play/CGameProcess.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/ShellServices.h"

namespace {

// Card i's visual is child FIRST_CARD_INDEX + i of the same object, so cards occupy children 2 to
// 6 and child 1 is not taken here.
constexpr int BUTTONS_OBJECT = 0;
constexpr int CLOSE_INDEX = 0;
constexpr int FIRST_CARD_INDEX = 2;

} // namespace

CBonusLevelSelector::CBonusLevelSelector() {
    ShellServices::LoadModules(MODULES);
    m_dialog.Load("BonusLevelWindow", "main", false);
    CFAnimation* window = m_dialog.GetLayout();
    window->Play(true);
    window->Stop(false);
    // A missing card or close button is logged by the lookup and left out.
    m_closeVisual = m_dialog.Child(BUTTONS_OBJECT, CLOSE_INDEX);
    for (int i = 0; i < BONUS_GAMES; ++i) {
        m_levelVisuals[i] = m_dialog.Child(BUTTONS_OBJECT, FIRST_CARD_INDEX + i);
    }
    m_dialog.Show();
    CFDialog::StopAll({m_closeVisual});
    const int completed = ShellServices::CompletedLevels();
    for (int i = 0; i < BONUS_GAMES; ++i) {
        if (m_levelVisuals[i] != nullptr) {
            // With 14 levels completed, cards 0 and 1 (needing 4 and 14) play "normal" while cards
            // 2 to 4 (needing 24, 34 and 44) play "disabled".
            m_levelVisuals[i]->PlayPart(completed < RequiredLevels(i) ? "disabled" : "normal", false);
        }
    }
    ShellServices::StartMenuMusic();
}

void CBonusLevelSelector::BuildButtons() {
    // Buttons are made only after "show" has ended, so no click is taken during the opening
    // animation.
    m_closeButton =
        m_dialog.Add<CFButton>(m_closeVisual, TAG_CLOSE, MakeDelegate(this, &CBonusLevelSelector::OnButton));
    const int completed = ShellServices::CompletedLevels();
    for (int i = 0; i < BONUS_GAMES; ++i) {
        const bool open = completed >= RequiredLevels(i);
        // Cards get tags 1 to 5 so that none of them clashes with TAG_CLOSE (0); a locked card
        // gets no delegate and is disabled, so it only shows its look.
        m_levelButtons[i] = m_dialog.Add<CFButton>(m_levelVisuals[i], i + 1,
                                                   open ? MakeDelegate(this, &CBonusLevelSelector::OnButton) : nullptr);
        if (m_levelButtons[i] != nullptr && !open) {
            m_levelButtons[i]->SetEnabled(false);
        }
    }
}

void CBonusLevelSelector::Update(float dt) {
    // BuildButtons runs whenever Step reports STEP_SHOWN.
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        BuildButtons();
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
    // The way-out key closes the window only when there is no close button, so a missing close
    // visual still leaves a way back.
    if (GetState() == STATE_OPEN && m_closeButton == nullptr && ShellServices::IsWayOutPressed()) {
        Close();
    }
}

void CBonusLevelSelector::Render() {
    CFEngine* engine = CFEngine::GetExisting();
    if (engine != nullptr && engine->GetHge() != nullptr) {
        engine->GetHge()->Clear(0x00000000);
    }
    m_dialog.Render(true);
}

void CBonusLevelSelector::Close() {
    m_dialog.Close(false);
}

void CBonusLevelSelector::OnButton(CFObject* sender, int) {
    // Clicks are ignored while the window is showing or hiding, so a second click during "hide"
    // neither closes again nor starts a level.
    if (sender == nullptr || GetState() != STATE_OPEN) {
        return;
    }
    const int tag = sender->GetTag();
    if (tag == TAG_CLOSE) {
        Close();
        return;
    }
    CFEngine* engine = CFEngine::GetExisting();
    if (engine != nullptr && engine->GetSound() != nullptr) {
        engine->GetSound()->StopMusic(ShellServices::MENU_MUSIC, ShellServices::MUSIC_FADE);
    }
    // Tag k maps to level 50 + k: the third card (tag 3) starts level 53.
    CGameProcess::SetCurrentLevel(LEVEL_BEFORE_BONUS + tag);
    CGameProcess::SetFromBonusSelector(true);
    if (engine != nullptr && engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
    }
}
