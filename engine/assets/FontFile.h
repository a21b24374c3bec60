// The bitmap font file: a 14-byte header ("HMFNT", version 2.0, line metrics, glyph gap, page and glyph
// counts) followed by 11-byte glyph records, little-endian and packed. The font reader and the font
// builder of the data set share these records. Page images lie beside the file as
// "<folder><base>_000.png", "<folder><base>_001.png", ...
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "font records are read in place as little-endian");

constexpr char FONT_FILE_ID[5] = {'H', 'M', 'F', 'N', 'T'};
constexpr std::uint8_t FONT_VERSION_MAJOR = 2;
constexpr std::uint8_t FONT_VERSION_MINOR = 0;
// The code that never has a glyph: a font's glyph table has one slot for every other UTF-16 unit.
constexpr std::uint16_t FONT_NO_GLYPH_CODE = 0xFFFF;

#pragma pack(push, 1)
struct FontFileHeader {
    char id[5];                // "HMFNT", no terminator
    std::uint8_t versionMajor; // 2
    std::uint8_t versionMinor; // 0
    std::int8_t lineTop;       // with lineBottom: line height = |lineBottom - lineTop|
    std::int8_t lineBottom;
    std::int8_t glyphGap; // extra advance after every glyph, pixels
    std::uint16_t pageCount;
    std::uint16_t glyphCount;
};

struct FontFileGlyph {
    std::uint16_t code; // UTF-16 unit
    std::uint16_t page; // page image index
    std::uint8_t x;     // the glyph's rectangle on its page, pixels
    std::uint8_t y;
    std::uint8_t width;
    std::uint8_t height;
    std::int8_t left;  // drawn at (pen x - left, pen y - top)
    std::int8_t right; // advance = |right - left| (+ spacing + glyph gap)
    std::int8_t top;
};
#pragma pack(pop)

static_assert(sizeof(FontFileHeader) == 14, "font header is 14 bytes");
static_assert(offsetof(FontFileHeader, versionMajor) == 5, "version after the identifier");
static_assert(offsetof(FontFileHeader, lineTop) == 7, "line top at 7");
static_assert(offsetof(FontFileHeader, glyphGap) == 9, "glyph gap at 9");
static_assert(offsetof(FontFileHeader, pageCount) == 10, "page count at 10");
static_assert(offsetof(FontFileHeader, glyphCount) == 12, "glyph count at 12");
static_assert(sizeof(FontFileGlyph) == 11, "glyph record is 11 bytes");
static_assert(offsetof(FontFileGlyph, page) == 2, "page at 2");
static_assert(offsetof(FontFileGlyph, x) == 4, "rectangle at 4");
static_assert(offsetof(FontFileGlyph, left) == 8, "offsets at 8");
static_assert(offsetof(FontFileGlyph, top) == 10, "top at 10");
