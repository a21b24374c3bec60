// GIF writing over giflib's low-level encoder.
#include "platform/codec/GifWriter.h"

#include <algorithm>

#include <gif_lib.h>

#include "platform/os/FileSystem.h"

namespace {

constexpr int MAX_COLORS = 256;
// GIF stores the width and height in 16-bit fields, so no side can exceed 65535.
constexpr int MAX_SIDE = 65535;
constexpr int INTERLACE_PASSES = 4;
constexpr int INTERLACE_START[INTERLACE_PASSES] = {0, 4, 2, 1};
constexpr int INTERLACE_STEP[INTERLACE_PASSES] = {8, 8, 4, 2};

// Fills *error only when the caller asked for it, and always returns false so that failures can be
// written as return Report(...).
bool Report(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

} // namespace

bool WriteGifImage(const std::string& file, int width, int height, const std::vector<std::uint8_t>& indices,
                   const std::vector<std::uint32_t>& palette, bool interlaced, std::string* error) {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE ||
        indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return Report(error, "bad picture size");
    }
    if (palette.empty() || palette.size() > static_cast<std::size_t>(MAX_COLORS)) {
        return Report(error, "need 1 to 256 colours");
    }
    // giflib needs a colour map whose size is a power of two and at least 2. For example, 5
    // colours round up to 8, and the 3 padding entries stay black because the vector below is
    // value-initialised.
    int colors = 2;
    while (colors < static_cast<int>(palette.size())) {
        colors *= 2;
    }
    // Each index is checked against the real palette size, not the padded one, so no pixel can
    // point at a padding entry.
    for (std::uint8_t index : indices) {
        if (index >= palette.size()) {
            return Report(error, "palette index beyond the palette");
        }
    }
    std::vector<GifColorType> entries(static_cast<std::size_t>(colors));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // 0xRRGGBB layout: red sits in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to
        // 7.
        entries[i].Red = static_cast<GifByteType>((palette[i] >> 16) & 0xFFu);
        entries[i].Green = static_cast<GifByteType>((palette[i] >> 8) & 0xFFu);
        entries[i].Blue = static_cast<GifByteType>(palette[i] & 0xFFu);
    }
    ColorMapObject* map = GifMakeMapObject(colors, entries.data());
    if (map == nullptr) {
        return Report(error, "out of memory");
    }

    std::string path = ResolvePath(file);
    int code = 0;
    // With false, an existing file is overwritten instead of making the open fail.
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &code);
    if (gif == nullptr) {
        GifFreeMapObject(map);
        return Report(error, std::string("cannot create ") + path + ": " + GifErrorString(code));
    }
    // The screen and the single image share one size at (0, 0) and use the global map for both;
    // the 0 is the background colour index.
    bool ok = EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) != GIF_ERROR;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    // Copies row y into a separate GifPixelType buffer because EGifPutLine takes a non-const
    // pointer while indices is const.
    auto putRow = [&](int y) {
        std::copy(indices.begin() + static_cast<std::ptrdiff_t>(y) * width,
                  indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * width, line.begin());
        return EGifPutLine(gif, line.data(), width) != GIF_ERROR;
    };
    // Rows are written in interlace-pass order, which is the order a reader of an interlaced image
    // expects them.
    if (interlaced) {
        for (int pass = 0; pass < INTERLACE_PASSES && ok; ++pass) {
            for (int y = INTERLACE_START[pass]; y < height && ok; y += INTERLACE_STEP[pass]) {
                ok = putRow(y);
            }
        }
    } else {
        for (int y = 0; y < height && ok; ++y) {
            ok = putRow(y);
        }
    }
    // The giflib code of the first failing call is kept. The file is still closed so the handle is
    // freed, and a close error only counts when everything before it succeeded.
    int writeError = ok ? 0 : gif->Error;
    if (EGifCloseFile(gif, &code) == GIF_ERROR && ok) {
        ok = false;
        writeError = code;
    }
    GifFreeMapObject(map);
    if (!ok) {
        // A failed write removes the partial file so no cut-short GIF is left behind for the mask
        // reader.
        RemoveFile(path);
        return Report(error, std::string("cannot write ") + path + ": " + GifErrorString(writeError));
    }
    return true;
}

bool WriteGifGrayMask(const std::string& file, int width, int height, const std::vector<std::uint8_t>& gray,
                      std::string* error) {
    // A 256-entry grey ramp in which index g is the colour (g, g, g). Each grey byte is then its
    // own palette index, and CGifMask reads it back unchanged, since g × 1024 >> 10 = g.
    std::vector<std::uint32_t> palette(MAX_COLORS);
    for (int g = 0; g < MAX_COLORS; ++g) {
        std::uint32_t v = static_cast<std::uint32_t>(g);
        palette[static_cast<std::size_t>(g)] = (v << 16) | (v << 8) | v;
    }
    return WriteGifImage(file, width, height, gray, palette, false, error);
}
