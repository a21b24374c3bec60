// Text and number helpers: score formatting, narrow/wide conversion, hexadecimal parsing, splitting and
// the string hashes (reference values computed independently from the published definitions).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TextUtils.h"

namespace {

TEST(FormatNumber, PaddingAndCommas) {
    struct Case {
        int value;
        int width;
        const char* expected;
    } cases[] = {
        {0, -1, "0"},
        {7, 2, "07"},
        {5, 3, "005"},
        {999, -1, "999"},
        {1000, -1, "1,000"},
        {1234, 6, "001,234"},
        {100000, -1, "100,000"},
        {1234567, -1, "1,234,567"},
        {12, 1, "12"},
        {0, 7, "0,000,000"},
        {2147483647, -1, "2,147,483,647"},
    };
    for (const Case& c : cases) {
        // Width is the minimum digit count before grouping: 1234 at width 6 pads to 001234, shown
        // as 001,234. At width 7, 0 becomes 0,000,000. Width -1, or a width narrower than the
        // number, pads nothing.
        EXPECT_EQ(FormatNumber(c.value, c.width), c.expected) << c.value << " width " << c.width;
    }
    EXPECT_EQ(FormatNumberWide(1234567, -1), L"1,234,567");
}

TEST(WideConversion, BytesWidenAsSignedAndNarrowToTheLowByte) {
    std::wstring wide = StringToWide("Az\x7F\x80\xFF");
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0], L'A');
    EXPECT_EQ(wide[1], L'z');
    EXPECT_EQ(static_cast<unsigned>(wide[2]), 0x7Fu);
    // Bytes from 0x80 up widen to 0xFF80..0xFFFF. Narrowing keeps only the low byte, so the round
    // trip restores the original bytes.
    EXPECT_EQ(static_cast<unsigned>(wide[3]), 0xFF80u);
    EXPECT_EQ(static_cast<unsigned>(wide[4]), 0xFFFFu);
    EXPECT_EQ(WideToString(wide.c_str()), "Az\x7F\x80\xFF");

    const wchar_t units[] = {0x0141, 0x20AC, L'x', 0};
    // Code units above 0xFF lose their high byte: 0x0141 becomes 0x41 and 0x20AC becomes 0xAC.
    EXPECT_EQ(WideToString(units), "\x41\xAC"
                                   "x");
    EXPECT_EQ(StringToWide(""), L"");
    // Both empty and null input give an empty result in either direction.
    EXPECT_EQ(StringToWide(nullptr), L"");
    EXPECT_EQ(WideToString(nullptr), "");
}

TEST(ParseHex, DigitsLettersAndTheEnd) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"ff", 0xFF},
        {"FF", 0xFF},
        {"1g", 0x1}, // g ends the number
        {"12345678", 0x12345678},
        {"123456789ABC", 0x12345678}, // at most eight digits
        {"deadBEEF", 0xDEADBEEF},
        {"zz", 0},
        {" 1", 0}, // a blank is not skipped
        // Codes 42..63 all count as digits of value (code & 15): * + , - . / : ; < = > ?
        {"*", 0xA},
        {"+", 0xB},
        {"/", 0xF},
        {":", 0xA},
        {"?", 0xF},
        {"-1", 0xD1},
        {"1.5", 0x1E5},
        {")", 0}, // 41 is below the range
        {"@", 0}, // 64 is above it
    };
    for (const Case& c : cases) {
        // Worked examples: '-' is 45 and 45 & 15 = 13, so "-1" gives 0xD1; '.' is 46, giving 14,
        // so "1.5" gives 0x1E5. Null input yields 0.
        EXPECT_EQ(ParseHex(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseHex(nullptr), 0u);
    EXPECT_EQ(ParseHexWide(L"00E9"), 0xE9u);
    // The wide parser stops at the first non-digit too: "1f600x" stops at x.
    EXPECT_EQ(ParseHexWide(L"1f600x"), 0x1F600u);
}

TEST(SplitString, RunsWithoutDelimitersOnly) {
    struct Case {
        std::wstring text;
        std::wstring delimiters;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L",,a,,b,", L",", {L"a", L"b"}},
        {L"one two\tthree", L" \t", {L"one", L"two", L"three"}},
        {L"", L",", {}},
        {L",,,", L",", {}},
        {L"whole", L",", {L"whole"}},
        {L"line1\r\nline2\n\nline3", L"\n", {L"line1\r", L"line2", L"line3"}},
        {L"abc", L"", {L"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> out;
        // Runs of delimiters produce no empty pieces. Only listed characters split, so '\r' stays
        // in "line1\r". An empty delimiter set returns the whole text as one piece.
        SplitString(c.text, out, c.delimiters);
        EXPECT_EQ(out, c.expected);
    }
    // Pieces are appended to what the vector already holds.
    std::vector<std::wstring> out = {L"kept"};
    SplitString(L"x y", out, L" ");
    EXPECT_EQ(out, (std::vector<std::wstring>{L"kept", L"x", L"y"}));
}

TEST(Hashes, PublishedValues) {
    using Hash = std::uint32_t (*)(const std::string&);
    struct Case {
        const char* name;
        Hash hash;
        std::uint32_t empty, abc, alphabet, latin1;
    } cases[] = {
        {"ELF", ELFHash, 0, 26499, 126631744, 268382169},
        {"RS", RSHash, 0, 822160044, 1950351854, 1297720620},
        {"JS", JSHash, 1315423911, 446371745, 1651003062, 446550476},
        {"PJW", PJWHash, 0, 26499, 126631744, 268382169},
        {"BKDR", BKDRHash, 0, 1677554, 1006102968, 2147104118},
        {"SDBM", SDBMHash, 0, 807794786, 1302087688, 1965078494},
        {"DJB", DJBHash, 5381, 193485963, 729241521, 193355755},
        {"DEK", DEKHash, 0, 2083, 776481271, 120470},
        {"AP", APHash, 0, 511219427, 2062213678, 413437959},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In this table the empty string yields 0 for every hash except JS and DJB, and ELF and
        // PJW share every expected value.
        EXPECT_EQ(c.hash(""), c.empty);
        EXPECT_EQ(c.hash("abc"), c.abc);
        EXPECT_EQ(c.hash("abcdefghijklmnopqrstuvwxyz1234567890"), c.alphabet);
        // Bytes above 0x7F enter as negative values.
        EXPECT_EQ(c.hash("\xE9t\xE9"), c.latin1);
    }
}

} // namespace
