// The adventure map on the real data set: the button and location states a player's record gives, the
// next playable level, clicks by state, the scroll and its arrows, the glide that brings a level into
// view, and the entry sequences at several frame times: the first visit's tour and quick tour, the
// reveal of finished levels, the congratulation windows, and what the map leaves in the record.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFGuiScreen.h"
#include "engine/assets/CFAnimation.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CScreenFactory.h"
#include "tests/shell/ShellFixture.h"

namespace {

// A player record with `completed` regular levels done (and shown on the map up to `shown`), bonus
// levels done up to `bonus`.
PlayerProfile Record(int completed, int shown, int bonus) {
    PlayerProfile p{};
    p.InitNew("Ada");
    p.SetRegularLevelsCompleted(completed);
    p.SetRegularProgress(completed + 1 > 50 ? 50 : completed + 1);
    p.SetBonusProgress(bonus);
    p.SetBonusLevelsCompleted(bonus);
    p.SetLevelsShownOnMap(shown);
    return p;
}

TEST(AdventureMapStates, LevelStatesFollowProgressAndWhatTheMapShowed) {
    struct Case {
        int completed, shown, bonus;
        int index;
        int state;
    } cases[] = {
        {0, 0, 0, 0, CAdventureMap::LEVEL_CURRENT},
        {0, 0, 0, 1, CAdventureMap::LEVEL_LOCKED},
        {0, 0, 0, 49, CAdventureMap::LEVEL_LOCKED},
        {0, 0, 0, 50, CAdventureMap::LEVEL_LOCKED},
        {5, 3, 0, 2, CAdventureMap::LEVEL_FINISHED},
        {5, 3, 0, 3, CAdventureMap::LEVEL_OPEN},
        {5, 3, 0, 5, CAdventureMap::LEVEL_CURRENT},
        {5, 3, 0, 6, CAdventureMap::LEVEL_LOCKED},
        // a bonus button compares its own index with the levels shown: it stays open
        {5, 5, 1, 50, CAdventureMap::LEVEL_OPEN},
        {5, 5, 1, 51, CAdventureMap::LEVEL_LOCKED},
        {50, 50, 5, 54, CAdventureMap::LEVEL_OPEN},
        // level 50 follows the finished rule though it is the current level
        {50, 50, 5, 49, CAdventureMap::LEVEL_FINISHED},
        {50, 49, 5, 49, CAdventureMap::LEVEL_OPEN},
    };
    for (const Case& c : cases) {
        PlayerProfile p = Record(c.completed, c.shown, c.bonus);
        EXPECT_EQ(CAdventureMap::LevelState(p, c.index), c.state)
            << "completed " << c.completed << " shown " << c.shown << " button " << c.index;
    }
}

TEST(AdventureMapStates, LocationOpensAtTenLevelsAndOwesItsWindowOnce) {
    struct Case {
        int completed;
        bool due;
        int location;
        int state;
    } cases[] = {
        {0, true, 0, CAdventureMap::LOCATION_CLOSED},  {9, true, 0, CAdventureMap::LOCATION_CLOSED},
        {10, true, 0, CAdventureMap::LOCATION_DUE},    {10, false, 0, CAdventureMap::LOCATION_OPENED},
        {19, true, 1, CAdventureMap::LOCATION_CLOSED}, {50, true, 4, CAdventureMap::LOCATION_DUE},
    };
    for (const Case& c : cases) {
        PlayerProfile p = Record(c.completed, 0, 0);
        p.SetCongratulationDue(c.location, c.due);
        EXPECT_EQ(CAdventureMap::LocationState(p, c.location), c.state) << c.completed << " " << c.location;
    }
}

class AdventureMapTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        std::filesystem::remove(m_data.Path() + "/Hollowmere/Runeweave 2/profiles.dat");
        m_profiles = std::make_unique<CProfileStore>();
        m_profiles->SetSaveAtExit(false);
        m_profiles->CreateProfile("Ada");
        m_profiles->SetCurrentProfile(0);
        m_queue->build = [](int id) -> CFScreen* {
            return id == CScreenFactory::SCREEN_MAP ? new CAdventureMap() : nullptr;
        };
        CGameProcess::SetCurrentLevel(1);
        CGameProcess::SetRelaxedMode(false);
        CGameProcess::SetFromBonusSelector(false);
        m_mapShowHandle = Engine()->GetSound()->LoadEffect(CAdventureMap::MAP_SHOW_SOUND, "sfx/sounds/click.ogg");
    }
    void TearDown() override {
        // The map writes into the player's record as it goes, so it goes before the store (as at the
        // game's shutdown).
        Engine()->ReleaseScreen();
        m_queue->build = [](int) -> CFScreen* { return nullptr; };
        Host()->SetDefaultDelta(1.0f / 60.0f);
        CGameProcess::SetCurrentLevel(1);
        CGameProcess::SetRelaxedMode(false);
        ShellFixture::TearDown();
    }
    PlayerProfile* Player() const { return m_profiles->GetCurrentProfile(); }
    // A player who has seen the map before, with `completed` levels done and `shown` of them shown.
    void Visited(int completed, int shown, int bonus = 0, float position = 1.0f) {
        PlayerProfile* p = Player();
        p->SetRegularLevelsCompleted(completed);
        p->SetRegularProgress(completed + 1 > 50 ? 50 : completed + 1);
        p->SetBonusProgress(bonus);
        p->SetBonusLevelsCompleted(bonus);
        p->SetLevelsShownOnMap(shown);
        p->SetFirstMapVisit(false);
        p->SetMapTourDue(false);
        p->SetMapPosition(position);
        for (int i = 0; i < 5; ++i) {
            p->SetCongratulationDue(i, completed < 10 * (i + 1));
        }
    }
    // Builds the map through the screen queue, as the game does, and runs its first frame.
    CAdventureMap* Open() {
        m_queue->RequestScreen(CScreenFactory::SCREEN_MAP);
        Host()->RunFrames(1);
        auto* map = dynamic_cast<CAdventureMap*>(Engine()->GetScreen());
        EXPECT_NE(map, nullptr);
        m_queue->created.clear();
        return map;
    }
    void Click(CFObject* widget) {
        ASSERT_NE(widget, nullptr);
        float x = 0, y = 0, w = 0, h = 0;
        widget->GetRect(&x, &y, &w, &h);
        Host()->MoveMouse(x + w / 2, y + h / 2);
        Host()->RunFrames(2);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(2); // the click, then the frame that takes its screen request
    }
    // Runs frames until `done` holds or `seconds` of frames have passed; the seconds it took.
    template <typename F>
    float RunFor(float seconds, float dt, F done) {
        Host()->SetDefaultDelta(dt);
        float t = 0.0f;
        while (t < seconds && !done()) {
            Host()->RunFrames(1);
            t += dt;
        }
        return t;
    }
    // Plays of the map-show sound since the calls were last cleared.
    int MapShowSounds() const {
        int n = 0;
        for (const auto& call : Host()->GetSoundCalls()) {
            n += call.op == "PlayEffect" && call.handle == m_mapShowHandle ? 1 : 0;
        }
        return n;
    }

    CTempFolder m_data;
    CEnvironmentVariable m_dataFolder{"XDG_DATA_HOME", m_data.Path()};
    std::unique_ptr<CProfileStore> m_profiles;
    u32 m_mapShowHandle = 0;
};

