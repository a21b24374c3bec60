// The real host: window, frame loop, input, drawing and sound.
#include "platform/host/sdl/CSdlHost.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "platform/host/CLogger.h"
#include "platform/host/common/HostMedia.h"
#include "platform/host/sdl/CSdlKeyMap.h"
#include "platform/os/FileSystem.h"

constexpr CLogger LOG("Host");

namespace {

CSdlHost* s_instance = nullptr;

constexpr Uint32 SDL_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
constexpr int DEFAULT_SCREEN_WIDTH = 800;
constexpr int DEFAULT_SCREEN_HEIGHT = 600;
constexpr int DEFAULT_DEPTH = 32;
constexpr int LOW_DEPTH = 16;
constexpr int BYTES_PER_PIXEL_32 = 4;
constexpr int GAME_ICON_ID = 101;
constexpr const char* GAME_ICON_FILE = "gfx/icon.png";
constexpr Uint32 UNFOCUSED_SLEEP_MS = 50;
constexpr double FRAME_CAP_PERIOD = 1.0 / 60.0;
// Vsync is trusted only when it holds frames near the display's rate: faster than this on average over
// VSYNC_CHECK_FRAMES frames means the driver does not wait (or the display runs far above 60 Hz), and
// frames are capped at 60 per second instead.
constexpr double VSYNC_MIN_PERIOD = 1.0 / 75.0;
constexpr int VSYNC_CHECK_FRAMES = 60;
constexpr double MS_PER_SECOND = 1000.0;
// Mesa's software rasteriser (what a machine without a GPU, or Xvfb, draws with) splits each frame among
// as many threads as there are cores. For an 800x600 scene the threads' hand-overs cost more CPU than
// they save: one thread draws a level at 60 frames a second with about a tenth less CPU. Other drivers
// ignore the variable, and a value the user set is kept.
constexpr const char* SOFTWARE_RASTERISER_THREADS = "LP_NUM_THREADS";
constexpr const char* ONE_THREAD = "1";

// How long the window may take to reach the screen after it is opened (a window manager maps it after
// its own round trips), before it is shown once more, and then before the start is given up.
constexpr Uint32 WINDOW_SHOW_WAIT_MS = 5000;
constexpr Uint32 WINDOW_SHOW_POLL_MS = 5;

bool EnvironmentFlag(const char* name) {
    return IsEnvironmentFlagOn(name);
}

// The video drivers that show a window to a person; SDL may fall back to one that draws into memory.
bool ShowsWindow(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// A closed terminal (SIGHUP) ends the game as SIGTERM and SIGINT do, through a saved, orderly quit. The
// handler only notes it; the frame loop turns it into a close request.
volatile std::sig_atomic_t s_hangUp = 0;
struct sigaction s_oldHangUp;
bool s_hangUpHandled = false;

void OnHangUp(int) {
    s_hangUp = 1;
}

void CatchHangUp() {
    if (s_hangUpHandled) {
        return;
    }
    struct sigaction old;
    if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
        return; // started under nohup: a hang-up is to be ignored, as it was
    }
    struct sigaction action = {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGHUP, &action, &s_oldHangUp) == 0) {
        s_hangUpHandled = true;
        s_hangUp = 0;
    }
}

void ReleaseHangUp() {
    if (s_hangUpHandled) {
        sigaction(SIGHUP, &s_oldHangUp, nullptr);
        s_hangUpHandled = false;
    }
}

// A display that closes the connection (the window killed, the X server ended) makes the next write to
// it raise SIGPIPE, which would end the game on the spot; ignored, the write fails and the window system
// reports the lost display, which the game survives long enough to save.
struct sigaction s_oldBrokenPipe;
bool s_brokenPipeIgnored = false;

void IgnoreBrokenPipe() {
    if (s_brokenPipeIgnored) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    s_brokenPipeIgnored = sigaction(SIGPIPE, &action, &s_oldBrokenPipe) == 0;
}

void RestoreBrokenPipe() {
    if (s_brokenPipeIgnored) {
        sigaction(SIGPIPE, &s_oldBrokenPipe, nullptr);
        s_brokenPipeIgnored = false;
    }
}

} // namespace

