// What the game costs the machine on the real host (SDL window, GL driver) with the real data set while
// a player looks at it: the CPU seconds of 30 seconds on the idle main menu and of 30 seconds in level 1,
// and the peak memory of the process on the menu and after level 1. The game runs in a child process of
// its own through the host's own frame loop (its pacing and drawing as a player gets them), driven
// through the host's event queue as a player would: a new player types a name, then the start button,
// the song's skip button, the map tour's button and level 1's stone are clicked. Run it on a display,
// e.g. under Xvfb through tests/sdl/run-with-display.sh (bench/run-benchmarks does); the sound device is
// left closed so the figures are the drawing's and the game's own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "bench/BenchChild.h"
#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/gui/CFButton.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardMessage.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CNewPlayer.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/CSongs.h"
#include "game/shell/CSplashScreen.h"
#include "platform/host/sdl/CSdlHost.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double MEASURED_SECONDS = 30.0;
// After a screen comes up, its entrance (fades, the first sounds) is left out of what is measured.
constexpr double SETTLE_SECONDS = 2.0;
// A run that has not reached level 1 in this time is a failure, not a hang.
constexpr double GIVE_UP_SECONDS = 180.0;
constexpr double BYTES_PER_MB = 1024.0 * 1024.0;
constexpr float REST_X = 796.0f; // the pointer rests here, away from every button
constexpr float REST_Y = 4.0f;

struct RunFigures {
    double menuCpu = -1.0;     // CPU seconds of MEASURED_SECONDS on the idle menu
    double levelCpu = -1.0;    // and in level 1
    double menuPeakMb = -1.0;  // the process's peak resident memory at the end of the menu's part
    double levelPeakMb = -1.0; // and at the end of level 1's
    double menuFrames = 0.0;
    double levelFrames = 0.0;
};

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0 / BYTES_PER_MB;
}

// Player input through SDL's event queue, read by the host's frame loop like the window system's.
void PushMotion(float x, float y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Sint32>(x);
    event.motion.y = static_cast<Sint32>(y);
    SDL_PushEvent(&event);
}

void PushButton(bool down, float x, float y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(x);
    event.button.y = static_cast<Sint32>(y);
    SDL_PushEvent(&event);
}

void PushKey(bool down, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

// The run, step by step, one step per frame at most.
class CRunScript {
public:
    enum Phase { START, NAME, MENU_SETTLE, MENU, TO_SONG, TO_MAP, TO_TOUR, TO_LEVEL, LEVEL_SETTLE, LEVEL, DONE };

    RunFigures figures;

    bool Frame() {
        bool quit = CFEngine::FrameFunc();
        CFEngine* engine = CFEngine::GetInstance();
        const double now = std::chrono::duration<double>(Clock::now() - m_start).count();
        if (quit || now > GIVE_UP_SECONDS) {
            return true;
        }
        if (m_clickFrames > 0) {
            ClickStep();
            return false;
        }
        auto* menu = dynamic_cast<CMainMenu*>(engine->GetScreen());
        switch (m_phase) {
        case START:
            // The splash pictures' display time is the start-up benchmark's business.
            if (auto* splash = dynamic_cast<CSplashScreen*>(engine->GetScreen());
                splash != nullptr && splash->IsShowingPicture()) {
                engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_LOADING);
                m_phase = NAME;
            }
            break;
        case NAME:
            if (menu != nullptr && menu->GetNewPlayer() != nullptr &&
                menu->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN) {
                TypeName();
            } else if (menu != nullptr && menu->GetNewPlayer() == nullptr && m_typed) {
                PushMotion(REST_X, REST_Y);
                Enter(MENU_SETTLE, now);
            }
            break;
        case MENU_SETTLE:
            if (now - m_since >= SETTLE_SECONDS) {
                Enter(MENU, now);
            }
            break;
        case MENU:
            if (now - m_since >= MEASURED_SECONDS) {
                figures.menuCpu = CpuSeconds() - m_cpu;
                figures.menuPeakMb = PeakMb();
                figures.menuFrames = m_frames;
                Click(menu != nullptr ? menu->GetButton(CMainMenu::START_GAME) : nullptr);
                Enter(TO_SONG, now);
            }
            break;
        case TO_SONG:
            if (auto* song = dynamic_cast<CSongs*>(engine->GetScreen())) {
                Click(song->GetSkipButton());
                Enter(TO_MAP, now);
            }
            break;
        case TO_MAP:
            if (auto* map = dynamic_cast<CAdventureMap*>(engine->GetScreen());
                map != nullptr && map->GetQuickTour() != nullptr && map->GetQuickTour()->GetButton(0) != nullptr) {
                Click(map->GetQuickTour()->GetButton(0));
                Enter(TO_TOUR, now);
            }
            break;
        case TO_TOUR:
            if (auto* map = dynamic_cast<CAdventureMap*>(engine->GetScreen());
                map != nullptr && map->GetArrows() != nullptr) {
                Click(map->GetLevelButton(0));
                Enter(TO_LEVEL, now);
            }
            break;
        case TO_LEVEL:
            if (dynamic_cast<CGameProcess*>(engine->GetScreen()) != nullptr) {
                PushMotion(REST_X, REST_Y);
                Enter(LEVEL_SETTLE, now);
            }
            break;
        case LEVEL_SETTLE:
            if (now - m_since >= SETTLE_SECONDS) {
                Enter(LEVEL, now);
            }
            break;
        case LEVEL:
            if (now - m_since >= MEASURED_SECONDS) {
                figures.levelCpu = CpuSeconds() - m_cpu;
                figures.levelPeakMb = PeakMb();
                figures.levelFrames = m_frames;
                m_phase = DONE;
                return true;
            }
            break;
        case DONE:
            return true;
        }
        ++m_frames;
        return false;
    }

private:
    void Enter(Phase phase, double now) {
        m_phase = phase;
        m_since = now;
        m_cpu = CpuSeconds();
        m_frames = 0;
    }

    void TypeName() {
        static const SDL_Keycode NAME_KEYS[] = {SDLK_m, SDLK_i, SDLK_r, SDLK_a, SDLK_RETURN};
        static const SDL_Scancode NAME_CODES[] = {SDL_SCANCODE_M, SDL_SCANCODE_I, SDL_SCANCODE_R, SDL_SCANCODE_A,
                                                  SDL_SCANCODE_RETURN};
        if (m_typedKeys >= 2 * 5) {
            return;
        }
        int key = m_typedKeys / 2;
        PushKey(m_typedKeys % 2 == 0, NAME_KEYS[key], NAME_CODES[key]);
        ++m_typedKeys;
        m_typed = true;
    }

    // A click on the widget's centre over the next frames: move there, press, release.
    void Click(CFObject* widget) {
        if (widget == nullptr) {
            return;
        }
        float x = 0, y = 0, w = 0, h = 0;
        widget->GetRect(&x, &y, &w, &h);
        m_clickX = x + w / 2;
        m_clickY = y + h / 2;
        m_clickFrames = 4;
    }

    void ClickStep() {
        switch (m_clickFrames--) {
        case 4:
            PushMotion(m_clickX, m_clickY);
            break;
        case 2:
            PushButton(true, m_clickX, m_clickY);
            break;
        case 1:
            PushButton(false, m_clickX, m_clickY);
            break;
        default:
            break;
        }
    }

    Phase m_phase = START;
    Clock::time_point m_start = Clock::now();
    double m_since = 0.0;
    double m_cpu = 0.0;
    double m_frames = 0.0;
    int m_typedKeys = 0;
    bool m_typed = false;
    int m_clickFrames = 0;
    float m_clickX = 0.0f;
    float m_clickY = 0.0f;
};

