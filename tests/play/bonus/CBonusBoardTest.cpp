// The bonus boards' frame on the real in-game screen and data set: the order of the states, the wait
// for the hint character, the statistics rows, the tutorial windows with their arrows and the presses
// that close them, the refused window, and play standing still under the time-out window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFMouse.h"
#include "game/play/board/StatisticsRow.h"
#include "game/play/bonus/CBonusLevel1.h"
#include "game/play/bonus/CBonusLevel3.h"
#include "tests/play/BonusFixture.h"

namespace {

// ---- statistics rows ----

TEST(StatisticsRow, CountsFromItsStartFrameAndNeverPassesItsTarget) {
    struct Case {
        const char* what;
        int startFrame;
        float countTime;
        int target;
        std::vector<float> steps;
        std::vector<int> frames;
        float shown;
    } cases[] = {
        {"before its start frame", 12, 0.53f, 53, {0.1f, 0.1f}, {9, 10}, 0.0f},
        {"from the frame before its start frame", 12, 0.53f, 53, {0.1f}, {11}, 10.0f},
        {"one tenth of its time", 18, 0.5f, 40, {0.05f}, {20}, 4.0f},
        {"a press counts 5 s at once", 24, 0.68f, 240, {5.0f}, {23}, 240.0f},
        {"a long frame is held at the target", 12, 0.53f, 9, {0.3f, 0.3f, 0.3f}, {12, 13, 14}, 9.0f},
        {"a window shorter than the start frame", 24, 0.53f, 30, {0.1f, 0.1f, 0.1f}, {18, 19, 19}, 0.0f},
        {"on through the closing frames", 24, 0.5f, 10, {0.1f, 0.1f}, {29, 37}, 4.0f},
        {"no counting time", 12, 0.0f, 7, {0.01f}, {12}, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatisticsRow row = StatisticsRow::Make(c.startFrame, c.countTime, c.target);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            row.Advance(c.steps[i], c.frames[i]);
            EXPECT_LE(row.shown, static_cast<float>(c.target));
        }
        EXPECT_NEAR(row.shown, c.shown, 1e-3f);
    }
}

TEST(StatisticsRow, WritesCountsAndTimes) {
    struct Case {
        float shown;
        bool asTime;
        const char* text;
    } cases[] = {
        {0.0f, true, "0:00"},   {9.99f, true, "0:09"}, {59.9f, true, "0:59"},       {60.0f, true, "1:00"},
        {125.5f, true, "2:05"}, {0.0f, false, "0"},    {12345.7f, false, "12,345"}, {99.99f, false, "99"},
    };
    for (const Case& c : cases) {
        StatisticsRow row;
        row.shown = c.shown;
        EXPECT_EQ(row.Text(c.asTime), c.text) << c.shown;
    }
}

// ---- the field ----

// The games are written for the 10 x 10 board; without the data set's layout the field has no cells.
TEST(BonusBoardField, AFieldOfAnotherSizeIsRefused) {
    CTestEngine engine;
    CPlayScene scene;
    engine.Host()->GetLog().ClearLines();
    for (int kind : {1, 2}) {
        EXPECT_EQ(CGameProcess::CreateBoard(scene, kind, false, 0), nullptr) << kind;
    }
    EXPECT_EQ(engine.Host()->GetLog().Count("[E] Bonus board: the field layout has 0 cells"), 2);
    CBonusLevel1 board(scene);
    EXPECT_FALSE(board.IsUsable());
    board.Update(0.1f);
    board.Render();
}

// ---- the frame on the in-game screen ----

class BonusFrameTest : public BonusFixture {
protected:
    // The board's states in order of entry, until play starts.
    std::vector<int> StatesUntilPlay() {
        std::vector<int> states;
        RunUntil([&] {
            int state = Bonus() != nullptr ? Bonus()->GetState() : -1;
            if (state >= 0 && (states.empty() || states.back() != state)) {
                states.push_back(state);
            }
            return state == CLevelBase::STATE_PLAY;
        });
        return states;
    }
};

TEST_F(BonusFrameTest, BoardsOfBothKindsRunTheFrameStatesInOrder) {
    struct Case {
        int level;
        int event;
        std::vector<int> states;
    } cases[] = {
        {53, 0, {12, 1, 3, 4}},
        {51, 0, {12, 1, 3, 4}},
        // The data set has no window for this event: the board says so and goes on within the frame.
        {53, 9, {12, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " event " << c.event);
        PatchLevel(c.level, [&](std::uint8_t* record) {
            RecordBytes::WriteI32(record, LevelRecord::OFFSET_EVENT_NUMBER, c.event);
        });
        Open(c.level);
        ASSERT_NE(Bonus(), nullptr);
        EXPECT_EQ(Bonus()->GetBonusKind(), c.level == 53 ? 1 : 2);
        EXPECT_EQ(StatesUntilPlay(), c.states);
        EXPECT_EQ(Host()->GetLog().Contains("[W] Board: no window \"Event_Before_9\""), c.event == 9);
        Engine()->ReleaseScreen();
    }
    // Each class is the one its statistics window names.
    Open(53);
    EXPECT_NE(Board<CBonusLevel3>(), nullptr);
    Engine()->ReleaseScreen();
    Open(51);
    EXPECT_NE(Board<CBonusLevel1>(), nullptr);
}

TEST_F(BonusFrameTest, TheGameWaitsForTheCharacterEvenWhenItsOpeningIsCutShort) {
    Open(53);
    ASSERT_NE(Bonus(), nullptr);
    EXPECT_EQ(Bonus()->GetState(), CBonusBoard::STATE_WAIT_CHARACTER);
    Host()->RunFrames(3);
    EXPECT_EQ(Bonus()->GetState(), CBonusBoard::STATE_WAIT_CHARACTER) << "the opening still plays";
    // A potion low at once sends the character out of its opening into the stuck state.
    Game()->GetGiggle()->SetState(CGiggle::STATE_STUCK);
    Host()->RunFrames(1);
    EXPECT_EQ(Bonus()->GetState(), CLevelBase::STATE_INTRO);
}

TEST_F(BonusFrameTest, TutorialWindowsOpenOncePerPlayerWithTheirArrows) {
    // Kind 2: message 47 at once with the arrow at cell 64 and the clock paused, then 48 without an
    // arrow; closing 48 sends the character cheering with message 1.
    Open(51);
    ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
    Host()->RunFrames(1);
    CGiggle* giggle = Game()->GetGiggle();
    EXPECT_EQ(Bonus()->GetTutorialStep(), 1);
    EXPECT_EQ(giggle->GetMessageId(), 47);
    EXPECT_TRUE(Profile()->GetOneTimeFlag(238));
    EXPECT_FALSE(Profile()->GetOneTimeFlag(239));
    EXPECT_TRUE(Potion()->IsPaused());
    ASSERT_NE(Bonus()->GetTutorialArrow(), nullptr);
    EXPECT_EQ(Bonus()->GetTutorialArrow()->GetEffectName(), "arrow_tutorial");
    EXPECT_FLOAT_EQ(Bonus()->GetTutorialArrow()->GetX(), Bonus()->GetCell(64)->GetX());
    EXPECT_FLOAT_EQ(Bonus()->GetTutorialArrow()->GetY(), Bonus()->GetCell(64)->GetY());
    Press(300, 100);
    EXPECT_EQ(Bonus()->GetTutorialStep(), 0);
    EXPECT_FALSE(Potion()->IsPaused());
    Host()->RunFrames(1);
    EXPECT_EQ(Bonus()->GetTutorialStep(), 2);
    EXPECT_EQ(giggle->GetMessageId(), 48);
    EXPECT_EQ(Bonus()->GetTutorialArrow(), nullptr);
    Press(300, 100);
    EXPECT_EQ(Bonus()->GetTutorialStep(), 0);
    EXPECT_EQ(giggle->GetState(), 16);
    EXPECT_EQ(giggle->GetQueue(), std::deque<int>{1});
    Host()->RunFrames(30);
    EXPECT_EQ(Bonus()->GetTutorialStep(), 0) << "each window once";
    Engine()->ReleaseScreen();

    // Kind 1: message 45 at the first real item, 46 at the first fake (whichever comes first), the
    // arrow at the item's cell.
    Open(53);
    ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
    auto* catcher = Board<CBonusLevel3>();
    std::set<int> messages;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(RunUntil([&] { return catcher->GetTutorialStep() != 0; }));
        int message = Game()->GetGiggle()->GetMessageId();
        messages.insert(message);
        EXPECT_EQ(message, catcher->GetLastKind() == 0 ? 45 : 46);
        ASSERT_NE(catcher->GetTutorialArrow(), nullptr);
        EXPECT_FLOAT_EQ(catcher->GetTutorialArrow()->GetX(), catcher->GetCell(catcher->GetLastCell())->GetX());
        EXPECT_FALSE(Potion()->IsPaused()) << "this game does not run against the clock";
        Click(200, 100);
    }
    EXPECT_EQ(messages, (std::set<int>{45, 46}));
    EXPECT_TRUE(Profile()->GetOneTimeFlag(236));
    EXPECT_TRUE(Profile()->GetOneTimeFlag(237));
}

TEST_F(BonusFrameTest, OnlyAPressStrictlyInsideTheHintWindowClosesAStep) {
    Open(51);
    ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
    Host()->RunFrames(1);
    ASSERT_EQ(Bonus()->GetTutorialStep(), 1);
    const float edges[][2] = {{150, 100}, {420, 100}, {300, 60}, {300, 145}, {500, 300}};
    for (const auto& at : edges) {
        Click(at[0], at[1]);
        EXPECT_EQ(Bonus()->GetTutorialStep(), 1) << at[0] << ", " << at[1];
    }
    // A right press inside closes nothing either.
    Host()->MoveMouse(300, 100);
    Host()->ButtonDown(2);
    Host()->RunFrames(1);
    Host()->ButtonUp(2);
    Host()->RunFrames(1);
    EXPECT_EQ(Bonus()->GetTutorialStep(), 1);
    Click(151, 61);
    EXPECT_NE(Bonus()->GetTutorialStep(), 1);
}

TEST_F(BonusFrameTest, AWindowTheCharacterRefusesOpensNoStepAndIsAskedForAgain) {
    // Without the game's own parts no potion moves the character, so it stays where the test puts it.
    CGameProcess::SetPartsFactory(nullptr);
    Open(51);
    ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
    CGiggle* giggle = Game()->GetGiggle();
    giggle->SetState(CGiggle::STATE_STUCK); // where it takes no tutorial window
    Host()->RunFrames(3);
    EXPECT_EQ(Bonus()->GetTutorialStep(), 0);
    EXPECT_FALSE(Profile()->GetOneTimeFlag(238)) << "the window was never shown";
    EXPECT_NE(giggle->GetMessageId(), 47);
    // The game is not frozen behind a window that is not there.
    Press(Bonus()->GetCell(50)->GetX(), Bonus()->GetCell(50)->GetY());
    EXPECT_EQ(Bonus()->GetState(), CBonusBoard::STATE_FALLING);
    ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
    giggle->SetState(CGiggle::STATE_BEFORE_END);
    Host()->RunFrames(1);
    EXPECT_EQ(Bonus()->GetTutorialStep(), 1);
    EXPECT_EQ(giggle->GetMessageId(), 47);
    EXPECT_TRUE(Profile()->GetOneTimeFlag(238));
    Engine()->ReleaseScreen();
    CGameProcess::SetPartsFactory(&CInGameParts::Create);
}

TEST_F(BonusFrameTest, ThePressThatClosesAStepLeavesTheGameAlone) {
    Open(53);
    ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
    auto* catcher = Board<CBonusLevel3>();
    ASSERT_TRUE(RunUntil([&] { return catcher->GetTutorialStep() != 0; }));
    float timer = catcher->GetSpawnTimer();
    std::vector<float> lifetimes;
    for (const PopItem& item : catcher->GetItems()) {
        lifetimes.push_back(item.lifetime);
    }
    Press(300, 100);
    EXPECT_EQ(catcher->GetTutorialStep(), 0);
    EXPECT_EQ(catcher->GetSpawnTimer(), timer);
    for (std::size_t i = 0; i < lifetimes.size(); ++i) {
        EXPECT_EQ(catcher->GetItems()[i].lifetime, lifetimes[i]);
    }
    Host()->RunFrames(1);
    EXPECT_LT(catcher->GetSpawnTimer(), timer) << "the next frame plays";
}

// The goal scroll names what a game's marks count from the board's first frame, before anything is
// counted, through a restart, and no longer once the board has gone; the colour groups game shows its
// colour goals instead, labelled by the scroll itself.
TEST_F(BonusFrameTest, EachGameLabelsItsMarksBeforeTheFirstUntilTheBoardGoes) {
    const struct {
        int level;
        const wchar_t* word; // null: no label
    } cases[] = {{52, L"train"}, {53, L"Hits"}, {54, L"Gems"}, {55, L"caught"}, {51, nullptr}};
    auto label = [this] {
        const wchar_t* text = Engine()->GetResources()->GetText("item_scroll_marks");
        return std::wstring(text != nullptr ? text : L"(no key)");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Open(c.level);
        ASSERT_NE(Bonus(), nullptr);
        const std::wstring first = label();
        if (c.word == nullptr) {
            EXPECT_EQ(first, L"");
        } else {
            EXPECT_NE(first.find(c.word), std::wstring::npos) << std::string(first.begin(), first.end());
        }
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        EXPECT_EQ(label(), first);
        Game()->RequestRestart();
        Host()->RunFrames(1);
        ASSERT_NE(Bonus(), nullptr);
        EXPECT_EQ(label(), first) << "the game built afresh";
        Engine()->ReleaseScreen();
        EXPECT_EQ(label(), L"") << "gone with the board";
    }
}

TEST_F(BonusFrameTest, PlayStandsStillUnderTheTimeOutWindowAndItsRestartRebuildsTheGame) {
    SkipTutorials();
    for (int level : {53, 51}) {
        SCOPED_TRACE(level);
        Open(level);
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        Host()->RunFrames(20);
        // What the screen does when the potion runs dry.
        CGiggle* giggle = Game()->GetGiggle();
        giggle->DeleteWindow();
        giggle->ShowMessage(CGiggle::MESSAGE_RESTART, true);
        giggle->SetActive(false);
        CBonusBoard* before = Bonus();
        std::vector<CChip*> chips;
        for (CBoardCell* cell : before->GetCells()) {
            chips.push_back(cell->GetChip());
        }
        auto* catcher = Board<CBonusLevel3>();
        float timer = catcher != nullptr ? catcher->GetSpawnTimer() : 0.0f;
        for (int i = 0; i < 40; ++i) {
            ClickCell(before->GetCell(i * 2));
        }
        EXPECT_EQ(before->GetState(), CLevelBase::STATE_PLAY);
        if (catcher != nullptr) {
            EXPECT_EQ(catcher->GetSpawnTimer(), timer);
        }
        for (std::size_t i = 0; i < chips.size(); ++i) {
            EXPECT_EQ(before->GetCells()[i]->GetChip(), chips[i]) << i;
        }
        // The window's button restarts the level: the same game, built afresh.
        Game()->RequestRestart();
        giggle->SetActive(true);
        Host()->RunFrames(1);
        ASSERT_NE(Bonus(), nullptr);
        EXPECT_EQ(Bonus()->GetBonusKind(), level == 53 ? 1 : 2);
        EXPECT_EQ(Bonus()->GetState(), CLevelBase::STATE_INTRO) << "the field comes into view again";
        EXPECT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        Engine()->ReleaseScreen();
    }
}

} // namespace
