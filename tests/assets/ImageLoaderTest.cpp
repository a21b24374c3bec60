// The image loader on the headless host: ".jp2" pictures written by our writer come back as textures
// with the exact pixels and the mask's alpha (upright), other names go to the host's own loader, a
// missing or differently sized mask keeps the codec's alpha where it does not reach, and broken
// pictures log their line and give 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/assets/CFJ2kImage.h"
#include "engine/assets/ImageLoader.h"
#include "engine/assets/PathParts.h"
#include "platform/codec/GifWriter.h"
#include "platform/codec/J2kCodec.h"
#include "platform/codec/J2kEncoder.h"
#include "platform/host/common/HostMedia.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// These are mask palette colours as 0xRRGGBB. In the loaded texture, white gives alpha 255, black
// gives 0 and red gives 76.
constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t BLACK = 0x000000;
constexpr std::uint32_t RED = 0xFF0000;

// Each test gets a fresh host with its own folder, so files written by one test never reach
// another.
class ImageLoaderTest : public ::testing::Test {
protected:
    std::string Folder() const { return m_host.Folder().Path(); }

    // Writes a ".jp2" of 0xAARRGGBB pixels (alpha kept in the picture when withAlpha).
    std::string WritePicture(const std::string& name, int width, int height, const std::vector<std::uint32_t>& pixels,
                             bool withAlpha = false) {
        // A failed encode is a non-fatal expectation, so the path is still returned and the load
        // that follows shows the failure.
        std::string file = m_host.Folder().File(name);
        std::string error;
        EXPECT_TRUE(J2kEncodeArgb(file, pixels.data(), width, height, withAlpha, J2kEncodeOptions(), &error)) << error;
        return file;
    }

    // Writes a mask whose pixels are palette colours (0xRRGGBB), rows top-down.
    std::string WriteMask(const std::string& name, int width, int height, const std::vector<std::uint32_t>& colours) {
        // The palette holds each distinct colour in first-seen order, and each pixel stores its
        // palette index. For example, white, black, red, black, red, white gives the palette
        // white, black, red and the indices 0,1,2,1,2,0. Indices are single bytes, so a mask may
        // use at most 256 colours.
        std::vector<std::uint32_t> palette;
        std::vector<std::uint8_t> indices;
        for (std::uint32_t c : colours) {
            std::size_t i = 0;
            while (i < palette.size() && palette[i] != c) {
                ++i;
            }
            if (i == palette.size()) {
                palette.push_back(c);
            }
            indices.push_back(static_cast<std::uint8_t>(i));
        }
        std::string file = m_host.Folder().File(name);
        std::string error;
        EXPECT_TRUE(WriteGifImage(file, width, height, indices, palette, false, &error)) << error;
        return file;
    }

    // The texture's pixels (0xAARRGGBB, rows top-down); the texture is freed.
    std::vector<std::uint32_t> TakePixels(HTEXTURE texture, int* width, int* height) {
        // The texture is read as width x height words stored one after another, which assumes its
        // locked rows have no padding.
        std::vector<std::uint32_t> pixels;
        *width = m_host->GetTextureWidth(texture);
        *height = m_host->GetTextureHeight(texture);
        if (u32* p = m_host->LockTexture(texture, true)) {
            pixels.assign(p, p + static_cast<std::size_t>(*width) * *height);
            m_host->UnlockTexture(texture);
        }
        // The texture is freed even when locking fails, so no test leaks a texture and the texture
        // counts stay comparable.
        m_host->FreeTexture(texture);
        return pixels;
    }

    CTestHost m_host;
};

