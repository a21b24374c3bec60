// The whole game in-process on the real host under Xvfb, played with real X input (the X server's test
// extension moves the pointer, presses its button and types keys): while Options is open, Alt+Enter
// switches the display and the full-screen box follows it; a volume moved and confirmed with OK is in
// the profiles file at once (a kill after it loses nothing); Exit and Yes end the frame loop with status
// 0 and the volume kept. Frames run through the host's own loop; every wait is on a condition.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFObject.h"
#include "engine/gui/CFSlider.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/records/PlayerProfile.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/COptions.h"
#include "platform/host/sdl/CSdlHost.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/sdl/CGameInProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int FRAME_LIMIT = CGameInProcess::FRAME_LIMIT;

// Polls until `file` exists or the child `pid` has ended (60 s at most); true when the file came. A
// child that ended is reaped, its exit code in *ended.
bool WaitUntilFile(const std::string& file, pid_t pid, int* ended) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(file)) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            *ended = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        COsInstanceLock::SetLockFolder(m_folder.Path());
        PlayerProfile player;
        player.InitNew("Ada");
        m_folder.Write("data/Hollowmere/Runeweave 2/profiles.dat", OnePlayerProfilesFile(player, true));
        m_display = XOpenDisplay(nullptr);
    }
    void TearDown() override {
        m_game.reset();
        COsInstanceLock::SetLockFolder("");
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    CSdlHost* Host() const { return CSdlHost::Get(); }
    CFEngine* Engine() const { return m_game->Engine(); }
    bool RunUntil(const std::function<bool()>& done) { return m_game->RunUntil(done); }
    void RunFrames(int n) { m_game->RunFrames(n); }
    // Where a logical point (800x600) lies on the X screen: the window shows the logical screen 1:1.
    void ToScreen(float x, float y, int* rx, int* ry) {
        Window child = 0;
        XTranslateCoordinates(m_display, XWindowOf(), DefaultRootWindow(m_display), static_cast<int>(x),
                              static_cast<int>(y), rx, ry, &child);
    }
    Window XWindowOf() const { return m_game->XWindow(); }
    void PointerTo(float x, float y) {
        int rx = 0;
        int ry = 0;
        ToScreen(x, y, &rx, &ry);
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), rx, ry, 0);
        XFlush(m_display);
        RunFrames(2);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, 0);
        XFlush(m_display);
        RunFrames(2);
    }
    void Click(CFObject* widget) {
        ASSERT_NE(widget, nullptr);
        float x = 0, y = 0, w = 0, h = 0;
        widget->GetRect(&x, &y, &w, &h);
        PointerTo(x + w / 2, y + h / 2);
        Button(true);
        Button(false);
    }
    void AltEnter() {
        KeyCode alt = XKeysymToKeycode(m_display, XK_Alt_L);
        KeyCode enter = XKeysymToKeycode(m_display, XK_Return);
        for (auto [key, down] : {std::pair{alt, True}, {enter, True}, {enter, False}, {alt, False}}) {
            XTestFakeKeyEvent(m_display, key, down, 0);
        }
        XFlush(m_display);
    }
    // Start-up, the keyboard's focus on the window, and the main menu; null when it never came.
    CMainMenu* StartToTheMenu() {
        m_game = std::make_unique<CGameInProcess>(m_folder.Path());
        if (!m_game->StartUp()) {
            return nullptr;
        }
        // Without a window manager the keyboard goes where the focus is put.
        XSetInputFocus(m_display, XWindowOf(), RevertToParent, CurrentTime);
        XSync(m_display, False);
        return m_game->WaitForTheMenu();
    }
    // Options opened from the menu with a click; null when it never opened.
    COptions* OpenOptions(CMainMenu* menu) {
        Click(menu->GetButton(CMainMenu::OPTIONS));
        COptions* options = menu->GetOptions();
        if (options == nullptr || !RunUntil([&] { return options->GetState() == COptions::STATE_OPEN; })) {
            return nullptr;
        }
        return options;
    }
    // The music thumb dragged past its right end with the pointer and the button.
    void DragMusicToTheEnd(COptions* options) {
        CFSlider* music = options->GetSlider(1);
        CFAnimation* track = music->GetTracks().front();
        const float travel =
            track->GetObjectPosition(0, track->GetFrameCount() - 1).x - track->GetObjectPosition(0, 0).x;
        float x = 0, y = 0, w = 0, h = 0;
        music->GetThumb()->GetRect(&x, &y, &w, &h);
        PointerTo(x + w / 2, y + h / 2);
        Button(true);
        PointerTo(x + w / 2 + travel * 1.2f, y + h / 2);
        Button(false);
    }
    std::int32_t StoredMusic() const { return CGameInProcess::StoredMusicVolume(m_folder.Path() + "/data"); }

    CTempFolder m_folder;
    CEnvironmentVariable m_data{"XDG_DATA_HOME", m_folder.Path() + "/data"};
    CEnvironmentVariable m_windowed{"RW2_WINDOWED", "1"};
    CEnvironmentVariable m_silent{"RW2_NO_AUDIO", "1"};
    CEnvironmentVariable m_unfocused{"RW2_RUN_UNFOCUSED", "1"};
    CWorkingDirectory m_cwd{"."};
    Display* m_display = nullptr;
    std::unique_ptr<CGameInProcess> m_game;
};

