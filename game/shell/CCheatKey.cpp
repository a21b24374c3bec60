// The cheat-key watcher.
#include "game/shell/CCheatKey.h"

#include <algorithm>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFFont.h"
#include "engine/assets/CFResource.h"
#include "game/play/CGameProcess.h"
#include "platform/host/CLogger.h"
#include "platform/host/Hge.h"

constexpr CLogger LOG("CCheatKey");

namespace {

constexpr int FULL_ALPHA = 255;

Hge* Host() {
    CFEngine* engine = CFEngine::GetExisting();
    return engine != nullptr ? engine->GetHge() : nullptr;
}

// The one-character text a key code stands for (letter and digit keys give their own character).
char KeyChar(int key) {
    // Only the low byte of the key code is kept.
    return static_cast<char>(key & 0xFF);
}

} // namespace

// Only one watcher is registered at a time: the latest one constructed replaces any earlier one.
CCheatKey* CCheatKey::s_instance = nullptr;

CCheatKey::CCheatKey() {
    s_instance = this;
    CGameProcess::SetCheatKeyFilter(&CCheatKey::ContinuesCode);
    CFEngine* engine = CFEngine::GetExisting();
    CFResource* resources = engine != nullptr ? engine->GetResources() : nullptr;
    m_font = resources != nullptr ? resources->GetFont(FONT) : nullptr;
    Hge* host = Host();
    if (m_font == nullptr && host != nullptr) {
        LOG.Error(host, "no font \"%s\"; the cheat mode notice is not shown", FONT);
    }
    // The two keys toggle the flag rather than set it; m_notice is filled but m_timeLeft stays 0,
    // so Render draws nothing until a typed code starts the clock.
    if (host != nullptr && host->GetKeyState(HOST_KEY_CTRL) && host->GetKeyState(HOST_KEY_ALT)) {
        CGameProcess::SetCheatMode(!CGameProcess::IsCheatMode());
        if (CGameProcess::IsCheatMode()) {
            m_notice = ENABLED;
        }
    }
}

CCheatKey::~CCheatKey() {
    // Only the registered watcher withdraws the filter, so destroying an older watcher leaves a
    // newer one's filter in place.
    if (s_instance == this) {
        s_instance = nullptr;
        CGameProcess::SetCheatKeyFilter(nullptr);
    }
}

bool CCheatKey::IsCheatMode() {
    return CGameProcess::IsCheatMode();
}

bool CCheatKey::ContinuesCode(int key) {
    return s_instance != nullptr && ContinuesCode(s_instance->m_typed, key);
}

bool CCheatKey::ContinuesCode(const std::string& typed, int key) {
    if (key == 0) {
        return false;
    }
    const std::string code(CODE);
    // The longest end of the typed keys that begins the code (the whole code counts as no beginning:
    // a finished code starts over); the key continues it when it is the code's next character.
    std::size_t longest = std::min(typed.size(), CODE_LENGTH - 1);
    for (std::size_t n = longest; n > 0; --n) {
        // Only the longest matching end is tested: if the typed keys end with the code's first
        // three characters, the key counts only when it equals the code's fourth, and shorter
        // matches are not tried.
        if (typed.compare(typed.size() - n, n, code, 0, n) == 0) {
            return code[n] == KeyChar(key);
        }
    }
    return false;
}

void CCheatKey::OnKey(int key) {
    if (key == 0) {
        return;
    }
    // Trimming to ten before the push keeps at most eleven keys: at eleven, one is erased and the
    // new key makes eleven again.
    if (m_typed.size() >= CODE_LENGTH) {
        m_typed.erase(0, m_typed.size() - CODE_LENGTH + 1);
    }
    m_typed.push_back(KeyChar(key));
    // Each full match toggles the flag, so typing the code twice turns cheat mode back off.
    if (m_typed == CODE) {
        m_timeLeft = NOTICE_SECONDS;
        CGameProcess::SetCheatMode(!CGameProcess::IsCheatMode());
        m_notice = CGameProcess::IsCheatMode() ? ENABLED : DISABLED;
    }
}

void CCheatKey::Update(float dt) {
    Hge* host = Host();
    if (host != nullptr) {
        OnKey(host->GetKey());
    }
    // A time of zero means that no notice is running.
    if (m_timeLeft == 0.0f) {
        return;
    }
    m_timeLeft -= dt;
    if (m_timeLeft < 0.0f) {
        m_timeLeft = 0.0f;
        m_alpha = 0;
    } else if (m_timeLeft >= NOTICE_SECONDS - FADE_SECONDS) {
        m_alpha = static_cast<int>((NOTICE_SECONDS - m_timeLeft) * FULL_ALPHA);
    } else if (m_timeLeft >= FADE_SECONDS) {
        m_alpha = FULL_ALPHA;
    } else {
        m_alpha = static_cast<int>(m_timeLeft * FULL_ALPHA);
    }
}

void CCheatKey::Render() {
    if (m_timeLeft == 0.0f || m_font == nullptr) {
        return;
    }
    // The alpha goes in the top byte over white, so the notice fades without changing colour.
    m_font->SetColor((static_cast<unsigned>(m_alpha) << 24) | 0xFFFFFFu);
    m_font->DrawString(NOTICE_X, NOTICE_Y, m_notice, 0);
}
