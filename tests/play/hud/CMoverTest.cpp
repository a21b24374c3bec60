// Movers: straight travel that never overshoots, the dwell on the target, axes that need no travel, the
// snap of Finish; the mana spark and the computer's pointer moving their pictures.
#include <gtest/gtest.h>

#include "engine/assets/CFAnimation.h"
#include "game/play/hud/CCpuMouse.h"
#include "game/play/hud/CManaFly.h"
#include "game/play/hud/CMover.h"
#include "tests/play/PlayFixture.h"

namespace {

// The positions in these tests imply a start at (400, 300); every case lies within 500 px of it,
// from 0 for (400, 300) to about 470.6 for (29.4, 10), and must be met exactly, then held on a
// further frame.
TEST(Mover, ReachesItsTargetWithoutOvershooting) {
    // Speed 500, one frame of 1 s: every target within 500 px is reached in that frame and held.
    struct Case {
        float x, y;
    } cases[] = {{500, 300}, {300, 300}, {400, 400}, {400, 200}, {470.7f, 370.7f}, {29.4f, 10.0f}, {400, 300}};
    for (const Case& c : cases) {
        CMover mover;
        mover.SetSpeed(500.0f, 0.0f);
        mover.SetTarget(c.x, c.y, false);
        EXPECT_FALSE(mover.IsDone());
        mover.Update(1.0f);
        EXPECT_EQ(mover.GetPos().x, c.x) << c.x << "," << c.y;
        EXPECT_EQ(mover.GetPos().y, c.y) << c.x << "," << c.y;
        EXPECT_TRUE(mover.IsDone()) << c.x << "," << c.y;
        mover.Update(1.0f);
        EXPECT_EQ(mover.GetPos().x, c.x);
        EXPECT_EQ(mover.GetPos().y, c.y);
    }
}

// From (400, 300) the target (100, -100) lies 500 px away along (-0.6, -0.8); 100 px in the first
// second gives (340, 220), and the fifth second finishes the 500 px.
TEST(Mover, TravelsAtItsSpeedAlongTheLine) {
    CMover mover;
    mover.SetSpeed(100.0f, 0.0f);
    mover.SetTarget(400.0f - 300.0f, 300.0f - 400.0f, false); // 500 px up and to the left
    mover.Update(1.0f);
    EXPECT_NEAR(mover.GetPos().x, 340.0f, 1e-3f);
    EXPECT_NEAR(mover.GetPos().y, 220.0f, 1e-3f);
    EXPECT_FALSE(mover.IsDone());
    for (int i = 0; i < 4; ++i) {
        mover.Update(1.0f);
    }
    EXPECT_TRUE(mover.IsDone());
    EXPECT_FLOAT_EQ(mover.GetElapsed(), 5.0f);
}

// 250 px at 50 px/s takes 5 s: four frames of 0.5 s cover 2 s and leave it short, and six more
// seconds bring it in.
TEST(Mover, StraightUpOrDownKeepsItsColumn) {
    // No travel on x: the column is held exactly for as long as the journey takes.
    for (float dy : {-250.0f, 250.0f}) {
        CMover mover;
        mover.SetSpeed(50.0f, 0.0f);
        mover.SetTarget(400.0f, 300.0f + dy, false);
        for (int i = 0; i < 4; ++i) {
            mover.Update(0.5f);
            EXPECT_EQ(mover.GetPos().x, 400.0f) << dy;
        }
        EXPECT_FALSE(mover.IsDone());
        for (int i = 0; i < 6; ++i) {
            mover.Update(1.0f);
        }
        EXPECT_TRUE(mover.IsDone()) << dy;
        EXPECT_EQ(mover.GetPos().y, 300.0f + dy);
    }
}

// At 500 px/s the 20 px fit inside the first 0.1 s frame; with the 0.25 s dwell, frames 2 and 3
// add only 0.2 s and frame 4 passes it.
TEST(Mover, DwellsOnTheTargetBeforeItIsDone) {
    struct Case {
        bool useDwell;
        int framesToDone; // frames of 0.1 s; the target is reached in the first
    } cases[] = {{false, 1}, {true, 4}};
    for (const Case& c : cases) {
        CMover mover;
        mover.SetSpeed(500.0f, 0.25f);
        mover.SetTarget(420.0f, 300.0f, c.useDwell);
        int frames = 0;
        while (!mover.IsDone() && frames < 100) {
            mover.Update(0.1f);
            ++frames;
            EXPECT_EQ(mover.GetPos().x, 420.0f);
        }
        EXPECT_EQ(frames, c.framesToDone) << c.useDwell;
    }
}

// At 10 px/s one second moves 10 px; Finish(true) jumps to the target and ends the dwell that was
// asked for, while Finish(false) leaves the mover at x 410, where a later frame keeps it.
TEST(Mover, FinishSnapsOrStays) {
    CMover snapped;
    snapped.SetSpeed(10.0f, 0.0f);
    snapped.SetTarget(500.0f, 100.0f, true);
    snapped.Update(1.0f);
    snapped.Finish(true);
    EXPECT_TRUE(snapped.IsDone());
    EXPECT_EQ(snapped.GetPos().x, 500.0f);
    EXPECT_EQ(snapped.GetPos().y, 100.0f);

    CMover stopped;
    stopped.SetSpeed(10.0f, 0.0f);
    stopped.SetTarget(500.0f, 300.0f, false);
    stopped.Update(1.0f);
    stopped.Finish(false);
    stopped.Update(1.0f);
    EXPECT_TRUE(stopped.IsDone());
    EXPECT_FLOAT_EQ(stopped.GetPos().x, 410.0f);
}

using MoverPictureTest = PlayFixture;

TEST_F(MoverPictureTest, PicturesFollowTheirMovers) {
    CManaFly fly;
    EXPECT_EQ(fly.GetAmount(), 1);
    EXPECT_EQ(fly.GetSide(), 0);
    ASSERT_NE(fly.GetAnimation(), nullptr);
    EXPECT_EQ(fly.GetAnimation()->GetEffectName(), "mana_fly");
    EXPECT_TRUE(fly.GetAnimation()->IsVisible());
    fly.SetPos(100.0f, 100.0f);
    fly.SetTarget(100.0f, 600.0f, false);
    // Half a second at 500 px/s carries the spark from y 100 to 350, and its picture is expected
    // at that same place.
    fly.Update(0.5f); // 500 px/s
    EXPECT_EQ(fly.GetAnimation()->GetX(), 100.0f);
    EXPECT_EQ(fly.GetAnimation()->GetY(), 350.0f);

    // The pointer registers itself as the single instance while it lives and clears it when
    // destroyed, so the instance is null before and after the block.
    EXPECT_EQ(CCpuMouse::GetInstance(), nullptr);
    {
        CCpuMouse pointer;
        EXPECT_EQ(CCpuMouse::GetInstance(), &pointer);
        ASSERT_NE(pointer.GetAnimation(), nullptr);
        EXPECT_EQ(pointer.GetAnimation()->GetEffectName(), "cpu_mouse");
        EXPECT_FALSE(pointer.GetAnimation()->IsVisible());
        // The second argument of SetVisible decides whether the picture itself is shown; with
        // false only the pointer's own flag changes.
        pointer.SetVisible(true, false);
        EXPECT_TRUE(pointer.IsVisible());
        EXPECT_FALSE(pointer.GetAnimation()->IsVisible()) << "shown only when applied";
        pointer.SetVisible(true, true);
        EXPECT_TRUE(pointer.GetAnimation()->IsVisible());
        pointer.SetTarget(650.0f, 300.0f, true);
        pointer.Update(1.0f); // 250 px/s
        EXPECT_EQ(pointer.GetAnimation()->GetX(), 650.0f);
        EXPECT_FALSE(pointer.IsDone()) << "dwells 0.25 s";
    }
    EXPECT_EQ(CCpuMouse::GetInstance(), nullptr);
    EXPECT_EQ(CountLog("[E]"), 0);
}

} // namespace
