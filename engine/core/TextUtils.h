// Text and number helpers for the whole game: scores and counters with thousands commas, narrow and
// wide text conversion, hexadecimal numbers in text files, splitting lines, and the string hashes used
// for name lookups. Wide strings hold UTF-16 code units, one per wchar_t (0..0xFFFF).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Decimal text of value, zero-padded to width (-1: no padding), with a comma before every group of three
// characters counted from the right: (1234567, -1) "1,234,567", (1234, 6) "001,234". Values are >= 0.
std::string FormatNumber(int value, int width = -1);
std::wstring FormatNumberWide(int value, int width = -1);

// One UTF-16 unit per byte, the byte taken as signed and widened (0x80..0xFF give 0xFF80..0xFFFF).
std::wstring StringToWide(const char* text);
// One byte per unit: its low 8 bits.
std::string WideToString(const wchar_t* text);

// At most 8 leading hexadecimal digits, most significant first; the first other character ends the
// number; no digit gives 0. Characters with codes 42..63 count as digits of value (code & 15).
std::uint32_t ParseHex(const char* text);
std::uint32_t ParseHexWide(const wchar_t* text);

// Appends every maximal run of characters without a delimiter to out; no empty pieces.
void SplitString(const std::wstring& text, std::vector<std::wstring>& out, const std::wstring& delimiters);

// The ELF hash (used for named-part lookups) and eight further string hashes of the same form.
std::uint32_t ELFHash(const std::string& text);
std::uint32_t RSHash(const std::string& text);
std::uint32_t JSHash(const std::string& text);
std::uint32_t PJWHash(const std::string& text);
std::uint32_t BKDRHash(const std::string& text);
std::uint32_t SDBMHash(const std::string& text);
std::uint32_t DJBHash(const std::string& text);
std::uint32_t DEKHash(const std::string& text);
std::uint32_t APHash(const std::string& text);
