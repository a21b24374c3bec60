// What a player waits for on the real host (SDL window, GL driver, OpenAL) with the real data set: the
// start to the first frame of the splash screen (window, GL context, resource script, first picture
// uploaded), the start to the first frame of the main menu (the loading screen's whole work on top,
// leaving out the splash pictures' own display time), the longest single frame of the loading screen,
// which must stay short enough that the bar moves smoothly, and the start to the first main-menu frame
// as a player waits for it: the splash shown for its full time, frames run by the host's own loop. Each start runs in a
// child process of its own, so every one is a cold start of the window system and the GL driver in that process; run it
// on a display, e.g. under Xvfb through tests/sdl/run-with-display.sh (bench/run-benchmarks does).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/BenchChild.h"
#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CLoading.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/CSplashScreen.h"
#include "platform/host/sdl/CSdlHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// Figures of one start, in seconds; negative when the start failed.
struct StartFigures {
    double firstSplashFrame = -1.0;
    double firstMenuFrame = -1.0;
    double longestLoadingFrame = -1.0;
    double loadingFrames = 0.0;
    double slowLoadingFrames = 0.0; // over the 20 ms a loading frame may take
    double usableMenuFrame = -1.0;  // as a player waits: the splash's full time, the host's own loop
};

// A safety net far beyond any real start: a start that never reaches the menu is a failure, not a hang.
constexpr int MAX_FRAMES = 20000;
constexpr double LOADING_FRAME_BUDGET = 0.020;

// One frame as the host runs it: the frame function, then the rest of a 60th of a second (the host
// holds frames to the display's refresh or caps them at 60 per second). The frame's own time; *done is
// when it was drawn.
double PacedFrame(Clock::time_point* done) {
    const Clock::time_point start = Clock::now();
    CFEngine::FrameFunc();
    *done = Clock::now();
    const double work = std::chrono::duration<double>(*done - start).count();
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    return work;
}

// Runs in the child: starts the game as its entry does and drives its frames until the main menu has
// drawn its first one. The splash screen's first picture is the first splash frame; then the loading
// screen is asked for at once instead of after the pictures' display time.
StartFigures StartGame(const BenchFolder& bench) {
    StartFigures figures;
    const Clock::time_point start = Clock::now();
    CGameEntry entry;
    if (!StartEntryIn(entry, bench)) {
        return figures;
    }
    CFEngine* engine = entry.GetEngine();
    SDL_GL_SetSwapInterval(0); // paced below as the host does, without waiting for a refresh as well
    int frames = 0;
    Clock::time_point drawn = start;
    for (; frames < MAX_FRAMES; ++frames) {
        PacedFrame(&drawn);
        auto* splash = dynamic_cast<CSplashScreen*>(engine->GetScreen());
        if (splash != nullptr && splash->IsShowingPicture()) {
            break;
        }
    }
    figures.firstSplashFrame = std::chrono::duration<double>(drawn - start).count();
    engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_LOADING);
    double longest = 0.0;
    int loadingFrames = 0;
    for (; frames < MAX_FRAMES; ++frames) {
        const double frame = PacedFrame(&drawn);
        if (dynamic_cast<CMainMenu*>(engine->GetScreen()) != nullptr) {
            figures.firstMenuFrame = std::chrono::duration<double>(drawn - start).count();
            break;
        }
        if (dynamic_cast<CLoading*>(engine->GetScreen()) != nullptr) {
            longest = frame > longest ? frame : longest;
            ++loadingFrames;
            figures.slowLoadingFrames += frame > LOADING_FRAME_BUDGET ? 1.0 : 0.0;
        }
    }
    if (figures.firstMenuFrame >= 0.0) {
        figures.longestLoadingFrame = longest;
        figures.loadingFrames = loadingFrames;
    }
    entry.ShutDown();
    return figures;
}

Clock::time_point s_processStart;
double s_usableMenu = -1.0;

bool FrameUntilMenu() {
    if (CFEngine::FrameFunc()) {
        return true;
    }
    if (dynamic_cast<CMainMenu*>(CFEngine::GetInstance()->GetScreen()) != nullptr) {
        s_usableMenu = std::chrono::duration<double>(Clock::now() - s_processStart).count();
        return true;
    }
    return false;
}

// Runs in the child: the whole start as a player gets it, through the host's frame loop, until the
// main menu has drawn its first frame.
StartFigures StartGameAsAPlayer(const BenchFolder& bench) {
    StartFigures figures;
    s_processStart = Clock::now();
    CGameEntry entry;
    if (!StartEntryIn(entry, bench)) {
        return figures;
    }
    entry.GetEngine()->GetHge()->SetStateFunc(HOST_FUNC_FRAME, FrameUntilMenu);
    entry.GetEngine()->Run();
    figures.usableMenuFrame = s_usableMenu;
    entry.ShutDown();
    return figures;
}

// One start in a child process; the figures come back through a pipe.
StartFigures StartInChild(const BenchFolder& bench, bool asAPlayer = false) {
    return FiguresFromChild<StartFigures>([&] { return asAPlayer ? StartGameAsAPlayer(bench) : StartGame(bench); });
}

// The folder, with the script's compiled cache written by a first start that is not measured: a player
// starts from the cache every time but the first.
const BenchFolder& WarmFolder() {
    static const BenchFolder s_bench;
    static const bool s_warm = [] {
        ::setenv("RW2_WINDOWED", "1", 1);
        ::setenv("XDG_DATA_HOME", (s_bench.folder / "data").c_str(), 1); // never a player's own profiles
        return StartInChild(s_bench).firstMenuFrame >= 0.0;
    }();
    (void)s_warm;
    return s_bench;
}

void ReportStarts(benchmark::State& state, double StartFigures::*figure) {
    const BenchFolder& bench = WarmFolder();
    double longest = 0.0;
    double frames = 0.0;
    double slow = 0.0;
    for (auto _ : state) {
        StartFigures figures = StartInChild(bench, figure == &StartFigures::usableMenuFrame);
        if (figures.*figure < 0.0) {
            state.SkipWithError("the game did not reach the main menu (see bench.log)");
            return;
        }
        state.SetIterationTime(figures.*figure);
        longest = figures.longestLoadingFrame > longest ? figures.longestLoadingFrame : longest;
        frames = figures.loadingFrames;
        slow += figures.slowLoadingFrames;
    }
    state.counters["longest_loading_frame_ms"] = longest * 1000.0;
    state.counters["loading_frames"] = frames;
    state.counters["loading_frames_over_20ms"] = benchmark::Counter(slow, benchmark::Counter::kAvgIterations);
}

void BM_RealStartUpToFirstSplashFrame(benchmark::State& state) {
    ReportStarts(state, &StartFigures::firstSplashFrame);
}
BENCHMARK(BM_RealStartUpToFirstSplashFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_RealStartUpToFirstMenuFrame(benchmark::State& state) {
    ReportStarts(state, &StartFigures::firstMenuFrame);
}
BENCHMARK(BM_RealStartUpToFirstMenuFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_RealStartUpToUsableMenu(benchmark::State& state) {
    ReportStarts(state, &StartFigures::usableMenuFrame);
}
BENCHMARK(BM_RealStartUpToUsableMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The time reported is the longest loading frame of each start.
void BM_RealLoadingLongestFrame(benchmark::State& state) {
    ReportStarts(state, &StartFigures::longestLoadingFrame);
}
BENCHMARK(BM_RealLoadingLongestFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
