// The game's log lines, one per call, each marked with its level and the part of the game that writes
// it: "[E] Font: File data/x.fnt is not font". A file names its part once, in a logger it keeps beside
// its code, and every line it writes through the host then carries the same mark and name.
#pragma once

#include <cstdarg>
#include <string>

class Hge;

class CLogger {
public:
    // `component` is the name written after the level mark and before ": " ("Font"); null writes the
    // line without a name ("[E] Levels file not found"). The text is not copied: pass a literal.
    constexpr explicit CLogger(const char* component = nullptr) : m_component(component) {}

    // One line through `host`'s log: the level mark ("[Fatal Error] ", "[E] ", "[W] ", "[I] "), the
    // component, then the text made from `format` with printf rules (text formatted beforehand goes
    // through "%s"). A null host writes nothing (a part that runs before the host exists).
    void Fatal(Hge* host, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void Error(Hge* host, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void Warning(Hge* host, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void Info(Hge* host, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    // The text `format` makes with `args` under printf rules, whatever its length ("" on a bad format).
    static std::string FormatText(const char* format, va_list args);

private:
    void Write(Hge* host, const char* level, const char* format, va_list args) const;

    const char* m_component;
};
