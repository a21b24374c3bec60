// The regular board's hints and moving items on the real cell layout: the column timing of sweeps, the
// blink list's pause and cleanup, candidates blinked in turn from 5 s into the turn, the star sweep once
// per level, the idle hint; the roller's ring and the chips it turns (open at the edge), the shift's two
// passes, and the tornado's choice of plain chips (never one twice, never more than there are).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/assets/CFAnimation.h"
#include "game/play/board/CCellBlink.h"
#include "game/play/board/CItemMotion.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CStarSequencer.h"
#include "game/play/board/CTornadoItem.h"
#include "tests/play/FieldFixture.h"

namespace {

class HintsTest : public GameFieldTest {
protected:
    void SetUp() override {
        GameFieldTest::SetUp();
        for (int id : {CGameField::SOUND_ROLLER, CGameField::SOUND_SHIFT, CGameField::SOUND_TORNADO,
                       CGameField::SOUND_TORNADO_TAKES}) {
            Engine()->GetSound()->LoadEffect(id, "sfx/sounds/click.ogg");
        }
    }
    // Frames of `dt` seconds, each through the engine's frame, `seconds` long.
    void RunSeconds(float seconds, float dt) {
        Host()->SetDefaultDelta(dt);
        m_drive = true;
        for (float t = 0.0f; t < seconds; t += dt) {
            Frame();
        }
    }
    // Frames until the player's turn, recording each state entered (the current one first).
    std::vector<int> StatesToPlay(const std::function<void(int)>& onState = nullptr) {
        m_drive = true;
        std::vector<int> states{m_field->GetState()};
        for (int i = 0; i < 2000 && m_field->GetState() != CLevelBase::STATE_PLAY; ++i) {
            Frame();
            if (m_field->GetState() != states.back()) {
                states.push_back(m_field->GetState());
                if (onState) {
                    onState(states.back());
                }
            }
        }
        return states;
    }
    // The index of the candidate whose cells the blink list now holds, or -1.
    int BlinkedCandidate() const {
        std::multiset<std::pair<float, float>> blinking;
        for (const CCellBlink::Entry& entry : m_field->GetCellBlink()->GetEntries()) {
            blinking.insert({entry.blink->GetX(), entry.blink->GetY()});
        }
        const std::vector<MoveRecord>& candidates = m_field->GetMoveIndicator()->GetCandidates();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            std::multiset<std::pair<float, float>> cells;
            for (const CBoardCell* cell : candidates[i].cells) {
                cells.insert({cell->GetX(), cell->GetY()});
            }
            if (!blinking.empty() && cells == blinking) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// Cells sorted left to right; a cell further right than the last column opens the next one, 0.1 s later.
TEST_F(HintsTest, SweepsGoColumnByColumnFromTheLeft) {
    Build();
    std::vector<SweepStep> steps = CStarSequencer::SweepByColumns(m_field->GetCells());
    ASSERT_EQ(steps.size(), m_field->GetCells().size());
    EXPECT_FLOAT_EQ(steps.front().delay, 0.0f);
    int columns = 1;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        float dx = steps[i].cell->GetX() - steps[i - 1].cell->GetX();
        ASSERT_GE(dx, 0.0f);
        float expected = steps[i - 1].delay + (dx > 0.0f ? CStarSequencer::COLUMN_SECONDS : 0.0f);
        columns += dx > 0.0f ? 1 : 0;
        EXPECT_NEAR(steps[i].delay, expected, 1e-5) << "cell " << steps[i].cell->GetNumber();
    }
    EXPECT_NEAR(steps.back().delay, (columns - 1) * CStarSequencer::COLUMN_SECONDS, 1e-4);
    EXPECT_GT(columns, 10) << "the diamond has many columns";
}

// A highlight starts when its delay runs out, leaves once it has played, and the emptied list waits out
// its pause before it is idle again; a reset turn waits the same pause.
TEST_F(HintsTest, BlinkListStartsPlaysAndPauses) {
    CCellBlink blink;
    EXPECT_FALSE(blink.IsIdle()) << "timer 0 is not below 0";
    blink.Update(0.01f);
    EXPECT_TRUE(blink.IsIdle());
    blink.Add(100.0f, 100.0f, 0.0f);
    blink.Add(150.0f, 100.0f, 0.1f);
    ASSERT_EQ(blink.GetEntries().size(), 2u);
    EXPECT_FALSE(blink.GetEntries()[0].blink->IsVisible()) << "hidden until its turn";
    blink.Update(0.05f);
    EXPECT_EQ(blink.GetEntries()[0].started, 1);
    EXPECT_TRUE(blink.GetEntries()[0].blink->IsPlaying());
    EXPECT_EQ(blink.GetEntries()[1].started, 0);
    blink.Update(0.06f);
    EXPECT_EQ(blink.GetEntries()[1].started, 1);
    for (int i = 0; i < 100 && !blink.GetEntries().empty(); ++i) {
        blink.Update(0.05f);
    }
    EXPECT_TRUE(blink.GetEntries().empty()) << "both played once and left";
    EXPECT_FLOAT_EQ(blink.GetTimer(), CCellBlink::PAUSE_SECONDS);
    blink.Update(4.9f);
    EXPECT_FALSE(blink.IsIdle());
    blink.Update(0.2f);
    EXPECT_TRUE(blink.IsIdle());
    blink.Reset();
    EXPECT_FALSE(blink.IsIdle());
}

// Nothing blinks in the turn's first 5 s; then the candidates blink one after another, best first, and
// the cycle starts again after the last.
TEST_F(HintsTest, CandidatesBlinkInTurnFromFiveSecondsIntoTheTurn) {
    BuildPlaying(RED, {{0, 0}, {1, 0}, {2, 0}});
    ASSERT_EQ(m_field->GetMoveIndicator()->GetCandidates().size(), 2u) << "the blue three and the red rest";
    RunSeconds(4.75f, 0.25f);
    EXPECT_TRUE(m_field->GetCellBlink()->GetEntries().empty()) << "a turn shorter than 5 s shows no blink";
    std::vector<int> blinked;
    bool wasEmpty = true;
    for (int i = 0; i < 400 && blinked.size() < 3; ++i) {
        Frame();
        bool empty = m_field->GetCellBlink()->GetEntries().empty();
        if (wasEmpty && !empty) {
            blinked.push_back(BlinkedCandidate());
        }
        wasEmpty = empty;
    }
    EXPECT_EQ(blinked, (std::vector<int>{0, 1, 0}));
}

// The star sweep starts at the first turn of the level, column by column, and never again.
TEST_F(HintsTest, StarSweepRunsOnceAtTheFirstTurn) {
    BuildPlaying(RED);
    CStarSequencer* stars = m_field->GetStarSequencer();
    EXPECT_TRUE(stars->IsPending());
    RunSeconds(0.05f, 0.05f);
    EXPECT_FALSE(stars->IsPending());
    std::vector<SweepStep> order = CStarSequencer::SweepByColumns(m_field->GetCells());
    const CChip* first = order.front().cell->GetChip();
    const CChip* last = order.back().cell->GetChip();
    ASSERT_NE(first->GetCollectedStarPicture(), nullptr) << "the leftmost column sparkles at once";
    EXPECT_TRUE(first->GetCollectedStarPicture()->IsVisible());
    EXPECT_EQ(last->GetCollectedStarPicture(), nullptr) << "the rightmost waits for its column";
    RunSeconds(3.0f, 0.05f);
    EXPECT_TRUE(stars->GetEntries().empty());
    EXPECT_NE(last->GetCollectedStarPicture(), nullptr);
    m_field->SetState(CLevelBase::STATE_PLAY);
    RunSeconds(0.1f, 0.05f);
    EXPECT_TRUE(stars->GetEntries().empty()) << "a later turn does not sweep";
}

// 60 s without a press bring the idle hint once; a press starts the count again.
TEST_F(HintsTest, IdleHintAfterSixtySecondsWithoutAPress) {
    BuildPlaying(RED);
    RunSeconds(59.0f, 0.5f);
    EXPECT_TRUE(m_scene.shown.empty());
    Host()->MoveMouse(5.0f, 5.0f);
    Host()->ButtonDown(1);
    Frame();
    Host()->ButtonUp(1);
    RunSeconds(59.5f, 0.5f);
    EXPECT_TRUE(m_scene.shown.empty()) << "the press restarted the count";
    RunSeconds(1.0f, 0.5f);
    EXPECT_EQ(m_scene.shown, (std::vector<int>{10}));
}

// The ring around a cell: its neighbours and the cells touching two of them, never the cell itself;
// ordered, a full ring closes on itself and an edge's ring is an open path.
TEST_F(HintsTest, RollerRingIsEightCellsInsideAndOpenAtTheEdge) {
    Build();
    struct Case {
        int centre;
        std::size_t size;
        bool closed;
    } cases[] = {{34, 8, true}, {5, 5, false}, {0, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        std::vector<CBoardCell*> ring = m_field->RingAround(Cell(c.centre));
        EXPECT_EQ(std::count(ring.begin(), ring.end(), Cell(c.centre)), 0);
        std::vector<CBoardCell*> path = CItemMotion::OrderPath(ring);
        ASSERT_EQ(path.size(), c.size);
        for (std::size_t i = 1; i < path.size(); ++i) {
            EXPECT_TRUE(path[i - 1]->HasNeighbour(path[i]));
        }
        EXPECT_EQ(path.back()->HasNeighbour(path.front()), c.closed);
    }
}

// A roller turns every chip of the ring around the chain's end one cell on; inside, the last goes round
// to the first cell; at the edge it is pushed off and lands in the first empty cell, the path's first.
TEST_F(HintsTest, RollerTurnsTheRingAndAnOpenRingsLastChipLandsInItsFirstCell) {
    struct Case {
        std::vector<int> chain;
    } cases[] = {{{27, 28, 34}}, {{3, 4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain.back());
        BuildPlaying(RED, {{c.chain.front(), CChip::TYPE_ROLLER}});
        Chain(c.chain);
        m_field->ResolveReleasedChain();
        std::vector<CBoardCell*> path = CItemMotion::OrderPath(m_field->RingAround(Cell(c.chain.back())));
        std::vector<CChip*> before;
        std::vector<int> states = StatesToPlay([&](int state) {
            if (state == CGameField::STATE_ITEM_EFFECT) {
                for (CBoardCell* cell : path) {
                    before.push_back(cell->GetChip());
                }
            }
        });
        EXPECT_EQ(states, (std::vector<int>{6, 8, 9, 4}));
        ASSERT_EQ(before.size(), path.size());
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            EXPECT_EQ(path[i + 1]->GetChip(), before[i]) << "cell " << path[i + 1]->GetNumber();
        }
        EXPECT_EQ(path.front()->GetChip(), before.back());
        EXPECT_EQ(m_field->GetItemMotion().GetCarriedChip(), nullptr);
        EXPECT_EQ(m_field->GetPendingItem(), -1);
        for (CBoardCell* cell : m_field->GetCells()) {
            EXPECT_NE(cell->GetChip(), nullptr);
            EXPECT_TRUE(cell->IsVisible());
        }
    }
}

// A shift runs two passes before the next turn: one along the line of the chain end's first neighbour,
// one across it; each line passes through the chain's end from edge to edge.
TEST_F(HintsTest, ShiftRunsTwoPassesAcrossTheChainsEnd) {
    BuildPlaying(RED, {{27, CChip::TYPE_SHIFT}});
    Chain({27, 28, 34});
    m_field->ResolveReleasedChain();
    std::vector<int> passes;
    std::vector<int> states = StatesToPlay([&](int state) {
        if (state == CGameField::STATE_ITEM_MOTION) {
            passes.push_back(m_field->GetItemMotion().GetShiftPass());
        }
    });
    EXPECT_EQ(states, (std::vector<int>{6, 8, 9, 8, 9, 4}));
    EXPECT_EQ(passes, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_field->GetItemMotion().GetShiftPass(), 0);
    EXPECT_EQ(CountSound(CGameField::SOUND_SHIFT), 2);
    std::vector<CBoardCell*> first = m_field->GetItemMotion().ShiftLine(1);
    std::vector<CBoardCell*> second = m_field->GetItemMotion().ShiftLine(2);
    for (const std::vector<CBoardCell*>* line : {&first, &second}) {
        EXPECT_EQ(std::count(line->begin(), line->end(), Cell(34)), 1);
        for (std::size_t i = 1; i < line->size(); ++i) {
            EXPECT_TRUE((*line)[i - 1]->HasNeighbour((*line)[i]));
        }
        EXPECT_EQ(line->front()->GetNeighbours().size() < 4 && line->back()->GetNeighbours().size() < 4, true)
            << "from edge to edge";
    }
    for (CBoardCell* cell : first) {
        EXPECT_TRUE(cell == Cell(34) || std::count(second.begin(), second.end(), cell) == 0);
    }
}

// The tornado takes as many plain chips as the level asks for, never one twice and never anything else
// (a random source stuck on taken cells does not hang it); with fewer plain chips it takes those there
// are; asked for none it never starts, and the turn goes on.
TEST_F(HintsTest, TornadoTakesDistinctPlainChipsAndNeverMoreThanThereAre) {
    struct Case {
        int asked;
        int firstWall; // cells from here on hold walls
    } cases[] = {{4, 100}, {20, 10}, {0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        m_record.SetTornadoTargets(c.asked);
        std::vector<std::pair<int, int>> chips{{3, CChip::TYPE_TORNADO}};
        for (int n = c.firstWall; n < LevelRecord::CELL_COUNT; ++n) {
            chips.push_back({n, CChip::TYPE_WALL});
        }
        BuildPlaying(RED, chips);
        Host()->ClearSoundCalls();
        Chain({3, 4, 5});
        m_field->ResolveReleasedChain();
        int plain = 0;
        std::vector<CBoardCell*> targets;
        std::vector<int> types;
        std::vector<int> states = StatesToPlay([&](int state) {
            if (state == CGameField::STATE_ITEM_EFFECT) {
                m_numbers = {50, 50, 7, 50, 7, 99, 61};
                plain = 0;
                for (CBoardCell* cell : m_field->GetCells()) {
                    plain += cell->GetChip() != nullptr && cell->GetChip()->GetType() == CChip::TYPE_PLAIN ? 1 : 0;
                }
            }
            if (state == CGameField::STATE_ITEM_MOTION) {
                targets = m_field->GetItemMotion().GetTornadoTargets();
                for (CBoardCell* cell : targets) {
                    types.push_back(cell->GetChip()->GetType());
                }
                EXPECT_NE(CTornadoItem::GetCurrent(), nullptr);
            }
        });
        std::size_t expected = static_cast<std::size_t>(std::min(c.asked, plain));
        EXPECT_EQ(targets.size(), expected);
        EXPECT_EQ(std::set<CBoardCell*>(targets.begin(), targets.end()).size(), targets.size());
        EXPECT_EQ(std::count(types.begin(), types.end(), CChip::TYPE_PLAIN), static_cast<long>(types.size()));
        if (expected == 0) {
            EXPECT_EQ(states, (std::vector<int>{6, 8, 4}));
            EXPECT_EQ(CountSound(CGameField::SOUND_TORNADO), 0);
        } else {
            EXPECT_EQ(states, (std::vector<int>{6, 8, 9, 7, 4}));
            EXPECT_EQ(CountSound(CGameField::SOUND_TORNADO_TAKES), static_cast<int>(expected));
        }
        EXPECT_EQ(CTornadoItem::GetCurrent(), nullptr);
        EXPECT_EQ(m_field->GetPendingItem(), -1);
        for (CBoardCell* cell : m_field->GetCells()) {
            EXPECT_NE(cell->GetChip(), nullptr) << "refilled";
        }
    }
}

} // namespace

// A board taken down while an item is on the move takes the flying tornado and the chip a shift has
// pushed off the board with it (the sanitizer build sees a chip left behind).
TEST_F(HintsTest, BoardTakenDownMidMotionTakesItsTornadoAndCarriedChip) {
    struct Case {
        int item;
        std::vector<int> chain;
    } cases[] = {{CChip::TYPE_TORNADO, {3, 4, 5}}, {CChip::TYPE_SHIFT, {27, 28, 34}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        m_record.SetTornadoTargets(4);
        BuildPlaying(RED, {{c.chain.front(), c.item}});
        Chain(c.chain);
        m_field->ResolveReleasedChain();
        m_drive = true;
        for (int i = 0; i < 600 && m_field->GetState() != CGameField::STATE_ITEM_MOTION; ++i) {
            Frame();
        }
        ASSERT_EQ(m_field->GetState(), CGameField::STATE_ITEM_MOTION);
        if (c.item == CChip::TYPE_TORNADO) {
            EXPECT_NE(CTornadoItem::GetCurrent(), nullptr);
        } else {
            EXPECT_NE(m_field->GetItemMotion().GetCarriedChip(), nullptr);
        }
        m_field.reset();
        EXPECT_EQ(CTornadoItem::GetCurrent(), nullptr);
    }
}
