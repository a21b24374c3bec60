// The game itself as a process on a private X server, looked at through the X server as a player would
// see it: it starts and its window shows a picture; a second start while it runs ends at once without
// opening a window and without touching any file; a close request shuts the first one down in order (its
// profiles file written, exit status 0). A player's first start asks for full screen, which the X server
// here cannot grant: the game plays in its window with the picture centred. No library chatter reaches
// the terminal.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/sdl/CGameLaunch.h"
#include "tests/sdl/CXWindow.h"
#include "tests/support/TestFiles.h"

namespace {

const std::string GAME = std::string(RW_GAME_DIR) + "/runeweave2";
const std::string LOG = std::string(RW_GAME_DIR) + "/Runeweave 2.log";
constexpr double START_SECONDS = 60.0; // the sanitizer build on a busy machine starts slowly
constexpr auto POLL = std::chrono::milliseconds(50);

enum class Mode { WINDOWED_SILENT, AS_A_PLAYER };

// Starts the game with the test's own runtime and data folders (lock file, profiles) and its standard
// error in `errors`. As a player: no switches at all, so a fresh profile asks for full screen and the
// sound device is tried.
pid_t StartGame(const CTempFolder& folder, Mode mode, const std::string& errors) {
    CGameLaunch launch;
    launch.folder = folder.Path();
    launch.windowedSilent = mode == Mode::WINDOWED_SILENT;
    launch.errors = errors;
    return launch.Start();
}

constexpr int STILL_RUNNING = GAME_STILL_RUNNING;

int WaitFor(pid_t pid, double seconds) {
    return WaitForGame(pid, seconds);
}

// Polls `done` until it holds or `seconds` have passed; its last answer.
bool WaitUntil(double seconds, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(POLL);
    }
    return true;
}

// The game writes its log into its own folder, which every start shares: the tests that start it take
// turns (CTest may run them at the same time).
class CGameFolderTurn {
public:
    CGameFolderTurn()
        : m_fd(::open((std::string(RW_BINARY_DIR) + "/game-process-test.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                      0644)) {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_EX);
        }
    }
    ~CGameFolderTurn() {
        if (m_fd >= 0) {
            ::close(m_fd); // releases the lock
        }
    }
    CGameFolderTurn(const CGameFolderTurn&) = delete;
    CGameFolderTurn& operator=(const CGameFolderTurn&) = delete;

private:
    int m_fd;
};

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// What the game printed on its standard error, line by line, that came from a sound library.
std::string SoundLibraryLines(const std::string& errors) {
    std::string lines;
    std::ifstream in(errors);
    for (std::string line; std::getline(in, line);) {
        if (line.find("ALSA lib") != std::string::npos || line.find("AL lib") != std::string::npos) {
            lines += line + "\n";
        }
    }
    return lines;
}

// One grab of a window: 0xRRGGBB pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> rgb;

    long Count(const std::function<bool(unsigned long)>& test) const {
        return static_cast<long>(std::count_if(rgb.begin(), rgb.end(), test));
    }
};

// Pixels of the bright parts of a picture (gold, moonlight), not its dark background.
bool IsBright(unsigned long rgb) {
    constexpr unsigned long BRIGHT = 0x50;
    return ((rgb >> 16) & 0xFF) >= BRIGHT || ((rgb >> 8) & 0xFF) >= BRIGHT || (rgb & 0xFF) >= BRIGHT;
}

// The test's own connection to the X server the game shows its window on.
class CXServer {
public:
    CXServer() : m_display(XOpenDisplay(nullptr)) {
        // The game's windows come and go while the test looks at them (SDL opens short-lived ones at
        // start-up): a window gone between two requests fails that request, not the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~CXServer() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    // Whether a window manager able to show full-screen windows is announced on the display.
    bool AnnouncesFullScreen() const { return IsFullScreenWindowManagerAnnounced(m_display); }

    // The shown top-level window of that process (by the _NET_WM_PID it carries), or 0.
    Window WindowOf(pid_t pid) {
        Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0) {
            return 0;
        }
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes = {};
            if (XGetWindowAttributes(m_display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) {
                continue;
            }
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &remaining, &data) == Success &&
                data != nullptr && items == 1 && format == 32 &&
                static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                found = children[i];
            }
            if (data != nullptr) {
                XFree(data);
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    Picture Grab(Window window) {
        Picture picture;
        XWindowAttributes attributes = {};
        if (XGetWindowAttributes(m_display, window, &attributes) == 0) {
            return picture;
        }
        XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return picture;
        }
        picture.width = attributes.width;
        picture.height = attributes.height;
        picture.rgb.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                picture.rgb.push_back(XGetPixel(image, x, y) & 0xFFFFFFul);
            }
        }
        XDestroyImage(image);
        return picture;
    }

    // From now on, the creation of any top-level window is recorded.
    void WatchNewWindows() {
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, True);
    }
    // Top-level windows created since WatchNewWindows.
    int NewWindows() {
        XSync(m_display, False);
        int created = 0;
        XEvent event;
        while (XCheckTypedEvent(m_display, CreateNotify, &event)) {
            ++created;
        }
        return created;
    }

private:
    Display* m_display;
};

// The game's window once it shows a picture, or 0.
Window WaitForPicture(CXServer* x, pid_t pid) {
    Window window = 0;
    WaitUntil(START_SECONDS, [&] {
        window = window != 0 ? window : x->WindowOf(pid);
        if (window == 0) {
            return false;
        }
        Picture picture = x->Grab(window);
        // Most of the window lit: a picture, not the black frame drawn before the first screen.
        return picture.Count([](unsigned long p) { return p != 0; }) > static_cast<long>(picture.rgb.size() / 2);
    });
    return window;
}

