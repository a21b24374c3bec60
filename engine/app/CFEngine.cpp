// The engine: start-up, the frame function, host callbacks, screen switching and shutdown.
#include "engine/app/CFEngine.h"

#include "engine/app/CFScreen.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/core/CFSprite.h"
#include "engine/gui/CFMouse.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Engine");

namespace {

// Size of the render target the outgoing screen is drawn into and of the sprite that shows it;
// RestoreTarget creates the target at this size and ReleaseScreen sizes the snapshot sprite to
// match.
constexpr int SNAPSHOT_WIDTH = 800;
constexpr int SNAPSHOT_HEIGHT = 600;

} // namespace

// The one engine. GetInstance creates it on first use and Shutdown clears it, so the static host
// callbacks do nothing once the engine is torn down.
CFEngine* CFEngine::s_instance = nullptr;

CFEngine* CFEngine::GetInstance() {
    if (s_instance == nullptr) {
        s_instance = new CFEngine();
    }
    return s_instance;
}

// Unlike GetInstance this never creates an engine: it gives null before the first GetInstance and
// after Shutdown.
CFEngine* CFEngine::GetExisting() {
    return s_instance;
}

CFEngine::CFEngine() {
    m_settings.SetDefaults();
    m_settings.ReadDesktopMode();
}

// The three flags keep the first outcome: once held it returns true without trying again, and once
// another copy or a failure was seen it returns false at once, so a repeated Init neither retries
// nor logs the fatal line twice.
bool CFEngine::AcquireInstanceLock() {
    if (m_ownsMutex) {
        return true;
    }
    if (m_anotherInstance || m_lockFailed) {
        return false;
    }
    // One atomic try-lock: a second start finds it held and ends before anything is created or written.
    if (m_mutex.TryAcquire(m_settings.title)) {
        m_ownsMutex = true;
        return true;
    }
    if (m_mutex.IsHeldElsewhere()) {
        m_anotherInstance = true;
        return false;
    }
    // Without the lock nothing keeps a second copy from saving over this one's files, so none starts.
    // The log file may belong to a running copy; the line reaches the error output (and tests) only.
    m_lockFailed = true;
    // Init calls this before m_hge exists, so a host object is made only to write the fatal line
    // and is released straight after.
    Hge* hge = hgeCreate(HOST_VERSION);
    if (hge != nullptr) {
        LOG.Fatal(hge, "the single-instance lock \"%s\" cannot be taken (%s); the game does not start",
                  m_mutex.GetFailedPath().c_str(), m_mutex.GetFailureReason().c_str());
        hge->Release();
    }
    return false;
}

bool CFEngine::IsQuitRequested() {
    return m_quit || (m_hge != nullptr && m_hge->IsQuitRequested());
}

// A second call returns at once because m_hge is already set. hgeCreate must come before the
// HgeSet* wrappers, which do nothing while m_hge is null, and every state is set before Initiate.
void CFEngine::Init() {
    if (m_hge != nullptr || !AcquireInstanceLock()) {
        return;
    }

    m_hge = hgeCreate(HOST_VERSION);
    HgeSetStateString(HOST_STRING_LOG, m_settings.logFile.c_str());
    HgeSetStateFunc(HOST_FUNC_FRAME, &CFEngine::FrameFunc);
    HgeSetStateFunc(HOST_FUNC_EXIT, &CFEngine::ExitFunc);
    HgeSetStateFunc(HOST_FUNC_FOCUS_GAIN, &CFEngine::FocusGainFunc);
    HgeSetStateFunc(HOST_FUNC_FOCUS_LOST, &CFEngine::FocusLostFunc);
    HgeSetStateString(HOST_STRING_TITLE, m_settings.title.c_str());
    HgeSetStateString(HOST_STRING_INI, m_settings.iniFile.c_str());
    m_hge->SetStateBool(HOST_BOOL_FLAG_24, m_settings.flag24);
    HgeSetStateInt(HOST_INT_WIDTH, m_settings.width);
    HgeSetStateInt(HOST_INT_HEIGHT, m_settings.height);
    m_hge->SetStateBool(HOST_BOOL_WINDOWED, m_settings.windowed);
    HgeSetStateInt(HOST_INT_BPP, m_settings.bpp);
    m_hge->SetStateBool(HOST_BOOL_HIDE_CURSOR, m_settings.hideCursor);
    m_hge->SetStateBool(HOST_BOOL_FLAG_18, m_settings.flag18);

    if (!m_hge->Initiate()) {
        // Nothing below can work without a window; the entry sees the flag and ends the program.
        m_hostFailed = true;
        LOG.Fatal(m_hge, "the host could not start: %s", m_hge->GetErrorMessage());
        return;
    }
    // Textures are always clamped at their edges by our hosts, so there is no device to take.
    m_device = nullptr;
    // m_target is still 0 here, so through RestoreTarget this creates the snapshot target; m_sound
    // and m_resources are still null, so nothing is resumed.
    FocusGainFunc();
    m_mouse = new CFMouse();
    m_mouse->Init();
    m_sound = new CFSound();
    m_sound->m_effectsVolumeEvent += MakeDelegate(this, &CFEngine::OnEffectsVolume);
}

