// One frame of a full board's animations: a layer of 300 chips, each an instance of a 4-object, 30-frame
// looping effect with interpolated keys, updated and drawn on the headless host. The time per iteration
// is the CPU cost the animation system adds to every frame of play (the budget is well under 1 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "platform/host/headless/CHeadlessHost.h"

namespace {

constexpr int CHIPS = 300;
constexpr int COLUMNS = 20;
constexpr float CELL = 40.0f;
constexpr float FRAME_TIME = 1.0f / 60.0f;

// A chip: body, shine, glow and symbol, every key interpolated towards the next, so each update
// evaluates a moving, fading, scaling object.
const char* const SCRIPT = R"(
void LoadAnimations(CFResource@ r)
{
    int t = r.AddTexture("chip", "%PICTURE%");
    int s = r.AddSprite("chip", t, 0, 0, 32, 32);
    r.CreateModule("board");
    r.CreateEffect("chip", 30, 1000);
    for (int o = 0; o < 4; o++)
    {
        r.CreateObjectGfx("part" + o, 0);
        for (int f = 0; f < 30; f++)
            r.AddFrameGfx(-1, s, 255 - f * 4, 255, 255 - o * 20, 255, f * 0.5, o * 2, 100 + f, 100 + f, f * 3, 16,
                          16, 1, o, o == 2 ? 1 : 0);
    }
    r.AddNamedPart("idle", 0, 29, 0);
}
)";

std::string WriteScript(const std::filesystem::path& folder) {
    std::string text = SCRIPT;
    const std::string marker = "%PICTURE%";
    text.replace(text.find(marker), marker.size(), std::string(RW_GAME_DIR) + "/gfx/icon.png");
    const std::filesystem::path file = folder / "effects.as";
    std::ofstream(file) << text;
    return file.string();
}

void BM_AnimationLayerFrame(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rw_animation_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Hge* hge = hgeCreate(HOST_VERSION);
    hge->SetStateString(HOST_STRING_LOG, (folder / "bench.log").string().c_str());
    hge->Initiate();
    CHeadlessHost* host = CHeadlessHost::Get();

    CFResource* resources = new CFResource(WriteScript(folder).c_str());
    resources->LoadModule("board", -1);
    auto layer = std::make_unique<CFAnimationLayer>();
    std::vector<std::unique_ptr<CFAnimation>> chips;
    for (int i = 0; i < CHIPS; ++i) {
        auto chip = std::make_unique<CFAnimation>(layer.get(), 20.0f + CELL * static_cast<float>(i % COLUMNS),
                                                  20.0f + CELL * static_cast<float>(i / COLUMNS));
        chip->Load(resources, "board", "chip");
        chip->SetVisible(true, true);
        chip->PlayPart("idle", true);
        // Spread the chips over the loop, as a board's chips rarely move in step.
        chip->Update(FRAME_TIME * static_cast<float>(i % 30), ANIMATION_UPDATE_NORMAL, true);
        chips.push_back(std::move(chip));
    }

    std::size_t quads = 0;
    for (auto _ : state) {
        host->ClearDrawCalls();
        layer->Update(FRAME_TIME);
        hge->BeginScene();
        layer->Render();
        hge->EndScene();
        quads = host->GetDrawCalls().size() - 2;
    }
    state.counters["quads"] = static_cast<double>(quads);

    chips.clear();
    layer.reset();
    resources->Release();
    hge->Shutdown();
    hge->Release();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnimationLayerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
