// Rendering, outlining, packing and writing of the game's bitmap fonts.
#include "tools/fontbuild/CFontBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_image_write.h>

#include "engine/assets/FontFile.h"

namespace {

constexpr std::uint32_t FIRST_PRINTABLE = 0x20;
constexpr std::uint32_t LAST_ASCII = 0x7E;
constexpr std::uint32_t FIRST_LATIN1 = 0xA0;
constexpr std::uint32_t LAST_LATIN1 = 0xFF;
// Together with DELETE_CHAR this bounds the control range 0x7F..0x9F that AddUtf8 leaves out.
constexpr std::uint32_t LAST_C1_CONTROL = 0x9F;
constexpr std::uint32_t DELETE_CHAR = 0x7F;
constexpr std::uint32_t BYTE_ORDER_MARK = 0xFEFF;
constexpr std::uint32_t SURROGATE_FIRST = 0xD800;
constexpr std::uint32_t SURROGATE_LAST = 0xDFFF;
// AddUtf8 drops any code above this, so four-byte UTF-8 sequences never enter the set.
constexpr std::uint32_t LAST_GLYPH_CODE = 0xFFFE;
// Dashes, quotes, ellipsis, bullet, euro and trade mark: what written texts reach for beyond Latin-1.
constexpr std::uint32_t TYPOGRAPHIC[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D,
                                         0x201E, 0x2022, 0x2026, 0x2039, 0x203A, 0x20AC, 0x2122};
constexpr int CHANNELS = 4;
constexpr int GLYPH_PADDING = 1; // transparent pixels between glyphs, so filtering never mixes two
// Glyph width and height are written as unsigned bytes in the font record, so 255 is the largest
// side.
constexpr int MAX_RECT_SIDE = 255;
// The header stores the page count in 16 bits.
constexpr int MAX_PAGES = 0xFFFF;
// Packing keeps every glyph position below the page size, so with 256 the x and y always fit the
// record's unsigned bytes.
constexpr int MAX_PAGE_SIZE = 256;
constexpr int FIXED_SHIFT = 6; // FreeType's 26.6 fixed point

// left is the pen-to-image offset negated, right is left plus the advance, and top is the height
// of the image's top above the baseline; page, x and y are filled in by packing.
struct RenderedGlyph {
    std::uint32_t code = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width x height x 4, straight alpha
    int left = 0;
    int right = 0;
    int top = 0;
    int page = 0;
    int x = 0;
    int y = 0;
};

// Always returns false, so a caller can return Report(...) directly; error may be null.
bool Report(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

bool FitsSignedByte(int v) {
    return v >= -128 && v <= 127;
}

// Adds half a pixel before shifting, so 1000 (15.625 px) gives (1000 + 32) >> 6 = 16.
int RoundFixed(long v) {
    return static_cast<int>((v + (1 << (FIXED_SHIFT - 1))) >> FIXED_SHIFT);
}

// Coverage of the outline ring: the glyph's coverage spread over a disc of the outline radius, with a
// soft edge one pixel wide.
std::vector<float> Dilate(const std::vector<float>& fill, int width, int height, int radius) {
    std::vector<float> out(fill.size(), 0.0f);
    // For a radius of 2, reach is 2.5: neighbours at distance 1 weigh 1, at 2 weigh 0.5, at
    // sqrt(5) about 0.26, and the corner at sqrt(8) weighs 0.
    float reach = static_cast<float>(radius) + 0.5f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float best = 0.0f;
            for (int dy = -radius; dy <= radius; ++dy) {
                int sy = y + dy;
                // Neighbours outside the image are skipped rather than clamped; Build pads each
                // side by the radius so the ring has room.
                if (sy < 0 || sy >= height) {
                    continue;
                }
                for (int dx = -radius; dx <= radius; ++dx) {
                    int sx = x + dx;
                    if (sx < 0 || sx >= width) {
                        continue;
                    }
                    float weight = std::clamp(reach - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, fill[static_cast<std::size_t>(sy) * width + sx] * weight);
                }
            }
            out[static_cast<std::size_t>(y) * width + x] = best;
        }
    }
    return out;
}

// Writes only the three colour bytes of 0xRRGGBB and leaves alpha alone, so the caller must have
// set alpha already.
void PutColor(std::uint8_t* p, std::uint32_t rgb) {
    p[0] = static_cast<std::uint8_t>((rgb >> 16) & 0xFFu);
    p[1] = static_cast<std::uint8_t>((rgb >> 8) & 0xFFu);
    p[2] = static_cast<std::uint8_t>(rgb & 0xFFu);
}

