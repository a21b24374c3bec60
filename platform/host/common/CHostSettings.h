// The settings file ("config.ini") as the host reads it for the game: sections and keys compare without
// regard to case, surrounding white space and quotes are dropped, the first of a repeated key wins.
#pragma once

#include <map>
#include <string>

class CHostSettings {
public:
    // Reads the file; false when it is missing or unreadable (every read then gives its default).
    bool Load(const std::string& file);
    // Takes the settings from text (tests).
    bool LoadFromText(const std::string& text);
    void Clear() { m_values.clear(); }

    // Missing or empty: the default; otherwise strtol base 10.
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // Missing: the default. The text stays valid until the next GetString call.
    const char* GetString(const char* section, const char* key, const char* defaultValue);

private:
    static std::string MakeKey(const char* section, const char* key);
    static int OnValue(void* user, const char* section, const char* name, const char* value);

    std::map<std::string, std::string> m_values;
    std::string m_lastString;
};
