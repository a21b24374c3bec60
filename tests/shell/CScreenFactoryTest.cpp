// The screen factory: the transition of every screen number, quitting, and the in-game screens that
// release the old screen before they are built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "game/shell/CScreenFactory.h"
#include "tests/support/TestSupport.h"

namespace {

// Every CTraceScreen constructor and destructor appends here in call order, so a test can check
// whether the old screen was deleted before or after the new one was built. Each test clears the
// list before it checks.
std::vector<std::string> g_trace;

class CTraceScreen : public CFScreen {
public:
    explicit CTraceScreen(int id) : m_id(id) { g_trace.push_back("build " + std::to_string(id)); }
    ~CTraceScreen() override { g_trace.push_back("delete " + std::to_string(m_id)); }

private:
    int m_id;
};

// The factory with every number building a plain screen, so the switching itself can be watched.
class CTraceFactory : public CScreenFactory {
protected:
    // Every number is accepted and builds a CTraceScreen, so only the factory's switching logic is
    // under test.
    bool CanConstruct(int) const override { return true; }
    CFScreen* Construct(int id) override { return new CTraceScreen(id); }
};

TEST(ScreenFactory, TransitionOfEveryNumber) {
    struct Case {
        int first, last, mode;
    } cases[] = {{0, 1, 0}, {2, 3, 1}, {4, 7, 2}, {8, 8, 1}, {9, 9, -1}, {10, 15, 1}, {16, 20, -1}, {-1, -1, -1}};
    for (const Case& c : cases) {
        for (int id = c.first; id <= c.last; ++id) {
            EXPECT_EQ(CScreenFactory::TransitionFor(id), c.mode) << id;
        }
    }
}

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        m_factory = new CTraceFactory();
        // The factory is the engine's screen queue, so RunFrames drives its requests.
        m_engine.Engine()->SetScreenQueue(m_factory);
    }
    CTestEngine m_engine;
    CTraceFactory* m_factory = nullptr;
};

TEST_F(FactoryTest, StartsWithTheSplashScreen) {
    // With no request made, the first frame builds screen 0.
    m_engine.Host()->RunFrames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"build 0"}));
    EXPECT_EQ(m_engine.Engine()->GetScreen()->GetTransitionMode(), CFScreen::TRANSITION_NONE);
}

TEST_F(FactoryTest, InGameScreensReleaseTheOldScreenFirst) {
    m_engine.Host()->RunFrames(1);
    g_trace.clear();
    m_factory->RequestScreen(2);
    m_engine.Host()->RunFrames(1);
    // Number 2 has mode 1: the new screen is built first and the old one is deleted afterwards.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"build 2", "delete 0"})) << "others are built first";
    EXPECT_EQ(m_engine.Engine()->GetScreen()->GetTransitionMode(), CFScreen::TRANSITION_FADE);
    g_trace.clear();
    m_factory->RequestScreen(5);
    m_engine.Host()->RunFrames(1);
    // Number 5 falls in 4..7, with mode 2: the old screen is deleted before the new one is built,
    // and a snapshot sprite is left for the black transition.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"delete 2", "build 5"}));
    EXPECT_EQ(m_engine.Engine()->GetScreen()->GetTransitionMode(), CFScreen::TRANSITION_BLACK);
    EXPECT_NE(m_engine.Engine()->GetSnapshotSprite(), nullptr);
}

TEST_F(FactoryTest, QuitKeepsTheScreenAndEndsTheLoop) {
    m_engine.Host()->RunFrames(1);
    CFScreen* current = m_engine.Engine()->GetScreen();
    m_factory->RequestScreen(9);
    // Number 9 has mode -1 and ends the loop. RunFrames returns true on the frame that handles it,
    // and no screen is built or deleted.
    EXPECT_TRUE(m_engine.Host()->RunFrames(1)) << "the frame that handles 9 ends the loop";
    EXPECT_EQ(m_engine.Engine()->GetScreen(), current);
    // 42 lies outside every row of the transition table above.
    m_factory->RequestScreen(42); // no such screen: nothing happens
    m_engine.Host()->RunFrames(1);
    EXPECT_EQ(m_engine.Engine()->GetScreen(), current);
}

// The game's own factory, for a number whose screen it cannot make: the old screen must stay.
class CRefusingFactory : public CScreenFactory {
protected:
    // Construct is not overridden, and CanConstruct refuses every number.
    bool CanConstruct(int) const override { return false; }
};

TEST(ScreenFactoryUnbuilt, KeepsTheCurrentScreenAndSaysWhy) {
    CTestEngine engine;
    CRefusingFactory factory;
    auto* current = new CTraceScreen(0);
    engine.Engine()->SetScreen(current, CFScreen::TRANSITION_NONE, 0.0f);
    g_trace.clear();
    // The factory is not the engine's queue here; CreateScreen is called directly, and the log
    // line shows that SCREEN_MAP is number 3.
    factory.CreateScreen(CScreenFactory::SCREEN_MAP);
    EXPECT_EQ(engine.Engine()->GetScreen(), current);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_TRUE(engine.Host()->GetLog().Contains("[E] Screen factory: screen 3"));
}

} // namespace
