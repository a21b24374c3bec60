// The real game as a separate process on a private X server with a real window manager (openbox): every
// way out ends with the status and the profiles file it should (a signal or a close saves and ends with
// 0, kill -9 leaves the file as it was), a start that cannot show a window or use its data set or
// data folder says so, a second copy sharing the data folder ends at once, and Alt+Enter typed as real
// X key events switches the display once per press, quick chords included. Every wait is on a
// condition: a log line, a window property, the process's end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "tests/sdl/CGameLaunch.h"
#include "tests/sdl/CXWindow.h"
#include "tests/support/TestFiles.h"

namespace {

// A window can vanish between finding it and asking about it (the last copy's, closing): that is no
// failure of the test.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

constexpr const char* TITLE = "Runeweave 2";
constexpr double START_SECONDS = 60.0; // far more than a start takes on a loaded machine
constexpr int DAMAGED_MUSIC = 250;     // repaired to 100 at load; the repaired value is saved at exit

// Polls `done` until it holds or `seconds` have passed.
bool WaitUntil(const std::function<bool()>& done, double seconds = START_SECONDS) {
    return WaitForCondition(done, seconds);
}

// One player whose music volume is out of range (repaired at load, so a save at exit is seen in the
// file), in a window.
std::vector<std::uint8_t> DamagedVolumeProfiles() {
    PlayerProfile player;
    player.InitNew("Ada");
    player.SetMusicVolume(DAMAGED_MUSIC);
    return OnePlayerProfilesFile(player, true);
}

class GameExitPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr) << "the test runs on an X server";
        XSetErrorHandler(IgnoreXError);
        m_root = DefaultRootWindow(m_display);
        m_game = MakePrivateGameFolder(m_folder.Path());
        StartWindowManager();
    }
    void TearDown() override {
        if (m_gamePid > 0 && WaitForGame(m_gamePid, 0.0) == GAME_STILL_RUNNING) {
            ::kill(m_gamePid, SIGKILL);
            WaitForGame(m_gamePid, 30.0);
        }
        if (m_wmPid > 0) {
            ::kill(m_wmPid, SIGTERM);
            ::waitpid(m_wmPid, nullptr, 0);
        }
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    // openbox on the test's display, ready once its event loop answers (see WaitForWindowManager).
    void StartWindowManager() {
        m_wmPid = StartOpenbox("");
        ASSERT_GT(m_wmPid, 0);
        ASSERT_TRUE(WaitForWindowManager(m_display, START_SECONDS)) << "the window manager (openbox) did not start";
    }

    std::string LogPath() const { return m_game + "/Runeweave 2.log"; }
    bool LogHas(const std::string& line) const { return ReadTextFile(LogPath()).find(line) != std::string::npos; }
    std::string ProfilesPath() const { return m_folder.Path() + "/data/Hollowmere/Runeweave 2/profiles.dat"; }
    void WriteProfiles(const std::vector<std::uint8_t>& image) {
        m_folder.Write("data/Hollowmere/Runeweave 2/profiles.dat", image);
    }
    std::int32_t StoredMusic() const {
        std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
        return file.size() == ProfilesFileImage::SIZE
                   ? RecordBytes::ReadI32(file.data() + ProfilesFileHeader::SIZE, PlayerProfile::OFFSET_MUSIC_VOLUME)
                   : -1;
    }

    pid_t Launch(CGameLaunch launch = CGameLaunch()) {
        if (launch.folder.empty()) {
            launch.folder = m_folder.Path();
        }
        if (launch.gameFolder.empty()) {
            launch.gameFolder = m_game;
        }
        m_gamePid = launch.Start();
        return m_gamePid;
    }

    // The game's top-level client window (named by its title), or 0 when none is there yet.
    Window FindWindow(Window from) {
        char* name = nullptr;
        if (XFetchName(m_display, from, &name) != 0 && name != nullptr) {
            bool match = std::strcmp(name, TITLE) == 0;
            XFree(name);
            if (match) {
                return from;
            }
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(m_display, from, &root, &parent, &children, &count) != 0) {
            for (unsigned int i = 0; i < count && found == 0; ++i) {
                found = FindWindow(children[i]);
            }
            if (children != nullptr) {
                XFree(children);
            }
        }
        return found;
    }
    bool IsOnScreen(Window window) {
        XWindowAttributes attributes;
        return window != 0 && XGetWindowAttributes(m_display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }
    // The running game's window once it is on the screen and has the keyboard, and its host runs.
    Window WaitForGameWindow() {
        Window window = 0;
        bool hostRuns = false;
        bool onScreen = false;
        Window focus = 0;
        bool ready = WaitUntil([&] {
            if (WaitForGame(m_gamePid, 0.0) != GAME_STILL_RUNNING) {
                return true;
            }
            window = FindWindow(m_root);
            int revert = 0;
            XGetInputFocus(m_display, &focus, &revert);
            hostRuns = LogHas("[I] Host: video driver x11");
            onScreen = IsOnScreen(window);
            return hostRuns && onScreen && focus == window;
        });
        EXPECT_TRUE(ready && window != 0)
            << "the game's window never came up (game "
            << (WaitForGame(m_gamePid, 0.0) == GAME_STILL_RUNNING ? "running" : "ended") << ", host started "
            << hostRuns << ", window " << window << ", on screen " << onScreen << ", focus " << focus << "):\n"
            << ReadTextFile(LogPath());
        return ready ? window : 0;
    }
    bool IsFullScreen(Window window) {
        Atom state = XInternAtom(m_display, "_NET_WM_STATE", False);
        Atom fullScreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(m_display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining,
                               &data) == Success &&
            data != nullptr) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                found = found || atoms[i] == fullScreen;
            }
        }
        if (data != nullptr) {
            XFree(data);
        }
        return found;
    }
    // The window manager is asked to close the window, as its close button does.
    void CloseThroughTheWindowManager(Window window) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_CLOSE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2; // from a pager or a task bar, which the manager always obeys
        XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
    }
    // Alt+Enter as real key events: a person's press holds Alt while Enter goes down and up (the X server
    // spaces the events by `spacingMs`); a quick chord sends all four at once.
    void AltEnter(unsigned long spacingMs) {
        KeyCode alt = XKeysymToKeycode(m_display, XK_Alt_L);
        KeyCode enter = XKeysymToKeycode(m_display, XK_Return);
        XTestFakeKeyEvent(m_display, alt, True, 0);
        XTestFakeKeyEvent(m_display, enter, True, spacingMs);
        XTestFakeKeyEvent(m_display, enter, False, spacingMs);
        XTestFakeKeyEvent(m_display, alt, False, spacingMs);
        XFlush(m_display);
    }

    CTempFolder m_folder;
    std::string m_game;
    Display* m_display = nullptr;
    Window m_root = 0;
    pid_t m_wmPid = -1;
    pid_t m_gamePid = -1;
};

