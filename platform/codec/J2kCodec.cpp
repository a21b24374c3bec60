// The JPEG 2000 codec over OpenJPEG: memory streams over the whole file, a handle table of open images,
// and the conversion of any 1- to 4-component picture into B, G, R, A bytes.
#include "platform/codec/J2kCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <openjpeg.h>

#include "platform/host/common/CHandleTable.h"
#include "platform/os/FileSystem.h"

namespace {

// Compared with the file's first bytes; a match selects OpenJPEG's JP2 container format.
constexpr unsigned char JP2_SIGNATURE[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
// Compared only when the JP2 signature does not match; a match selects a raw codestream.
constexpr unsigned char CODESTREAM_SIGNATURE[4] = {0xFF, 0x4F, 0xFF, 0x51};
// Buffer size given to opj_stream_create for each memory stream.
constexpr std::size_t STREAM_CHUNK = 64 * 1024;
// Largest picture file opened; the game's largest pictures are a small fraction of it.
constexpr std::size_t MAX_FILE_BYTES = 128u * 1024 * 1024;
constexpr int BYTES_PER_PIXEL = 4;
// Components with a higher precision are refused by ComponentsUsable before any sample is read.
constexpr unsigned MAX_PRECISION = 31;

// The whole file in memory and the read position OpenJPEG's stream callbacks move.
struct MemoryStream {
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
};

// One open image: its file, the decoder with its stream, the header and, once decoded, the pixels.
struct OpenImage {
    // Held inside the heap-allocated OpenImage, so the stream's user-data pointer to it stays
    // valid while the unique_ptr moves into the handle table.
    MemoryStream file;
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    std::string libraryError; // the first error OpenJPEG reported for this image
    // Set once decoding or conversion fails, so later J2K_Decode calls report that failure again
    // instead of decoding a stream that has already been consumed.
    bool decodeFailed = false;
    // Empty until the first successful J2K_Decode. After that it is the buffer every later
    // J2K_Decode call hands out.
    std::vector<unsigned char> pixels;
    int pitch = 0;

    // Destroys the image, then the stream, then the codec, each only if it was created, so a
    // half-built OpenImage from a failed open is also released.
    ~OpenImage() {
        if (image != nullptr) {
            opj_image_destroy(image);
        }
        if (stream != nullptr) {
            opj_stream_destroy(stream);
        }
        if (codec != nullptr) {
            opj_destroy_codec(codec);
        }
    }
};

// Guards the handle table and the last-error state. Every public function except J2K_getErrorStr
// takes it.
std::mutex s_mutex;
CHandleTable<std::unique_ptr<OpenImage>> s_images;
// The last error of any call, shared by all handles, not kept per image.
int s_lastError = J2K_OK;
std::string s_lastErrorText;

// Records the code and its text, with the cause appended after ": " when one is given, for example
// "damaged or unsupported header: empty picture". It returns the code so callers can write return
// Fail(...).
int Fail(int code, const std::string& cause = std::string()) {
    s_lastError = code;
    s_lastErrorText = J2K_getErrorStr(code);
    if (!cause.empty()) {
        s_lastErrorText += ": " + cause;
    }
    return code;
}

// OpenJPEG's read callback copies what is left, up to the requested amount. At the end it returns
// (OPJ_SIZE_T)-1, which OpenJPEG treats as the end of the stream.
OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T bytes, void* user) {
    MemoryStream* s = static_cast<MemoryStream*>(user);
    std::size_t left = s->data.size() - s->position;
    if (left == 0) {
        return static_cast<OPJ_SIZE_T>(-1);
    }
    std::size_t n = std::min<std::size_t>(left, bytes);
    std::memcpy(buffer, s->data.data() + s->position, n);
    s->position += n;
    return n;
}

// Skips are clamped to the data, backward no further than the start and forward no further than
// the end, and the distance actually moved is returned. For example, skipping 100 at position 40
// of 100 bytes moves 60.
OPJ_OFF_T SkipStream(OPJ_OFF_T bytes, void* user) {
    MemoryStream* s = static_cast<MemoryStream*>(user);
    if (bytes < 0) {
        OPJ_OFF_T back = std::min<OPJ_OFF_T>(-bytes, static_cast<OPJ_OFF_T>(s->position));
        s->position -= static_cast<std::size_t>(back);
        return -back;
    }
    OPJ_OFF_T ahead = std::min<OPJ_OFF_T>(bytes, static_cast<OPJ_OFF_T>(s->data.size() - s->position));
    s->position += static_cast<std::size_t>(ahead);
    return ahead;
}

// Seeking exactly to the end is allowed; any offset before the start or past the end fails.
OPJ_BOOL SeekStream(OPJ_OFF_T offset, void* user) {
    MemoryStream* s = static_cast<MemoryStream*>(user);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > s->data.size()) {
        return OPJ_FALSE;
    }
    s->position = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}

