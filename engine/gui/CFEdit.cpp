// Edit boxes.
#include "engine/gui/CFEdit.h"

#include "engine/assets/CFResource.h"
#include "engine/core/TextUtils.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Edit");

namespace {

// Key codes typed as the character of the same code: digits, capital letters (and the few codes between
// them), and the space.
constexpr int FIRST_TYPED_KEY = 48; // '0'
constexpr int LAST_TYPED_KEY = 90;  // 'Z'

// Keys 48 through 90 and the space are inserted as the character with the same code, so typed
// letters are always capitals.
bool IsTyped(int key) {
    return (key >= FIRST_TYPED_KEY && key <= LAST_TYPED_KEY) || key == HOST_KEY_SPACE;
}

} // namespace

// The edit box holds its own host interface and releases it in the destructor.
CFEdit::CFEdit(CFResource* resource) : m_hge(hgeCreate(HOST_VERSION)) {
    m_resource = resource;
    m_updateEvent += MakeDelegate(this, &CFEdit::OnUpdate);
}

CFEdit::~CFEdit() {
    m_hge->Release();
}

CFResource* CFEdit::Resources() {
    return m_resource;
}

void CFEdit::ReportMissingKey() {
    // Logged once per bound key; SetTextKey clears the flag, so a new key can be reported again.
    if (m_missingKeyLogged == 0) {
        m_missingKeyLogged = 1;
        LOG.Error(m_hge, "no text entry %s; the edit box keeps its text but nothing shows it", m_key.c_str());
    }
}

void CFEdit::SetTextKey(const char* key) {
    m_key = key != nullptr ? key : "";
    m_missingKeyLogged = 0;
    CFResource* resources = Resources();
    const wchar_t* text = resources != nullptr ? resources->GetText(m_key.c_str()) : nullptr;
    // With no entry, m_text keeps what it had, and the caret still moves to its end.
    if (text == nullptr) {
        ReportMissingKey();
    } else {
        m_text = WideToString(text);
    }
    m_caret = static_cast<int>(m_text.size());
}

void CFEdit::SetText(const char* text) {
    m_text = text != nullptr ? text : "";
    m_caret = static_cast<int>(m_text.size());
    Publish();
}

void CFEdit::Publish() {
    // Before SetTextKey, edits stay in m_text only.
    if (m_key.empty()) {
        return; // not bound to a text entry yet
    }
    CFResource* resources = Resources();
    if (resources == nullptr || !resources->SetText(m_key.c_str(), m_text.c_str())) {
        ReportMissingKey();
    }
}

void CFEdit::OnUpdate(float) {
    m_lastKey = m_hge->GetKey();
    // Zero means no key in this frame: nothing changes and nothing is published.
    if (m_lastKey == 0) {
        return;
    }
    std::string text = m_text;
    const int length = static_cast<int>(text.size());
    if (IsTyped(m_lastKey)) {
        // At the limit a typed key is dropped and the caret stays: with a maximum of 10 and 10
        // characters, "A" changes nothing.
        if (length < m_maxLength) {
            text.insert(static_cast<std::size_t>(m_caret), 1, static_cast<char>(m_lastKey));
            ++m_caret;
        }
    } else if (m_lastKey == HOST_KEY_BACKSPACE) {
        // Backspace removes the character left of the caret: "AB" with caret 2 becomes "A" with
        // caret 1.
        if (m_caret >= 1) {
            text.erase(static_cast<std::size_t>(m_caret - 1), 1);
            --m_caret;
        }
    } else if (m_lastKey == HOST_KEY_DELETE) {
        // Delete removes the character at the caret, and the caret stays where it is.
        if (m_caret < length) {
            text.erase(static_cast<std::size_t>(m_caret), 1);
        }
    } else if (m_lastKey == HOST_KEY_LEFT) {
        m_caret = m_caret > 0 ? m_caret - 1 : 0;
    } else if (m_lastKey == HOST_KEY_RIGHT) {
        m_caret = m_caret < length ? m_caret + 1 : length;
    }
    // Any key, an arrow included, writes the text back and publishes it again.
    m_text = text;
    Publish();
}
