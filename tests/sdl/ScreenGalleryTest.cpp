// Every screen and dialog of the gallery's table drawn by the game's engine on the real host with the
// real data set, saved under build/gallery/ for the eye, and checked: what its entry expects of it, that
// it is not blank (one flat colour, or next to nothing drawn), and that it is not a copy of another
// picture of its part (a screen that failed to come up often leaves the one it opens from, or the same
// ground). One test per part of the table, so that CTest takes the parts side by side. With
// RW2_GALLERY_FULL_SCREEN=1 the pictures are taken full screen, the whole display as the player sees it,
// into build/gallery/full_screen/ (tests/sdl/make-gallery takes both). With
// RW2_GALLERY_ONLY=<name>[,<name>...] only those entries are taken, to look at a screen again quickly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sdl/GalleryScreens.h"

namespace {

constexpr double MOST_OF_THE_PICTURE = 0.97; // one colour over this share: blank
constexpr std::size_t FEWEST_COLOURS = 24;   // fewer distinct colours: next to nothing drawn
constexpr double NEARLY_THE_SAME = 0.002;    // fewer differing pixels than this share: a copy

// Whether the entry is to be taken this run.
bool Wanted(const std::string& name) {
    const char* only = std::getenv("RW2_GALLERY_ONLY");
    if (only == nullptr || *only == '\0') {
        return true;
    }
    const std::string list = std::string(",") + only + ",";
    return list.find("," + name + ",") != std::string::npos;
}

bool FullScreen() {
    const char* flag = std::getenv("RW2_GALLERY_FULL_SCREEN");
    return flag != nullptr && std::string(flag) == "1";
}

void ExpectNotBlank(const std::vector<u32>& pixels) {
    std::map<u32, std::size_t> counts;
    for (u32 pixel : pixels) {
        ++counts[pixel & 0xFFFFFFu];
    }
    std::size_t largest = 0;
    for (const auto& entry : counts) {
        largest = entry.second > largest ? entry.second : largest;
    }
    EXPECT_GE(counts.size(), FEWEST_COLOURS) << "next to nothing drawn";
    EXPECT_LT(static_cast<double>(largest), MOST_OF_THE_PICTURE * static_cast<double>(pixels.size()))
        << "one colour covers the picture";
}

double DifferingShare(const std::vector<u32>& a, const std::vector<u32>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 1.0;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differing += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu) ? 1 : 0;
    }
    return static_cast<double>(differing) / static_cast<double>(a.size());
}

class ScreenGallery : public ::testing::TestWithParam<GalleryPart> {};

} // namespace

// The part by its name in the test's listing.
void PrintTo(GalleryPart part, std::ostream* os) {
    *os << GalleryPartName(part);
}

namespace {

TEST_P(ScreenGallery, EveryScreenShowsSomethingOfItsOwn) {
    const bool fullScreen = FullScreen();
    std::vector<std::pair<std::string, std::vector<u32>>> taken;
    for (const CGalleryScreen& screen : GalleryScreens()) {
        if (screen.part != GetParam() || !Wanted(screen.name)) {
            continue;
        }
        SCOPED_TRACE(screen.name);
        CGalleryShot shot(screen, fullScreen);
        ASSERT_TRUE(shot.Run()) << "the host did not start or the picture could not be read";
        EXPECT_TRUE(shot.Save());
        ExpectNotBlank(shot.Pixels());
        if (screen.check != nullptr && !fullScreen) {
            screen.check(shot);
        }
        for (const auto& other : taken) {
            EXPECT_GT(DifferingShare(shot.Pixels(), other.second), NEARLY_THE_SAME)
                << "the same picture as " << other.first;
        }
        taken.emplace_back(screen.name, shot.Pixels());
    }
}

// No prefix: the tests are named ScreenGallery.EveryScreenShowsSomethingOfItsOwn/<part>.
INSTANTIATE_TEST_SUITE_P(, ScreenGallery, ::testing::ValuesIn(GalleryParts()),
                         [](const ::testing::TestParamInfo<GalleryPart>& info) {
                             return std::string(GalleryPartName(info.param));
                         });

} // namespace