// Only the first error is kept, with trailing line breaks removed, so it fits after ": " in the
// last-error text.
void OnLibraryError(const char* message, void* user) {
    OpenImage* image = static_cast<OpenImage*>(user);
    if (image->libraryError.empty() && message != nullptr) {
        image->libraryError = message;
        while (!image->libraryError.empty() &&
               (image->libraryError.back() == '\n' || image->libraryError.back() == '\r')) {
            image->libraryError.pop_back();
        }
    }
}

// OpenJPEG's warnings and information messages are ignored.
void OnLibraryNotice(const char* message, void* user) {
    (void)message;
    (void)user;
}

// Returns null for a handle the table does not hold.
OpenImage* Find(std::uint32_t handle) {
    std::unique_ptr<OpenImage>* slot = s_images.Get(handle);
    return slot != nullptr ? slot->get() : nullptr;
}

// Sample of component c for the pixel (x, y) of the image area, rescaled to 0..255. Subsampled
// components repeat their samples over the pixels they cover.
int Sample(const opj_image_t* image, const opj_image_comp_t& c, unsigned x, unsigned y) {
    // Maps the image pixel onto the component's grid: reference coordinate divided by the sampling
    // step, minus the component origin, then clamped inside the component. For example, with dx =
    // 2 and both origins at 0, x = 5 reads sample 2.
    long long sx = static_cast<long long>((image->x0 + x) / c.dx) - c.x0;
    long long sy = static_cast<long long>((image->y0 + y) / c.dy) - c.y0;
    sx = std::clamp<long long>(sx, 0, static_cast<long long>(c.w) - 1);
    sy = std::clamp<long long>(sy, 0, static_cast<long long>(c.h) - 1);
    long long v = c.data[static_cast<std::size_t>(sy) * c.w + static_cast<std::size_t>(sx)];
    // Signed samples are raised by half their range, so the signed value 0 becomes the middle of
    // the unsigned range.
    if (c.sgnd != 0) {
        v += 1LL << (c.prec - 1);
    }
    // A wider precision keeps its top 8 bits, so 12-bit 4095 becomes 255. A narrower one is
    // stretched with rounding: 1-bit 1 gives 255, and 4-bit 7 gives (1785 + 7) / 15 = 119.
    if (c.prec > 8) {
        v >>= (c.prec - 8);
    } else if (c.prec < 8) {
        long long top = (1LL << c.prec) - 1;
        v = (v * 255 + top / 2) / top;
    }
    return static_cast<int>(std::clamp<long long>(v, 0, 255));
}

// Rounds to the nearest integer, then clamps to 0..255.
int ClampByte(double v) {
    return static_cast<int>(std::clamp(std::lround(v), 0L, 255L));
}

// Checks that every component can be read: data present, sensible precision and sampling.
bool ComponentsUsable(const opj_image_t* image) {
    // Convert has a mapping only for 1 to 4 components, so any other count is refused here.
    if (image->numcomps < 1 || image->numcomps > 4 || image->comps == nullptr) {
        return false;
    }
    for (unsigned i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        // A zero size or sampling step would make Sample divide by zero or index empty data.
        if (c.data == nullptr || c.w == 0 || c.h == 0 || c.dx == 0 || c.dy == 0 || c.prec == 0 ||
            c.prec > MAX_PRECISION || c.factor != 0) {
            return false;
        }
    }
    return true;
}

