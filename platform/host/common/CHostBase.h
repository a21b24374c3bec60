// What both hosts share, written once: reference counting, the host states, the log, the settings
// file, random numbers, whole-file loads, frame time and rate, and the per-frame input batch. The real
// host and the headless host add the window, drawing, textures and sound on top.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/Hge.h"
#include "platform/host/common/CHostInput.h"
#include "platform/host/common/CHostLog.h"
#include "platform/host/common/CHostRandom.h"
#include "platform/host/common/CHostSettings.h"

class CHostBase : public Hge {
public:
    void AddRef() { ++m_refs; }
    int GetRefCount() const { return m_refs; }
    void Release() override;

    const char* GetErrorMessage() override { return m_error.c_str(); }
    const char* GetTextureError() override { return m_textureError.c_str(); }

    void SetStateBool(int state, bool value) override;
    void SetStateFunc(int state, HostCallback value) override;
    void SetStateInt(int state, int value) override;
    void SetStateString(int state, const char* value) override;
    bool GetStateBool(int state) override;
    HostCallback GetStateFunc(int state) override;
    int GetStateInt(int state) override;
    const char* GetStateString(int state) override;

    void Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void* LoadResource(const char* file, u32* size = nullptr) override;
    void FreeResource(void* data) override;

    int IniGetInt(const char* section, const char* key, int defaultValue) override;
    const char* IniGetString(const char* section, const char* key, const char* defaultValue) override;

    void SetRandomSeed(u32 seed) override { m_random.Seed(seed); }
    int RandomInt(int min, int max) override { return m_random.Int(min, max); }
    float RandomFloat(float min, float max) override { return m_random.Float(min, max); }

    float GetDelta() override { return m_delta; }
    int GetFPS() override { return m_fps; }

    void GetMousePos(float* x, float* y) override { m_input.GetMousePos(x, y); }
    bool GetKeyState(int key) override { return m_input.GetKeyState(key); }
    int GetKey() override { return m_input.GetKey(); }
    bool GetEvent(HostInputEvent* event) override { return m_input.GetEvent(event); }

    // The icon resource id given through HOST_STRING_ICON (0 when a file name or nothing was given).
    int GetIconId() const { return m_iconId; }
    bool IsInitiated() const { return m_initiated; }
    CHostLog& GetLog() { return m_log; }
    CHostSettings& GetSettings() { return m_settings; }
    CHostInput& GetInput() { return m_input; }

protected:
    CHostBase();
    ~CHostBase() override = default;

    // The start of every LoadTexture: false, with the reason kept for GetTextureError, when there is no
    // file name or the host is not initiated; else the last load's reason is cleared.
    bool BeginTextureLoad(const char* file);
    // Called after a state was stored, so a host can apply it at once (window mode, cursor, title).
    virtual void OnStateChanged(int state) { (void)state; }
    // The last reference went: the implementation deletes itself and forgets its instance pointer.
    virtual void Destroy() = 0;

    // Opens the log (truncated), reads the settings file and seeds the random generator from the time.
    void OpenServices();
    // The end of a session: the log file is kept open until the last Release.
    void CloseServices();
    // Records one frame of dt seconds for GetDelta and GetFPS.
    void CountFrame(float dt);
    // Calls the function of a HOST_FUNC_* state; false when none is set.
    bool CallFunc(int state);

    CHostLog m_log;
    CHostSettings m_settings;
    CHostRandom m_random;
    CHostInput m_input;
    std::string m_error;
    // Why the last LoadTexture gave 0; each host's LoadTexture keeps it.
    std::string m_textureError;
    bool m_initiated = false;
    float m_delta = 0.0f;
    int m_fps = 0;

private:
    enum class Kind { NONE, BOOL, FUNC, INT, STRING };
    static Kind KindOf(int state);
    bool CheckKind(int state, Kind kind, const char* setter);

    static constexpr int STATE_COUNT = 32;
    int m_refs = 1;
    bool m_bools[STATE_COUNT] = {};
    HostCallback m_funcs[STATE_COUNT] = {};
    int m_ints[STATE_COUNT] = {};
    std::string m_strings[STATE_COUNT];
    int m_iconId = 0;
    double m_fpsTime = 0.0;
    int m_fpsFrames = 0;
};
