// Bitmap fonts on the headless host, checked on the recorded quads: loading and its refusals, page
// images that cannot be decoded, duplicate records, alignment, colour codes and their ends, line
// feeds, codes cut short by the end of the text, Printf's bound, spacing, blend mode and page names.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/assets/CFFont.h"
#include "engine/assets/FontFile.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// SetUp writes the page image at this size; the tests compute texture coordinates as pixels
// divided by it.
constexpr int PAGE_SIZE = 128;
constexpr int CELL = 8;
// These give a line height of 4 - (-12) = 16 pixels.
constexpr i32 LINE_TOP = -12;
constexpr i32 LINE_BOTTOM = 4;
// The glyph's top sits this far above the drawing y, so text drawn at y = 40 has its quads start
// at 30.
constexpr i32 GLYPH_TOP = 10;
// The alpha is 0x80 and the colour white; colour runs keep this alpha.
constexpr u32 WHITE_HALF = 0x80FFFFFFu;

// left, right and top are narrowed to signed bytes, as the file stores them; the advance is right
// - left.
FontFileGlyph Record(u16 code, u16 page, u8 x, u8 y, u8 w, u8 h, int left, int right, int top) {
    FontFileGlyph r;
    r.code = code;
    r.page = page;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.left = static_cast<std::int8_t>(left);
    r.right = static_cast<std::int8_t>(right);
    r.top = static_cast<std::int8_t>(top);
    return r;
}

// A font of every printable ASCII character, 5 pixels wide except 'a' (7) and 'b' (8), each glyph in
// its own 8 x 8 cell of page 0.
std::vector<FontFileGlyph> AsciiRecords(bool withAt = true) {
    std::vector<FontFileGlyph> records;
    for (u16 c = 0x20; c <= 0x7E; ++c) {
        if (c == '@' && !withAt) {
            continue;
        }
        int advance = c == 'a' ? 7 : c == 'b' ? 8 : 5;
        // The cell index gives the position on the page; for example, 'a' (0x61) is cell 65, so x
        // = 65 % 16 * 8 = 8 and y = 65 / 16 * 8 = 32, and 95 cells fill rows 0 to 5 of the
        // 128-pixel page.
        int cell = c - 0x20;
        records.push_back(Record(c, 0, static_cast<u8>(cell % 16 * CELL), static_cast<u8>(cell / 16 * CELL), 6, 7, 0,
                                 advance, GLYPH_TOP));
    }
    return records;
}

// The defaults make a valid one-page font; each case changes one field to produce a particular bad
// file.
struct FontLayout {
    char id[6] = "HMFNT";
    u8 major = FONT_VERSION_MAJOR;
    u8 minor = FONT_VERSION_MINOR;
    i32 lineTop = LINE_TOP;
    i32 lineBottom = LINE_BOTTOM;
    i32 gap = 0;
    u16 pages = 1;
    std::vector<FontFileGlyph> records = AsciiRecords();
    int declaredExtra = 0; // glyph count beyond the records written
    std::size_t cutAt = 0; // when not 0, the file ends after this many bytes
};

std::vector<std::uint8_t> FontBytes(const FontLayout& layout) {
    FontFileHeader header;
    std::memcpy(header.id, layout.id, sizeof(header.id));
    header.versionMajor = layout.major;
    header.versionMinor = layout.minor;
    header.lineTop = static_cast<std::int8_t>(layout.lineTop);
    header.lineBottom = static_cast<std::int8_t>(layout.lineBottom);
    header.glyphGap = static_cast<std::int8_t>(layout.gap);
    header.pageCount = layout.pages;
    // declaredExtra enlarges only the count in the header, not the records written, so the file
    // claims more records than it holds.
    header.glyphCount = static_cast<u16>(layout.records.size() + static_cast<std::size_t>(layout.declaredExtra));
    std::vector<std::uint8_t> bytes(sizeof(header) + layout.records.size() * sizeof(FontFileGlyph));
    std::memcpy(bytes.data(), &header, sizeof(header));
    if (!layout.records.empty()) {
        std::memcpy(bytes.data() + sizeof(header), layout.records.data(),
                    layout.records.size() * sizeof(FontFileGlyph));
    }
    // A cutAt of 0 leaves the file whole; any other value truncates it to that many bytes.
    if (layout.cutAt != 0) {
        bytes.resize(layout.cutAt);
    }
    return bytes;
}

