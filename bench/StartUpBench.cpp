// Start-up cost on the headless host with the real data set: the engine's start through the first
// frame of the splash screen (the resource script from its compiled cache, the splash module, the level
// store), and the loading screen's whole work (every texture, the sound table). Together they are the
// time from start to the request for the main menu, leaving out the splash pictures' own display time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/BenchFolder.h"
#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "game/play/records/CLevelStore.h"
#include "game/shell/CLoading.h"
#include "game/shell/CScreenFactory.h"
#include "platform/host/headless/CHeadlessHost.h"

namespace {

CFEngine* StartEngine(const BenchFolder& bench) {
    CFEngine* engine = CFEngine::GetInstance();
    engine->GetSettings()->title = "Runeweave 2";
    engine->GetSettings()->logFile = (bench.folder / "bench.log").string();
    engine->Init();
    engine->InitResources(bench.script.c_str());
    engine->GetResources()->LoadModule("splash_screen", -1);
    engine->SetScreenQueue(new CScreenFactory());
    return engine;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    BenchFolder bench;
    delete StartEngine(bench); // the first start compiles the script and writes its cache
    for (auto _ : state) {
        CFEngine* engine = StartEngine(bench);
        auto* levels = new CLevelStore();
        CHeadlessHost::Get()->RunFrames(1);
        delete levels;
        delete engine;
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LoadingScreenWhole(benchmark::State& state) {
    BenchFolder bench;
    delete StartEngine(bench);
    for (auto _ : state) {
        state.PauseTiming();
        CFEngine* engine = StartEngine(bench);
        engine->SetScreen(nullptr, 0, 1.0f);
        state.ResumeTiming();
        auto* loading = new CLoading();
        engine->SetScreen(loading, 0, 1.0f);
        while (loading->GetNextTexture() < loading->GetTextureCount()) {
            loading->Update(1.0f / 60.0f);
        }
        if (loading->GetTextureCount() == 0) {
            loading->Update(1.0f / 60.0f);
        }
        state.PauseTiming();
        delete engine;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadingScreenWhole)->Unit(benchmark::kMillisecond);

} // namespace