TEST_F(ImageLoaderTest, PictureWithMaskGivesExactPixelsAndUprightAlpha) {
    // 3 x 2 picture; the mask's top row is white, black, red and its bottom row black, red, white.
    const std::vector<std::uint32_t> rgb = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203};
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t c : rgb) {
        // The picture is fully opaque, so any alpha other than 255 in the result must come from
        // the mask.
        pixels.push_back(0xFF000000u | c);
    }
    WritePicture("map.jp2", 3, 2, pixels);
    WriteMask("m_map.gif", 3, 2, {WHITE, BLACK, RED, BLACK, RED, WHITE});

    // Only map.jp2 is named. The mask is found by its name, "m_" plus the base name plus ".gif",
    // in the same folder.
    HTEXTURE texture = LoadImageTexture(m_host.Folder().File("map.jp2").c_str());
    ASSERT_NE(texture, 0u);
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> got = TakePixels(texture, &width, &height);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(height, 2);
    // The alphas go in mask order: 255, 0, 76 for the top row, then 0, 76, 255. Since they match
    // picture pixel by pixel, the mask's first row lands on the picture's top row and is not
    // flipped.
    const std::uint32_t alpha[] = {255, 0, 76, 0, 76, 255};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], (alpha[i] << 24) | rgb[i]) << "pixel " << i;
    }
    // A successful load writes no "[I] Image" line; that line appears only when a picture fails.
    EXPECT_FALSE(m_host.LogContains("[I] Image"));
}

// The codec is chosen only by the exact, lower-case ".jp2" ending. ".png" and ".JP2" both go to
// the host's loader, which reads PNG but not JPEG 2000.
TEST_F(ImageLoaderTest, OnlyTheExactJp2ExtensionTakesTheCodec) {
    // A real picture named ".png" and the same JPEG 2000 bytes named ".JP2": both go to the host.
    const std::vector<std::uint32_t> pixels = {0xFF102030, 0x80405060};
    std::string jp2 = WritePicture("a.jp2", 2, 1, pixels);
    std::string capital = m_host.Folder().Write("b.JP2", ReadBinaryFile(jp2));
    const unsigned char rgba[] = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80};
    std::string png = m_host.Folder().File("c.png");
    // The arguments are 2 x 1 pixels, 4 channels and a row stride of 8 bytes (2 pixels x 4);
    // stbi_write_png returns 0 on failure.
    ASSERT_NE(stbi_write_png(png.c_str(), 2, 1, 4, rgba, 8), 0);

    HTEXTURE fromPng = LoadImageTexture(png.c_str());
    ASSERT_NE(fromPng, 0u);
    int width = 0;
    int height = 0;
    // The host reads the RGBA bytes as 0xAARRGGBB: 10 20 30 FF becomes 0xFF102030. That equals
    // pixels, so the same vector serves as the expected result.
    EXPECT_EQ(TakePixels(fromPng, &width, &height), pixels);

    EXPECT_EQ(LoadImageTexture(capital.c_str()), 0u);
    EXPECT_TRUE(m_host.LogContains("cannot load texture \"" + capital + "\"")) << "the host tried it";
    EXPECT_FALSE(m_host.LogContains("[I] Image")) << "the codec never saw it";
}

