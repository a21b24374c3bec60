// The score keeper: cluster and item points, reward bonuses, combos (and that blasts never count as
// one), no combos on bonus levels, and the shown score counting up to the total in half a second.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/records/PlayerProfile.h"
#include "tests/play/PlayFixture.h"

namespace {

class ScoreKeeperTest : public PlayFixture {
protected:
    // A chain of n cells holding plain chips (or the types given for the first cells).
    void MakeChain(int n, const std::vector<int>& types = {}) {
        m_chips.clear();
        m_cells.clear();
        m_scene.chain.clear();
        for (int i = 0; i < n; ++i) {
            auto cell = std::make_unique<CBoardCell>();
            cell->SetPosition(100.0f + 30.0f * i, 200.5f);
            auto chip = std::make_unique<CChip>(m_scene);
            if (i < static_cast<int>(types.size())) {
                chip->SetType(types[static_cast<std::size_t>(i)], true);
            }
            m_chips.push_back(chip.get());
            cell->SetChip(std::move(chip));
            m_scene.chain.push_back(cell.get());
            m_cells.push_back(std::move(cell));
        }
        m_scene.chainEnd = m_scene.chain.empty() ? nullptr : m_scene.chain.back();
    }
    // One resolved chain of n cells of a colour: cluster points, then the update that adds them.
    int Resolve(CScoreKeeper& keeper, int n, int colour) {
        MakeChain(n);
        m_scene.chainColour = colour;
        int before = keeper.GetRunningTotal(0);
        keeper.ScoreCluster(false, 0);
        keeper.Update(0.0f, 0);
        return keeper.GetRunningTotal(0) - before;
    }

