// The regular board's tutorial and one-time tips in the in-game screen on the headless host, with the
// real levels and the pointer scripted through the host: each tip on its level once per player and
// never in duels, while a restart or another screen is asked for, or while the character is stuck; the
// tip's text closes steps 3..9 but 7; level 1's question, lesson and the tip after the first chain; the
// hints question; the lesson's button going with its window; the recolour lesson's end.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/board/CBoardTutorial.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "tests/play/BonusFixture.h"

namespace {

constexpr int FIRST_TIP_FLAG = 209;
constexpr int LAST_TIP_FLAG = 233;
constexpr int NO_MESSAGE = -1;

class TutorialTest : public BonusFixture {
protected:
    void SetUp() override {
        BonusFixture::SetUp();
        for (int id : {2, 4, 6, 8, 9, 10}) {
            Engine()->GetSound()->LoadEffect(id, "sfx/sounds/click.ogg");
        }
    }
    CGameField* Field() const { return Board<CGameField>(); }
    CGiggle* Character() const { return Game()->GetGiggle(); }
    // Every tip of the regular board marked shown except the ones listed; tutorial on.
    void OnlyTipsDue(const std::vector<int>& due) {
        for (int flag = FIRST_TIP_FLAG; flag <= LAST_TIP_FLAG; ++flag) {
            Profile()->SetOneTimeFlag(flag, true);
        }
        for (int flag : due) {
            Profile()->SetOneTimeFlag(flag, false);
        }
        Profile()->SetTutorialEnabled(true);
    }
    // Frames until the player's turn (an event window before it is answered), then one more, in which
    // the board opens what its turn's first frame brings.
    bool ToTurn() {
        bool reached = RunUntil([&] {
            CGameField* field = Field();
            if (field != nullptr && field->GetMessage() != nullptr && field->GetMessage()->GetButton(0) != nullptr) {
                ClickButton(field->GetMessage()->GetButton(0));
            }
            return field != nullptr && field->IsPlayersTurn();
        });
        Host()->RunFrames(1);
        return reached;
    }
    void ClickButton(CFButton* button) {
        ASSERT_NE(button, nullptr);
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        button->GetRect(&x, &y, &w, &h);
        Click(x + w / 2, y + h / 2);
    }
    void ClickTipText() { Press(285.0f, 100.0f); }
    // Drags a chain through `cells` with the pointer.
    void Draw(const std::vector<CBoardCell*>& cells) {
        Host()->MoveMouse(cells.front()->GetX(), cells.front()->GetY());
        Host()->RunFrames(1);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        for (std::size_t i = 1; i < cells.size(); ++i) {
            Host()->MoveMouse(cells[i]->GetX(), cells[i]->GetY());
            Host()->RunFrames(1);
        }
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    void DrawBestChain() { Draw(Field()->GetMoveIndicator()->GetCandidates().front().cells); }
    bool InRoot(const CFButton* button) const { return Game()->GetWidgets()->HasObject(button); }
};

// Each tip shows on its level when its flags say so, with its step, the character held (all but the
// lesson) and its flag set; once shown it is not shown again on the level's next start.
TEST_F(TutorialTest, TipsShowOnTheirLevelsOncePerPlayer) {
    struct Row {
        int level;
        std::vector<int> due;
        bool tutorialOff;
        bool afterChain;
        int message;
        int step;
        int marks;
    } rows[] = {
        {1, {209, 210, 211}, false, false, 21, 1, NO_MESSAGE},
        {1, {210, 211}, false, false, 23, 2, NO_MESSAGE},
        {1, {211}, false, false, 24, 3, 211},
        {1, {209, 210, 211}, true, false, NO_MESSAGE, 0, NO_MESSAGE},
        {2, {218, 219, 213}, false, false, 22, 12, 218},
        {2, {219, 213}, false, false, 28, 8, 219},
        {2, {213}, false, false, NO_MESSAGE, 0, NO_MESSAGE},
        {2, {213}, false, true, 26, 5, 213},
        {2, {213}, true, true, NO_MESSAGE, 0, NO_MESSAGE},
        {3, {221, 214}, false, false, 33, 8, 221},
        {3, {214}, false, true, 27, 6, 214},
        {7, {227}, false, false, 29, 8, 227},
        {10, {220}, true, false, 32, 8, 220},
        {13, {228}, false, false, 38, 8, 228},
        {17, {225}, false, false, 36, 8, 225},
        {20, {222}, false, false, 34, 8, 222},
        {22, {224}, false, false, 30, 8, 224},
        {23, {233}, false, false, 31, 9, 233},
        {27, {226}, false, false, 37, 8, 226},
        {30, {223}, false, false, 35, 8, 223},
        {33, {229}, false, false, 39, 8, 229},
        {37, {230}, false, false, 40, 8, 230},
        {40, {231, 232}, false, false, 41, 8, 231},
        {40, {232}, false, false, 42, 8, 232},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "level " << row.level << " message " << row.message);
        OnlyTipsDue(row.due);
        Profile()->SetTutorialEnabled(!row.tutorialOff);
        Open(row.level);
        ASSERT_TRUE(ToTurn());
        if (row.afterChain) {
            EXPECT_EQ(Field()->GetTutorialStep(), 0) << "waits for the level's first chain";
            DrawBestChain();
            ASSERT_TRUE(Field()->IsChainResolved());
            ASSERT_TRUE(ToTurn());
        }
        EXPECT_EQ(Field()->GetTutorialStep(), row.step);
        if (row.message == NO_MESSAGE) {
            EXPECT_LT(Character()->GetMessageId(), CGiggle::MESSAGE_FIRST_INFO);
            continue;
        }
        EXPECT_EQ(Character()->GetMessageId(), row.message);
        EXPECT_EQ(Character()->IsActive(), row.message == 23) << "only the lesson leaves the character free";
        if (row.marks == NO_MESSAGE) {
            continue;
        }
        EXPECT_TRUE(Profile()->GetOneTimeFlag(row.marks));
        Game()->RequestRestart();
        ASSERT_TRUE(ToTurn());
        EXPECT_NE(Character()->GetMessageId(), row.message) << "shown once";
    }
}

// Tips wait: never in a duel; not while the character is stuck (no move, potion low), which would
// otherwise hold play with no window to answer; not while a screen or a restart is asked for.
TEST_F(TutorialTest, TipsWaitInDuelsForAStuckCharacterAndForScreenRequests) {
    m_queue->build = [](int) -> CFScreen* { return new CGameProcess(true, 0); };
    OnlyTipsDue({209, 210, 211});
    Open(1);
    ASSERT_TRUE(ToTurn());
    Host()->RunFrames(5);
    EXPECT_EQ(Field()->GetTutorialStep(), 0) << "a duel";
    EXPECT_FALSE(Profile()->GetOneTimeFlag(209));

    // A potion low from the start keeps the character stuck with its warning.
    m_queue->build = [](int) -> CFScreen* { return new CGameProcess(false, 0); };
    PatchLevel(1,
               [](std::uint8_t* record) { RecordBytes::WriteI32(record, LevelRecord::OFFSET_POTION_LOW_MARK, 1000); });
    OnlyTipsDue({});
    Open(1);
    ASSERT_TRUE(ToTurn());
    ASSERT_TRUE(RunUntil([&] { return Character()->GetState() == CGiggle::STATE_STUCK; }, 100));
    Profile()->SetOneTimeFlag(211, false);
    Host()->RunFrames(5);
    EXPECT_EQ(Character()->GetMessageId(), CGiggle::MESSAGE_POTION_LOW);
    EXPECT_EQ(Field()->GetTutorialStep(), 0);
    EXPECT_TRUE(Character()->IsActive()) << "input and the potion go on";
    EXPECT_FALSE(Profile()->GetOneTimeFlag(211)) << "the tip is still owed";
    // The potion tip is the one window the stuck character takes over its warning.
    Profile()->SetOneTimeFlag(PlayerProfile::FLAG_POTION_LOW_TIP, false);
    Host()->RunFrames(1);
    EXPECT_EQ(Field()->GetTutorialStep(), CGameField::TUTORIAL_POTION_LOW);
    EXPECT_EQ(Character()->GetMessageId(), CGiggle::MESSAGE_TUTORIAL_SWAP);
    EXPECT_FALSE(Character()->IsActive());
    EXPECT_TRUE(Profile()->GetOneTimeFlag(PlayerProfile::FLAG_POTION_LOW_TIP));
    ClickTipText();
    Host()->RunFrames(1);
    EXPECT_EQ(Field()->GetTutorialStep(), 0);
    EXPECT_EQ(Character()->GetMessageId(), CGiggle::MESSAGE_POTION_LOW) << "the warning again";

    PatchLevel(1, [](std::uint8_t*) {});
    OnlyTipsDue({});
    Open(1);
    ASSERT_TRUE(ToTurn());
    Profile()->SetOneTimeFlag(211, false);
    m_queue->RequestScreen(7);
    Field()->Update(0.02f);
    EXPECT_EQ(Field()->GetTutorialStep(), 0) << "another screen is on its way";
    Host()->RunFrames(1);
    Profile()->SetOneTimeFlag(211, false);
    ASSERT_TRUE(ToTurn());
    ClickTipText();
    Profile()->SetOneTimeFlag(211, false);
    Game()->RequestRestart();
    Field()->Update(0.02f);
    EXPECT_EQ(Field()->GetTutorialStep(), 0) << "the level is about to start again";
}

// A press strictly inside the tip's text closes steps 3..9 (not 7) and frees the character; 3, 8 and 9
// then cheer with message 1, 4 brings the potion warning back.
TEST_F(TutorialTest, TipTextClosesStepsThreeToNineButSeven) {
    OnlyTipsDue({});
    Open(1);
    ASSERT_TRUE(ToTurn());
    struct Row {
        int step;
        int next; // the window that follows, or NO_MESSAGE
    } rows[] = {{3, 1}, {4, 20}, {5, NO_MESSAGE}, {6, NO_MESSAGE}, {7, NO_MESSAGE}, {8, 1}, {9, 1}};
    const float outside[][2] = {
        {150.0f, 100.0f}, {420.0f, 100.0f}, {285.0f, 60.0f}, {285.0f, 145.0f}, {500.0f, 100.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        Character()->ShowMessage(24, true);
        Character()->SetActive(false);
        Field()->SetTutorialStep(row.step);
        // Each press is let go in a frame of its own before the next: a release ends its frame's input.
        for (const auto& point : outside) {
            Press(point[0], point[1]);
            EXPECT_EQ(Field()->GetTutorialStep(), row.step) << point[0] << "," << point[1];
            Host()->RunFrames(1);
        }
        Press(151.0f, 61.0f);
        if (row.step == 7) {
            EXPECT_EQ(Field()->GetTutorialStep(), 7);
            EXPECT_FALSE(Character()->IsActive());
            Host()->RunFrames(1);
            Field()->SetTutorialStep(0);
            Character()->SetActive(true);
            continue;
        }
        EXPECT_EQ(Field()->GetTutorialStep(), 0);
        EXPECT_TRUE(Character()->IsActive());
        Host()->RunFrames(1);
        if (row.next != NO_MESSAGE) {
            EXPECT_EQ(Character()->GetMessageId(), row.next);
        }
        if (row.next == 1) {
            EXPECT_EQ(Character()->GetState(), 16);
        }
    }
}

// A new player on level 1: yes to the question opens the lesson; only the lesson's cell starts a chain;
// its button comes once the mouse has pointed and shows the lesson again; the first chain from the cell
// ends the lesson, and the tip after it closes on its text with a cheer.
TEST_F(TutorialTest, LessonFromTheQuestionToTheTipAfterTheFirstChain) {
    Open(1);
    ASSERT_TRUE(ToTurn());
    ASSERT_EQ(Field()->GetTutorialStep(), CGameField::TUTORIAL_QUESTION);
    EXPECT_FALSE(Character()->IsActive());
    CFButton* yes = Field()->GetTutorialButton(0);
    CFButton* no = Field()->GetTutorialButton(1);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_TRUE(InRoot(yes) && InRoot(no));
    EXPECT_EQ(yes->GetAttached().front(), Character()->GetWindow()->GetSubstituted(2, 0));
    EXPECT_EQ(no->GetAttached().front(), Character()->GetWindow()->GetSubstituted(3, 0));
    ClickButton(yes);
    EXPECT_TRUE(Profile()->GetOneTimeFlag(209));
    EXPECT_TRUE(Profile()->IsTutorialEnabled());
    EXPECT_TRUE(Character()->IsActive()) << "the answer frees the character";
    EXPECT_EQ(Field()->GetTutorialButton(1), nullptr);

    ASSERT_EQ(Field()->GetTutorialStep(), CGameField::TUTORIAL_FIRST_CHAIN);
    EXPECT_EQ(Character()->GetMessageId(), 23);
    ASSERT_NE(Field()->GetTutorial().GetMouseAnimation(), nullptr);
    EXPECT_TRUE(Field()->GetTutorial().GetMouseAnimation()->IsPlaying());
    CFButton* replay = Field()->GetTutorialButton(0);
    ASSERT_NE(replay, nullptr);
    EXPECT_FALSE(replay->IsVisible()) << "hidden while the mouse points";
    CBoardCell* lesson = Field()->GetCell(CGameField::LESSON_CELL);
    std::vector<CBoardCell*> chain{lesson, Field()->GetCell(11), Field()->GetCell(12)};
    for (CBoardCell* cell : chain) {
        ASSERT_EQ(cell->GetChip()->GetColour(), lesson->GetChip()->GetColour()) << "the level's own chain";
    }
    Draw({chain[2], chain[1], chain[0]});
    EXPECT_FALSE(Field()->IsChainResolved()) << "another cell cannot start the lesson's chain";
    EXPECT_TRUE(Field()->GetChain().empty());
    ASSERT_TRUE(RunUntil([&] { return replay->IsVisible(); }, 200));

    ClickButton(replay);
    Host()->RunFrames(1);
    ASSERT_EQ(Field()->GetTutorialStep(), CGameField::TUTORIAL_FIRST_CHAIN) << "the lesson again";
    ASSERT_NE(Field()->GetTutorialButton(0), nullptr);
    EXPECT_TRUE(InRoot(Field()->GetTutorialButton(0)));
    EXPECT_TRUE(Field()->GetTutorial().GetMouseAnimation()->IsPlaying());

    Draw(chain);
    EXPECT_TRUE(Field()->IsChainResolved());
    EXPECT_TRUE(Profile()->GetOneTimeFlag(210));
    EXPECT_EQ(Field()->GetTutorial().GetMouseAnimation(), nullptr);
    EXPECT_EQ(Field()->GetTutorialButton(0), nullptr);
    ASSERT_TRUE(ToTurn());
    ASSERT_EQ(Field()->GetTutorialStep(), 3);
    EXPECT_EQ(Character()->GetMessageId(), 24);
    ClickTipText();
    Host()->RunFrames(1);
    EXPECT_EQ(Field()->GetTutorialStep(), 0);
    EXPECT_EQ(Character()->GetMessageId(), 1);
    EXPECT_TRUE(Profile()->GetOneTimeFlag(211));
}

// No to the question: the tutorial is off, the character is free again and its cheer shows; no lesson.
TEST_F(TutorialTest, NoToTheQuestionTurnsTheTutorialOffAndCheers) {
    Open(1);
    ASSERT_TRUE(ToTurn());
    ClickButton(Field()->GetTutorialButton(1));
    EXPECT_FALSE(Profile()->IsTutorialEnabled());
    EXPECT_TRUE(Profile()->GetOneTimeFlag(209));
    EXPECT_TRUE(Character()->IsActive());
    EXPECT_EQ(Character()->GetState(), 16);
    Host()->RunFrames(1);
    EXPECT_EQ(Character()->GetMessageId(), 1) << "the queued cheer shows";
    Host()->RunFrames(30);
    EXPECT_EQ(Field()->GetTutorialStep(), 0);
}

// The hints question on level 2: its first button turns hints off, its second on; either frees the
// character.
TEST_F(TutorialTest, HintsQuestionSetsHintsOnOrOff) {
    for (int which : {0, 1}) {
        SCOPED_TRACE(which);
        OnlyTipsDue({218});
        Profile()->SetHintsOn(which == 0);
        Open(2);
        ASSERT_TRUE(ToTurn());
        ASSERT_EQ(Field()->GetTutorialStep(), CGameField::TUTORIAL_HINTS_QUESTION);
        ClickButton(Field()->GetTutorialButton(which));
        EXPECT_EQ(Profile()->AreHintsOn(), which == 1);
        EXPECT_EQ(Field()->GetTutorialStep(), 0);
        EXPECT_TRUE(Character()->IsActive());
        EXPECT_EQ(Field()->GetTutorialButton(0), nullptr);
        EXPECT_EQ(Field()->GetTutorialButton(1), nullptr);
    }
}

// A window that replaces the lesson's takes the lesson's button off the screen with it (its picture was
// part of the old window); the pointer may then pass where it was.
TEST_F(TutorialTest, LessonButtonGoesWithItsWindow) {
    OnlyTipsDue({210});
    Open(1);
    ASSERT_TRUE(ToTurn());
    ASSERT_EQ(Field()->GetTutorialStep(), CGameField::TUTORIAL_FIRST_CHAIN);
    CFButton* replay = Field()->GetTutorialButton(0);
    ASSERT_NE(replay, nullptr);
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    replay->GetRect(&x, &y, &w, &h);
    Character()->ShowMessage(3, true);
    EXPECT_EQ(Field()->GetTutorialButton(0), nullptr);
    EXPECT_FALSE(InRoot(replay));
    Click(x + w / 2, y + h / 2);
    Host()->RunFrames(2);
    EXPECT_EQ(Field()->GetTutorialStep(), CGameField::TUTORIAL_FIRST_CHAIN);
}

// The recolour lesson ends with the recolour (or a right press): its window closes; outside it nothing.
TEST_F(TutorialTest, RecolourLessonEndsWithItsWindow) {
    OnlyTipsDue({});
    Open(1);
    ASSERT_TRUE(ToTurn());
    Character()->ShowMessage(44, true);
    Field()->EndRecolourLesson();
    EXPECT_EQ(Character()->GetMessageId(), 44) << "no lesson running";
    Field()->SetTutorialStep(CGameField::TUTORIAL_RECOLOUR_CHOSEN);
    Field()->EndRecolourLesson();
    EXPECT_EQ(Field()->GetTutorialStep(), 0);
    EXPECT_EQ(Character()->GetMessageId(), -1) << "closing";
}

} // namespace