// Appends the UTF-8 code points of text that are one UTF-16 unit and not controls; bad bytes are skipped.
void AddUtf8(const std::string& text, std::set<std::uint32_t>* characters) {
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra;
        std::uint32_t cp;
        // The lead byte decides how many continuation bytes follow; "é" (C3 A9) gives extra 1 and
        // cp 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        if (lead < 0x80) {
            extra = 0;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07u;
        } else {
            // A byte that cannot start a sequence is skipped on its own.
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            break; // a sequence cut off by the end of the file
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            // Only the lead byte is skipped, so the byte that broke the sequence is tried next as
            // a lead.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Insertion into the set removes duplicates, so repeated characters in a text file cost
        // nothing.
        bool control = cp < FIRST_PRINTABLE || (cp >= DELETE_CHAR && cp <= LAST_C1_CONTROL);
        bool surrogate = cp >= SURROGATE_FIRST && cp <= SURROGATE_LAST;
        if (!control && !surrogate && cp != BYTE_ORDER_MARK && cp <= LAST_GLYPH_CODE) {
            characters->insert(cp);
        }
    }
}

} // namespace

// 95 ASCII codes, 96 Latin-1 codes and the 14 typographic ones: 205 characters.
std::set<std::uint32_t> CFontBuilder::StandardCharacters() {
    std::set<std::uint32_t> characters;
    for (std::uint32_t c = FIRST_PRINTABLE; c <= LAST_ASCII; ++c) {
        characters.insert(c);
    }
    for (std::uint32_t c = FIRST_LATIN1; c <= LAST_LATIN1; ++c) {
        characters.insert(c);
    }
    characters.insert(std::begin(TYPOGRAPHIC), std::end(TYPOGRAPHIC));
    return characters;
}

bool CFontBuilder::AddCharactersFromFile(const std::string& file, std::set<std::uint32_t>* characters) {
    // The file is read in binary so its bytes reach the UTF-8 decoder unchanged. Only failure to
    // open returns false, and codes are added to the caller's set.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AddUtf8(text, characters);
    return true;
}

