// The settings file ("config.ini") as the host reads it for the game: sections and keys compare without
// regard to case, surrounding white space and quotes are dropped, the first of a repeated key wins.
#pragma once

#include <cstddef>
#include <map>
#include <string>

class CHostSettings {
public:
    // Largest settings file read; a real one is a few lines.
    static constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;

    // Reads the file; false when it is missing or unreadable (every read then gives its default), with
    // *reason (when given) saying why in a few words for a log line.
    bool Load(const std::string& file, std::string* reason = nullptr);
    // Takes the settings from text (tests). Lines that do not parse are skipped; the others count.
    bool LoadFromText(const std::string& text);
    void Clear() {
        m_values.clear();
        m_errorLine = 0;
    }
    // The first line (from 1) of the last text read that did not parse; 0 when every line did.
    int GetErrorLine() const { return m_errorLine; }

    // Missing or empty: the default; otherwise strtol base 10.
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // Missing: the default. The text stays valid until the next GetString call.
    const char* GetString(const char* section, const char* key, const char* defaultValue);

private:
    static std::string MakeKey(const char* section, const char* key);
    static int OnValue(void* user, const char* section, const char* name, const char* value);

    std::map<std::string, std::string> m_values;
    std::string m_lastString;
    int m_errorLine = 0;
};