// Neither picture has a mask file. The opaque encoding drops the 0x40 alpha, giving 0xFF123456,
// while the encoding with alpha keeps 0x40.
TEST_F(ImageLoaderTest, MissingMaskKeepsTheCodecAlpha) {
    struct Case {
        const char* name;
        bool withAlpha;
        std::uint32_t expected;
    } cases[] = {
        {"opaque picture", false, 0xFF123456},
        {"picture with its own alpha", true, 0x40123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file =
            WritePicture(std::string(c.name) + ".jp2", 2, 2, std::vector<std::uint32_t>(4, 0x40123456), c.withAlpha);
        HTEXTURE texture = LoadImageTexture(file.c_str());
        ASSERT_NE(texture, 0u);
        int width = 0;
        int height = 0;
        EXPECT_EQ(TakePixels(texture, &width, &height), std::vector<std::uint32_t>(4, c.expected));
    }
    EXPECT_FALSE(m_host.LogContains("Mask")) << "a mask that is not there is no fault";
}

// The mask exists but cannot be read. The picture still loads with its own alpha 0x40, and exactly
// one warning names the mask, the reason and the picture.
TEST_F(ImageLoaderTest, UnreadableMaskIsLoggedAndTheCodecAlphaKept) {
    std::string picture = WritePicture("pic.jp2", 2, 2, std::vector<std::uint32_t>(4, 0x40123456), true);
    std::string mask = m_host.Folder().File("m_pic.gif");
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"not a GIF", [&] { m_host.Folder().Write("m_pic.gif", std::string("no picture")); }, "not a GIF file"},
        {"FIFO", [&] { m_host.Folder().MakeFifo("m_pic.gif"); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old mask is removed before each case, because the second case creates a FIFO at the
        // same path. The log is cleared so the only line left is this load's warning.
        RemoveFile(mask);
        c.make();
        m_host->GetLog().ClearLines();
        HTEXTURE texture = LoadImageTexture(picture.c_str());
        ASSERT_NE(texture, 0u);
        int width = 0;
        int height = 0;
        EXPECT_EQ(TakePixels(texture, &width, &height), std::vector<std::uint32_t>(4, 0x40123456));
        ASSERT_EQ(m_host->GetLog().GetLines().size(), 1u);
        EXPECT_EQ(m_host->GetLog().GetLines()[0], "[W] Image: Mask " + mask + " can't be read (" + c.reason + "); " +
                                                      picture + " keeps the codec's alpha");
    }
}

// Black mask pixels give alpha 0 wherever the mask reaches, and the picture's own 0x40 stays
// elsewhere. The 2 x 2 mask covers the top-left four pixels, the 1 x 5 mask covers column 0 on all
// three rows, and the 6 x 6 mask covers all twelve pixels, ignoring what lies beyond the picture.
TEST_F(ImageLoaderTest, MaskOfAnotherSizeCoversOnlyWhereItReaches) {
    // A 4 x 3 picture with alpha 0x40; masks of black pixels.
    WritePicture("pic.jp2", 4, 3, std::vector<std::uint32_t>(12, 0x40ABCDEF), true);
    struct Case {
        const char* name;
        int maskWidth, maskHeight;
    } cases[] = {{"smaller", 2, 2}, {"narrower, taller", 1, 5}, {"larger", 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture is written once, and each case overwrites the same m_pic.gif with a mask of
        // a new size.
        WriteMask("m_pic.gif", c.maskWidth, c.maskHeight,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(c.maskWidth) * c.maskHeight, BLACK));
        HTEXTURE texture = LoadImageTexture(m_host.Folder().File("pic.jp2").c_str());
        ASSERT_NE(texture, 0u);
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> got = TakePixels(texture, &width, &height);
        ASSERT_EQ(got.size(), 12u);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                bool covered = x < c.maskWidth && y < c.maskHeight;
                EXPECT_EQ(got[static_cast<std::size_t>(y) * 4 + x], covered ? 0x00ABCDEFu : 0x40ABCDEFu)
                    << x << "," << y;
            }
        }
    }
}

