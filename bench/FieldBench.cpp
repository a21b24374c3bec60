// The regular board on the headless host with the real data set: resolving a chain of twelve chips on a
// full board with its whole collapse and entry of new chips, and one frame of the board in the player's
// turn (hover, chain input, every chip and per-cell animation updated and drawn). The second is the CPU
// the board adds to every frame of play.
#include <benchmark/benchmark.h>

#include "bench/BenchFolder.h"
#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/scene/CPlayScene.h"
#include "platform/host/headless/CHeadlessHost.h"

namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr int CHAIN = 12;

struct BoardBench {
    BenchFolder folder;
    CFEngine* engine = nullptr;
    CLevelStore* levels = nullptr;
    CPlayScene scene;
    CGameField* field = nullptr;

    BoardBench() {
        engine = CFEngine::GetInstance();
        engine->GetSettings()->title = "Runeweave 2";
        engine->GetSettings()->logFile = (folder.folder / "bench.log").string();
        engine->Init();
        engine->InitResources(folder.script.c_str());
        for (const char* module : {"Field", "Items_1"}) {
            engine->GetResources()->LoadModule(module, -1);
        }
        levels = new CLevelStore();
        levels->Select(0);
        field = new CGameField(scene, false, 0);
        Fill();
        field->SetState(CLevelBase::STATE_PLAY);
    }
    ~BoardBench() {
        delete field;
        delete levels;
        delete engine;
    }
    // Cells 0..11 (a run along the board's edge and on) red, the rest blue, every chip shown.
    void Fill() {
        for (CBoardCell* cell : field->GetCells()) {
            field->CreateChip(cell, true, CChip::TYPE_PLAIN, cell->GetNumber() < CHAIN ? 0 : 1);
            cell->SetVisible(true);
        }
    }
};

void BM_ResolveAndCollapseTwelve(benchmark::State& state) {
    BoardBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Fill();
        for (int n = 0; n < CHAIN; ++n) {
            bench.field->TryAddToChain(bench.field->GetCell(n), true);
        }
        state.ResumeTiming();
        bench.field->ResolveReleasedChain();
        while (bench.field->GetState() == CGameField::STATE_COLLAPSE) {
            bench.field->Update(FRAME_TIME);
        }
    }
}
BENCHMARK(BM_ResolveAndCollapseTwelve)->Unit(benchmark::kMicrosecond);

void BM_FrameInPlayersTurn(benchmark::State& state) {
    BoardBench bench;
    for (auto _ : state) {
        bench.field->Update(FRAME_TIME);
        bench.field->Render();
    }
}
BENCHMARK(BM_FrameInPlayersTurn)->Unit(benchmark::kMicrosecond);

} // namespace
