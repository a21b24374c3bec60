// GIF masks over giflib's low-level reader, so the image size is checked before anything is allocated
// and reading stops after the first image.
#include "platform/codec/CGifMask.h"

#include <cstring>

#include <gif_lib.h>

#include "platform/os/FileSystem.h"

namespace {

// The GIF interlace passes: pass p stores rows from INTERLACE_START[p] in steps of
// INTERLACE_STEP[p]. For a height of 10 that is rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5,
// 7 and 9.
constexpr int INTERLACE_PASSES = 4;
constexpr int INTERLACE_START[INTERLACE_PASSES] = {0, 4, 2, 1};
constexpr int INTERLACE_STEP[INTERLACE_PASSES] = {8, 8, 4, 2};

// State for giflib's input callback: the whole file, already read into memory, and how many bytes
// of it have been handed out so far.
struct MemoryReader {
    const std::vector<std::uint8_t>* data;
    std::size_t position;
};

// Copies at most `bytes` bytes and returns how many were copied, so at the end of the data giflib
// gets a short count and reports a cut-short file instead of reading past the vector.
int ReadMemory(GifFileType* gif, GifByteType* buffer, int bytes) {
    MemoryReader* reader = static_cast<MemoryReader*>(gif->UserData);
    if (bytes <= 0) {
        return 0;
    }
    std::size_t left = reader->data->size() - reader->position;
    std::size_t n = left < static_cast<std::size_t>(bytes) ? left : static_cast<std::size_t>(bytes);
    if (n == 0) {
        return 0;
    }
    std::memcpy(buffer, reader->data->data() + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

// The weights add up to 1024, so the shift divides by 1024 and white (255, 255, 255) stays 255.
// Pure red gives 255 × 306 >> 10 = 76.
std::uint8_t GrayOf(const GifColorType& c) {
    return static_cast<std::uint8_t>((c.Red * 306 + c.Green * 601 + c.Blue * 117) >> 10);
}

// Grey level of every palette index; indices beyond the colour table are black.
void GrayTable(const ColorMapObject* map, std::uint8_t table[256]) {
    // The callers pass uninitialised stack arrays, so every entry is zeroed before the real
    // colours are filled in.
    std::memset(table, 0, 256);
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        table[i] = GrayOf(map->Colors[i]);
    }
}

// An extension carries nothing the mask uses. Its sub-blocks are read and dropped until giflib
// hands back a null block after the last one.
bool SkipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
        return false;
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
            return false;
        }
    }
    return true;
}

} // namespace

void CGifMask::Clear() {
    m_valid = false;
    m_width = m_height = 0;
    m_left = m_top = m_imageWidth = m_imageHeight = 0;
    m_gray.clear();
    // shrink_to_fit gives back the pixel memory itself, not only the size, so a cleared mask holds
    // no large buffer.
    m_gray.shrink_to_fit();
    m_background = 0;
}

// Reads the whole file into memory, opens it with giflib through ReadMemory, skips extensions up
// to the first image descriptor and decodes only that image. On any failure it closes the decoder,
// clears the mask and leaves a reason.
bool CGifMask::Load(const std::string& file, std::string* reason) {
    Clear();
    std::string why;
    // A local string stands in when the caller wants no reason, so every failure path below can
    // write *reason without a check.
    if (reason == nullptr) {
        reason = &why;
    }
    std::vector<std::uint8_t> data;
    if (!ReadWholeFile(file, data, MAX_FILE_BYTES, reason)) {
        return false;
    }
    MemoryReader reader{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadMemory, &error);
    if (gif == nullptr) {
        // The signature decides the message: a file that starts like a GIF is called damaged,
        // anything else is called not a GIF.
        bool gifMark = data.size() >= 4 && std::memcmp(data.data(), "GIF8", 4) == 0;
        *reason = gifMark ? "the GIF header is damaged or cut short" : "not a GIF file";
        return false;
    }

    bool ok = false;
    bool done = false;
    *reason = "no image before the file ends";
    while (!done) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            if (!SkipExtension(gif)) {
                break;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR) {
            break; // the file ends, or is damaged, before its first image
        }
        done = true;
        const GifImageDesc& desc = gif->Image;
        // The image's local colour table, when present, takes precedence over the global one.
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        long long pixels = static_cast<long long>(desc.Width) * desc.Height;
        // A zero logical screen falls back to the image's right and bottom edges. For example, a
        // 100x50 image at (10, 5) gives a 110x55 screen.
        int screenWidth = gif->SWidth > 0 ? gif->SWidth : desc.Left + desc.Width;
        int screenHeight = gif->SHeight > 0 ? gif->SHeight : desc.Top + desc.Height;
        if (map == nullptr || map->Colors == nullptr) {
            *reason = "no colour table";
            break;
        }
        // Every limit is checked before the index buffer is allocated, so a header that claims a
        // huge image fails here instead of allocating.
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > MAX_SIDE || desc.Height > MAX_SIDE ||
            pixels > MAX_PIXELS || screenWidth > MAX_SIDE || screenHeight > MAX_SIDE) {
            *reason = "image size " + std::to_string(desc.Width) + "x" + std::to_string(desc.Height) +
                      " on a screen of " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) +
                      " is out of bounds";
            break;
        }
        std::uint8_t table[256];
        GrayTable(map, table);
        std::vector<GifPixelType> indices(static_cast<std::size_t>(pixels));
        bool read = true;
        // Interlaced rows arrive in pass order, and each one is written at its own offset y ×
        // Width, so the indices end up in top-down order either way.
        if (desc.Interlace) {
            for (int pass = 0; pass < INTERLACE_PASSES && read; ++pass) {
                for (int y = INTERLACE_START[pass]; y < desc.Height && read; y += INTERLACE_STEP[pass]) {
                    read = DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * desc.Width, desc.Width) !=
                           GIF_ERROR;
                }
            }
        } else {
            for (int y = 0; y < desc.Height && read; ++y) {
                read = DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * desc.Width, desc.Width) !=
                       GIF_ERROR;
            }
        }
        if (!read) {
            *reason = "the image data is damaged or cut short";
            break;
        }
        m_gray.resize(indices.size());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            m_gray[i] = table[indices[i]];
        }
        // The background grey comes only from the global table. Without a global table, or with an
        // out-of-range index, it stays 0.
        if (gif->SColorMap != nullptr && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < 256) {
            std::uint8_t global[256];
            GrayTable(gif->SColorMap, global);
            m_background = global[gif->SBackGroundColor];
        }
        m_left = desc.Left;
        m_top = desc.Top;
        m_imageWidth = desc.Width;
        m_imageHeight = desc.Height;
        m_width = screenWidth;
        m_height = screenHeight;
        ok = true;
    }
    // Reached on success and on every break out of the loop, so the decoder is always closed once
    // it was opened.
    DGifCloseFile(gif, &error);
    if (!ok) {
        Clear();
        return false;
    }
    reason->clear();
    m_valid = true;
    return true;
}

std::uint8_t CGifMask::GetGray(int x, int y) const {
    if (!m_valid || x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return 0;
    }
    // Screen coordinates are shifted into the image's rectangle. With a 110x55 screen and the
    // image at (10, 5), pixel (3, 3) lies outside the image and gets the background grey.
    int ix = x - m_left;
    int iy = y - m_top;
    if (ix < 0 || iy < 0 || ix >= m_imageWidth || iy >= m_imageHeight) {
        return m_background;
    }
    return m_gray[static_cast<std::size_t>(iy) * m_imageWidth + ix];
}