TEST_F(ImageLoaderTest, BrokenPicturesLogTheirCodeAndGiveZero) {
    std::vector<std::uint32_t> noise(32 * 32);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // Multiplying i by a fixed constant and keeping 24 bits gives each pixel a different
        // opaque colour. The half-length copy of this file is the damaged case.
        noise[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFFu);
    }
    std::string good = WritePicture("good.jp2", 32, 32, noise);
    std::vector<std::uint8_t> bytes = ReadBinaryFile(good);
    std::vector<std::uint8_t> half(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    struct Case {
        const char* name;
        std::string file;
        const char* codeText;
    } cases[] = {
        {"not a picture", m_host.Folder().Write("text.jp2", std::string("plain words")), "not a JPEG 2000 file"},
        {"missing", m_host.Folder().File("missing.jp2"), "cannot open the file"},
        {"cut in half", m_host.Folder().Write("half.jp2", half), "damaged image data"},
        {"3 GB", m_host.Folder().WriteSparse("huge.jp2", 3ULL * 1024 * 1024 * 1024),
         "cannot open the file: 3221225472 bytes, more than the"},
        {"FIFO", m_host.Folder().MakeFifo("fifo.jp2"), "cannot open the file: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t textures = m_host->GetTextureCount();
        EXPECT_EQ(LoadImageTexture(c.file.c_str()), 0u);
        // A failed load must not create a texture, so the texture count stays the same.
        EXPECT_EQ(m_host->GetTextureCount(), textures);
        // The check is a prefix match on the info line, and the last log line is printed if it
        // fails.
        EXPECT_TRUE(m_host.LogContains("[I] Image {" + c.file + "}, loaded with code {" + c.codeText))
            << m_host->GetLog().GetLines().back();
    }
}

TEST(ImageLoaderNoHost, FailedTextureCreationGivesZero) {
    // The host is not initiated, so it cannot create textures: nothing is written, 0 comes back.
    CTestHost host(false);
    std::string file = host.Folder().File("p.jp2");
    std::vector<std::uint32_t> pixels(16, 0xFF00FF00);
    std::string error;
    ASSERT_TRUE(J2kEncodeArgb(file, pixels.data(), 4, 4, false, J2kEncodeOptions(), &error)) << error;
    // Decoding succeeds, but the host cannot create the texture, so 0 comes back and no texture is
    // counted.
    EXPECT_EQ(LoadImageTexture(file.c_str()), 0u);
    EXPECT_EQ(host->GetTextureCount(), 0u);
}

// Each case expects the bytes copied per row to be the shortest of three lengths: the picture row
// at 4 bytes a pixel, the source pitch and the destination pitch. That is 2 x 4 = 8 for two-pixel
// rows, and also 8 for three-pixel rows because one pitch there is 8.
TEST(ImageLoaderRows, RowCopyNeverPassesEitherRow) {
    // Source and destination buffers sized exactly, with a guard byte after each, so a copy beyond a row
    // shows as a changed guard (and under the sanitizer build as an overflow).
    struct Case {
        const char* name;
        int width, height, srcPitch, dstPitch, copied;
    } cases[] = {
        {"same pitch", 2, 3, 8, 8, 8},
        {"codec rows padded", 2, 3, 12, 8, 8},
        {"texture rows wider", 2, 3, 8, 16, 8},
        {"texture rows narrower than the picture", 3, 2, 12, 8, 8},
        {"codec rows shorter than the picture", 3, 2, 8, 12, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned char GUARD = 0xEE;
        std::vector<unsigned char> src(static_cast<std::size_t>(c.srcPitch) * c.height + 1, 0);
        // Source bytes are numbered from 1, so each copied byte can be told apart and is never 0.
        // The destination starts at 0, so any byte the copy does not reach stays 0.
        for (std::size_t i = 0; i + 1 < src.size(); ++i) {
            src[i] = static_cast<unsigned char>(i + 1);
        }
        src.back() = GUARD;
        std::vector<unsigned char> dst(static_cast<std::size_t>(c.dstPitch) * c.height + 1, 0);
        dst.back() = GUARD;
        CopyPixelRows(dst.data(), c.dstPitch, src.data(), c.srcPitch, c.width, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int i = 0; i < c.dstPitch; ++i) {
                // Bytes of a destination row past the copied length must stay 0, so the copy
                // neither pads those bytes nor spills into the next row.
                unsigned char expected = i < c.copied ? src[static_cast<std::size_t>(y) * c.srcPitch + i] : 0;
                EXPECT_EQ(dst[static_cast<std::size_t>(y) * c.dstPitch + i], expected) << "row " << y << " byte " << i;
            }
        }
        EXPECT_EQ(dst.back(), GUARD);
    }
}

// ReplaceExtension swaps only the text after the last dot of the final path part, and adds ".jp2"
// when there is none. Dots in folder names are ignored, and both slash kinds separate parts.
// SplitPath keeps the trailing separator in folder and the dot in extension.
TEST(ImageLoaderNames, ExtensionAndMaskNamesFollowThePath) {
    struct Case {
        const char* path;
        const char* replaced;
        const char* folder;
        const char* base;
        const char* extension;
    } cases[] = {
        {"data/x/map.png", "data/x/map.jp2", "data/x/", "map", ".png"},
        {"DATA\\Maps\\map.jp2", "DATA\\Maps\\map.jp2", "DATA\\Maps\\", "map", ".jp2"},
        {"a.b/c.d.e", "a.b/c.d.jp2", "a.b/", "c.d", ".e"},
        {"noext", "noext.jp2", "", "noext", ""},
        {"dir.x/noext", "dir.x/noext.jp2", "dir.x/", "noext", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReplaceExtension(c.path, "jp2"), c.replaced);
        PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.drive, "");
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.baseName, c.base);
        EXPECT_EQ(parts.extension, c.extension);
    }
}