TEST_F(AdventureMapTest, NewPlayerSeesLevelOneCurrentAndTheRestLocked) {
    CAdventureMap* map = Open();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetLevelState(0), CAdventureMap::LEVEL_CURRENT);
    for (int i = 1; i < CAdventureMap::LEVEL_BUTTONS; ++i) {
        EXPECT_EQ(map->GetLevelState(i), CAdventureMap::LEVEL_LOCKED) << i;
    }
    for (int i = 0; i < CAdventureMap::LOCATIONS; ++i) {
        EXPECT_EQ(map->GetLocationState(i), CAdventureMap::LOCATION_CLOSED) << i;
        ASSERT_NE(map->GetLocation(i), nullptr);
    }
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 1);
    EXPECT_EQ(map->GetCharacter()->GetCurrentFrame(), 0);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(AdventureMapTest, NextPlayableLevelSkipsABonusLevelAlreadyPlayed) {
    struct Case {
        int completed, bonusCompleted, level;
    } cases[] = {{0, 0, 1}, {4, 0, 51}, {4, 1, 5}, {50, 5, 1}, {14, 1, 52}};
    for (const Case& c : cases) {
        Player()->SetRegularLevelsCompleted(c.completed);
        Player()->SetBonusLevelsCompleted(c.bonusCompleted);
        CAdventureMap::SetNextPlayableLevel();
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), c.level) << c.completed << " " << c.bonusCompleted;
    }
}

