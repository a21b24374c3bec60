// The host's log file and its copy in memory.
#include "platform/host/common/CHostLog.h"

#include "platform/host/CLogger.h"
#include "platform/os/FileSystem.h"

namespace {

// Fatal lines reach the error output whether or not the log file is open.
bool IsFatalLine(const std::string& line) {
    return line.compare(0, 13, "[Fatal Error]") == 0;
}

} // namespace

bool CHostLog::Open(const std::string& file) {
    Close();
    m_openError.clear();
    if (file.empty()) {
        return false;
    }
    m_path = ResolvePath(file);
    m_file = std::fopen(m_path.c_str(), "w");
    if (m_file == nullptr) {
        m_openError = LastErrorText();
        // Without a data folder there is no second place (never the root folder).
        std::string folder = GetCommonDataFolder();
        std::string name = m_path.substr(m_path.rfind('/') == std::string::npos ? 0 : m_path.rfind('/') + 1);
        m_path = folder + "/" + name;
        m_file = folder.empty() ? nullptr : std::fopen(m_path.c_str(), "w");
    }
    if (m_file == nullptr) {
        // A game folder that cannot be written (a read-only medium) still leaves its lines somewhere.
        m_path.clear();
        m_toErrorOutput = true;
        for (std::size_t i = m_lines.size() - m_pending; i < m_lines.size(); ++i) {
            if (!IsFatalLine(m_lines[i])) {
                std::fprintf(stderr, "%s\n", m_lines[i].c_str());
            }
        }
        m_pending = 0;
        return false;
    }
    m_openError.clear();
    for (std::size_t i = m_lines.size() - m_pending; i < m_lines.size(); ++i) {
        std::fprintf(m_file, "%s\n", m_lines[i].c_str());
    }
    m_pending = 0;
    std::fflush(m_file);
    return true;
}

void CHostLog::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_toErrorOutput = false;
}

void CHostLog::Write(const char* format, va_list args) {
    WriteLine(CLogger::FormatText(format, args));
}

void CHostLog::WriteLine(const std::string& line) {
    m_lines.push_back(line);
    if (IsFatalLine(line) || (m_file == nullptr && m_toErrorOutput)) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (m_file == nullptr) {
        m_pending += m_toErrorOutput ? 0 : 1;
        return;
    }
    std::fprintf(m_file, "%s\n", line.c_str());
    std::fflush(m_file);
}

int CHostLog::Count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : m_lines) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}
