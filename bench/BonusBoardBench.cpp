// The heaviest frame of the colour-group bonus game on the headless host with the real data set: the
// in-game screen's whole frame in which the last chips have landed, so the board refills ten empty
// cells with new chips and then runs its end test, a flood fill from every cell of the board. The time
// per iteration is the CPU cost of that frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/assets/CFResource.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFScreen.h"
#include "game/play/CBoardCell.h"
#include "game/play/CBonusLevel1.h"
#include "game/play/CChip.h"
#include "game/play/CGameProcess.h"
#include "game/play/CLevelStore.h"
#include "platform/host/headless/CHeadlessHost.h"
#include "platform/os/COsInstanceLock.h"

namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr int EMPTIED = 10;

void BM_ColourGroupsRefillAndEndTestFrame(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rw2bonusbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string script = (folder / "effects.as").string();
    std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", script,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(RW_GAME_DIR);
    COsInstanceLock::SetLockFolder(folder.string());

    CFEngine* engine = CFEngine::GetInstance();
    engine->GetSettings()->title = "Runeweave 2";
    engine->GetSettings()->logFile = (folder / "bench.log").string();
    engine->Init();
    engine->InitResources(script.c_str());
    auto* levels = new CLevelStore();
    CGameProcess::SetCurrentLevel(51);
    auto* game = new CGameProcess(false, 0);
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
                    delete cell->GetChip();
                    cell->SetChip(nullptr);
                    ++emptied;
                }
            }
            board->SetState(CBonusBoard::STATE_FALLING);
            state.ResumeTiming();
            static_cast<CFScreen*>(game)->Update(FRAME_TIME);
        }
    }
    delete game;
    delete levels;
    delete engine;
    COsInstanceLock::SetLockFolder("");
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ColourGroupsRefillAndEndTestFrame)->Unit(benchmark::kMicrosecond);

} // namespace
