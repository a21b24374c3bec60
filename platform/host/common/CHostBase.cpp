// The part of the host that the real and the headless host share.
#include "platform/host/common/CHostBase.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/host/CLogger.h"
#include "platform/os/FileSystem.h"

// Every warning here is written as "[W] Host: ...".
constexpr CLogger LOG("Host");

// Defaults the game may override before Initiate reads them: 800x600, 32-bit colour, windowed.
CHostBase::CHostBase() {
    m_ints[HOST_INT_WIDTH] = 800;
    m_ints[HOST_INT_HEIGHT] = 600;
    m_ints[HOST_INT_BPP] = 32;
    m_bools[HOST_BOOL_WINDOWED] = true;
    m_strings[HOST_STRING_TITLE] = "Runeweave 2";
}

// The last reference shuts down an initiated host first, then closes the log, so Shutdown can
// still write to it, and only then calls Destroy.
void CHostBase::Release() {
    if (--m_refs > 0) {
        return;
    }
    if (m_initiated) {
        Shutdown();
    }
    m_log.Close();
    Destroy();
}

// State numbers outside the four lists are NONE, so every setter refuses them and every getter
// gives its empty answer.
CHostBase::Kind CHostBase::KindOf(int state) {
    switch (state) {
    case HOST_FUNC_FRAME:
    case HOST_FUNC_FOCUS_LOST:
    case HOST_FUNC_FOCUS_GAIN:
    case HOST_FUNC_EXIT:
    case HOST_FUNC_DISPLAY_LOST:
        return Kind::FUNC;
    case HOST_STRING_ICON:
    case HOST_STRING_TITLE:
    case HOST_STRING_INI:
    case HOST_STRING_LOG:
        return Kind::STRING;
    case HOST_INT_WIDTH:
    case HOST_INT_HEIGHT:
    case HOST_INT_BPP:
        return Kind::INT;
    case HOST_BOOL_WINDOWED:
    case HOST_BOOL_FLAG_18:
    case HOST_BOOL_FLAG_24:
    case HOST_BOOL_HIDE_CURSOR:
        return Kind::BOOL;
    default:
        return Kind::NONE;
    }
}

// Clears the previous texture error only once both checks pass, so a refused call leaves its own
// reason.
bool CHostBase::BeginTextureLoad(const char* file) {
    if (file == nullptr) {
        m_textureError = "no file name";
        return false;
    }
    if (!m_initiated) {
        m_textureError = "the host is not initiated";
        return false;
    }
    m_textureError.clear();
    return true;
}

bool CHostBase::CheckKind(int state, Kind kind, const char* setter) {
    if (KindOf(state) == kind) {
        return true;
    }
    // Goes through this host's own log, so a wrong setter is recorded, not fatal.
    LOG.Warning(this, "%s ignores state %d, which is not of its kind", setter, state);
    return false;
}

void CHostBase::SetStateBool(int state, bool value) {
    if (CheckKind(state, Kind::BOOL, "SetStateBool")) {
        m_bools[state] = value;
        OnStateChanged(state);
    }
}

void CHostBase::SetStateFunc(int state, HostCallback value) {
    if (CheckKind(state, Kind::FUNC, "SetStateFunc")) {
        m_funcs[state] = value;
        OnStateChanged(state);
    }
}

void CHostBase::SetStateInt(int state, int value) {
    if (CheckKind(state, Kind::INT, "SetStateInt")) {
        m_ints[state] = value;
        OnStateChanged(state);
    }
}

void CHostBase::SetStateString(int state, const char* value) {
    if (!CheckKind(state, Kind::STRING, "SetStateString")) {
        return;
    }
    // A pointer value below 0x10000 is a resource id, not text: passing 101 stores m_iconId 101
    // and clears the icon string.
    if (state == HOST_STRING_ICON && reinterpret_cast<std::uintptr_t>(value) < 0x10000u) {
        m_iconId = static_cast<int>(reinterpret_cast<std::uintptr_t>(value));
        m_strings[state].clear();
    } else {
        if (state == HOST_STRING_ICON) {
            // A real file name drops any earlier resource id.
            m_iconId = 0;
        }
        // Null is stored as "", so GetStateString never answers null.
        m_strings[state] = value != nullptr ? value : "";
    }
    OnStateChanged(state);
}

bool CHostBase::GetStateBool(int state) {
    // A state of another kind answers false here, null, 0 or "" in the getters below.
    return KindOf(state) == Kind::BOOL && m_bools[state];
}

