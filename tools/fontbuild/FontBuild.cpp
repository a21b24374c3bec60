// The font builder's command line: options in, one font file and its pages out.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/fontbuild/CFontBuilder.h"

namespace {

// Printed for an unknown option, an option without a value, or a missing --font or --out.
constexpr const char* USAGE =
    "usage: fontbuild --font <face.ttf> --size <pixels> --out <file> [--outline <pixels>] [--fill RRGGBB]\n"
    "                 [--outline-color RRGGBB] [--gap <pixels>] [--chars-from <utf8 file>]...\n";

// Accepts only text that strtol reads to its end in base 10, so "12" gives 12 while "" or "12px"
// is refused and the value is left as it was.
bool ParseInt(const char* text, int* value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// Takes exactly six hex digits after one optional '#': "#FF8000" becomes "FF8000" and gives
// 0xFF8000, while "FFF" fails the length check.
bool ParseColor(const char* text, std::uint32_t* value) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') {
        s.erase(0, 1);
    }
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str(), &end, 16);
    if (s.size() != 6 || *end != '\0') {
        return false;
    }
    *value = static_cast<std::uint32_t>(v);
    return true;
}

// Exit code 2 marks a usage error, kept apart from 1 for unreadable files and failed builds.
int Usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    CFontBuilder::Options options;
    std::string output;
    // The standard set is the base; each --chars-from only adds to it, so several files merge and
    // no option removes characters.
    std::set<std::uint32_t> characters = CFontBuilder::StandardCharacters();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Every option takes exactly one value, so an option in last place has nothing to read and
        // ends in the usage text.
        if (i + 1 >= argc) {
            return Usage();
        }
        const char* value = argv[++i];
        bool ok = true;
        if (arg == "--font") {
            options.face = value;
        } else if (arg == "--size") {
            ok = ParseInt(value, &options.size);
        } else if (arg == "--out") {
            output = value;
        } else if (arg == "--outline") {
            ok = ParseInt(value, &options.outline);
        } else if (arg == "--fill") {
            ok = ParseColor(value, &options.fill);
        } else if (arg == "--outline-color") {
            ok = ParseColor(value, &options.outlineColor);
        } else if (arg == "--gap") {
            ok = ParseInt(value, &options.glyphGap);
        } else if (arg == "--chars-from") {
            if (!CFontBuilder::AddCharactersFromFile(value, &characters)) {
                std::fprintf(stderr, "fontbuild: cannot read %s\n", value);
                return 1;
            }
        } else {
            return Usage();
        }
        if (!ok) {
            std::fprintf(stderr, "fontbuild: bad value %s for %s\n", value, arg.c_str());
            return 2;
        }
    }
    // Only the face and the output have no default; every other option keeps its Options default.
    if (options.face.empty() || output.empty()) {
        return Usage();
    }
    CFontBuilder builder(options);
    std::string error;
    if (!builder.Build(characters, output, &error)) {
        std::fprintf(stderr, "fontbuild: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    std::printf("fontbuild: %s: %d glyphs on %d pages\n", output.c_str(), builder.GetGlyphCount(),
                builder.GetPageCount());
    return 0;
}