TEST_F(AdventureMapTest, OnlyFinishedAndCurrentButtonsStartTheirLevel) {
    // Six levels done and shown: 0-5 finished, 6 current, 7 locked; bonus 1 open, bonus 2 locked.
    Visited(6, 6, 1, 0.0f);
    CAdventureMap* map = Open();
    RunFor(3.0f, 1.0f / 60.0f, [&] { return !map->IsRevealPending(); });
    struct Case {
        int button;
        bool starts;
    } cases[] = {{7, false}, {0, true}, {6, true}, {50, false}, {51, false}};
    for (const Case& c : cases) {
        m_queue->created.clear();
        CGameProcess::SetRelaxedMode(true);
        CGameProcess::SetCurrentLevel(99);
        Click(map->GetLevelButton(c.button));
        EXPECT_EQ(!m_queue->created.empty(), c.starts) << c.button;
        if (c.starts) {
            EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_GAME});
            EXPECT_EQ(CGameProcess::GetCurrentLevel(), c.button + 1);
            EXPECT_FALSE(CGameProcess::IsRelaxedModeOn());
            EXPECT_EQ(Player()->GetLastMapButton(), c.button);
            // the level screen is not built here: the map stays
        }
    }
}

TEST_F(AdventureMapTest, PlayAndRelaxedStartTheNextPlayableLevel) {
    Visited(4, 4);
    CAdventureMap* map = Open();
    RunFor(0.5f, 1.0f / 60.0f, [] { return false; });
    CGameProcess::SetFromBonusSelector(true);
    Click(map->GetPanelButton(CAdventureMap::RELAXED));
    EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_GAME});
    EXPECT_TRUE(CGameProcess::IsRelaxedModeOn());
    EXPECT_TRUE(CGameProcess::IsFromBonusSelector()) << "relaxed play leaves the bonus selector's flag";
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 51);
    m_queue->created.clear();
    Click(map->GetPanelButton(CAdventureMap::PLAY));
    EXPECT_FALSE(CGameProcess::IsRelaxedModeOn());
    EXPECT_FALSE(CGameProcess::IsFromBonusSelector());
    m_queue->created.clear();
    Click(map->GetPanelButton(CAdventureMap::SONGS));
    EXPECT_TRUE(m_queue->created.empty()) << "the songs button opens the replay dialog, no screen";
    EXPECT_NE(map->GetSongDialog(), nullptr);
}

TEST_F(AdventureMapTest, ScrollIsClampedAndTheButtonsMoveOnlyByWhatWasApplied) {
    Visited(0, 0, 0, 1.0f);
    CAdventureMap* map = Open();
    RunFor(0.2f, 1.0f / 60.0f, [] { return false; });
    ASSERT_FLOAT_EQ(map->GetScroll(), -474.0f);
    struct Case {
        float delta;
        float scroll;
    } cases[] = {{-10.0f, -474.0f}, {100.0f, -374.0f}, {900.0f, 474.0f}, {5.0f, 474.0f}, {-948.0f, -474.0f}};
    for (const Case& c : cases) {
        float x0 = 0, y = 0, x1 = 0;
        map->GetLevelButton(0)->GetPosition(&x0, &y);
        const float before = map->GetScroll();
        map->Scroll(0.0f, c.delta);
        map->GetLevelButton(0)->GetPosition(&x1, &y);
        EXPECT_FLOAT_EQ(map->GetScroll(), c.scroll) << c.delta;
        EXPECT_FLOAT_EQ(x1 - x0, c.scroll - before) << c.delta;
        EXPECT_NEAR(map->CurrentFraction(), 1.0f - (c.scroll + 474.0f) / 948.0f, 1e-6f);
    }
}

