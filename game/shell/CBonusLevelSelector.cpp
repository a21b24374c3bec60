// The bonus games window.
#include "game/shell/CBonusLevelSelector.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CGameProcess.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/ShellServices.h"

namespace {

constexpr int BUTTONS_OBJECT = 0;
constexpr int CLOSE_INDEX = 0;
constexpr int FIRST_CARD_INDEX = 2;

} // namespace

CBonusLevelSelector::CBonusLevelSelector() : m_layer(new CFAnimationLayer()) {
    CFEngine* engine = CFEngine::GetExisting();
    m_controller = new CFObjectController(engine != nullptr ? engine->GetMouse() : nullptr);
    ShellServices::LoadModules({"Common", "BonusLevelWindow"});
    m_window = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_window->Load(PlayServices::Resources(), "BonusLevelWindow", "main");
    m_window->SetVisible(true, true);
    m_window->Play(true);
    m_window->Stop(false);
    // A missing card or close button is logged by the lookup and left out.
    m_closeVisual = m_window->GetSubstituted(BUTTONS_OBJECT, CLOSE_INDEX);
    for (int i = 0; i < BONUS_GAMES; ++i) {
        m_levelVisuals[i] = m_window->GetSubstituted(BUTTONS_OBJECT, FIRST_CARD_INDEX + i);
    }
    m_window->PlayPart("show", false);
    if (m_closeVisual != nullptr) {
        m_closeVisual->Stop(false);
    }
    const int completed = ShellServices::CompletedLevels();
    for (int i = 0; i < BONUS_GAMES; ++i) {
        if (m_levelVisuals[i] != nullptr) {
            m_levelVisuals[i]->PlayPart(completed < RequiredLevels(i) ? "disabled" : "normal", false);
        }
    }
    ShellServices::StartMenuMusic();
}

CBonusLevelSelector::~CBonusLevelSelector() {
    m_controller->RemoveAll();
    delete m_closeButton;
    for (CFButton*& button : m_levelButtons) {
        delete button;
        button = nullptr;
    }
    delete m_window;
    delete m_controller;
    delete m_layer;
}

void CBonusLevelSelector::Update(float dt) {
    if (!m_window->IsPlaying()) {
        if (m_state == STATE_SHOWING) {
            m_state = STATE_OPEN;
            if (m_closeVisual != nullptr) {
                m_closeButton = new CFButton(PlayServices::Resources());
                m_closeButton->AttachAnimation(m_closeVisual);
                m_closeButton->AddClickSound();
                m_closeButton->m_clickEvent += MakeDelegate(this, &CBonusLevelSelector::OnButton);
                m_closeButton->SetTag(TAG_CLOSE);
                m_controller->AddObject(m_closeButton);
            }
            const int completed = ShellServices::CompletedLevels();
            for (int i = 0; i < BONUS_GAMES; ++i) {
                if (m_levelVisuals[i] == nullptr) {
                    continue;
                }
                auto* button = new CFButton(PlayServices::Resources());
                button->AttachAnimation(m_levelVisuals[i]);
                button->AddClickSound();
                if (completed >= RequiredLevels(i)) {
                    button->m_clickEvent += MakeDelegate(this, &CBonusLevelSelector::OnButton);
                } else {
                    button->SetEnabled(false);
                }
                button->SetTag(i + 1);
                m_controller->AddObject(button);
                m_levelButtons[i] = button;
            }
        } else if (m_state == STATE_HIDING) {
            m_closed = 1;
        }
    }
    m_layer->Update(dt);
    m_controller->Update(dt);
    if (m_state == STATE_OPEN && m_closeButton == nullptr && ShellServices::IsWayOutPressed()) {
        Close();
    }
}

void CBonusLevelSelector::Render() {
    CFEngine* engine = CFEngine::GetExisting();
    if (engine != nullptr && engine->GetHge() != nullptr) {
        engine->GetHge()->Clear(0x00000000);
    }
    m_layer->Render();
    m_controller->Render();
}

void CBonusLevelSelector::Close() {
    m_controller->Disable();
    m_window->PlayPart("hide", false);
    m_state = STATE_HIDING;
}

void CBonusLevelSelector::OnButton(CFObject* sender, int) {
    if (sender == nullptr || m_state != STATE_OPEN) {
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
    CGameProcess::SetCurrentLevel(LEVEL_BEFORE_BONUS + tag);
    CGameProcess::SetFromBonusSelector(true);
    if (engine != nullptr && engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
    }
}
