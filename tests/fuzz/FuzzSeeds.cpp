// rw_fuzz_seeds: makes the fuzz targets' small seed corpora at build time from the built data set and
// from the game's own writers, so no binary seed is kept in the source tree.
//
//   rw_fuzz_seeds <game folder> <seed folder>
//
// Writes <seed folder>/<target>/<files>: the levels, text, font and settings files of the data set as
// they are; profiles files written by the profile store; the resource script's compiled cache (as the
// target takes it: the byte code after the cache header), from the data set's script and from a tiny
// one; short WAV files cut from a sound of the data set; small pictures of the data set, and JPEG 2000
// pictures and GIF masks from the codec's writers. Particle seeds come from the particle tool (the
// build runs it beside this program). Exit status 0 when every seed was written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include "engine/assets/CFResource.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/RecordBytes.h"
#include "platform/codec/GifWriter.h"
#include "platform/codec/J2kEncoder.h"
#include "platform/host/Hge.h"

namespace fs = std::filesystem;

namespace {

// The byte code handed to the script cache target starts this many bytes into the cache file, so
// MakeCacheSeed drops that many from the front and the target writes its own header back with the
// game's cache writer.
constexpr std::size_t CACHE_HEADER_SIZE = 16;
// Frames, not samples: a stereo sound gives 400 × 2 = 800 samples, 1600 bytes at 16 bits.
constexpr long WAVE_FRAMES = 400;
constexpr std::size_t SMALL_PICTURES = 2;
// One small module, so the cache seed stays small.
const char* const TINY_SCRIPT = "void LoadAnimations(CFResource@ r) {\n"
                                "  r.CreateModule(\"Fuzz\");\n"
                                "  int t = r.AddTexture(\"pic\", \"gfx/pic.png\");\n"
                                "  int s = r.AddSprite(\"pic\", t, 0, 0, 8, 8);\n"
                                "  r.CreateEffect(\"main\", 2, 100);\n"
                                "  r.CreateObjectGfx(\"pic\", 0);\n"
                                "  r.AddFrameGfx(-1, s, 255, 255, 255, 255, 1, 2, 1, 1, 0, 0, 0, 0, 0, 0);\n"
                                "  r.AddNamedPart(\"loop\", 0, 1, 0);\n"
                                "}\n";

// Set by any failed step. Work goes on after a failure, so one run reports every seed it could not
// make, and main turns this into exit status 1.
bool s_failed = false;

void Fail(const std::string& what) {
    std::fprintf(stderr, "rw_fuzz_seeds: %s\n", what.c_str());
    s_failed = true;
}

// Gives an empty vector when the file cannot be opened, so callers cannot tell a missing file from
// an empty one.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parent folders are made first, so seeds can go straight into <seed folder>/<target>. A failed
// write is only recorded through Fail, and the caller carries on.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fail("cannot write " + path.string());
    }
}

// An empty source counts as unreadable: a seed of zero bytes is never copied.
void CopySeed(const fs::path& from, const fs::path& to) {
    std::vector<std::uint8_t> bytes = ReadFile(from);
    if (bytes.empty()) {
        Fail("cannot read " + from.string());
        return;
    }
    WriteFile(to, bytes);
}

