// The resource manager's text tables: the UTF-16 text file's numbered lines and the text variables
// bound to them by key.
#include "engine/assets/CFResource.h"

#include "engine/assets/ScriptString.h"
#include "engine/core/TextUtils.h"
#include "platform/host/CLogger.h"
#include "platform/os/FileSystem.h"

// Same log name as the script side, so both write under one heading.
constexpr CLogger LOG("Resource");

namespace {

constexpr wchar_t BYTE_ORDER_MARK = 0xFEFF;
constexpr int MAX_TEXT_NUMBER = 99999;
constexpr std::size_t MIN_LINE_LENGTH = 9;
constexpr std::size_t NUMBER_START = 1;
constexpr std::size_t NUMBER_LENGTH = 5;
constexpr std::size_t TEXT_START = 8;
// Room for every one of the 100000 text numbers at a long paragraph each.
constexpr std::size_t MAX_TEXT_FILE_BYTES = 64u * 1024 * 1024;

// The text number of a "$NNNNN  text" line, read like _wtoi from its five number characters; -1 when the
// number is negative or its digits run on past the five characters (a number outside 0..99999).
int ReadTextNumber(const std::wstring& line) {
    std::size_t i = NUMBER_START;
    std::size_t end = NUMBER_START + NUMBER_LENGTH;
    // Leading blanks count toward the five number characters, as in _wtoi.
    while (i < end && (line[i] == L' ' || line[i] == L'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < end && (line[i] == L'-' || line[i] == L'+')) {
        negative = line[i] == L'-';
        ++i;
    }
    int value = 0;
    bool digits = false;
    // A digit past the five characters rejects the line, e.g. "$123456 x".
    while (i < line.size() && line[i] >= L'0' && line[i] <= L'9') {
        if (i >= end) {
            return -1;
        }
        value = value * 10 + static_cast<int>(line[i] - L'0');
        digits = true;
        ++i;
    }
    if (negative && digits && value != 0) {
        return -1;
    }
    return value <= MAX_TEXT_NUMBER ? value : -1;
}

void ReplaceEscapedLineFeeds(std::wstring& line) {
    std::size_t at = 0;
    while ((at = line.find(L"\\n", at)) != std::wstring::npos) {
        // The two characters \n become one line feed, and the search resumes just after it.
        line.replace(at, 2, 1, L'\n');
        ++at;
    }
}

} // namespace

void CFResource::AddTextFile(ScriptString* file) {
    std::string name = file != nullptr ? file->GetText() : "";
    if (file != nullptr) {
        file->Release();
    }
    AddTextFileNamed(name);
}

void CFResource::AddTextFileNamed(const std::string& file) {
    // Only the first text file loads; a later call just warns.
    if (!m_textLines.empty()) {
        LOG.Warning(m_hge, "Text data already loaded");
        return;
    }
    m_textFile = file;
    // Each failure path below sets this to a phrase naming the problem.
    m_textFileFault.clear();
    std::vector<std::uint8_t> data;
    std::string reason;
    if (!ReadWholeFile(file, data, MAX_TEXT_FILE_BYTES, &reason)) {
        LOG.Error(m_hge, "Can't load data from file %s (%s)", file.c_str(), reason.c_str());
        m_textFileFault = "cannot be read (" + reason + ")";
        return;
    }
    if (data.size() < 3) {
        LOG.Warning(m_hge, "File %s too small", file.c_str());
        m_textFileFault = "is too small";
        return;
    }
    // The first two bytes must be the little-endian byte order mark.
    if (static_cast<wchar_t>(data[0] | (data[1] << 8)) != BYTE_ORDER_MARK) {
        LOG.Error(m_hge, "File %s is not in UTF-16 format", file.c_str());
        m_textFileFault = "is not in UTF-16 format";
        return;
    }
    std::wstring text;
    text.reserve((data.size() - 2) / 2);
    // A trailing odd byte is ignored.
    for (std::size_t i = 2; i + 1 < data.size(); i += 2) {
        wchar_t unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) {
            break; // the text ends at its first 0 character
        }
        text += unit;
    }
    std::vector<std::wstring> lines;
    SplitString(text, lines, L"\n");
    for (std::wstring& line : lines) {
        // Escapes are replaced before the length check, so each \n counts as one character.
        ReplaceEscapedLineFeeds(line);
        if (line.size() < MIN_LINE_LENGTH || line[0] != L'$') {
            continue;
        }
        int number = ReadTextNumber(line);
        if (number < 0) {
            continue;
        }
        // The table grows to the highest number; gaps stay empty, and a repeated number overwrites
        // the earlier text.
        if (static_cast<std::size_t>(number) >= m_textLines.size()) {
            m_textLines.resize(static_cast<std::size_t>(number) + 1);
        }
        m_textLines[static_cast<std::size_t>(number)] = line.substr(TEXT_START);
    }
}

void CFResource::AddText(ScriptString* key, int font, int line, int lineSpacing, int spacing, int alignment) {
    CFTextEntry entry;
    entry.font = font;
    entry.key = key != nullptr ? key->GetText() : "";
    entry.lineSpacing = lineSpacing;
    entry.spacing = spacing;
    entry.alignment = alignment;
    entry.line = line;
    // A line the file did not define binds an empty text.
    if (line >= 0 && line < static_cast<int>(m_textLines.size())) {
        entry.text = m_textLines[static_cast<std::size_t>(line)];
    }
    m_texts.push_back(entry);
    // The handle is released only after its text is copied.
    if (key != nullptr) {
        key->Release();
    }
}

CFTextEntry* CFResource::FindText(const char* key) {
    std::string name = key != nullptr ? key : "";
    for (CFTextEntry& entry : m_texts) {
        // With duplicate keys, the first entry added wins.
        if (entry.key == name) {
            return &entry;
        }
    }
    return nullptr;
}

CFTextEntry* CFResource::GetTextEntry(int index) {
    if (index < 0 || index >= static_cast<int>(m_texts.size())) {
        return nullptr;
    }
    return &m_texts[static_cast<std::size_t>(index)];
}

bool CFResource::SetTextW(const char* key, const wchar_t* text) {
    CFTextEntry* entry = FindText(key);
    if (entry == nullptr) {
        return false;
    }
    // A null text empties the entry.
    entry->text = text != nullptr ? text : L"";
    return true;
}

bool CFResource::SetText(const char* key, const char* text) {
    // A narrow text is widened with StringToWide before it is stored.
    return SetTextW(key, StringToWide(text).c_str());
}

const wchar_t* CFResource::GetText(const char* key) {
    CFTextEntry* entry = FindText(key);
    // The pointer stays valid only until the entry's text is changed.
    return entry != nullptr ? entry->text.c_str() : nullptr;
}
