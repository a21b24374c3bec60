// The level packer: turns the readable level texts of content/levels/ into the game's levels file
// "data/levels/levels.dat". Usage: levelpack <output file> <level text>... Every mistake in the texts is
// reported as "file:line: message" on stderr, and nothing is written unless all texts are sound.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/levelpack/CLevelTextReader.h"

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;

// Writes beside the target first, so a failed run never leaves a half-written levels file.
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& data) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
    }
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out.flush()) {
            fs::remove(temp, error);
            return false;
        }
    }
    fs::rename(temp, target, error);
    if (error) {
        fs::remove(temp, error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: levelpack <output levels file> <level text>...\n");
        return EXIT_USAGE;
    }
    CLevelTextReader reader;
    for (int i = 2; i < argc; ++i) {
        reader.ReadFile(argv[i]);
    }
    if (reader.GetErrors().empty()) {
        reader.CheckComplete();
    }
    if (!reader.GetErrors().empty()) {
        for (const std::string& error : reader.GetErrors()) {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        std::fprintf(stderr, "levelpack: %zu mistake(s); %s was not written\n", reader.GetErrors().size(), argv[1]);
        return EXIT_BAD_INPUT;
    }
    std::vector<std::uint8_t> file = reader.BuildLevelsFile();
    if (!WriteFileReplacing(argv[1], file)) {
        std::fprintf(stderr, "levelpack: %s cannot be written\n", argv[1]);
        return EXIT_BAD_INPUT;
    }
    std::printf("levelpack: %zu levels written to %s\n", reader.GetLevels().size(), argv[1]);
    return EXIT_OK;
}
