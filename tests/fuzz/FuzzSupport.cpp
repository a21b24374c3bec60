// The fuzz targets' private folder and host.
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "platform/host/headless/CHeadlessHost.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned FUZZ_RANDOM_SEED = 12345u;
constexpr const char* WORKING_FOLDER = "/proc/self/cwd";

} // namespace

CFuzzWorld& CFuzzWorld::Get() {
    static CFuzzWorld s_world;
    return s_world;
}

CFuzzWorld::CFuzzWorld() {
    std::string pattern = (fs::temp_directory_path() / "rw2fuzz-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    if (made == nullptr) {
        std::fprintf(stderr, "fuzz: cannot make a folder from %s\n", pattern.c_str());
        std::abort();
    }
    m_madeFolder = made;
    fs::current_path(m_madeFolder);
    // Every path the readers see goes through the working directory's link, the same in every run: the
    // folder's random name would otherwise reach the fuzzer through the paths the code compares, and a
    // run with a fixed seed would try other inputs each time.
    m_folder = WORKING_FOLDER;
    ::setenv("XDG_DATA_HOME", (m_folder + "/xdg").c_str(), 1);
    m_host = static_cast<CHeadlessHost*>(hgeCreate(HOST_VERSION));
    m_host->SetStateString(HOST_STRING_LOG, (m_folder + "/fuzz.log").c_str());
    m_host->Initiate();
    m_host->SetRandomSeed(FUZZ_RANDOM_SEED);
}

// The host reference is never given back: readers and the engine's singletons may still hold the host
// while static objects are destroyed. Only the folder goes.
CFuzzWorld::~CFuzzWorld() {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(m_madeFolder, ignored);
}

std::string CFuzzWorld::Write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    fs::path path = fs::path(m_folder) / name;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size > 0) {
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    return name;
}

void CFuzzWorld::Remove(const std::string& name) const {
    std::error_code ignored;
    fs::remove(fs::path(m_folder) / name, ignored);
}

void CFuzzWorld::BeginInput() const {
    m_host->GetLog().ClearLines();
    m_host->ClearDrawCalls();
    m_host->SetRandomSeed(FUZZ_RANDOM_SEED);
}

bool CFuzzWorld::LogContains(const std::string& text) const {
    return m_host->GetLog().Contains(text);
}

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}
