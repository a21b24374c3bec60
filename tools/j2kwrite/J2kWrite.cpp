// The data-set builder for JPEG 2000 pictures: a picture (PNG, or anything the host loads) becomes a
// ".jp2" file for the game's codec path plus "m_<name>.gif", the alpha mask the image loader puts back
// onto the decoded pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codec/GifWriter.h"
#include "platform/codec/J2kEncoder.h"
#include "platform/host/common/HostMedia.h"

namespace {

constexpr const char* USAGE = "usage: j2kwrite [--ratio R] <picture.png> <out.jp2>\n";
constexpr const char* MASK_PREFIX = "m_";
constexpr const char* MASK_EXTENSION = ".gif";

// "<folder>m_<base>.gif" beside the output file.
std::string MaskNameFor(const std::string& output) {
    // Only the last path part loses its extension, so "out/pics/sky.jp2" gives
    // "out/pics/m_sky.gif" and "a.b/sky" gives "a.b/m_sky.gif".
    std::size_t slash = output.find_last_of("/\\");
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = output.substr(nameStart);
    std::size_t dot = name.find_last_of('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    return output.substr(0, nameStart) + MASK_PREFIX + base + MASK_EXTENSION;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "j2kwrite: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    J2kEncodeOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // "--ratio" takes the next argument only when one follows; in last place it falls through
        // to the dash test and prints the usage text.
        if (arg == "--ratio" && i + 1 < argc) {
            options.ratio = std::strtof(argv[++i], nullptr);
            if (options.ratio < 0.0f) {
                return Fail("the ratio must not be negative");
            }
        } else if (!arg.empty() && arg[0] == '-') {
            std::fputs(USAGE, stderr);
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    // Exactly one input and one output are required, and their order on the command line decides
    // which is which.
    if (files.size() != 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const std::string& input = files[0];
    const std::string& output = files[1];

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::string error;
    if (!DecodeImageFile(input, &width, &height, &pixels, &error)) {
        return Fail(input + ": " + error);
    }
    // The .jp2 is written before the mask, so a failed encode leaves no mask behind.
    if (!J2kEncodeArgb(output, pixels.data(), width, height, false, options, &error)) {
        return Fail(output + ": " + error);
    }
    // The mask holds one byte per pixel, the top eight bits of each 32-bit pixel, in the same
    // order as the decoded picture.
    std::vector<std::uint8_t> alpha(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        alpha[i] = static_cast<std::uint8_t>(pixels[i] >> 24);
    }
    std::string mask = MaskNameFor(output);
    if (!WriteGifGrayMask(mask, width, height, alpha, &error)) {
        return Fail(mask + ": " + error);
    }
    return 0;
}
