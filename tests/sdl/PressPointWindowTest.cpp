// The whole game in-process on the real host under Xvfb, played with real X input (the X server's test
// extension moves the pointer and presses its button), in a window and full screen: a button goes down
// or up and the pointer moves on at once, so that both reach the game in one frame's events. The
// frame of the press must read the pointer where the button went down: the Options music slider's drag
// starts at the press point (dragged on and back there, the volume OK stores is the one it had), and a
// press on a chip flicked to its neighbour starts the chain on the pressed chip; a release flicked back
// to the first chip is read on the last one, and the chain is taken.
//
// "One frame" without a race: the frame loop runs in this thread, so while the test sends the events
// no frame runs; the press and the motion go out with one flush, and the test pumps SDL's queue (as the
// host's own gathering does) until both are in it before it runs the next frame. That frame's gathering
// then finds both, in order, whatever the X server's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObject.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/records/PlayerProfile.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/COptions.h"
#include "platform/host/sdl/CSdlHost.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/sdl/CGameInProcess.h"
#include "tests/sdl/CXWindow.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr int FLICK = 15; // window pixels the pointer moves on with the press

// A place in the window and on the X screen.
struct Spot {
    int wx = 0;
    int wy = 0;
    int rx = 0;
    int ry = 0;
};

// A mouse event the test waits for in SDL's queue: a left button going down or up, or a motion to a
// window pixel.
struct Queued {
    Uint32 type;
    int x = 0;
    int y = 0;
};

class PressPointWindowTest : public ::testing::TestWithParam<bool> {
protected:
    bool FullScreen() const { return GetParam(); }