TEST_F(AdventureMapTest, ArrowSpeedGrowsToAPixelPerFrameAndDecaysAfterLeaving) {
    Visited(0, 0, 0, 1.0f);
    CAdventureMap* map = Open();
    RunFor(0.2f, 1.0f / 60.0f, [] { return false; });
    float x = 0, y = 0, w = 0, h = 0;
    map->GetPanelButton(CAdventureMap::LEFT)->GetRect(&x, &y, &w, &h);
    Host()->MoveMouse(x + w / 2, y + h / 2);
    const float start = map->GetScroll();
    RunFor(2.0f, 1.0f / 60.0f, [] { return false; });
    EXPECT_GE(map->GetVelocity(), 1.0f);
    EXPECT_LT(map->GetVelocity(), 1.0f + 1.0f / 60.0f + 1e-4f) << "the last step passes one pixel slightly at most";
    EXPECT_GT(map->GetScroll(), start) << "the left arrow moves the map right";
    Host()->MoveMouse(400, 300);
    RunFor(10.0f, 1.0f / 60.0f, [&] { return map->GetVelocity() == 0.0f; });
    EXPECT_EQ(map->GetVelocity(), 0.0f);
    // at the right end, the right arrow changes nothing on screen
    map->Scroll(0.0f, -2000.0f);
    map->GetPanelButton(CAdventureMap::RIGHT)->GetRect(&x, &y, &w, &h);
    Host()->MoveMouse(x + w / 2, y + h / 2);
    RunFor(0.5f, 1.0f / 60.0f, [] { return false; });
    EXPECT_LT(map->GetVelocity(), 0.0f);
    EXPECT_FLOAT_EQ(map->GetScroll(), -474.0f);
}

TEST_F(AdventureMapTest, EnsureVisibleGlidesOnlyWhenTheMapCanMove) {
    Visited(0, 0, 0, 0.5f);
    CAdventureMap* map = Open();
    RunFor(0.2f, 1.0f / 60.0f, [] { return false; });
    CFButton* button = map->GetLevelButton(25);
    ASSERT_NE(button, nullptr);
    struct Case {
        float x; // where the button is moved to (by scrolling)
        bool glide;
    } cases[] = {{100.0f, false}, {700.0f, false}, {99.0f, true}, {701.0f, true}, {700.3f, false}, {99.7f, false}};
    for (const Case& c : cases) {
        map->Scroll(0.5f, 0.0f);
        float x = 0, y = 0;
        button->GetPosition(&x, &y);
        map->Scroll(0.0f, c.x - x);
        EXPECT_EQ(map->EnsureVisible(25), c.glide) << c.x;
        RunFor(1.0f, 1.0f / 60.0f, [&] { return !map->IsGliding(); });
        button->GetPosition(&x, &y);
        EXPECT_GE(x, 99.5f) << c.x;
        EXPECT_LE(x, 700.5f) << c.x;
    }
    // at an end the map cannot move, and the button is marked where it is
    map->Scroll(0.0f, 2000.0f);
    EXPECT_FALSE(map->EnsureVisible(0)) << "level 1 left of x 100 with the map at its left end";
}