HostCallback CHostBase::GetStateFunc(int state) {
    return KindOf(state) == Kind::FUNC ? m_funcs[state] : nullptr;
}

int CHostBase::GetStateInt(int state) {
    return KindOf(state) == Kind::INT ? m_ints[state] : 0;
}

const char* CHostBase::GetStateString(int state) {
    return KindOf(state) == Kind::STRING ? m_strings[state].c_str() : "";
}

void CHostBase::Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_log.Write(format, args);
    va_end(args);
}

void* CHostBase::LoadResource(const char* file, u32* size) {
    if (size != nullptr) {
        *size = 0;
    }
    std::vector<std::uint8_t> data;
    if (file == nullptr || !ReadWholeFile(file, data)) {
        return nullptr;
    }
    // An empty file still gets a 1-byte buffer, so null always means failure; the size stays 0 as
    // set above.
    void* buffer = std::malloc(data.empty() ? 1 : data.size());
    if (buffer == nullptr) {
        return nullptr;
    }
    if (!data.empty()) {
        std::memcpy(buffer, data.data(), data.size());
    }
    if (size != nullptr) {
        *size = static_cast<u32>(data.size());
    }
    return buffer;
}

void CHostBase::FreeResource(void* data) {
    std::free(data);
}

int CHostBase::IniGetInt(const char* section, const char* key, int defaultValue) {
    return m_settings.GetInt(section, key, defaultValue);
}

const char* CHostBase::IniGetString(const char* section, const char* key, const char* defaultValue) {
    return m_settings.GetString(section, key, defaultValue);
}

// Runs in this order: log first so the warnings below land in it, then the windowed override,
// settings, random seed and frame counters.
void CHostBase::OpenServices() {
    const std::string& logFile = m_strings[HOST_STRING_LOG];
    // A failed open is reported only when a log name was set.
    if (!m_log.Open(logFile) && !logFile.empty()) {
        LOG.Warning(this,
                    "the log file \"%s\" cannot be opened (%s), nor one in the data folder; the log goes to the "
                    "error output",
                    logFile.c_str(), m_log.GetOpenError().c_str());
    }
    // A window for this run only (a test display, a developer's desk): the game reads the mode back
    // for the player's profile only when it changed during the run, so the switch is never stored.
    if (IsEnvironmentFlagOn("RW2_WINDOWED")) {
        m_bools[HOST_BOOL_WINDOWED] = true;
    }
    const std::string& settings = m_strings[HOST_STRING_INI];
    std::string reason;
    if (!m_settings.Load(settings, &reason) && !settings.empty()) {
        // A negative size means the file is missing; otherwise it exists but cannot be read.
        if (GetFileSize(settings) < 0) {
            LOG.Warning(this, "settings file \"%s\" not found, defaults are used", settings.c_str());
        } else {
            LOG.Warning(this, "settings file \"%s\" can't be read (%s), defaults are used", settings.c_str(),
                        reason.c_str());
        }
    } else if (m_settings.GetErrorLine() > 0) {
        // Lines after a bad one are still read; only the failing line number is reported.
        LOG.Warning(this, "settings file \"%s\" does not parse at line %d; lines that do not parse are skipped",
                    settings.c_str(), m_settings.GetErrorLine());
    }
    // Seeded from the clock, so every run gets different random numbers.
    m_random.Seed(static_cast<u32>(std::time(nullptr)));
    m_delta = 0.0f;
    m_fps = 0;
    m_fpsTime = 0.0;
    m_fpsFrames = 0;
}

void CHostBase::CloseServices() {
    // The log stays open until the last reference goes (Release): whoever still holds the host after
    // Shutdown, such as the profile store's final save, must be able to report a failure in the file.
}

void CHostBase::CountFrame(float dt) {
    m_delta = dt;
    m_fpsTime += dt;
    ++m_fpsFrames;
    if (m_fpsTime >= 1.0) {
        m_fps = m_fpsFrames;
        m_fpsFrames = 0;
        // Drops only the whole seconds, so a 2.5 s stall leaves 0.5 to count towards the next
        // second.
        m_fpsTime -= static_cast<long long>(m_fpsTime);
    }
}

bool CHostBase::CallFunc(int state) {
    // False when no function is set or the state is not a function state.
    HostCallback fn = GetStateFunc(state);
    return fn != nullptr && fn();
}
