// Ogg Vorbis and WAV decoding for the mixer.
#include "platform/host/sdl/CSoundDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/host/common/HostMedia.h"
#include "platform/os/FileSystem.h"

namespace {

// The format tag an uncompressed PCM fmt chunk carries; OpenWave refuses every other tag.
constexpr int WAVE_FORMAT_PCM = 1;
// "RIFF", a 32-bit size and "WAVE"; the first chunk starts right after these 12 bytes.
constexpr int RIFF_HEADER_SIZE = 12;
// A four-letter chunk id, then the body's size as 32-bit little-endian; the body follows at once.
constexpr int CHUNK_HEADER_SIZE = 8;
// The fmt fields up to and including bits per sample, at body offset 14, need 16 bytes.
constexpr int FMT_CHUNK_MIN_SIZE = 16;
constexpr int MAX_CHANNELS = 2;
constexpr int BYTES_PER_SAMPLE_16 = 2;
// ov_read arguments asking for little-endian, signed 16-bit words, the layout of std::int16_t on
// the hosts this reads into.
constexpr int VORBIS_LITTLE_ENDIAN = 0;
constexpr int VORBIS_SIGNED = 1;

// Assembled byte by byte, so the result is the same whatever the host's byte order.
std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Only the two tags are checked; the RIFF size field is ignored, and the chunk walk trusts the
// real data size instead.
bool IsWave(const std::vector<std::uint8_t>& data) {
    return data.size() >= RIFF_HEADER_SIZE && std::memcmp(data.data(), "RIFF", 4) == 0 &&
           std::memcmp(data.data() + 8, "WAVE", 4) == 0;
}

} // namespace

CSoundDecoder::~CSoundDecoder() {
    Close();
}

// Can be called again on a closed decoder: ov_clear runs only while m_vorbisOpen is set, and the
// rest goes back to the state where Read gives 0 and Rewind gives false.
void CSoundDecoder::Close() {
    if (m_vorbisOpen) {
        ov_clear(&m_vorbis);
        m_vorbisOpen = false;
    }
    m_wave.clear();
    // clear keeps the capacity; shrink_to_fit gives back the memory of a large WAV.
    m_wave.shrink_to_fit();
    m_wavePos = 0;
    m_channels = 0;
    m_rate = 0;
    m_length = 0.0;
}

bool CSoundDecoder::Open(const std::string& file, std::string* error) {
    // Any earlier file is released first, so one decoder can be reopened on another file.
    Close();
    std::vector<std::uint8_t> data;
    std::string path = ResolvePath(file);
    // Read whole (up to MAX_SOUND_FILE_BYTES) even for Ogg, as that is how the WAV header is
    // tested.
    if (!ReadWholeFile(path, data, MAX_SOUND_FILE_BYTES, error)) {
        return false;
    }
    if (IsWave(data)) {
        return OpenWave(data, error);
    }
    // Ogg is not decoded from this buffer: it is dropped and libvorbisfile opens the resolved path
    // itself, reading the file as it plays.
    data.clear();
    data.shrink_to_fit();
    if (ov_fopen(path.c_str(), &m_vorbis) != 0) {
        *error = "not an Ogg Vorbis or WAV file";
        return false;
    }
    // Set before the channel check so that Close releases the stream on refusal.
    m_vorbisOpen = true;
    vorbis_info* info = ov_info(&m_vorbis, -1);
    if (info == nullptr || info->channels < 1 || info->channels > MAX_CHANNELS || info->rate <= 0) {
        *error = "only mono and stereo sounds can be played";
        Close();
        return false;
    }
    m_channels = info->channels;
    m_rate = static_cast<int>(info->rate);
    double total = ov_time_total(&m_vorbis, -1);
    // ov_time_total gives a negative error code when the length is unknown; that becomes 0
    // seconds.
    m_length = total > 0.0 ? total : 0.0;
    return true;
}

