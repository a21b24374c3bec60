// The headless host, for tests: the same interface as the game's real host, on a virtual clock, with
// scripted input per frame, an ordered record of everything drawn, textures decoded for real and a
// channel model that plays sounds for their true length on the virtual clock. Tests reach it with
// CHeadlessHost::Get() after hgeCreate, script frames, run them and read the records.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/common/CHandleTable.h"
#include "platform/host/common/CHostBase.h"
#include "platform/host/common/CHostChannels.h"
#include "platform/host/common/CTextureFiles.h"

class CHeadlessHost : public CHostBase {
public:
    // One recorded drawing call.
    struct DrawCall {
        enum Type { BEGIN_SCENE, END_SCENE, CLEAR, CLIP, QUAD, LINE };
        Type type = QUAD;
        HTARGET target = 0;         // the target in force (BEGIN_SCENE: the one begun)
        u32 color = 0;              // CLEAR, LINE
        int clip[4] = {0, 0, 0, 0}; // the clip rectangle in force (x, y, w, h; all 0 = whole target)
        HostQuad quad = {};         // QUAD; LINE: v[0] and v[1] hold the end points
    };

    // One recorded sound call, in order.
    struct SoundCall {
        std::string op; // "LoadEffect", "PlayEffect", "SetChannelVolume", "StopChannel", ...
        u32 handle = 0; // the effect, stream or channel the call names
        u32 result = 0; // the handle or channel returned
        int volume = 0;
        bool loop = false;
        std::string file;
        double time = 0.0; // virtual seconds since Initiate
    };

    // A scripted input action, applied before the frame function of its frame.
    struct Action {
        enum Type {
            KEY_DOWN,
            KEY_UP,
            KEY_REPEAT,
            BUTTON_DOWN,
            BUTTON_UP,
            MOVE,
            WHEEL,
            FOCUS_LOST,
            FOCUS_GAINED,
            CLOSE,
            CALL
        };
        Action(Type actionType = KEY_DOWN, int actionKey = 0) : type(actionType), key(actionKey) {}
        Type type = KEY_DOWN;
        int key = 0;
        bool repeat = false; // BUTTON_DOWN: second click of a double click
        float x = 0.0f;
        float y = 0.0f;
        std::function<void()> call;
    };

    // The live headless host, or null (tests call hgeCreate first).
    static CHeadlessHost* Get();
    // The desktop mode reported before the host exists (default 1920x1080, 32 bits).
    static void SetDesktopMode(int width, int height, int bpp);
    static void GetDesktopModeSetting(int* width, int* height, int* bpp);

    bool Initiate() override;
    void Shutdown() override;
    bool Start() override;
    bool IsQuitRequested() override;

    bool BeginScene(HTARGET target = 0) override;
    void EndScene() override;
    void Clear(u32 color) override;
    void RenderLine(float x1, float y1, float x2, float y2, u32 color = 0xFFFFFFFF, float z = 0.5f) override;
    void RenderQuad(const HostQuad* quad) override;
    void SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;

    HTARGET CreateTarget(int width, int height, bool zbuffer) override;
    void FreeTarget(HTARGET target) override;
    HTEXTURE GetTargetTexture(HTARGET target) override;

    HTEXTURE CreateTexture(int width, int height) override;
    HTEXTURE LoadTexture(const char* file) override;
    void FreeTexture(HTEXTURE tex) override;
    int GetTextureWidth(HTEXTURE tex, bool original = false) override;
    int GetTextureHeight(HTEXTURE tex, bool original = false) override;
    u32* LockTexture(HTEXTURE tex, bool readOnly = true, int left = 0, int top = 0, int width = 0,
                     int height = 0) override;
    void UnlockTexture(HTEXTURE tex) override;

    HEFFECT LoadEffect(const char* file, u32 size = 0) override;
    void FreeEffect(HEFFECT effect) override;
    HCHANNEL PlayEffect(HEFFECT effect, int volume = 100, int pan = 0, float pitch = 1.0f, bool loop = false) override;
    HSTREAM LoadStream(const char* file, u32 size = 0) override;
    void FreeStream(HSTREAM stream) override;
    HCHANNEL PlayStream(HSTREAM stream, bool loop, int volume = 100) override;
    void SetChannelVolume(HCHANNEL channel, int volume) override;
    void PauseChannel(HCHANNEL channel) override;
    void ResumeChannel(HCHANNEL channel) override;
    void StopChannel(HCHANNEL channel) override;
    bool IsChannelPlaying(HCHANNEL channel) override;

    void RestoreWindow() override { ++m_restoreCount; }
    void SetSystemCursorHand() override { ++m_handCursorCount; }

    // ---- clock and loop ----
    // The dt of frames without a scripted one (default 1/60 s).
    void SetDefaultDelta(float dt) { m_defaultDelta = dt; }
    // The next frames take these dts, in order.
    void QueueDeltas(const std::vector<float>& dts);
    // Start ends after this many frames even when the frame function never returns true (default 100000).
    void SetFrameBudget(int frames) { m_frameBudget = frames; }
    // Runs n frames (fewer when the frame function or a close ends the loop); true when the loop ended.
    bool RunFrames(int n);
    // Called after every frame's frame function (null = none), so a test can watch what each frame did
    // however many frames the steps it takes run.
    void SetFrameObserver(std::function<void()> observer) { m_frameObserver = std::move(observer); }
    // Frames run since Initiate (also frames skipped while unfocused).
    int GetFrameCount() const { return m_frameCount; }
    double GetTime() const { return m_time; }
    // Keep calling the frame function while the window is unfocused (the real host stops calling it).
    void SetRunWhileUnfocused(bool run) { m_runWhileUnfocused = run; }
    bool IsFocused() const { return m_focused; }

