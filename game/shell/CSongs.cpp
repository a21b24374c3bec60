// The songs screen.
#include "game/shell/CSongs.h"

#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CGameProcess.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/ShellServices.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Songs");

namespace {

// The skip button sits three children deep: the song's object 8, then object 4 twice.
constexpr int SKIP_PATH[] = {8, 4, 4};
// Passed as the track number to stop every ambience and music track at once.
constexpr int ALL_TRACKS = -1;

} // namespace

// The wish is kept in CGameProcess, not in a screen, and the next CSongs constructor reads and
// clears it.
void CSongs::SetReturnToTrophyRoom(bool toTrophyRoom) {
    CGameProcess::SetSongsReturnToTrophyRoom(toTrophyRoom);
}

CSongs::CSongs(int song) {
    m_updateEvent += MakeDelegate(this, &CSongs::Update);
    m_renderEvent += MakeDelegate(this, &CSongs::Render);
    m_engine = CFEngine::GetInstance();
    m_layer = new CFAnimationLayer();
    m_controller = new CFObjectController(m_engine->GetMouse());
    // The wish is for this song alone: the first song and the replays always return to the map.
    m_nextScreen =
        CGameProcess::DoSongsReturnToTrophyRoom() ? CScreenFactory::SCREEN_TROPHIES : CScreenFactory::SCREEN_MAP;
    CGameProcess::SetSongsReturnToTrophyRoom(false);
    // An out-of-range number, for example 7 or -1, is logged and plays "main_1". It is also marked
    // seen as song 0.
    if (song < 0 || song >= SONG_COUNT) {
        LOG.Error(m_hge, "there is no song %d; the first one plays", song);
        song = 0;
    }
    if (PlayerProfile* profile = PlayServices::CurrentProfile()) {
        profile->SetSongSeen(song, true);
    }

    // With song in 0..5, the effect is "main_1" to "main_6", which fits in 16 bytes.
    char effect[16];
    std::snprintf(effect, sizeof(effect), "main_%d", song + 1);
    ShellServices::LoadModules(MODULES);
    m_song = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_song->Load(PlayServices::Resources(), "songs", effect);
    m_song->SetVisible(true, true);
    m_song->Play(false);

    CFAnimation* visual = m_song;
    // Each step takes object `object`, frame 0, of the previous visual. A missing step makes the
    // rest null.
    for (int object : SKIP_PATH) {
        visual = visual != nullptr ? visual->GetSubstituted(object, 0) : nullptr;
    }
    m_skipButton = new CFButton(PlayServices::Resources());
    // Without a visual, the button still exists and is added to the controller, but it has nothing
    // to click.
    if (visual != nullptr) {
        m_skipButton->AttachAnimation(visual);
    } else {
        LOG.Error(m_hge, "song %s has no skip button; it plays to its end", effect);
    }
    m_skipButton->AddClickSound();
    m_skipButton->m_clickEvent += MakeDelegate(this, &CSongs::OnSkip);
    m_controller->AddObject(m_skipButton);

    if (CFSound* sound = m_engine->GetSound()) {
        sound->StopAmbience(ALL_TRACKS, ShellServices::MUSIC_FADE);
        sound->StopMusic(ALL_TRACKS, ShellServices::MUSIC_FADE);
    }
}

CSongs::~CSongs() {
    // The controller lets go of the button before the button is deleted.
    m_controller->RemoveAll();
    delete m_skipButton;
    delete m_controller;
    delete m_song;
    delete m_layer;
    if (CFSound* sound = m_engine->GetSound()) {
        sound->PlayMusic(ShellServices::MENU_MUSIC, true, 0, ShellServices::MUSIC_FADE);
    }
}

void CSongs::Update(float dt) {
    m_layer->Update(dt);
    m_controller->Update(dt);
    // The song was started with Play(false). Once it stops, RequestNext is called every frame, and
    // m_requested keeps the request to one.
    if (!m_song->IsPlaying()) {
        RequestNext();
    }
}

void CSongs::Render() {
    m_hge->Clear(0x00000000);
    m_layer->Render();
}

void CSongs::OnSkip(CFObject*, int) {
    RequestNext();
}

void CSongs::RequestNext() {
    // With no screen queue, nothing is asked and m_requested stays 0, so a later frame tries
    // again.
    if (m_requested != 0 || m_engine->GetScreenQueue() == nullptr) {
        return;
    }
    m_requested = 1;
    m_engine->GetScreenQueue()->RequestScreen(m_nextScreen);
}