// Shutdown sets s_instance to null first, so a volume event raised during or after teardown does
// not reach the resources.
void CFEngine::OnEffectsVolume(int volume) {
    // Only the running engine: teardown has already let go of the resources it is deleting.
    if (s_instance == this && m_resources != nullptr) {
        m_resources->SetSoundVolume(volume);
    }
}

// Does nothing unless Init got the host started; otherwise control passes to the host's Start.
void CFEngine::Run() {
    if (m_hostFailed || m_hge == nullptr) {
        return;
    }
    m_hge->Start();
}

// Needs a started host and runs once; the mouse gets the resources so it can draw its cursor.
void CFEngine::InitResources(const char* script) {
    if (m_resources != nullptr || m_hostFailed || m_hge == nullptr) {
        return;
    }
    m_resources = new CFResource(script);
    if (m_mouse != nullptr) {
        m_mouse->SetResources(m_resources);
        m_mouse->SetCustomCursor(false);
        m_mouse->SetVisible(true);
    }
}

// Takes ownership: the old queue is deleted unless the same pointer is passed again, and Shutdown
// deletes the last one.
void CFEngine::SetScreenQueue(CScreenQueue* queue) {
    if (queue != m_queue) {
        delete m_queue;
    }
    m_queue = queue;
}

// False (keep running) when there is no engine.
bool CFEngine::FrameFunc() {
    return s_instance != nullptr && s_instance->Frame();
}

// Requests are processed first, so a screen asked for in the last frame is in place before this
// frame's update and drawing. Without a screen nothing is updated or drawn, but sound still
// advances. The result is m_quit, which ExitFunc sets.
bool CFEngine::Frame() {
    float dt = m_hge->GetDelta();
    if (m_queue != nullptr) {
        m_queue->ProcessRequests(dt);
    }
    if (m_screen != nullptr) {
        if (m_hge->GetKeyState(HOST_KEY_ALT) && m_hge->GetKey() == HOST_KEY_ENTER) {
            m_hge->SetStateBool(HOST_BOOL_WINDOWED, !m_hge->GetStateBool(HOST_BOOL_WINDOWED));
        }
        m_mouse->Update(dt);
        // Every step reads the current screen afresh: a delegate may have switched it.
        if (m_screen != nullptr) {
            m_screen->Update(dt);
        }
        if (!m_updateEvent.IsEmpty()) {
            m_updateEvent.Invoke(dt);
        }
        m_hge->BeginScene(0);
        if (m_screen != nullptr) {
            m_screen->Render();
        }
        if (!m_renderEvent.IsEmpty()) {
            m_renderEvent.Invoke();
        }
        m_mouse->Render();
        m_hge->EndScene();
    }
    if (m_sound != nullptr) {
        m_sound->Update(dt);
    }
    return m_quit;
}

// Both the engine's own sounds and the resources' sounds are paused; FocusGainFunc resumes both.
bool CFEngine::FocusLostFunc() {
    CFEngine* engine = s_instance;
    if (engine == nullptr) {
        return false;
    }
    if (engine->m_sound != nullptr) {
        engine->m_sound->PauseAll();
    }
    if (engine->m_resources != nullptr) {
        engine->m_resources->PauseSounds();
    }
    return false;
}

bool CFEngine::FocusGainFunc() {
    CFEngine* engine = s_instance;
    if (engine == nullptr) {
        return false;
    }
    engine->RestoreTarget();
    if (engine->m_sound != nullptr) {
        engine->m_sound->ResumeAll();
    }
    if (engine->m_resources != nullptr) {
        engine->m_resources->ResumeSounds();
    }
    return false;
}

