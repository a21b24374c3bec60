// The window's real size and the window manager's abilities, asked of the X server, and the watch over
// the connection to it and over the window.
#include "platform/host/sdl/CSdlWindowSystem.h"

#include <cstddef>
#include <cstdio>

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr long MAX_SUPPORTED_ATOMS = 1024; // _NET_SUPPORTED lists a few dozen

Display* AsDisplay(void* display) {
    return static_cast<Display*>(display);
}

// Xlib has one handler for a broken connection and one for a failed request per process; the ones it
// had are put back when watching stops.
void (*s_onLost)(CSdlWindowSystem::Loss) = nullptr;
void (*s_onError)(const char*) = nullptr;
XIOErrorHandler s_previousIoHandler = nullptr;
XErrorHandler s_previousErrorHandler = nullptr;
bool s_watching = false;
// The game's connection and window while it is watched: a request about that window that fails because
// no such window exists means another program destroyed it.
Display* s_watchedDisplay = nullptr;
Window s_watchedWindow = 0;

constexpr int FIRST_EXTENSION_REQUEST = 128;
constexpr std::size_t ERROR_TEXT_SIZE = 256;

int OnIoError(Display*) {
    if (s_onLost != nullptr) {
        s_onLost(CSdlWindowSystem::Loss::CONNECTION);
    }
    return 0; // Xlib ends the process
}

bool IsWatchedWindowGone(Display* display, const XErrorEvent& error) {
    return s_watchedWindow != 0 && display == s_watchedDisplay && error.resourceid == s_watchedWindow &&
           (error.error_code == BadWindow || error.error_code == BadDrawable);
}

// The failed request and its error in words, from what Xlib knows without asking the server (a request
// to the server is not allowed here).
void DescribeError(Display* display, const XErrorEvent& error, char* text, std::size_t size) {
    char errorName[ERROR_TEXT_SIZE] = "";
    XGetErrorText(display, error.error_code, errorName, sizeof(errorName));
    char requestName[ERROR_TEXT_SIZE] = "";
    if (error.request_code < FIRST_EXTENSION_REQUEST) {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", error.request_code);
        XGetErrorDatabaseText(display, "XRequest", number, "", requestName, sizeof(requestName));
    }
    std::snprintf(text, size, "the X request %s%s(%d.%d) about 0x%lx failed: %s", requestName,
                  requestName[0] != '\0' ? " " : "", error.request_code, error.minor_code, error.resourceid, errorName);
}

// SDL and the GL driver set handlers of their own around some calls and put this one back afterwards, so
// while theirs is set, their calls' failures stay theirs.
int OnError(Display* display, XErrorEvent* error) {
    if (IsWatchedWindowGone(display, *error) && s_onLost != nullptr) {
        s_onLost(CSdlWindowSystem::Loss::WINDOW); // does not return
    }
    if (s_onError != nullptr) {
        char text[2 * ERROR_TEXT_SIZE];
        DescribeError(display, *error, text, sizeof(text));
        s_onError(text);
    }
    return s_previousErrorHandler != nullptr ? s_previousErrorHandler(display, error) : 0;
}

} // namespace

void CSdlWindowSystem::Attach(SDL_Window* window) {
    m_window = window;
    s_watchedWindow = 0; // a window bound later is not the one watched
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

void CSdlWindowSystem::WatchConnection(void (*onLost)(Loss), void (*onError)(const char*)) {
    if (m_display == nullptr || onLost == nullptr) {
        return;
    }
    s_onLost = onLost;
    s_onError = onError;
    s_watchedDisplay = AsDisplay(m_display);
    s_watchedWindow = m_xWindow;
    if (!s_watching) {
        s_previousIoHandler = XSetIOErrorHandler(OnIoError);
        s_previousErrorHandler = XSetErrorHandler(OnError);
        s_watching = true;
    }
}

void CSdlWindowSystem::StopWatching() {
    if (s_watching) {
        XSetIOErrorHandler(s_previousIoHandler);
        // SDL puts back the handler it found when it closes its connection, over this one: whatever was
        // set since is kept, and an older handler never comes back over it.
        XErrorHandler current = XSetErrorHandler(s_previousErrorHandler);
        if (current != OnError) {
            XSetErrorHandler(current);
        }
        s_previousIoHandler = nullptr;
        s_previousErrorHandler = nullptr;
        s_watching = false;
    }
    s_onLost = nullptr;
    s_onError = nullptr;
    s_watchedDisplay = nullptr;
    s_watchedWindow = 0;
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
