// The X server's side of the host's window.
#include "tests/sdl/CXWindow.h"

#include <chrono>
#include <thread>

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

// display and id are filled only when SDL reports an X11 window; GrantFullScreen treats a null
// display as no X window.
XWindowOfHost::XWindowOfHost(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        display = info.info.x11.display;
        id = info.info.x11.window;
    }
}

void XWindowOfHost::Size(int* width, int* height) const {
    // Zero-initialised, so a failed query reports 0 × 0.
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display, id, &attributes);
    *width = attributes.width;
    *height = attributes.height;
}

// Reads a 1×1 image at (x, y). A failed read returns a fixed marker colour instead of null.
u32 XWindowOfHost::Pixel(int x, int y) const {
    XImage* image = XGetImage(display, id, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0xDEAD00u;
    }
    // Masked to the low 24 bits, so only red, green and blue are compared.
    u32 rgb = static_cast<u32>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return rgb;
}

namespace {

// Counted in 32-bit units, as XGetWindowProperty takes its length.
constexpr long MAX_SUPPORTED_ITEMS = 1024; // a window manager lists a few dozen
constexpr auto PROBE_PERIOD = std::chrono::milliseconds(10);

Atom SupportedAtom(Display* display) {
    // With False the atom is created if the server does not know it yet.
    return XInternAtom(display, "_NET_SUPPORTED", False);
}

// The root window's _NET_SUPPORTED list; false when it has none.
bool ReadSupported(Display* display, Atom* type, int* format, std::vector<unsigned long>* items) {
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // A missing property comes back with type None. Format-32 data arrives from Xlib as an array
    // of long, which is why it is read as unsigned long.
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), SupportedAtom(display), 0, MAX_SUPPORTED_ITEMS,
                                    False, AnyPropertyType, type, format, &count, &remaining, &data) == Success &&
                 *type != None && *format == 32 && data != nullptr;
    if (found) {
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        items->assign(values, values + count);
    }
    // Freed whether or not the property matched.
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

} // namespace

// Uses its own display connection and replaces the root's _NET_SUPPORTED list with the two state
// atoms, so the host sees a window manager that announces full screen.
CFullScreenWindowManager::CFullScreenWindowManager() : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) {
        return;
    }
    // The list is read before it is overwritten, so the destructor can put back its type, format
    // and items.
    m_hadBefore = ReadSupported(m_display, &m_typeBefore, &m_formatBefore, &m_before);
    Atom supported[] = {XInternAtom(m_display, "_NET_WM_STATE", False),
                        XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False)};
    XChangeProperty(m_display, DefaultRootWindow(m_display), SupportedAtom(m_display), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported), 2);
    // XSync makes the change reach the server before the constructor returns.
    XSync(m_display, False);
}

CFullScreenWindowManager::~CFullScreenWindowManager() {
    if (m_display == nullptr) {
        return;
    }
    // Restores the saved list, or deletes the property if there was none before, and syncs before
    // closing the connection.
    if (m_hadBefore) {
        XChangeProperty(m_display, DefaultRootWindow(m_display), SupportedAtom(m_display), m_typeBefore, m_formatBefore,
                        PropModeReplace, reinterpret_cast<unsigned char*>(m_before.data()),
                        static_cast<int>(m_before.size()));
    } else {
        XDeleteProperty(m_display, DefaultRootWindow(m_display), SupportedAtom(m_display));
    }
    XSync(m_display, False);
    XCloseDisplay(m_display);
}

// True only when _NET_SUPPORTED exists and lists _NET_WM_STATE_FULLSCREEN.
bool IsFullScreenWindowManagerAnnounced(Display* display) {
    Atom type = None;
    int format = 0;
    std::vector<unsigned long> items;
    if (!ReadSupported(display, &type, &format, &items)) {
        return false;
    }
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    for (unsigned long item : items) {
        if (item == fullScreen) {
            return true;
        }
    }
    return false;
}

// Does what a window manager would do for full screen: it moves the host window to the origin and
// sizes it to the default screen. Returns false when the window is not on X11.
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

bool WaitForWindowManager(Display* display, double seconds) {
    // A window's frame extents are answered from the event loop only. The request is sent again until
    // an answer comes: one sent before the loop runs may be left unread like the map request, and each
    // new one wakes the loop.
    const Window root = DefaultRootWindow(display);
    // A 1×1 unmapped probe window, used only to carry the frame-extents request and its answer.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < end) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = probe;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        // The request goes to the root with the substructure masks, where a running window manager
        // receives client requests.
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        int count = 0;
        Atom* properties = XListProperties(display, probe, &count); // a round trip: the request is sent
        for (int i = 0; i < count; ++i) {
            // The window manager answers by setting _NET_FRAME_EXTENTS on the probe, so its
            // presence in the list means an answer came.
            answered = answered || properties[i] == extents;
        }
        if (properties != nullptr) {
            XFree(properties);
        }
        if (!answered) {
            // Polls every 10 ms until the deadline.
            std::this_thread::sleep_for(PROBE_PERIOD);
        }
    }
    // The probe is removed and synced whether or not an answer came.
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}