// Each way out of a running game: the status, and the music volume the file holds afterwards (the
// damaged 250 repaired to 100 and saved, or the file left as it was by kill -9, which saves nothing
// and loses nothing of the file).
TEST_F(GameExitPathTest, EachWayOutEndsWithItsStatusAndTheProfilesItSaved) {
    enum class Way { SIGNAL, CLOSE };
    const struct {
        const char* name;
        Way way;
        int signal;
        int status;
        std::int32_t music;
        bool badCopy;
    } cases[] = {
        {"SIGTERM", Way::SIGNAL, SIGTERM, 0, PlayerProfile::MAX_VOLUME, true},
        {"SIGINT", Way::SIGNAL, SIGINT, 0, PlayerProfile::MAX_VOLUME, true},
        {"SIGHUP", Way::SIGNAL, SIGHUP, 0, PlayerProfile::MAX_VOLUME, true},
        {"window closed", Way::CLOSE, 0, 0, PlayerProfile::MAX_VOLUME, true},
        {"kill -9", Way::SIGNAL, SIGKILL, 128 + SIGKILL, DAMAGED_MUSIC, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(LogPath());
        std::filesystem::remove(ProfilesPath() + ".bad");
        WriteProfiles(DamagedVolumeProfiles());
        pid_t pid = Launch();
        ASSERT_GT(pid, 0);
        Window window = WaitForGameWindow();
        ASSERT_NE(window, 0u);
        if (c.way == Way::SIGNAL) {
            ::kill(pid, c.signal);
        } else {
            CloseThroughTheWindowManager(window);
        }
        EXPECT_EQ(WaitForGame(pid, START_SECONDS), c.status) << ReadTextFile(LogPath());
        EXPECT_EQ(StoredMusic(), c.music);
        EXPECT_EQ(std::filesystem::exists(ProfilesPath() + ".bad"), c.badCopy);
    }
}

// Alt+Enter pressed as a person does and as quick chords (all four key events at once): each press
// switches between the window and full screen exactly once. A press counted twice would leave the state
// unchanged and the wait for the switch would fail; the file stores the mode the last press gave.
TEST_F(GameExitPathTest, AltEnterSwitchesOncePerPressQuickChordsIncluded) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        GTEST_SKIP() << "the X server has no XTEST";
    }
    WriteProfiles(DamagedVolumeProfiles());
    pid_t pid = Launch();
    ASSERT_GT(pid, 0);
    Window window = WaitForGameWindow();
    ASSERT_NE(window, 0u);
    ASSERT_FALSE(IsFullScreen(window)) << "the test starts in a window";
    const unsigned long spacings[] = {150, 0, 0, 150, 0, 0, 0};
    bool fullScreen = false;
    for (std::size_t press = 0; press < std::size(spacings); ++press) {
        SCOPED_TRACE("press " + std::to_string(press) + (spacings[press] == 0 ? " (quick chord)" : ""));
        AltEnter(spacings[press]);
        fullScreen = !fullScreen;
        ASSERT_TRUE(WaitUntil([&] { return IsFullScreen(window) == fullScreen; }))
            << "the display did not switch to " << (fullScreen ? "full screen" : "the window");
    }
    ::kill(pid, SIGTERM);
    ASSERT_EQ(WaitForGame(pid, START_SECONDS), 0);
    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    EXPECT_EQ(file[ProfilesFileHeader::OFFSET_WINDOWED], fullScreen ? 0 : 1) << "the mode of the last press";
}

