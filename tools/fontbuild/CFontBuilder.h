// The font builder of the data set: renders characters of a TrueType face with FreeType, optionally
// with an outline, packs them onto 256 x 256 page images and writes the game's font file, so the game
// has a bold title font and a clear body font drawn from DejaVu.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CFontBuilder {
public:
    struct Options {
        std::string face;              // TrueType file
        int size = 16;                 // pixel size (em height)
        int outline = 0;               // outline width in pixels, 0 = none
        std::uint32_t fill = 0xFFFFFF; // RRGGBB of the glyph body
        std::uint32_t outlineColor = 0x000000;
        int glyphGap = 0;   // extra advance after every glyph, stored in the file
        int pageSize = 256; // square pages; glyph rectangles start within 0..255
    };

    explicit CFontBuilder(const Options& options) : m_options(options) {}

    // Characters every font of the game carries: printable ASCII (with '@' for colour codes), the
    // Latin-1 letters and signs, and common typographic punctuation.
    static std::set<std::uint32_t> StandardCharacters();
    // Adds every character of a UTF-8 text file that a font can draw (no controls, one UTF-16 unit).
    // False when the file cannot be read.
    static bool AddCharactersFromFile(const std::string& file, std::set<std::uint32_t>* characters);

    // Renders the characters and writes the font file and its pages (stale higher pages are removed).
    // Characters the face lacks are reported on stderr and left out, except printable ASCII, which is
    // required. False with a reason on failure.
    bool Build(const std::set<std::uint32_t>& characters, const std::string& output, std::string* error);

    int GetGlyphCount() const { return m_glyphCount; }
    int GetPageCount() const { return m_pageCount; }

private:
    Options m_options;
    int m_glyphCount = 0;
    int m_pageCount = 0;
};
