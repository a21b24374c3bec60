// Writes a rendered sound as an Ogg Vorbis file, the format the game's hosts play for effects, music
// and ambience.
#pragma once

#include <string>
#include <vector>

class COggWriter {
public:
    // Encodes the interleaved samples (-1..1, `channels` per frame) at the sample rate with the given
    // VBR quality (-0.1..1) and writes the file, replacing it. The stream serial is derived from the
    // file name, so the same sound always gives the same bytes. False with *error on failure; a failed
    // write leaves no partial file behind.
    bool Write(const std::string& path, const std::vector<float>& samples, int channels, int rate, float quality,
               std::string* error);
};
