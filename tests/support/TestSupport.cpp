// Helpers shared by the test suites.
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace fs = std::filesystem;

CTempFolder::CTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "rw2test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = ::mkdtemp(buffer.data());
    m_path = made != nullptr ? made : pattern;
}

CTempFolder::~CTempFolder() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string CTempFolder::Write(const std::string& name, const std::string& contents) const {
    return Write(name, std::vector<std::uint8_t>(contents.begin(), contents.end()));
}

std::string CTempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& contents) const {
    std::string path = File(name);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    return path;
}

CWorkingDirectory::CWorkingDirectory(const std::string& path) {
    m_previous = fs::current_path().string();
    fs::current_path(path);
}

CWorkingDirectory::~CWorkingDirectory() {
    std::error_code ignored;
    fs::current_path(m_previous, ignored);
}

CTestHost::CTestHost(bool initiate) {
    m_host = static_cast<CHeadlessHost*>(hgeCreate(HOST_VERSION));
    m_host->SetStateString(HOST_STRING_LOG, m_folder.File("test.log").c_str());
    m_host->SetRandomSeed(12345);
    if (initiate) {
        m_host->Initiate();
        m_host->SetRandomSeed(12345);
    }
}

CTestHost::~CTestHost() {
    m_host->Release();
}

bool CTestHost::LogContains(const std::string& text) const {
    return m_host->GetLog().Contains(text);
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> ReadBinaryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