// A text in a heap block of exactly its length plus the terminator, so reading past the terminator
// shows under the sanitizer build.
std::unique_ptr<wchar_t[]> Exact(const std::wstring& text) {
    std::unique_ptr<wchar_t[]> block(new wchar_t[text.size() + 1]);
    std::wmemcpy(block.get(), text.c_str(), text.size() + 1);
    return block;
}

class CFFontTest : public ::testing::Test {
protected:
    // Every font made by Make is named font.hmchst11, so this image is its page 0 (font_000.png).
    void SetUp() override { WritePage("font_000.png"); }

    void WritePage(const std::string& name) {
        // A fully opaque white RGBA image: every byte is 0xFF.
        std::vector<unsigned char> rgba(static_cast<std::size_t>(PAGE_SIZE) * PAGE_SIZE * 4, 0xFF);
        std::string file = m_host.Folder().File(name);
        // The parent folders are created first, so a name such as "Fonts/Body_000.png" can be
        // written.
        MakeDirectories(file.substr(0, file.find_last_of('/')));
        ASSERT_NE(stbi_write_png(file.c_str(), PAGE_SIZE, PAGE_SIZE, 4, rgba.data(), PAGE_SIZE * 4), 0);
    }

    std::unique_ptr<CFFont> Make(const FontLayout& layout, const std::string& name = "font.hmchst11") {
        // m_file keeps the full path, because the log lines and faults the tests expect contain
        // it.
        m_file = m_host.Folder().Write(name, FontBytes(layout));
        return std::unique_ptr<CFFont>(new CFFont(m_file.c_str()));
    }

    // Quads drawn by fn inside one scene.
    template <typename Fn>
    std::vector<HostQuad> Drawn(Fn fn) {
        // The recorded calls are cleared first, so the result holds only the quads drawn by fn.
        m_host->ClearDrawCalls();
        m_host->BeginScene();
        fn();
        m_host->EndScene();
        return m_host->GetQuads();
    }

    CTestHost m_host;
    std::string m_file;
};

