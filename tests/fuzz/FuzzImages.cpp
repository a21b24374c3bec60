// Fuzz targets: pictures through the image loader on the headless host. Ordinary pictures go to the
// host's own loader; a ".jp2" picture goes to the JPEG 2000 codec and takes its alpha from the GIF mask
// beside it. The picture and the mask are fuzzed each with a sound partner made by our own writers, so
// both halves of the masked path are reached.
#include "tests/fuzz/FuzzTargets.h"

#include <string>
#include <vector>

#include "engine/assets/ImageLoader.h"
#include "platform/codec/GifWriter.h"
#include "platform/codec/J2kEncoder.h"
#include "platform/host/headless/CHeadlessHost.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int PARTNER_WIDTH = 24;
constexpr int PARTNER_HEIGHT = 16;

const char* const PICTURE = "gfx/fuzz.png";
const char* const J2K_PICTURE = "gfx/j2k/fuzz.jp2";
const char* const J2K_MASK = "gfx/j2k/m_fuzz.gif";
const char* const MASKED_PICTURE = "gfx/mask/fuzz.jp2";
const char* const MASK = "gfx/mask/m_fuzz.gif";

// Writes the sound partners once per process.
void WritePartners() {
    static bool s_written = false;
    if (s_written) {
        return;
    }
    s_written = true;
    CFuzzWorld& world = CFuzzWorld::Get();
    world.Write("gfx/j2k/.folder", nullptr, 0);
    world.Write("gfx/mask/.folder", nullptr, 0);
    std::vector<std::uint8_t> gray(static_cast<std::size_t>(PARTNER_WIDTH) * PARTNER_HEIGHT);
    std::vector<std::uint32_t> pixels(gray.size());
    for (std::size_t i = 0; i < gray.size(); ++i) {
        gray[i] = static_cast<std::uint8_t>(i * 7);
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFFu);
    }
    std::string error;
    FUZZ_CHECK(WriteGifGrayMask(J2K_MASK, PARTNER_WIDTH, PARTNER_HEIGHT, gray, &error));
    FUZZ_CHECK(
        J2kEncodeArgb(MASKED_PICTURE, pixels.data(), PARTNER_WIDTH, PARTNER_HEIGHT, true, J2kEncodeOptions(), &error));
}

int LoadAndFree(const char* file) {
    CHeadlessHost* host = CFuzzWorld::Get().Host();
    std::size_t textures = host->GetTextureCount();
    HTEXTURE texture = LoadImageTexture(file);
    if (texture != 0) {
        int width = host->GetTextureWidth(texture, true);
        int height = host->GetTextureHeight(texture, true);
        FUZZ_CHECK(width > 0 && height > 0);
        // Read every pixel back, so a texture shorter than it claims shows under the sanitizers.
        u32* pixels = host->LockTexture(texture, true, 0, 0, width, height);
        FUZZ_CHECK(pixels != nullptr);
        unsigned sum = 0;
        int pitch = host->GetTextureWidth(texture, false);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                sum += pixels[static_cast<std::size_t>(y) * pitch + x];
            }
        }
        (void)sum;
        host->UnlockTexture(texture);
        host->FreeTexture(texture);
    }
    FUZZ_CHECK(host->GetTextureCount() == textures);
    return 0;
}

} // namespace

int FuzzImagePicture(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(PICTURE, data, size);
    return LoadAndFree(PICTURE);
}

int FuzzImageJ2k(const std::uint8_t* data, std::size_t size) {
    WritePartners();
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(J2K_PICTURE, data, size);
    return LoadAndFree(J2K_PICTURE);
}

int FuzzImageMask(const std::uint8_t* data, std::size_t size) {
    WritePartners();
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(MASK, data, size);
    return LoadAndFree(MASKED_PICTURE);
}
