// The alpha mask of a JPEG 2000 picture: a GIF file beside it ("m_<name>.gif") whose grey levels become
// the picture's alpha. Read with giflib; only the first image counts, placed on the file's logical
// screen, whose other pixels show the background colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGifMask {
public:
    // Largest mask accepted, so a damaged header cannot ask for gigabytes.
    static constexpr int MAX_SIDE = 16384;
    static constexpr long long MAX_PIXELS = 64LL * 1024 * 1024;
    // Largest mask file read; GIF compresses the largest mask accepted far below this.
    static constexpr std::size_t MAX_FILE_BYTES = 64u * 1024 * 1024;

    // Reads the file (through ResolvePath). False, leaving the mask invalid, when the file is missing,
    // is not a GIF, holds no image or no colour table, is larger than the limits or is cut short;
    // *reason (when given) then says which in a few words for a log line.
    bool Load(const std::string& file, std::string* reason = nullptr);
    // Forgets the mask; it is invalid afterwards.
    void Clear();

    bool IsValid() const { return m_valid; }
    // Size of the logical screen in pixels (0 while invalid).
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Grey level (red x 306 + green x 601 + blue x 117) >> 10, 0..255, of the pixel at column x and row y
    // counted from the top; 0 outside the mask or while it is invalid.
    std::uint8_t GetGray(int x, int y) const;

private:
    bool m_valid = false;
    int m_width = 0;
    int m_height = 0;
    // The first image's rectangle on the logical screen and its pixels as grey levels.
    int m_left = 0;
    int m_top = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    std::vector<std::uint8_t> m_gray;
    std::uint8_t m_background = 0;
};
