// The game's pictures as the build drew them into build/game/gfx/: the sizes and frame layouts that the
// resource script and the screens rely on, transparency where pictures are laid over others, and frames
// that really differ where an animation or a widget state switches between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/common/HostMedia.h"

namespace {

struct SImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
};

bool Load(const std::string& path, SImage* image) {
    std::string error;
    bool ok =
        DecodeImageFile(std::string(RW_GAME_DIR) + "/" + path, &image->width, &image->height, &image->pixels, &error);
    EXPECT_TRUE(ok) << path << ": " << error;
    return ok;
}

// Number of pixels whose alpha differs by more than a little between two frames of a sheet.
int AlphaDifference(const SImage& image, int frameWidth, int frameHeight, int columns, int a, int b) {
    int count = 0;
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < frameWidth; ++x) {
            int ax = (a % columns) * frameWidth + x;
            int ay = (a / columns) * frameHeight + y;
            int bx = (b % columns) * frameWidth + x;
            int by = (b / columns) * frameHeight + y;
            int d = image.Alpha(ax, ay) - image.Alpha(bx, by);
            count += (d > 16 || d < -16) ? 1 : 0;
        }
    }
    return count;
}

int ColourDifference(const SImage& image, int frameWidth, int frameHeight, int columns, int a, int b) {
    int count = 0;
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < frameWidth; ++x) {
            std::uint32_t pa = image.At((a % columns) * frameWidth + x, (a / columns) * frameHeight + y);
            std::uint32_t pb = image.At((b % columns) * frameWidth + x, (b / columns) * frameHeight + y);
            count += pa != pb ? 1 : 0;
        }
    }
    return count;
}

enum EKind {
    SPRITE,      // laid over other pictures: corners clear, centre solid, shadows fade out inside the frame
    ROUND_ICON,  // a round picture touching its sides: corners clear, centre solid
    FULL_SCREEN, // solid everywhere
};

// The most a soft shadow or glow may still show on a frame's outermost pixels: more would be cut off by
// the frame's edge and show as a straight line on screen.
constexpr int MAX_EDGE_ALPHA = 10;

int MaxEdgeAlpha(const SImage& image, int x0, int y0, int w, int h) {
    int most = 0;
    for (int x = 0; x < w; ++x) {
        most = std::max({most, image.Alpha(x0 + x, y0), image.Alpha(x0 + x, y0 + h - 1)});
    }
    for (int y = 0; y < h; ++y) {
        most = std::max({most, image.Alpha(x0, y0 + y), image.Alpha(x0 + w - 1, y0 + y)});
    }
    return most;
}

} // namespace

