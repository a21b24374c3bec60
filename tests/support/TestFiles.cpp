// Test helpers that need no host.
#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"

namespace fs = std::filesystem;

// Creates a fresh, uniquely named folder under the system temp directory: mkdtemp needs a
// writable, null-terminated buffer whose trailing XXXXXX it replaces, so the pattern is copied
// into a vector first.
CTempFolder::CTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "rw2test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = ::mkdtemp(buffer.data());
    m_path = made != nullptr ? made : pattern;
}

// Deletes the whole tree, reporting errors into a discarded error_code so the destructor never
// throws.
CTempFolder::~CTempFolder() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string CTempFolder::Write(const std::string& name, const std::string& contents) const {
    return Write(name, std::vector<std::uint8_t>(contents.begin(), contents.end()));
}

// Parent directories are created first, so a name like "a/b.bin" works, and trunc replaces any
// earlier file of that name.
std::string CTempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& contents) const {
    std::string path = File(name);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    return path;
}

// Starts from an empty file and lets resize_file extend it to `size` bytes, which read back as
// zeros without being written.
std::string CTempFolder::WriteSparse(const std::string& name, unsigned long long size) const {
    std::string path = Write(name, std::string());
    fs::resize_file(path, size);
    return path;
}

// Makes a named pipe that only the owner may read and write.
std::string CTempFolder::MakeFifo(const std::string& name) const {
    std::string path = File(name);
    fs::create_directories(fs::path(path).parent_path());
    ::mkfifo(path.c_str(), 0600);
    return path;
}

// Changes the working directory of the whole process; the previous one is kept so the destructor
// can restore it.
CWorkingDirectory::CWorkingDirectory(const std::string& path) {
    m_previous = fs::current_path().string();
    fs::current_path(path);
}

CWorkingDirectory::~CWorkingDirectory() {
    std::error_code ignored;
    fs::current_path(m_previous, ignored);
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a zero-filled profiles file image: the header's version, a count of 1 and the windowed
// flag, then the player's raw record placed directly after the header.
std::vector<std::uint8_t> OnePlayerProfilesFile(const PlayerProfile& player, bool windowed) {
    std::vector<std::uint8_t> image(ProfilesFileImage::SIZE, 0);
    RecordBytes::WriteU32(image.data(), ProfilesFileHeader::OFFSET_VERSION, ProfilesFileImage::VERSION);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 1);
    image[ProfilesFileHeader::OFFSET_WINDOWED] = windowed ? 1 : 0;
    std::memcpy(image.data() + ProfilesFileHeader::SIZE, player.bytes, PlayerProfile::SIZE);
    return image;
}

// Links every entry of the game folder into a new folder, except the log, so the game writes its
// log here and not into the shared folder.
std::string MakePrivateGameFolder(const std::string& parent) {
    std::string game = parent + "/game";
    std::filesystem::create_directories(game);
    for (const auto& entry : std::filesystem::directory_iterator(RW_GAME_DIR)) {
        if (entry.path().filename() != "Runeweave 2.log") {
            std::filesystem::create_symlink(entry.path(), game + "/" + entry.path().filename().string());
        }
    }
    return game;
}

// Walks `file` one component at a time, replacing each linked directory with a real one whose
// entries are linked again, until the file itself is copied. For "effects/effects.as", "effects"
// becomes a real folder of links, then its effects.as link becomes a private copy.
std::string MakeGameFolderWithOwnCopy(const std::string& parent, const std::string& file) {
    std::string game = MakePrivateGameFolder(parent);
    fs::path built = RW_GAME_DIR;
    fs::path own = game;
    for (const fs::path& part : fs::path(file)) {
        built /= part;
        own /= part;
        fs::remove(own);
        if (!fs::is_directory(built)) {
            fs::copy_file(built, own);
            break;
        }
        fs::create_directory(own);
        for (const auto& entry : fs::directory_iterator(built)) {
            fs::create_symlink(entry.path(), own / entry.path().filename());
        }
    }
    return game;
}

std::vector<std::uint8_t> ReadBinaryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A mono 8-bit PCM WAV at 8000 Hz: byte rate equals the sample rate, and 128 is the silent
// midpoint. For 0.5 s: 4000 samples, RIFF size 4036, a 4044-byte file.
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

// Remembers whether the variable was set and its value; a null `value` unsets it, and the
// destructor puts back the earlier state.
CEnvironmentVariable::CEnvironmentVariable(const char* name, const char* value) : m_name(name) {
    const char* previous = std::getenv(name);
    m_hadPrevious = previous != nullptr;
    m_previous = m_hadPrevious ? previous : "";
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

CEnvironmentVariable::~CEnvironmentVariable() {
    if (m_hadPrevious) {
        ::setenv(m_name.c_str(), m_previous.c_str(), 1);
    } else {
        ::unsetenv(m_name.c_str());
    }
}
