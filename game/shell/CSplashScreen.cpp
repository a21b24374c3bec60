// The splash screen.
#include "game/shell/CSplashScreen.h"

#include <cstdio>
#include <string>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFResource.h"
#include "engine/assets/ImageLoader.h"
#include "engine/core/CFSprite.h"
#include "game/shell/CScreenFactory.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Splash");

namespace {

// Any other state value falls to the default case and does nothing.
constexpr int STATE_NEXT = 1;
constexpr int STATE_FADE_IN = 2;
constexpr int STATE_HOLD = 3;
constexpr int STATE_FADE_OUT = 4;

} // namespace

CSplashScreen::CSplashScreen() {
    m_updateEvent += MakeDelegate(this, &CSplashScreen::Update);
    m_renderEvent += MakeDelegate(this, &CSplashScreen::Render);
    m_engine = CFEngine::GetInstance();
    m_resources = m_engine->GetResources();
    m_host = m_engine->GetHge();
}

CSplashScreen::~CSplashScreen() {
    DropPicture();
}

void CSplashScreen::DropPicture() {
    delete m_sprite;
    m_sprite = nullptr;
    if (m_texture != 0) {
        m_host->FreeTexture(m_texture);
        m_texture = 0;
    }
}

bool CSplashScreen::ShowNextPicture() {
    // The counter is raised before each key is read, so a later call resumes after the last key it
    // read. For example, an empty file1 and a file2 that loads leave m_counter at 2 and return
    // true. The next call starts at file3.
    do {
        ++m_counter;
        char key[32];
        std::snprintf(key, sizeof(key), "file%d", m_counter);
        std::string file = m_host->IniGetString("Splash", key, "");
        if (file.empty()) {
            continue;
        }
        HTEXTURE texture = LoadImageTexture(file.c_str());
        if (texture == 0) {
            // A picture that cannot be shown is passed over rather than flashing an empty white frame.
            LOG.Warning(m_host, "picture %s cannot be loaded and is skipped", file.c_str());
            continue;
        }
        m_texture = texture;
        // The file is recorded with CFResource::AddPreloadSkip only when the engine has a resource
        // store.
        if (m_resources != nullptr) {
            CFResource::AddPreloadSkip(file);
        }
        // The sprite spans 800 by 600 from the top-left corner, whatever the picture's own size.
        m_sprite = new CFSprite(m_texture, 0.0f, 0.0f, 800.0f, 600.0f);
        m_alpha = 0;
        m_state = STATE_FADE_IN;
        m_duration = FADE_SECONDS;
        m_timeLeft = FADE_SECONDS;
        return true;
    } while (m_counter < LAST_PLAIN_KEY);
    return false;
}

void CSplashScreen::Update(float dt) {
    switch (m_state) {
    case STATE_NEXT:
        // When no picture is left, the loading screen is asked for. The state stays STATE_NEXT, so
        // each later frame searches and asks again.
        if (!ShowNextPicture() && m_engine->GetScreenQueue() != nullptr) {
            m_engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_LOADING);
        }
        break;
    case STATE_FADE_IN:
        // Alpha is taken before the time is lowered. With FADE_SECONDS 0.5 and dt 0.1, the first
        // frame gives 0 and the next gives (1 - 0.4 / 0.5) * 255 = 51.
        m_alpha = static_cast<int>((1.0f - m_timeLeft / m_duration) * 255.0f);
        m_timeLeft -= dt;
        if (m_timeLeft <= 0.0f) {
            m_state = STATE_HOLD;
            m_duration = HOLD_SECONDS;
            m_timeLeft = HOLD_SECONDS;
        }
        break;
    case STATE_HOLD:
        m_alpha = 255;
        m_timeLeft -= dt;
        if (m_timeLeft <= 0.0f) {
            m_state = STATE_FADE_OUT;
            m_duration = FADE_SECONDS;
            m_timeLeft = FADE_SECONDS;
        }
        break;
    case STATE_FADE_OUT:
        // This runs the reverse of the fade-in. With 0.25 of 0.5 seconds left, alpha is 127.
        m_alpha = static_cast<int>(m_timeLeft / m_duration * 255.0f);
        m_timeLeft -= dt;
        if (m_timeLeft <= 0.0f) {
            // The picture is freed here. The next frame's STATE_NEXT looks for the following one.
            m_state = STATE_NEXT;
            DropPicture();
        }
        break;
    default:
        break;
    }
}

void CSplashScreen::Render() {
    m_host->Clear(0);
    if (m_sprite != nullptr) {
        // Alpha goes in the top byte and the colour stays white, so only the picture's opacity
        // changes.
        m_sprite->SetColor((static_cast<u32>(m_alpha) << 24) | 0xFFFFFFu);
        m_sprite->Render(0.0f, 0.0f);
    }
}
