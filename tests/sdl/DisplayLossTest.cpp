// The display lost under the running game: the whole game runs in-process on the real host in a child of
// the test, on an X server of the test's own with a window manager (openbox), and shows its main menu;
// then the X server is stopped (SIGTERM or kill -9), or it closes the game's connection (the window
// killed, as xkill does), or another program destroys the game's window and the game's next request
// about it fails; in a window and in full screen. The game keeps what a quit keeps: a field repaired at
// load is written back with the damaged file set aside, and the window mode switched with Alt+Enter
// during the run is stored. Its log says what was lost, and it ends with the status a quit gives (1 when
// the save fails). The child says when the menu shows by writing a file; every wait is on a condition.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/CFEngine.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "platform/host/sdl/CSdlHost.h"
#include "platform/os/COsInstanceLock.h"
#include "platform/os/FileSystem.h"
#include "tests/sdl/CGameLaunch.h"
#include "tests/sdl/CXWindow.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr double WAIT_SECONDS = 60.0;   // far more than a start or an end takes on a loaded machine
constexpr int FRAME_LIMIT = 6000;       // frames the child waits for one step at most
constexpr double CHILD_SECONDS = 600.0; // more than the child's steps take to give up
constexpr int DAMAGED_MUSIC = 250;      // repaired to 100 at load; only a save puts 100 in the file
constexpr const char* MENU_SHOWN = "menu-shown";

// The child's reasons to end before the display is lost.
constexpr int CHILD_NO_START = 2;
constexpr int CHILD_NO_MENU = 3;
constexpr int CHILD_NO_FOCUS = 4;
constexpr int CHILD_NO_SWITCH = 5;
constexpr int CHILD_LOOP_ENDED = 6;
constexpr unsigned long KEY_SPACING_MS = 50; // between the key events of a press, as a person types

bool WaitUntil(const std::function<bool()>& done, double seconds = WAIT_SECONDS) {
    return WaitForCondition(done, seconds);
}

// Xvfb on a display number it picks itself (-displayfd), so tests started together never share one.
class CPrivateXServer {
public:
    ~CPrivateXServer() { Stop(SIGKILL); }

