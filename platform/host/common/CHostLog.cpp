// The host's log file and its copy in memory.
#include "platform/host/common/CHostLog.h"

#include "platform/host/CLogger.h"
#include "platform/os/FileSystem.h"

bool CHostLog::Open(const std::string& file) {
    Close();
    if (file.empty()) {
        return false;
    }
    m_path = ResolvePath(file);
    m_file = std::fopen(m_path.c_str(), "w");
    if (m_file == nullptr) {
        std::string folder = GetCommonDataFolder();
        std::string name = m_path.substr(m_path.rfind('/') == std::string::npos ? 0 : m_path.rfind('/') + 1);
        m_path = folder + "/" + name;
        m_file = std::fopen(m_path.c_str(), "w");
    }
    if (m_file == nullptr) {
        m_path.clear();
        return false;
    }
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
}

void CHostLog::Write(const char* format, va_list args) {
    WriteLine(CLogger::FormatText(format, args));
}

void CHostLog::WriteLine(const std::string& line) {
    m_lines.push_back(line);
    if (line.compare(0, 13, "[Fatal Error]") == 0) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (m_file == nullptr) {
        ++m_pending;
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
