// The busiest frame of each board on the headless host with the real data set, as the engine runs it
// (the whole screen's update and drawing): a chain of twelve chips resolving on a regular level with its
// items firing (each active kind in turn, with a coin and a star), its collapse and refill; a duel's
// exchange at the computer's highest strength (the player's chain, the computer choosing its move or a
// spell, and drawing its chain); and the map scrolling from one end to the other under the pointer on its
// arrow. Each iteration plays the whole stretch and reports its busiest frame's CPU time (manual time),
// so the figure is the worst a player meets there, not an average. The goal is under 0.5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "bench/BenchFolder.h"
#include "engine/app/CFEngine.h"
#include "engine/gui/CFButton.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/shell/CAdventureMap.h"
#include "platform/host/headless/CHeadlessHost.h"

namespace {

constexpr int ITERATIONS = 20;
constexpr int STRETCH_FRAMES = 3000; // a stretch that has not ended by then is cut off
constexpr std::size_t CHAIN = 12;
constexpr int REGULAR_LEVEL = 30;
constexpr int DUEL_LEVEL = 58;
constexpr int STRONGEST = 4;

// The counters summed over the iterations, reported per iteration.
void AveragePerIteration(benchmark::State& state) {
    for (auto& counter : state.counters) {
        counter.second = benchmark::Counter(counter.second.value, benchmark::Counter::kAvgIterations);
    }
}

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The engine on the headless host in the game folder, with a player and the level store as the game
// has them; the host keeps only the last frame's drawing record.
struct FrameBench {
    BenchFolder folder;
    CFEngine* engine = nullptr;
    CProfileStore* profiles = nullptr;
    CLevelStore* levels = nullptr;

