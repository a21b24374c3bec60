// GIF masks: grey levels by the weighted sum, rows counted from the top, interlaced files, the first
// image on its logical screen, and files that are missing, foreign or cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec/CGifMask.h"
#include "platform/codec/GifWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// The fixture owns one temporary folder, and every GIF a test writes or builds goes into it.
class GifMaskTest : public ::testing::Test {
protected:
    // A failed write counts as a test failure and shows the writer's error text, but the path is
    // still returned, so the Load that follows reports its own failure as well.
    std::string WriteGif(const std::string& name, int width, int height, const std::vector<std::uint8_t>& indices,
                         const std::vector<std::uint32_t>& palette, bool interlaced = false) {
        std::string file = m_folder.File(name);
        std::string error;
        EXPECT_TRUE(WriteGifImage(file, width, height, indices, palette, interlaced, &error)) << error;
        return file;
    }

    CTempFolder m_folder;
};

// The expected levels follow (r*306 + g*601 + b*117) >> 10, whose weights sum to 1024, so equal
// channels keep their level: 0x80 gives 128*1024 >> 10 = 128. Pure red gives 255*306 = 78030, and
// 78030 >> 10 = 76.
TEST_F(GifMaskTest, GreyIsTheWeightedSumOfTheColour) {
    struct Case {
        std::uint32_t rgb;
        int gray;
    } cases[] = {
        {0xFFFFFF, 255},
        {0x000000, 0},
        {0xFF0000, 76},
        {0x00FF00, 149},
        {0x0000FF, 29},
        {0x808080, 128},
        {0x102030, (0x10 * 306 + 0x20 * 601 + 0x30 * 117) >> 10},
    };
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;
    for (const Case& c : cases) {
        // Pixel i takes palette index i, so the one-row image holds each case's colour in case
        // order, and GetGray(i, 0) reads case i.
        indices.push_back(static_cast<std::uint8_t>(palette.size()));
        palette.push_back(c.rgb);
    }
    std::string file = WriteGif("colours.gif", static_cast<int>(indices.size()), 1, indices, palette);
    CGifMask mask;
    ASSERT_TRUE(mask.Load(file));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        EXPECT_EQ(mask.GetGray(static_cast<int>(i), 0), cases[i].gray) << std::hex << cases[i].rgb;
    }
}

TEST_F(GifMaskTest, RowsCountFromTheTopInPlainAndInterlacedFiles) {
    // 3 x 11 pixels: row y has grey level 20 * y, so every interlace pass lands somewhere visible.
    const int width = 3;
    const int height = 11;
    std::vector<std::uint32_t> palette;
    // The grey levels run from 0 to 200 in steps of 20. Because the three channels are equal, the
    // weighted sum returns each level unchanged, so row y must read back exactly 20*y.
    for (int y = 0; y < height; ++y) {
        std::uint32_t g = static_cast<std::uint32_t>(20 * y);
        palette.push_back((g << 16) | (g << 8) | g);
    }
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < height; ++y) {
        indices.insert(indices.end(), width, static_cast<std::uint8_t>(y));
    }
    // The interlaced file stores its rows in pass order: 0 and 8, then 4, then 2, 6 and 10, then
    // 1, 3, 5, 7 and 9. A loader that kept the stored order would show the wrong level on most
    // rows.
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        std::string file = WriteGif(interlaced ? "i.gif" : "p.gif", width, height, indices, palette, interlaced);
        CGifMask mask;
        ASSERT_TRUE(mask.Load(file));
        EXPECT_EQ(mask.GetWidth(), width);
        EXPECT_EQ(mask.GetHeight(), height);
        for (int y = 0; y < height; ++y) {
            EXPECT_EQ(mask.GetGray(1, y), 20 * y) << "row " << y;
        }
    }
}

TEST_F(GifMaskTest, FirstImageSitsOnItsLogicalScreen) {
    // A 3 x 3 screen with a white background (global colour 0) and a 1 x 1 black image at (1, 1):
    // LZW codes clear (4), index 1, end (5) packed three bits each.
    const std::vector<std::uint8_t> bytes = {
        'G',  'I',  'F',  '8',  '9',  'a',  3, 0, 3, 0,    0x80, 0, 0, // screen 3 x 3, 2-colour table, background 0
        0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,                            // white, black
        0x2C, 1,    0,    1,    0,    1,    0, 1, 0, 0x00,             // image at (1, 1), 1 x 1
        0x02, 0x02, 0x4C, 0x01, 0x00,                                  // LZW data
        0x3B};
    CGifMask mask;
    ASSERT_TRUE(mask.Load(m_folder.Write("screen.gif", bytes)));
    EXPECT_EQ(mask.GetWidth(), 3);
    EXPECT_EQ(mask.GetHeight(), 3);
    EXPECT_EQ(mask.GetGray(1, 1), 0);
    // Pixels that the 1 x 1 image does not cover take the white background and read 255.
    // Coordinates outside the 3 x 3 screen read 0.
    EXPECT_EQ(mask.GetGray(0, 0), 255);
    EXPECT_EQ(mask.GetGray(2, 1), 255);
    EXPECT_EQ(mask.GetGray(3, 0), 0) << "outside the screen";
    EXPECT_EQ(mask.GetGray(-1, 0), 0);
}

TEST_F(GifMaskTest, UnreadableFilesLeaveTheMaskInvalid) {
    // 256 indices of 1 fill a 16 x 16 image with palette entry 1, which is white, so a good load
    // reads 255 at any pixel.
    std::string good = WriteGif("good.gif", 16, 16, std::vector<std::uint8_t>(256, 1), {0x000000, 0xFFFFFF});
    std::vector<std::uint8_t> bytes = ReadBinaryFile(good);
    // cut drops the last 6 bytes so the image data ends early. headerOnly keeps only the 13 bytes
    // of signature and logical screen descriptor, with no image after them.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() - 6));
    std::vector<std::uint8_t> headerOnly(bytes.begin(), bytes.begin() + 13);
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    } cases[] = {
        {"missing", m_folder.File("missing.gif"), "no such file"},
        {"empty", m_folder.Write("empty.gif", std::string()), "not a GIF file"},
        {"not a gif", m_folder.Write("text.gif", std::string("this is no picture at all")), "not a GIF file"},
        {"no image before the end", m_folder.Write("header.gif", headerOnly), "the GIF header is damaged"},
        {"image data cut short", m_folder.Write("cut.gif", cut), "the image data is damaged or cut short"},
        {"3 GB", m_folder.WriteSparse("huge.gif", 3ULL * 1024 * 1024 * 1024), "3221225472 bytes, more than"},
        {"FIFO", m_folder.MakeFifo("fifo.gif"), "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGifMask mask;
        std::string reason;
        EXPECT_FALSE(mask.Load(c.file, &reason));
        // The reason only has to begin with the expected text, so a case can match just the prefix
        // of a longer message such as the size report.
        EXPECT_EQ(reason.find(c.reason), 0u) << reason;
        EXPECT_FALSE(mask.IsValid());
        EXPECT_EQ(mask.GetWidth(), 0);
        EXPECT_EQ(mask.GetGray(0, 0), 0);
    }
    // A mask that loaded once and then fails is invalid again.
    CGifMask mask;
    // A later Load that fails clears the earlier image: the pixel that read 255 reads 0 again.
    ASSERT_TRUE(mask.Load(good));
    EXPECT_EQ(mask.GetGray(5, 5), 255);
    EXPECT_FALSE(mask.Load(m_folder.File("missing.gif")));
    EXPECT_EQ(mask.GetGray(5, 5), 0);
}

} // namespace
