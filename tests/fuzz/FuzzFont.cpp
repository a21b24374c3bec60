// Fuzz target: the bitmap font file. A refused file leaves the font empty; whatever loads draws and
// measures text over the whole range of codes without reading past its tables.
#include "tests/fuzz/FuzzTargets.h"

#include <memory>
#include <string>

#include "engine/assets/CFFont.h"
#include "platform/host/headless/CHeadlessHost.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Without page images beside it: the pages fail to load, which every path must bear.
const char* const FONT_FILE = "fonts/fuzz.hmchst11";

// Every 97th code from 1 up, so the text meets glyphs and gaps all over the table, plus the colour and
// line escapes the game's texts use.
std::wstring SampleText() {
    std::wstring text;
    for (int code = 1; code < 0x10000; code += 97) {
        text += static_cast<wchar_t>(code);
    }
    return text + L"@c12@bA\nB";
}

} // namespace

int FuzzFontFile(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(FONT_FILE, data, size);
    CHeadlessHost* host = world.Host();
    std::size_t textures = host->GetTextureCount();
    {
        std::unique_ptr<CFFont> font(new CFFont(FONT_FILE));
        if (world.LogContains("[E] Font:")) {
            FUZZ_CHECK(font->GetPages().empty());
        }
        static const std::wstring s_text = SampleText();
        host->BeginScene();
        for (int alignment = -1; alignment <= 2; ++alignment) {
            font->DrawText(400.0f, 300.0f, s_text.c_str(), alignment);
        }
        host->EndScene();
        (void)font->GetStringWidthW(s_text.c_str());
    }
    FUZZ_CHECK(host->GetTextureCount() == textures);
    return 0;
}