int Convert(OpenImage* open) {
    const opj_image_t* image = open->image;
    if (!ComponentsUsable(image)) {
        return Fail(J2K_ERR_COMPONENTS, std::to_string(image->numcomps) + " components");
    }
    // Only sYCC is converted from YCbCr. eYCC and CMYK are refused, and sYCC needs at least three
    // components to have Cb and Cr. Any other colour space is read as RGB or grey.
    bool ycc = image->color_space == OPJ_CLRSPC_SYCC;
    if (image->color_space == OPJ_CLRSPC_EYCC || image->color_space == OPJ_CLRSPC_CMYK ||
        (ycc && image->numcomps < 3)) {
        return Fail(J2K_ERR_COLOR_SPACE);
    }
    unsigned width = image->x1 - image->x0;
    unsigned height = image->y1 - image->y0;
    // Rows are packed at four bytes per pixel with no padding, so the pitch is width × 4.
    open->pitch = static_cast<int>(width) * BYTES_PER_PIXEL;
    try {
        open->pixels.assign(static_cast<std::size_t>(open->pitch) * height, 0);
    } catch (const std::bad_alloc&) {
        return Fail(J2K_ERR_MEMORY);
    }
    unsigned n = image->numcomps;
    for (unsigned y = 0; y < height; ++y) {
        unsigned char* row = open->pixels.data() + static_cast<std::size_t>(y) * open->pitch;
        for (unsigned x = 0; x < width; ++x) {
            int r, g, b, a = 255;
            // One component is grey and two are grey plus alpha; three are colour and a fourth
            // adds alpha. Alpha is 255 when absent.
            if (n <= 2) {
                r = g = b = Sample(image, image->comps[0], x, y);
                if (n == 2) {
                    a = Sample(image, image->comps[1], x, y);
                }
            } else {
                r = Sample(image, image->comps[0], x, y);
                g = Sample(image, image->comps[1], x, y);
                b = Sample(image, image->comps[2], x, y);
                if (n == 4) {
                    a = Sample(image, image->comps[3], x, y);
                }
                // YCbCr to RGB with Cb and Cr centred on 128. For example, Y = 128, Cb = 128, Cr =
                // 228 gives R = 128 + 140.2, which is clamped to 255, G = 57 and B = 128.
                if (ycc) {
                    double yy = r;
                    double cb = g - 128.0;
                    double cr = b - 128.0;
                    r = ClampByte(yy + 1.402 * cr);
                    g = ClampByte(yy - 0.344136 * cb - 0.714136 * cr);
                    b = ClampByte(yy + 1.772 * cb);
                }
            }
            // Stored in B, G, R, A byte order.
            unsigned char* p = row + static_cast<std::size_t>(x) * BYTES_PER_PIXEL;
            p[0] = static_cast<unsigned char>(b);
            p[1] = static_cast<unsigned char>(g);
            p[2] = static_cast<unsigned char>(r);
            p[3] = static_cast<unsigned char>(a);
        }
    }
    return J2K_OK;
}

// Only a null or empty option string is supported; anything else fails with J2K_ERR_OPTIONS.
bool OptionsSupported(const char* options) {
    return options == nullptr || options[0] == '\0';
}

} // namespace