// A start that cannot show a window ends at once with a fatal line and a failure status: no display at
// all, and a video driver that draws into memory, named by SDL_VIDEODRIVER while the display works (the
// line names the driver given, not a display that is there).
TEST_F(GameExitPathTest, StartWithoutADisplayEndsWithAFatalLine) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, const char*>> environment;
        const char* line;
        const char* notSaid;
    } cases[] = {
        {"DISPLAY unset",
         {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
         "[Fatal Error] Host: ",
         nullptr},
        {"offscreen driver",
         {{"SDL_VIDEODRIVER", "offscreen"}},
         "[Fatal Error] Host: the video driver shows no window: SDL_VIDEODRIVER=offscreen chose the \"offscreen\" "
         "driver",
         "DISPLAY or WAYLAND_DISPLAY"},
        {"dummy driver",
         {{"SDL_VIDEODRIVER", "dummy"}},
         "[Fatal Error] Host: the video driver shows no window: SDL_VIDEODRIVER=dummy chose the \"dummy\" driver",
         "DISPLAY or WAYLAND_DISPLAY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(LogPath());
        CGameLaunch launch;
        launch.environment = c.environment;
        pid_t pid = Launch(launch);
        ASSERT_GT(pid, 0);
        int status = WaitForGame(pid, START_SECONDS);
        EXPECT_NE(status, 0);
        EXPECT_NE(status, GAME_STILL_RUNNING) << "the game ran without a window";
        EXPECT_TRUE(LogHas(c.line)) << ReadTextFile(LogPath());
        EXPECT_TRUE(c.notSaid == nullptr || !LogHas(c.notSaid)) << ReadTextFile(LogPath());
    }
}

// A read-only data folder is reported at start, while the game runs on.
TEST_F(GameExitPathTest, ReadOnlyDataFolderIsReportedAtStart) {
    CGameLaunch launch;
    launch.readOnlyData = true;
    pid_t pid = Launch(launch);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil(
        [&] { return LogHas("[E] Profiles: the data folder") || WaitForGame(pid, 0.0) != GAME_STILL_RUNNING; }));
    int early = WaitForGame(pid, 0.0);
    if (early == LAUNCH_NO_PRIVATE_MOUNT) {
        GTEST_SKIP() << "this machine does not permit private mounts";
    }
    EXPECT_EQ(early, GAME_STILL_RUNNING) << "the game goes on";
    EXPECT_TRUE(LogHas("Read-only file system")) << ReadTextFile(LogPath());
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForGame(pid, START_SECONDS), 1) << "the last save fails as it comes, and says so";
}

