// Writes the log line of each level: the mark, the component's name, the text.
#include "platform/host/CLogger.h"

#include <cstdio>

#include "platform/host/Hge.h"

// Each level opens its argument list around exactly one Write call, which reads it before va_end.
void CLogger::Fatal(Hge* host, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    Write(host, "[Fatal Error] ", format, args);
    va_end(args);
}

void CLogger::Error(Hge* host, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    Write(host, "[E] ", format, args);
    va_end(args);
}

void CLogger::Warning(Hge* host, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    Write(host, "[W] ", format, args);
    va_end(args);
}

void CLogger::Info(Hge* host, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    Write(host, "[I] ", format, args);
    va_end(args);
}

// Formats into a 1024-byte stack buffer first and only allocates when vsnprintf reports a longer
// text: a 1500-character line gives n = 1500, a 1501-byte string for the terminator, then a resize
// to 1500.
std::string CLogger::FormatText(const char* format, va_list args) {
    char buffer[1024];
    va_list copy;
    // The first pass works on a copy so `args` is still unread for the second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    // A negative count means the format failed; the line is then empty.
    if (n < 0) {
        return std::string();
    }
    if (static_cast<std::size_t>(n) < sizeof(buffer)) {
        return std::string(buffer, static_cast<std::size_t>(n));
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), format, args);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

void CLogger::Write(Hge* host, const char* level, const char* format, va_list args) const {
    // A null host returns before any formatting is done.
    if (host == nullptr) {
        return;
    }
    std::string text = FormatText(format, args);
    // Formatted here, so the host is given the finished text and reads no '%' in it.
    if (m_component != nullptr) {
        host->Log("%s%s: %s", level, m_component, text.c_str());
    } else {
        host->Log("%s%s", level, text.c_str());
    }
}