// Returning false keeps the host running; m_quit makes the next Frame return true.
bool CFEngine::ExitFunc() {
    CFEngine* engine = s_instance;
    if (engine == nullptr) {
        return true;
    }
    if (engine->m_hge != nullptr) {
        engine->m_hge->RestoreWindow();
    }
    // The frame function ends the loop on the next frame, so shutdown runs in its normal order.
    engine->m_quit = true;
    return false;
}

// The outgoing screen is drawn once more into m_target and the target's texture wrapped in a
// sprite, so the next screen's transition can show it; m_screen is cleared before the delete so
// code run by the destructor finds no current screen.
void CFEngine::ReleaseScreen() {
    if (m_screen == nullptr) {
        return;
    }
    if (m_hge->BeginScene(m_target)) {
        m_screen->Render();
        m_hge->EndScene();
    }
    delete m_snapshot;
    m_snapshot = new CFSprite(m_hge->GetTargetTexture(m_target), 0.0f, 0.0f, static_cast<float>(SNAPSHOT_WIDTH),
                              static_cast<float>(SNAPSHOT_HEIGHT));
    CFScreen* old = m_screen;
    m_screen = nullptr;
    delete old;
}

// Mode 0 means no transition, so the snapshot and its target are freed; any other mode hands the
// snapshot to the new screen. SetScreen(nullptr, 0, 1.0f) just drops the current screen.
void CFEngine::SetScreen(CFScreen* screen, int mode, float duration) {
    ReleaseScreen();
    m_screen = screen;
    if (mode != 0) {
        if (m_screen != nullptr) {
            m_screen->StartTransition(mode, duration, m_snapshot);
        }
    } else {
        FreeSnapshot();
    }
}

void CFEngine::FreeSnapshot() {
    if (m_target != 0) {
        m_hge->FreeTarget(m_target);
        m_target = 0;
    }
    delete m_snapshot;
    m_snapshot = nullptr;
}

// The target is freed and made anew, and an existing snapshot sprite is pointed at the new
// texture.
void CFEngine::RestoreTarget() {
    if (m_hge == nullptr) {
        return;
    }
    if (m_target != 0) {
        m_hge->FreeTarget(m_target);
    }
    m_target = m_hge->CreateTarget(SNAPSHOT_WIDTH, SNAPSHOT_HEIGHT, false);
    if (m_snapshot != nullptr) {
        m_snapshot->SetTexture(m_hge->GetTargetTexture(m_target));
    }
}

// These wrappers ignore calls made before the host exists.
void CFEngine::HgeSetStateString(int state, const char* value) {
    if (m_hge != nullptr) {
        m_hge->SetStateString(state, value);
    }
}

void CFEngine::HgeSetStateFunc(int state, HostCallback value) {
    if (m_hge != nullptr) {
        m_hge->SetStateFunc(state, value);
    }
}

void CFEngine::HgeSetStateInt(int state, int value) {
    if (m_hge != nullptr) {
        m_hge->SetStateInt(state, value);
    }
}

// Gives 0 while there is no host.
int CFEngine::HgeGetStateInt(int state) {
    return m_hge != nullptr ? m_hge->GetStateInt(state) : 0;
}

// The lock is released only after Shutdown, so a second copy cannot start while this one is still
// tearing down.
CFEngine::~CFEngine() {
    Shutdown();
    if (m_ownsMutex) {
        m_mutex.Release();
        m_ownsMutex = false;
    }
}

// s_instance is cleared first so callbacks and volume events stop reaching this engine; the
// snapshot is freed while the host is alive, and the host is shut down last. Each pointer is
// reset, so a second call, as from the destructor, repeats nothing.
void CFEngine::Shutdown() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
    if (m_hge != nullptr) {
        FreeSnapshot();
    }
    delete m_mouse;
    m_mouse = nullptr;
    delete m_screen;
    m_screen = nullptr;
    delete m_queue;
    m_queue = nullptr;
    if (m_resources != nullptr) {
        m_resources->Release();
        m_resources = nullptr;
    }
    delete m_sound;
    m_sound = nullptr;
    m_device = nullptr;
    if (m_hge != nullptr) {
        m_hge->Shutdown();
        m_hge->Release();
        m_hge = nullptr;
    }
}