// Walks the chunks in file order; a fmt chunk must come before the data chunk, else the data check
// finds no channels and fails.
bool CSoundDecoder::OpenWave(const std::vector<std::uint8_t>& data, std::string* error) {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::size_t pos = RIFF_HEADER_SIZE;
    while (pos + CHUNK_HEADER_SIZE <= data.size()) {
        std::uint32_t size = ReadLe32(data.data() + pos + 4);
        const std::uint8_t* body = data.data() + pos + CHUNK_HEADER_SIZE;
        // What the file really holds after this chunk's header, which a truncated file makes
        // smaller than size.
        std::size_t available = data.size() - pos - CHUNK_HEADER_SIZE;
        if (std::memcmp(data.data() + pos, "fmt ", 4) == 0) {
            if (available < FMT_CHUNK_MIN_SIZE || ReadLe16(body) != WAVE_FORMAT_PCM) {
                *error = "only uncompressed WAV files can be played";
                return false;
            }
            channels = ReadLe16(body + 2);
            rate = static_cast<int>(ReadLe32(body + 4));
            bits = ReadLe16(body + 14);
        } else if (std::memcmp(data.data() + pos, "data", 4) == 0) {
            if (channels < 1 || channels > MAX_CHANNELS || rate <= 0 || (bits != 8 && bits != 16)) {
                *error = "only 8 or 16-bit mono or stereo WAV files can be played";
                return false;
            }
            // A data chunk claiming more than the file holds is cut to what is there.
            std::size_t bytes = std::min<std::size_t>(size, available);
            std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
            std::size_t samples = bytes / bytesPerSample;
            // A partial frame at the end is dropped: 7 bytes of 16-bit stereo give 3 samples, then
            // 2, one frame.
            samples -= samples % static_cast<std::size_t>(channels);
            m_wave.resize(samples);
            for (std::size_t i = 0; i < samples; ++i) {
                if (bits == 8) {
                    // 8-bit WAV is unsigned around 128: byte 200 gives 18432, 0 gives -32768, 255
                    // gives 32512.
                    m_wave[i] = static_cast<std::int16_t>((static_cast<int>(body[i]) - 128) * 256);
                } else {
                    m_wave[i] = static_cast<std::int16_t>(ReadLe16(body + i * BYTES_PER_SAMPLE_16));
                }
            }
            m_channels = channels;
            m_rate = rate;
            const std::size_t frames = samples / static_cast<std::size_t>(channels); // whole sample frames
            // 88200 frames at 44100 Hz give 2.0 seconds.
            m_length = static_cast<double>(frames) / rate;
            m_wavePos = 0;
            return true;
        }
        // In size_t: a chunk size near 4 GiB must not wrap round to a step of 0 (a walker that never ends).
        pos += CHUNK_HEADER_SIZE + static_cast<std::size_t>(size) + (size & 1u);
    }
    *error = "the WAV file has no sound data";
    return false;
}

int CSoundDecoder::Read(std::int16_t* out, int maxFrames) {
    if (m_channels == 0 || maxFrames <= 0) {
        return 0;
    }
    if (!m_vorbisOpen) {
        // Counts in samples because m_wavePos does: 100 stereo frames are 200 samples.
        std::size_t wanted = static_cast<std::size_t>(maxFrames) * static_cast<std::size_t>(m_channels);
        std::size_t n = std::min(wanted, m_wave.size() - m_wavePos);
        std::copy(m_wave.begin() + static_cast<std::ptrdiff_t>(m_wavePos),
                  m_wave.begin() + static_cast<std::ptrdiff_t>(m_wavePos + n), out);
        m_wavePos += n;
        return static_cast<int>(n / static_cast<std::size_t>(m_channels));
    }
    int frameBytes = m_channels * BYTES_PER_SAMPLE_16;
    // 1024 stereo frames ask for 1024 * 4 = 4096 bytes; ov_read may give fewer per call, so it
    // loops.
    int wantedBytes = maxFrames * frameBytes;
    int done = 0;
    char* bytes = reinterpret_cast<char*>(out);
    while (done < wantedBytes) {
        int section = 0;
        long n = ov_read(&m_vorbis, bytes + done, wantedBytes - done, VORBIS_LITTLE_ENDIAN, BYTES_PER_SAMPLE_16,
                         VORBIS_SIGNED, &section);
        if (n == OV_HOLE) {
            continue; // a gap in the data; the next read goes on after it
        }
        // 0 is the end of the stream and a negative value an error; either way what was read so
        // far is returned.
        if (n <= 0) {
            break;
        }
        done += static_cast<int>(n);
    }
    // Whole frames only; bytes of a partial frame are not counted.
    return done / frameBytes;
}

bool CSoundDecoder::Rewind() {
    if (m_vorbisOpen) {
        return ov_pcm_seek(&m_vorbis, 0) == 0;
    }
    m_wavePos = 0;
    // Rewinding a WAV cannot fail, but with no file open it reports false as the Vorbis seek
    // would.
    return m_channels != 0;
}

bool CSoundDecoder::ReadAll(std::vector<std::int16_t>* samples) {
    constexpr int CHUNK_FRAMES = 16384;
    samples->clear();
    if (m_channels == 0) {
        return false;
    }
    // 16384 frames per pass: 32768 samples for stereo.
    std::vector<std::int16_t> chunk(static_cast<std::size_t>(CHUNK_FRAMES) * static_cast<std::size_t>(m_channels));
    for (;;) {
        int frames = Read(chunk.data(), CHUNK_FRAMES);
        if (frames <= 0) {
            break;
        }
        samples->insert(samples->end(), chunk.begin(), chunk.begin() + frames * m_channels);
    }
    return true;
}