// The first visit at several frame times: input off for the 3 s tour and the 1 s hold, the buttons
// appearing from the last, the map-show sound once, the quick tour, then the arrows.
TEST_F(AdventureMapTest, FirstVisitTourHoldsThenOpensTheQuickTourAndTheArrows) {
    for (float dt : {1.0f / 60.0f, 0.25f, 1.0f / 64.0f}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Engine()->ReleaseScreen(); // the last map leaves the record first
        Player()->SetFirstMapVisit(true);
        Player()->SetMapTourDue(true);
        Host()->SetDefaultDelta(dt);
        Host()->ClearSoundCalls();
        CAdventureMap* map = Open();
        ASSERT_NE(map, nullptr);
        EXPECT_FALSE(map->GetMapController()->IsEnabled());
        EXPECT_FALSE(map->GetLevelButton(0)->IsVisible()) << "level 1 appears last";
        EXPECT_TRUE(map->GetLevelButton(54)->IsVisible()) << "bonus 5 appears first";
        const float tour = RunFor(10.0f, dt, [&] { return map->GetQuickTour() != nullptr; });
        EXPECT_NEAR(tour, 4.0f, 2 * dt + 1e-3f) << "3 s of tour and 1 s of hold";
        EXPECT_TRUE(map->GetLevelButton(0)->IsVisible());
        EXPECT_FLOAT_EQ(map->GetScroll(), 474.0f) << "the tour ends at level 1";
        EXPECT_TRUE(map->GetFirstLevelParticle()->IsVisible());
        EXPECT_FALSE(Player()->IsMapTourDue());
        ASSERT_NE(map->GetQuickTour(), nullptr);
        EXPECT_EQ(map->GetArrows(), nullptr);
        RunFor(2.0f, dt, [&] { return map->GetQuickTour()->GetButton(0) != nullptr; });
        Click(map->GetQuickTour()->GetButton(0));
        RunFor(2.0f, dt, [&] { return map->GetQuickTour() == nullptr; });
        ASSERT_NE(map->GetArrows(), nullptr);
        EXPECT_TRUE(map->GetArrows()->IsPlaying());
        EXPECT_EQ(MapShowSounds(), 1);
        // the next map of the same player: no tour
        m_queue->RequestScreen(CScreenFactory::SCREEN_MAP);
        Host()->RunFrames(1);
        EXPECT_FALSE(Player()->IsFirstMapVisit());
        EXPECT_FLOAT_EQ(Player()->GetMapPosition(), 0.0f);
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// Ten levels finished since the last visit, with the map at its far end: each is brought into view
// by a glide (during which the reveal waits) and marked in order; then the record shows ten, and
// Moonlit Downs' window opens, once, and after it closes the land opens.
TEST_F(AdventureMapTest, RevealMarksLevelsInOrderThenTheLandIsCongratulatedAndOpens) {
    for (float dt : {1.0f / 60.0f, 0.25f, 1.0f / 64.0f}) {
        SCOPED_TRACE("dt " + std::to_string(dt));
        Engine()->ReleaseScreen();
        Visited(10, 0, 0, 1.0f);
        Player()->SetCongratulationDue(0, true);
        Host()->SetDefaultDelta(dt);
        CAdventureMap* map = Open();
        ASSERT_TRUE(map->IsRevealPending());
        int marked = 0;
        bool ordered = true;
        bool markedWhileGliding = false;
        float t = 0.0f;
        while (map->IsRevealPending() && t < 30.0f) {
            const bool gliding = map->IsGliding();
            Host()->RunFrames(1);
            t += dt;
            int now = 0;
            while (now < 10 && map->GetLevelState(now) == CAdventureMap::LEVEL_FINISHED) {
                ++now;
            }
            for (int k = now; k < 10; ++k) {
                ordered = ordered && map->GetLevelState(k) == CAdventureMap::LEVEL_OPEN;
            }
            markedWhileGliding = markedWhileGliding || (gliding && map->IsGliding() && now != marked);
            marked = now;
            EXPECT_EQ(map->GetCongratulation(), nullptr) << "the window waits for the reveal";
        }
        EXPECT_TRUE(ordered) << "levels are marked from the first on";
        EXPECT_FALSE(markedWhileGliding) << "the reveal waits while a glide brings a level into view";
        EXPECT_EQ(marked, 10);
        EXPECT_GE(t, 3.0f) << "0.3 s per level";
        EXPECT_EQ(Player()->GetLevelsShownOnMap(), 10);
        Host()->RunFrames(1);
        CFGuiScreen* window = map->GetCongratulation();
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->GetName(), "window_of_the_congratulation_1");
        EXPECT_FALSE(Player()->IsCongratulationDue(0));
        EXPECT_EQ(map->GetLocationState(0), CAdventureMap::LOCATION_CONGRATULATING);
        RunFor(2.0f, dt, [&] { return window->GetState() == CFGuiScreen::STATE_SHOWN; });
        ASSERT_FALSE(window->GetButtons().empty());
        Click(window->GetButtons().front());
        RunFor(3.0f, dt, [&] { return map->GetLocationState(0) == CAdventureMap::LOCATION_OPENED; });
        EXPECT_EQ(map->GetCongratulation(), nullptr);
        EXPECT_EQ(map->GetLocationState(0), CAdventureMap::LOCATION_OPENED);
        EXPECT_TRUE(map->GetLocation(0)->IsPlaying()) << "the lit land loops";
    }
    // the next visit shows neither
    Engine()->ReleaseScreen();
    CAdventureMap* map = Open();
    RunFor(2.0f, 1.0f / 60.0f, [] { return false; });
    EXPECT_FALSE(map->IsRevealPending());
    EXPECT_EQ(map->GetCongratulation(), nullptr);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(AdventureMapTest, TwoLandsDueOpenOneWindowAtATime) {
    Visited(20, 20);
    Player()->SetCongratulationDue(0, true);
    Player()->SetCongratulationDue(1, true);
    CAdventureMap* map = Open();
    for (int land = 0; land < 2; ++land) {
        RunFor(2.0f, 1.0f / 60.0f, [&] { return map->GetCongratulation() != nullptr; });
        CFGuiScreen* window = map->GetCongratulation();
        ASSERT_NE(window, nullptr) << land;
        EXPECT_EQ(std::string(window->GetName()), "window_of_the_congratulation_" + std::to_string(land + 1));
        EXPECT_EQ(map->GetLocationState(1 - land),
                  land == 0 ? CAdventureMap::LOCATION_DUE : CAdventureMap::LOCATION_OPENING);
        RunFor(2.0f, 1.0f / 60.0f, [&] { return window->GetState() == CFGuiScreen::STATE_SHOWN; });
        Click(window->GetButtons().front());
        RunFor(2.0f, 1.0f / 60.0f, [&] { return map->GetCongratulation() == nullptr; });
    }
    RunFor(3.0f, 1.0f / 60.0f, [&] { return map->GetLocationState(1) == CAdventureMap::LOCATION_OPENED; });
    EXPECT_EQ(map->GetLocationState(0), CAdventureMap::LOCATION_OPENED);
    EXPECT_EQ(map->GetLocationState(1), CAdventureMap::LOCATION_OPENED);
    EXPECT_EQ(ErrorLines(), 0);
}

// Two maps built in one frame: the first is dropped unseen and leaves the first visit to the second.
TEST_F(AdventureMapTest, MapDroppedUnseenLeavesTheFirstVisitToItsSuccessor) {
    Player()->SetMapPosition(0.25f);
    m_queue->RequestScreen(CScreenFactory::SCREEN_MAP);
    m_queue->RequestScreen(CScreenFactory::SCREEN_MAP);
    Host()->RunFrames(1);
    auto* map = dynamic_cast<CAdventureMap*>(Engine()->GetScreen());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(Player()->IsFirstMapVisit());
    EXPECT_FLOAT_EQ(Player()->GetMapPosition(), 0.25f);
    const float tour = RunFor(10.0f, 1.0f / 60.0f, [&] { return map->GetQuickTour() != nullptr; });
    EXPECT_NEAR(tour, 4.0f, 0.05f);
}

// The map under the game's own factory fades in from the menu's snapshot over the whole second.
TEST_F(AdventureMapTest, FadeFromTheLastScreenTakesItsFullSecond) {
    Visited(0, 0);
    CScreenFactory factory;
    factory.CreateScreen(CScreenFactory::SCREEN_MAP);
    auto* map = dynamic_cast<CAdventureMap*>(Engine()->GetScreen());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetTransitionMode(), CFScreen::TRANSITION_FADE);
    RunFor(0.5f, 1.0f / 64.0f, [] { return false; });
    EXPECT_EQ(map->GetTransitionMode(), CFScreen::TRANSITION_FADE);
    EXPECT_NEAR(map->GetTransitionAlpha(), 127, 6) << "half faded at half a second";
    RunFor(0.6f, 1.0f / 64.0f, [] { return false; });
    EXPECT_EQ(map->GetTransitionMode(), CFScreen::TRANSITION_NONE);
}

// A record whose counts run past the buttons (a damaged or foreign file) reveals only what exists.
TEST_F(AdventureMapTest, RevealOfARecordBeyondTheButtonsStaysWithinThem) {
    Visited(10, 0);
    Player()->SetRegularLevelsCompleted(5000);
    CAdventureMap* map = Open();
    RunFor(20.0f, 1.0f / 60.0f, [&] { return !map->IsRevealPending(); });
    EXPECT_FALSE(map->IsRevealPending());
    EXPECT_EQ(map->GetLevelState(9), CAdventureMap::LEVEL_FINISHED);
}

} // namespace