// Reads the whole file, picks the format from its signature, sets up a decoder over a memory
// stream and reads only the header; the pixels are decoded later by J2K_Decode. Returns a handle
// from the table, or 0 with the last error set.
std::uint32_t J2K_OpenFile(const char* file) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (file == nullptr) {
        Fail(J2K_ERR_ARGUMENT, "no file name");
        return 0;
    }
    // Allocated with nothrow so that a failed allocation becomes J2K_ERR_MEMORY instead of an
    // exception.
    std::unique_ptr<OpenImage> open(new (std::nothrow) OpenImage());
    if (!open) {
        Fail(J2K_ERR_MEMORY);
        return 0;
    }
    std::string reason;
    if (!ReadWholeFile(file, open->file.data, MAX_FILE_BYTES, &reason)) {
        Fail(J2K_ERR_OPEN, reason);
        return 0;
    }
    const std::vector<std::uint8_t>& data = open->file.data;
    OPJ_CODEC_FORMAT format;
    if (data.size() >= sizeof(JP2_SIGNATURE) && std::memcmp(data.data(), JP2_SIGNATURE, sizeof(JP2_SIGNATURE)) == 0) {
        format = OPJ_CODEC_JP2;
    } else if (data.size() >= sizeof(CODESTREAM_SIGNATURE) &&
               std::memcmp(data.data(), CODESTREAM_SIGNATURE, sizeof(CODESTREAM_SIGNATURE)) == 0) {
        format = OPJ_CODEC_J2K;
    } else {
        Fail(J2K_ERR_FORMAT);
        return 0;
    }

    open->codec = opj_create_decompress(format);
    open->stream = opj_stream_create(STREAM_CHUNK, OPJ_TRUE);
    // On every early return from here on, the unique_ptr's OpenImage destructor releases whichever
    // of the codec and stream were created.
    if (open->codec == nullptr || open->stream == nullptr) {
        Fail(J2K_ERR_MEMORY);
        return 0;
    }
    // The handlers receive the OpenImage itself, so each image keeps its own first error.
    opj_set_error_handler(open->codec, OnLibraryError, open.get());
    opj_set_warning_handler(open->codec, OnLibraryNotice, open.get());
    opj_set_info_handler(open->codec, OnLibraryNotice, open.get());
    opj_stream_set_user_data(open->stream, &open->file, nullptr);
    // Gives OpenJPEG the stream's total length along with the read, skip and seek callbacks below.
    opj_stream_set_user_data_length(open->stream, open->file.data.size());
    opj_stream_set_read_function(open->stream, ReadStream);
    opj_stream_set_skip_function(open->stream, SkipStream);
    opj_stream_set_seek_function(open->stream, SeekStream);

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(open->codec, &parameters) || !opj_read_header(open->stream, open->codec, &open->image) ||
        open->image == nullptr) {
        Fail(J2K_ERR_HEADER, open->libraryError);
        return 0;
    }
    const opj_image_t* image = open->image;
    // The bounds are unsigned, so they are compared before any subtraction to keep the width and
    // height below positive.
    if (image->x1 <= image->x0 || image->y1 <= image->y0) {
        Fail(J2K_ERR_HEADER, "empty picture");
        return 0;
    }
    // Computed in 64 bits so that width × height cannot overflow before the limit check.
    long long width = static_cast<long long>(image->x1) - image->x0;
    long long height = static_cast<long long>(image->y1) - image->y0;
    if (width > J2K_MAX_SIDE || height > J2K_MAX_SIDE || width * height > J2K_MAX_PIXELS) {
        Fail(J2K_ERR_TOO_LARGE, std::to_string(width) + "x" + std::to_string(height));
        return 0;
    }
    // Ownership passes to the table. The OpenImage keeps its address, so the stream and handler
    // pointers set above stay valid.
    return s_images.Add(std::move(open));
}

int J2K_GetInfoEx(std::uint32_t handle, J2kInfo* info) {
    std::lock_guard<std::mutex> lock(s_mutex);
    OpenImage* open = Find(handle);
    if (open == nullptr) {
        return Fail(J2K_ERR_HANDLE);
    }
    if (info == nullptr) {
        return Fail(J2K_ERR_ARGUMENT, "no information record");
    }
    const opj_image_t* image = open->image;
    // Zeroed so that fields left unfilled, such as resolutions when OpenJPEG gives no codestream
    // info, read 0.
    std::memset(info, 0, sizeof(*info));
    info->width = static_cast<std::int32_t>(image->x1 - image->x0);
    info->height = static_cast<std::int32_t>(image->y1 - image->y0);
    info->components = static_cast<std::int32_t>(image->numcomps);
    // Reports the first component's precision only.
    info->precision = image->numcomps > 0 ? static_cast<std::int32_t>(image->comps[0].prec) : 0;
    info->colorSpace = static_cast<std::int32_t>(image->color_space);
    // OpenJPEG returns a codestream info record that must be released with opj_destroy_cstr_info,
    // done right after it is read.
    if (opj_codestream_info_v2_t* cstr = opj_get_cstr_info(open->codec)) {
        if (cstr->m_default_tile_info.tccp_info != nullptr) {
            info->resolutions = static_cast<std::int32_t>(cstr->m_default_tile_info.tccp_info[0].numresolutions);
        }
        opj_destroy_cstr_info(&cstr);
    }
    return J2K_OK;
}

