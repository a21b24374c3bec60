// Catch the real items on the real in-game screen: the cadence of the items and their hiding, the caps
// of twenty per kind, the clicks on real, fake and going items with the marks of the goal panel, and
// the end once the fortieth item has gone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/bonus/CBonusLevel3.h"
#include "game/play/hud/CItemScrolls.h"
#include "tests/play/BonusFixture.h"

namespace {

class BonusLevel3Test : public BonusFixture {
protected:
    void SetUp() override {
        BonusFixture::SetUp();
        SkipTutorials();
        Open(53);
        ASSERT_TRUE(RunToState(CLevelBase::STATE_PLAY));
        m_board = Board<CBonusLevel3>();
        ASSERT_NE(m_board, nullptr);
    }
    // The first item of that kind still on its cell, or null.
    const PopItem* Alive(bool fake) const {
        for (const PopItem& item : m_board->GetItems()) {
            if (item.cell != -1 && (item.fake != 0) == fake) {
                return &item;
            }
        }
        return nullptr;
    }
    // The mark slots of the goal panel shown, as their frames (-1 hidden).
    std::vector<int> Marks() const {
        std::vector<int> frames;
        CFAnimation* list = Game()->GetItemScrolls()->GetBonusIcon();
        for (int i = 0; i < CBonusLevel3::MARK_SLOTS; ++i) {
            CFAnimation* slot = list->GetSubstituted(i, 0);
            frames.push_back(slot->IsVisible() ? slot->GetCurrentFrame() : -1);
        }
        return frames;
    }
    CBonusLevel3* m_board = nullptr;
};

TEST_F(BonusLevel3Test, ItemsComeEveryThreeQuarterSecondsStayTwoAndStopAtTwentyOfEachKind) {
    EXPECT_TRUE(m_board->GetItems().empty());
    std::vector<int> spawnFrames;
    int total = 0;
    int most = 0;
    for (int frame = 0; frame < 2000 && m_board->GetState() == CLevelBase::STATE_PLAY; ++frame) {
        Host()->RunFrames(1);
        int count = m_board->GetNormalCount() + m_board->GetFakeCount();
        if (count != total) {
            spawnFrames.push_back(frame);
            total = count;
        }
        int onCells = 0;
        for (const PopItem& item : m_board->GetItems()) {
            onCells += item.cell != -1 ? 1 : 0;
            EXPECT_LE(item.lifetime, CBonusLevel3::LIFETIME_SECONDS);
        }
        most = std::max(most, onCells);
    }
    ASSERT_EQ(spawnFrames.size(), 40u);
    // 0.75 s at 0.05 s a frame: the first after 15 frames of play, then one every 15 frames.
    EXPECT_EQ(spawnFrames[0], 14);
    for (std::size_t i = 1; i < spawnFrames.size(); ++i) {
        EXPECT_EQ(spawnFrames[i] - spawnFrames[i - 1], 15) << i;
    }
    EXPECT_EQ(m_board->GetNormalCount(), 20);
    EXPECT_EQ(m_board->GetFakeCount(), 20);
    EXPECT_EQ(most, 3) << "each item lives 2 s, one comes every 0.75 s";
    EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_LEVEL_END);
    EXPECT_TRUE(m_board->GetItems().empty());
    EXPECT_EQ(CountSound(CBonusLevel3::SOUND_NEW_ITEM), 40);
}

TEST_F(BonusLevel3Test, AnItemLeftAloneHidesAfterTwoSecondsAndCannotBeCaughtThen) {
    ASSERT_TRUE(RunUntil([&] { return !m_board->GetItems().empty(); }));
    const int firstCell = m_board->GetItems().front().cell;
    const CFAnimation* firstAnimation = m_board->GetItems().front().animation.get();
    CBoardCell* cell = m_board->GetCell(firstCell);
    // Alive for 2.0 s (40 frames of 0.05 s, give or take the rounding of the countdown), then hidden.
    Host()->RunFrames(39);
    EXPECT_EQ(m_board->GetItems().front().cell, firstCell);
    Host()->RunFrames(3);
    ASSERT_EQ(m_board->GetItems().front().animation.get(), firstAnimation);
    EXPECT_EQ(m_board->GetItems().front().cell, -1);
    int hits = m_board->GetHits();
    ClickCell(cell);
    EXPECT_EQ(m_board->GetHits(), hits);
    EXPECT_EQ(m_board->GetMisses(), 0);
    // Gone from the list once its hide has played.
    EXPECT_TRUE(RunUntil(
        [&] {
            for (const PopItem& item : m_board->GetItems()) {
                if (item.animation.get() == firstAnimation) {
                    return false;
                }
            }
            return true;
        },
        20));
}