// Little-endian, as WAV fields are: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A PCM WAV file of interleaved 16-bit samples, or 8-bit ones made from them.
std::vector<std::uint8_t> MakeWave(const std::vector<std::int16_t>& samples, int channels, long rate, int bits) {
    std::vector<std::uint8_t> data;
    for (std::int16_t s : samples) {
        if (bits == 8) {
            // Shifting keeps the high byte, and adding 128 makes it unsigned as 8-bit PCM wants:
            // -32768 becomes 0, 0 becomes 128, and 32767 becomes 255.
            data.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
        } else {
            Put16(data, static_cast<std::uint16_t>(s));
        }
    }
    // Bytes per frame: 2 channels × 16 bits / 8 = 4, which also gives the byte rate below as rate
    // × 4.
    int blockAlign = channels * bits / 8;
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after its own field: the 44-byte header less 8, plus the
    // data. For 1600 data bytes it is 1636.
    Put32(wav, static_cast<std::uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) {
        wav.push_back(static_cast<std::uint8_t>(c));
    }
    // Format chunk of 16 bytes, format 1 (PCM).
    Put32(wav, 16);
    Put16(wav, 1);
    Put16(wav, static_cast<std::uint16_t>(channels));
    Put32(wav, static_cast<std::uint32_t>(rate));
    Put32(wav, static_cast<std::uint32_t>(rate * blockAlign));
    Put16(wav, static_cast<std::uint16_t>(blockAlign));
    Put16(wav, static_cast<std::uint16_t>(bits));
    for (char c : std::string("data")) {
        wav.push_back(static_cast<std::uint8_t>(c));
    }
    Put32(wav, static_cast<std::uint32_t>(data.size()));
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

// The smallest files with the extension under the folder, smallest first.
std::vector<fs::path> SmallestFiles(const fs::path& folder, const std::string& extension, std::size_t count) {
    std::vector<fs::path> files;
    // Throws std::filesystem::filesystem_error when the folder does not exist, because no
    // error_code is passed. Files of equal size may come in any order, since std::sort is not
    // stable.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return fs::file_size(a) < fs::file_size(b); });
    files.resize(std::min(files.size(), count));
    return files;
}

void MakeWaveSeeds(const fs::path& game, const fs::path& out) {
    // Only the single smallest sound is decoded. Both WAV seeds share its channel count and rate.
    std::vector<fs::path> sounds = SmallestFiles(game / "sfx", ".ogg", 1);
    if (sounds.empty()) {
        Fail("no sound in " + game.string());
        return;
    }
    OggVorbis_File vf;
    if (ov_fopen(sounds[0].c_str(), &vf) != 0) {
        Fail("cannot decode " + sounds[0].string());
        return;
    }
    vorbis_info* info = ov_info(&vf, -1);
    int channels = info->channels;
    long rate = info->rate;
    // Room for at most WAVE_FRAMES frames. wanted is counted in bytes, two per 16-bit sample.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(WAVE_FRAMES * channels));
    long wanted = static_cast<long>(samples.size() * 2);
    long done = 0;
    int section = 0;
    while (done < wanted) {
        // Asks for little-endian, 16-bit, signed samples. ov_read may return fewer bytes than
        // asked, so the loop keeps reading until the buffer is full, the stream ends (0) or a read
        // fails (negative).
        long n = ov_read(&vf, reinterpret_cast<char*>(samples.data()) + done, static_cast<int>(wanted - done), 0, 2, 1,
                         &section);
        if (n <= 0) {
            break;
        }
        done += n;
    }
    ov_clear(&vf);
    // A sound shorter than WAVE_FRAMES leaves only what was decoded: 300 stereo frames give 600
    // samples.
    samples.resize(static_cast<std::size_t>(done / 2));
    WriteFile(out / "wave" / "pcm16.wav", MakeWave(samples, channels, rate, 16));
    WriteFile(out / "wave" / "pcm8.wav", MakeWave(samples, channels, rate, 8));
}

void MakeProfileSeeds(const fs::path& work, const fs::path& out) {
    ::setenv("XDG_DATA_HOME", (work / "xdg").c_str(), 1);
    CProfileStore* store = new CProfileStore();
    store->SetSaveAtExit(false);
    const ProfilesFileImage& image = store->GetImage();
    // Copies the whole image as it stands when called. Each seed below is therefore a snapshot of
    // the players created so far, and empty.dat holds none.
    auto bytes = [&image]() {
        const std::uint8_t* p = image.Bytes();
        return std::vector<std::uint8_t>(p, p + ProfilesFileImage::SIZE);
    };
    WriteFile(out / "profiles" / "empty.dat", bytes());
    store->CreateProfile("Ann");
    store->CreateProfile("Bartholomew Long");
    store->CreateProfile("Cy");
    store->GetProfile(1)->SetTotalScore(12345);
    store->SetCurrentProfile(1);
    WriteFile(out / "profiles" / "three.dat", bytes());
    // The same players under a count that leaves two of them out.
    std::vector<std::uint8_t> shortCount = bytes();
    // Three player records stay in the file, but the header claims one player.
    RecordBytes::WriteI32(shortCount.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 1);
    WriteFile(out / "profiles" / "short-count.dat", shortCount);
    // The same file cut inside the third player's record, and grown by bytes appended to it.
    std::vector<std::uint8_t> cut = bytes();
    // The header, two whole records and 100 bytes of the third. A short-file load keeps the two
    // whole records and zeros the rest, which is what CheckShortFile in the profiles target
    // expects.
    cut.resize(ProfilesFileHeader::SIZE + 2 * PlayerProfile::SIZE + 100);
    WriteFile(out / "profiles" / "cut.dat", cut);
    std::vector<std::uint8_t> grown = bytes();
    // The full image with 64 extra bytes past its end.
    grown.insert(grown.end(), 64, 0xA5);
    WriteFile(out / "profiles" / "grown.dat", grown);
    delete store;
}

// Compiles the script in a folder of its own and keeps the cache's byte code.
void MakeCacheSeed(const fs::path& work, const std::string& script, const fs::path& seed) {
    fs::path folder = work / "effects";
    fs::create_directories(folder);
    // Removing the previous cache first means a script that fails to compile leaves no cache file,
    // rather than the last call's cache, which would pass the size check below.
    fs::remove(folder / "effects.bc");
    WriteFile(folder / "effects.as", std::vector<std::uint8_t>(script.begin(), script.end()));
    // Made with a path relative to the working directory, which main set to the work folder, so
    // the cache lands at folder / "effects.bc".
    CFResource* resources = new CFResource("effects/effects.as");
    resources->Release();
    std::vector<std::uint8_t> cache = ReadFile(folder / "effects.bc");
    // A cache no longer than its header holds no byte code to fuzz.
    if (cache.size() <= CACHE_HEADER_SIZE) {
        Fail("the script did not compile into a cache");
        return;
    }
    WriteFile(seed, std::vector<std::uint8_t>(cache.begin() + CACHE_HEADER_SIZE, cache.end()));
}

void MakeCodecSeeds(const fs::path& out) {
    const int width = 12;
    const int height = 8;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    std::vector<std::uint8_t> gray(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Every pixel gets 0x80 in its top byte, with the lower 24 bits varying from pixel to
        // pixel.
        pixels[i] = 0x80000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFFu);
        // Wraps past 255: pixel 52 gives 260, stored as 4.
        gray[i] = static_cast<std::uint8_t>(i * 5);
    }
    std::string error;
    fs::create_directories(out / "image_j2k");
    fs::create_directories(out / "image_mask");
    J2kEncodeOptions options;
    if (!J2kEncodeArgb((out / "image_j2k" / "small.jp2").string(), pixels.data(), width, height, true, options,
                       &error)) {
        Fail(error);
    }
    // The second picture is encoded as a bare codestream at ratio 8, so the JPEG 2000 target gets
    // both forms.
    options.codestream = true;
    options.ratio = 8.0f;
    if (!J2kEncodeArgb((out / "image_j2k" / "small.j2k").string(), pixels.data(), width, height, false, options,
                       &error)) {
        Fail(error);
    }
    if (!WriteGifGrayMask((out / "image_mask" / "small.gif").string(), width, height, gray, &error)) {
        Fail(error);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Status 2 marks wrong usage; 1 is kept for seeds that could not be made.
    if (argc != 3) {
        std::fprintf(stderr, "usage: rw_fuzz_seeds <game folder> <seed folder>\n");
        return 2;
    }
    fs::path game = fs::absolute(argv[1]);
    fs::path out = fs::absolute(argv[2]);
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern is copied into a buffer it may
    // change, with a terminating NUL.
    std::string pattern = (fs::temp_directory_path() / "rw2seeds-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        Fail("cannot make a work folder");
        return 1;
    }
    fs::path work = buffer.data();
    // The resource manager and the profile store use paths relative to the working directory, so
    // every temporary file they make lands in the work folder.
    fs::current_path(work);

    // The host is initiated before any reader or writer runs, and its log goes into the work
    // folder.
    Hge* hge = hgeCreate(HOST_VERSION);
    hge->SetStateString(HOST_STRING_LOG, (work / "seeds.log").c_str());
    hge->Initiate();

    CopySeed(game / "data" / "levels" / "levels.dat", out / "levels" / "levels.dat");
    CopySeed(game / "data" / "texts" / "texts.txt", out / "texts" / "texts.txt");
    CopySeed(game / "config.ini", out / "config" / "config.ini");
    for (const fs::path& font : SmallestFiles(game / "DATA" / "FONTS", ".hmchst11", 2)) {
        CopySeed(font, out / "font" / font.filename());
    }
    for (const fs::path& picture : SmallestFiles(game / "gfx", ".png", SMALL_PICTURES)) {
        CopySeed(picture, out / "image_png" / picture.filename());
    }
    for (const fs::path& mask : SmallestFiles(game / "gfx", ".gif", 1)) {
        CopySeed(mask, out / "image_mask" / mask.filename());
    }
    MakeCodecSeeds(out);
    MakeWaveSeeds(game, out);
    MakeProfileSeeds(work, out);
    std::vector<std::uint8_t> script = ReadFile(game / "effects" / "effects.as");
    MakeCacheSeed(work, std::string(script.begin(), script.end()), out / "script_cache" / "effects.body");
    // Runs after the data set's script. MakeCacheSeed reuses the same effects folder and clears
    // the previous cache first.
    MakeCacheSeed(work, TINY_SCRIPT, out / "script_cache" / "tiny.body");

    hge->Shutdown();
    hge->Release();
    std::error_code ignored;
    // Leaves the work folder before removing it. Errors here are ignored, so clean-up never
    // changes the exit status.
    fs::current_path(out, ignored);
    fs::remove_all(work, ignored);
    return s_failed ? 1 : 0;
}