// Every picture: its size, its frame grid, and how it meets what lies around it.
TEST(ArtDataSet, PicturesHaveTheirSizesAndFrames) {
    struct Case {
        const char* path;
        int width, height;
        int frameWidth, frameHeight, frames;
        EKind kind;
    } cases[] = {
        {"gfx/icon.png", 64, 64, 64, 64, 1, ROUND_ICON},
        {"gfx/cursor/cursor.png", 256, 32, 32, 32, 8, SPRITE},
        {"gfx/common/button_wide.png", 800, 48, 200, 48, 4, SPRITE},
        {"gfx/common/button_medium.png", 560, 40, 140, 40, 4, SPRITE},
        {"gfx/common/button_small.png", 192, 48, 48, 48, 4, SPRITE},
        {"gfx/common/checkbox.png", 192, 32, 32, 32, 6, SPRITE},
        {"gfx/tooltips/tooltip.png", 420, 48, 420, 48, 1, SPRITE},
        {"gfx/common/dialog.png", 480, 320, 480, 320, 1, SPRITE},
        {"gfx/chips/chips.png", 288, 48, 48, 48, 6, SPRITE},
        {"gfx/splash_screen/loading.png", 1200, 792, 400, 24, 99, SPRITE},
        {"gfx/splash_screen/background.png", 800, 600, 800, 600, 1, FULL_SCREEN},
        {"gfx/splash/studio.png", 800, 600, 800, 600, 1, FULL_SCREEN},
        {"gfx/splash/title.png", 800, 600, 800, 600, 1, FULL_SCREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SImage image;
        if (!Load(c.path, &image)) {
            continue;
        }
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        int columns = c.width / c.frameWidth;
        ASSERT_GE(columns * (c.height / c.frameHeight), c.frames);
        if (c.kind == FULL_SCREEN) {
            int holes = 0;
            for (std::uint32_t p : image.pixels) {
                holes += (p >> 24) != 0xFF ? 1 : 0;
            }
            EXPECT_EQ(holes, 0);
            continue;
        }
        for (int f = 0; f < c.frames; ++f) {
            int x0 = (f % columns) * c.frameWidth;
            int y0 = (f / columns) * c.frameHeight;
            int x1 = x0 + c.frameWidth - 1;
            int y1 = y0 + c.frameHeight - 1;
            EXPECT_EQ(image.Alpha(x1, y1), 0) << "frame " << f << " bottom-right corner";
            EXPECT_EQ(image.Alpha(x1, y0), 0) << "frame " << f << " top-right corner";
            EXPECT_GT(image.Alpha(x0 + c.frameWidth / 2, y0 + c.frameHeight / 2), 128) << "frame " << f << " centre";
            if (c.kind == SPRITE) {
                EXPECT_LE(MaxEdgeAlpha(image, x0, y0, c.frameWidth, c.frameHeight), MAX_EDGE_ALPHA) << "frame " << f;
            }
        }
    }
}

TEST(ArtDataSet, WidgetStatesAndCursorFramesDiffer) {
    struct Case {
        const char* path;
        int frameWidth, frameHeight, frames;
    } cases[] = {
        {"gfx/common/button_wide.png", 200, 48, 4}, {"gfx/common/button_medium.png", 140, 40, 4},
        {"gfx/common/button_small.png", 48, 48, 4}, {"gfx/common/checkbox.png", 32, 32, 6},
        {"gfx/cursor/cursor.png", 32, 32, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SImage image;
        if (!Load(c.path, &image)) {
            continue;
        }
        int columns = image.width / c.frameWidth;
        for (int a = 0; a < c.frames; ++a) {
            for (int b = a + 1; b < c.frames; ++b) {
                EXPECT_GT(ColourDifference(image, c.frameWidth, c.frameHeight, columns, a, b), 20)
                    << "frames " << a << " and " << b << " look the same";
            }
        }
    }
}

// Chips must be told apart without colour: every pair of gems differs in outline, not only in hue.
TEST(ArtDataSet, ChipsDifferByShape) {
    SImage image;
    ASSERT_TRUE(Load("gfx/chips/chips.png", &image));
    for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
            EXPECT_GT(AlphaDifference(image, 48, 48, 6, a, b), 60) << "chips " << a << " and " << b;
        }
    }
}

// The loading bar is driven by frame number: frame 0 is empty, and the lit part only grows up to frame 98.
TEST(ArtDataSet, LoadingBarFillsFrameByFrame) {
    SImage image;
    ASSERT_TRUE(Load("gfx/splash_screen/loading.png", &image));
    auto lit = [&](int frame) {
        int x0 = (frame % 3) * 400;
        int y = (frame / 3) * 24 + 12;
        int count = 0;
        for (int x = 8; x < 392; ++x) {
            std::uint32_t p = image.At(x0 + x, y);
            count += ((p & 0xFF) > 160) ? 1 : 0; // the blue stream is bright in blue
        }
        return count;
    };
    EXPECT_EQ(lit(0), 0);
    int previous = 0;
    for (int frame = 1; frame < 99; ++frame) {
        int now = lit(frame);
        EXPECT_GE(now, previous) << "frame " << frame;
        previous = now;
    }
    EXPECT_GT(lit(98), 370);
    EXPECT_GT(lit(49), 150);
    EXPECT_LT(lit(49), 240);
}
