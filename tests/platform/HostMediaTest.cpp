// Pictures and sounds as the hosts read them, from files that are no pictures or sounds: too large on
// disk, too large once decoded, or a FIFO in the file's place. Each is refused with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stb_image_write.h>

#include "platform/host/common/HostMedia.h"
#include "tests/support/TestSupport.h"

namespace {

// A real 1 x 1 grey PNG whose header then claims side x side pixels (stb does not check the header's
// CRC). Grey, so that stb's own limit (a gigabyte of the file's channels) lets 20000 x 20000 through.
std::vector<std::uint8_t> PngClaiming(const CTempFolder& folder, std::uint32_t side) {
    std::string path = folder.File("real.png");
    unsigned char grey = 0x80;
    stbi_write_png(path.c_str(), 1, 1, 1, &grey, 1);
    std::vector<std::uint8_t> png = ReadBinaryFile(path);
    for (int field = 0; field < 2; ++field) { // width at 16, height at 20, big-endian
        for (int i = 0; i < 4; ++i) {
            png[static_cast<std::size_t>(16 + field * 4 + i)] = static_cast<std::uint8_t>(side >> (24 - 8 * i));
        }
    }
    return png;
}

TEST(HostMedia, FilesThatAreNoPicturesOrSoundsAreRefusedWithTheirReason) {
    CTempFolder folder;
    std::string huge = folder.WriteSparse("huge.png", 3ULL * 1024 * 1024 * 1024);
    std::string fifo = folder.MakeFifo("fifo.ogg");
    std::string giant = folder.Write("giant.png", PngClaiming(folder, 20000));
    std::string normal = folder.Write("normal.png", PngClaiming(folder, 1));
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"3 GB", huge, "3221225472 bytes, more than the 134217728 allowed"},
        {"FIFO", fifo, "not a regular file"},
        {"header asks for 20000 x 20000 pixels", giant, "a picture of 20000x20000 pixels is too large"},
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

} // namespace
