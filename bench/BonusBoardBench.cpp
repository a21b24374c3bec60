// The heaviest frames of the bonus games on the headless host with the real data set, each the CPU
// cost of one whole frame of the in-game screen: the colour-group game in the frame in which the last
// chips have landed, so the board refills ten empty cells and then runs its end test, a flood fill from
// every cell; the item train at its longest in play, the figure with nineteen items in tow (the
// twentieth item taken ends the game); and the shooting game at its busiest, a whole wave of ten ghosts
// stepping together, the level's graves and two items in flight.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFMouse.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/bonus/CBonusLevel1.h"
#include "game/play/bonus/CBonusLevel2.h"
#include "game/play/bonus/CBonusLevel5.h"
#include "game/play/records/CLevelStore.h"
#include "platform/host/headless/CHeadlessHost.h"
#include "platform/os/COsInstanceLock.h"

namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr int EMPTIED = 10;

// The engine with the real data set in a folder of its own, and the level store; undone at destruction.
class CBenchGame {
public:
    CBenchGame()
        : m_folder(std::filesystem::temp_directory_path() / ("rw2bonusbench-" + std::to_string(::getpid()))),
          m_previous(std::filesystem::current_path()) {
        std::filesystem::create_directories(m_folder);
        std::string script = (m_folder / "effects.as").string();
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", script,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(RW_GAME_DIR);
        COsInstanceLock::SetLockFolder(m_folder.string());
        m_engine = CFEngine::GetInstance();
        m_engine->GetSettings()->title = "Runeweave 2";
        m_engine->GetSettings()->logFile = (m_folder / "bench.log").string();
        m_engine->Init();
        m_engine->InitResources(script.c_str());
        m_levels = new CLevelStore();
    }
    ~CBenchGame() {
        delete m_game;
        delete m_levels;
        delete m_engine;
        COsInstanceLock::SetLockFolder("");
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }
    CBenchGame(const CBenchGame&) = delete;
    CBenchGame& operator=(const CBenchGame&) = delete;

    // A new in-game screen on `level` (the previous one deleted).
    CGameProcess* Open(int level) {
        delete m_game;
        CGameProcess::SetCurrentLevel(level);
        m_game = new CGameProcess(false, 0);
        return m_game;
    }
    // Runs whole frames until `done` holds; false after `limit` frames.
    template <class Done>
    bool RunUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            static_cast<CFScreen*>(m_game)->Update(FRAME_TIME);
        }
        return done();
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
    CFEngine* m_engine = nullptr;
    CLevelStore* m_levels = nullptr;
    CGameProcess* m_game = nullptr;
};

void BM_ColourGroupsRefillAndEndTestFrame(benchmark::State& state) {
    CBenchGame bench;
    CGameProcess* game = bench.Open(51);
    auto* board = dynamic_cast<CBonusLevel1*>(game->GetBoard());
    if (board == nullptr) {
        state.SkipWithError("level 51 has no colour-group board");
    } else {
        float left = board->GetLeftCell()->GetX();
        for (auto _ : state) {
            state.PauseTiming();
            // Two colours in a checkerboard (no group: the end test fills from every cell), the cells of
            // the top edge empty (nothing above them to fall), the falling list done.
            int emptied = 0;
            for (CBoardCell* cell : board->GetCells()) {
                bool odd = static_cast<int>(std::lround((cell->GetX() - left) / 27.0f)) % 2 != 0;
                board->MakeChip(cell, odd ? 1 : 0);
                if (emptied < EMPTIED && board->CellAbove(cell) == nullptr) {
                    cell->SetChip(nullptr);
                    ++emptied;
                }
            }
            board->SetState(CBonusBoard::STATE_FALLING);
            state.ResumeTiming();
            static_cast<CFScreen*>(game)->Update(FRAME_TIME);
        }
    }
}
BENCHMARK(BM_ColourGroupsRefillAndEndTestFrame)->Unit(benchmark::kMicrosecond);

// Points the train's figure into the free cell ahead (never back) from which most of the board stays
// open, away from its own train, so the long train keeps walking without running into itself.
void SteerTrain(CBonusLevel2* board) {
    const std::vector<CBonusLevel2::TrainItem>& train = board->GetTrain();
    CFMouse* mouse = CFMouse::GetInstance();
    if (train.empty() || mouse == nullptr) {
        return;
    }
    const CBonusLevel2::TrainItem& figure = train.front();
    std::set<const CBoardCell*> closed;
    for (const CBonusLevel2::TrainItem& item : train) {
        closed.insert(item.from);
        closed.insert(item.to);
    }
    auto open = [&](const CBoardCell* cell) {
        return cell != nullptr && cell->GetChip() == nullptr && closed.count(cell) == 0;
    };
    const CBoardCell* best = nullptr;
    std::size_t room = 0;
    for (int turn : {0, 1, 3}) {
        const CBoardCell* next = figure.to->NeighbourAt((figure.direction + turn) % 4);
        if (!open(next)) {
            continue;
        }
        std::set<const CBoardCell*> reached{next};
        std::vector<const CBoardCell*> todo{next};
        while (!todo.empty()) {
            const CBoardCell* cell = todo.back();
            todo.pop_back();
            for (const CBoardCell* n : cell->GetNeighbours()) {
                if (open(n) && reached.insert(n).second) {
                    todo.push_back(n);
                }
            }
        }
        if (reached.size() > room) {
            room = reached.size();
            best = next;
        }
    }
    if (best != nullptr) {
        mouse->m_x = best->GetX();
        mouse->m_y = best->GetY();
    }
}

