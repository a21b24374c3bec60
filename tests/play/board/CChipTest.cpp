// Cells and chips: the outline hit test, neighbour directions, the rules table, the hit sequences of
// shields and rips (one hit a frame), the phantom's colour change and the wobble.
#include <gtest/gtest.h>

#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "tests/play/PlayFixture.h"

namespace {

// The diamond of a cell centred on (100, 100), 27 px to each corner, clockwise on screen.
const CellPoint DIAMOND[4] = {{73, 100}, {100, 73}, {127, 100}, {100, 127}};

TEST(PointInQuad, EdgesAndCornersCountAsInside) {
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {100, 100, true}, {73, 100, true},   {127, 100, true}, {100, 73, true},   {100, 127, true},
        {87, 86, true},   {114, 113, true},  {72, 100, false}, {128, 100, false}, {100, 128, false},
        {86, 86, false},  {114, 114, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointInQuad(DIAMOND, 4, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(BoardCell, NeighboursByDirection) {
    CBoardCell centre, upRight, downLeft, above;
    centre.AddNeighbour(&upRight, 0);
    centre.AddNeighbour(&above, CBoardCell::NO_DIRECTION);
    centre.AddNeighbour(&downLeft, 2);
    EXPECT_TRUE(centre.HasNeighbour(&above));
    EXPECT_EQ(centre.DirectionOf(&above), -1);
    EXPECT_EQ(centre.DirectionOf(&downLeft), 2);
    EXPECT_EQ(centre.DirectionOf(&centre), -1);
    EXPECT_EQ(centre.NeighbourAt(0), &upRight);
    EXPECT_EQ(centre.NeighbourAt(1), nullptr);
    EXPECT_EQ(centre.OppositeNeighbour(0), &downLeft);
    EXPECT_EQ(centre.OppositeNeighbour(2), &upRight);
    EXPECT_EQ(centre.OppositeNeighbour(3), nullptr);
}

TEST(ChipRules, TableAndSlideOnSetType) {
    // start, join, slide, swap per type, as the board reads them at the start of a turn.
    const int table[CChip::TYPE_COUNT][4] = {
        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1},
        {1, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    };
    CPlayScene scene;
    for (int type = 0; type < CChip::TYPE_COUNT; ++type) {
        CChip chip(scene);
        chip.SetType(type, true);
        for (int rule = 0; rule < CChip::RULE_COUNT; ++rule) {
            EXPECT_EQ(CChip::TableRule(type, rule), table[type][rule] != 0) << type << "/" << rule;
            // A chip given its type may always slide; the other rules follow the table.
            bool expected = rule == CChip::RULE_SLIDE ? true : table[type][rule] != 0;
            EXPECT_EQ(chip.GetRule(rule), expected) << type << "/" << rule;
        }
        EXPECT_EQ(chip.IsBlastItem(), type >= 3 && type <= 5) << type;
        EXPECT_EQ(chip.IsMoverItem(), type >= 6 && type <= 8) << type;
        EXPECT_EQ(chip.IsActiveItem(), type >= 3 && type <= 8) << type;
    }
    EXPECT_FALSE(CChip::TableRule(18, 0));
    EXPECT_FALSE(CChip::TableRule(-1, 0));
}

class ChipTest : public PlayFixture {};

TEST_F(ChipTest, HitSequencesWearShieldsAndRipsDownOneHitAFrame) {
    struct Case {
        int type;
        std::vector<int> after; // the type after each hit, one hit per frame
        int points;             // awarded to the side in turn
        std::vector<int> sounds;
    } cases[] = {
        {CChip::TYPE_WOODEN_SHIELD, {0}, 10, {15}},
        {CChip::TYPE_METAL_SHIELD, {15, 0}, 50, {16, 17}},
        {CChip::TYPE_RIP, {17, 0}, 0, {16, 17}},
        {CChip::TYPE_PLAIN, {0}, 0, {}},
    };
    for (const Case& c : cases) {
        CScoreKeeper keeper(m_scene, false);
        m_scene.keeper = &keeper;
        m_scene.side = 0;
        CChip chip(m_scene);
        chip.SetType(c.type, true);
        Host()->ClearSoundCalls();
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_TRUE(chip.PlayKill(false, true)) << c.type;
            EXPECT_EQ(chip.GetType(), c.after[i]) << c.type << " hit " << i;
            // A second hit in the same frame is refused and changes nothing.
            EXPECT_FALSE(chip.PlayKill(false, true)) << c.type;
            EXPECT_EQ(chip.GetType(), c.after[i]) << c.type << " hit " << i;
            chip.Update(1.0f / 60);
        }
        EXPECT_EQ(keeper.GetPending(0), c.points) << c.type;
        for (int sound : c.sounds) {
            EXPECT_EQ(CountSound(sound), 1) << c.type << " sound " << sound;
        }
        m_scene.keeper = nullptr;
    }
}

// A broken shield scores on the keeper of the chip's own scene, for the side in turn there, even when
// another scene was made after it.
TEST_F(ChipTest, ShieldPointsGoToTheKeeperOfTheChipsScene) {
    CScoreKeeper keeper(m_scene, false);
    m_scene.keeper = &keeper;
    m_scene.side = 0;
    CChip chip(m_scene);
    CTestScene later;
    CScoreKeeper otherKeeper(later, false);
    later.keeper = &otherKeeper;
    later.side = 1;
    chip.SetType(CChip::TYPE_WOODEN_SHIELD, true);
    EXPECT_TRUE(chip.PlayKill(false, true));
    EXPECT_EQ(keeper.GetPending(0), 10);
    EXPECT_EQ(keeper.GetPending(1), 0);
    EXPECT_EQ(otherKeeper.GetPending(0) + otherKeeper.GetPending(1), 0);
    m_scene.keeper = nullptr;
}

TEST_F(ChipTest, ShieldLoopOfABlastEndsWhenTheChipRefusesItsHit) {
    // The board hits a shield marked by a blast as long as it is a shield; the refused second hit in the
    // same frame must end that loop.
    CChip chip(m_scene);
    chip.SetType(CChip::TYPE_METAL_SHIELD, true);
    int hits = 0;
    int counted = 0;
    while (chip.GetType() == 9 || chip.GetType() == 10 || chip.GetType() == 15) {
        ASSERT_LT(++hits, 5) << "the hit loop does not end";
        if (!chip.PlayKill(false, false)) {
            break;
        }
        ++counted;
    }
    EXPECT_EQ(chip.GetType(), CChip::TYPE_METAL_SHIELD_HIT);
    EXPECT_EQ(counted, 1);
    // Forced hits are always taken.
    EXPECT_TRUE(chip.PlayKill(true, false));
    EXPECT_EQ(chip.GetType(), CChip::TYPE_PLAIN);
}

TEST_F(ChipTest, PicturesFollowTheType) {
    CChip chip(m_scene);
    chip.SetPos(200.0f, 150.0f);
    chip.SetColour(2);
    ASSERT_NE(chip.GetMainPicture(), nullptr);
    EXPECT_EQ(chip.GetMainPicture()->GetModuleName(), "Items_1");
    EXPECT_EQ(chip.GetMainPicture()->GetEffectName(), "item_3");
    EXPECT_EQ(chip.GetMainPicture()->GetX(), 200.0f);
    chip.SetType(CChip::TYPE_TORNADO, true);
    EXPECT_EQ(chip.GetMainPicture()->GetEffectName(), "item_tornado");
    EXPECT_TRUE(chip.GetMainPicture()->IsPlaying());

    Host()->ClearSoundCalls();
    chip.SetType(CChip::TYPE_FREEZER_LIGHT, true);
    chip.SetType(CChip::TYPE_FREEZER, true);
    ASSERT_NE(chip.GetFreezerPicture(), nullptr);
    EXPECT_EQ(CountSound(CChip::SOUND_FREEZER), 2);
    chip.PlayFreezerKill();
    EXPECT_EQ(chip.GetType(), CChip::TYPE_PLAIN);
    EXPECT_EQ(CountSound(CChip::SOUND_FREEZER_MELTS), 1);
    EXPECT_EQ(CountLog("[E]"), 0);
}

TEST_F(ChipTest, PhantomTakesAnotherColourInOneDraw) {
    Levels()->Select(0);
    int colours = Levels()->GetColourCount();
    for (int own = 0; own < colours; ++own) {
        for (int round = 0; round < 20; ++round) {
            CChip chip(m_scene);
            chip.SetColour(own);
            chip.MakePhantom();
            chip.RerollColour();
            EXPECT_NE(chip.GetColour(), own);
            EXPECT_GE(chip.GetColour(), 0);
            EXPECT_LT(chip.GetColour(), colours);
            EXPECT_EQ(chip.GetMainPicture()->GetEffectName(), "item_" + std::to_string(chip.GetColour() + 1));
        }
    }
    EXPECT_EQ(CountSound(CChip::SOUND_PHANTOM_CHANGES), colours * 20);
}

// Runs a wobble to its end in small steps; returns how often the amplitude fell.
int CountBounces(CChip& chip, int maxFrames) {
    int bounces = 0;
    for (int frame = 0; frame < maxFrames && chip.IsWobbling(); ++frame) {
        float before = chip.GetAmplitude();
        chip.Update(0.005f);
        if (chip.GetAmplitude() < before) {
            ++bounces;
        }
        float dx = chip.GetDrawX() - chip.GetX();
        float dy = chip.GetDrawY() - chip.GetY();
        EXPECT_LE(dx * dx + dy * dy, (before + 1.0f) * (before + 1.0f));
    }
    return bounces;
}

TEST_F(ChipTest, WobbleAmplitudeAndBounceCount) {
    struct Case {
        float distance;
        bool wobbles;
        int bounces;
    } cases[] = {{80.0f, true, 10}, {260.0f, true, 1}, {279.0f, true, 1}, {280.0f, false, 0}, {400.0f, false, 0}};
    for (const Case& c : cases) {
        CChip chip(m_scene);
        chip.SetPos(300.0f, 300.0f);
        chip.StartWobble(300.0f + c.distance, 300.0f);
        EXPECT_EQ(chip.IsWobbling(), c.wobbles) << c.distance;
        if (c.wobbles) {
            EXPECT_FLOAT_EQ(chip.GetAmplitude(), (280.0f - c.distance) / 20.0f);
        }
        EXPECT_EQ(CountBounces(chip, 100000), c.bounces) << c.distance;
        EXPECT_FALSE(chip.IsWobbling());
        EXPECT_EQ(chip.GetDrawX(), 300.0f);
        EXPECT_EQ(chip.GetDrawY(), 300.0f);
    }
}

TEST_F(ChipTest, KeptWobbleNeverDiesDown) {
    CChip chip(m_scene);
    chip.SetPos(50.0f, 60.0f);
    chip.StartRandomWobble(true);
    EXPECT_FLOAT_EQ(chip.GetAmplitude(), 1.0f);
    for (int i = 0; i < 5000; ++i) {
        chip.Update(0.01f);
    }
    EXPECT_TRUE(chip.IsWobbling());
    EXPECT_FLOAT_EQ(chip.GetAmplitude(), 1.0f);
    chip.StopWobble();
    EXPECT_FALSE(chip.IsWobbling());
    EXPECT_EQ(chip.GetDrawX(), 50.0f);

    // A random wobble pushes from about 141 px: amplitude about 6.93.
    CChip other(m_scene);
    other.StartRandomWobble(false);
    EXPECT_NEAR(other.GetAmplitude(), 6.929f, 0.01f);
}

} // namespace
