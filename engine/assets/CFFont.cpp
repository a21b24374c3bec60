// Bitmap fonts: reading the font file, drawing and measuring text.
#include "engine/assets/CFFont.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "engine/assets/FontFile.h"
#include "engine/assets/PathParts.h"
#include "engine/core/CFSprite.h"
#include "engine/core/TextUtils.h"
#include "platform/host/CLogger.h"
#include "platform/os/FileSystem.h"

constexpr CLogger LOG("Font");

namespace {

constexpr const char* PAGE_NAME_FORMAT = "%s%s%s_%03d.png";
// A font file holds a header and one small record per glyph; no real font comes near this.
constexpr std::size_t MAX_FONT_FILE_BYTES = 16u * 1024 * 1024;
constexpr int PAGE_NAME_SIZE = 4096;
// "@c" and six hexadecimal digits: a colour run starts; "@b" and two more characters: passed over.
constexpr wchar_t CODE_MARK = L'@';
constexpr wchar_t CODE_COLOR = L'c';
constexpr wchar_t CODE_SKIP = L'b';
constexpr int COLOR_CODE_LENGTH = 8;
constexpr int COLOR_DIGITS = 6;
constexpr int SKIP_CODE_LENGTH = 4;
constexpr u32 RGB_MASK = 0x00FFFFFFu;
constexpr u32 ALPHA_MASK = 0xFF000000u;

// Characters that end a colour run (they are drawn in the font colour themselves).
bool EndsColorRun(wchar_t c) {
    return c == L' ' || c == L'!' || c == L',' || c == L'.' || c == L':' || c == L';' || c == L'?';
}

// How many of the next n characters exist before the terminator, so codes cut short by the end of the
// text are passed over without reading beyond it.
int Available(const wchar_t* text, int n) {
    int i = 0;
    while (i < n && text[i] != L'\0') {
        ++i;
    }
    return i;
}

// A font file's header and glyph records, or why the file cannot be used: readError when it cannot be
// read, else fault, the first fault of its bytes in the words of the font's log line ("is truncated").
struct FontFileContents {
    FontFileHeader header = {};
    std::vector<FontFileGlyph> glyphs;
    std::string readError;
    std::string fault;
};

// Reads and checks the whole font file without making anything from it. A record that would make a
// glyph must name one of the file's pages; all are checked before anything is made, so a damaged file
// leaves a font empty rather than half built. `existing` (or null) is the glyph table of a font the file
// is read into: a code that already has a glyph there takes nothing from the file.
FontFileContents ReadFontFile(const char* file, const CFFont::Glyph* existing) {
    FontFileContents contents;
    std::vector<std::uint8_t> data;
    contents.readError = "no file name";
    if (file == nullptr || !ReadWholeFile(file, data, MAX_FONT_FILE_BYTES, &contents.readError)) {
        return contents;
    }
    contents.readError.clear();
    if (data.size() < sizeof(FONT_FILE_ID) || std::memcmp(data.data(), FONT_FILE_ID, sizeof(FONT_FILE_ID)) != 0) {
        contents.fault = "is not font";
        return contents;
    }
    if (data.size() < offsetof(FontFileHeader, lineTop)) {
        contents.fault = "is truncated";
        return contents;
    }
    if (data[offsetof(FontFileHeader, versionMajor)] != FONT_VERSION_MAJOR ||
        data[offsetof(FontFileHeader, versionMinor)] != FONT_VERSION_MINOR) {
        contents.fault = "has wrong version number";
        return contents;
    }
    FontFileHeader& header = contents.header;
    if (data.size() < sizeof(header)) {
        contents.fault = "is truncated";
        return contents;
    }
    std::memcpy(&header, data.data(), sizeof(header));
    std::size_t glyphCount = header.glyphCount;
    if (data.size() < sizeof(header) + glyphCount * sizeof(FontFileGlyph)) {
        contents.fault = "is truncated";
        return contents;
    }
    contents.glyphs.resize(glyphCount);
    if (glyphCount > 0) {
        std::memcpy(contents.glyphs.data(), data.data() + sizeof(header), glyphCount * sizeof(FontFileGlyph));
    }
    std::vector<bool> taken(CFFont::GLYPH_COUNT, false);
    for (const FontFileGlyph& r : contents.glyphs) {
        if (r.code == FONT_NO_GLYPH_CODE || taken[r.code] ||
            (existing != nullptr && existing[r.code].sprite != nullptr)) {
            continue;
        }
        taken[r.code] = true;
        if (r.page >= header.pageCount) {
            char fault[96];
            std::snprintf(fault, sizeof(fault), "has glyph %u on page %u of %u pages", static_cast<unsigned>(r.code),
                          static_cast<unsigned>(r.page), static_cast<unsigned>(header.pageCount));
            contents.fault = fault;
            return contents;
        }
    }
    return contents;
}

// The name of page image `page` of a font file: the file's folder and base name, "_", three digits.
std::string PageName(const char* file, std::size_t page) {
    PathParts parts = SplitPath(file);
    char name[PAGE_NAME_SIZE];
    std::snprintf(name, sizeof(name), PAGE_NAME_FORMAT, parts.drive.c_str(), parts.folder.c_str(),
                  parts.baseName.c_str(), static_cast<int>(page));
    return name;
}

} // namespace

