// The real host's quad path: a frame of 10,000 textured sprites in runs over a few textures, as a busy
// board with particles draws them. Batching must keep GL draw calls near the number of texture and
// blend changes, not the number of quads; the counters report both per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/host/sdl/CSdlHost.h"

namespace {

constexpr int QUADS_PER_FRAME = 10000;
constexpr int TEXTURE_COUNT = 4;
constexpr int TEXTURE_SIZE = 32;
constexpr float QUAD_SIZE = 16.0f;

HostQuad MakeQuad(int i, HTEXTURE tex, int blend) {
    float x = static_cast<float>((i * 37) % (800 - 16));
    float y = static_cast<float>((i * 53) % (600 - 16));
    HostQuad q = {};
    q.v[0] = HostVertex{x, y, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
    q.v[1] = HostVertex{x + QUAD_SIZE, y, 0.5f, 0xFFFFFFFFu, 0.5f, 0.0f};
    q.v[2] = HostVertex{x + QUAD_SIZE, y + QUAD_SIZE, 0.5f, 0xFFFFFFFFu, 0.5f, 0.5f};
    q.v[3] = HostVertex{x, y + QUAD_SIZE, 0.5f, 0xFFFFFFFFu, 0.0f, 0.5f};
    q.tex = tex;
    q.blend = blend;
    return q;
}

// state.range(0): quads per run of one texture; state.range(1): 1 = draw into a render target instead of
// the screen (no buffer swap).
void BM_SdlQuadFrame(benchmark::State& state) {
    setenv("RW2_WINDOWED", "1", 1);
    setenv("RW2_NO_AUDIO", "1", 1);
    Hge* hge = hgeCreate(HOST_VERSION);
    CSdlHost* host = CSdlHost::Get();
    if (!hge->Initiate()) {
        state.SkipWithError(hge->GetErrorMessage());
        hge->Release();
        return;
    }
    SDL_GL_SetSwapInterval(0); // measure drawing, not the display's refresh

    HTEXTURE textures[TEXTURE_COUNT];
    for (int t = 0; t < TEXTURE_COUNT; ++t) {
        textures[t] = hge->CreateTexture(TEXTURE_SIZE, TEXTURE_SIZE);
        u32* p = hge->LockTexture(textures[t], false);
        for (int i = 0; i < TEXTURE_SIZE * TEXTURE_SIZE; ++i) {
            p[i] = 0xC0000000u | (0x3F7FBFu << (t * 2));
        }
        hge->UnlockTexture(textures[t]);
    }
    const int run = static_cast<int>(state.range(0));
    std::vector<HostQuad> quads;
    quads.reserve(QUADS_PER_FRAME);
    for (int i = 0; i < QUADS_PER_FRAME; ++i) {
        int runIndex = i / run;
        // Every fourth run glows (additive), like particles between sprites.
        int blend = runIndex % 4 == 3 ? HOST_BLEND_ALPHAADD : HOST_BLEND_DEFAULT;
        quads.push_back(MakeQuad(i, textures[runIndex % TEXTURE_COUNT], blend));
    }
    HTARGET target = state.range(1) != 0 ? hge->CreateTarget(800, 600, false) : 0;

    host->GetRenderer().ResetDrawCallCount();
    for (auto _ : state) {
        hge->BeginScene(target);
        hge->Clear(0);
        for (const HostQuad& q : quads) {
            hge->RenderQuad(&q);
        }
        hge->EndScene();
        glFinish(); // the frame is done only when the GL has drawn it
    }
    state.counters["draw_calls_per_frame"] = benchmark::Counter(
        static_cast<double>(host->GetRenderer().GetDrawCallCount()) / static_cast<double>(state.iterations()));
    state.counters["quads_per_frame"] = QUADS_PER_FRAME;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    hge->Shutdown();
    hge->Release();
}

BENCHMARK(BM_SdlQuadFrame)
    ->ArgNames({"run", "target"})
    ->Args({25, 0})
    ->Args({250, 0})
    ->Args({2500, 0})
    ->Args({250, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