TEST_F(CFFontTest, BadFilesAreRefusedWithTheirLogLine) {
    FontLayout otherId;
    std::memcpy(otherId.id, "HMFNX", 6);
    FontLayout tiny;
    tiny.cutAt = 3;
    FontLayout minor1;
    minor1.minor = 1;
    FontLayout major1;
    major1.major = 1;
    FontLayout shortHeader;
    shortHeader.cutAt = 10;
    FontLayout versionOnly;
    versionOnly.cutAt = 6;
    FontLayout missingRecords;
    missingRecords.declaredExtra = 2;
    FontLayout halfRecord;
    // The file ends 5 bytes into the fourth record.
    halfRecord.cutAt = sizeof(FontFileHeader) + 3 * sizeof(FontFileGlyph) + 5;
    FontLayout pastLastPage;
    // The record points at page 1 while the file declares one page; 0x4E00 is 19968 in decimal,
    // the number the log line shows.
    pastLastPage.records.push_back(Record(0x4E00, 1, 0, 0, 4, 4, 0, 4, 4));

    struct Case {
        const char* name;
        const FontLayout* layout;
        std::string line;              // after "[E] Font: "; %s is the file
        const char* standIn = nullptr; // without a layout: "huge" (3 GB, sparse), "fifo", else no file
    } cases[] = {
        {"other identifier", &otherId, "File %s is not font"},
        {"shorter than the identifier", &tiny, "File %s is not font"},
        {"version 2.1", &minor1, "File %s has wrong version number"},
        {"version 1.0", &major1, "File %s has wrong version number"},
        {"ends inside the version", &versionOnly, "File %s is truncated"},
        {"ends inside the header", &shortHeader, "File %s is truncated"},
        {"fewer records than declared", &missingRecords, "File %s is truncated"},
        {"ends inside a record", &halfRecord, "File %s is truncated"},
        {"glyph on a page the file lacks", &pastLastPage, "File %s has glyph 19968 on page 1 of 1 pages"},
        {"missing file", nullptr, "Can't load data from file %s (no such file)"},
        {"3 GB file", nullptr, "Can't load data from file %s (3221225472 bytes, more than the", "huge"},
        {"FIFO in its place", nullptr, "Can't load data from file %s (not a regular file)", "fifo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared so that the failure message below shows this case's last line.
        m_host->GetLog().ClearLines();
        // The texture count is recorded so the check below can see that a refused font loaded no
        // page.
        std::size_t textures = m_host->GetTextureCount();
        std::unique_ptr<CFFont> font;
        if (c.layout != nullptr) {
            font = Make(*c.layout);
        } else {
            // Each case gets its own file, named after the case.
            std::string name = std::string(c.name) + ".hmchst11";
            std::string standIn = c.standIn != nullptr ? c.standIn : "";
            m_file = m_host.Folder().File(name);
            if (standIn == "huge") {
                // 3 * 1024^3 = 3221225472, the byte count in the expected log line.
                m_host.Folder().WriteSparse(name, 3ULL * 1024 * 1024 * 1024);
            } else if (standIn == "fifo") {
                m_host.Folder().MakeFifo(name);
            }
            font.reset(new CFFont(m_file.c_str()));
        }
        std::string line = "[E] Font: " + c.line;
        // The %s in the expected text is replaced by the real path of the font file.
        line.replace(line.find("%s"), 2, m_file);
        EXPECT_TRUE(m_host.LogContains(line)) << m_host->GetLog().GetLines().back();
        EXPECT_EQ(font->GetGlyph('a')->sprite, nullptr);
        EXPECT_TRUE(font->GetPages().empty());
        EXPECT_EQ(m_host->GetTextureCount(), textures) << "no page loaded";
        EXPECT_TRUE(Drawn([&] { font->DrawText(10, 10, L"abc", -1); }).empty());
        EXPECT_EQ(font->GetStringWidthW(L"abc"), 0);
        // Loading again into the refused font fails the same way.
        EXPECT_FALSE(font->Load(m_file.c_str()));
        // The start's check finds the same fault, without a line of its own.
        std::size_t lines = m_host->GetLog().GetLines().size();
        std::string fault = CFFont::CheckFile(m_file.c_str());
        if (c.layout != nullptr) {
            // For a file that was read, CheckFile returns the text that follows "File <path> " in
            // the log line, so both descriptions of the fault agree.
            EXPECT_EQ("[E] Font: File " + m_file + " " + fault, line);
        } else {
            // For a file that could not be read, the reason begins with "cannot be read (".
            EXPECT_EQ(fault.rfind("cannot be read (", 0), 0u) << fault;
        }
        EXPECT_EQ(m_host->GetLog().GetLines().size(), lines);
    }
}

// The start's check of a font also wants every page image the file names, and makes nothing.
TEST_F(CFFontTest, CheckFileWantsEveryPageImage) {
    FontLayout twoPages;
    twoPages.pages = 2;
    m_file = m_host.Folder().Write("font.hmchst11", FontBytes(twoPages));
    std::size_t textures = m_host->GetTextureCount();
    std::size_t lines = m_host->GetLog().GetLines().size();
    // Only font_000.png exists, so the check names the missing second page by its full path.
    EXPECT_EQ(CFFont::CheckFile(m_file.c_str()), "has no page image \"" + m_host.Folder().File("font_001.png") + "\"");
    WritePage("font_001.png");
    EXPECT_EQ(CFFont::CheckFile(m_file.c_str()), "");
    // Checking made no texture and wrote no log line.
    EXPECT_EQ(m_host->GetTextureCount(), textures);
    EXPECT_EQ(m_host->GetLog().GetLines().size(), lines);
}

// A page image that is there but cannot be decoded is told by the font (the first such page, with the
// host's reason); its glyphs would draw as solid bars.
TEST_F(CFFontTest, PageImageThatCannotBeDecodedIsTheFontsPageFault) {
    WritePage("font_001.png");
    const std::vector<std::uint8_t> good = ReadBinaryFile(m_host.Folder().File("font_000.png"));
    // The first 30% of a valid PNG, which breaks off partway through its data.
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 3 / 10));
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    const struct {
        const char* name;
        std::vector<std::uint8_t> page0;
        std::vector<std::uint8_t> page1;
        const char* badPage; // null: every page loads
    } cases[] = {
        {"both pages sound", good, good, nullptr},
        {"second page not a picture", good, text, "font_001.png"},
        {"first page cut short, second not a picture", cut, text, "font_000.png"},
    };
    FontLayout twoPages;
    twoPages.pages = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.Folder().Write("font_000.png", c.page0);
        m_host.Folder().Write("font_001.png", c.page1);
        // The font is made after both images are written, so it loads this case's pages.
        std::unique_ptr<CFFont> font = Make(twoPages);
        const std::string& fault = font->GetPageFault();
        if (c.badPage == nullptr) {
            EXPECT_EQ(fault, "");
            continue;
        }
        const std::string lead =
            "has a page image \"" + m_host.Folder().File(c.badPage) + "\" that cannot be decoded (";
        // rfind(lead, 0) == 0 checks that the fault starts with lead.
        EXPECT_EQ(fault.rfind(lead, 0), 0u) << fault;
        // The fault must be longer than lead plus the closing parenthesis, so the host's reason is
        // not empty.
        EXPECT_GT(fault.size(), lead.size() + 1) << "the host's reason: " << fault;
        EXPECT_EQ(fault.back(), ')') << fault;
        EXPECT_NE(font->GetGlyph('a')->sprite, nullptr) << "the glyphs are still made";
    }
}