    void SetUp() override {
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr) << "the test runs on an X server";
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
            GTEST_SKIP() << "the X server has no XTEST";
        }
        COsInstanceLock::SetLockFolder(m_folder.Path());
        // A player who has seen the first song, the map and its tour, and turned the tutorial off.
        PlayerProfile player;
        player.InitNew("Ada");
        player.SetSongSeen(0, true);
        player.SetMapTourDue(false);
        player.SetFirstMapVisit(false);
        player.SetTutorialEnabled(false);
        m_folder.Write("data/Hollowmere/Runeweave 2/profiles.dat", OnePlayerProfilesFile(player, !FullScreen()));
        m_windowed = std::make_unique<CEnvironmentVariable>("RW2_WINDOWED", FullScreen() ? nullptr : "1");
        if (FullScreen()) {
            // Full screen as a player's desktop gives it: a bare X server has no window manager to do it.
            m_fullScreenWindowManager = std::make_unique<CFullScreenWindowManager>();
        }
    }
    void TearDown() override {
        m_game.reset();
        COsInstanceLock::SetLockFolder("");
        // The next test on this X server starts without a window manager again.
        m_fullScreenWindowManager.reset();
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    CSdlHost* Host() const { return m_game->Host(); }
    CFEngine* Engine() const { return m_game->Engine(); }
    bool RunUntil(const std::function<bool()>& done, int limit = CGameInProcess::FRAME_LIMIT) {
        return m_game->RunUntil(done, limit);
    }
    void RunFrames(int n) { m_game->RunFrames(n); }

    // Where a logical point (800x600) lies: the picture is the largest centred 4:3 box of the window.
    Spot SpotAt(float x, float y) const {
        XWindowAttributes window = {};
        XGetWindowAttributes(m_display, m_game->XWindow(), &window);
        const double scale = std::min(window.width / 800.0, window.height / 600.0);
        Spot spot;
        spot.wx = static_cast<int>(std::floor((window.width - 800.0 * scale) / 2.0 + x * scale));
        spot.wy = static_cast<int>(std::floor((window.height - 600.0 * scale) / 2.0 + y * scale));
        return Moved(spot, 0, 0);
    }
    // The spot dx, dy window pixels away.
    Spot Moved(Spot spot, int dx, int dy) const {
        spot.wx += dx;
        spot.wy += dy;
        Window child = 0;
        XTranslateCoordinates(m_display, m_game->XWindow(), DefaultRootWindow(m_display), spot.wx, spot.wy, &spot.rx,
                              &spot.ry, &child);
        return spot;
    }

    // Pumps SDL's queue until it holds `events` in this order (10 s at most); the frame loop does not
    // run meanwhile, so nothing is taken from it.
    bool WaitQueued(const std::vector<Queued>& events) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<SDL_Event> queue(1024);
        for (;;) {
            SDL_PumpEvents();
            const int n = SDL_PeepEvents(queue.data(), static_cast<int>(queue.size()), SDL_PEEKEVENT, SDL_MOUSEMOTION,
                                         SDL_MOUSEBUTTONUP);
            std::size_t matched = 0;
            for (int i = 0; i < n && matched < events.size(); ++i) {
                const SDL_Event& e = queue[static_cast<std::size_t>(i)];
                const Queued& want = events[matched];
                if (e.type == want.type && e.type == SDL_MOUSEMOTION) {
                    matched += e.motion.x == want.x && e.motion.y == want.y ? 1 : 0;
                } else if (e.type == want.type) {
                    matched += e.button.button == SDL_BUTTON_LEFT ? 1 : 0;
                }
            }
            if (matched == events.size()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void SendMotion(const Spot& to) { XTestFakeMotionEvent(m_display, DefaultScreen(m_display), to.rx, to.ry, 0); }
    void SendButton(bool down) { XTestFakeButtonEvent(m_display, 1, down ? True : False, 0); }
    Queued MotionTo(const Spot& to) const { return {SDL_MOUSEMOTION, to.wx, to.wy}; }
    Queued ButtonEvent(bool down) const { return {down ? Uint32{SDL_MOUSEBUTTONDOWN} : Uint32{SDL_MOUSEBUTTONUP}}; }

    // The pointer moves to the spot; two frames run once the game can see it.
    void PointerTo(const Spot& to) {
        SendMotion(to);
        XFlush(m_display);
        ASSERT_TRUE(WaitQueued({MotionTo(to)})) << "the motion to " << to.wx << "," << to.wy << " never came";
        RunFrames(2);
    }
    // The left button goes down or up where the pointer is; two frames run once the game can see it.
    void Button(bool down) {
        SendButton(down);
        XFlush(m_display);
        ASSERT_TRUE(WaitQueued({ButtonEvent(down)}));
        RunFrames(2);
    }
    // The left button goes down or up and the pointer moves on to `to`, both in one frame's events. No
    // frame runs until both are queued.
    void ButtonAndMoveOn(bool down, const Spot& to) {
        SendButton(down);
        SendMotion(to);
        XFlush(m_display);
        ASSERT_TRUE(WaitQueued({ButtonEvent(down), MotionTo(to)})) << "the button and the motion never came";
    }
    void Click(CFObject* widget) {
        ASSERT_NE(widget, nullptr);
        float x = 0, y = 0, w = 0, h = 0;
        widget->GetRect(&x, &y, &w, &h);
        PointerTo(SpotAt(x + w / 2, y + h / 2));
        Button(true);
        Button(false);
    }

    // Start-up (full screen: the window manager's grant) and the main menu; null when it never came.
    CMainMenu* StartToTheMenu() {
        m_game = std::make_unique<CGameInProcess>(m_folder.Path());
        if (!m_game->StartUp() || (FullScreen() && !GrantFullScreen(Host()->GetWindow()))) {
            return nullptr;
        }
        CMainMenu* menu = m_game->WaitForTheMenu();
        RunFrames(2);
        return menu;
    }
    std::int32_t StoredMusic() const { return CGameInProcess::StoredMusicVolume(m_folder.Path() + "/data"); }
    // The window is as large as the test expects it: the display in full screen, 800x600 in a window.
    void ExpectTheWindowsSize() {
        int width = 0;
        int height = 0;
        XWindowOfHost(Host()->GetWindow()).Size(&width, &height);
        const int screen = DefaultScreen(m_display);
        EXPECT_EQ(width, FullScreen() ? DisplayWidth(m_display, screen) : 800);
        EXPECT_EQ(height, FullScreen() ? DisplayHeight(m_display, screen) : 600);
    }

    CTempFolder m_folder;
    CEnvironmentVariable m_data{"XDG_DATA_HOME", m_folder.Path() + "/data"};
    CEnvironmentVariable m_silent{"RW2_NO_AUDIO", "1"};
    CEnvironmentVariable m_unfocused{"RW2_RUN_UNFOCUSED", "1"};
    std::unique_ptr<CEnvironmentVariable> m_windowed;
    CWorkingDirectory m_cwd{"."};
    Display* m_display = nullptr;
    std::unique_ptr<CFullScreenWindowManager> m_fullScreenWindowManager;
    std::unique_ptr<CGameInProcess> m_game;
};

// The music thumb pressed with the pointer moving on 15 pixels in the same frame, dragged further and
// back to exactly the press point, and let go: the drag moved the value by nothing, so OK stores the
// volume the player had.
TEST_P(PressPointWindowTest, ASliderDragStartsWhereTheThumbWasPressed) {
    CMainMenu* menu = StartToTheMenu();
    ASSERT_NE(menu, nullptr);
    ExpectTheWindowsSize();
    Click(menu->GetButton(CMainMenu::OPTIONS));
    COptions* options = menu->GetOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(RunUntil([&] { return options->GetState() == COptions::STATE_OPEN; }));
    ASSERT_EQ(StoredMusic(), PlayerProfile::NEW_MUSIC_VOLUME);

    float x = 0, y = 0, w = 0, h = 0;
    options->GetSlider(1)->GetThumb()->GetRect(&x, &y, &w, &h);
    const Spot press = SpotAt(x + w / 2, y + h / 2);
    PointerTo(press);
    ButtonAndMoveOn(true, Moved(press, FLICK, 0));
    RunFrames(2);
    PointerTo(Moved(press, 4 * FLICK, 0));
    PointerTo(press);
    Button(false);
    Click(options->GetOkButton());
    ASSERT_TRUE(RunUntil([&] { return menu->GetOptions() == nullptr; }));
    EXPECT_EQ(StoredMusic(), PlayerProfile::NEW_MUSIC_VOLUME) << "the pointer ended where it was pressed";
}

// True when it is the player's move on the board: the play state, the hint character ready and the
// spell panel taking clicks.
bool PlayersMove(CGameProcess* game) {
    CGameField* field = game != nullptr ? game->GetField() : nullptr;
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    return field != nullptr && field->IsPlayersTurn() && game->GetGiggle() != nullptr &&
           game->GetGiggle()->IsActive() && scroll != nullptr && scroll->GetController()->IsEnabled();
}

bool PlainChip(const CBoardCell* cell) {
    const CChip* chip = cell->GetChip();
    return cell->IsVisible() && chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && !chip->IsPhantom() &&
           chip->GetRule(CChip::RULE_START_CHAIN);
}

// A chain the move finder offers, of plain chips only, whose first cell has a neighbour with a plain
// chip of another colour that is not in the chain (the flick's target); false when the board has none.
bool ChainWithAFlickTarget(CGameField* field, std::vector<CBoardCell*>* chain, CBoardCell** target) {
    for (const MoveRecord& move : field->GetMoveIndicator()->GetCandidates()) {
        bool plain = move.cells.size() >= 3;
        for (const CBoardCell* cell : move.cells) {
            plain = plain && PlainChip(cell);
        }
        if (!plain) {
            continue;
        }
        for (CBoardCell* next : move.cells.front()->GetNeighbours()) {
            if (PlainChip(next) && next->GetChip()->GetColour() != move.cells.front()->GetChip()->GetColour() &&
                std::find(move.cells.begin(), move.cells.end(), next) == move.cells.end()) {
                *chain = move.cells;
                *target = next;
                return true;
            }
        }
    }
    return false;
}

// On level 1: a press on the first chip of a chain with the pointer flicked onto a neighbour of another
// colour in the same frame. The chain starts on the pressed chip: its selection shows there and not on
// the neighbour. Drawn on through the chain (back over the first chip) and let go on the last chip with
// the pointer flicked back onto the first in the same frame, the chain is taken: the score rises.
TEST_P(PressPointWindowTest, APressFlickedOntoANeighbourStartsTheChainOnThePressedChip) {
    CMainMenu* menu = StartToTheMenu();
    ASSERT_NE(menu, nullptr);
    ExpectTheWindowsSize();
    Click(menu->GetButton(CMainMenu::START_GAME));
    CAdventureMap* map = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        map = dynamic_cast<CAdventureMap*>(Engine()->GetScreen());
        return map != nullptr && map->GetLevelButton(0) != nullptr && !map->IsGliding();
    }));
    Click(map->GetLevelButton(0));
    CGameProcess* game = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (game = dynamic_cast<CGameProcess*>(Engine()->GetScreen())) != nullptr; }));
    // A window before the level (its goals) is answered with its button.
    for (int windows = 0; windows < 10 && !PlayersMove(game); ++windows) {
        CFButton* button = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            CGameField* field = game->GetField();
            button = field != nullptr && field->GetMessage() != nullptr ? field->GetMessage()->GetButton(0) : nullptr;
            return PlayersMove(game) || button != nullptr;
        }));
        if (!PlayersMove(game)) {
            Click(button);
        }
    }
    ASSERT_TRUE(PlayersMove(game));
    CGameField* field = game->GetField();
    std::vector<CBoardCell*> chain;
    CBoardCell* neighbour = nullptr;
    ASSERT_TRUE(ChainWithAFlickTarget(field, &chain, &neighbour));
    auto selected = [&](const CBoardCell* cell) {
        return field->GetCellAnimation(cell, CGameField::ANIM_SELECTED)->IsVisible();
    };
    const Spot first = SpotAt(chain.front()->GetX(), chain.front()->GetY());
    PointerTo(first);
    ASSERT_FALSE(selected(chain.front()));

    ButtonAndMoveOn(true, SpotAt(neighbour->GetX(), neighbour->GetY()));
    for (const char* frame : {"the frame of the press", "the frame after it"}) {
        SCOPED_TRACE(frame);
        RunFrames(1);
        EXPECT_TRUE(selected(chain.front())) << "the chain starts on the pressed chip";
        EXPECT_FALSE(selected(neighbour)) << "not on the one the pointer went on to";
    }

    PointerTo(first);
    for (std::size_t i = 1; i < chain.size(); ++i) {
        PointerTo(SpotAt(chain[i]->GetX(), chain[i]->GetY()));
        EXPECT_TRUE(selected(chain[i])) << "chain cell " << i;
    }
    const int score = game->GetScoreKeeper()->GetTotal(0);
    ButtonAndMoveOn(false, first);
    EXPECT_TRUE(RunUntil([&] { return game->GetScoreKeeper()->GetTotal(0) > score; }, 300))
        << "the release on the last chip takes the chain";
}

INSTANTIATE_TEST_SUITE_P(WindowAndFullScreen, PressPointWindowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FullScreen" : "Window";
                         });

} // namespace
