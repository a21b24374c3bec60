// The image loader: the host's loader for ordinary pictures, the codec plus a GIF mask for ".jp2".
#include "engine/assets/ImageLoader.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/CFJ2kImage.h"
#include "engine/assets/PathParts.h"
#include "platform/codec/CGifMask.h"
#include "platform/codec/J2kCodec.h"
#include "platform/host/CLogger.h"
#include "platform/os/FileSystem.h"

constexpr CLogger LOG("Image");
constexpr CLogger PLAIN_LOG;

namespace {

constexpr const char* J2K_EXTENSION = ".jp2";
constexpr const char* MASK_PREFIX = "m_";
constexpr const char* MASK_EXTENSION = ".gif";
constexpr int BYTES_PER_PIXEL = 4;
constexpr int ALPHA_BYTE = 3;

// Alpha of every decoded pixel the mask covers := the mask's grey level at the same place, top row to
// top row. A mask of another size leaves the pixels outside it with the codec's alpha.
void ApplyMask(const CGifMask& mask, CFJ2kImage& image) {
    unsigned char* pixels = image.GetBuffer();
    int pitch = image.GetPitch();
    int width = std::min({image.GetWidth(), mask.GetWidth(), pitch / BYTES_PER_PIXEL});
    int height = std::min(image.GetHeight(), mask.GetHeight());
    if (pitch > 0) {
        height = std::min(height, image.GetSize() / pitch);
    }
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            row[x * BYTES_PER_PIXEL + ALPHA_BYTE] = mask.GetGray(x, y);
        }
    }
}

// A texture holding the decoded pixels, or 0 (nothing written) when the host cannot make or lock one.
HTEXTURE MakeTexture(Hge* hge, const CFJ2kImage& image) {
    int width = image.GetWidth();
    int height = image.GetHeight();
    HTEXTURE texture = hge->CreateTexture(width, height);
    if (texture == 0) {
        return 0;
    }
    int texturePitch = hge->GetTextureWidth(texture, false) * BYTES_PER_PIXEL;
    u32* target = hge->LockTexture(texture, false, 0, 0, width, height);
    if (target == nullptr) {
        hge->FreeTexture(texture);
        return 0;
    }
    int rows = height;
    if (image.GetPitch() > 0) {
        rows = std::min(rows, image.GetSize() / image.GetPitch());
    }
    CopyPixelRows(reinterpret_cast<unsigned char*>(target), texturePitch, image.GetBuffer(), image.GetPitch(), width,
                  rows);
    hge->UnlockTexture(texture);
    return texture;
}

} // namespace

std::string ReplaceExtension(const char* path, const char* ext) {
    PathParts parts = SplitPath(path);
    return parts.drive + parts.folder + parts.baseName + "." + (ext != nullptr ? ext : "");
}

void CopyPixelRows(unsigned char* dst, int dstPitch, const unsigned char* src, int srcPitch, int width, int height) {
    if (dst == nullptr || src == nullptr || width <= 0 || height <= 0) {
        return;
    }
    int bytes = std::min({srcPitch, width * BYTES_PER_PIXEL, dstPitch});
    if (bytes <= 0) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        std::memcpy(dst + static_cast<std::size_t>(y) * dstPitch, src + static_cast<std::size_t>(y) * srcPitch,
                    static_cast<std::size_t>(bytes));
    }
}

HTEXTURE LoadImageTexture(const char* file) {
    Hge* hge = hgeCreate(HOST_VERSION);
    if (hge == nullptr) {
        return 0;
    }
    HTEXTURE texture = 0;
    PathParts parts = SplitPath(file);
    if (file == nullptr) {
        texture = 0;
    } else if (parts.extension != J2K_EXTENSION) {
        texture = hge->LoadTexture(file);
    } else {
        CGifMask mask;
        std::string name = ReplaceExtension(file, "jp2");
        CFJ2kImage image;
        if (image.Load(name.c_str(), nullptr) != J2K_OK) {
            PLAIN_LOG.Info(hge, "Image {%s}, loaded with code {%s}", name.c_str(), J2K_getLastErrorStr());
        } else {
            std::string maskName = parts.drive + parts.folder + MASK_PREFIX + parts.baseName + MASK_EXTENSION;
            std::string reason;
            if (mask.Load(maskName, &reason)) {
                ApplyMask(mask, image);
            } else if (GetFileSize(maskName) >= 0) {
                // A missing mask is normal; one that is there but unusable is worth a line.
                LOG.Warning(hge, "Mask %s can't be read (%s); %s keeps the codec's alpha", maskName.c_str(),
                            reason.c_str(), name.c_str());
            }
            texture = MakeTexture(hge, image);
            image.Close();
        }
        mask.Clear();
    }
    hge->Release();
    return texture;
}

void PrefetchImageTexture(const char* file) {
    if (file == nullptr || SplitPath(file).extension == J2K_EXTENSION) {
        return;
    }
    if (Hge* hge = hgeCreate(HOST_VERSION)) {
        hge->PrefetchTexture(file);
        hge->Release();
    }
}