std::string CFFont::CheckFile(const char* file) {
    FontFileContents contents = ReadFontFile(file, nullptr);
    if (!contents.readError.empty()) {
        return "cannot be read (" + contents.readError + ")";
    }
    if (!contents.fault.empty()) {
        return contents.fault;
    }
    for (std::size_t page = 0; page < contents.header.pageCount; ++page) {
        std::string name = PageName(file, page);
        if (GetPathKind(name) != OsPathKind::FILE) {
            return "has no page image \"" + name + "\"";
        }
    }
    return std::string();
}

CFFont::CFFont(const char* file) {
    m_hge = hgeCreate(HOST_VERSION);
    Load(file);
}

CFFont::~CFFont() {
    for (Glyph& glyph : m_glyphs) {
        delete glyph.sprite;
        glyph.sprite = nullptr;
    }
    if (m_hge != nullptr) {
        for (HTEXTURE page : m_pages) {
            m_hge->FreeTexture(page);
        }
        m_hge->Release();
    }
}

bool CFFont::Load(const char* file) {
    const char* name = file != nullptr ? file : "";
    FontFileContents contents = ReadFontFile(file, m_glyphs);
    if (!contents.readError.empty()) {
        LOG.Error(m_hge, "Can't load data from file %s (%s)", name, contents.readError.c_str());
        return false;
    }
    if (!contents.fault.empty()) {
        LOG.Error(m_hge, "File %s %s", name, contents.fault.c_str());
        return false;
    }
    const FontFileHeader& header = contents.header;
    const std::vector<FontFileGlyph>& records = contents.glyphs;
    std::size_t pageCount = header.pageCount;

    m_lineTop = header.lineTop;
    m_lineBottom = header.lineBottom;
    m_glyphGap = header.glyphGap;
    std::size_t firstPage = m_pages.size();
    for (std::size_t i = 0; i < pageCount; ++i) {
        const std::string page = PageName(file, i);
        m_pages.push_back(m_hge->LoadTexture(page.c_str()));
        if (m_pages.back() == 0 && m_pageFault.empty()) {
            m_pageFault = "has a page image \"" + page + "\" that cannot be decoded (" + m_hge->GetTextureError() + ")";
        }
    }
    for (const FontFileGlyph& r : records) {
        if (r.code == FONT_NO_GLYPH_CODE) {
            continue;
        }
        Glyph& glyph = m_glyphs[r.code];
        if (glyph.sprite != nullptr) {
            glyph.duplicate = 1;
            continue;
        }
        glyph.sprite = new CFSprite(m_pages[firstPage + r.page], r.x, r.y, r.width, r.height);
        glyph.left = r.left;
        glyph.right = r.right;
        glyph.top = r.top;
    }
    return true;
}

const CFFont::Glyph* CFFont::GetGlyph(u32 code) const {
    return code < static_cast<u32>(GLYPH_COUNT) ? &m_glyphs[code] : nullptr;
}

