// Builds the game's UTF-16 text file from UTF-8 sources. Every source line is either blank, a comment
// ("#" first), or a text: "$", five digits (the text number), two blanks, then the text, where "\n"
// stands for a line feed. Each number may appear once over all sources. The output is UTF-16
// little-endian with a byte-order mark and LF line ends; it is written only when every source is sound.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Converts UTF-8 to UTF-16 one code point at a time, accepting only one- to three-byte sequences
// so each result fits one 16-bit unit; it appends to out and returns false at the first bad
// sequence. Example: C3 A9 starts with 0x03, then (0x03 << 6) | 0x29 = 0xE9.
bool DecodeUtf8(const std::string& text, std::u16string* out) {
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::uint32_t code;
        int extra;
        if (c < 0x80) {
            code = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else {
            return false; // beyond the 16-bit plane the game's fonts cannot show anyway
        }
        // The lead byte and all its continuation bytes must lie inside the string, so a sequence
        // cut off at the end of the line fails here instead of reading past it.
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            // Each continuation byte must have the form 10xxxxxx; its low six bits are shifted in
            // below the bits gathered so far.
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        out->push_back(static_cast<char16_t>(code));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// The output path comes first and one or more sources follow; exit code 2 means wrong usage, 1 a
// source or write error, 0 success.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rw_textbuild <output> <source.txt>...\n");
        return 2;
    }
    // Keyed by text number, so the output comes out in ascending number order whatever the order
    // of the sources; firstSeen keeps each number's "file:line" for the duplicate message.
    std::map<int, std::u16string> texts;
    std::map<int, std::string> firstSeen;
    bool ok = true;
    // A failing source or line marks the run as failed but parsing goes on, so one run reports
    // every error.
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[a]);
            ok = false;
            continue;
        }
        std::string line;
        int lineNumber = 0;
        while (std::getline(in, line)) {
            ++lineNumber;
            // Strips the CR so sources with CRLF line ends parse like LF ones.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            std::string where = std::string(argv[a]) + ":" + std::to_string(lineNumber);
            if (line.empty() || line[0] == '#') {
                continue;
            }
            // Nine characters at least: "$", five digits, two blanks and at least one character of
            // text.
            if (line.size() < 9 || line[0] != '$' || !IsDigit(line[1]) || !IsDigit(line[2]) || !IsDigit(line[3]) ||
                !IsDigit(line[4]) || !IsDigit(line[5]) || line[6] != ' ' || line[7] != ' ') {
                std::fprintf(stderr, "%s: expected \"$NNNNN  text\" (five digits, two blanks, a text)\n",
                             where.c_str());
                ok = false;
                continue;
            }
            // Exactly five digits, so the number is 0..99999; leading zeros drop out, "00042"
            // gives 42.
            int number = std::stoi(line.substr(1, 5));
            std::u16string text;
            if (!DecodeUtf8(line, &text)) {
                std::fprintf(stderr, "%s: not valid UTF-8 (or a character beyond U+FFFF)\n", where.c_str());
                ok = false;
                continue;
            }
            // The first definition wins; each later one is reported against the place recorded in
            // firstSeen.
            if (texts.count(number) != 0) {
                std::fprintf(stderr, "%s: text %05d is already defined at %s\n", where.c_str(), number,
                             firstSeen[number].c_str());
                ok = false;
                continue;
            }
            texts[number] = text;
            firstSeen[number] = where;
        }
    }
    // Nothing is written unless every source and line was accepted, so an existing output file
    // stays as it was.
    if (!ok) {
        return 1;
    }
    // FF FE is the little-endian byte-order mark; each 16-bit unit then follows with its low byte
    // first.
    std::string bytes = "\xFF\xFE";
    for (const auto& entry : texts) {
        for (char16_t unit : entry.second) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        // '\n' followed by '\0' is LF as a little-endian UTF-16 unit, written after every text.
        bytes += '\n';
        bytes += '\0';
    }
    // Writing to a side file and renaming it over the output means a failed write leaves the
    // output path untouched.
    std::string temp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
