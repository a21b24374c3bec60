// The move finder on the headless host with the real data set: the densest of the game's regular levels
// as they are filled at their start (the level and fill whose search takes longest, found once before
// timing), and a board of one colour, where the walks stop at their step bound. The finder runs at each
// turn's start, so its time is a pause the player could notice, not a per-frame cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchFolder.h"
#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/scene/CPlayScene.h"

namespace {

constexpr int REGULAR_LEVELS = 50;
constexpr int FILLS_PER_LEVEL = 4;

struct FinderBench {
    BenchFolder folder;
    CFEngine* engine = nullptr;
    CLevelStore* levels = nullptr;
    CPlayScene scene;
    CGameField* field = nullptr;

    FinderBench() {
        engine = CFEngine::GetInstance();
        engine->GetSettings()->title = "Runeweave 2";
        engine->GetSettings()->logFile = (folder.folder / "bench.log").string();
        engine->Init();
        engine->InitResources(folder.script.c_str());
        engine->GetResources()->LoadModule("Field", -1);
        levels = new CLevelStore();
    }
    ~FinderBench() {
        delete field;
        delete levels;
        delete engine;
    }
    // A fresh board of level `level` (counted from 1) filled from its codes with host seed `seed`.
    void Build(int level, unsigned seed) {
        delete field;
        levels->Select(level - 1);
        engine->GetHge()->SetRandomSeed(seed);
        field = new CGameField(scene, false, 0);
        field->FillFromLevel(true);
        for (CBoardCell* cell : field->GetCells()) {
            cell->SetVisible(true);
        }
    }
    double TimeOnce() {
        auto start = std::chrono::steady_clock::now();
        field->GetMoveIndicator()->FindMoves();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_FindMovesDensestRealLevel(benchmark::State& state) {
    FinderBench bench;
    int worstLevel = 1;
    unsigned worstSeed = 1;
    double worst = -1.0;
    for (int level = 1; level <= REGULAR_LEVELS; ++level) {
        for (unsigned seed = 1; seed <= FILLS_PER_LEVEL; ++seed) {
            bench.Build(level, seed);
            double time = bench.TimeOnce();
            if (time > worst) {
                worst = time;
                worstLevel = level;
                worstSeed = seed;
            }
        }
    }
    bench.Build(worstLevel, worstSeed);
    for (auto _ : state) {
        bench.field->GetMoveIndicator()->FindMoves();
    }
    state.SetLabel("level " + std::to_string(worstLevel) + ", bound stops " +
                   std::to_string(bench.field->GetMoveIndicator()->GetBudgetStops()));
}
BENCHMARK(BM_FindMovesDensestRealLevel)->Unit(benchmark::kMicrosecond);

void BM_FindMovesOneColour(benchmark::State& state) {
    FinderBench bench;
    bench.Build(1, 1);
    for (CBoardCell* cell : bench.field->GetCells()) {
        bench.field->CreateChip(cell, true, CChip::TYPE_PLAIN, 0);
    }
    for (auto _ : state) {
        bench.field->GetMoveIndicator()->FindMoves();
    }
    state.SetLabel("best chain " + std::to_string(bench.field->GetMoveIndicator()->GetCandidates().front().length));
}
BENCHMARK(BM_FindMovesOneColour)->Unit(benchmark::kMillisecond);

} // namespace
