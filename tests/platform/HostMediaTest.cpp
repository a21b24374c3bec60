// Pictures and sounds as the hosts read them, from files that are no pictures or sounds: too large on
// disk, too large once decoded, or a FIFO in the file's place. Each is refused with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/host/common/HostMedia.h"
#include "tests/support/TestSupport.h"

namespace {

void WriteBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// The PNG checksum, written out bit by bit here so that the test does not borrow the reader's table.
std::uint32_t ChunkCrc(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + count; ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
    }
    return c ^ 0xFFFFFFFFu;
}

// A real 1 x 1 grey PNG whose header then claims side x side pixels, with the header's checksum made to
// match. Grey, so that stb's own limit (a gigabyte of the file's channels) lets 20000 x 20000 through.
std::vector<std::uint8_t> PngClaiming(const CTempFolder& folder, std::uint32_t side) {
    std::string path = folder.File("real.png");
    unsigned char grey = 0x80;
    stbi_write_png(path.c_str(), 1, 1, 1, &grey, 1);
    std::vector<std::uint8_t> png = ReadBinaryFile(path);
    WriteBe32(png, 16, side);                  // width
    WriteBe32(png, 20, side);                  // height
    WriteBe32(png, 29, ChunkCrc(png, 12, 17)); // "IHDR" and its 13 bytes
    return png;
}

TEST(HostMedia, FilesThatAreNoPicturesOrSoundsAreRefusedWithTheirReason) {
    CTempFolder folder;
    std::string huge = folder.WriteSparse("huge.png", 3ULL * 1024 * 1024 * 1024);
    std::string fifo = folder.MakeFifo("fifo.ogg");
    std::string giant = folder.Write("giant.png", PngClaiming(folder, 20000));
    std::string normal = folder.Write("normal.png", PngClaiming(folder, 1));
    // A PNM header whose width is no number: stb reads it as 0 and gives a picture of no pixels.
    const std::vector<std::uint8_t> noWidth = {'P', '6', '\r', 0xCE, 0x89, '\n', 0x1A, '\n', 0, 0};
    std::string empty = folder.Write("empty.png", noWidth);
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"3 GB", huge, "3221225472 bytes, more than the 134217728 allowed"},
        {"FIFO", fifo, "not a regular file"},
        {"header asks for 20000 x 20000 pixels", giant, "a picture of 20000x20000 pixels is too large"},
        {"PNM header without a width", empty, "a picture of 0x0 pixels holds none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::string error;
        EXPECT_FALSE(DecodeImageFile(c.file, &width, &height, &pixels, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_TRUE(pixels.empty());
    }
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::string error;
    ASSERT_TRUE(DecodeImageFile(normal, &width, &height, &pixels, &error)) << error;
    EXPECT_EQ(pixels, std::vector<std::uint32_t>{0xFF808080u});

    double seconds = 0.0;
    struct Sound {
        std::string file;
        const char* reason;
    } sounds[] = {
        {folder.WriteSparse("huge.ogg", 3ULL * 1024 * 1024 * 1024), "3221225472 bytes, more than the 268435456"},
        {fifo, "not a regular file"},
    };
    for (const Sound& s : sounds) {
        EXPECT_FALSE(ProbeSoundFile(s.file, &seconds, &error)) << s.file;
        EXPECT_EQ(error.find(s.reason), 0u) << error;
    }
}

// Bytes overwritten inside a page's compressed pixels that still inflate give a picture of noise that
// stb takes for sound; the chunk's checksum tells. A damaged chunk that does not change the pixels (text)
// keeps the picture.
TEST(HostMedia, APictureWhoseCompressedPixelsFailTheirChecksumIsRefused) {
    CTempFolder folder;
    constexpr int SIDE = 16;
    std::vector<unsigned char> rgb(SIDE * SIDE * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = static_cast<unsigned char>(i * 7);
    }
    const std::string sound = folder.File("sound.png");
    ASSERT_NE(stbi_write_png(sound.c_str(), SIDE, SIDE, 3, rgb.data(), SIDE * 3), 0);
    std::vector<std::uint8_t> png = ReadBinaryFile(sound);
    // stb writes IHDR (25 bytes from 8) and then one IDAT: its data starts at 41.
    ASSERT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
    const std::size_t idatLength = (std::size_t{png[33]} << 24) | (std::size_t{png[34]} << 16) |
                                   (std::size_t{png[35]} << 8) | std::size_t{png[36]};

    // One bit flipped in the compressed pixels where they still inflate, to other pixels: the first such
    // place after the stream's own header.
    std::vector<std::uint8_t> noisy;
    for (std::size_t at = 41 + 2; at < 41 + idatLength && noisy.empty(); ++at) {
        std::vector<std::uint8_t> flipped = png;
        flipped[at] ^= 0x01;
        int w = 0;
        int h = 0;
        int channels = 0;
        stbi_uc* decoded =
            stbi_load_from_memory(flipped.data(), static_cast<int>(flipped.size()), &w, &h, &channels, 4);
        if (decoded != nullptr) {
            noisy = flipped;
            stbi_image_free(decoded);
        }
    }
    ASSERT_FALSE(noisy.empty()) << "no damage that inflates, so the checksum would prove nothing";

    // A text chunk with a wrong checksum put before the pixels.
    std::vector<std::uint8_t> text = {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 0xDE, 0xAD, 0xBE, 0xEF};
    std::vector<std::uint8_t> annotated = png;
    annotated.insert(annotated.begin() + 33, text.begin(), text.end());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason; // null: decoded
    } cases[] = {
        {"sound", png, nullptr},
        {"a bit of the pixels flipped", noisy, "its PNG chunk \"IDAT\" at byte 33 fails its checksum"},
        {"a text chunk with a wrong checksum", annotated, nullptr},
    };
    std::vector<std::uint32_t> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.Write(std::string(c.name) + ".png", c.bytes);
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::string error;
        if (c.reason != nullptr) {
            EXPECT_FALSE(DecodeImageFile(file, &width, &height, &pixels, &error));
            EXPECT_EQ(error, c.reason);
            continue;
        }
        ASSERT_TRUE(DecodeImageFile(file, &width, &height, &pixels, &error)) << error;
        EXPECT_EQ(width, SIDE);
        if (expected.empty()) {
            expected = pixels;
        }
        EXPECT_EQ(pixels, expected);
    }
}

} // namespace
