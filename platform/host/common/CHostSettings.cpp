// Settings file reads for the hosts, over inih.
#include "platform/host/common/CHostSettings.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include <ini.h>

#include "platform/os/FileSystem.h"

namespace {

// A null text gives an empty string.
std::string Lower(const char* text) {
    std::string out = text != nullptr ? text : "";
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    std::string out = text.substr(begin, end - begin);
    // Only one pair of matching quotes is dropped: 'abc' becomes abc, while "abc' is kept as it
    // stands.
    if (out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front()) {
        out = out.substr(1, out.size() - 2);
    }
    return out;
}

} // namespace

// The newline separates the parts, so section "a" with key "bc" never meets section "ab" with key
// "c".
std::string CHostSettings::MakeKey(const char* section, const char* key) {
    return Lower(section) + '\n' + Lower(key);
}

int CHostSettings::OnValue(void* user, const char* section, const char* name, const char* value) {
    auto* self = static_cast<CHostSettings*>(user);
    // emplace leaves an existing entry alone, so the first value of a repeated key wins.
    self->m_values.emplace(MakeKey(section, name), Trim(value != nullptr ? value : ""));
    // Returning nonzero tells inih the line was accepted, so no line counts as an error because of
    // this handler.
    return 1;
}

bool CHostSettings::Load(const std::string& file, std::string* reason) {
    Clear();
    std::vector<std::uint8_t> data;
    if (file.empty()) {
        if (reason != nullptr) {
            *reason = "no file name";
        }
        return false;
    }
    if (!ReadWholeFile(file, data, MAX_FILE_BYTES, reason)) {
        return false;
    }
    return LoadFromText(std::string(data.begin(), data.end()));
}

bool CHostSettings::LoadFromText(const std::string& text) {
    Clear();
    int result = ::ini_parse_string(text.c_str(), &CHostSettings::OnValue, this);
    // inih gives the first bad line as a positive number and 0 when every line parsed. Since only
    // a negative result means failure, text with bad lines still returns true.
    m_errorLine = result > 0 ? result : 0;
    return result >= 0;
}

int CHostSettings::GetInt(const char* section, const char* key, int defaultValue) const {
    auto it = m_values.find(MakeKey(section, key));
    if (it == m_values.end() || it->second.empty()) {
        return defaultValue;
    }
    // strtol reads the leading digits, so "12abc" gives 12 and "abc" gives 0.
    return static_cast<int>(std::strtol(it->second.c_str(), nullptr, 10));
}

const char* CHostSettings::GetString(const char* section, const char* key, const char* defaultValue) {
    auto it = m_values.find(MakeKey(section, key));
    // A key stored with an empty value returns "", unlike GetInt, which falls back to its default.
    // A null default also gives "".
    m_lastString = (it == m_values.end()) ? (defaultValue != nullptr ? defaultValue : "") : it->second;
    return m_lastString.c_str();
}
