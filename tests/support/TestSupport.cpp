// Helpers shared by the test suites.
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "engine/core/CFEngine.h"
#include "platform/os/COsInstanceLock.h"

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

std::vector<std::uint8_t> MakeSilentWav(double seconds) {
    const std::uint32_t rate = 8000;
    std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    auto le32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F'};
    le32(wav, 36 + samples);
    for (char c : std::string("WAVEfmt ")) {
        wav.push_back(static_cast<std::uint8_t>(c));
    }
    le32(wav, 16);
    wav.insert(wav.end(), {1, 0, 1, 0});
    le32(wav, rate);
    le32(wav, rate);
    wav.insert(wav.end(), {1, 0, 8, 0, 'd', 'a', 't', 'a'});
    le32(wav, samples);
    wav.resize(wav.size() + samples, 128);
    return wav;
}

CTestEngine::CTestEngine(const std::string& title) {
    COsInstanceLock::SetLockFolder(m_folder.Path());
    m_engine = CFEngine::GetInstance();
    m_engine->GetSettings()->title = title;
    m_engine->GetSettings()->logFile = m_folder.File("engine.log");
    m_engine->Init();
    m_host = CHeadlessHost::Get();
    if (m_host != nullptr) {
        m_host->SetRandomSeed(12345);
    }
}

CTestEngine::~CTestEngine() {
    delete m_engine;
    COsInstanceLock::SetLockFolder("");
}