bool CFontBuilder::Build(const std::set<std::uint32_t>& characters, const std::string& output, std::string* error) {
    const Options& o = m_options;
    // Options are checked before FreeType starts, so rejecting them needs no cleanup.
    if (o.size < 4 || o.size > 120 || o.outline < 0 || o.outline > 16 || !FitsSignedByte(o.glyphGap) ||
        o.pageSize < 16 || o.pageSize > MAX_PAGE_SIZE) {
        return Report(error, "size, outline, gap or page size out of range");
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return Report(error, "cannot start FreeType");
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, o.face.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return Report(error, "cannot read the face " + o.face);
    }
    std::vector<RenderedGlyph> glyphs;
    // Errors after the face is open are kept here rather than returned, so the face and library
    // are released in one place before reporting.
    std::string failure;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(o.size)) != 0) {
        failure = "the face has no size " + std::to_string(o.size);
    }
    // Each glyph image grows by the outline width on every side so the ring fits around the body.
    const int pad = o.outline;
    int ascender = RoundFixed(face->size->metrics.ascender);
    int lineHeight = RoundFixed(face->size->metrics.height);
    // With ascender 12, line height 15 and outline 1: lineTop = -13 and lineBottom = 15 - 12 + 1 =
    // 4.
    int lineTop = -(ascender + pad);
    int lineBottom = lineHeight - ascender + pad;
    if (failure.empty() && (!FitsSignedByte(lineTop) || !FitsSignedByte(lineBottom))) {
        failure = "line metrics beyond a signed byte; choose a smaller size";
    }
    // The set is iterated in ascending code order, so glyphs are already in the code order the
    // font records need.
    for (std::uint32_t code : characters) {
        if (!failure.empty()) {
            break;
        }
        FT_UInt index = FT_Get_Char_Index(face, code);
        // A missing printable ASCII character fails the build; any other missing character is only
        // warned about and left out.
        if (index == 0) {
            if (code >= FIRST_PRINTABLE && code <= LAST_ASCII) {
                failure = "the face lacks the required character U+" + std::to_string(code);
            } else {
                std::fprintf(stderr, "fontbuild: %s has no glyph for U+%04X, left out\n", o.face.c_str(), code);
            }
            continue;
        }
        // The copy below reads one byte per pixel, so only 8-bit gray bitmaps are accepted.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            failure = "cannot render U+" + std::to_string(code);
            break;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        RenderedGlyph g;
        g.code = code;
        int bw = static_cast<int>(bitmap.width);
        int bh = static_cast<int>(bitmap.rows);
        // A glyph with an empty bitmap, such as a space, keeps width and height 0 but still
        // records its offsets and advance.
        if (bw > 0 && bh > 0) {
            g.width = bw + 2 * pad;
            g.height = bh + 2 * pad;
        }
        int advance = RoundFixed(slot->advance.x);
        // With bitmap_left 1 and outline 2, left becomes 1, so the image starts one pixel left of
        // the pen.
        g.left = -(slot->bitmap_left - pad);
        g.top = slot->bitmap_top + pad;
        g.right = g.left + advance;
        // A glyph plus its padding must fit one page, otherwise packing could never place it; the
        // offsets must fit the record's signed bytes.
        if (g.width > MAX_RECT_SIDE || g.height > MAX_RECT_SIDE || g.width + 2 * GLYPH_PADDING > o.pageSize ||
            g.height + 2 * GLYPH_PADDING > o.pageSize || !FitsSignedByte(g.left) || !FitsSignedByte(g.right) ||
            !FitsSignedByte(g.top)) {
            failure = "glyph U+" + std::to_string(code) + " is too large for the font file; choose a smaller size";
            break;
        }
        // Glyph body coverage, then the outline ring under it, composed as straight-alpha colour.
        std::size_t count = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
        std::vector<float> fill(count, 0.0f);
        for (int y = 0; y < bh; ++y) {
            // Rows are stepped by pitch rather than width, since FreeType rows may be longer than
            // the bitmap is wide.
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < bw; ++x) {
                fill[static_cast<std::size_t>(y + pad) * g.width + (x + pad)] = row[x] / 255.0f;
            }
        }
        std::vector<float> ring = pad > 0 ? Dilate(fill, g.width, g.height, pad) : std::vector<float>(count, 0.0f);
        g.rgba.assign(count * CHANNELS, 0);
        for (std::size_t i = 0; i < count; ++i) {
            float af = fill[i];
            // Ring coverage counts only where the body leaves room. With af 0.5 and ring 1, ao is
            // 0.5 and a is 1, so the colour is the even mix of fill and outline.
            float ao = ring[i] * (1.0f - af);
            float a = af + ao;
            std::uint8_t* p = &g.rgba[i * CHANNELS];
            // Fully transparent pixels take the edge colour with alpha 0, matching the page
            // background so filtering sees no colour change.
            if (a <= 0.0f) {
                PutColor(p, pad > 0 ? o.outlineColor : o.fill);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // Shifts of 16, 8 and 0 pick the red, green and blue bytes of 0xRRGGBB.
                int shift = 16 - 8 * c;
                float f = static_cast<float>((o.fill >> shift) & 0xFFu);
                float l = static_cast<float>((o.outlineColor >> shift) & 0xFFu);
                p[c] = static_cast<std::uint8_t>(std::lround((f * af + l * ao) / a));
            }
            // The min caps alpha at 255 should float rounding push coverage past 1.
            p[3] = static_cast<std::uint8_t>(std::lround(std::min(a, 1.0f) * 255.0f));
        }
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!failure.empty()) {
        return Report(error, failure);
    }

    // Shelf packing, tallest glyphs first, a transparent pixel around each.
    std::vector<std::size_t> order(glyphs.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The stable sort keeps glyphs of equal height in code order, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return glyphs[a].height > glyphs[b].height; });
    int page = 0;
    int penX = GLYPH_PADDING;
    int penY = GLYPH_PADDING;
    int shelf = 0;
    for (std::size_t i : order) {
        RenderedGlyph& g = glyphs[i];
        // A glyph that does not fit the rest of the shelf starts a new shelf below the tallest
        // glyph of the current one.
        if (penX + g.width + GLYPH_PADDING > o.pageSize) {
            penX = GLYPH_PADDING;
            penY += shelf + GLYPH_PADDING;
            shelf = 0;
        }
        // A fresh page always holds the glyph, because the size check when rendering guarantees it
        // fits a page with its padding.
        if (penY + g.height + GLYPH_PADDING > o.pageSize) {
            ++page;
            penX = GLYPH_PADDING;
            penY = GLYPH_PADDING;
            shelf = 0;
        }
        g.page = page;
        g.x = penX;
        g.y = penY;
        penX += g.width + GLYPH_PADDING;
        shelf = std::max(shelf, g.height);
    }
    // No glyphs means no pages, so no page image is written.
    int pageCount = glyphs.empty() ? 0 : page + 1;
    if (pageCount > MAX_PAGES || glyphs.size() > 0xFFFFu) {
        return Report(error, "too many glyphs");
    }

    // Page images: transparent pixels take the edge colour, so filtering never darkens an edge.
    std::size_t slash = output.find_last_of('/');
    // "fonts/big.fnt" gives folder "fonts/" and base "fonts/big"; a name without a dot is used
    // whole.
    std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
    std::string name = output.substr(folder.size());
    std::size_t dot = name.find_last_of('.');
    std::string base = folder + (dot == std::string::npos ? name : name.substr(0, dot));
    std::uint32_t edge = o.outline > 0 ? o.outlineColor : o.fill;
    for (int p = 0; p < pageCount; ++p) {
        // Zeroed pixels give alpha 0 everywhere; the loop below then sets only the colour bytes.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(o.pageSize) * o.pageSize * CHANNELS, 0);
        for (std::size_t i = 0; i < pixels.size(); i += CHANNELS) {
            PutColor(&pixels[i], edge);
        }
        for (const RenderedGlyph& g : glyphs) {
            if (g.page != p) {
                continue;
            }
            for (int y = 0; y < g.height; ++y) {
                // Each glyph row is copied whole; packing keeps the rectangle inside the page.
                std::memcpy(&pixels[(static_cast<std::size_t>(g.y + y) * o.pageSize + g.x) * CHANNELS],
                            &g.rgba[static_cast<std::size_t>(y) * g.width * CHANNELS],
                            static_cast<std::size_t>(g.width) * CHANNELS);
            }
        }
        char suffix[16];
        // Page 7 gives "_007.png"; pages from 1000 on get more digits.
        std::snprintf(suffix, sizeof(suffix), "_%03d.png", p);
        std::string pageFile = base + suffix;
        if (stbi_write_png(pageFile.c_str(), o.pageSize, o.pageSize, CHANNELS, pixels.data(), o.pageSize * CHANNELS) ==
            0) {
            return Report(error, "cannot write " + pageFile);
        }
    }
    // Page images numbered from pageCount upward are deleted until the first one that cannot be
    // removed, so no page beyond this font's count is left beside it.
    for (int p = pageCount;; ++p) {
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), "_%03d.png", p);
        if (std::remove((base + suffix).c_str()) != 0) {
            break;
        }
    }

    // The font file: header, then one record per glyph in code order.
    FontFileHeader header;
    std::memcpy(header.id, FONT_FILE_ID, sizeof(header.id));
    header.versionMajor = FONT_VERSION_MAJOR;
    header.versionMinor = FONT_VERSION_MINOR;
    header.lineTop = static_cast<std::int8_t>(lineTop);
    header.lineBottom = static_cast<std::int8_t>(lineBottom);
    header.glyphGap = static_cast<std::int8_t>(o.glyphGap);
    header.pageCount = static_cast<std::uint16_t>(pageCount);
    header.glyphCount = static_cast<std::uint16_t>(glyphs.size());
    // A failed open is not tested here: writes to a failed stream do nothing, and the check after
    // close reports it.
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    for (const RenderedGlyph& g : glyphs) {
        FontFileGlyph r;
        r.code = static_cast<std::uint16_t>(g.code);
        r.page = static_cast<std::uint16_t>(g.page);
        // Position, size and offsets were range-checked during rendering and packing, so these
        // narrowing casts keep their values.
        r.x = static_cast<std::uint8_t>(g.x);
        r.y = static_cast<std::uint8_t>(g.y);
        r.width = static_cast<std::uint8_t>(g.width);
        r.height = static_cast<std::uint8_t>(g.height);
        r.left = static_cast<std::int8_t>(g.left);
        r.right = static_cast<std::int8_t>(g.right);
        r.top = static_cast<std::int8_t>(g.top);
        out.write(reinterpret_cast<const char*>(&r), sizeof(r));
    }
    out.close();
    if (!out) {
        return Report(error, "cannot write " + output);
    }
    // The counts are stored only after everything has been written successfully.
    m_glyphCount = static_cast<int>(glyphs.size());
    m_pageCount = pageCount;
    return true;
}
