// A fixture for the bonus games: the play fixture with the in-game screen run by the engine's own frame
// on the headless host (so the pointer, the buttons and the clock are scripted through the host), the
// real levels with an optional patch of a record, and helpers that drive a bonus level to its play.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/CFScreen.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/bonus/CBonusBoard.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/LevelRecord.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/RecordBytes.h"
#include "tests/play/PlayFixture.h"

class BonusFixture : public PlayFixture {
protected:
    static constexpr float DT = 0.05f;

    void SetUp() override {
        PlayFixture::SetUp();
        for (int id : {0, 1, 3, 7, 25, 31}) {
            Engine()->GetSound()->LoadEffect(id, "sfx/sounds/click.ogg");
        }
        m_queue = new CTestScreenQueue(); // owned by the engine
        // The in-game screen (7); any other, such as the main menu a refused level goes back to, is empty.
        m_queue->build = [](int id) -> CFScreen* {
            return id == 7 ? static_cast<CFScreen*>(new CGameProcess(false, 0)) : new CFScreen();
        };
        Engine()->SetScreenQueue(m_queue);
        Host()->SetDefaultDelta(DT);
        CGameProcess::SetFromBonusSelector(false);
    }
    void TearDown() override {
        Engine()->ReleaseScreen();
        CGameProcess::SetCurrentLevel(1);
        PlayFixture::TearDown();
    }

    // Rebuilds the level store from the real levels file with record `level` - 1 changed by `patch`.
    void PatchLevel(int level, const std::function<void(std::uint8_t*)>& patch) {
        std::vector<std::uint8_t> file = ReadBinaryFile(std::string(RW_GAME_DIR) + "/data/levels/levels.dat");
        patch(file.data() + CLevelStore::HEADER_SIZE + static_cast<std::size_t>(level - 1) * LevelRecord::SIZE);
        m_levelsFolder.Write("data/levels/levels.dat", file);
        m_levels.reset();
        CWorkingDirectory there(m_levelsFolder.Path());
        m_levels = std::make_unique<CLevelStore>();
    }

    // Rebuilds the level store with every cell code of `level` cleared (-1) but those of `codes`
    // ({cell, code} pairs).
    void SetCellCodes(int level, const std::vector<std::pair<int, int>>& codes) {
        PatchLevel(level, [&](std::uint8_t* record) {
            LevelRecord patched;
            std::memcpy(patched.bytes, record, LevelRecord::SIZE);
            for (int cell = 0; cell < CBonusBoard::CELL_COUNT; ++cell) {
                patched.SetCellCode(cell, -1);
            }
            for (const auto& code : codes) {
                patched.SetCellCode(code.first, code.second);
            }
            std::memcpy(record, patched.bytes, LevelRecord::SIZE);
        });
    }

    // Opens the in-game screen on `level` (the request served in the next frame).
    CGameProcess* Open(int level) {
        CGameProcess::SetCurrentLevel(level);
        m_queue->RequestScreen(7);
        Host()->RunFrames(1);
        return Game();
    }
    CGameProcess* Game() const { return dynamic_cast<CGameProcess*>(Engine()->GetScreen()); }
    template <class T>
    T* Board() const {
        CGameProcess* game = Game();
        return game != nullptr ? dynamic_cast<T*>(game->GetBoard()) : nullptr;
    }
    CBonusBoard* Bonus() const { return Board<CBonusBoard>(); }
    CPotion* Potion() const {
        auto* parts = Game() != nullptr ? dynamic_cast<CInGameParts*>(Game()->GetParts()) : nullptr;
        return parts != nullptr ? parts->GetPotion() : nullptr;
    }

    // Runs frames until `done` holds (checked before each frame); false after `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Host()->RunFrames(1);
        }
        return done();
    }
    bool RunToState(int state, int limit = 3000) {
        return RunUntil([&] { return Bonus() != nullptr && Bonus()->GetState() == state; }, limit);
    }
    // Marks the bonus tutorials of the player as shown.
    void SkipTutorials() {
        for (int byte = 236; byte <= 246; ++byte) {
            Profile()->SetOneTimeFlag(byte, true);
        }
    }
    // A left press at (x, y) in one frame, released in the next.
    void Click(float x, float y) {
        Host()->MoveMouse(x, y);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    // A left press at (x, y): this frame only.
    void Press(float x, float y) {
        Host()->MoveMouse(x, y);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
    }
    void ClickCell(const CBoardCell* cell) { Click(cell->GetX(), cell->GetY()); }

    CTestScreenQueue* m_queue = nullptr;
    CTempFolder m_levelsFolder;
};
