// The compiled resource script's bytes on their way to and from the cache file "effects/effects.bc".
#pragma once

#include <cstdint>
#include <vector>

#include <angelscript.h>

class CFByteStream : public AngelScript::asIBinaryStream {
public:
    // Appends size bytes at the write position. Returns 0.
    int Write(const void* in, AngelScript::asUINT size) override;
    // Copies size bytes from the read position. Asking for more than remains copies what is left, zeroes
    // the rest and returns a negative value, so the library stops instead of reading past the bytes.
    int Read(void* out, AngelScript::asUINT size) override;

    // Replaces the bytes by the byte code stored in the file; false (and no bytes) when it cannot be
    // read or was not written whole by SaveFile for this version of the script library.
    bool LoadFile(const char* path);
    // Creates or truncates the file and writes every byte behind a short header (a mark, the script
    // library's version, the length and a checksum): the library trusts byte code blindly and stops the
    // program on damaged input, so a cache is checked before the library sees it. False on failure.
    bool SaveFile(const char* path) const;

    std::size_t Size() const { return m_bytes.size(); }

private:
    std::uint32_t m_readPos = 0;
    std::uint32_t m_writePos = 0;
    std::vector<std::uint8_t> m_bytes;
};