    // ---- scripted input: actions for the frame with that number (0 = the first frame Start runs) ----
    // As on the real host, a button press or release ends its frame's input: the actions scripted
    // after it in that frame go first in the next frame, in order (a move before a press is read by the
    // press's frame, a move after it by the next one).
    void At(int frame, const Action& action);
    // Shorthands for the next frame to run.
    void KeyDown(int key) { At(m_frameCount, Action{Action::KEY_DOWN, key}); }
    void KeyUp(int key) { At(m_frameCount, Action{Action::KEY_UP, key}); }
    // An auto-repeat of a held key, as the keyboard sends while a key stays down.
    void KeyRepeat(int key) { At(m_frameCount, Action{Action::KEY_REPEAT, key}); }
    void ButtonDown(int button, bool doubleClick = false);
    void ButtonUp(int button) { At(m_frameCount, Action{Action::BUTTON_UP, button}); }
    void MoveMouse(float x, float y);
    void LoseFocus() { At(m_frameCount, Action{Action::FOCUS_LOST}); }
    void GainFocus() { At(m_frameCount, Action{Action::FOCUS_GAINED}); }
    void RequestClose() { At(m_frameCount, Action{Action::CLOSE}); }
    // Runs fn before the frame function of that frame.
    void CallAt(int frame, std::function<void()> fn);
    // A quit request as SIGTERM gives it: pending now; IsQuitRequested reports it and the next frame
    // handles it as a close request (the exit function is asked).
    void RequestQuit() { m_quitPending = true; }
    // The quit request arrives just before the n-th IsQuitRequested call since Initiate (1 = the first;
    // 0 = never), so a test can stop start-up between any two of its steps.
    void RequestQuitAtCheck(int n) { m_quitAtCheck = n; }
    // IsQuitRequested calls since Initiate.
    int GetQuitChecks() const { return m_quitChecks; }

    // ---- drawing record ----
    const std::vector<DrawCall>& GetDrawCalls() const { return m_draw; }
    std::vector<HostQuad> GetQuads() const;
    void ClearDrawCalls() { m_draw.clear(); }
    // Drop the record at the start of every frame, so long runs keep only the last frame.
    void SetKeepLastFrameOnly(bool keep) { m_keepLastFrameOnly = keep; }
    int GetSceneCount() const { return m_sceneCount; }
    bool IsInScene() const { return m_inScene; }
    std::size_t GetTextureCount() const { return m_textures.Count(); }
    std::size_t GetTargetCount() const { return m_targets.Count(); }

    // ---- sound record and hooks ----
    const std::vector<SoundCall>& GetSoundCalls() const { return m_sound; }
    void ClearSoundCalls() { m_sound.clear(); }
    CHostChannels& GetChannels() { return m_channels; }
    // Ends a channel now, as if its sample had run out.
    void EndChannel(HCHANNEL channel) { m_channels.Stop(channel); }
    // Loads of files whose name contains the text fail (empty = none).
    void SetFailingLoads(const std::string& nameContains) { m_failingLoads = nameContains; }
    // Every sample lasts this long instead of its file's length (<= 0 restores true lengths).
    void SetSoundLengthOverride(double seconds) { m_soundLength = seconds; }

    // ---- window and start-up ----
    // The next Initiate fails with this reason (empty = succeeds).
    void SetInitiateFailure(const std::string& reason) { m_initFailure = reason; }
    int GetRestoreCount() const { return m_restoreCount; }
    int GetHandCursorCount() const { return m_handCursorCount; }

protected:
    void Destroy() override;

private:
    friend Hge* hgeCreate(int version);
    CHeadlessHost() = default;
    ~CHeadlessHost() override = default;

    struct Texture {
        int width = 0;
        int height = 0;
        std::vector<u32> pixels;
        bool locked = false;
        HTARGET target = 0;
    };
    struct Target {
        int width = 0;
        int height = 0;
        HTEXTURE texture = 0;
    };
    struct Sample {
        std::string file;
        double length = 0.0;
    };

    bool RunOneFrame();
    void ApplyAction(const Action& action, bool* closed);
    void Record(DrawCall::Type type);
    void RecordSound(const char* op, u32 handle, u32 result, int volume = 0, bool loop = false,
                     const std::string& file = std::string());
    u32 LoadSample(CHandleTable<Sample>& table, const char* op, const char* file);
    void FreeAll();

    float m_defaultDelta = 1.0f / 60.0f;
    std::vector<float> m_deltas;
    std::size_t m_deltaNext = 0;
    int m_frameBudget = 100000;
    int m_frameCount = 0;
    double m_time = 0.0;
    bool m_focused = true;
    bool m_runWhileUnfocused = false;
    std::map<int, std::vector<Action>> m_script;
    std::function<void()> m_frameObserver;
    bool m_quitPending = false;
    int m_quitAtCheck = 0;
    int m_quitChecks = 0;

    std::vector<DrawCall> m_draw;
    bool m_keepLastFrameOnly = false;
    bool m_inScene = false;
    HTARGET m_sceneTarget = 0;
    int m_clip[4] = {0, 0, 0, 0};
    int m_sceneCount = 0;

    CHandleTable<Texture> m_textures;
    CTextureFiles m_textureFiles;
    CHandleTable<Target> m_targets;
    CHandleTable<Sample> m_effects;
    CHandleTable<Sample> m_streams;
    CHostChannels m_channels;
    std::vector<SoundCall> m_sound;
    std::string m_failingLoads;
    double m_soundLength = 0.0;

    std::string m_initFailure;
    int m_restoreCount = 0;
    int m_handCursorCount = 0;
};
