// What the window system itself says about the game's window. SDL keeps its own record of the window's
// size, and while a full-screen request is refused (an X server without a window manager) or still being
// applied by the window manager, that record already says "the whole desktop" although the window on the
// screen is still its old size. The picture and the pointer must follow the window that really exists,
// so on X11 the size is asked of the X server; on other window systems SDL's record is used. It also
// watches the connection to the X server, which can break under a running game (the server ends, or it
// closes the game's connection when the window is killed), and the window itself, which another program
// can destroy while the game runs.
#pragma once

#include <SDL.h>

#include <string>

class CSdlWindowSystem {
public:
    // Binds to the host's window after it is created (null when it is destroyed).
    void Attach(SDL_Window* window);

    // The window's size in window units (pointer positions) and in drawable pixels (the GL framebuffer),
    // as the window has them now. Zeros when no window is bound.
    void QuerySize(int* width, int* height, int* drawableWidth, int* drawableHeight) const;

    // True once the window is on the screen (mapped, with every window it sits in); off X11, what SDL
    // records.
    bool IsShown() const;

    // The pointer's place relative to the window's top left corner, in window units, asked of the window
    // system now (SDL's record only changes with the next motion event). False when it cannot be told.
    bool QueryPointer(int* x, int* y) const;

    // False when the window system is known to have no window manager that can show a window full
    // screen (an X server with none running); true otherwise, including when it cannot be told.
    bool CanShowFullScreen() const;

    // The display the window is on, as the window system names it (":0"), or "" off X11.
    const std::string& GetDisplayName() const { return m_displayName; }

    // What took the display from the game.
    enum class Loss {
        CONNECTION, // the connection to the X server broke (the server ended, or it closed the connection)
        WINDOW,     // the window is gone: another program destroyed it
    };

    // From now on, onLost is called when the connection to the X server breaks, or when a request on the
    // game's connection fails because the window bound now no longer exists; on the thread whose call met
    // it, inside that call. It must end the process itself and must not call SDL or the window system
    // again. Every other failed request is told to onError first, as one line naming the request and the
    // error, and then handled as before the watch (by default: a message on standard error and exit
    // status 1). SDL and the GL driver still take the failures of their own calls where they set a handler
    // around them. Set after the window is made, as SDL's X11 backend sets its own handlers while it
    // starts. Nothing off X11.
    void WatchConnection(void (*onLost)(Loss what), void (*onError)(const char* text));
    // Hands the connection's breaks and failed requests back to the window system's own handling; called
    // once the connection is closed in order.
    void StopWatching();

private:
    SDL_Window* m_window = nullptr;
    void* m_display = nullptr;   // the X connection SDL uses (Display*), null off X11
    unsigned long m_xWindow = 0; // the window's X id
    std::string m_displayName;
};
