// Reads the game's sound files into 16-bit PCM for the mixer: Ogg Vorbis through libvorbisfile (music
// and ambience are read a piece at a time while they play, effects whole), and plain PCM WAV files held
// in memory. One decoder reads one file; a looping stream rewinds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

class CSoundDecoder {
public:
    CSoundDecoder() = default;
    ~CSoundDecoder();
    CSoundDecoder(const CSoundDecoder&) = delete;
    CSoundDecoder& operator=(const CSoundDecoder&) = delete;

    // Opens an .ogg or .wav file (path resolved like every game file). False with a reason when the
    // file cannot be read, is no sound, or has other than one or two channels.
    bool Open(const std::string& file, std::string* error);
    void Close();

    // Reads up to maxFrames frames of interleaved 16-bit samples; the number read, 0 at the end.
    int Read(std::int16_t* out, int maxFrames);
    // Back to the first sample; false when the file cannot seek.
    bool Rewind();
    // The rest of the file, from the current position.
    bool ReadAll(std::vector<std::int16_t>* samples);

    int GetChannels() const { return m_channels; }
    int GetRate() const { return m_rate; }
    // Playing time in seconds.
    double GetLength() const { return m_length; }

private:
    bool OpenWave(const std::vector<std::uint8_t>& data, std::string* error);

    bool m_vorbisOpen = false;
    OggVorbis_File m_vorbis = {};
    std::vector<std::int16_t> m_wave; // a whole WAV file as 16-bit samples
    std::size_t m_wavePos = 0;        // next sample (not frame) of m_wave
    int m_channels = 0;
    int m_rate = 0;
    double m_length = 0.0;
};