TEST_F(SettingsWindowTest, OptionsFollowAltEnterOkSavesAtOnceAndExitYesEndsWithTheVolumeKept) {
    ASSERT_NE(m_display, nullptr) << "the test runs on an X server";
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        GTEST_SKIP() << "the X server has no XTEST";
    }
    CMainMenu* menu = StartToTheMenu();
    ASSERT_NE(menu, nullptr);
    COptions* options = OpenOptions(menu);
    ASSERT_NE(options, nullptr);
    ASSERT_FALSE(options->GetFullScreenBox()->IsChecked()) << "the game runs in a window";

    // Alt+Enter while the dialog is open: the display switches and the box follows, each time.
    for (bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen ? "to full screen" : "back to the window");
        AltEnter();
        ASSERT_TRUE(RunUntil([&] { return Host()->GetStateBool(HOST_BOOL_WINDOWED) != fullScreen; }));
        RunFrames(1);
        EXPECT_EQ(options->GetFullScreenBox()->IsChecked(), fullScreen);
    }

    // The music thumb dragged to its right end; OK writes the file at once.
    DragMusicToTheEnd(options);
    EXPECT_EQ(StoredMusic(), PlayerProfile::NEW_MUSIC_VOLUME) << "nothing is written before OK";
    Click(options->GetOkButton());
    ASSERT_TRUE(RunUntil([&] { return menu->GetOptions() == nullptr; }));
    EXPECT_EQ(StoredMusic(), PlayerProfile::MAX_VOLUME) << "on disk once OK is pressed: a kill now loses nothing";

    Click(menu->GetButton(CMainMenu::EXIT));
    CYesNo* question = menu->GetExitQuestion();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(RunUntil([&] { return question->GetYesButton() != nullptr; }));
    Click(question->GetYesButton());
    int frames = 0;
    RunUntil([&] { return ++frames > FRAME_LIMIT / 2; });
    EXPECT_LE(frames, FRAME_LIMIT / 2) << "the frame loop ended by itself";
    EXPECT_TRUE(Engine()->IsQuitting());
    EXPECT_EQ(m_game->Entry()->ShutDown(), CGameEntry::EXIT_OK);
    EXPECT_EQ(StoredMusic(), PlayerProfile::MAX_VOLUME);
}

// kill -9 right after Options' OK: the game is ended by the kernel with no chance to save, and the
// confirmed volume is in the file all the same. The game runs in a child of the test, which says when
// OK has been pressed by writing a file.
TEST_F(SettingsWindowTest, KillRightAfterOptionsOkKeepsTheConfirmedVolume) {
    ASSERT_NE(m_display, nullptr) << "the test runs on an X server";
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        GTEST_SKIP() << "the X server has no XTEST";
    }
    const std::string marker = m_folder.File("ok-pressed");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        m_display = XOpenDisplay(nullptr); // the parent's connection is not this process's to use
        CMainMenu* menu = m_display != nullptr ? StartToTheMenu() : nullptr;
        COptions* options = menu != nullptr ? OpenOptions(menu) : nullptr;
        if (options == nullptr) {
            ::_exit(2);
        }
        DragMusicToTheEnd(options);
        Click(options->GetOkButton());
        if (!RunUntil([&] { return menu->GetOptions() == nullptr; })) {
            ::_exit(3);
        }
        m_folder.Write("ok-pressed", std::string("1"));
        for (;;) {
            RunFrames(60); // plays on until killed
        }
    }
    int ended = -1;
    const bool pressed = WaitUntilFile(marker, pid, &ended);
    if (ended < 0) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    ASSERT_TRUE(pressed) << "the child ended before OK with " << ended;
    EXPECT_EQ(StoredMusic(), PlayerProfile::MAX_VOLUME);
}

} // namespace