    // False when no X server could be started.
    bool Start() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return false;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd waitFor = {fds[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && ::poll(&waitFor, 1, static_cast<int>(WAIT_SECONDS * 1000)) == 1 &&
               ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        m_name = number.empty() ? std::string() : ":" + number;
        return !m_name.empty();
    }
    // Ends the server with the signal and waits for it.
    void Stop(int signal) {
        if (m_pid > 0) {
            ::kill(m_pid, signal);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

enum class Way { STOP_SERVER, KILL_WINDOW, DESTROY_WINDOW };

struct LossCase {
    const char* name;
    Way way;
    int signal;        // the X server's end (STOP_SERVER)
    bool fullScreen;   // the game starts in full screen, else in a window for this run (and Alt+Enter
                       // switches before the loss)
    bool readOnlyData; // the data folder is an empty read-only file system: the save fails
    int status;
};

void PrintTo(const LossCase& c, std::ostream* out) {
    *out << c.name;
}

// The child: the game through its entry on the real host, on `display`, to the main menu; Alt+Enter
// switches the window mode; then it writes MENU_SHOWN (the window's X id) and plays on until the
// display goes. It ends only through the host, or with one of the CHILD_ statuses.
class CGameChild {
public:
    CGameChild(const LossCase& c, const std::string& display, const CTempFolder& folder)
        : m_case(c), m_display(display), m_folder(folder) {}

    [[noreturn]] void Run() {
        ::setenv("DISPLAY", m_display.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
        ::setenv("RW2_NO_AUDIO", "1", 1);
        ::setenv("RW2_RUN_UNFOCUSED", "1", 1);
        if (m_case.fullScreen) {
            ::unsetenv("RW2_WINDOWED");
        } else {
            ::setenv("RW2_WINDOWED", "1", 1);
        }
        COsInstanceLock::SetLockFolder(m_folder.Path());
        if (m_case.readOnlyData && !MountEmptyReadOnlyFolder(m_folder.Path() + "/data")) {
            ::_exit(LAUNCH_NO_PRIVATE_MOUNT);
        }
        m_input = XOpenDisplay(m_display.c_str());
        s_child = this;
        CGameEntry entry;
        entry.SetGameFolder(RW_GAME_DIR);
        entry.SetLogFile(m_folder.File("game.log"));
        // The script's compiled cache is written beside it: a copy of the test's own.
        entry.SetScriptFile(m_folder.File("effects.as"));
        if (m_input == nullptr || !entry.StartUp()) {
            ::_exit(CHILD_NO_START);
        }
        CSdlHost* host = CSdlHost::Get();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(host->GetWindow(), &info) != SDL_TRUE) {
            ::_exit(CHILD_NO_START);
        }
        host->SetStateFunc(HOST_FUNC_FRAME, StepFrame);
        CFEngine* engine = entry.GetEngine();
        if (!RunUntil([&] { return dynamic_cast<CMainMenu*>(engine->GetScreen()) != nullptr; })) {
            ::_exit(CHILD_NO_MENU);
        }
        // Alt+Enter typed on the keyboard once the window has it: the new mode is the player's, stored
        // when the game ends.
        const Window window = info.info.x11.window;
        const bool windowed = host->GetStateBool(HOST_BOOL_WINDOWED);
        XSetInputFocus(m_input, window, RevertToParent, CurrentTime);
        if (!RunUntil([&] {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(m_input, &focus, &revert);
                return focus == window;
            })) {
            ::_exit(CHILD_NO_FOCUS);
        }
        KeyCode alt = XKeysymToKeycode(m_input, XK_Alt_L);
        KeyCode enter = XKeysymToKeycode(m_input, XK_Return);
        for (auto [key, down] : {std::pair{alt, True}, {enter, True}, {enter, False}, {alt, False}}) {
            XTestFakeKeyEvent(m_input, key, down, KEY_SPACING_MS);
        }
        XFlush(m_input);
        // The switch is done once the window manager has given the window the new mode's size: the loss
        // then meets a window in that mode.
        const int screen = DefaultScreen(m_input);
        const auto fillsDisplay = [&] {
            XWindowAttributes attributes = {};
            return XGetWindowAttributes(m_input, window, &attributes) != 0 &&
                   attributes.width == DisplayWidth(m_input, screen) &&
                   attributes.height == DisplayHeight(m_input, screen);
        };
        if (!RunUntil(
                [&] { return host->GetStateBool(HOST_BOOL_WINDOWED) != windowed && fillsDisplay() == windowed; })) {
            ::_exit(CHILD_NO_SWITCH);
        }
        std::string id = std::to_string(info.info.x11.window);
        ReplaceFileAtomic(m_folder.File(MENU_SHOWN), id.data(), id.size());
        m_stop = nullptr;
        host->Start(); // until the display goes: the host ends the process then
        ::_exit(CHILD_LOOP_ENDED);
    }

private:
    static bool StepFrame() {
        bool quit = CFEngine::FrameFunc();
        return quit || (s_child->m_stop && s_child->m_stop());
    }
    // Runs the host's frame loop until `done` holds after a frame; false when the frames ran out.
    bool RunUntil(const std::function<bool()>& done) {
        int frames = 0;
        bool reached = false;
        m_stop = [&] {
            reached = done();
            return reached || ++frames >= FRAME_LIMIT;
        };
        CSdlHost::Get()->Start();
        m_stop = nullptr;
        return reached;
    }

    static CGameChild* s_child;
    const LossCase& m_case;
    std::string m_display;
    const CTempFolder& m_folder;
    Display* m_input = nullptr; // the child's own connection, for the key events
    std::function<bool()> m_stop;
};

CGameChild* CGameChild::s_child = nullptr;

class DisplayLossTest : public ::testing::TestWithParam<LossCase> {
protected:
    void TearDown() override {
        if (m_game > 0 && WaitForGame(m_game, 0.0) == GAME_STILL_RUNNING) {
            ::kill(m_game, SIGKILL);
            WaitForGame(m_game, WAIT_SECONDS);
        }
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
        m_server.Stop(SIGKILL);
        if (m_wm > 0) {
            ::kill(m_wm, SIGKILL);
            ::waitpid(m_wm, nullptr, 0);
        }
    }

    // openbox on the private display, ready once its event loop answers (see WaitForWindowManager).
    bool StartWindowManager() {
        m_wm = StartOpenbox(m_server.Name());
        return m_wm > 0 && WaitForWindowManager(m_display, WAIT_SECONDS);
    }

    std::string ProfilesPath() const { return m_folder.Path() + "/data/Hollowmere/Runeweave 2/profiles.dat"; }

    CTempFolder m_folder;
    CPrivateXServer m_server;
    Display* m_display = nullptr; // the test's own connection to the private server
    pid_t m_wm = -1;
    pid_t m_game = -1;
};

TEST_P(DisplayLossTest, TheGameKeepsWhatAQuitKeepsSaysSoAndEnds) {
    const LossCase& c = GetParam();
    if (!m_server.Start()) {
        GTEST_SKIP() << "no X server of the test's own (Xvfb) can be started";
    }
    m_display = XOpenDisplay(m_server.Name().c_str());
    ASSERT_NE(m_display, nullptr);
    ASSERT_TRUE(StartWindowManager()) << "the window manager (openbox) did not start";
    std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", m_folder.File("effects.as"));
    PlayerProfile player;
    player.InitNew("Ada");
    player.SetMusicVolume(DAMAGED_MUSIC);
    m_folder.Write("data/Hollowmere/Runeweave 2/profiles.dat", OnePlayerProfilesFile(player, !c.fullScreen));

    m_game = ::fork();
    ASSERT_GE(m_game, 0);
    if (m_game == 0) {
        CGameChild(c, m_server.Name(), m_folder).Run();
    }
    // The child gives up a step by itself (its frames run out) long before this.
    const std::string shown = m_folder.File(MENU_SHOWN);
    WaitUntil([&] { return std::filesystem::exists(shown) || WaitForGame(m_game, 0.0) != GAME_STILL_RUNNING; },
              CHILD_SECONDS);
    const int early = WaitForGame(m_game, 0.0);
    if (early == LAUNCH_NO_PRIVATE_MOUNT) {
        GTEST_SKIP() << "this machine does not permit private mounts";
    }
    ASSERT_EQ(early, GAME_STILL_RUNNING) << "the child ended before the menu showed (2 no start, 3 no menu, 4 no "
                                            "focus, 5 no switch):\n"
                                         << ReadTextFile(m_folder.File("game.log"));

    const Window window = static_cast<Window>(std::stoul(ReadTextFile(shown)));
    if (c.way == Way::STOP_SERVER) {
        // The test's own connection would be lost too.
        XCloseDisplay(m_display);
        m_display = nullptr;
        m_server.Stop(c.signal);
    } else if (c.way == Way::KILL_WINDOW) {
        XKillClient(m_display, window);
        XSync(m_display, False);
    } else {
        XDestroyWindow(m_display, window);
        XSync(m_display, False);
    }
    const int status = WaitForGame(m_game, WAIT_SECONDS);
    const std::string log = ReadTextFile(m_folder.File("game.log"));
    EXPECT_EQ(status, c.status) << log;
    const std::string displayLost = "[W] Host: the display \"" + m_server.Name() + "\" was lost";
    const std::string windowDestroyed =
        "[W] Host: the window was destroyed by another program on the display \"" + m_server.Name() + "\"";
    const bool destroyed = c.way == Way::DESTROY_WINDOW;
    EXPECT_NE(log.find(destroyed ? windowDestroyed : displayLost), std::string::npos) << log;
    EXPECT_EQ(log.find(destroyed ? displayLost : windowDestroyed), std::string::npos) << log;

    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    const std::int32_t music =
        RecordBytes::ReadI32(file.data() + ProfilesFileHeader::SIZE, PlayerProfile::OFFSET_MUSIC_VOLUME);
    if (c.readOnlyData) {
        EXPECT_EQ(music, DAMAGED_MUSIC) << "the file under the read-only folder is untouched";
        EXPECT_FALSE(std::filesystem::exists(ProfilesPath() + ".bad"));
        return;
    }
    EXPECT_EQ(music, PlayerProfile::MAX_VOLUME) << "the repaired volume is written back";
    EXPECT_TRUE(std::filesystem::exists(ProfilesPath() + ".bad")) << "the damaged file is set aside";
    EXPECT_EQ(file[ProfilesFileHeader::OFFSET_WINDOWED], c.fullScreen ? 1 : 0) << "the mode Alt+Enter switched to";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DisplayLossTest,
    ::testing::Values(LossCase{"ServerStoppedInAWindow", Way::STOP_SERVER, SIGTERM, false, false, 0},
                      LossCase{"ServerKilledInFullScreen", Way::STOP_SERVER, SIGKILL, true, false, 0},
                      LossCase{"WindowKilledInAWindow", Way::KILL_WINDOW, 0, false, false, 0},
                      LossCase{"WindowKilledInFullScreen", Way::KILL_WINDOW, 0, true, false, 0},
                      LossCase{"WindowDestroyedAfterTheSwitchToFullScreen", Way::DESTROY_WINDOW, 0, false, false, 0},
                      LossCase{"WindowDestroyedAfterTheSwitchToAWindow", Way::DESTROY_WINDOW, 0, true, false, 0},
                      LossCase{"ServerStoppedWithAReadOnlyDataFolder", Way::STOP_SERVER, SIGTERM, false, true, 1}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

} // namespace