Hge* hgeCreate(int version) {
    if (version != HOST_VERSION) {
        return nullptr;
    }
    if (s_instance == nullptr) {
        s_instance = new CSdlHost();
    } else {
        s_instance->AddRef();
    }
    return s_instance;
}

void HostGetDesktopMode(int* width, int* height, int* bpp) {
    *width = DEFAULT_SCREEN_WIDTH;
    *height = DEFAULT_SCREEN_HEIGHT;
    *bpp = DEFAULT_DEPTH;
    bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
        // A 24-bit desktop reports 24 bits in 4 bytes: that is the 32-bit case.
        *bpp = SDL_BYTESPERPIXEL(mode.format) == BYTES_PER_PIXEL_32 ? DEFAULT_DEPTH : LOW_DEPTH;
    }
    if (!started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }
}

CSdlHost* CSdlHost::Get() {
    return s_instance;
}

void CSdlHost::Destroy() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
    delete this;
}

int CSdlHost::ScreenWidth() {
    int w = GetStateInt(HOST_INT_WIDTH);
    return w > 0 ? w : DEFAULT_SCREEN_WIDTH;
}

int CSdlHost::ScreenHeight() {
    int h = GetStateInt(HOST_INT_HEIGHT);
    return h > 0 ? h : DEFAULT_SCREEN_HEIGHT;
}

bool CSdlHost::Fail(const char* what, const char* reason) {
    m_error = std::string(what) + ": " + (reason != nullptr && reason[0] != '\0' ? reason : "unknown reason");
    LOG.Fatal(this, "%s", m_error.c_str());
    ReleaseHangUp();
    CloseWindow();
    CloseServices();
    return false;
}

void CSdlHost::CloseWindow() {
    if (m_context != nullptr) {
        SDL_GL_MakeCurrent(m_window, m_context);
        m_renderer.Shutdown();
        m_textureFiles.Clear();
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_handCursor != nullptr) {
        SDL_FreeCursor(m_handCursor);
        m_handCursor = nullptr;
    }
    m_handShown = false;
    m_windowSystem.Attach(nullptr);
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_SUBSYSTEMS);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
        m_videoStarted = false;
    }
    // Only now: the display can still be lost while the window and the connection are being closed.
    m_windowSystem.StopWatching();
    RestoreBrokenPipe();
}

// The window system would end the process with status 1 as soon as its handler returns, through exit
// handlers (the GL driver's among them) that may talk to the connection that is gone. The game keeps
// what a quit keeps, and the process ends here at once with the status a quit gives. Nothing waits in a
// buffer: the log is flushed line by line, and a save is on disk before its rename.
void CSdlHost::OnDisplayLost(CSdlWindowSystem::Loss what) {
    static bool s_ending = false;
    if (s_ending) {
        ::_exit(EXIT_FAILURE); // the game's function met the broken connection again
    }
    s_ending = true;
    bool kept = s_instance != nullptr && s_instance->KeepForLostDisplay(what);
    ::_exit(kept ? EXIT_SUCCESS : EXIT_FAILURE);
}

void CSdlHost::OnWindowSystemError(const char* text) {
    if (s_instance != nullptr) {
        LOG.Warning(s_instance, "%s", text);
    }
}

bool CSdlHost::KeepForLostDisplay(CSdlWindowSystem::Loss what) {
    // Before the game has set its function (the window still coming up), there is nothing to keep yet.
    const bool keeps = GetStateFunc(HOST_FUNC_DISPLAY_LOST) != nullptr;
    const char* ending = keeps ? "saves and ends" : "ends";
    if (what == CSdlWindowSystem::Loss::WINDOW) {
        LOG.Warning(this, "the window was destroyed by another program on the display \"%s\"; the game %s",
                    m_displayName.c_str(), ending);
    } else {
        LOG.Warning(this,
                    "the display \"%s\" was lost (the X server ended or closed the game's connection); the game %s",
                    m_displayName.c_str(), ending);
    }
    return keeps && CallFunc(HOST_FUNC_DISPLAY_LOST);
}

