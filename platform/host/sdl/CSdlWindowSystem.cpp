// The window's real size and the window manager's abilities, asked of the X server.
#include "platform/host/sdl/CSdlWindowSystem.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr long MAX_SUPPORTED_ATOMS = 1024; // _NET_SUPPORTED lists a few dozen

Display* AsDisplay(void* display) {
    return static_cast<Display*>(display);
}

// Xlib has one handler for a broken connection per process; the one it had is put back when watching
// stops.
void (*s_onConnectionLost)() = nullptr;
XIOErrorHandler s_previousIoHandler = nullptr;
bool s_watching = false;

int OnIoError(Display*) {
    if (s_onConnectionLost != nullptr) {
        s_onConnectionLost();
    }
    return 0; // Xlib ends the process
}

} // namespace

void CSdlWindowSystem::Attach(SDL_Window* window) {
    m_window = window;
    m_display = nullptr;
    m_xWindow = 0;
    m_displayName.clear();
    if (window == nullptr) {
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        m_display = info.info.x11.display;
        m_xWindow = info.info.x11.window;
        const char* name = DisplayString(info.info.x11.display);
        m_displayName = name != nullptr ? name : "";
    }
}

void CSdlWindowSystem::WatchConnection(void (*onLost)()) {
    if (m_display == nullptr || onLost == nullptr) {
        return;
    }
    s_onConnectionLost = onLost;
    if (!s_watching) {
        s_previousIoHandler = XSetIOErrorHandler(OnIoError);
        s_watching = true;
    }
}

void CSdlWindowSystem::StopWatching() {
    if (s_watching) {
        XSetIOErrorHandler(s_previousIoHandler);
        s_previousIoHandler = nullptr;
        s_watching = false;
    }
    s_onConnectionLost = nullptr;
}

void CSdlWindowSystem::QuerySize(int* width, int* height, int* drawableWidth, int* drawableHeight) const {
    *width = 0;
    *height = 0;
    *drawableWidth = 0;
    *drawableHeight = 0;
    if (m_window == nullptr) {
        return;
    }
    if (m_display != nullptr) {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int w = 0;
        unsigned int h = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        if (XGetGeometry(AsDisplay(m_display), m_xWindow, &root, &x, &y, &w, &h, &border, &depth) != 0) {
            // X11 has no scaled drawables: window units are pixels.
            *width = *drawableWidth = static_cast<int>(w);
            *height = *drawableHeight = static_cast<int>(h);
            return;
        }
    }
    SDL_GetWindowSize(m_window, width, height);
    SDL_GL_GetDrawableSize(m_window, drawableWidth, drawableHeight);
}

bool CSdlWindowSystem::IsShown() const {
    if (m_window == nullptr) {
        return false;
    }
    if (m_display != nullptr) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(AsDisplay(m_display), m_xWindow, &attributes) != 0) {
            return attributes.map_state == IsViewable;
        }
        return false;
    }
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

bool CSdlWindowSystem::QueryPointer(int* x, int* y) const {
    if (m_window == nullptr) {
        return false;
    }
    if (m_display != nullptr) {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned int buttons = 0;
        // False only when the pointer is on another screen; the place relative to the window is then
        // meaningless.
        return XQueryPointer(AsDisplay(m_display), m_xWindow, &root, &child, &rootX, &rootY, x, y, &buttons) != 0;
    }
    int globalX = 0;
    int globalY = 0;
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(m_window, &windowX, &windowY);
    *x = globalX - windowX;
    *y = globalY - windowY;
    return true;
}

bool CSdlWindowSystem::CanShowFullScreen() const {
    if (m_display == nullptr) {
        return true;
    }
    Display* display = AsDisplay(m_display);
    // A window manager that handles full-screen requests lists the full-screen state on the root window.
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullScreen == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, MAX_SUPPORTED_ATOMS, False, XA_ATOM,
                           &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count && !found; ++i) {
                found = atoms[i] == fullScreen;
            }
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}
