// JPEG 2000 writing over OpenJPEG's encoder: one tile, one quality layer, lossless unless a ratio is given.
#include "platform/codec/J2kEncoder.h"

#include <algorithm>
#include <cstring>

#include <openjpeg.h>

#include "platform/os/FileSystem.h"

namespace {

constexpr int MAX_RESOLUTIONS = 6;
constexpr int MAX_PLANES = 4;
constexpr int MAX_PRECISION = 16;

// Keeps only the first error message of an encode, with trailing line ends removed, so the reason
// reported is the earliest cause; `user` is the caller's libraryError string.
void OnEncoderError(const char* message, void* user) {
    std::string* error = static_cast<std::string*>(user);
    if (error->empty() && message != nullptr) {
        *error = message;
        while (!error->empty() && (error->back() == '\n' || error->back() == '\r')) {
            error->pop_back();
        }
    }
}

// Warnings and information messages are dropped; only errors reach the caller's reason.
void OnEncoderNotice(const char* message, void* user) {
    (void)message;
    (void)user;
}

// Size of a subsampled component, rounded up for positive a and b: a width of 5 with dx 2 gives (5
// + 1) / 2 = 3 samples.
int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// Resolution levels the smallest component can carry: every level halves it.
int ResolutionsFor(int smallestSide) {
    int levels = 1;
    // Adds a level while the side still keeps at least one sample after halving, capped at
    // MAX_RESOLUTIONS, so side >> (levels - 1) is always at least 1: a side of 5 gives 3 levels
    // (5, 2, 1), a side of 1 gives 1, a side of 100 stops at 6.
    while (levels < MAX_RESOLUTIONS && (smallestSide >> levels) >= 1) {
        ++levels;
    }
    return levels;
}

// SRGB breaks out to the final return, which also answers any value outside the three.
OPJ_COLOR_SPACE ToLibrary(J2kColorSpace space) {
    switch (space) {
    case J2kColorSpace::GRAY:
        return OPJ_CLRSPC_GRAY;
    case J2kColorSpace::SYCC:
        return OPJ_CLRSPC_SYCC;
    case J2kColorSpace::SRGB:
        break;
    }
    return OPJ_CLRSPC_SRGB;
}

// Always returns false, so callers can write `return Report(...)`; a null error pointer just drops
// the text.
bool Report(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

} // namespace

// Checks the planes, builds an OpenJPEG image from them, sets one-layer parameters and writes the
// file; on any failure the file is removed and the first library error, or a text of its own, is
// given back.
bool J2kEncodePlanes(const std::string& file, int width, int height, const std::vector<J2kPlane>& planes,
                     const J2kEncodeOptions& options, std::string* error) {
    if (width <= 0 || height <= 0 || planes.empty() || planes.size() > static_cast<std::size_t>(MAX_PLANES)) {
        return Report(error, "need a picture of 1 to 4 components");
    }
    opj_image_cmptparm_t parms[MAX_PLANES];
    // Zeroing leaves every field not set below, and every unused entry, at 0.
    std::memset(parms, 0, sizeof(parms));
    // Starts at the picture's smaller side and is lowered to the smallest subsampled component, so
    // the resolution count fits every component.
    int smallest = std::min(width, height);
    bool sameSampling = true;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const J2kPlane& p = planes[i];
        if (p.dx < 1 || p.dy < 1 || p.precision < 1 || p.precision > MAX_PRECISION) {
            return Report(error, "bad sampling or precision");
        }
        int w = CeilDiv(width, p.dx);
        int h = CeilDiv(height, p.dy);
        // Each plane must hold exactly its rounded-up size: width 5, height 3, dx 2, dy 1 needs 3
        // x 3 = 9 samples.
        if (p.samples.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
            return Report(error, "component " + std::to_string(i) + " has the wrong number of samples");
        }
        parms[i].dx = static_cast<OPJ_UINT32>(p.dx);
        parms[i].dy = static_cast<OPJ_UINT32>(p.dy);
        parms[i].w = static_cast<OPJ_UINT32>(w);
        parms[i].h = static_cast<OPJ_UINT32>(h);
        parms[i].prec = static_cast<OPJ_UINT32>(p.precision);
        parms[i].sgnd = p.isSigned ? 1u : 0u;
        smallest = std::min({smallest, w, h});
        // Stays true only while every plane has plane 0's dx and dy; the colour transform below
        // needs that.
        sameSampling = sameSampling && p.dx == planes[0].dx && p.dy == planes[0].dy;
    }

    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(planes.size()), parms, ToLibrary(options.colorSpace));
    if (image == nullptr) {
        return Report(error, "out of memory");
    }
    // The image area is the full picture, from which the components' subsampled sizes follow.
    image->x0 = 0;
    image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    for (std::size_t i = 0; i < planes.size(); ++i) {
        // Safe to copy whole vectors: each one's length was checked against its component's w x h
        // above.
        std::copy(planes[i].samples.begin(), planes[i].samples.end(), image->comps[i].data);
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // A rate of 0 for the one layer with the reversible wavelet below means lossless; a positive
    // ratio switches to the irreversible wavelet.
    parameters.tcp_rates[0] = options.ratio > 0.0f ? options.ratio : 0.0f;
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = options.ratio > 0.0f ? 1 : 0;
    parameters.numresolution = ResolutionsFor(smallest);
    // The multi-component transform is used only for three or more equally sampled planes in sRGB.
    parameters.tcp_mct = (planes.size() >= 3 && sameSampling && options.colorSpace == J2kColorSpace::SRGB) ? 1 : 0;

    // Receives the library's first error through OnEncoderError, or the stream failure text below.
    std::string libraryError;
    opj_codec_t* codec = opj_create_compress(options.codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_stream_t* stream = nullptr;
    bool ok = codec != nullptr;
    if (ok) {
        opj_set_error_handler(codec, OnEncoderError, &libraryError);
        opj_set_warning_handler(codec, OnEncoderNotice, nullptr);
        opj_set_info_handler(codec, OnEncoderNotice, nullptr);
        ok = opj_setup_encoder(codec, &parameters, image) != 0;
    }
    // Resolved even when setup failed, because the failure path removes this path.
    std::string path = ResolvePath(file);
    if (ok) {
        stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
        ok = stream != nullptr;
        if (!ok) {
            libraryError = "cannot create " + path;
        }
    }
    // Each stage runs only when everything before it succeeded.
    ok = ok && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    // Stream, codec and image are freed on both paths, the stream before the codec.
    if (stream != nullptr) {
        opj_stream_destroy(stream);
    }
    if (codec != nullptr) {
        opj_destroy_codec(codec);
    }
    opj_image_destroy(image);
    if (!ok) {
        // No partial file stays behind after a failed encode.
        RemoveFile(path);
        return Report(error, libraryError.empty() ? "encoding failed" : libraryError);
    }
    return true;
}

bool J2kEncodeArgb(const std::string& file, const std::uint32_t* pixels, int width, int height, bool withAlpha,
                   const J2kEncodeOptions& options, std::string* error) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return Report(error, "no pixels");
    }
    // Counted in size_t so width x height cannot overflow int.
    std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<J2kPlane> planes(withAlpha ? 4 : 3);
    for (J2kPlane& p : planes) {
        p.samples.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t c = pixels[i];
        // Unpacks 0xAARRGGBB: 0x80FF4020 gives R 255, G 64, B 32 and, with alpha, A 128; c >> 24
        // needs no mask.
        planes[0].samples[i] = static_cast<std::int32_t>((c >> 16) & 0xFFu);
        planes[1].samples[i] = static_cast<std::int32_t>((c >> 8) & 0xFFu);
        planes[2].samples[i] = static_cast<std::int32_t>(c & 0xFFu);
        if (withAlpha) {
            planes[3].samples[i] = static_cast<std::int32_t>(c >> 24);
        }
    }
    J2kEncodeOptions rgb = options;
    // Forced to sRGB whatever the caller passed, so 3 or 4 planes get the colour transform.
    rgb.colorSpace = J2kColorSpace::SRGB;
    return J2kEncodePlanes(file, width, height, planes, rgb, error);
}