namespace {
constexpr int LARGE_BLOCK_BYTES = 128 * 1024;
}

bool CSdlHost::Initiate() {
    if (m_initiated) {
        return true;
    }
    OpenServices();
    m_error.clear();
    // Pictures pass through large buffers (decoded pixels, the driver's textures) that come and go as
    // screens load: each is mapped on its own and handed back to the system when freed, rather than
    // left as a hole in the heap that the process keeps.
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
    m_runUnfocused = EnvironmentFlag("RW2_RUN_UNFOCUSED");
    // Read by the driver when the window system first meets OpenGL (choosing the window's visual).
    setenv(SOFTWARE_RASTERISER_THREADS, ONE_THREAD, 0);
    IgnoreBrokenPipe(); // before the connection to the display opens
    if (SDL_InitSubSystem(SDL_SUBSYSTEMS) != 0) {
        return Fail("cannot start the video system", SDL_GetError());
    }
    m_videoStarted = true;
    // Taken with SDL's own SIGTERM and SIGINT handling, before the first line that says the host runs.
    CatchHangUp();
    const char* driver = SDL_GetCurrentVideoDriver();
    LOG.Info(this, "video driver %s", driver != nullptr ? driver : "(none)");
    if (!ShowsWindow(driver)) {
        // Running on would draw into memory at 60 frames a second with nothing on the screen.
        const std::string name = driver != nullptr ? driver : "";
        // SDL_VIDEODRIVER (read as this hint) may have named the driver: then the display is not the fault.
        const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (requested != nullptr && requested[0] != '\0') {
            std::string reason = std::string("SDL_VIDEODRIVER=") + requested + " chose the \"" + name +
                                 "\" driver, which shows no window (unset it, or name x11 or wayland)";
            return Fail("the video driver shows no window", reason.c_str());
        }
        std::string reason = "the video system fell back to the \"" + name +
                             "\" driver, which shows no window (no display: DISPLAY or WAYLAND_DISPLAY is not set "
                             "or cannot be opened)";
        return Fail("no display to show the window on", reason.c_str());
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!GetStateBool(HOST_BOOL_WINDOWED)) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    m_window = SDL_CreateWindow(GetStateString(HOST_STRING_TITLE), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                ScreenWidth(), ScreenHeight(), flags);
    if (m_window == nullptr) {
        return Fail("cannot open the window", SDL_GetError());
    }
    m_windowSystem.Attach(m_window);
    m_displayName = m_windowSystem.GetDisplayName();
    m_windowSystem.WatchConnection(&CSdlHost::OnDisplayLost, &CSdlHost::OnWindowSystemError);
    if (!WaitUntilShown()) {
        return Fail("the window never appeared on the screen", "the window system did not show it within 10 seconds");
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr) {
        return Fail("cannot create the OpenGL context", SDL_GetError());
    }
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        return Fail("cannot use the OpenGL context", SDL_GetError());
    }
    std::string error;
    if (!m_renderer.Init(&error)) {
        return Fail("cannot set up OpenGL drawing", error.c_str());
    }
    m_vsync = SDL_GL_SetSwapInterval(1) == 0;
    m_pacedFrames = 0;
    m_pacedTime = 0.0;
    LOG.Info(this, "OpenGL %s on %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    std::string note;
    m_audio.Open(EnvironmentFlag("RW2_NO_AUDIO"), &note);
    if (m_audio.IsSilent()) {
        LOG.Warning(this, "%s, sounds play silently", note.c_str());
    }

    m_initiated = true;
    m_focused = true;
    m_hasInputFocus = true;
    m_minimized = false;
    m_inFrame = false;
    UpdateWindowSize();
    if (!GetStateBool(HOST_BOOL_WINDOWED)) {
        WarnIfFullScreenRefused();
    }
    ApplyCursorVisibility();
    ApplyIcon();
    ReadPointer();
    return true;
}

