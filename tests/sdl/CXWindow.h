// The X server's side of the host's window for the real-window tests: its size and pixels as the X
// server has them, and what a full-screen window manager does (announce full screen, then give the
// window the whole display), which a bare Xvfb lacks.
#pragma once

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

// What a window manager able to show full-screen windows announces on the root window.
void AnnounceFullScreenWindowManager(Display* display);
// Announces it on the default display (before the host opens its window); false without an X server.
bool AnnounceFullScreenWindowManager();
// Gives the window the whole display, as that window manager does for a full-screen window; false when
// it is no X11 window.
bool GrantFullScreen(SDL_Window* window);
