// The real host's window and frame loop: a program opens the window, draws frames that can be seen,
// and shuts down cleanly on a close request; start-up without a display fails harmlessly; window
// states, icon, cursors and frame timing; the picture and the pointer follow the window the X server
// really has, whatever size it is and whether full screen was granted or not.
#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/sdl/CSdlTestHost.h"
#include "tests/sdl/CXWindow.h"

namespace {

HostQuad Rect(float x, float y, float w, float h, u32 color) {
    HostQuad q = {};
    q.v[0] = HostVertex{x, y, 0.5f, color, 0.0f, 0.0f};
    q.v[1] = HostVertex{x + w, y, 0.5f, color, 1.0f, 0.0f};
    q.v[2] = HostVertex{x + w, y + h, 0.5f, color, 1.0f, 1.0f};
    q.v[3] = HostVertex{x, y + h, 0.5f, color, 0.0f, 1.0f};
    q.blend = HOST_BLEND_DEFAULT;
    return q;
}

// What the game's engine does with the exit request: restore the window, set its quit flag, say "no".
bool s_quit = false;
int s_exitCalls = 0;
bool GameExit() {
    ++s_exitCalls;
    if (Hge* hge = hgeCreate(HOST_VERSION)) {
        hge->RestoreWindow();
        hge->Release();
    }
    s_quit = true;
    return false;
}

TEST(SdlWindowTest, ProgramShowsItsWindowAndEndsCleanlyOnACloseRequest) {
    s_quit = false;
    s_exitCalls = 0;
    CSdlTestHost host(false);
    host->SetStateString(HOST_STRING_TITLE, "Runeweave 2");
    host->SetStateFunc(HOST_FUNC_EXIT, GameExit);
    ASSERT_TRUE(host->Initiate()) << host->GetErrorMessage();
    EXPECT_NE(SDL_GetWindowFlags(host->GetWindow()) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(host->GetWindow()), "Runeweave 2");

    // The black frame drawn before the loop starts.
    ASSERT_TRUE(host->BeginScene());
    host->Clear(0);
    host->EndScene();

    HTEXTURE tex = host->CreateTexture(2, 2);
    HTARGET snapshot = host->CreateTarget(800, 600, false);
    int litPixels = 0;
    int framesAfterClose = 0;
    int run = host.RunFrames(1000, [&](int frame) {
        if (s_quit) {
            ++framesAfterClose;
            return true;
        }
        // A snapshot scene, then the frame's own scene, as the engine draws them.
        host->BeginScene(snapshot);
        host->Clear(0);
        host->EndScene();
        host->BeginScene();
        host->Clear(0);
        HostQuad panel = Rect(100, 100, 600, 400, 0xFF2040A0u);
        HostQuad gem = Rect(350.0f + static_cast<float>(frame % 50), 250, 100, 100, 0xFFE0C040u);
        host->RenderQuad(&panel);
        host->RenderQuad(&gem);
        if (frame == 5) {
            std::vector<u32> pixels;
            EXPECT_TRUE(host->ReadScenePixels(0, 0, 800, 600, &pixels));
            litPixels = static_cast<int>(
                std::count_if(pixels.begin(), pixels.end(), [](u32 p) { return (p & 0xFFFFFFu) != 0; }));
        }
        host->EndScene();
        if (frame == 10) {
            SDL_Event close = {};
            close.type = SDL_WINDOWEVENT;
            close.window.windowID = SDL_GetWindowID(host->GetWindow());
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&close);
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return false;
    });
    EXPECT_EQ(run, 12) << "the close request of frame 10 ends the loop in the frame after it";
    EXPECT_EQ(s_exitCalls, 1);
    EXPECT_EQ(framesAfterClose, 1);
    EXPECT_EQ(litPixels, 600 * 400) << "the picture is not black";
    EXPECT_NE(tex, 0u);
    host->Shutdown();
    EXPECT_EQ(host->GetWindow(), nullptr);
    EXPECT_EQ(host->GetTextureWidth(tex), 0) << "Shutdown freed what the game still held";
}

TEST(SdlWindowTest, HgeCreateSharesOneCountedHost) {
    CSdlTestHost host;
    Hge* again = hgeCreate(HOST_VERSION);
    EXPECT_EQ(again, host.Get());
    EXPECT_EQ(host->GetRefCount(), 2);
    again->Release();
    EXPECT_EQ(host->GetRefCount(), 1);
    EXPECT_EQ(hgeCreate(HOST_VERSION + 1), nullptr);
}

// Keeps an environment variable changed for one test.
class CEnvironmentChange {
public:
    CEnvironmentChange(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had) {
            m_old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~CEnvironmentChange() {
        if (m_had) {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(SdlWindowTest, WithoutADisplayInitiateFailsAndEveryCallStaysHarmless) {
    CSdlTestHost host(false);
    {
        CEnvironmentChange display("DISPLAY", nullptr);
        CEnvironmentChange wayland("WAYLAND_DISPLAY", nullptr);
        CEnvironmentChange driver("SDL_VIDEODRIVER", "x11");
        EXPECT_FALSE(host->Initiate());
    }
    EXPECT_NE(std::string(host->GetErrorMessage()).find("cannot start the video system"), std::string::npos)
        << host->GetErrorMessage();
    EXPECT_TRUE(host.LogContains("[Fatal Error] Host: cannot start the video system"));
    EXPECT_FALSE(host->IsInitiated());

    EXPECT_FALSE(host->Start());
    EXPECT_FALSE(host->BeginScene());
    host->EndScene();
    host->Clear(0);
    HostQuad q = Rect(0, 0, 1, 1, 0xFFFFFFFFu);
    host->RenderQuad(&q);
    host->RenderLine(0, 0, 1, 1);
    host->SetClipping(1, 2, 3, 4);
    EXPECT_EQ(host->CreateTexture(4, 4), 0u);
    EXPECT_EQ(host->LoadTexture("gfx/anything.png"), 0u);
    EXPECT_EQ(host->CreateTarget(800, 600, false), 0u);
    EXPECT_EQ(host->LockTexture(1, false), nullptr);
    EXPECT_EQ(host->LoadEffect("sfx/any.ogg"), 0u);
    EXPECT_EQ(host->LoadStream("sfx/any.ogg"), 0u);
    EXPECT_EQ(host->PlayEffect(1), 0u);
    EXPECT_FALSE(host->IsChannelPlaying(1));
    EXPECT_FALSE(host->GetKeyState(HOST_KEY_ALT));
    host->SetStateBool(HOST_BOOL_WINDOWED, false);
    host->SetStateBool(HOST_BOOL_HIDE_CURSOR, true);
    host->SetStateString(HOST_STRING_ICON, reinterpret_cast<const char*>(101));
    host->RestoreWindow();
    host->SetSystemCursorHand();
    host->Shutdown();

    // With the display back, the same host starts.
    EXPECT_TRUE(host->Initiate()) << host->GetErrorMessage();
    EXPECT_STREQ(host->GetErrorMessage(), "");
}

// The program's handler of failed X requests from before the host started, and one that a library sets
// around a call of its own: each counts what reaches it and lets the program go on.
int s_earlierHandlerErrors = 0;
int s_temporaryHandlerErrors = 0;
int EarlierHandler(Display*, XErrorEvent*) {
    ++s_earlierHandlerErrors;
    return 0;
}
int TemporaryHandler(Display*, XErrorEvent*) {
    ++s_temporaryHandlerErrors;
    return 0;
}

TEST(SdlWindowTest, AFailedRequestAboutAnotherWindowIsLoggedAndHandledAsBefore) {
    s_earlierHandlerErrors = 0;
    s_temporaryHandlerErrors = 0;
    const XErrorHandler before = XSetErrorHandler(EarlierHandler);
    {
        CSdlTestHost host;
        ASSERT_TRUE(host->IsInitiated()) << host->GetErrorMessage();
        XWindowOfHost x(host->GetWindow());
        ASSERT_NE(x.display, nullptr);
        // A window of the game's connection that is gone, but not the game's window: mapping it fails
        // with BadWindow (MapWindow is core request 8).
        const Window gone = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(x.display, gone);
        char expected[128];
        std::snprintf(expected, sizeof(expected),
                      "[W] Host: the X request X_MapWindow (8.0) about 0x%lx failed: BadWindow", gone);
        XMapWindow(x.display, gone);
        XSync(x.display, False);
        EXPECT_EQ(s_earlierHandlerErrors, 1);
        EXPECT_EQ(host->GetLog().Count(expected), 1);

        // A handler set around a call takes that call's failures alone; the host's comes back after it.
        const XErrorHandler hosts = XSetErrorHandler(TemporaryHandler);
        XMapWindow(x.display, gone);
        XSync(x.display, False);
        EXPECT_EQ(s_temporaryHandlerErrors, 1);
        EXPECT_EQ(s_earlierHandlerErrors, 1);
        EXPECT_EQ(host->GetLog().Count(expected), 1);
        XSetErrorHandler(hosts);
        XMapWindow(x.display, gone);
        XSync(x.display, False);
        EXPECT_EQ(s_earlierHandlerErrors, 2);
        EXPECT_EQ(host->GetLog().Count(expected), 2);
        EXPECT_FALSE(host.LogContains("the window was destroyed")) << "the game's own window is still there";
    }
    // The host is gone and the program's handler is the one set, not one of the host's or SDL's.
    EXPECT_EQ(XSetErrorHandler(before), &EarlierHandler);
}

TEST(SdlWindowTest, StatesTakeEffectAtOnce) {
    CSdlTestHost host;
    host->SetStateString(HOST_STRING_TITLE, "Another title");
    EXPECT_STREQ(SDL_GetWindowTitle(host->GetWindow()), "Another title");
    host->SetStateBool(HOST_BOOL_HIDE_CURSOR, true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    host->SetStateBool(HOST_BOOL_HIDE_CURSOR, false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(host->GetStateInt(HOST_INT_WIDTH), 800);
    EXPECT_EQ(host->GetStateInt(HOST_INT_HEIGHT), 600);
    EXPECT_TRUE(host->GetStateBool(HOST_BOOL_WINDOWED)) << "RW2_WINDOWED starts the game in a window";
}

TEST(SdlWindowTest, FreshProfileStartsFullScreenUnlessTheSwitchSaysWindowed) {
    CEnvironmentChange windowed("RW2_WINDOWED", nullptr);
    CSdlTestHost host(false);
    unsetenv("RW2_WINDOWED"); // the fixture sets it; this test is about its absence
    host->SetStateBool(HOST_BOOL_WINDOWED, false);
    ASSERT_TRUE(host->Initiate()) << host->GetErrorMessage();
    EXPECT_NE(SDL_GetWindowFlags(host->GetWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_FALSE(host->GetStateBool(HOST_BOOL_WINDOWED));
}

TEST(SdlWindowTest, GameIconIsTakenFromTheGameFolderWhenThere) {
    CSdlTestHost host;
    struct WorkingDirectory {
        explicit WorkingDirectory(const std::string& path) : previous(std::filesystem::current_path()) {
            std::filesystem::current_path(path);
        }
        ~WorkingDirectory() { std::filesystem::current_path(previous); }
        std::filesystem::path previous;
    } cwd(host.Folder().Path());
    const char* gameIcon = reinterpret_cast<const char*>(101);

    host->SetStateString(HOST_STRING_ICON, gameIcon);
    EXPECT_FALSE(host.LogContains("window icon")) << "a missing icon is skipped quietly";

    host.Folder().Write("gfx/icon.png", std::string("broken"));
    host->SetStateString(HOST_STRING_ICON, gameIcon);
    EXPECT_TRUE(host.LogContains("[W] Host: cannot load the window icon \"gfx/icon.png\""));

    // The data set may name it in another case; the game's path still finds it.
    std::remove(host.Folder().File("gfx/icon.png").c_str());
    const unsigned char pixels[4 * 4 * 4] = {};
    ASSERT_NE(stbi_write_png(host.Folder().File("gfx/Icon.PNG").c_str(), 4, 4, 4, pixels, 16), 0);
    host->GetLog().ClearLines();
    host->SetStateString(HOST_STRING_ICON, gameIcon);
    EXPECT_FALSE(host.LogContains("window icon"));
}

TEST(SdlWindowTest, HandCursorLastsWhileTheGameAsksEachFrame) {
    CSdlTestHost host;
    std::vector<bool> shownAtStart;
    host.RunFrames(4, [&](int frame) {
        shownAtStart.push_back(host->IsHandCursorShown());
        if (frame == 0 || frame == 1) {
            host->SetSystemCursorHand();
        }
        return false;
    });
    EXPECT_EQ(shownAtStart, (std::vector<bool>{false, true, true, false}));
}

TEST(SdlWindowTest, FrameTimeComesFromTheClockAndFramesAreCapped) {
    CSdlTestHost host;
    std::vector<float> dts;
    Uint32 start = SDL_GetTicks();
    host.RunFrames(100000, [&](int) {
        dts.push_back(host->GetDelta());
        return SDL_GetTicks() - start > 2500;
    });
    ASSERT_GT(dts.size(), 3u);
    EXPECT_EQ(dts[0], 0.0f) << "the first frame has no length";
    EXPECT_GT(dts[1], 0.0f);
    EXPECT_GE(host->GetFPS(), 10);
    EXPECT_LE(host->GetFPS(), 70) << "vsync or the 60 fps cap holds the rate";
}

// A fixed frame time (the galleries' pace) is what every frame after the first counts, whatever the
// clock says; back at 0 the clock counts again.
TEST(SdlWindowTest, AFixedFrameTimeIsTheLengthOfEveryFrameAfterTheFirst) {
    CSdlTestHost host;
    constexpr float FIXED = 0.25f;
    constexpr Uint32 FRAME_MS = 30;
    host->SetFixedFrameTime(FIXED);
    std::vector<float> dts;
    host.RunFrames(4, [&](int) {
        dts.push_back(host->GetDelta());
        SDL_Delay(FRAME_MS);
        return false;
    });
    ASSERT_EQ(dts.size(), 4u);
    EXPECT_EQ(dts[0], 0.0f) << "the first frame has no length";
    for (std::size_t i = 1; i < dts.size(); ++i) {
        EXPECT_EQ(dts[i], FIXED) << "frame " << i;
    }
    host->SetFixedFrameTime(0.0f);
    dts.clear();
    host.RunFrames(2, [&](int) {
        dts.push_back(host->GetDelta());
        SDL_Delay(FRAME_MS);
        return false;
    });
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_GE(dts[1], FRAME_MS / 1000.0f) << "the clock's time again";
    EXPECT_NE(dts[1], FIXED);
}

TEST(SdlWindowTest, OutsideTheFrameLoopKeyStateIsTheLiveKeyboard) {
    CSdlTestHost host;
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(host->GetWindow());
    e.key.keysym.sym = SDLK_LCTRL;
    e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    bool heldInFrame = false;
    host.RunFrames(1, [&](int) {
        heldInFrame = host->GetKeyState(HOST_KEY_CTRL);
        return false;
    });
    EXPECT_TRUE(heldInFrame) << "inside a frame: the frame's events";
    EXPECT_FALSE(host->GetKeyState(HOST_KEY_CTRL)) << "outside: the keyboard itself, where nobody holds Ctrl";
}

// ---- the window the X server really has ----

// The host's window as the X server knows it, asked on SDL's own connection so that everything the host
// drew or asked before is done when the test looks.
// Where the 800x600 screen lies in a window of the given size: the largest centred 4:3 rectangle.
struct ExpectedBox {
    ExpectedBox(int windowWidth, int windowHeight) {
        scale = std::min(windowWidth / 800.0, windowHeight / 600.0);
        x = (windowWidth - 800.0 * scale) / 2.0;
        y = (windowHeight - 600.0 * scale) / 2.0;
    }
    int WindowX(double logicalX) const { return static_cast<int>(std::floor(x + logicalX * scale)); }
    int WindowY(double logicalY) const { return static_cast<int>(std::floor(y + logicalY * scale)); }
    double scale = 1.0;
    double x = 0.0;
    double y = 0.0;
};

struct WindowSizeCase {
    const char* name;
    bool fullScreen;
    bool windowManager; // a full-screen window manager is announced and resizes the window as it would
    int width;          // the size the test gives the window; 0 = as the host opened it
    int height;
};

TEST(SdlWindowTest, PictureAndPointerFollowTheWindowTheXServerHas) {
    const WindowSizeCase cases[] = {
        {"full screen asked, no window manager: the window stays as opened", true, false, 0, 0},
        {"full screen granted: the window manager gives it the whole screen", true, true, -1, -1},
        {"a window wider than the screen", false, false, 1000, 640},
        {"a window taller than the screen", false, false, 640, 720},
    };
    struct Marker {
        float x;
        float y;
        u32 color;
    };
    const Marker markers[] = {
        {0, 0, 0xFF0000u}, {760, 0, 0x00FF00u}, {0, 560, 0x0000FFu}, {760, 560, 0xFFFFFFu}, {380, 280, 0xFFFF00u}};
    constexpr float MARKER = 40.0f;
    for (const WindowSizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEnvironmentChange windowed("RW2_WINDOWED", c.fullScreen ? nullptr : "1");
        std::unique_ptr<CFullScreenWindowManager> windowManager;
        if (c.windowManager) {
            windowManager = std::make_unique<CFullScreenWindowManager>();
            ASSERT_TRUE(windowManager->IsAnnounced());
        }
        CSdlTestHost host(false);
        if (c.fullScreen) {
            unsetenv("RW2_WINDOWED"); // the fixture sets it
        }
        host->SetStateBool(HOST_BOOL_WINDOWED, !c.fullScreen);
        ASSERT_TRUE(host->Initiate()) << host->GetErrorMessage();
        XWindowOfHost x(host->GetWindow());
        ASSERT_NE(x.display, nullptr) << "the tests run on an X server";
        int width = c.width;
        int height = c.height;
        if (width < 0) {
            width = DisplayWidth(x.display, DefaultScreen(x.display));
            height = DisplayHeight(x.display, DefaultScreen(x.display));
        }
        if (width > 0) {
            XMoveResizeWindow(x.display, x.id, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
            XSync(x.display, False);
        }
        x.Size(&width, &height);
        EXPECT_EQ(host.LogContains("[W] Host: full screen is not available"), c.fullScreen && !c.windowManager);
        ExpectedBox box(width, height);
        SCOPED_TRACE(testing::Message() << "window " << width << "x" << height);

        host.RunFrames(2, [&](int) {
            host->BeginScene();
            host->Clear(0xFF000000u);
            for (const Marker& m : markers) {
                HostQuad q = Rect(m.x, m.y, MARKER, MARKER, 0xFF000000u | m.color);
                host->RenderQuad(&q);
            }
            host->EndScene();
            return false;
        });
        XSync(x.display, False);
        for (const Marker& m : markers) {
            int wx = box.WindowX(m.x + MARKER / 2);
            int wy = box.WindowY(m.y + MARKER / 2);
            EXPECT_EQ(x.Pixel(wx, wy), m.color)
                << "logical (" << m.x << ", " << m.y << ") at window (" << wx << ", " << wy << ")";
        }
        // The logical screen reaches its edges (within a pixel of rounding), the bars beside it are black.
        EXPECT_EQ(x.Pixel(box.WindowX(1.5), box.WindowY(1.5)), 0xFF0000u);
        EXPECT_EQ(x.Pixel(box.WindowX(798.5), box.WindowY(598.5)), 0xFFFFFFu);
        if (box.x >= 2.0) {
            EXPECT_EQ(x.Pixel(box.WindowX(0) - 2, box.WindowY(0)), 0u) << "left bar";
        }
        if (box.y >= 2.0) {
            EXPECT_EQ(x.Pixel(box.WindowX(0), box.WindowY(0) - 2), 0u) << "top bar";
        }

        // The pointer moved by the X server lands where the picture shows that place.
        const float points[][2] = {{200.0f, 150.0f}, {612.0f, 433.0f}};
        for (const auto& p : points) {
            XWarpPointer(x.display, None, x.id, 0, 0, 0, 0, box.WindowX(p[0]), box.WindowY(p[1]));
            XSync(x.display, False); // the motion events are queued on this connection before the reply
            host.RunFrames(1);
            float mx = -1.0f;
            float my = -1.0f;
            host->GetMousePos(&mx, &my);
            EXPECT_NEAR(mx, p[0], 1.5f);
            EXPECT_NEAR(my, p[1], 1.5f);
        }
    }
}

// A frame that draws what the window shows already costs no drawing: the host keeps the picture on show
// and swaps nothing. Whatever changes the picture is drawn in that same frame: a quad moved, a texture's
// pixels written, the window's contents lost to an expose. Every picture is read from the X server.
TEST(SdlWindowTest, AnUnchangedScreenIsNotDrawnAgainAndAChangedOneAtOnce) {
    CSdlTestHost host;
    XWindowOfHost x(host->GetWindow());
    ASSERT_NE(x.display, nullptr);
    HTEXTURE tex = host->CreateTexture(4, 4);
    auto fill = [&](u32 argb) {
        u32* p = host->LockTexture(tex, false);
        ASSERT_NE(p, nullptr);
        std::fill(p, p + 16, argb);
        host->UnlockTexture(tex);
    };
    fill(0xFF00FF00u);
    float squareX = 100.0f;
    auto drawFrames = [&](int frames, std::vector<long long>* drawCalls) {
        host.RunFrames(frames, [&](int) {
            host->GetRenderer().ResetDrawCallCount();
            host->BeginScene();
            host->Clear(0xFF000080u);
            HostQuad q = Rect(squareX, 100.0f, 50.0f, 50.0f, 0xFFFFFFFFu);
            q.tex = tex;
            host->RenderQuad(&q);
            host->EndScene();
            drawCalls->push_back(host->GetRenderer().GetDrawCallCount());
            return false;
        });
        XSync(x.display, False);
    };
    std::vector<long long> calls;
    drawFrames(5, &calls);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_GT(calls[0], 0) << "the first picture is drawn";
    EXPECT_GT(calls[1], 0) << "and drawn again: the window's size may reach the driver only at the first swap";
    for (std::size_t i = 2; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], 0) << "frame " << i << " drew the same list again";
    }
    EXPECT_EQ(x.Pixel(125, 125), 0x00FF00u) << "the picture stays on show";
    EXPECT_EQ(x.Pixel(300, 125), 0x000080u);

    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a quad moved", [&] { squareX = 280.0f; }},
        {"a texture's pixels written", [&] { fill(0xFFFF0000u); }},
        {"the window exposed", [&] { XClearArea(x.display, x.id, 0, 0, 0, 0, True); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        XSync(x.display, False);
        calls.clear();
        drawFrames(2, &calls);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_GT(calls[0], 0) << "drawn in the first frame after the change";
        EXPECT_EQ(calls[1], 0);
    }
    EXPECT_EQ(x.Pixel(300, 125), 0xFF0000u) << "the moved square with its new pixels, after the expose";
    EXPECT_EQ(x.Pixel(125, 125), 0x000080u);
    host->FreeTexture(tex);
}

// A size change under a pointer that does not move: the window system sends no motion, yet the game's
// pointer must be mapped through the new letterbox, not left where the old one put it.
TEST(SdlWindowTest, PointerIsMappedAgainAfterASizeChangeWithoutMotion) {
    CSdlTestHost host(false);
    ASSERT_TRUE(host->Initiate()) << host->GetErrorMessage();
    XWindowOfHost x(host->GetWindow());
    ASSERT_NE(x.display, nullptr) << "the tests run on an X server";
    XMoveResizeWindow(x.display, x.id, 0, 0, 800, 600);
    XSync(x.display, False);
    host.RunFrames(2);
    const int wx = 400;
    const int wy = 300;
    XWarpPointer(x.display, None, x.id, 0, 0, 0, 0, wx, wy);
    XSync(x.display, False);
    host.RunFrames(1);
    float mx = -1.0f;
    float my = -1.0f;
    host->GetMousePos(&mx, &my);
    EXPECT_NEAR(mx, 400.0f, 1.5f);
    EXPECT_NEAR(my, 300.0f, 1.5f);

    const struct {
        int width;
        int height;
    } sizes[] = {{1000, 640}, {640, 720}, {800, 600}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        // The window keeps its corner, so the pointer keeps its place in it.
        XResizeWindow(x.display, x.id, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
        XSync(x.display, False);
        host.RunFrames(2);
        int width = 0;
        int height = 0;
        x.Size(&width, &height);
        ASSERT_EQ(width, size.width);
        ExpectedBox box(width, height);
        host->GetMousePos(&mx, &my);
        EXPECT_NEAR(mx, (wx - box.x) / box.scale, 1.5f);
        EXPECT_NEAR(my, (wy - box.y) / box.scale, 1.5f);
    }
}

} // namespace
