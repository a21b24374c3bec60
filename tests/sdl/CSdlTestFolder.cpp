// Temporary folders for the SDL tests.
#include "tests/sdl/CSdlTestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

// mkdtemp rewrites the XXXXXX in place, so it needs a writable NUL-terminated copy rather than the
// string's own buffer. If it fails, m_path keeps the raw pattern, which names no real folder.
CSdlTestFolder::CSdlTestFolder() {
    std::string pattern = (fs::temp_directory_path() / "rw2sdl-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = ::mkdtemp(buffer.data());
    m_path = made != nullptr ? made : pattern;
}

CSdlTestFolder::~CSdlTestFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string CSdlTestFolder::Write(const std::string& name, const std::string& contents) const {
    std::string path = File(name);
    std::error_code ignored;
    // Parent folders are made so names such as "sub/a.ogg" work; if that fails, the stream does
    // not open and the write does nothing.
    fs::create_directories(fs::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return path;
}