    std::vector<CChip*> m_chips; // held by the cells
    std::vector<std::unique_ptr<CBoardCell>> m_cells;
};

TEST_F(ScoreKeeperTest, ClusterPointsBySize) {
    const int expected[] = {0, 0, 0, 10, 20, 30, 50, 75, 100, 150, 200, 220, 240};
    for (int n = 0; n <= 12; ++n) {
        CScoreKeeper keeper(m_scene, false);
        MakeChain(n);
        keeper.ScoreCluster(false, 0);
        EXPECT_EQ(keeper.GetPending(0), expected[n]) << n;
    }
}

TEST_F(ScoreKeeperTest, ItemPointsAndRewardBonuses) {
    struct Case {
        int type;
        int cluster; // added by ScoreCluster
        int reward;  // added by ApplyBonuses
    } cases[] = {{CChip::TYPE_COIN, 0, 50},        {CChip::TYPE_STAR, 0, 75},        {CChip::TYPE_EXPLODE, 0, 100},
                 {CChip::TYPE_MATCH_LINE, 0, 100}, {CChip::TYPE_RUNEWEAVE, 0, 100},  {CChip::TYPE_ROLLER, 50, 0},
                 {CChip::TYPE_SHIFT, 50, 0},       {CChip::TYPE_TORNADO, 100, 0},    {CChip::TYPE_FREEZER, 50, 0},
                 {CChip::TYPE_HORN, 200, 0},       {CChip::TYPE_FREEZER_LIGHT, 0, 0}};
    for (const Case& c : cases) {
        CScoreKeeper keeper(m_scene, false);
        MakeChain(3, {c.type});
        m_scene.chainColour = 1;
        keeper.ScoreCluster(false, 0);
        EXPECT_EQ(keeper.GetPending(0), 10 + c.cluster) << c.type;
        keeper.ApplyBonuses(0);
        EXPECT_EQ(keeper.GetPending(0), 10 + c.cluster + c.reward) << c.type;
    }
    // A phantom adds 100; marked cells are scored from the board's cells.
    CScoreKeeper keeper(m_scene, false);
    MakeChain(4);
    m_chips[0]->MakePhantom();
    m_scene.cells = m_scene.chain;
    m_scene.chain.clear();
    m_cells[1]->SetMarked(true);
    m_cells[0]->SetMarked(true);
    m_cells[3]->SetMarked(true);
    keeper.ScoreCluster(true, 1);
    EXPECT_EQ(keeper.GetPending(1), 10 + 100);
    EXPECT_EQ(keeper.GetPending(0), 0);
    m_scene.cells.clear();
}

// A cluster's rewards are paid with the cluster; points arriving later without a cluster of their own
// (a shield's hit, a bonus game's points) add only themselves.
TEST_F(ScoreKeeperTest, RewardsOfAClusterArePaidOnce) {
    CScoreKeeper keeper(m_scene, false);
    MakeChain(3, {CChip::TYPE_COIN, CChip::TYPE_STAR});
    m_scene.chainColour = 1;
    keeper.ScoreCluster(false, 0);
    keeper.Update(0.0f, 0);
    EXPECT_EQ(keeper.GetTotal(0), 10 + 50 + 75);
    m_scene.chain.clear();
    m_scene.chainColour = -1;
    keeper.AddShieldPoints(CChip::TYPE_WOODEN_SHIELD, 0);
    keeper.Update(0.0f, 0);
    EXPECT_EQ(keeper.GetTotal(0), 10 + 50 + 75 + 10);
    keeper.AddPoints(7, 0);
    keeper.Update(0.0f, 0);
    EXPECT_EQ(keeper.GetTotal(0), 10 + 50 + 75 + 10 + 7);
}

// The chain and its colour come from the keeper's own scene, even with another scene made after it.
TEST_F(ScoreKeeperTest, ScoresTheChainOfItsOwnScene) {
    CScoreKeeper keeper(m_scene, false);
    CTestScene later;
    EXPECT_EQ(Resolve(keeper, 3, 2), 10);
    EXPECT_EQ(Resolve(keeper, 3, 2), 25) << "the colour repeats: a combo";
    EXPECT_TRUE(later.queued.empty());
}

TEST_F(ScoreKeeperTest, CombosOfOneColourInARow) {
    Levels()->Select(0);
    ASSERT_EQ(Levels()->GetRecord().GetBonusKind(), 0);
    CScoreKeeper keeper(m_scene, false);
    Host()->ClearSoundCalls();
    EXPECT_EQ(Resolve(keeper, 3, 2), 10);
    EXPECT_EQ(Resolve(keeper, 3, 2), 25); // combo 2: trunc(10 + 10 / 2 x 3)
    EXPECT_EQ(keeper.GetCombo(0), 2);
    // A third chain of 8 (100 points) of the same colour: combo 3 gives trunc(100 + 50 x 4) = 300.
    EXPECT_EQ(Resolve(keeper, 8, 2), 300);
    EXPECT_EQ(keeper.GetCombo(0), 3);
    EXPECT_EQ(m_scene.queued, std::vector<int>({5}));
    EXPECT_EQ(CountSound(CScoreKeeper::SOUND_COMBO), 2);
    EXPECT_EQ(Profile()->GetLevelHighestCombo(), 3);
    ASSERT_EQ(keeper.GetPopups().size(), 2u);
    EXPECT_EQ(keeper.GetPopups()[1]->GetEffectName(), "combo");
    EXPECT_EQ(keeper.GetPopups()[1]->GetX(), 310.0f); // the chain's end cell, whole pixels
    EXPECT_EQ(keeper.GetPopups()[1]->GetY(), 200.0f);
    // Another colour resets without a popup.
    EXPECT_EQ(Resolve(keeper, 3, 4), 10);
    EXPECT_EQ(keeper.GetCombo(0), 1);
    EXPECT_EQ(CountSound(CScoreKeeper::SOUND_COMBO), 2);
    EXPECT_EQ(CountLog("[E]"), 0);
}

TEST_F(ScoreKeeperTest, BlastsNeverCountAsCombos) {
    // The board clears the chain colour of a blast before scoring: colour -1.
    CScoreKeeper keeper(m_scene, false);
    EXPECT_EQ(Resolve(keeper, 3, -1), 10); // the first blast of a level
    EXPECT_EQ(Resolve(keeper, 3, -1), 10); // a blast after a blast
    EXPECT_EQ(keeper.GetCombo(0), 1);
    EXPECT_EQ(Resolve(keeper, 3, 0), 10);
    EXPECT_EQ(Resolve(keeper, 3, -1), 10);
    EXPECT_EQ(Resolve(keeper, 3, 0), 10); // the blast broke the run of colour 0
    EXPECT_TRUE(keeper.GetPopups().empty());
}

TEST_F(ScoreKeeperTest, NoCombosOnBonusLevels) {
    int bonus = -1;
    for (int i = 0; i < Levels()->GetUsableCount() && bonus < 0; ++i) {
        Levels()->Select(i);
        if (Levels()->GetRecord().GetBonusKind() != 0) {
            bonus = i;
        }
    }
    ASSERT_GE(bonus, 0);
    CScoreKeeper keeper(m_scene, false);
    for (int i = 0; i < 3; ++i) {
        MakeChain(3, {CChip::TYPE_COIN});
        m_scene.chainColour = 1;
        keeper.ScoreCluster(false, 0);
        keeper.Update(0.0f, 0);
    }
    EXPECT_EQ(keeper.GetRunningTotal(0), 3 * (10 + 50));
    EXPECT_EQ(keeper.GetCombo(0), 1);
    EXPECT_TRUE(keeper.GetPopups().empty());
}

TEST_F(ScoreKeeperTest, ShownScoreCountsUpInHalfASecond) {
    Profile()->SetTotalScore(1000);
    CScoreKeeper keeper(m_scene, false);
    EXPECT_EQ(Text("score_000"), "1,000");
    keeper.AddPoints(400, 0);
    keeper.AddShieldPoints(CChip::TYPE_WOODEN_SHIELD, 0);
    keeper.AddShieldPoints(CChip::TYPE_METAL_SHIELD, 0);
    keeper.SetComboEnabled(0, false);
    keeper.Update(0.0f, 0);
    EXPECT_EQ(keeper.GetTotal(0), 1460);
    EXPECT_EQ(keeper.GetShownScore(), 1000.0f);
    keeper.Update(0.25f, 0);
    EXPECT_FLOAT_EQ(keeper.GetShownScore(), 1230.0f);
    EXPECT_EQ(Text("score_000"), "1,230");
    keeper.Update(0.25f, 0);
    EXPECT_FLOAT_EQ(keeper.GetShownScore(), 1460.0f);
    keeper.Update(0.25f, 0);
    EXPECT_FLOAT_EQ(keeper.GetShownScore(), 1460.0f);
    EXPECT_EQ(Text("score_000"), "1,460");
}

} // namespace