CRunScript* s_script = nullptr;

bool ScriptFrame() {
    return s_script->Frame();
}

// Runs in the child: the game's start-up, then the host's own frame loop with the script as its frame.
RunFigures RunGame(const BenchFolder& bench) {
    CRunScript script;
    s_script = &script;
    CGameEntry entry;
    if (!StartEntryIn(entry, bench)) {
        return script.figures;
    }
    entry.GetEngine()->GetHge()->SetStateFunc(HOST_FUNC_FRAME, ScriptFrame);
    entry.GetEngine()->Run();
    RunFigures figures = script.figures;
    entry.ShutDown();
    return figures;
}

RunFigures RunInChild(const BenchFolder& bench) {
    return FiguresFromChild<RunFigures>([&] { return RunGame(bench); });
}

// The time reported is the CPU seconds of the idle menu's 30 seconds; the counters give the rest.
void BM_RealMenuAndLevelOneCost(benchmark::State& state) {
    ::setenv("RW2_WINDOWED", "1", 1);
    ::setenv("RW2_NO_AUDIO", "1", 1);
    ::setenv("RW2_RUN_UNFOCUSED", "1", 1);
    const BenchFolder bench;
    ::setenv("XDG_DATA_HOME", (bench.folder / "data").c_str(), 1); // never a player's own profiles
    RunFigures last;
    for (auto _ : state) {
        std::filesystem::remove_all(bench.folder / "data"); // a new player each time
        last = RunInChild(bench);
        if (last.levelCpu < 0.0) {
            state.SkipWithError("the run did not get through level 1's 30 seconds (see bench.log)");
            return;
        }
        state.SetIterationTime(last.menuCpu);
    }
    state.counters["menu_cpu_s"] = last.menuCpu;
    state.counters["menu_cpu_per_s"] = last.menuCpu / MEASURED_SECONDS;
    state.counters["menu_frames"] = last.menuFrames;
    state.counters["menu_peak_mb"] = last.menuPeakMb;
    state.counters["level1_cpu_s"] = last.levelCpu;
    state.counters["level1_cpu_per_s"] = last.levelCpu / MEASURED_SECONDS;
    state.counters["level1_frames"] = last.levelFrames;
    state.counters["level1_peak_mb"] = last.levelPeakMb;
}
BENCHMARK(BM_RealMenuAndLevelOneCost)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
