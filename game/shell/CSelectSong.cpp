// The song replay dialog.
#include "game/shell/CSelectSong.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/ShellServices.h"

namespace {

constexpr int PANEL_OBJECT = 0;
constexpr int CLOSE_OBJECT = 1;
constexpr int FIRST_SONG_OBJECT = 2;

} // namespace

CSelectSong::CSelectSong() : m_layer(new CFAnimationLayer()) {
    CFEngine* engine = CFEngine::GetExisting();
    m_controller = new CFObjectController(engine != nullptr ? engine->GetMouse() : nullptr);
    ShellServices::LoadModules({"Common", "Song_replay"});
    m_dialog = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_dialog->Load(PlayServices::Resources(), "Song_replay", "main");
    m_dialog->SetVisible(true, true);
    m_dialog->SetChildrenFollow(false);
    // A missing part is logged by the lookup and left out.
    if (CFAnimation* panel = m_dialog->GetSubstituted(PANEL_OBJECT, 0)) {
        for (int i = 0; i < SONG_COUNT; ++i) {
            m_songVisuals[i] = panel->GetSubstituted(FIRST_SONG_OBJECT + i, 0);
        }
        m_closeVisual = panel->GetSubstituted(CLOSE_OBJECT, 0);
    }
    m_dialog->PlayPart("show", false);
    for (CFAnimation* visual : m_songVisuals) {
        if (visual != nullptr) {
            visual->Stop(false);
        }
    }
    if (m_closeVisual != nullptr) {
        m_closeVisual->Stop(false);
    }
}

CSelectSong::~CSelectSong() {
    m_controller->RemoveAll();
    delete m_closeButton;
    for (CFButton*& button : m_songButtons) {
        delete button;
        button = nullptr;
    }
    delete m_dialog;
    delete m_controller;
    delete m_layer;
}

CFButton* CSelectSong::MakeButton(CFAnimation* visual, int tag, bool enabled) {
    if (visual == nullptr) {
        return nullptr;
    }
    auto* button = new CFButton(PlayServices::Resources());
    button->AttachAnimation(visual);
    button->AddClickSound();
    if (enabled) {
        button->m_clickEvent += MakeDelegate(this, &CSelectSong::OnButton);
    } else {
        button->SetEnabled(false);
    }
    button->SetTag(tag);
    m_controller->AddObject(button);
    return button;
}

void CSelectSong::Update(float dt) {
    if (!m_dialog->IsPlaying()) {
        if (m_state == STATE_SHOWING) {
            m_state = STATE_OPEN;
            const PlayerProfile* profile = PlayServices::CurrentProfile();
            for (int i = 0; i < SONG_COUNT; ++i) {
                m_songButtons[i] = MakeButton(m_songVisuals[i], i, profile != nullptr && profile->IsSongSeen(i));
            }
            m_closeButton = MakeButton(m_closeVisual, TAG_CLOSE, true);
        } else if (m_state == STATE_HIDING) {
            m_closed = 1;
        }
    }
    m_layer->Update(dt);
    m_controller->Update(dt);
    if (m_state == STATE_OPEN && m_closeButton == nullptr && ShellServices::IsWayOutPressed()) {
        Hide();
    }
}

void CSelectSong::Render() {
    m_layer->Render();
    m_controller->Render();
}

void CSelectSong::Hide() {
    m_controller->Disable();
    m_dialog->PlayPart("hide", false);
    m_state = STATE_HIDING;
}

void CSelectSong::OnButton(CFObject* sender, int) {
    if (sender == nullptr || m_state != STATE_OPEN) {
        return;
    }
    Hide();
    const int tag = sender->GetTag();
    CFEngine* engine = CFEngine::GetExisting();
    if (tag >= 0 && engine != nullptr && engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_SONGS_FIRST + tag);
    }
}
