// The engine: the one object that starts the host, owns the current screen, the screen queue, the
// resource manager, the mouse and the sound manager, runs the per-frame function the host calls, answers
// the host's focus and close callbacks, switches screens with a snapshot of the old one for transitions,
// and tears everything down in a fixed order.
#pragma once

#include "engine/app/CFEngineSettings.h"
#include "engine/core/Delegates.h"
#include "platform/host/Hge.h"
#include "platform/os/COsInstanceLock.h"

class CFMouse;
class CFResource;
class CFScreen;
class CFSound;
class CFSprite;
class CScreenQueue;

class CFEngine {
public:
    // The engine, created with its defaults on first use.
    static CFEngine* GetInstance();
    // The engine when it exists, else null (never creates it).
    static CFEngine* GetExisting();

    ~CFEngine();
    CFEngine(const CFEngine&) = delete;
    CFEngine& operator=(const CFEngine&) = delete;

    // The settings block, to be filled before Init.
    CFEngineSettings* GetSettings() { return &m_settings; }

    // Takes the single-instance lock named by the title, once. True when this program holds it. False
    // when another instance holds it (IsAnotherInstance) or the lock file cannot be used (IsLockFailed,
    // logged "[Fatal Error] ..."): the program must then end without touching the player's files.
    // The entry takes the lock before anything reads or writes those files; Init takes it when not yet.
    bool AcquireInstanceLock();
    // Start-up: single-instance check, host creation and states, host start, mouse and sound managers.
    // When another instance runs or the lock cannot be taken nothing else happens; when the host cannot
    // start, the failure is logged ("[Fatal Error] ...") and IsHostFailed turns true.
    void Init();
    // Runs the host's frame loop until the frame function reports quit (nothing without a started host).
    void Run();
    bool IsAnotherInstance() const { return m_anotherInstance; }
    bool IsLockFailed() const { return m_lockFailed; }
    bool IsHostFailed() const { return m_hostFailed; }
    // True when the program should end: Quit was called, or the host holds a close request or SIGTERM
    // that the frame loop has not handled yet. Start-up asks between its steps.
    bool IsQuitRequested();
    // Tears down everything the engine owns except the single-instance lock, in the fixed order of the
    // destructor (the singleton pointer is cleared first; the host is shut down and released last). The
    // entry calls it before the last save of the player's files, which must still run under the lock;
    // the destructor then only releases the lock. Calling it twice does nothing the second time.
    void Shutdown();
    // Creates the resource manager with the resource script (once; not for a second instance).
    void InitResources(const char* script);
    // The engine owns the queue from now on.
    void SetScreenQueue(CScreenQueue* queue);

    // Makes screen current (owned from now on), releasing the old one into the snapshot. mode 0 switches at
    // once; 1 fades the old picture out, 2 passes through black; duration in seconds per phase.
    void SetScreen(CFScreen* screen, int mode, float duration);
    // Renders the current screen into the snapshot and deletes it.
    void ReleaseScreen();
    // (Re)creates the 800x600 snapshot render target.
    void RestoreTarget();
    // The frame function returns true at the end of the next frame.
    void Quit() { m_quit = true; }
    bool IsQuitting() const { return m_quit; }

    Hge* GetHge() const { return m_hge; }
    CFMouse* GetMouse() const { return m_mouse; }
    CFScreen* GetScreen() const { return m_screen; }
    CScreenQueue* GetScreenQueue() const { return m_queue; }
    CFResource* GetResources() const { return m_resources; }
    CFSound* GetSound() const { return m_sound; }
    void* GetDevice() const { return m_device; }
    HTARGET GetSnapshotTarget() const { return m_target; }
    CFSprite* GetSnapshotSprite() const { return m_snapshot; }

    // Host state forwarders.
    void HgeSetStateString(int state, const char* value);
    void HgeSetStateFunc(int state, HostCallback value);
    void HgeSetStateInt(int state, int value);
    int HgeGetStateInt(int state);

    // The frame function and the host callbacks (static, as the host calls plain functions).
    static bool FrameFunc();
    static bool FocusLostFunc();
    static bool FocusGainFunc();
    static bool ExitFunc();

    // Invoked every frame after the current screen has rendered / updated (dt in seconds).
    CEvent0 m_renderEvent;
    CEvent1 m_updateEvent;

private:
    CFEngine();
    bool Frame();
    void FreeSnapshot();
    // Gives the resource manager's animation sounds the effects volume.
    void OnEffectsVolume(int volume);

    static CFEngine* s_instance;

    Hge* m_hge = nullptr;
    CFMouse* m_mouse = nullptr;
    CFScreen* m_screen = nullptr;
    CScreenQueue* m_queue = nullptr;
    CFResource* m_resources = nullptr;
    CFSound* m_sound = nullptr;
    CFEngineSettings m_settings;
    bool m_quit = false;
    void* m_device = nullptr;
    bool m_anotherInstance = false;
    bool m_ownsMutex = false;
    COsInstanceLock m_mutex;
    HTARGET m_target = 0;
    CFSprite* m_snapshot = nullptr;
    bool m_hostFailed = false;
    bool m_lockFailed = false;
};