// True when an item taken now would join the train on a cell of its own, not on the figure's way.
bool TailIsClear(const CBonusLevel2* board) {
    const std::vector<CBonusLevel2::TrainItem>& train = board->GetTrain();
    const CBonusLevel2::TrainItem& last = train.back();
    int direction = last.previousDirection != -1 ? last.previousDirection : last.direction;
    const CBoardCell* tail = last.from->OppositeNeighbour(direction);
    if (tail == nullptr || tail->GetChip() != nullptr) {
        return false;
    }
    for (const CBonusLevel2::TrainItem& item : train) {
        if (item.from == tail || item.to == tail) {
            return false;
        }
    }
    return true;
}

// The train with nineteen items in tow, walking: each item taken as soon as it comes up.
CBonusLevel2* LongTrain(CBenchGame& bench) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        CGameProcess* game = bench.Open(52);
        auto* board = dynamic_cast<CBonusLevel2*>(game->GetBoard());
        if (board == nullptr || !bench.RunUntil([&] { return !board->GetTrain().empty(); }, 2000)) {
            return nullptr;
        }
        while (board->GetState() == CLevelBase::STATE_PLAY && board->GetCarried() < CBonusLevel2::ITEM_COUNT - 1) {
            bench.RunUntil(
                [&] {
                    SteerTrain(board);
                    return (!board->GetWaiting().empty() && TailIsClear(board)) ||
                           board->GetState() != CLevelBase::STATE_PLAY;
                },
                400);
            if (!board->GetWaiting().empty()) {
                board->Take(board->GetWaiting().front().cell);
            }
        }
        if (board->GetCarried() == CBonusLevel2::ITEM_COUNT - 1 && board->GetState() == CLevelBase::STATE_PLAY) {
            return board;
        }
    }
    return nullptr;
}

void BM_ItemTrainOfTwentyFrame(benchmark::State& state) {
    CBenchGame bench;
    CBonusLevel2* board = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (board == nullptr || board->GetState() != CLevelBase::STATE_PLAY ||
            board->GetCarried() < CBonusLevel2::ITEM_COUNT - 1) {
            board = LongTrain(bench);
            if (board == nullptr) {
                state.SkipWithError("level 52 brought no train of nineteen items");
                break;
            }
        }
        SteerTrain(board);
        state.ResumeTiming();
        static_cast<CFScreen*>(CGameProcess::GetInstance())->Update(FRAME_TIME);
    }
}
BENCHMARK(BM_ItemTrainOfTwentyFrame)->Unit(benchmark::kMicrosecond);

// The shooting game with a whole wave on the board and two items in flight.
CBonusLevel5* BusyWave(CBenchGame& bench) {
    CGameProcess* game = bench.Open(55);
    auto* board = dynamic_cast<CBonusLevel5*>(game->GetBoard());
    if (board == nullptr ||
        !bench.RunUntil([&] { return board->GetState() == CLevelBase::STATE_PLAY && board->GetGhosts().size() == 10; },
                        4000)) {
        return nullptr;
    }
    const CBonusLevel5::WaveGhost& thrower = board->GetGhosts().front();
    while (board->GetFlyingItems().size() < 2 && board->GetItemsThrownInWave() < CBonusLevel5::ITEMS_PER_WAVE) {
        board->DropItem(thrower);
    }
    return board;
}

void BM_ShootTheGhostsBusiestFrame(benchmark::State& state) {
    CBenchGame bench;
    CBonusLevel5* board = nullptr;
    for (auto _ : state) {
        if (board == nullptr || board->GetState() != CLevelBase::STATE_PLAY || board->GetGhosts().size() < 10 ||
            board->GetFlyingItems().empty()) {
            state.PauseTiming();
            board = BusyWave(bench);
            state.ResumeTiming();
            if (board == nullptr) {
                state.SkipWithError("level 55 brought no full wave");
                break;
            }
        }
        static_cast<CFScreen*>(CGameProcess::GetInstance())->Update(FRAME_TIME);
    }
}
BENCHMARK(BM_ShootTheGhostsBusiestFrame)->Unit(benchmark::kMicrosecond);

} // namespace