// A data set the start cannot use: the fatal line naming what is wrong and a failure status within
// seconds, never a window that stays black or a game that cannot be played (blank buttons and labels,
// a Play that goes nowhere).
TEST_F(GameExitPathTest, UnusableDataSetEndsTheStartWithinSeconds) {
    const std::string script = ReadTextFile(std::string(RW_GAME_DIR) + "/effects/effects.as");
    std::string withoutLoading = script;
    const std::string loadingEffect = "CreateEffect(\"loading\"";
    std::size_t loading = withoutLoading.find(loadingEffect);
    ASSERT_NE(loading, std::string::npos);
    withoutLoading.replace(loading, loadingEffect.size(), "CreateEffect(\"loadinq\"");
    const std::string empty;
    const std::string garbage(32492, 'x');
    const std::string fatal = "[Fatal Error] Game: the data set cannot be used: ";
    const struct {
        const char* name;
        // The resource script in the game's own effects folder; null: the built one.
        const std::string* script;
        // A file or folder of the game taken away (null: none), and written anew with these bytes (null:
        // left away).
        const char* file;
        const std::string* bytes;
        std::string line;
    } cases[] = {
        {"empty resource script", &empty, nullptr, nullptr,
         fatal + "the resource script yields nothing (\"effects/effects.as\""},
        {"loading module missing", &withoutLoading, nullptr, nullptr,
         fatal + "the resource script has no effect \"loading\" in module \"splash_screen\" (\"effects/effects.as\""},
        {"gfx folder missing", nullptr, "gfx", nullptr,
         fatal + "the picture \"gfx/splash_screen/background.png\" cannot be loaded"},
        {"font removed", nullptr, "DATA/FONTS/font1.hmchst11", nullptr,
         fatal + "the font file \"DATA/FONTS/font1.hmchst11\" cannot be read (no such file)"},
        {"text table removed", nullptr, "data/texts/texts.txt", nullptr,
         fatal + "the text table \"data/texts/texts.txt\" cannot be read (no such file)"},
        {"levels file garbage", nullptr, "data/levels/levels.dat", &garbage,
         fatal + "the levels file \"data/levels/levels.dat\" does not begin with \"RW2L\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_game = c.file != nullptr ? MakeGameFolderWithOwnCopy(m_folder.File(c.name), c.file)
                                   : MakePrivateGameFolder(m_folder.File(c.name));
        if (c.script != nullptr) {
            std::filesystem::remove(m_game + "/effects");
            std::filesystem::create_directories(m_game + "/effects");
            m_folder.Write(std::string(c.name) + "/game/effects/effects.as", *c.script);
        }
        if (c.file != nullptr) {
            std::filesystem::remove_all(m_game + "/" + c.file);
            if (c.bytes != nullptr) {
                m_folder.Write(std::string(c.name) + "/game/" + c.file, *c.bytes);
            }
        }
        auto start = std::chrono::steady_clock::now();
        pid_t pid = Launch();
        ASSERT_GT(pid, 0);
        int status = WaitForGame(pid, START_SECONDS);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status == GAME_STILL_RUNNING) {
            // Its lock would end the next case's start at once.
            ::kill(pid, SIGKILL);
            WaitForGame(pid, START_SECONDS);
        }
        EXPECT_EQ(status, 1);
        EXPECT_LT(seconds, 10.0);
        EXPECT_TRUE(LogHas(c.line)) << ReadTextFile(LogPath());
    }
}