// Always the full size, since no option that selects another resolution is supported.
int J2K_GetResolutionDimensionsByStr(std::uint32_t handle, const char* options, int* width, int* height) {
    std::lock_guard<std::mutex> lock(s_mutex);
    OpenImage* open = Find(handle);
    if (open == nullptr) {
        return Fail(J2K_ERR_HANDLE);
    }
    if (width == nullptr || height == nullptr) {
        return Fail(J2K_ERR_ARGUMENT, "no size to fill");
    }
    if (!OptionsSupported(options)) {
        return Fail(J2K_ERR_OPTIONS, options);
    }
    *width = static_cast<int>(open->image->x1 - open->image->x0);
    *height = static_cast<int>(open->image->y1 - open->image->y0);
    return J2K_OK;
}

// Decodes and converts on the first call only. Later calls return the same buffer, which belongs
// to the handle, along with its size and pitch.
int J2K_Decode(std::uint32_t handle, unsigned char** buffer, int* size, const char* options, int* pitch) {
    std::lock_guard<std::mutex> lock(s_mutex);
    OpenImage* open = Find(handle);
    if (open == nullptr) {
        return Fail(J2K_ERR_HANDLE);
    }
    if (buffer == nullptr || size == nullptr || pitch == nullptr) {
        return Fail(J2K_ERR_ARGUMENT, "no buffer to fill");
    }
    if (!OptionsSupported(options)) {
        return Fail(J2K_ERR_OPTIONS, options);
    }
    // A failed image is never decoded again; the stored library error is reported instead.
    if (open->decodeFailed) {
        return Fail(J2K_ERR_DECODE, open->libraryError);
    }
    if (open->pixels.empty()) {
        if (!opj_decode(open->codec, open->stream, open->image) || !opj_end_decompress(open->codec, open->stream)) {
            open->decodeFailed = true;
            return Fail(J2K_ERR_DECODE, open->libraryError);
        }
        int result = Convert(open);
        if (result != J2K_OK) {
            open->decodeFailed = true;
            // Cleared so that a partly converted buffer is never handed out.
            open->pixels.clear();
            return result;
        }
    }
    *buffer = open->pixels.data();
    *size = static_cast<int>(open->pixels.size());
    *pitch = open->pitch;
    return J2K_OK;
}

void J2K_Close(std::uint32_t handle) {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Done under the lock so that a decode on the same handle cannot run at the same time.
    s_images.Remove(handle);
}

int J2K_getLastError() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_lastError;
}

// Needs no lock because it only maps constant codes to fixed strings.
const char* J2K_getErrorStr(int code) {
    switch (code) {
    case J2K_OK:
        return "no error";
    case J2K_ERR_OPEN:
        return "cannot open the file";
    case J2K_ERR_FORMAT:
        return "not a JPEG 2000 file";
    case J2K_ERR_HEADER:
        return "damaged or unsupported header";
    case J2K_ERR_HANDLE:
        return "no such image";
    case J2K_ERR_ARGUMENT:
        return "missing argument";
    case J2K_ERR_OPTIONS:
        return "unknown decoding options";
    case J2K_ERR_COMPONENTS:
        return "unsupported components";
    case J2K_ERR_TOO_LARGE:
        return "picture too large";
    case J2K_ERR_DECODE:
        return "damaged image data";
    case J2K_NOTE_SIZE:
        return "size adjusted";
    case J2K_ERR_MEMORY:
        return "out of memory";
    case J2K_ERR_COLOR_SPACE:
        return "unsupported colour space";
    default:
        return "unknown error";
    }
}

const char* J2K_getLastErrorStr() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_lastErrorText.c_str();
}
