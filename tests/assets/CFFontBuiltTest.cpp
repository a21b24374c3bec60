// The game's own fonts, as the font builder wrote them into the game folder: they load under the
// names the game uses, carry every character the game needs, and measure as their records say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/CFFont.h"
#include "engine/assets/FontFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Both paths are relative, so they resolve against the game folder that the fixture makes current.
constexpr const char* BODY_FONT = "DATA/FONTS/font1.hmchst11";
constexpr const char* TITLE_FONT = "DATA/FONTS/font2.hmchst11";
constexpr int PAGE_SIZE = 256;

// Advance of each code as the file's records give it (first record wins), plus the file's glyph gap.
std::vector<int> AdvancesFromFile(const std::string& file, int* gap) {
    std::vector<std::uint8_t> bytes = ReadBinaryFile(file);
    // There is one slot per 16-bit code; -1 marks a code with no record, so a caller can tell a
    // missing glyph from one with zero advance.
    std::vector<int> advances(0x10000, -1);
    FontFileHeader header;
    // A file too short for its header gives all -1 and leaves *gap at the caller's value.
    if (bytes.size() < sizeof(header)) {
        return advances;
    }
    std::memcpy(&header, bytes.data(), sizeof(header));
    *gap = header.glyphGap;
    for (std::size_t i = 0; i < header.glyphCount; ++i) {
        FontFileGlyph r;
        std::size_t at = sizeof(header) + i * sizeof(r);
        // A record that would run past the end of the file stops the scan, so a cut file gives
        // fewer advances instead of a read out of bounds.
        if (at + sizeof(r) > bytes.size()) {
            break;
        }
        std::memcpy(&r, bytes.data() + at, sizeof(r));
        // Only the first record of a code counts, the same rule the font applies to duplicate
        // records.
        if (advances[r.code] < 0) {
            // The advance is the distance from left to right, made positive; for example, left 0
            // and right 7 give 7.
            advances[r.code] = std::abs(r.right - r.left);
        }
    }
    return advances;
}

class CFFontBuiltTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so m_folder exists before m_host is constructed and
    // is destroyed after it.
    CFFontBuiltTest() : m_folder(RW_GAME_DIR) {}

    CWorkingDirectory m_folder;
    CTestHost m_host;
};

TEST_F(CFFontBuiltTest, GameFontsCarryEveryCharacterTheGameNeeds) {
    for (const char* name : {BODY_FONT, TITLE_FONT}) {
        SCOPED_TRACE(name);
        std::unique_ptr<CFFont> font(new CFFont(name));
        // The font reports its load faults as "[E] Font:" log lines, so any such line means a
        // built font was refused.
        EXPECT_FALSE(m_host.LogContains("[E] Font:"));
        ASSERT_FALSE(font->GetPages().empty());
        for (HTEXTURE page : font->GetPages()) {
            ASSERT_NE(page, 0u);
            EXPECT_EQ(m_host->GetTextureWidth(page), PAGE_SIZE);
            EXPECT_EQ(m_host->GetTextureHeight(page), PAGE_SIZE);
        }
        // Every printable ASCII code, from the space to the tilde.
        for (u32 c = 0x20; c <= 0x7E; ++c) {
            EXPECT_NE(font->GetGlyph(c)->sprite, nullptr) << "U+" << std::hex << c;
        }
        // The Latin-1 range from U+00C0 to U+00FF, which holds the accented letters.
        for (u32 c = 0xC0; c <= 0xFF; ++c) {
            EXPECT_NE(font->GetGlyph(c)->sprite, nullptr) << "U+" << std::hex << c;
        }
        EXPECT_GT(font->GetLineHeight(), 0);
    }
}

TEST_F(CFFontBuiltTest, BodyFontMeasuresAsItsRecordsSay) {
    std::unique_ptr<CFFont> font(new CFFont(BODY_FONT));
    int gap = 0;
    std::vector<int> advances = AdvancesFromFile(BODY_FONT, &gap);
    const std::wstring text = L"Runeweave 2: \u00C9pique, na\u00EFve \u2014 100%!";
    int expected = 0;
    for (wchar_t c : text) {
        // Each character of the text, including É, ï and the em dash, must have a record, or the
        // expected width would be meaningless.
        ASSERT_GE(advances[static_cast<std::size_t>(c)], 0) << "U+" << std::hex << static_cast<int>(c);
        // The gap is added after every glyph, the last one included; for example, two glyphs of
        // advance 5 with gap 1 give 12.
        expected += advances[static_cast<std::size_t>(c)] + gap;
    }
    EXPECT_EQ(font->GetStringWidthW(text.c_str()), expected);
    // A colour code takes no width, so the coloured word measures the same as the plain one.
    EXPECT_EQ(font->GetStringWidth("@cFFD700Gold"), font->GetStringWidth("Gold"));
    EXPECT_GT(font->GetStringWidth("W"), font->GetStringWidth("i")) << "a proportional face";

    // Drawn glyphs sit on the baseline: nothing reaches below the line's bottom or above its top.
    m_host->ClearDrawCalls();
    m_host->BeginScene();
    font->DrawText(0.0f, 100.0f, L"Hgjq", -1);
    m_host->EndScene();
    std::vector<HostQuad> quads = m_host->GetQuads();
    // One quad per glyph of "Hgjq".
    ASSERT_EQ(quads.size(), 4u);
    for (const HostQuad& q : quads) {
        EXPECT_NE(q.tex, 0u);
        // The texture coordinates must stay inside the page image, between 0 and 1.
        EXPECT_GE(q.v[0].tx, 0.0f);
        EXPECT_LE(q.v[2].tx, 1.0f);
        // The quad's top is above the pen's y and its bottom is no lower than one line height
        // below it, so descenders such as g, j and q stay inside the line.
        EXPECT_LT(q.v[0].y, 100.0f);
        EXPECT_LE(q.v[2].y, 100.0f + font->GetLineHeight());
    }
}

TEST_F(CFFontBuiltTest, TitleFontIsLargerThanTheBodyFont) {
    std::unique_ptr<CFFont> body(new CFFont(BODY_FONT));
    std::unique_ptr<CFFont> title(new CFFont(TITLE_FONT));
    EXPECT_GT(title->GetLineHeight(), body->GetLineHeight());
    EXPECT_GT(title->GetStringWidth("Runeweave"), body->GetStringWidth("Runeweave"));
}

} // namespace