TEST_F(CFFontTest, FirstRecordOfACodeWins) {
    FontLayout layout;
    // Two records for 'a'; the first one (cell at 16,8, size 5x6, advance 7, top 10) must win over
    // the second.
    layout.records = {Record('a', 0, 16, 8, 5, 6, 0, 7, 10), Record('a', 0, 40, 40, 9, 9, 3, 20, 2)};
    std::unique_ptr<CFFont> font = Make(layout);
    // The glyph counts one duplicate record.
    EXPECT_EQ(font->GetGlyph('a')->duplicate, 1);
    EXPECT_EQ(font->GetStringWidthW(L"a"), 7);
    std::vector<HostQuad> quads = Drawn([&] { font->DrawText(50, 100, L"a", -1); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 50.0f);
    // The quad's top is 100 - 10 = 90 and its bottom 90 + 6 = 96; its right edge is 50 + 5 = 55,
    // from the first record's width.
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 90.0f);
    EXPECT_FLOAT_EQ(quads[0].v[2].x, 55.0f);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 96.0f);
    // The texture coordinates come from the first record's cell: 16 / 128 and 8 / 128, and on the
    // right (16 + 5) / 128.
    EXPECT_FLOAT_EQ(quads[0].v[0].tx, 16.0f / PAGE_SIZE);
    EXPECT_FLOAT_EQ(quads[0].v[0].ty, 8.0f / PAGE_SIZE);
    EXPECT_FLOAT_EQ(quads[0].v[2].tx, 21.0f / PAGE_SIZE);
    EXPECT_EQ(quads[0].tex, font->GetPages()[0]);
}

