// A bitmap font: UTF-16 text drawn glyph by glyph from sprites cut out of texture pages, with
// alignment, line feeds and inline colour codes ("@cRRGGBB" colours the following word, "@bXX" is
// passed over). Read from a font file and its page images; the resource manager creates the game's fonts
// on first use, and text objects of animations, the cheat notices, the frame-rate line and the name
// entry draw or measure through them.
#pragma once

#include <string>
#include <vector>

#include "platform/host/Hge.h"

class CFSprite;

class CFFont {
public:
    // One slot of the glyph table; sprite null = the font has no glyph for the code.
    struct Glyph {
        i32 left = 0;  // drawn at (pen x - left, pen y - top)
        i32 right = 0; // the pen advances by |right - left| + spacing + glyph gap
        i32 top = 0;
        CFSprite* sprite = nullptr;
        u8 duplicate = 0; // the file held further records for this code (the first one won)
    };

    // One slot per UTF-16 unit 0..0xFFFE; 0xFFFF never has a glyph.
    static constexpr int GLYPH_COUNT = 65535;
    // Printf output longer than this (terminator included) is cut.
    static constexpr int PRINTF_BUFFER = 256;
    // Alignments of DrawText; any other value starts lines at x (the game uses -1).
    static constexpr i32 ALIGN_CENTER = 0;
    static constexpr i32 ALIGN_RIGHT = 1;
    static constexpr i32 ALIGN_LEFT = -1;

    // Takes a host reference and loads the file (Load). A font whose file is missing or invalid has no
    // glyphs and draws nothing. A font is a large object (the glyph table): create it with new.
    explicit CFFont(const char* file);
    // Deletes the glyph sprites, frees the page textures and releases the host.
    ~CFFont();
    CFFont(const CFFont&) = delete;
    CFFont& operator=(const CFFont&) = delete;

    // Reads the font file and loads its pages through the host ("<folder><base>_000.png", ...; a page
    // that fails to load stays in the list as 0, and the first such is told by GetPageFault). False, with
    // one "[E] Font: ..." log line and no glyphs added, when the file cannot be read, is not a font, has
    // another version than 2.0, ends before its declared records or places a glyph on a page it does not
    // have.
    bool Load(const char* file);
    // Reads and checks the font file as Load does, and that each of its page images is there, without
    // making a texture or a glyph and without a log line: "" for a usable font, else its first fault in
    // a few words ("cannot be read (no such file)", "is truncated", "has no page image \"<name>\"").
    static std::string CheckFile(const char* file);

    // Draws text at (x, y) in logical pixels; y is the baseline of the first line. alignment 0 centres
    // each line on x, 1 ends each line at x, anything else starts it at x. Line feeds start a new line
    // one line height plus the line spacing lower.
    void DrawText(float x, float y, const wchar_t* text, i32 alignment);
    // DrawText of the text widened one byte per unit.
    void DrawString(float x, float y, const std::string& text, i32 alignment);
    // Formats like printf (output cut to PRINTF_BUFFER - 1 bytes) and draws it starting at (x, y).
    void Printf(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    // Width in pixels of the text up to its first line feed; colour codes count nothing.
    i32 GetStringWidthW(const wchar_t* text) const;
    i32 GetStringWidth(const std::string& text) const;
    // |line bottom - line top| in pixels.
    i32 GetLineHeight() const;

    // ARGB colour of every glyph (its alpha also applies inside colour runs). Opaque white at first.
    void SetColor(u32 argb) { m_color = argb; }
    u32 GetColor() const { return m_color; }
    // Host blend mode given to every glyph sprite (2 = normal at first).
    void SetBlendMode(i32 mode) { m_blendMode = mode; }
    i32 GetBlendMode() const { return m_blendMode; }
    // Extra advance after every glyph, pixels.
    void SetSpacing(i32 spacing) { m_spacing = spacing; }
    i32 GetSpacing() const { return m_spacing; }
    // Extra distance added at every line feed, pixels.
    void SetLineSpacing(i32 lineSpacing) { m_lineSpacing = lineSpacing; }
    i32 GetLineSpacing() const { return m_lineSpacing; }

    // The glyph of a code, or null for codes outside the table (0xFFFF and above).
    const Glyph* GetGlyph(u32 code) const;
    // Page textures in file order (0 for a page that failed to load).
    const std::vector<HTEXTURE>& GetPages() const { return m_pages; }
    // The first page image Load could not make a texture of, in the words of CheckFile's faults: "has a
    // page image \"<name>\" that cannot be decoded (<the host's reason>)"; "" when every page loaded. Its
    // glyphs would draw as solid bars.
    const std::string& GetPageFault() const { return m_pageFault; }
    i32 GetGlyphGap() const { return m_glyphGap; }

private:
    // The glyph that draws c, or null when the font has none.
    const Glyph* Drawable(wchar_t c) const;
    i32 Advance(const Glyph& glyph) const;
    // x moved for the alignment of the line that starts at text.
    float AlignLine(float x, const wchar_t* text, i32 alignment) const;

    u32 m_color = 0xFFFFFFFFu;
    i32 m_glyphGap = 0;
    i32 m_lineTop = 0;
    i32 m_lineBottom = 0;
    std::vector<HTEXTURE> m_pages;
    std::string m_pageFault;
    Glyph m_glyphs[GLYPH_COUNT];
    i32 m_spacing = 0;
    i32 m_lineSpacing = 0;
    i32 m_blendMode = HOST_BLEND_DEFAULT;
    Hge* m_hge = nullptr;
};
