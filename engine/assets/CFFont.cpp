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

} // namespace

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
    std::vector<std::uint8_t> data;
    std::string reason = "no file name";
    if (file == nullptr || !ReadWholeFile(file, data, MAX_FONT_FILE_BYTES, &reason)) {
        LOG.Error(m_hge, "Can't load data from file %s (%s)", name, reason.c_str());
        return false;
    }
    if (data.size() < sizeof(FONT_FILE_ID) || std::memcmp(data.data(), FONT_FILE_ID, sizeof(FONT_FILE_ID)) != 0) {
        LOG.Error(m_hge, "File %s is not font", name);
        return false;
    }
    if (data.size() < offsetof(FontFileHeader, lineTop)) {
        LOG.Error(m_hge, "File %s is truncated", name);
        return false;
    }
    if (data[offsetof(FontFileHeader, versionMajor)] != FONT_VERSION_MAJOR ||
        data[offsetof(FontFileHeader, versionMinor)] != FONT_VERSION_MINOR) {
        LOG.Error(m_hge, "File %s has wrong version number", name);
        return false;
    }
    FontFileHeader header;
    if (data.size() < sizeof(header)) {
        LOG.Error(m_hge, "File %s is truncated", name);
        return false;
    }
    std::memcpy(&header, data.data(), sizeof(header));
    std::size_t glyphCount = header.glyphCount;
    std::size_t pageCount = header.pageCount;
    if (data.size() < sizeof(header) + glyphCount * sizeof(FontFileGlyph)) {
        LOG.Error(m_hge, "File %s is truncated", name);
        return false;
    }
    std::vector<FontFileGlyph> records(glyphCount);
    if (glyphCount > 0) {
        std::memcpy(records.data(), data.data() + sizeof(header), glyphCount * sizeof(FontFileGlyph));
    }

    // A record that would make a glyph must name one of the file's pages; check them all before anything
    // is created, so a damaged file leaves the font empty rather than half built.
    std::vector<bool> taken(GLYPH_COUNT, false);
    for (const FontFileGlyph& r : records) {
        if (r.code == FONT_NO_GLYPH_CODE || taken[r.code] || m_glyphs[r.code].sprite != nullptr) {
            continue;
        }
        taken[r.code] = true;
        if (r.page >= pageCount) {
            LOG.Error(m_hge, "File %s has glyph %u on page %u of %u pages", name, static_cast<unsigned>(r.code),
                      static_cast<unsigned>(r.page), static_cast<unsigned>(pageCount));
            return false;
        }
    }

    m_lineTop = header.lineTop;
    m_lineBottom = header.lineBottom;
    m_glyphGap = header.glyphGap;
    PathParts parts = SplitPath(file);
    std::size_t firstPage = m_pages.size();
    for (std::size_t i = 0; i < pageCount; ++i) {
        char pageName[PAGE_NAME_SIZE];
        std::snprintf(pageName, sizeof(pageName), PAGE_NAME_FORMAT, parts.drive.c_str(), parts.folder.c_str(),
                      parts.baseName.c_str(), static_cast<int>(i));
        m_pages.push_back(m_hge->LoadTexture(pageName));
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