const CFFont::Glyph* CFFont::Drawable(wchar_t c) const {
    const Glyph* glyph = GetGlyph(static_cast<u32>(c));
    return glyph != nullptr && glyph->sprite != nullptr ? glyph : nullptr;
}

i32 CFFont::Advance(const Glyph& glyph) const {
    return std::abs(glyph.right - glyph.left) + m_spacing + m_glyphGap;
}

i32 CFFont::GetLineHeight() const {
    return std::abs(m_lineBottom - m_lineTop);
}

i32 CFFont::GetStringWidthW(const wchar_t* text) const {
    i32 width = 0;
    if (text == nullptr) {
        return 0;
    }
    const wchar_t* p = text;
    while (*p != L'\0' && *p != L'\n') {
        if (p[0] == CODE_MARK && p[1] == CODE_COLOR) {
            p += Available(p, COLOR_CODE_LENGTH);
            continue;
        }
        if (p[0] == CODE_MARK && p[1] == CODE_SKIP) {
            p += Available(p, SKIP_CODE_LENGTH);
            continue;
        }
        if (const Glyph* glyph = Drawable(*p)) {
            width += Advance(*glyph);
        }
        ++p;
    }
    return width;
}

i32 CFFont::GetStringWidth(const std::string& text) const {
    return GetStringWidthW(StringToWide(text.c_str()).c_str());
}

float CFFont::AlignLine(float x, const wchar_t* text, i32 alignment) const {
    if (alignment == ALIGN_RIGHT) {
        return x - static_cast<float>(GetStringWidthW(text));
    }
    if (alignment == ALIGN_CENTER) {
        const int half = GetStringWidthW(text) / 2; // whole pixels: centred text stays on the pixel grid
        return x - static_cast<float>(half);
    }
    return x;
}

void CFFont::DrawText(float x, float y, const wchar_t* text, i32 alignment) {
    if (text == nullptr) {
        return;
    }
    const float lineStart = x;
    float penX = std::round(AlignLine(x, text, alignment));
    float penY = y;
    bool colorRun = false;
    u32 runColor = 0;
    const wchar_t* p = text;
    while (*p != L'\0') {
        wchar_t c = *p;
        if (c == L'\n') {
            colorRun = false;
            penY += static_cast<float>(GetLineHeight() + m_lineSpacing);
            penX = AlignLine(lineStart, p + 1, alignment);
            ++p;
            continue;
        }
        const Glyph* glyph = Drawable(c);
        if (glyph == nullptr) {
            ++p;
            continue;
        }
        if (c == CODE_MARK && p[1] == CODE_COLOR) {
            // Exactly the six characters after "@c" (fewer when the text ends first) make the colour.
            wchar_t digits[COLOR_DIGITS + 1] = {};
            int n = Available(p + 2, COLOR_DIGITS);
            std::wmemcpy(digits, p + 2, static_cast<std::size_t>(n));
            runColor = ParseHexWide(digits);
            colorRun = true;
            p += Available(p, COLOR_CODE_LENGTH);
            continue;
        }
        if (c == CODE_MARK && p[1] == CODE_SKIP) {
            p += Available(p, SKIP_CODE_LENGTH);
            continue;
        }
        if (colorRun && EndsColorRun(c)) {
            colorRun = false;
        }
        u32 color = colorRun ? (runColor & RGB_MASK) | (m_color & ALPHA_MASK) : m_color;
        glyph->sprite->SetColor(color);
        glyph->sprite->SetBlendMode(m_blendMode);
        glyph->sprite->Render(penX - static_cast<float>(glyph->left), penY - static_cast<float>(glyph->top));
        penX += static_cast<float>(Advance(*glyph));
        ++p;
    }
}

void CFFont::DrawString(float x, float y, const std::string& text, i32 alignment) {
    DrawText(x, y, StringToWide(text.c_str()).c_str(), alignment);
}

void CFFont::Printf(float x, float y, const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    char buffer[PRINTF_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    DrawString(x, y, buffer, ALIGN_LEFT);
}