bool CSdlHost::WaitUntilShown() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) {
            LOG.Warning(this, "the window is not on the screen after %u ms; it is shown again",
                        static_cast<unsigned>(WINDOW_SHOW_WAIT_MS));
            SDL_ShowWindow(m_window);
            SDL_RaiseWindow(m_window);
        }
        const Uint32 start = SDL_GetTicks();
        while (SDL_GetTicks() - start < WINDOW_SHOW_WAIT_MS) {
            if (m_windowSystem.IsShown()) {
                return true;
            }
            SDL_Delay(WINDOW_SHOW_POLL_MS);
        }
    }
    return m_windowSystem.IsShown();
}

void CSdlHost::Shutdown() {
    if (!m_initiated) {
        return;
    }
    m_audio.Close();
    m_prefetch.Stop();
    ReleaseHangUp();
    CloseWindow();
    m_initiated = false;
    m_inFrame = false;
    CloseServices();
}

// ---- states applied at once ----

void CSdlHost::OnStateChanged(int state) {
    if (!m_initiated || m_window == nullptr) {
        return;
    }
    switch (state) {
    case HOST_BOOL_WINDOWED:
        ApplyWindowMode();
        break;
    case HOST_BOOL_HIDE_CURSOR:
        ApplyCursorVisibility();
        break;
    case HOST_STRING_TITLE:
        SDL_SetWindowTitle(m_window, GetStateString(HOST_STRING_TITLE));
        break;
    case HOST_STRING_ICON:
        ApplyIcon();
        break;
    default:
        break;
    }
}

