// The host's log: one line per call in the log file ("Runeweave 2.log"), flushed at once so a crash
// loses nothing, plus a copy in memory for tests. Lines logged before the file opens are kept and
// written first when it does. When no log file can be opened, the lines go to the error output instead.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

class CHostLog {
public:
    ~CHostLog() { Close(); }

    // Truncates (creates) the file and writes the lines kept so far. Falls back to the data folder when
    // the working directory cannot be written. False when neither can be opened: GetOpenError says why,
    // and the lines kept so far and every later one go to the error output until Close.
    bool Open(const std::string& file);
    void Close();

    void Write(const char* format, va_list args);
    void WriteLine(const std::string& line);

    const std::vector<std::string>& GetLines() const { return m_lines; }
    void ClearLines() {
        m_lines.clear();
        m_pending = 0;
    }
    // True when some line contains the text.
    bool Contains(const std::string& text) const { return Count(text) > 0; }
    // How many lines contain the text.
    int Count(const std::string& text) const;
    const std::string& GetPath() const { return m_path; }
    // Why the last Open failed ("Read-only file system"), or "".
    const std::string& GetOpenError() const { return m_openError; }

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::vector<std::string> m_lines;
    std::size_t m_pending = 0; // lines not yet in the file (logged before Open)
    std::string m_openError;
    bool m_toErrorOutput = false; // no file could be opened: lines go to the error output
};
