// The loading screen and the sound table.
#include "game/shell/CLoading.h"

#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "game/play/records/CProfileStore.h"
#include "game/shell/CScreenFactory.h"

// The position in this table is the sound number: LoadSoundTable registers entry i as effect i, so
// inserting or reordering a file shifts every later number the game plays by. An initialiser with
// more than EFFECT_COUNT entries does not compile.
const char* const CLoading::EFFECT_FILES[EFFECT_COUNT] = {
    "sfx/sounds/fill.ogg",          "sfx/sounds/items.ogg",
    "sfx/sounds/select.ogg",        "sfx/sounds/collapse.ogg",
    "sfx/sounds/fall.ogg",          "sfx/sounds/combo.ogg",
    "sfx/sounds/bonus_appear.ogg",  "sfx/sounds/m_coin.ogg",
    "sfx/sounds/m_amulet.ogg",      "sfx/sounds/explode.ogg",
    "sfx/sounds/ml_rw.ogg",         "sfx/sounds/roller.ogg",
    "sfx/sounds/shift.ogg",         "sfx/sounds/tornado_act.ogg",
    "sfx/sounds/tornado_items.ogg", "sfx/sounds/wooden.ogg",
    "sfx/sounds/metal_1.ogg",       "sfx/sounds/metal_2.ogg",
    "sfx/sounds/freeze.ogg",        "sfx/sounds/freeze_destroy.ogg",
    "sfx/sounds/phantom_act.ogg",   "sfx/sounds/phantom_destroy.ogg",
    "sfx/sounds/done.ogg",          "sfx/sounds/scrolls.ogg",
    "sfx/sounds/lowtime.ogg",       "sfx/sounds/win_level.ogg",
    "sfx/sounds/spell_select.ogg",  "sfx/sounds/spell_swap.ogg",
    "sfx/sounds/spell_shuffle.ogg", "sfx/sounds/spell_transform.ogg",
    "sfx/sounds/score_inc.ogg",     "sfx/sounds/bonus_items_flash.ogg",
    "sfx/sounds/map_show.ogg",      "sfx/sounds/special_figure.ogg",
};

CLoading::CLoading() {
    m_updateEvent += MakeDelegate(this, &CLoading::Update);
    m_renderEvent += MakeDelegate(this, &CLoading::Render);
    m_engine = CFEngine::GetInstance();
    m_resources = m_engine->GetResources();
    m_host = m_engine->GetHge();

    // The layer outlives both animations built on it; the destructor deletes them before it.
    m_layer = new CFAnimationLayer();
    m_background = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_background->Load(m_resources, "splash_screen", "background");
    m_background->SetVisible(true, true);
    m_background->Play(false);
    m_progress = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_progress->Load(m_resources, "splash_screen", "loading");
    m_progress->SetVisible(true, true);

    // The count is read once, so textures the resource manager gains after this screen opens are
    // not loaded here.
    m_textureCount = m_resources != nullptr ? m_resources->GetTextureCount() : 0;
    // Textures 0..3 are named to the host before the first Update. Each Update then loads texture
    // i and names i + PREFETCH_AHEAD, so the host is always asked for the next four.
    for (int i = 0; i < PREFETCH_AHEAD && m_resources != nullptr; ++i) {
        m_resources->PrefetchTexture(i);
    }
    // m_lastProgressFrame starts at -1, so this call always reaches SetFrame and the bar shows
    // empty from the first frame.
    SetProgress(0.0f);
}

CLoading::~CLoading() {
    delete m_background;
    delete m_progress;
    delete m_layer;
}

void CLoading::Update(float dt) {
    // The sound table is registered once, even if the main menu should be late to replace this screen.
    if (m_done) {
        m_layer->Update(dt);
        return;
    }
    // With no texture at all there is nothing to count: go straight to the sounds.
    if (m_textureCount > 0) {
        // Post-increment: texture i is loaded and the progress counts i + 1. With 50 textures, the
        // first frame shows 1 / 50 * 100 = 2 %, which is frame 1.98, and the last frame shows 100
        // %, which is frame 98.9999.
        int i = m_nextTexture++;
        if (m_resources != nullptr) {
            m_resources->PreloadTexture(i);
            m_resources->PrefetchTexture(i + PREFETCH_AHEAD);
        }
        SetProgress(static_cast<float>(m_nextTexture) / static_cast<float>(m_textureCount) * 100.0f);
    }
    m_layer->Update(dt);
    // With a texture count of 0 this holds on the first Update, so the sounds are registered and
    // the menu is requested at once.
    if (m_nextTexture >= m_textureCount) {
        // Set before the table is loaded, so later frames only animate the layer and never
        // register the sounds a second time.
        m_done = true;
        LoadSoundTable();
        if (m_engine->GetScreenQueue() != nullptr) {
            m_engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_MAIN_MENU);
        }
        m_engine->RestoreTarget();
    }
}

void CLoading::Render() {
    m_host->Clear(0);
    m_layer->Render();
}

void CLoading::SetProgress(float percent) {
    float frame = percent / 100.0f * LAST_PROGRESS_FRAME;
    // The exact comparison skips SetFrame only when the computed frame did not change.
    if (frame == m_lastProgressFrame) {
        return;
    }
    // A negative percent is clamped to frame 0.
    m_progress->SetFrame(frame > 0.0f ? frame : 0.0f, false, true);
    m_lastProgressFrame = frame;
}

void CLoading::LoadSoundTable() {
    CFSound* sound = m_engine->GetSound();
    if (sound == nullptr) {
        return;
    }
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        sound->LoadEffect(i, EFFECT_FILES[i]);
    }
    char file[64];
    for (int i = 0; i < MUSIC_COUNT; ++i) {
        // Tracks are numbered from 0 but their files from 1: music 0 is "sfx/music/1.ogg" and
        // music 7 is "sfx/music/8.ogg".
        std::snprintf(file, sizeof(file), "sfx/music/%d.ogg", i + 1);
        sound->LoadMusic(i, file);
    }
    for (int i = 0; i < AMBIENCE_COUNT; ++i) {
        std::snprintf(file, sizeof(file), "sfx/sounds/amb%d.ogg", i + 1);
        sound->LoadAmbience(i, file);
    }
    // Volumes are applied only after every sound is registered, and only when a profile store
    // exists.
    if (CProfileStore* profiles = CProfileStore::GetInstance()) {
        profiles->ApplyVolumes();
    }
}
