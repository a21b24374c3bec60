// Writes a rendered sound as an Ogg Vorbis file.
#include "tools/sfxbuild/COggWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <vorbis/vorbisenc.h>

namespace {

constexpr int ANALYSIS_BLOCK = 1024; // frames handed to the encoder at a time

// Only the part after the last '/' is hashed, so the same file name gives the same serial in any
// folder. The hash runs byte by byte over that name.
std::uint32_t NameSerial(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (char c : name) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    // Clearing the top bit keeps the serial within the positive range of int, since Encode casts
    // it to int for ogg_stream_init.
    return hash & 0x7FFFFFFFu;
}

// True only when both the page header and the page body were written in full; a short write of
// either counts as failure.
bool WritePage(std::FILE* file, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) ==
               static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) == static_cast<size_t>(page.body_len);
}

// The libvorbis and libogg state of one encode, released in reverse order of creation.
class CEncoder {
public:
    // Info and comment are always initialised here, so the destructor may always clear them. The
    // dsp, block and stream get ready flags because Encode can stop before creating them, and
    // clearing one that was never set up is not allowed.
    CEncoder() {
        vorbis_info_init(&m_info);
        vorbis_comment_init(&m_comment);
    }
    ~CEncoder() {
        if (m_streamReady) {
            ogg_stream_clear(&m_stream);
        }
        if (m_blockReady) {
            vorbis_block_clear(&m_block);
        }
        if (m_dspReady) {
            vorbis_dsp_clear(&m_dsp);
        }
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
    }
    CEncoder(const CEncoder&) = delete;
    CEncoder& operator=(const CEncoder&) = delete;

    bool Encode(std::FILE* file, const std::vector<float>& samples, int channels, int rate, float quality,
                std::uint32_t serial, std::string* reason) {
        // Configures the info before vorbis_analysis_init reads it. A refused rate, channel count
        // or quality stops here with nothing yet written.
        if (vorbis_encode_init_vbr(&m_info, channels, rate, quality) != 0) {
            *reason = "the encoder refuses this rate, channel count or quality";
            return false;
        }
        vorbis_comment_add_tag(&m_comment, "ENCODER", "Runeweave 2 sfxbuild");
        if (vorbis_analysis_init(&m_dsp, &m_info) != 0) {
            *reason = "the encoder did not start";
            return false;
        }
        m_dspReady = true;
        vorbis_block_init(&m_dsp, &m_block);
        m_blockReady = true;
        ogg_stream_init(&m_stream, static_cast<int>(serial));
        m_streamReady = true;

        // The three header packets are queued first. flush forces them onto pages immediately
        // instead of waiting for a full page, so they reach the file before any audio page.
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &header, &comments, &codebooks);
        ogg_stream_packetin(&m_stream, &header);
        ogg_stream_packetin(&m_stream, &comments);
        ogg_stream_packetin(&m_stream, &codebooks);
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) != 0) {
            if (!WritePage(file, page)) {
                *reason = "cannot write";
                return false;
            }
        }

        // Write has already checked that the size divides evenly. Example: 5000 stereo samples
        // give 2500 frames, fed to the encoder as 1024, 1024 and 452.
        const size_t frames = samples.size() / static_cast<size_t>(channels);
        for (size_t done = 0; done < frames;) {
            size_t count = std::min<size_t>(ANALYSIS_BLOCK, frames - done);
            float** buffer = vorbis_analysis_buffer(&m_dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // De-interleaves: sample c of frame f sits at f x channels + c in the input,
                    // and goes to buffer[c][f] for the encoder.
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                }
            }
            vorbis_analysis_wrote(&m_dsp, static_cast<int>(count));
            done += count;
            // Draining after each block writes pages as they fill, so encoded data does not pile
            // up in the stream state.
            if (!Drain(file, reason)) {
                return false;
            }
        }
        // Writing zero frames tells the encoder the input has ended. The last Drain then emits the
        // remaining packets and pages.
        vorbis_analysis_wrote(&m_dsp, 0);
        return Drain(file, reason);
    }

private:
    // Pulls every block the analysis has ready, encodes it and writes each page that pageout
    // reports complete. Any write failure stops the encode with *reason set.
    bool Drain(std::FILE* file, std::string* reason) {
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1) {
                ogg_stream_packetin(&m_stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&m_stream, &page) != 0) {
                    if (!WritePage(file, page)) {
                        *reason = "cannot write";
                        return false;
                    }
                }
            }
        }
        // The last packet carries the end-of-stream mark, which makes pageout emit the final page.
        return true;
    }

    vorbis_info m_info;
    vorbis_comment m_comment;
    vorbis_dsp_state m_dsp;
    vorbis_block m_block;
    ogg_stream_state m_stream;
    bool m_dspReady = false;
    bool m_blockReady = false;
    bool m_streamReady = false;
};

} // namespace

bool COggWriter::Write(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                       float quality, std::string* error) {
    // Refuses a channel count other than 1 or 2, an empty buffer, or a sample count that is not a
    // whole number of frames. Example: 5 samples in stereo.
    if (channels < 1 || channels > 2 || samples.empty() || samples.size() % static_cast<size_t>(channels) != 0) {
        *error = path + ": nothing to write";
        return false;
    }
    // Encodes into a ".part" file beside the target. It is renamed over the target only when
    // everything succeeded, so the target never holds a half-written stream.
    std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        *error = path + ": cannot create the file";
        return false;
    }
    std::string reason;
    bool ok = false;
    {
        CEncoder encoder;
        ok = encoder.Encode(file, samples, channels, rate, quality, NameSerial(path), &reason);
    }
    // fclose runs even after a failed encode. A close failure also counts as failure, because
    // buffered bytes may be lost there.
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = "cannot replace the file";
        ok = false;
    }
    // Every failure removes the ".part" file. When only fclose failed, reason is still empty and
    // the message falls back to "cannot write".
    if (!ok) {
        std::remove(temporary.c_str());
        *error = path + ": " + (reason.empty() ? std::string("cannot write") : reason);
    }
    return ok;
}
