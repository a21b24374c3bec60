// Text and number helpers.
#include "engine/core/TextUtils.h"

#include <cstdio>

namespace {

// Characters are taken as signed 8-bit values in every hash, as the stored hashes expect.
std::uint32_t Signed(char c) {
    // Going through signed char makes bytes 0x80..0xFF sign-extend: 0xE9 becomes 0xFFFFFFE9, not
    // 0xE9.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
}

} // namespace

// Pads first, then places commas by the padded length n, so padding digits are grouped too. For
// example, (1234, 6) pads to "001234"; n is 6, groups is (6-1)/3 = 1, and a comma at index 3 gives
// "001,234".
std::string FormatNumber(int value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    std::string text = buffer;
    if (width != -1 && static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    int n = static_cast<int>(text.size());
    int groups = (n - 1) / 3;
    // Inserting from the right (index n-3, then n-6) keeps the later insertion points valid. For
    // example, 1234567 has n 7 and 2 groups, with commas at 4 and then 1, giving "1,234,567".
    for (int i = 1; i <= groups; ++i) {
        text.insert(static_cast<std::size_t>(n - 3 * i), 1, ',');
    }
    return text;
}

std::wstring FormatNumberWide(int value, int width) {
    return StringToWide(FormatNumber(value, width).c_str());
}

// Null gives an empty string. Each byte is sign-extended through 16 bits, so 0xE9 gives 0xFFE9.
std::wstring StringToWide(const char* text) {
    std::wstring out;
    if (text == nullptr) {
        return out;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        out +=
            static_cast<wchar_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(*p))));
    }
    return out;
}

// Keeps the low byte of each unit, which undoes StringToWide: 0xFFE9 comes back as 0xE9.
std::string WideToString(const wchar_t* text) {
    std::string out;
    if (text == nullptr) {
        return out;
    }
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        out += static_cast<char>(static_cast<std::uint32_t>(*p) & 0xFFu);
    }
    return out;
}

// Shifts in four bits per accepted character, for at most 8 characters. For example, 'A' (65)
// gives 65 & 15 = 1, plus 9 = 10; 'a' (97) has the same low bits, so case does not matter.
std::uint32_t ParseHex(const char* text) {
    std::uint32_t value = 0;
    if (text == nullptr) {
        return 0;
    }
    for (int i = 0; i < 8 && text[i] != '\0'; ++i) {
        int code = static_cast<unsigned char>(text[i]);
        std::uint32_t digit;
        if (code >= 42 && code <= 63) {
            digit = static_cast<std::uint32_t>(code & 15);
        } else if ((code >= 'a' && code <= 'f') || (code >= 'A' && code <= 'F')) {
            digit = static_cast<std::uint32_t>(code & 15) + 9u;
        } else {
            break;
        }
        value = (value << 4) | (digit & 0xFu);
    }
    return value;
}

std::uint32_t ParseHexWide(const wchar_t* text) {
    return ParseHex(WideToString(text).c_str());
}

// Each pass skips a run of delimiters, then takes text up to the next delimiter or the end. For
// example, "  a,,b " with delimiters " ," appends "a" and "b". out is not cleared first.
void SplitString(const std::wstring& text, std::vector<std::wstring>& out, const std::wstring& delimiters) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t begin = text.find_first_not_of(delimiters, start);
        if (begin == std::wstring::npos) {
            break;
        }
        std::size_t end = text.find_first_of(delimiters, begin);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        out.push_back(text.substr(begin, end - begin));
        start = end;
    }
}

// Folds the top nibble back into bits 4..7 and then clears it, so the running value fits in 28
// bits. The final mask keeps every hash non-negative as a signed 32-bit value.
std::uint32_t ELFHash(const std::string& text) {
    std::uint32_t h = 0;
    for (char c : text) {
        h = (h << 4) + Signed(c);
        std::uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h = (h ^ (g >> 24)) & ~g;
        }
    }
    return h & 0x7FFFFFFFu;
}

// Both products wrap modulo 2^32. a changes after each character, so each position gets its own
// factor.
std::uint32_t RSHash(const std::string& text) {
    std::uint32_t a = 63689;
    const std::uint32_t b = 378551;
    std::uint32_t h = 0;
    for (char c : text) {
        h = h * a + Signed(c);
        a *= b;
    }
    return h & 0x7FFFFFFFu;
}

std::uint32_t JSHash(const std::string& text) {
    std::uint32_t h = 1315423911u;
    for (char c : text) {
        h ^= (h << 5) + Signed(c) + (h >> 2);
    }
    return h & 0x7FFFFFFFu;
}

// The 0x0FFFFFFF mask clears the same top nibble that ELFHash clears with &~g.
std::uint32_t PJWHash(const std::string& text) {
    std::uint32_t h = 0;
    for (char c : text) {
        h = (h << 4) + Signed(c);
        std::uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h = (h ^ (g >> 24)) & 0x0FFFFFFFu;
        }
    }
    return h & 0x7FFFFFFFu;
}

std::uint32_t BKDRHash(const std::string& text) {
    std::uint32_t h = 0;
    for (char c : text) {
        h = h * 131u + Signed(c);
    }
    return h & 0x7FFFFFFFu;
}

std::uint32_t SDBMHash(const std::string& text) {
    std::uint32_t h = 0;
    for (char c : text) {
        h = Signed(c) + (h << 6) + (h << 16) - h;
    }
    return h & 0x7FFFFFFFu;
}

std::uint32_t DJBHash(const std::string& text) {
    std::uint32_t h = 5381;
    for (char c : text) {
        h = h * 33u + Signed(c);
    }
    return h & 0x7FFFFFFFu;
}

// Starts from the length and rotates left by 5 each step, so no bits fall off before the final
// mask.
std::uint32_t DEKHash(const std::string& text) {
    std::uint32_t h = static_cast<std::uint32_t>(text.size());
    for (char c : text) {
        h = ((h << 5) | (h >> 27)) ^ Signed(c);
    }
    return h & 0x7FFFFFFFu;
}

// Even and odd positions mix with different shifts, and the odd step inverts its result.
std::uint32_t APHash(const std::string& text) {
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = Signed(text[i]);
        if ((i & 1u) == 0) {
            h ^= (h << 7) ^ c ^ (h >> 3);
        } else {
            h ^= ~((h << 11) ^ c ^ (h >> 5));
        }
    }
    return h & 0x7FFFFFFFu;
}