    FrameBench() {
        ::setenv("XDG_DATA_HOME", folder.folder.string().c_str(), 1);
        engine = CFEngine::GetInstance();
        engine->GetSettings()->title = "Runeweave 2";
        engine->GetSettings()->logFile = (folder.folder / "bench.log").string();
        engine->Init();
        engine->InitResources(folder.script.c_str());
        CHeadlessHost::Get()->SetKeepLastFrameOnly(true);
        profiles = new CProfileStore();
        profiles->SetSaveAtExit(false);
        profiles->CreateProfile("Bench");
        profiles->SetCurrentProfile(0);
        levels = new CLevelStore();
    }
    ~FrameBench() {
        engine->ReleaseScreen();
        delete levels;
        delete engine;
        delete profiles;
    }
    // Runs frames until `reached` holds (untimed); false when it did not within the stretch's bound.
    static bool RunUntil(const std::function<bool()>& reached) {
        for (int frame = 0; frame < STRETCH_FRAMES; ++frame) {
            if (reached()) {
                return true;
            }
            CHeadlessHost::Get()->RunFrames(1);
        }
        return reached();
    }
    // Runs frames until `ended` holds, each timed; answers the busiest frame's CPU seconds and counts
    // the frames in `frames`.
    static double BusiestFrameUntil(const std::function<bool()>& ended, benchmark::State& state) {
        double busiest = 0.0;
        int frame = 0;
        for (; frame < STRETCH_FRAMES && !ended(); ++frame) {
            const double start = CpuSeconds();
            CHeadlessHost::Get()->RunFrames(1);
            busiest = std::max(busiest, CpuSeconds() - start);
        }
        state.counters["frames"] += frame;
        return busiest;
    }
};

// The in-game screen of `level` (a duel at `strength` when `duel`), brought to the player's turn with
// the duel's window answered and the potion held; null when it never got there.
CGameProcess* StartPlay(CFEngine* engine, int level, bool duel, int strength) {
    CGameProcess::SetCurrentLevel(level);
    engine->GetHge()->SetRandomSeed(static_cast<unsigned>(level));
    auto* game = new CGameProcess(duel, strength);
    engine->SetScreen(game, 0, 1.0f);
    const bool ready = FrameBench::RunUntil([game] {
        CGameField* field = game->GetField();
        if (field == nullptr) {
            return false;
        }
        CBoardMessage* message = field->GetMessage();
        if (field->GetState() == CGameField::STATE_DUEL_INTRO && message != nullptr &&
            message->GetPhase() == CBoardMessage::PHASE_WAITING) {
            message->GetButton(0)->m_clickEvent.Invoke(message->GetButton(0), 1);
        }
        return field->IsPlayersTurn();
    });
    game->SetPotionPaused(true);
    return ready ? game : nullptr;
}

// The player's turn is back, or the level is over.
bool TurnOver(CGameProcess* game) {
    CGameField* field = game->GetField();
    return field == nullptr || field->IsPlayersTurn() || field->GetState() == CLevelBase::STATE_LEVEL_END ||
           field->GetState() == CLevelBase::STATE_AFTER_LEVEL;
}

// One exchange per iteration: in the player's turn of `level` (a duel at `strength` when `duel`; the
// game started again whenever the turn did not come back) `draw` draws a chain, which is released as the
// player's button does. The iteration's time is the busiest of the release and the frames until the
// player's turn is back.
void PlayExchanges(benchmark::State& state, int level, bool duel, int strength,
                   const std::function<bool(CGameField*)>& draw) {
    FrameBench bench;
    CGameProcess* game = nullptr;
    for (auto _ : state) {
        bool drawn = game != nullptr && game->GetField()->IsPlayersTurn() && draw(game->GetField());
        if (!drawn) {
            game = StartPlay(bench.engine, level, duel, strength);
            drawn = game != nullptr && draw(game->GetField());
        }
        if (!drawn) {
            state.SkipWithError("no chain could be drawn in the player's turn");
            break;
        }
        const double start = CpuSeconds();
        game->GetField()->ResolveReleasedChain();
        const double release = CpuSeconds() - start;
        const double busiest = FrameBench::BusiestFrameUntil([game] { return TurnOver(game); }, state);
        state.SetIterationTime(std::max(release, busiest));
    }
    AveragePerIteration(state);
}

// Extends `path` depth first to `length` neighbouring cells; false when no such path goes on from it.
bool ExtendPath(std::vector<CBoardCell*>& path, std::size_t length) {
    if (path.size() == length) {
        return true;
    }
    for (CBoardCell* next : path.back()->GetNeighbours()) {
        if (next != nullptr && std::find(path.begin(), path.end(), next) == path.end()) {
            path.push_back(next);
            if (ExtendPath(path, length)) {
                return true;
            }
            path.pop_back();
        }
    }
    return false;
}

void BM_TwelveChainWithItemsBusiestFrame(benchmark::State& state) {
    const int item = static_cast<int>(state.range(0));
    // Twelve neighbouring cells red, the rest in two other colours; the chain's one active item (a chain
    // holds one) is the benchmark's argument, a coin and a star further on are taken with the chain.
    PlayExchanges(state, REGULAR_LEVEL, false, 0, [item](CGameField* field) {
        std::vector<CBoardCell*> path;
        for (CBoardCell* first : field->GetCells()) {
            path.assign(1, first);
            if (ExtendPath(path, CHAIN)) {
                break;
            }
        }
        if (path.size() != CHAIN) {
            return false;
        }
        for (CBoardCell* cell : field->GetCells()) {
            field->CreateChip(cell, true, CChip::TYPE_PLAIN, 1 + cell->GetNumber() % 2);
            cell->SetVisible(true);
        }
        const int types[CHAIN] = {0, 0, 0, item, 0, 0, 0, CChip::TYPE_COIN, 0, 0, 0, CChip::TYPE_STAR};
        for (std::size_t i = 0; i < path.size(); ++i) {
            field->CreateChip(path[i], true, types[i], 0);
        }
        for (CBoardCell* cell : path) {
            field->TryAddToChain(cell, true);
        }
        return field->GetChain().size() == CHAIN;
    });
}
BENCHMARK(BM_TwelveChainWithItemsBusiestFrame)
    ->ArgName("item")
    ->Arg(CChip::TYPE_EXPLODE)
    ->Arg(CChip::TYPE_RUNEWEAVE)
    ->Arg(CChip::TYPE_ROLLER)
    ->Arg(CChip::TYPE_SHIFT)
    ->Arg(CChip::TYPE_TORNADO)
    ->UseManualTime()
    ->Iterations(ITERATIONS)
    ->Unit(benchmark::kMicrosecond);

// The player's best chain, then the computer's whole turn: choosing its move (or a spell) and drawing it.
void BM_DuelExchangeBusiestFrame(benchmark::State& state) {
    PlayExchanges(state, DUEL_LEVEL, true, STRONGEST, [](CGameField* field) {
        const std::vector<MoveRecord>& candidates = field->GetMoveIndicator()->GetCandidates();
        if (candidates.empty()) {
            return false;
        }
        for (CBoardCell* cell : std::vector<CBoardCell*>(candidates.front().cells)) {
            field->TryAddToChain(cell, true);
        }
        return !field->GetChain().empty();
    });
}
BENCHMARK(BM_DuelExchangeBusiestFrame)->UseManualTime()->Iterations(ITERATIONS)->Unit(benchmark::kMicrosecond);

void BM_MapScrollBusiestFrame(benchmark::State& state) {
    FrameBench bench;
    PlayerProfile* player = bench.profiles->GetCurrentProfile();
    player->SetRegularLevelsCompleted(25);
    player->SetRegularProgress(26);
    player->SetLevelsShownOnMap(25);
    player->SetFirstMapVisit(false);
    player->SetMapTourDue(false);
    player->SetMapPosition(0.0f);
    for (int song = 0; song < 6; ++song) {
        player->SetCongratulationDue(song, false);
    }
    auto* map = new CAdventureMap();
    bench.engine->SetScreen(map, 0, 1.0f);
    CHeadlessHost::Get()->RunFrames(30);
    int arrow = CAdventureMap::RIGHT;
    for (auto _ : state) {
        // The pointer rests on an arrow until the map has reached that end (the right arrow scrolls
        // towards the last land).
        float x = 0, y = 0, w = 0, h = 0;
        map->GetPanelButton(arrow)->GetRect(&x, &y, &w, &h);
        CHeadlessHost::Get()->MoveMouse(x + w / 2, y + h / 2);
        const float start = map->GetScroll();
        const float end = arrow == CAdventureMap::RIGHT ? -CAdventureMap::SCROLL_LIMIT : CAdventureMap::SCROLL_LIMIT;
        const double busiest = FrameBench::BusiestFrameUntil([&] { return map->GetScroll() == end; }, state);
        state.counters["scrolled"] += std::abs(map->GetScroll() - start);
        state.SetIterationTime(busiest);
        arrow = arrow == CAdventureMap::RIGHT ? CAdventureMap::LEFT : CAdventureMap::RIGHT;
    }
    AveragePerIteration(state);
}
BENCHMARK(BM_MapScrollBusiestFrame)->UseManualTime()->Iterations(ITERATIONS)->Unit(benchmark::kMicrosecond);

} // namespace
