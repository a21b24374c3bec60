// Pictures decoded ahead on a worker thread: what Take gives must be what decoding the file at load
// would give (pixels or the failure), each picture is handed out once, a file never named gives
// nothing, and the number held stays bounded whatever the hints.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "platform/host/common/HostMedia.h"
#include "platform/host/sdl/CImagePrefetch.h"
#include "tests/support/TestFiles.h"

namespace {

// A w x h PNG whose pixels depend on seed; its path.
std::string WritePng(const CTempFolder& folder, const std::string& name, int w, int h, int seed) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed) * 31);
    }
    std::string path = folder.File(name);
    EXPECT_NE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4), 0);
    return path;
}

struct Taken {
    bool found = false;
    bool decoded = false;
    int width = -1;
    int height = -1;
    std::vector<std::uint32_t> pixels;
    std::string error;
};

Taken Take(CImagePrefetch& prefetch, const std::string& file) {
    Taken t;
    t.found = prefetch.Take(file, &t.decoded, &t.width, &t.height, &t.pixels, &t.error);
    return t;
}

TEST(ImagePrefetch, GivesWhatLoadingWouldGiveOnceEach) {
    CTempFolder folder;
    const std::string a = WritePng(folder, "a.png", 37, 21, 1);
    const std::string b = WritePng(folder, "b.png", 64, 64, 2);
    const std::string bad = folder.Write("bad.png", std::string(300, 'x'));
    CImagePrefetch prefetch;
    for (const std::string& file : {a, b, bad}) {
        prefetch.Request(file);
    }
    prefetch.Request(a); // a second hint for a held picture changes nothing

    // Whether the worker has started on a file yet or not, Take answers as a load would.
    for (const std::string& file : {b, a}) {
        Taken taken = Take(prefetch, file);
        int w = 0, h = 0;
        std::vector<std::uint32_t> expected;
        std::string error;
        ASSERT_TRUE(DecodeImageFile(file, &w, &h, &expected, &error)) << error;
        if (taken.found) {
            EXPECT_TRUE(taken.decoded) << file;
            EXPECT_EQ(taken.width, w);
            EXPECT_EQ(taken.height, h);
            EXPECT_EQ(taken.pixels, expected) << file;
        }
        EXPECT_FALSE(Take(prefetch, file).found) << "handed out once: " << file;
    }
    Taken broken = Take(prefetch, bad);
    if (broken.found) {
        EXPECT_FALSE(broken.decoded);
        EXPECT_FALSE(broken.error.empty());
    }
    Taken never = Take(prefetch, folder.File("never.png"));
    EXPECT_FALSE(never.found);
    EXPECT_EQ(never.width, -1) << "nothing changed";
    EXPECT_EQ(prefetch.GetHeldCount(), 0u);
}

TEST(ImagePrefetch, HoldsABoundedNumberAndStopDropsThem) {
    CTempFolder folder;
    CImagePrefetch prefetch;
    std::vector<std::string> files;
    for (int i = 0; i < static_cast<int>(CImagePrefetch::MAX_HELD) + 4; ++i) {
        files.push_back(WritePng(folder, "p" + std::to_string(i) + ".png", 16, 16, i));
        prefetch.Request(files.back());
    }
    EXPECT_EQ(prefetch.GetHeldCount(), CImagePrefetch::MAX_HELD);
    EXPECT_FALSE(Take(prefetch, files.back()).found) << "a hint beyond the bound is ignored";
    prefetch.Stop();
    EXPECT_EQ(prefetch.GetHeldCount(), 0u);
    EXPECT_FALSE(Take(prefetch, files.front()).found);
    // After a stop (a host shut down and started again) hints work as before.
    prefetch.Request(files.front());
    Taken again = Take(prefetch, files.front());
    if (again.found) {
        EXPECT_TRUE(again.decoded);
        EXPECT_EQ(again.width, 16);
    }
}

} // namespace
