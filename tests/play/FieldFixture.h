// A fixture for the regular board: the play fixture with a level record of the test's own (level 1's,
// every cell a random chip unless the test says otherwise), a board built over it that draws from numbers
// the test scripts, and helpers to lay out chips, build chains and run frames with the host's pointer.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/app/CFScreen.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "tests/play/PlayFixture.h"

constexpr int RED = 0;
constexpr int BLUE = 1;

class GameFieldTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Levels()->Select(0);
        m_record = Levels()->GetRecord();
        m_record.SetStage(static_cast<std::uint8_t>(m_record.GetStage() - 1)); // SelectRecord counts it again
        for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
            m_record.SetCellCode(cell, LevelRecord::CODE_RANDOM_CHIP);
        }
        auto* queue = new CTestScreenQueue();
        Engine()->SetScreenQueue(queue);
        queue->RequestScreen(0);
        Host()->RunFrames(1);
        Engine()->m_updateEvent += MakeDelegate(this, &GameFieldTest::Drive);
    }
    void TearDown() override {
        m_field.reset();
        PlayFixture::TearDown();
    }
    void Drive(float dt) {
        if (m_field != nullptr && m_drive) {
            m_field->Update(dt);
        }
    }
    // A board over the record as the test set it, drawing from the scripted numbers (then their minimum).
    CGameField* Build(bool duel = false) {
        Levels()->SelectRecord(m_record);
        m_field = std::make_unique<CGameField>(m_scene, duel, 0);
        m_field->SetRandomSource([this](int min, int max) {
            if (m_numbers.empty()) {
                return min;
            }
            int n = m_numbers.front();
            m_numbers.pop_front();
            return n < min ? min : (n > max ? max : n);
        });
        return m_field.get();
    }
    // Every cell a visible plain chip of `colour`, except the ones listed; then the player's turn.
    CGameField* BuildPlaying(int colour, const std::vector<std::pair<int, int>>& chips = {}, bool duel = false) {
        Build(duel);
        for (CBoardCell* cell : m_field->GetCells()) {
            m_field->CreateChip(cell, true, 0, colour);
            cell->SetVisible(true);
        }
        for (auto [number, type] : chips) {
            m_field->CreateChip(Cell(number), true, type, type == 0 ? BLUE : -1);
        }
        m_field->SetState(CLevelBase::STATE_PLAY);
        return m_field.get();
    }
    CBoardCell* Cell(int n) const { return m_field->GetCell(n); }
    CChip* Chip(int n) const { return Cell(n)->GetChip(); }
    void Chain(const std::vector<int>& cells) {
        for (int n : cells) {
            ASSERT_TRUE(m_field->TryAddToChain(Cell(n), true)) << "cell " << n;
        }
    }
    // Runs frames until the board is back in the player's turn (or `frames` pass).
    void RunToPlay(int frames = 600) {
        m_drive = true;
        for (int i = 0; i < frames && m_field->GetState() != CLevelBase::STATE_PLAY; ++i) {
            Host()->RunFrames(1);
        }
    }
    void PointAt(int n) { Host()->MoveMouse(Cell(n)->GetX(), Cell(n)->GetY()); }
    void Frame() { Host()->RunFrames(1); }

    LevelRecord m_record{};
    std::deque<int> m_numbers;
    std::unique_ptr<CGameField> m_field;
    bool m_drive = false;
};
