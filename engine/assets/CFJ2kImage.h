// One JPEG 2000 picture being loaded: a small reader over the codec that opens the file, reads its
// description and decodes it into 32-bit pixels (B, G, R, A bytes, rows `GetPitch` apart). The image
// loader keeps one on the stack for the length of a load; the pixels belong to the codec and go away
// when the image is closed.
#pragma once

#include <cstdint>

class CFJ2kImage {
public:
    CFJ2kImage() { Reset(); }
    // Closes the image.
    ~CFJ2kImage();
    CFJ2kImage(const CFJ2kImage&) = delete;
    CFJ2kImage& operator=(const CFJ2kImage&) = delete;

    // Open(file), then Decode(options) when that succeeded. Returns the codec's code (0 = success).
    int Load(const char* file, const char* options);
    // Closes any open image and opens the file, reading its size and description. Returns the codec's
    // code; on failure the image stays closed and GetError names the code.
    int Open(const char* file);
    // Decodes the open image (options null for the full picture). Returns the codec's code; 0 leaves the
    // pixels in GetBuffer, any other code closes the image.
    int Decode(const char* options);
    // Closes the image (freeing its pixels) and resets every field.
    void Close();

    std::uint32_t GetHandle() const { return m_handle; }
    // Pixels; from Open (and Decode: the decoded size).
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The codec's further description words: components, precision, resolution levels, colour space.
    int GetInfo(int index) const { return index >= 0 && index < INFO_WORDS ? m_info[index] : 0; }
    // The text of the last error of this image ("" when none).
    const char* GetError() const { return m_error; }
    // The decoded pixels (null before Decode): GetHeight rows of GetPitch bytes, GetSize bytes in all.
    // Owned by the codec; writable until Close.
    unsigned char* GetBuffer() const { return m_buffer; }
    int GetSize() const { return m_size; }
    int GetPitch() const { return m_pitch; }

private:
    static constexpr int INFO_WORDS = 4;

    int SetError(int code);
    void Reset();

    std::uint32_t m_handle;
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_info[INFO_WORDS];
    const char* m_error;
    unsigned char* m_buffer;
    std::int32_t m_size;
    std::int32_t m_pitch;
};