TEST_F(CFFontTest, CodesWithoutGlyphsDrawNothing) {
    FontLayout layout;
    // A record for 0xFFFF has no slot to go to; it is passed over even with a page the file lacks.
    layout.records.push_back(Record(FONT_NO_GLYPH_CODE, 9, 0, 0, 4, 4, 0, 4, 4));
    std::unique_ptr<CFFont> font = Make(layout);
    ASSERT_NE(font->GetGlyph('a')->sprite, nullptr);
    // GetGlyph returns null for 0xFFFF instead of an empty glyph.
    EXPECT_EQ(font->GetGlyph(0xFFFF), nullptr);
    struct Case {
        const char* name;
        std::wstring text;
    } cases[] = {
        {"0xFFFF", std::wstring(1, static_cast<wchar_t>(0xFFFF))},
        {"a code without a record", std::wstring(1, static_cast<wchar_t>(0x4E00))},
        {"beyond one UTF-16 unit", std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {"negative", std::wstring(1, static_cast<wchar_t>(-1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Drawn([&] { font->DrawText(0, 0, c.text.c_str(), 0); }).empty());
        EXPECT_EQ(font->GetStringWidthW(c.text.c_str()), 0);
    }
    // A narrow 0xFF byte widens (sign-extended) to 0xFFFF.
    EXPECT_EQ(Drawn([&] {
                  // The literal is split so that the hex escape ends at \xFF and does not swallow
                  // the 'a' after it.
                  font->DrawString(0, 0,
                                   "a\xFF"
                                   "a",
                                   -1);
              }).size(),
              2u);
    // The skipped byte takes no width: 7 + 7 = 14.
    EXPECT_EQ(font->GetStringWidth("a\xFF"
                                   "a"),
              14);
}

TEST_F(CFFontTest, AlignmentPlacesTheFirstGlyph) {
    std::unique_ptr<CFFont> font = Make(FontLayout());
    struct Case {
        const char* name;
        float x;
        i32 alignment;
        float first;
    } cases[] = {
        {"centred: 100 - 15 / 2", 100.0f, 0, 93.0f},
        {"right", 100.0f, 1, 85.0f},
        {"left", 100.0f, -1, 100.0f},
        {"any other value is left", 100.0f, 7, 100.0f},
        {"rounded to the nearest", 10.6f, -1, 11.0f},
        {"rounded after centring", 100.4f, 0, 93.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HostQuad> quads = Drawn([&] { font->DrawText(c.x, 40.0f, L"ab", c.alignment); });
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].v[0].x, c.first);
        // The second glyph starts 7 to the right, the advance of 'a'.
        EXPECT_FLOAT_EQ(quads[1].v[0].x, c.first + 7.0f);
        EXPECT_FLOAT_EQ(quads[0].v[0].y, 40.0f - GLYPH_TOP);
    }
}

TEST_F(CFFontTest, ColourRunColoursAWordUpToItsEnd) {
    std::unique_ptr<CFFont> font = Make(FontLayout());
    font->SetColor(WHITE_HALF);
    const u32 red = 0x80FF0000u;
    // The text draws 9 glyphs (x, space, w, o, r, d, comma, space, y); the run turns "word" red
    // and ends at the comma.
    std::vector<HostQuad> quads = Drawn([&] { font->DrawText(0, 20, L"x @cFF0000word, y", -1); });
    // The red keeps the alpha 0x80 set by SetColor.
    const u32 expected[] = {WHITE_HALF, WHITE_HALF, red, red, red, red, WHITE_HALF, WHITE_HALF, WHITE_HALF};
    ASSERT_EQ(quads.size(), 9u);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        for (const HostVertex& v : quads[i].v) {
            EXPECT_EQ(v.col, expected[i]) << "glyph " << i;
        }
    }
    // 'x' and the space advance 5 each, so 'w' starts at 10.
    EXPECT_FLOAT_EQ(quads[2].v[0].x, 10.0f) << "the code takes no room";
    // The code adds nothing to the width: 'a' + 'b' = 7 + 8 = 15.
    EXPECT_EQ(font->GetStringWidthW(L"@cFF0000ab"), 15);

    struct Case {
        std::wstring text;
        std::vector<u32> colours;
    } cases[] = {
        {L"@c00FF00a b", {0x8000FF00u, WHITE_HALF, WHITE_HALF}},
        {L"@c00FF00a!b", {0x8000FF00u, WHITE_HALF, WHITE_HALF}},
        {L"@c00FF00a,b", {0x8000FF00u, WHITE_HALF, WHITE_HALF}},
        {L"@c00FF00a.b", {0x8000FF00u, WHITE_HALF, WHITE_HALF}},
        {L"@c00FF00a:b", {0x8000FF00u, WHITE_HALF, WHITE_HALF}},
        {L"@c00FF00a;b", {0x8000FF00u, WHITE_HALF, WHITE_HALF}},
        {L"@c00FF00a?b", {0x8000FF00u, WHITE_HALF, WHITE_HALF}},
        {L"@c00FF00a-b", {0x8000FF00u, 0x8000FF00u, 0x8000FF00u}},
        {L"@c00FF00a\nb", {0x8000FF00u, WHITE_HALF}},
        // Exactly six digits make the colour; the letters after them are the word.
        {L"@c0000FFAB", {0x800000FFu, 0x800000FFu}},
        // The run keeps the font's alpha, not the code's.
        {L"@cFFFFFFa", {WHITE_HALF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        quads = Drawn([&] { font->DrawText(0, 20, c.text.c_str(), -1); });
        ASSERT_EQ(quads.size(), c.colours.size());
        for (std::size_t i = 0; i < quads.size(); ++i) {
            EXPECT_EQ(quads[i].v[0].col, c.colours[i]) << "glyph " << i;
        }
    }
}

TEST_F(CFFontTest, SkipCodeAndCodesWithoutAnAtGlyph) {
    std::unique_ptr<CFFont> withAt = Make(FontLayout());
    // "@b" skips the two characters after it: "XY" is neither drawn nor measured, leaving 'a' and
    // 'b' (7 + 8 = 15).
    EXPECT_EQ(Drawn([&] { withAt->DrawText(0, 20, L"a@bXYb", -1); }).size(), 2u);
    EXPECT_EQ(withAt->GetStringWidthW(L"a@bXYb"), 15);

    // Without a glyph for '@' the codes are drawn as text, but never measured.
    FontLayout layout;
    layout.records = AsciiRecords(false);
    std::unique_ptr<CFFont> withoutAt = Make(layout, "plain.hmchst11");
    // The '@' has no glyph, so it draws nothing, but the other 9 characters of the code and the
    // text are drawn.
    EXPECT_EQ(Drawn([&] { withoutAt->DrawText(0, 20, L"@cFF0000ab", -1); }).size(), 9u);
    // The width is still only 'a' + 'b' = 15, because the code's characters are left out of the
    // measurement.
    EXPECT_EQ(withoutAt->GetStringWidthW(L"@cFF0000ab"), 15);
    EXPECT_EQ(withoutAt->GetStringWidthW(L"@bXYab"), 15);
}

TEST_F(CFFontTest, CodesCutShortByTheEndOfTheText) {
    std::unique_ptr<CFFont> font = Make(FontLayout());
    struct Case {
        std::wstring text;
        std::size_t quads;
        i32 width;
    } cases[] = {
        {L"ab@", 3, 20},       {L"ab@c", 2, 15}, {L"ab@c1", 2, 15}, {L"ab@c12", 2, 15}, {L"ab@cFF00", 2, 15},
        {L"ab@cFF000", 2, 15}, {L"ab@b", 2, 15}, {L"ab@bX", 2, 15}, {L"@c", 0, 0},      {L"@b", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // The exact-sized copy lets the sanitizer catch a scan for the code's digits that runs
        // past the terminator.
        std::unique_ptr<wchar_t[]> text = Exact(c.text);
        EXPECT_EQ(Drawn([&] { font->DrawText(0, 20, text.get(), 0); }).size(), c.quads);
        EXPECT_EQ(font->GetStringWidthW(text.get()), c.width);
    }
}

TEST_F(CFFontTest, LineFeedsStartReAlignedLinesLower) {
    std::unique_ptr<CFFont> font = Make(FontLayout());
    font->SetLineSpacing(3);
    // The second line starts one line height (16) plus the spacing (3) lower, so its quad top is
    // 50 + 19 - 10 = 59.
    const float secondY = 50.0f + 16.0f + 3.0f - GLYPH_TOP;
    struct Case {
        const char* name;
        float x;
        i32 alignment;
        float firstLine, secondLine;
    } cases[] = {
        {"centred", 100.0f, 0, 93.0f, 96.0f},
        {"right", 100.0f, 1, 85.0f, 92.0f},
        {"left, only the first line rounded", 100.5f, -1, 101.0f, 100.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HostQuad> quads = Drawn([&] { font->DrawText(c.x, 50.0f, L"ab\nb", c.alignment); });
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(quads[0].v[0].x, c.firstLine);
        EXPECT_FLOAT_EQ(quads[2].v[0].x, c.secondLine);
        EXPECT_FLOAT_EQ(quads[2].v[0].y, secondY);
    }
    EXPECT_EQ(font->GetStringWidthW(L"ab\nabab"), 15) << "width stops at the first line feed";
    EXPECT_EQ(font->GetLineHeight(), 16);
}

TEST_F(CFFontTest, LineHeightIsTheDistanceOfTopAndBottom) {
    struct Case {
        i32 top, bottom, height;
    } cases[] = {{-12, 4, 16}, {4, -12, 16}, {0, 0, 0}, {-128, 127, 255}};
    for (const Case& c : cases) {
        FontLayout layout;
        layout.lineTop = c.top;
        layout.lineBottom = c.bottom;
        EXPECT_EQ(Make(layout)->GetLineHeight(), c.height) << c.top << ".." << c.bottom;
    }
}

TEST_F(CFFontTest, PrintfIsBoundedToItsBuffer) {
    std::unique_ptr<CFFont> font = Make(FontLayout());
    // "FPS: 60" has 7 characters, the space included, so 7 quads.
    std::vector<HostQuad> quads = Drawn([&] { font->Printf(530, 65, "FPS: %d", 60); });
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 530.0f) << "left-aligned";
    std::string longText(300, 'a');
    // The 300 characters are cut to the buffer size less one, which leaves room for the
    // terminator.
    EXPECT_EQ(Drawn([&] { font->Printf(0, 0, "%s", longText.c_str()); }).size(),
              static_cast<std::size_t>(CFFont::PRINTF_BUFFER - 1));
}

TEST_F(CFFontTest, SpacingGlyphGapAndBlendModeApplyToEveryGlyph) {
    FontLayout layout;
    layout.gap = 2;
    std::unique_ptr<CFFont> font = Make(layout);
    font->SetSpacing(3);
    font->SetBlendMode(3);
    font->SetColor(0xFF102030u);
    EXPECT_EQ(font->GetGlyphGap(), 2);
    EXPECT_EQ(font->GetSpacing(), 3);
    // Each 'a' adds its advance 7, the file's gap 2 and the spacing 3: 2 * 12 = 24.
    EXPECT_EQ(font->GetStringWidthW(L"aa"), 24);
    std::vector<HostQuad> quads = Drawn([&] { font->DrawText(0, 20, L"aa", -1); });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].v[0].x - quads[0].v[0].x, 12.0f);
    for (const HostQuad& q : quads) {
        EXPECT_EQ(q.blend, 3);
        for (const HostVertex& v : q.v) {
            // With alpha 0xFF given, every vertex carries the colour exactly as set.
            EXPECT_EQ(v.col, 0xFF102030u);
        }
    }
}

TEST_F(CFFontTest, PagesAreNamedAfterTheFontFileAndFreedWithIt) {
    // A page image in a subfolder, named after the font file.
    WritePage("Fonts/Body_000.png");
    FontLayout layout;
    layout.pages = 2;
    layout.records.push_back(Record(0x4E00, 1, 0, 0, 4, 4, 0, 4, 4));
    std::size_t textures = m_host->GetTextureCount();
    {
        m_host.Folder().Write("Fonts/Body.hmchst11", FontBytes(layout));
        // Named in another case and with backslashes, as the data set may be.
        std::string name = m_host.Folder().Path() + "\\FONTS\\body.hmchst11";
        CFFont* font = new CFFont(name.c_str());
        ASSERT_EQ(font->GetPages().size(), 2u);
        EXPECT_NE(font->GetPages()[0], 0u);
        // A missing page image leaves a 0 handle instead of refusing the font.
        EXPECT_EQ(font->GetPages()[1], 0u) << "the second page image is missing";
        EXPECT_NE(font->GetGlyph(0x4E00)->sprite, nullptr) << "its glyph still exists";
        // Only the page that exists became a texture.
        EXPECT_EQ(m_host->GetTextureCount(), textures + 1);
        delete font;
    }
    // Deleting the font freed its page texture.
    EXPECT_EQ(m_host->GetTextureCount(), textures);
}

} // namespace
