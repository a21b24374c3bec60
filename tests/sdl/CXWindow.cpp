// The X server's side of the host's window.
#include "tests/sdl/CXWindow.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

XWindowOfHost::XWindowOfHost(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        display = info.info.x11.display;
        id = info.info.x11.window;
    }
}

void XWindowOfHost::Size(int* width, int* height) const {
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display, id, &attributes);
    *width = attributes.width;
    *height = attributes.height;
}

u32 XWindowOfHost::Pixel(int x, int y) const {
    XImage* image = XGetImage(display, id, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0xDEAD00u;
    }
    u32 rgb = static_cast<u32>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return rgb;
}

void AnnounceFullScreenWindowManager(Display* display) {
    Atom supported[] = {XInternAtom(display, "_NET_WM_STATE", False),
                        XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(supported), 2);
    XSync(display, False);
}

bool AnnounceFullScreenWindowManager() {
    Display* own = XOpenDisplay(nullptr);
    if (own == nullptr) {
        return false;
    }
    AnnounceFullScreenWindowManager(own);
    XCloseDisplay(own);
    return true;
}

bool GrantFullScreen(SDL_Window* window) {
    XWindowOfHost x(window);
    if (x.display == nullptr) {
        return false;
    }
    const int screen = DefaultScreen(x.display);
    XMoveResizeWindow(x.display, x.id, 0, 0, static_cast<unsigned>(DisplayWidth(x.display, screen)),
                      static_cast<unsigned>(DisplayHeight(x.display, screen)));
    XSync(x.display, False);
    return true;
}
