// The potion timer: the drain's slow-down between the low mark and empty, the floor that lets the level
// run out, relaxed mode, the refill cap with the profile's "potion filled" byte, the drain increase, the
// steps left, and the warnings (sound, hint character) that follow the level.
#include <gtest/gtest.h>

#include "game/play/hud/CPotion.h"
#include "game/play/records/PlayerProfile.h"
#include "tests/play/PlayFixture.h"

namespace {

class PotionTest : public PlayFixture {
protected:
    // Plays a record with this potion timing (the display speed is high, so the drawn level follows at
    // once).
    void UseRecord(float drain, int lowMark, float slowDown, float refillFactor = 1.0f, bool sixColours = false,
                   float increase = 0.0f) {
        LevelRecord record = Levels()->GetRecord();
        record.SetStage(0);
        record.SetBonusKind(0);
        record.SetPotionDrain(drain);
        record.SetPotionDisplaySpeed(100000.0f);
        record.SetPotionLowMark(lowMark);
        record.SetPotionSlowDown(slowDown);
        record.SetPotionRefillFactor(refillFactor);
        record.SetPotionDrainIncrease(increase);
        record.SetGoal(5, sixColours ? 10 : LevelRecord::NO_GOAL);
        Levels()->SelectRecord(record);
    }
};

TEST_F(PotionTest, DrainSlowsDownBetweenTheLowMarkAndEmpty) {
    // Low mark 100, slow-down 11: the divisor is 1 at the mark, (11 + 1) / 2 halfway to empty and nearly
    // 11 close to empty. A first frame that starts above the mark drains at the full rate and lands the
    // level where the case wants it.
    struct Case {
        float level;
        float divisor;
    } cases[] = {{100.0f, 1.0f}, {50.0f, 6.0f}, {10.0f, 10.0f}, {1.0f, 10.9f}, {120.0f, 1.0f}};
    for (const Case& c : cases) {
        UseRecord(CPotion::START_LEVEL - c.level, 100, 11.0f);
        CPotion potion(m_scene, false);
        potion.SetPaused(false);
        potion.Update(1.0f);
        ASSERT_FLOAT_EQ(potion.GetLevel(), c.level);
        float drain = potion.GetDrain();
        potion.Update(0.01f);
        EXPECT_NEAR(c.level - potion.GetLevel(), 0.01f * drain / c.divisor, 1e-3f) << c.level;
    }
}

TEST_F(PotionTest, LevelStopsJustAboveEmptyAndThePotionRunsOut) {
    UseRecord(200.0f, 100, 11.0f);
    CPotion potion(m_scene, false);
    potion.Update(1.0f);
    EXPECT_FLOAT_EQ(potion.GetLevel(), CPotion::START_LEVEL) << "paused until play starts";
    EXPECT_FLOAT_EQ(potion.GetRunTime(), 0.0f);
    potion.SetPaused(false);
    potion.Update(1.0f);
    EXPECT_FLOAT_EQ(potion.GetLevel(), CPotion::MIN_LEVEL);
    EXPECT_TRUE(potion.IsEmpty());
    EXPECT_TRUE(potion.WasLowReached());
    EXPECT_EQ(potion.StepsLeft(), 0);
    potion.Update(1.0f);
    EXPECT_FLOAT_EQ(potion.GetLevel(), CPotion::MIN_LEVEL);
    EXPECT_FLOAT_EQ(potion.GetRunTime(), 2.0f);
}

TEST_F(PotionTest, DrawnLevelFollowsAtTheDisplaySpeed) {
    UseRecord(0.0f, 100, 11.0f);
    LevelRecord record = Levels()->GetRecord();
    record.SetStage(0);
    record.SetPotionDisplaySpeed(100.0f);
    Levels()->SelectRecord(record);
    CPotion potion(m_scene, false);
    potion.Update(0.5f);
    EXPECT_FLOAT_EQ(potion.GetShown(), 50.0f);
    // Shown empty while the level is high: not empty, not low.
    EXPECT_FALSE(potion.IsEmpty());
    potion.Update(2.0f);
    EXPECT_FLOAT_EQ(potion.GetShown(), CPotion::START_LEVEL) << "never above the level";
    ASSERT_NE(potion.GetLiquid(), nullptr);
    EXPECT_EQ(potion.GetLiquid()->GetCurrentFrame(), 0) << "half of the 0..1 liquid";
}

TEST_F(PotionTest, RelaxedModeNeitherDrainsNorRefillsButAlertsFollow) {
    UseRecord(60.0f, 100, 11.0f);
    CPotion potion(m_scene, false);
    potion.SetPaused(false);
    potion.Update(1.0f); // 150 -> 90, below the mark
    m_scene.relaxed = true;
    potion.Update(1.0f);
    EXPECT_FLOAT_EQ(potion.GetLevel(), 90.0f);
    potion.Refill(50);
    EXPECT_FLOAT_EQ(potion.GetLevel(), 90.0f);
    EXPECT_FLOAT_EQ(potion.GetRunTime(), 2.0f);
    EXPECT_TRUE(potion.IsLow());
    ASSERT_NE(potion.GetAlert(), nullptr);
    EXPECT_TRUE(potion.GetAlert()->IsVisible());
    EXPECT_TRUE(potion.GetAlert()->IsPlaying());
}

TEST_F(PotionTest, RefillStopsAtTheTopAndMarksThePotionFilled) {
    UseRecord(0.0f, 100, 11.0f, 0.5f);
    CPotion potion(m_scene, false);
    potion.Refill(20); // 300 / 100 x 20 x 0.5
    EXPECT_FLOAT_EQ(potion.GetLevel(), 180.0f);
    EXPECT_FALSE(Profile()->WasPotionFilled());
    potion.Refill(1000);
    EXPECT_FLOAT_EQ(potion.GetLevel(), static_cast<float>(CPotion::CAPACITY));
    EXPECT_EQ(Profile()->bytes[PlayerProfile::OFFSET_LEVEL_POTION_FILLED], 1);
    EXPECT_EQ(PlayerProfile::OFFSET_LEVEL_POTION_FILLED, 1156u);
    potion.Update(1.0f);
    EXPECT_FLOAT_EQ(potion.GetShown(), static_cast<float>(CPotion::CAPACITY));
    EXPECT_EQ(potion.GetLiquid()->GetCurrentFrame(), 1) << "full";
}

TEST_F(PotionTest, DrainIncreaseAndStepsLeft) {
    struct Case {
        bool sixColours;
        float drain;
        int steps;
    } cases[] = {{false, 3.0f + 1.2f, 35}, {true, 3.0f + 1.0f, 37}};
    for (const Case& c : cases) {
        UseRecord(3.0f, 100, 11.0f, 1.0f, c.sixColours, 1.2f);
        CPotion potion(m_scene, false);
        EXPECT_EQ(potion.StepsLeft(), 50) << "150 holds fifty drains of 3";
        potion.IncreaseDrain();
        EXPECT_FLOAT_EQ(potion.GetDrain(), c.drain) << c.sixColours;
        EXPECT_EQ(potion.StepsLeft(), c.steps) << c.sixColours;
    }
    UseRecord(0.0f, 100, 11.0f);
    CPotion still(m_scene, false);
    EXPECT_EQ(still.StepsLeft(), 0);
    still.SetFull(3);
    EXPECT_FLOAT_EQ(still.GetLevel(), 300.0f);
    EXPECT_FLOAT_EQ(still.GetDrain(), 1.75f);
    still.SetFull(2);
    EXPECT_FLOAT_EQ(still.GetDrain(), 3.5f);
    EXPECT_EQ(still.StepsLeft(), 85);
}

TEST_F(PotionTest, WarningFollowsTheLevel) {
    UseRecord(60.0f, 100, 11.0f, 1.0f);
    CPotion potion(m_scene, false);
    potion.SetPaused(false);
    potion.Update(0.1f);
    EXPECT_EQ(CountSound(CPotion::SOUND_ALERT), 0);
    potion.Update(1.0f); // below the mark
    potion.Update(0.1f);
    potion.Update(0.1f);
    EXPECT_EQ(CountSound(CPotion::SOUND_ALERT), 1) << "one looping warning, not one per frame";
    EXPECT_EQ(m_scene.hintStates, std::vector<int>({CPotion::HINT_STATE_LOW}));
    EXPECT_EQ(m_scene.shown, std::vector<int>({CPotion::HINT_MESSAGE_LOW}));

    // Risen again while the board holds the hint open: the warning stays.
    m_scene.hintHeld = true;
    potion.Refill(10);
    potion.Update(0.0f);
    EXPECT_EQ(m_scene.closed, 0);
    m_scene.hintHeld = false;
    potion.Update(0.0f);
    EXPECT_EQ(m_scene.hintStates, std::vector<int>({CPotion::HINT_STATE_LOW, CPotion::HINT_STATE_CLOSE}));
    EXPECT_EQ(m_scene.closed, 1);
    EXPECT_TRUE(potion.WasLowReached());

    // Low again: the warning starts again; pausing silences it and a paused low potion stays silent.
    potion.Update(1.0f);
    EXPECT_EQ(CountSound(CPotion::SOUND_ALERT), 2);
    potion.SetPaused(true);
    potion.Update(0.1f);
    EXPECT_EQ(CountSound(CPotion::SOUND_ALERT), 2);
    potion.SetPaused(false);
    potion.Update(0.1f);
    EXPECT_EQ(CountSound(CPotion::SOUND_ALERT), 3);
    EXPECT_EQ(CountLog("[E]"), 0);
}

// Two screens may stand at once (one being built while the last goes): the potion reads relaxed mode
// from, and warns, the scene it was built on, never the one made last.
TEST_F(PotionTest, WarnsAndAsksTheSceneItWasBuiltOn) {
    UseRecord(60.0f, 100, 11.0f);
    CPotion potion(m_scene, false);
    CTestScene later;
    later.relaxed = true;
    potion.SetPaused(false);
    potion.Update(1.0f);
    EXPECT_LT(potion.GetLevel(), CPotion::START_LEVEL) << "relaxed mode of another scene does not hold it";
    EXPECT_TRUE(potion.IsLow());
    EXPECT_EQ(m_scene.shown, std::vector<int>({CPotion::HINT_MESSAGE_LOW}));
    EXPECT_TRUE(later.shown.empty());
    EXPECT_TRUE(later.hintStates.empty());
}

TEST_F(PotionTest, DuelPotionNeverDrains) {
    UseRecord(60.0f, 100, 11.0f);
    CPotion potion(m_scene, true);
    potion.SetPaused(false);
    potion.Update(1.0f);
    EXPECT_FLOAT_EQ(potion.GetLevel(), CPotion::START_LEVEL);
    EXPECT_FLOAT_EQ(potion.GetRunTime(), 1.0f);
}

} // namespace
