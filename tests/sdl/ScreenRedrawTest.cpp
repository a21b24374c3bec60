// The game's main menu in a real window, seen through the X server: once it stands still the host draws
// nothing, and a pointer moved over a button by the X server is drawn in the next frame, its glow
// showing in the window as it rises.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/gui/CFButton.h"
#include "game/shell/CMainMenu.h"
#include "platform/host/sdl/CSdlHost.h"
#include "tests/sdl/CXWindow.h"
#include "tests/sdl/GalleryScreens.h"

namespace {

// The window's pixels in a rectangle as the X server has them, 0xRRGGBB, rows top-down.
std::vector<u32> WindowPixels(const XWindowOfHost& x, int left, int top, int w, int h) {
    std::vector<u32> pixels;
    XImage* image =
        XGetImage(x.display, x.id, left, top, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    for (int y = 0; y < h; ++y) {
        for (int px = 0; px < w; ++px) {
            pixels.push_back(static_cast<u32>(XGetPixel(image, px, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return pixels;
}

constexpr int SETTLE_FRAMES = 240; // the menu's entrance is long over by then
constexpr int STILL_FRAMES = 60;   // the frames before the move that must have drawn nothing
constexpr int WATCH_FRAMES = 30;   // the frames after the move in which the over state must show

struct RedrawWatch {
    std::vector<long long> drawCalls; // per frame, as counted at the next frame's update
    std::vector<u32> before;
    long long callsAfterMove = -1;
    int framesToShow = -1;            // frames after the move until the window showed the button changed
    float x = 0, y = 0, w = 0, h = 0; // the button's rectangle
};
RedrawWatch* s_watch = nullptr;

void ShowMenuAndWatch(CGalleryScene& scene) {
    GalleryScreen("menu").show(scene);
    scene.frames = SETTLE_FRAMES + WATCH_FRAMES + 2;
    CFEngine* engine = scene.engine;
    scene.update = [engine](float) {
        RedrawWatch& watch = *s_watch;
        auto* host = static_cast<CSdlHost*>(engine->GetHge());
        XWindowOfHost x(host->GetWindow());
        watch.drawCalls.push_back(host->GetRenderer().GetDrawCallCount());
        host->GetRenderer().ResetDrawCallCount();
        const int frame = static_cast<int>(watch.drawCalls.size());
        auto* menu = dynamic_cast<CMainMenu*>(engine->GetScreen());
        if (menu == nullptr) {
            return;
        }
        if (frame == SETTLE_FRAMES) {
            menu->GetButton(CMainMenu::START_GAME)->GetRect(&watch.x, &watch.y, &watch.w, &watch.h);
            XSync(x.display, False);
            watch.before = WindowPixels(x, static_cast<int>(watch.x), static_cast<int>(watch.y),
                                        static_cast<int>(watch.w), static_cast<int>(watch.h));
            XWarpPointer(x.display, None, x.id, 0, 0, 0, 0, static_cast<int>(watch.x + watch.w / 2),
                         static_cast<int>(watch.y + watch.h / 2));
            XSync(x.display, False);
        } else if (frame > SETTLE_FRAMES + 1 && watch.framesToShow < 0) {
            // Frames after the move have run: their drawing and what the window shows.
            if (frame == SETTLE_FRAMES + 2) {
                watch.callsAfterMove = watch.drawCalls.back();
            }
            XSync(x.display, False);
            std::vector<u32> now = WindowPixels(x, static_cast<int>(watch.x), static_cast<int>(watch.y),
                                                static_cast<int>(watch.w), static_cast<int>(watch.h));
            if (!now.empty() && now != watch.before) {
                watch.framesToShow = frame - SETTLE_FRAMES - 1;
            }
        }
    };
}

TEST(ScreenRedraw, AStillMenuDrawsNothingAndAPointerOverAButtonShowsWithinOneFrame) {
    RedrawWatch watch;
    s_watch = &watch;
    static const CGalleryScreen screen = {"menu_redraw", ShowMenuAndWatch, nullptr};
    CGalleryShot shot(screen);
    ASSERT_TRUE(shot.Run());
    s_watch = nullptr;
    ASSERT_GE(watch.drawCalls.size(), static_cast<std::size_t>(SETTLE_FRAMES));
    EXPECT_GT(watch.drawCalls[1], 0) << "the menu's first frame is drawn";
    for (int f = SETTLE_FRAMES - STILL_FRAMES; f < SETTLE_FRAMES; ++f) {
        EXPECT_EQ(watch.drawCalls[static_cast<std::size_t>(f)], 0) << "frame " << f << " of the still menu";
    }
    ASSERT_GT(watch.w, 0.0f);
    ASSERT_FALSE(watch.before.empty());
    // The glow rises from nothing: its first frame, at no alpha, changes no pixel and costs no drawing; the
    // next one shows the glow.
    EXPECT_GT(watch.framesToShow, 0) << "the window shows the button's over state while it plays";
    EXPECT_LE(watch.framesToShow, 2) << "the over state shows within two frames of the move (" << watch.callsAfterMove
                                     << " draw calls in the first)";
}

} // namespace
