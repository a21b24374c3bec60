// The JPEG 2000 codec the image loader decodes ".jp2" pictures with: eight entry points over OpenJPEG.
// A file is opened into a handle, described, decoded into 32-bit pixels (bytes B, G, R, A, the order
// the host's locked textures take, so rows can be copied as they come) and closed, which frees the
// pixels. Errors are this codec's own codes and texts; the last one is kept for the loader's log line.
// Only this layer sees OpenJPEG; the game includes this header.
#pragma once

#include <cstdint>

// Error codes. 0 is success. 10 is never a failure: the resolution query may answer it as a notice
// that the size it gives differs from the one asked for, and callers count it as success.
enum J2kError {
    J2K_OK = 0,
    J2K_ERR_OPEN = 1,         // the file cannot be opened or read
    J2K_ERR_FORMAT = 2,       // neither a JP2 file nor a raw codestream
    J2K_ERR_HEADER = 3,       // the header is damaged or not supported
    J2K_ERR_HANDLE = 4,       // no open image has this handle
    J2K_ERR_ARGUMENT = 5,     // a required pointer is null
    J2K_ERR_OPTIONS = 6,      // an options text this codec does not know
    J2K_ERR_COMPONENTS = 7,   // not 1 to 4 components, or a component it cannot map to pixels
    J2K_ERR_TOO_LARGE = 8,    // wider or taller than J2K_MAX_SIDE, or more than J2K_MAX_PIXELS
    J2K_ERR_DECODE = 9,       // the image data is damaged
    J2K_NOTE_SIZE = 10,       // reserved for the resolution query (see above); never reported here
    J2K_ERR_MEMORY = 11,      // the pixel buffer cannot be allocated
    J2K_ERR_COLOR_SPACE = 12, // a colour space other than grey, sRGB or sYCC
};

// Largest picture the codec accepts, so a damaged header cannot ask for gigabytes.
constexpr int J2K_MAX_SIDE = 16384;
constexpr long long J2K_MAX_PIXELS = 64LL * 1024 * 1024;

// What J2K_GetInfoEx reports (28 bytes).
struct J2kInfo {
    std::int32_t width;       // pixels
    std::int32_t height;      // pixels
    std::int32_t components;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::int32_t precision;   // bits of the first component
    std::int32_t resolutions; // resolution levels of the codestream
    std::int32_t colorSpace;  // 0 unspecified, 1 sRGB, 2 grey, 3 sYCC, 4 e-YCC, 5 CMYK, -1 unknown; a JP2
                              // file tells it only once decoded (0 before)
    std::int32_t reserved;    // 0
};
static_assert(sizeof(J2kInfo) == 28, "the information record is 28 bytes");

// Opens a JP2 file or a raw codestream (told apart by their first bytes) and reads its header.
// Returns the image handle, or 0 with the last error set.
std::uint32_t J2K_OpenFile(const char* file);

// Fills the information record of an open image; 0, or an error code (also kept as the last error).
int J2K_GetInfoEx(std::uint32_t handle, J2kInfo* info);

// The size a decode with these options gives; options null or "" mean the full picture. 0 with width and
// height set, or an error code.
int J2K_GetResolutionDimensionsByStr(std::uint32_t handle, const char* options, int* width, int* height);

// Decodes the whole picture. On 0, *buffer holds height rows of *pitch bytes (width x 4: B, G, R, A per
// pixel; alpha 255 where the picture has none) and *size = pitch x height. The buffer belongs to the
// codec, stays valid until J2K_Close, and may be written to. A second call answers the same buffer.
int J2K_Decode(std::uint32_t handle, unsigned char** buffer, int* size, const char* options, int* pitch);

// Closes the image and frees its pixels; 0 and stale handles are ignored.
void J2K_Close(std::uint32_t handle);

// The code of the last failure (0 before any).
int J2K_getLastError();
// The fixed text of a code ("unknown error" for codes this codec does not have).
const char* J2K_getErrorStr(int code);
// The text of the last failure, with the cause when one is known ("" before any). Valid until the next
// codec call.
const char* J2K_getLastErrorStr();