TEST_F(BonusLevel3Test, ClicksCatchRealItemsAndFakesTakeMarksBack) {
    int score = Game()->GetScoreKeeper()->GetTotal(0);
    // A fake while nothing is caught: its sound, no miss.
    ASSERT_TRUE(RunUntil([&] { return Alive(true) != nullptr; }));
    Host()->ClearSoundCalls();
    ClickCell(m_board->GetCell(Alive(true)->cell));
    EXPECT_EQ(CountSound(CBonusLevel3::SOUND_FAKE), 1);
    EXPECT_EQ(m_board->GetHits(), 0);
    EXPECT_EQ(m_board->GetMisses(), 0);
    // Two real ones: 20 points and a gold mark each.
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(RunUntil([&] { return Alive(false) != nullptr; }));
        const PopItem* item = Alive(false);
        CFAnimation* animation = item->animation.get();
        ClickCell(m_board->GetCell(item->cell));
        EXPECT_EQ(m_board->GetHits(), n);
        for (const PopItem& left : m_board->GetItems()) {
            if (left.animation.get() == animation) {
                EXPECT_EQ(left.cell, -1) << "going, playing its destroy";
            }
        }
    }
    EXPECT_EQ(Game()->GetScoreKeeper()->GetTotal(0), score + 2 * CBonusLevel3::POINTS_PER_CATCH);
    std::vector<int> marks(CBonusLevel3::MARK_SLOTS, -1);
    marks[0] = marks[1] = 0;
    EXPECT_EQ(Marks(), marks);
    // A fake now takes a catch back as a miss: one gold and one red mark.
    ASSERT_TRUE(RunUntil([&] { return Alive(true) != nullptr; }));
    ClickCell(m_board->GetCell(Alive(true)->cell));
    EXPECT_EQ(m_board->GetHits(), 1);
    EXPECT_EQ(m_board->GetMisses(), 1);
    marks[1] = 1;
    EXPECT_EQ(Marks(), marks);
    EXPECT_EQ(m_board->Result(), 3);
    // An empty cell changes nothing.
    for (CBoardCell* cell : m_board->GetCells()) {
        bool taken = false;
        for (const PopItem& item : m_board->GetItems()) {
            taken = taken || item.cell == cell->GetNumber();
        }
        if (!taken) {
            ClickCell(cell);
            break;
        }
    }
    EXPECT_EQ(m_board->GetHits(), 1);
    EXPECT_EQ(m_board->GetMisses(), 1);
}

TEST_F(BonusLevel3Test, TheGameEndsOnlyAfterTheLastItemHasGoneAndShowsItsStatistics) {
    ASSERT_TRUE(RunUntil([&] { return m_board->GetNormalCount() + m_board->GetFakeCount() == 40; }));
    EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_PLAY) << "the fortieth item is still on the board";
    ASSERT_TRUE(RunUntil([&] { return m_board->GetItems().empty(); }, 200));
    Host()->RunFrames(1);
    EXPECT_EQ(m_board->GetState(), CLevelBase::STATE_LEVEL_END);
    ASSERT_TRUE(RunToState(CLevelBase::STATE_STATISTICS));
    ASSERT_NE(m_board->GetMessage(), nullptr);
    EXPECT_EQ(m_board->GetMessage()->GetAnimation()->GetModuleName(), "Bonus_Level_3_statistics");
    EXPECT_EQ(m_board->GetStatistics().GetRowCount(), 3);
    // A press on the window speeds it up and every started row reaches its target.
    Host()->RunFrames(12);
    Press(600, 500);
    EXPECT_EQ(m_board->GetMessage()->GetAnimation()->GetSpeed(), CBonusBoard::ROW_PRESS_SPEED);
    const CLevelStatistics& statistics = m_board->GetStatistics();
    for (int i = 0; i < statistics.GetRowCount(); ++i) {
        EXPECT_EQ(statistics.GetRow(i).shown, static_cast<float>(statistics.GetRow(i).target)) << i;
    }
    EXPECT_EQ(Text("REGULAR_LEVELS_STATISTICS_3_3_00"), "0");
}

} // namespace