// Each test has the game folder to itself, its own runtime and data folders, and an X connection.
class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ::unlink(LOG.c_str());
        ASSERT_TRUE(m_x.IsOpen()) << "the test runs on an X server";
    }

    // Starts the game and waits until its window shows a picture; false (the game left running for
    // TearDown) when it does not.
    bool StartShowing(Mode mode, pid_t* pid, Window* window) {
        *pid = StartGame(m_folder, mode, m_errors);
        *window = *pid > 0 ? WaitForPicture(&m_x, *pid) : 0;
        if (*pid > 0) {
            m_running.push_back(*pid);
        }
        return *window != 0;
    }

    void TearDown() override {
        for (pid_t pid : m_running) {
            if (WaitFor(pid, 0.0) == STILL_RUNNING) { // a failed test leaves no game behind
                ::kill(pid, SIGKILL);
                WaitFor(pid, START_SECONDS);
            }
        }
    }

    CGameFolderTurn m_turn;
    CTempFolder m_folder;
    std::string m_errors = m_folder.File("stderr.txt");
    CXServer m_x;
    std::vector<pid_t> m_running;
};

TEST_F(GameProcess, WindowShowsAPictureSecondStartEndsAtOnceAndTheFirstShutsDownInOrder) {
    std::string profiles = m_folder.Path() + "/data/Hollowmere/Runeweave 2/profiles.dat";
    pid_t first = 0;
    Window window = 0;
    ASSERT_TRUE(StartShowing(Mode::WINDOWED_SILENT, &first, &window)) << "the game's window shows no picture";
    ASSERT_EQ(WaitFor(first, 0.0), STILL_RUNNING) << "the first instance ended by itself";
    std::string logBefore = ReadTextFile(LOG);

    m_x.WatchNewWindows();
    pid_t second = StartGame(m_folder, Mode::WINDOWED_SILENT, m_errors);
    EXPECT_EQ(WaitFor(second, 10.0), 0) << "a second start ends at once with status 0";
    EXPECT_EQ(m_x.NewWindows(), 0) << "a second start opens no window";
    // The first copy may still be adding its own lines; the second must not truncate or rewrite them.
    EXPECT_EQ(ReadTextFile(LOG).compare(0, logBefore.size(), logBefore), 0)
        << "the second start must not touch the first one's log";
    EXPECT_FALSE(Exists(profiles)) << "the second start must not write the profiles file";

    ::kill(first, SIGTERM); // the window system's close request
    EXPECT_EQ(WaitFor(first, 20.0), 0);
    EXPECT_TRUE(Exists(profiles)) << "shutdown writes the profiles file";
    EXPECT_EQ(SoundLibraryLines(m_errors), "");
}

TEST_F(GameProcess, FirstStartAsksForFullScreenAndWithoutItPlaysCentredInItsWindowQuietly) {
    ASSERT_FALSE(m_x.AnnouncesFullScreen())
        << "the display must be bare, as a player's without a window manager: a test before this one left "
           "a full-screen window manager announced";
    pid_t game = 0;
    Window window = 0;
    ASSERT_TRUE(StartShowing(Mode::AS_A_PLAYER, &game, &window)) << "the game's window shows no picture";

    // The splash: the box of its bright parts (the framed picture, the rule under it) once it stands
    // still. It is centred in the window when the logical screen fills the window exactly; drawn 1.28
    // times too large from the window's top-left corner it lies 112 pixels right and 84 up. The rule is
    // fainter and may still be fading in, so the height is held less tightly than the width.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    bool steady = WaitUntil(START_SECONDS, [&] {
        Picture picture = m_x.Grab(window);
        width = picture.width;
        height = picture.height;
        int l = picture.width;
        int r = -1;
        int t = picture.height;
        int b = -1;
        for (int y = 0; y < picture.height; ++y) {
            for (int px = 0; px < picture.width; ++px) {
                if (IsBright(picture.rgb[static_cast<std::size_t>(y) * picture.width + px])) {
                    l = std::min(l, px);
                    r = std::max(r, px);
                    t = std::min(t, y);
                    b = std::max(b, y);
                }
            }
        }
        constexpr int MIN_SPLASH_WIDTH = 200; // the framed picture, not a speck of it
        bool same = r - l > MIN_SPLASH_WIDTH && l == left && r == right && t == top && b == bottom;
        left = l;
        right = r;
        top = t;
        bottom = b;
        return same;
    });
    ASSERT_TRUE(steady) << "the splash never stood still";
    EXPECT_EQ(width, 800) << "the window keeps its size";
    EXPECT_EQ(height, 600);
    EXPECT_NEAR((left + right) / 2.0, width / 2.0, 12.0) << "bright box x " << left << ".." << right;
    EXPECT_NEAR((top + bottom) / 2.0, height / 2.0, 40.0) << "bright box y " << top << ".." << bottom;

    ::kill(game, SIGTERM);
    EXPECT_EQ(WaitFor(game, 20.0), 0);
    EXPECT_NE(ReadTextFile(LOG).find("[W] Host: full screen is not available"), std::string::npos);
    EXPECT_EQ(SoundLibraryLines(m_errors), "") << "the game's log speaks for the sound libraries";
}

} // namespace