// Open reads only the header: handle, size and info. The buffer appears only after Decode, and
// Close resets handle, buffer and width.
TEST(J2kImageReader, FieldsFollowOpenDecodeAndClose) {
    CTempFolder folder;
    std::string file = folder.File("r.jp2");
    std::vector<std::uint32_t> pixels(6 * 5, 0xFF204060);
    std::string error;
    ASSERT_TRUE(J2kEncodeArgb(file, pixels.data(), 6, 5, false, J2kEncodeOptions(), &error)) << error;

    CFJ2kImage image;
    EXPECT_STREQ(image.GetError(), "");
    ASSERT_EQ(image.Open(file.c_str()), J2K_OK);
    EXPECT_NE(image.GetHandle(), 0u);
    EXPECT_EQ(image.GetWidth(), 6);
    EXPECT_EQ(image.GetHeight(), 5);
    // There are three components because the picture was encoded without alpha.
    EXPECT_EQ(image.GetInfo(0), 3) << "components";
    EXPECT_EQ(image.GetInfo(1), 8) << "precision";
    EXPECT_EQ(image.GetBuffer(), nullptr);
    ASSERT_EQ(image.Decode(nullptr), J2K_OK);
    EXPECT_NE(image.GetBuffer(), nullptr);
    // The pitch is 6 pixels x 4 bytes = 24, and the size is 24 x 5 rows = 120.
    EXPECT_EQ(image.GetPitch(), 24);
    EXPECT_EQ(image.GetSize(), 120);
    image.Close();
    EXPECT_EQ(image.GetHandle(), 0u);
    EXPECT_EQ(image.GetBuffer(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);

    // Load opens and decodes in one call; its second argument is the decode options. A failed open
    // records the library's error text and leaves no handle.
    EXPECT_EQ(image.Load(folder.File("none.jp2").c_str(), nullptr), J2K_ERR_OPEN);
    EXPECT_STREQ(image.GetError(), J2K_getErrorStr(J2K_ERR_OPEN));
    EXPECT_EQ(image.GetHandle(), 0u);
    EXPECT_EQ(image.Load(file.c_str(), "unknown"), J2K_ERR_OPTIONS);
    EXPECT_EQ(image.GetHandle(), 0u) << "a failed decode closes the image";
}

TEST(J2kWriterTool, PictureBecomesJp2AndMaskThatLoadBack) {
    std::string tool = std::string(RW_BINARY_DIR) + "/tools/j2kwrite/j2kwrite";
    if (!FileExists(tool)) {
        GTEST_SKIP() << "the writer tool is not built";
    }
    CTestHost host;
    // A 4 x 3 picture with every alpha from 0 to 255 in steps.
    const int width = 4;
    const int height = 3;
    std::vector<unsigned char> rgba;
    std::vector<std::uint32_t> expected;
    for (int i = 0; i < width * height; ++i) {
        unsigned r = static_cast<unsigned>(i * 20), g = static_cast<unsigned>(255 - i * 10), b = 7u,
                 a = static_cast<unsigned>(i * 255 / (width * height - 1));
        rgba.insert(rgba.end(), {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                 static_cast<unsigned char>(b), static_cast<unsigned char>(a)});
        expected.push_back((a << 24) | (r << 16) | (g << 8) | b);
    }
    std::string png = host.Folder().File("art.png");
    ASSERT_NE(stbi_write_png(png.c_str(), width, height, 4, rgba.data(), width * 4), 0);
    std::string out = host.Folder().File("title.jp2");
    // The paths are quoted so that spaces in them survive the shell; std::system returns 0 when
    // the tool succeeds.
    ASSERT_EQ(std::system(("\"" + tool + "\" \"" + png + "\" \"" + out + "\"").c_str()), 0);
    // The tool writes the mask next to its output under the "m_" name, where the loader looks for
    // it.
    EXPECT_TRUE(FileExists(host.Folder().File("m_title.gif")));

    HTEXTURE texture = LoadImageTexture(out.c_str());
    ASSERT_NE(texture, 0u);
    u32* p = host->LockTexture(texture, true);
    ASSERT_NE(p, nullptr);
    // Every pixel must come back exactly as the PNG held it, alpha included.
    EXPECT_EQ(std::vector<std::uint32_t>(p, p + width * height), expected);
    host->UnlockTexture(texture);
    host->FreeTexture(texture);
}

} // namespace
