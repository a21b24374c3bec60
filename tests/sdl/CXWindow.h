// The X server's side of the host's window for the real-window tests: its size and pixels as the X
// server has them, and what a full-screen window manager does (announce full screen, then give the
// window the whole display), which a bare Xvfb lacks.
#pragma once

#include <vector>

#include <SDL.h>
#include <X11/Xlib.h>

#include "platform/host/Hge.h"

struct XWindowOfHost {
    // The X display and window of an SDL window; both 0 when it is no X11 window.
    explicit XWindowOfHost(SDL_Window* window);
    void Size(int* width, int* height) const;
    // The window's pixel at (x, y) as 0xRRGGBB.
    u32 Pixel(int x, int y) const;
    Display* display = nullptr;
    Window id = 0;
};

// What a window manager able to show full-screen windows announces on the root window, for as long as
// the object lives. The X server outlives the test (tests share one display when they run in one process),
// so the root window is given back as it was: the next test may expect a bare server.
class CFullScreenWindowManager {
public:
    // Announces it on the default display; make it before the host opens its window.
    CFullScreenWindowManager();
    // Puts back what the root window announced before, or nothing.
    ~CFullScreenWindowManager();
    CFullScreenWindowManager(const CFullScreenWindowManager&) = delete;
    CFullScreenWindowManager& operator=(const CFullScreenWindowManager&) = delete;

    // False without an X server.
    bool IsAnnounced() const { return m_display != nullptr; }

private:
    Display* m_display = nullptr;
    bool m_hadBefore = false;
    int m_formatBefore = 0;
    Atom m_typeBefore = 0;
    std::vector<unsigned long> m_before; // the items as Xlib hands 32-bit properties: one long each
};

// Whether the display's root window announces a window manager able to show full-screen windows.
bool IsFullScreenWindowManagerAnnounced(Display* display);
// Gives the window the whole display, as that window manager does for a full-screen window; false when
// it is no X11 window.
bool GrantFullScreen(SDL_Window* window);

// Waits until a window manager started on the display answers from its event loop; false when none did
// within `seconds`. Start the game only then: a window manager announces itself on the root window
// (_NET_SUPPORTING_WM_CHECK) early in its start-up, long before that loop runs on a busy machine, and
// openbox leaves a window mapped in between unshown (its map request read during the start-up and left
// until some other event comes) while the game waits for ever for it.
bool WaitForWindowManager(Display* display, double seconds);