void CSdlHost::ApplyWindowMode() {
    bool windowed = GetStateBool(HOST_BOOL_WINDOWED);
    // Desktop full screen keeps the GL context, so textures and targets survive the switch; the
    // picture is scaled into the middle of the desktop.
    if (SDL_SetWindowFullscreen(m_window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        LOG.Warning(this, "cannot switch to %s: %s", windowed ? "a window" : "full screen", SDL_GetError());
        return;
    }
    if (windowed) {
        SDL_SetWindowSize(m_window, ScreenWidth(), ScreenHeight());
    }
    UpdateWindowSize();
    m_renderer.InvalidateScreen();
    if (!windowed) {
        WarnIfFullScreenRefused();
    }
}

void CSdlHost::UpdateWindowSize() {
    const int oldWidth = m_windowWidth;
    const int oldHeight = m_windowHeight;
    m_windowSystem.QuerySize(&m_windowWidth, &m_windowHeight, &m_drawableWidth, &m_drawableHeight);
    // The letterbox moved under a pointer that has not moved: without a motion event the game would
    // keep the place mapped through the old one.
    if (m_initiated && (m_windowWidth != oldWidth || m_windowHeight != oldHeight)) {
        ReadPointer();
    }
}

void CSdlHost::ReadPointer() {
    int x = 0;
    int y = 0;
    if (m_windowSystem.QueryPointer(&x, &y)) {
        MoveMouseTo(x, y);
    }
}

void CSdlHost::WarnIfFullScreenRefused() {
    if (m_fullScreenWarned || m_windowSystem.CanShowFullScreen()) {
        return;
    }
    // Nothing else to do: the picture is letterboxed into whatever window there is.
    m_fullScreenWarned = true;
    LOG.Warning(this, "full screen is not available (no window manager to grant it), playing in a %dx%d window",
                m_windowWidth, m_windowHeight);
}

void CSdlHost::ApplyCursorVisibility() {
    SDL_ShowCursor(GetStateBool(HOST_BOOL_HIDE_CURSOR) ? SDL_DISABLE : SDL_ENABLE);
}

void CSdlHost::ApplyIcon() {
    std::string file;
    if (GetIconId() == GAME_ICON_ID) {
        file = GAME_ICON_FILE;
    } else if (GetIconId() == 0) {
        file = GetStateString(HOST_STRING_ICON);
    }
    if (file.empty()) {
        return;
    }
    if (!FileExists(ResolvePath(file))) {
        return; // the data set may not ship an icon: the window keeps the system's
    }
    int width = 0;
    int height = 0;
    std::vector<u32> pixels;
    std::string error;
    if (!DecodeImageFile(file, &width, &height, &pixels, &error)) {
        LOG.Warning(this, "cannot load the window icon \"%s\": %s", file.c_str(), error.c_str());
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        LOG.Warning(this, "cannot use the window icon \"%s\": %s", file.c_str(), SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

void CSdlHost::RestoreWindow() {
    if (m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0) {
        SDL_RestoreWindow(m_window);
    }
}

void CSdlHost::SetSystemCursorHand() {
    if (!m_initiated) {
        return;
    }
    if (m_handCursor == nullptr) {
        m_handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    }
    if (m_handCursor != nullptr && !m_handShown) {
        SDL_SetCursor(m_handCursor);
    }
    m_handShown = m_handCursor != nullptr;
    m_handRequested = true;
}

void CSdlHost::EndFrameCursor() {
    // Like a window's class cursor, the hand lasts only while the game keeps asking for it each frame.
    if (m_handShown && !m_handRequested) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        m_handShown = false;
    }
    m_handRequested = false;
}

// ---- frame loop ----

bool CSdlHost::Start() {
    if (!m_initiated || GetStateFunc(HOST_FUNC_FRAME) == nullptr) {
        return false;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = 0;
    bool first = true;
    for (;;) {
        if (PumpEvents()) {
            break;
        }
        if (!m_focused && !m_runUnfocused) {
            // Sounds are paused and nothing would be seen: wait for the focus without burning the CPU,
            // and measure the next frame from here, not from when the focus went.
            m_input.EndFrame();
            SDL_Delay(UNFOCUSED_SLEEP_MS);
            last = SDL_GetPerformanceCounter();
            first = false;
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = 0.0f;
        if (!first) {
            dt = m_fixedFrameTime > 0.0f ? m_fixedFrameTime
                                         : static_cast<float>(static_cast<double>(now - last) / frequency);
        }
        first = false;
        last = now;
        CountFrame(dt);
        m_swapped = false;
        m_inFrame = true;
        bool quit = CallFunc(HOST_FUNC_FRAME);
        m_inFrame = false;
        m_input.EndFrame();
        EndFrameCursor();
        if (quit || !m_initiated) {
            break;
        }
        if (m_fixedFrameTime <= 0.0f) {
            PaceFrame(now);
        }
    }
    m_input.EndFrame();
    return true;
}

void CSdlHost::PaceFrame(Uint64 frameStart) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    // Only a swap waits for the display: a frame that showed nothing new is capped like any other.
    if (m_vsync && m_swapped) {
        m_pacedTime += elapsed;
        if (++m_pacedFrames < VSYNC_CHECK_FRAMES) {
            return;
        }
        double average = m_pacedTime / m_pacedFrames;
        m_pacedFrames = 0;
        m_pacedTime = 0.0;
        if (average >= VSYNC_MIN_PERIOD) {
            return;
        }
        m_vsync = false;
        SDL_GL_SetSwapInterval(0);
        LOG.Info(this, "the display does not hold frames to 60 per second, they are capped instead");
    }
    double wait = FRAME_CAP_PERIOD - elapsed;
    if (wait > 0.0) {
        SDL_Delay(static_cast<Uint32>(wait * MS_PER_SECOND));
    }
}

bool CSdlHost::IsQuitRequested() {
    if (!m_initiated) {
        return false;
    }
    if (s_hangUp != 0) {
        return true;
    }
    // SDL turns SIGTERM and SIGINT into a quit event; peeking leaves it queued for the frame loop.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

bool CSdlHost::RequestClose() {
    // The game answers "not now" and quits through its own frame function on the next frame.
    if (GetStateFunc(HOST_FUNC_EXIT) == nullptr) {
        return true;
    }
    return CallFunc(HOST_FUNC_EXIT);
}

void CSdlHost::UpdateFocus() {
    bool focused = m_hasInputFocus && !m_minimized;
    if (focused == m_focused) {
        return;
    }
    m_focused = focused;
    if (!focused) {
        m_input.ReleaseAll();
        CallFunc(HOST_FUNC_FOCUS_LOST);
    } else {
        CallFunc(HOST_FUNC_FOCUS_GAIN);
    }
}

void CSdlHost::HandleWindowEvent(const SDL_WindowEvent& event, bool* closeRequested) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_hasInputFocus = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_hasInputFocus = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_minimized = false;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        *closeRequested = true;
        return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateWindowSize(); // pointer events after this one are relative to the new size
        m_renderer.InvalidateScreen();
        return;
    case SDL_WINDOWEVENT_EXPOSED:
        m_renderer.InvalidateScreen(); // the window system lost (part of) the picture on show
        return;
    default:
        return;
    }
    UpdateFocus();
}

void CSdlHost::MapMouse(int windowX, int windowY, float* x, float* y) {
    int screenWidth = ScreenWidth();
    int screenHeight = ScreenHeight();
    CGlRenderer::Letterbox box = CGlRenderer::FitLetterbox(m_windowWidth, m_windowHeight, screenWidth, screenHeight);
    if (box.width <= 0 || box.height <= 0) {
        *x = static_cast<float>(windowX);
        *y = static_cast<float>(windowY);
        return;
    }
    // Back-buffer pixels; in the bars of a letterboxed screen the values fall outside 0..size.
    *x = static_cast<float>(windowX - box.x) * static_cast<float>(screenWidth) / static_cast<float>(box.width);
    *y = static_cast<float>(windowY - box.y) * static_cast<float>(screenHeight) / static_cast<float>(box.height);
}

void CSdlHost::MoveMouseTo(int windowX, int windowY) {
    float x = 0.0f;
    float y = 0.0f;
    MapMouse(windowX, windowY, &x, &y);
    float oldX = 0.0f;
    float oldY = 0.0f;
    m_input.GetMousePos(&oldX, &oldY);
    if (x != oldX || y != oldY) {
        m_input.MouseMove(x, y);
    }
}

bool CSdlHost::PumpEvents() {
    bool closeRequested = false;
    UpdateWindowSize();
    m_input.SetLockFlags(CSdlKeyMap::LockFlags(static_cast<Uint16>(SDL_GetModState())));
    // The window system's events are gathered once a frame and taken one by one. A button press or
    // release ends the frame's batch: what came after it stays in SDL's queue, in order, ahead of what
    // the next gathering adds, so the frame of a press sees the pointer where it was pressed. (Not
    // SDL_PollEvent: it marks the end of each gathering in the queue, and a marker left behind would
    // end the next frame's polling before anything new was gathered.)
    SDL_PumpEvents();
    SDL_Event event;
    while (!m_input.IsBatchClosed() && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        switch (event.type) {
        case SDL_QUIT:
            closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window, &closeRequested);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& key = event.key.keysym;
            int code = CSdlKeyMap::KeyCode(key.sym, key.scancode);
            if (code == 0) {
                break;
            }
            m_input.SetLockFlags(CSdlKeyMap::LockFlags(key.mod));
            if (event.type == SDL_KEYDOWN) {
                m_input.KeyDown(code, event.key.repeat != 0, CSdlKeyMap::Character(key.sym, key.mod));
            } else {
                m_input.KeyUp(code);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            MoveMouseTo(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int code = CSdlKeyMap::ButtonCode(event.button.button);
            if (code == 0) {
                break;
            }
            MoveMouseTo(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                m_input.ButtonDown(code, CSdlKeyMap::IsDoubleClick(event.button.clicks));
            } else {
                m_input.ButtonUp(code);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            int steps = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                steps = -steps;
            }
            if (steps != 0) {
                m_input.Wheel(steps);
            }
            break;
        }
        default:
            break;
        }
    }
    if (s_hangUp != 0) {
        // One request per hang-up, as for a close: the game quits through its frame function.
        s_hangUp = 0;
        LOG.Info(this, "the terminal hung up (SIGHUP); the game quits");
        closeRequested = true;
    }
    // A click on the window's close box brings a window close and a quit together: one request.
    return closeRequested && RequestClose();
}

bool CSdlHost::GetKeyState(int key) {
    if (m_inFrame || !m_initiated) {
        return CHostBase::GetKeyState(key);
    }
    SDL_PumpEvents();
    return LiveKeyState(key);
}

bool CSdlHost::LiveKeyState(int key) const {
    if (key == HOST_KEY_LBUTTON || key == HOST_KEY_RBUTTON || key == HOST_KEY_MBUTTON) {
        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        Uint8 button = key == HOST_KEY_LBUTTON   ? SDL_BUTTON_LEFT
                       : key == HOST_KEY_RBUTTON ? SDL_BUTTON_RIGHT
                                                 : SDL_BUTTON_MIDDLE;
        return (buttons & SDL_BUTTON(button)) != 0;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int s = 0; s < count; ++s) {
        if (keys[s] != 0) {
            SDL_Scancode scancode = static_cast<SDL_Scancode>(s);
            if (CSdlKeyMap::KeyCode(SDL_GetKeyFromScancode(scancode), scancode) == key) {
                return true;
            }
        }
    }
    return false;
}

// ---- drawing ----

bool CSdlHost::BeginScene(HTARGET target) {
    if (!m_initiated) {
        return false;
    }
    if (target == 0 && !m_inFrame) {
        UpdateWindowSize(); // inside the frame loop, the frame's events brought it up to date
    }
    return m_renderer.BeginScene(target, ScreenWidth(), ScreenHeight(), m_drawableWidth, m_drawableHeight);
}

void CSdlHost::EndScene() {
    // A screen that drew the same as the picture on show is not drawn again, and not swapped.
    if (m_initiated && m_renderer.EndScene()) {
        SDL_GL_SwapWindow(m_window);
        m_swapped = true;
    }
}

void CSdlHost::Clear(u32 color) {
    if (m_initiated) {
        m_renderer.Clear(color);
    }
}

void CSdlHost::RenderLine(float x1, float y1, float x2, float y2, u32 color, float z) {
    (void)z; // no depth buffer: order is call order
    if (m_initiated) {
        m_renderer.RenderLine(x1, y1, x2, y2, color);
    }
}

void CSdlHost::RenderQuad(const HostQuad* quad) {
    if (m_initiated && quad != nullptr) {
        m_renderer.RenderQuad(*quad);
    }
}

void CSdlHost::SetClipping(int x, int y, int w, int h) {
    if (m_initiated) {
        m_renderer.SetClipping(x, y, w, h);
    }
}

bool CSdlHost::ReadScenePixels(int x, int y, int w, int h, std::vector<u32>* argb) {
    return m_initiated && m_renderer.ReadPixels(x, y, w, h, argb);
}

bool CSdlHost::ReadWindowPixels(int* width, int* height, std::vector<u32>* argb) {
    if (!m_initiated) {
        return false;
    }
    *width = m_drawableWidth;
    *height = m_drawableHeight;
    return m_renderer.ReadDrawablePixels(*width, *height, argb);
}

HTARGET CSdlHost::CreateTarget(int width, int height, bool zbuffer) {
    (void)zbuffer; // sprites are ordered by their layers, never by depth
    if (!m_initiated) {
        return 0;
    }
    HTARGET target = m_renderer.CreateTarget(width, height);
    if (target == 0) {
        LOG.Warning(this, "cannot create a %dx%d render target", width, height);
    }
    return target;
}

void CSdlHost::FreeTarget(HTARGET target) {
    if (m_initiated) {
        m_renderer.FreeTarget(target);
    }
}

HTEXTURE CSdlHost::GetTargetTexture(HTARGET target) {
    return m_initiated ? m_renderer.GetTargetTexture(target) : 0;
}

HTEXTURE CSdlHost::CreateTexture(int width, int height) {
    if (!m_initiated) {
        return 0;
    }
    HTEXTURE tex = m_renderer.CreateTexture(width, height, nullptr);
    if (tex == 0) {
        LOG.Warning(this, "cannot create a %dx%d texture", width, height);
    }
    return tex;
}

HTEXTURE CSdlHost::LoadTexture(const char* file) {
    if (!BeginTextureLoad(file)) {
        return 0;
    }
    const std::string key = CTextureFiles::Key(file);
    if (HTEXTURE shared = m_textureFiles.Share(key)) {
        return shared;
    }
    int width = 0;
    int height = 0;
    std::vector<u32> pixels;
    bool decoded = false;
    if (!m_prefetch.Take(file, &decoded, &width, &height, &pixels, &m_textureError)) {
        decoded = DecodeImageFile(file, &width, &height, &pixels, &m_textureError);
    }
    if (!decoded) {
        LOG.Warning(this, "cannot load texture \"%s\": %s", file, m_textureError.c_str());
        return 0;
    }
    HTEXTURE tex = m_renderer.CreateTexture(width, height, pixels.data());
    if (tex == 0) {
        m_textureError =
            "the graphics driver cannot hold " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
        LOG.Warning(this, "cannot load texture \"%s\": %s", file, m_textureError.c_str());
    }
    m_textureFiles.Add(key, tex);
    return tex;
}

void CSdlHost::PrefetchTexture(const char* file) {
    // A picture loaded already is never decoded again.
    if (m_initiated && file != nullptr && !m_textureFiles.IsLoaded(CTextureFiles::Key(file))) {
        m_prefetch.Request(file);
    }
}

void CSdlHost::FreeTexture(HTEXTURE tex) {
    if (m_initiated && m_textureFiles.Release(tex)) {
        m_renderer.FreeTexture(tex);
    }
}

int CSdlHost::GetTextureWidth(HTEXTURE tex, bool original) {
    (void)original; // textures are kept at their exact image size
    return m_initiated ? m_renderer.GetTextureWidth(tex) : 0;
}

int CSdlHost::GetTextureHeight(HTEXTURE tex, bool original) {
    (void)original;
    return m_initiated ? m_renderer.GetTextureHeight(tex) : 0;
}

u32* CSdlHost::LockTexture(HTEXTURE tex, bool readOnly, int left, int top, int width, int height) {
    return m_initiated ? m_renderer.LockTexture(tex, readOnly, left, top, width, height) : nullptr;
}

void CSdlHost::UnlockTexture(HTEXTURE tex) {
    if (m_initiated) {
        m_renderer.UnlockTexture(tex);
    }
}

// ---- sound ----

HEFFECT CSdlHost::LoadEffect(const char* file, u32 size) {
    (void)size; // always read from the file
    if (!m_initiated || file == nullptr) {
        return 0;
    }
    std::string error;
    HEFFECT effect = m_audio.LoadEffect(file, &error);
    if (effect == 0) {
        LOG.Warning(this, "cannot load sound \"%s\": %s", file, error.c_str());
    }
    return effect;
}

void CSdlHost::FreeEffect(HEFFECT effect) {
    if (m_initiated) {
        m_audio.FreeEffect(effect);
    }
}

HCHANNEL CSdlHost::PlayEffect(HEFFECT effect, int volume, int pan, float pitch, bool loop) {
    return m_initiated ? m_audio.PlayEffect(effect, volume, pan, pitch, loop) : 0;
}

HSTREAM CSdlHost::LoadStream(const char* file, u32 size) {
    (void)size;
    if (!m_initiated || file == nullptr) {
        return 0;
    }
    std::string error;
    HSTREAM stream = m_audio.LoadStream(file, &error);
    if (stream == 0) {
        LOG.Warning(this, "cannot load sound \"%s\": %s", file, error.c_str());
    }
    return stream;
}

void CSdlHost::FreeStream(HSTREAM stream) {
    if (m_initiated) {
        m_audio.FreeStream(stream);
    }
}

HCHANNEL CSdlHost::PlayStream(HSTREAM stream, bool loop, int volume) {
    return m_initiated ? m_audio.PlayStream(stream, loop, volume) : 0;
}

void CSdlHost::SetChannelVolume(HCHANNEL channel, int volume) {
    if (m_initiated) {
        m_audio.SetVolume(channel, volume);
    }
}

void CSdlHost::PauseChannel(HCHANNEL channel) {
    if (m_initiated) {
        m_audio.Pause(channel);
    }
}

void CSdlHost::ResumeChannel(HCHANNEL channel) {
    if (m_initiated) {
        m_audio.Resume(channel);
    }
}

void CSdlHost::StopChannel(HCHANNEL channel) {
    if (m_initiated) {
        m_audio.Stop(channel);
    }
}

bool CSdlHost::IsChannelPlaying(HCHANNEL channel) {
    return m_initiated && m_audio.IsPlaying(channel);
}
