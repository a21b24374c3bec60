// Test sound files.
#include "tests/sdl/CTestSoundFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace {

// A 440 Hz tone at 0.3 of full scale; in WAV this peaks near 0.3 × 32767 ≈ 9830.
constexpr double TONE_HZ = 440.0;
constexpr double AMPLITUDE = 0.3;
constexpr double TWO_PI = 6.283185307179586;

// The phase comes from the absolute frame index, so chunks written separately join without a jump,
// and every channel gets the same value.
float Sample(long frame, int rate) {
    return static_cast<float>(AMPLITUDE * std::sin(TWO_PI * TONE_HZ * static_cast<double>(frame) / rate));
}

// Flushing forces out a partial page, which is needed after the headers and at the end. pageout
// only emits pages the stream considers full.
void WritePages(ogg_stream_state* stream, std::FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) != 0 : ogg_stream_pageout(stream, &page) != 0) {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out);
    }
}

// Least significant byte first: 0x0102 with 2 bytes writes 02 then 01.
void PutLe(std::FILE* out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFFu), out);
    }
}

} // namespace

bool CTestSoundFile::WriteOgg(const std::string& path, double seconds, int channels, int rate) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // On refusal only the info and the file exist yet, so only those are released.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    // The three Vorbis header packets must precede the audio, and the flush puts them on their own
    // pages before any audio page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    WritePages(&stream, out, true);

    // Length in frames: 1.5 s at 22050 Hz gives 33075.
    const long total = std::lround(seconds * rate);
    const long chunk = 4096;
    // Audio is fed in chunks of 4096 frames. A pass where n is 0 calls vorbis_analysis_wrote with
    // 0, which tells the encoder the input has ended, and then breaks.
    for (long done = 0; done <= total; done += chunk) {
        long n = std::min(chunk, total - done);
        if (n > 0) {
            // The buffer is planar: one float array per channel, each n frames long.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = Sample(done + i, rate);
                }
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(std::max(0L, n)));
        // Each finished block is analysed and passed through bitrate management; every packet it
        // yields goes into the stream, and full pages are written at once.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                WritePages(&stream, out, false);
            }
        }
        if (n <= 0) {
            break;
        }
    }
    // Whatever partial page remains is flushed before the encoder state is torn down.
    WritePages(&stream, out, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // The result of fclose also covers buffered writes that fail only when flushed.
    return std::fclose(out) == 0;
}

bool CTestSoundFile::WriteWav(const std::string& path, double seconds, int channels, int rate) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const long frames = std::lround(seconds * rate);
    // Two bytes per sample per channel: 1 s mono at 22050 Hz gives 44100 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::fwrite("RIFF", 1, 4, out);
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt header and body (8 +
    // 16) and the data header (8), that is 36, plus the samples.
    PutLe(out, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, out);
    // fmt chunk length 16, then format 1 for integer PCM.
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(rate), 4);
    // Byte rate, then block align: stereo at 22050 Hz gives 88200 and 4.
    PutLe(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    std::fwrite("data", 1, 4, out);
    PutLe(out, dataBytes, 4);
    for (long i = 0; i < frames; ++i) {
        // The float sample is scaled to 16 bits and written once per channel, so channels are
        // interleaved frame by frame.
        auto value = static_cast<std::int16_t>(std::lround(Sample(i, rate) * 32767.0f));
        for (int c = 0; c < channels; ++c) {
            PutLe(out, static_cast<std::uint16_t>(value), 2);
        }
    }
    return std::fclose(out) == 0;
}