// A second copy with its own runtime folder but the same data folder ends at once with 0, and the
// first one runs on undisturbed.
TEST_F(GameExitPathTest, SecondCopyWithAnotherRuntimeFolderEndsAtOnce) {
    WriteProfiles(DamagedVolumeProfiles());
    pid_t first = Launch();
    ASSERT_GT(first, 0);
    ASSERT_NE(WaitForGameWindow(), 0u);
    CTempFolder otherRuntime;
    CGameLaunch second;
    second.folder = otherRuntime.Path();
    second.dataFolder = m_folder.Path() + "/data";
    second.gameFolder = MakePrivateGameFolder(otherRuntime.Path());
    second.errors = otherRuntime.File("errors.txt");
    pid_t secondPid = second.Start();
    ASSERT_GT(secondPid, 0);
    EXPECT_EQ(WaitForGame(secondPid, START_SECONDS), 0);
    EXPECT_NE(ReadTextFile(otherRuntime.File("errors.txt")).find("another copy of the game uses the data folder"),
              std::string::npos);
    EXPECT_EQ(WaitForGame(first, 0.0), GAME_STILL_RUNNING) << "the first copy runs on";
    ::kill(first, SIGTERM);
    EXPECT_EQ(WaitForGame(first, START_SECONDS), 0);
    EXPECT_EQ(StoredMusic(), PlayerProfile::MAX_VOLUME) << "only the first copy saved";
}

// A home folder that does not exist (HOME=/nonexistent, as services have) and no XDG_DATA_HOME: the start
// says there is no data folder and the game runs without saving; nothing is made where the home should be.
TEST_F(GameExitPathTest, MissingHomeFolderIsReportedAndNothingIsMadeThere) {
    const std::string home = m_folder.File("no-such-home");
    CGameLaunch launch;
    launch.environment = {{"HOME", home.c_str()}, {"XDG_DATA_HOME", nullptr}};
    pid_t pid = Launch(launch);
    ASSERT_GT(pid, 0);
    ASSERT_NE(WaitForGameWindow(), 0u);
    EXPECT_TRUE(LogHas("[E] Profiles: there is no data folder")) << ReadTextFile(LogPath());
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForGame(pid, START_SECONDS), 1) << "the last save cannot be made, and says so";
    EXPECT_FALSE(std::filesystem::exists(home)) << "folders were made below a home that does not exist";
}

// No log file can be opened, neither in the game folder nor in the data folder (here a folder stands in
// each one's place; a read-only game folder fails the same way): the lines go to the error output, and
// the game runs and saves as ever.
TEST_F(GameExitPathTest, LogThatCannotBeOpenedGoesToTheErrorOutput) {
    std::filesystem::create_directories(LogPath());
    std::filesystem::create_directories(m_folder.File("data/Runeweave 2.log"));
    WriteProfiles(DamagedVolumeProfiles());
    CGameLaunch launch;
    launch.errors = m_folder.File("errors.txt");
    pid_t pid = Launch(launch);
    ASSERT_GT(pid, 0);
    auto said = [&](const std::string& line) { return ReadTextFile(launch.errors).find(line) != std::string::npos; };
    ASSERT_TRUE(WaitUntil([&] {
        return (said("[I] Host: OpenGL") && IsOnScreen(FindWindow(m_root))) ||
               WaitForGame(pid, 0.0) != GAME_STILL_RUNNING;
    }));
    ASSERT_EQ(WaitForGame(pid, 0.0), GAME_STILL_RUNNING) << ReadTextFile(launch.errors);
    EXPECT_TRUE(said("[W] Host: the log file \"Runeweave 2.log\" cannot be opened (Is a directory)"))
        << ReadTextFile(launch.errors);
    EXPECT_TRUE(said("[I] Host: video driver x11")) << "the lines before the window came up";
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForGame(pid, START_SECONDS), 0);
    EXPECT_EQ(StoredMusic(), PlayerProfile::MAX_VOLUME);
}

} // namespace
