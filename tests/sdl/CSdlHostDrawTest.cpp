// Drawing on the real host, read back from GL: blend modes, clipping, targets, textures, batching.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/sdl/CSdlTestHost.h"

namespace {

constexpr int SCREEN_W = 800;
constexpr int SCREEN_H = 600;
constexpr int TOLERANCE = 3; // 8-bit rounding of blending and filtering

HostQuad MakeQuad(float x, float y, float w, float h, HTEXTURE tex, u32 color, int blend, float u0 = 0.0f,
                  float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
    HostQuad q = {};
    q.v[0] = HostVertex{x, y, 0.5f, color, u0, v0};
    q.v[1] = HostVertex{x + w, y, 0.5f, color, u1, v0};
    q.v[2] = HostVertex{x + w, y + h, 0.5f, color, u1, v1};
    q.v[3] = HostVertex{x, y + h, 0.5f, color, u0, v1};
    q.tex = tex;
    q.blend = blend;
    return q;
}

// A texture of one colour, filled through LockTexture.
HTEXTURE SolidTexture(CSdlHost* host, int w, int h, u32 argb) {
    HTEXTURE tex = host->CreateTexture(w, h);
    u32* p = host->LockTexture(tex, false);
    if (p != nullptr) {
        std::fill(p, p + w * h, argb);
        host->UnlockTexture(tex);
    }
    return tex;
}

float Channel(u32 c, int shift) {
    return static_cast<float>((c >> shift) & 0xFFu) / 255.0f;
}

// The colour the blend modes must give, worked out channel by channel from their definition.
u32 ExpectedBlend(int mode, u32 texel, u32 vertex, u32 dst) {
    float a = Channel(texel, 24) * Channel(vertex, 24);
    u32 out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        float t = Channel(texel, shift);
        float v = Channel(vertex, shift);
        float d = Channel(dst, shift);
        float src = (mode & 1) != 0 ? std::min(1.0f, t + v) : t * v;
        float value = (mode & 2) != 0 ? src * a + d * (1.0f - a) : std::min(1.0f, src * a + d);
        out |= static_cast<u32>(std::lround(value * 255.0f)) << shift;
    }
    return out;
}

::testing::AssertionResult ColorNear(u32 actual, u32 expected) {
    for (int shift : {16, 8, 0}) {
        int a = static_cast<int>((actual >> shift) & 0xFFu);
        int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > TOLERANCE) {
            char text[96];
            std::snprintf(text, sizeof(text), "got %06X, expected %06X", actual & 0xFFFFFFu, expected & 0xFFFFFFu);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

u32 ReadPixel(CSdlHost* host, int x, int y) {
    std::vector<u32> pixels;
    EXPECT_TRUE(host->ReadScenePixels(x, y, 1, 1, &pixels));
    return pixels.empty() ? 0u : pixels[0];
}

class SdlDrawTest : public ::testing::Test {
protected:
    CSdlTestHost m_host;
    // Runs fn once inside a scene on the screen (0) and once inside one on a fresh 800x600 target.
    template <typename Fn>
    void OnScreenAndTarget(Fn fn) {
        HTARGET target = m_host->CreateTarget(SCREEN_W, SCREEN_H, false);
        ASSERT_NE(target, 0u);
        for (HTARGET t : {HTARGET(0), target}) {
            SCOPED_TRACE(t == 0 ? "on screen" : "on a target");
            ASSERT_TRUE(m_host->BeginScene(t));
            fn();
            m_host->EndScene();
        }
        m_host->FreeTarget(target);
    }
};

TEST_F(SdlDrawTest, HostStartsInAWindowWithGl) {
    ASSERT_TRUE(m_host->IsInitiated()) << m_host->GetErrorMessage();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_host->GetWindow(), &w, &h);
    EXPECT_EQ(w, SCREEN_W);
    EXPECT_EQ(h, SCREEN_H);
    EXPECT_TRUE(m_host.LogContains("[I] Host: OpenGL"));
}

struct BlendCase {
    const char* name;
    int blend;
    u32 texel;
    u32 vertex;
};

TEST_F(SdlDrawTest, BlendModesGiveTheirColoursBitByBit) {
    const u32 background = 0xFF306090u;
    const BlendCase cases[] = {
        {"normal, opaque", 2, 0xFFFF8000u, 0xFFFFFFFFu},
        {"normal, texel half transparent", 2, 0x80FF8000u, 0xFFFFFFFFu},
        {"normal, vertex alpha fades", 2, 0xFFFF8000u, 0x40FFFFFFu},
        {"normal, vertex colour tints", 2, 0xFFFFFFFFu, 0xFF804020u},
        {"colour add, black leaves it", 3, 0xFF804020u, 0xFF000000u},
        {"colour add, white silhouette", 3, 0xFF804020u, 0xFFFFFFFFu},
        {"colour add, clamps per channel", 3, 0xFFC08020u, 0xFF80FF10u},
        {"colour add, alpha multiplies", 3, 0x80804020u, 0x80404040u},
        {"additive glow", 0, 0xFF402010u, 0xFFFFFFFFu},
        {"additive black adds nothing", 0, 0xFF000000u, 0xFFFFFFFFu},
        {"additive, alpha scales the light", 0, 0x80FFFFFFu, 0xFFFFFFFFu},
        {"unused mode 1: colour add, additive", 1, 0xFF402010u, 0xFF101010u},
        {"z-write bit is ignored", 6, 0x80FF8000u, 0xFFFFFFFFu},
        {"normal, no alpha leaves it", 2, 0xFFFF8000u, 0x00FFFFFFu},
        {"colour add, no alpha leaves it", 3, 0xFFFF8000u, 0x00FFFFFFu},
        {"additive, no alpha leaves it", 0, 0xFFFF8000u, 0x00FFFFFFu},
    };
    OnScreenAndTarget([&] {
        for (const BlendCase& c : cases) {
            SCOPED_TRACE(c.name);
            HTEXTURE tex = SolidTexture(m_host.Get(), 8, 8, c.texel);
            m_host->Clear(background);
            HostQuad quad = MakeQuad(100, 100, 64, 64, tex, c.vertex, c.blend);
            m_host->RenderQuad(&quad);
            EXPECT_TRUE(
                ColorNear(ReadPixel(m_host.Get(), 130, 130), ExpectedBlend(c.blend, c.texel, c.vertex, background)));
            m_host->FreeTexture(tex);
        }
    });
}

// A quad whose four corners have no alpha changes no pixel in any blend mode, so it costs no draw at all;
// one corner with alpha is enough for the quad to be drawn.
TEST_F(SdlDrawTest, QuadsWithoutAlphaAreNotDrawn) {
    HTEXTURE tex = SolidTexture(m_host.Get(), 8, 8, 0xFFFF8000u);
    OnScreenAndTarget([&] {
        for (int blend : {0, 1, 2, 3}) {
            SCOPED_TRACE(blend);
            m_host->Clear(0xFF306090u);
            m_host->GetRenderer().ResetDrawCallCount();
            HostQuad hidden = MakeQuad(100, 100, 64, 64, tex, 0x00FFFFFFu, blend);
            m_host->RenderQuad(&hidden);
            EXPECT_EQ(ReadPixel(m_host.Get(), 130, 130) & 0xFFFFFFu, 0x306090u);
            EXPECT_EQ(m_host->GetRenderer().GetDrawCallCount(), 0);
            HostQuad corner = hidden;
            corner.v[2].col = 0xFFFFFFFFu;
            m_host->RenderQuad(&corner);
            EXPECT_NE(ReadPixel(m_host.Get(), 160, 160) & 0xFFFFFFu, 0x306090u);
            EXPECT_GE(m_host->GetRenderer().GetDrawCallCount(), 1);
        }
    });
    m_host->FreeTexture(tex);
}

TEST_F(SdlDrawTest, TextureZeroDrawsVertexColoursInterpolated) {
    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->Clear(0);
    HostQuad quad = MakeQuad(0, 0, 100, 100, 0, 0xFFFF0000u, HOST_BLEND_DEFAULT);
    quad.v[1].col = quad.v[2].col = 0xFF0000FFu; // red on the left, blue on the right
    m_host->RenderQuad(&quad);
    EXPECT_TRUE(ColorNear(ReadPixel(m_host.Get(), 0, 50), 0xFFFF0000u));
    EXPECT_TRUE(ColorNear(ReadPixel(m_host.Get(), 99, 50), 0xFF0000FFu));
    u32 middle = ReadPixel(m_host.Get(), 50, 50);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 125, 6);
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 130, 6);
    m_host->EndScene();
}

TEST_F(SdlDrawTest, ClippingCutsExactlyAndResets) {
    const u32 background = 0xFF000000u;
    const u32 white = 0xFFFFFFFFu;
    OnScreenAndTarget([&] {
        m_host->Clear(background);
        m_host->SetClipping(10, 20, 30, 40);
        HostQuad full = MakeQuad(0, 0, SCREEN_W, SCREEN_H, 0, white, HOST_BLEND_DEFAULT);
        m_host->RenderQuad(&full);
        std::vector<u32> px;
        ASSERT_TRUE(m_host->ReadScenePixels(0, 0, 60, 80, &px));
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 60; ++x) {
                bool inside = x >= 10 && x < 40 && y >= 20 && y < 60;
                ASSERT_EQ(px[y * 60 + x] & 0xFFFFFFu, inside ? 0xFFFFFFu : 0u) << "at " << x << "," << y;
            }
        }
        // Clear fills only the clip rectangle too.
        m_host->SetClipping(0, 0, 5, 5);
        m_host->Clear(0xFFFF0000u);
        EXPECT_EQ(ReadPixel(m_host.Get(), 4, 4) & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(ReadPixel(m_host.Get(), 5, 5) & 0xFFFFFFu, 0u);
        // (0, 0, 0, 0) is the whole target again.
        m_host->SetClipping();
        m_host->Clear(0xFF00FF00u);
        EXPECT_EQ(ReadPixel(m_host.Get(), SCREEN_W - 1, SCREEN_H - 1) & 0xFFFFFFu, 0x00FF00u);
    });
}

struct ClipCase {
    const char* name;
    int clip[4];
    int inside[2];  // a pixel that must be drawn, or -1
    int outside[2]; // a pixel that must stay clear, or -1
};

TEST_F(SdlDrawTest, ClipRectanglesAreIntersectedWithTheTarget) {
    const ClipCase cases[] = {
        {"hanging off the left and top", {-50, -50, 100, 100}, {49, 49}, {50, 50}},
        {"hanging off the right and bottom", {780, 590, 100, 100}, {799, 599}, {779, 589}},
        {"wholly outside draws nothing", {900, 700, 50, 50}, {-1, -1}, {799, 599}},
        {"negative size draws nothing", {100, 100, -10, 20}, {-1, -1}, {95, 105}},
        {"zero width draws nothing", {100, 100, 0, 20}, {-1, -1}, {100, 105}},
        {"one pixel", {300, 200, 1, 1}, {300, 200}, {301, 200}},
    };
    OnScreenAndTarget([&] {
        for (const ClipCase& c : cases) {
            SCOPED_TRACE(c.name);
            m_host->SetClipping();
            m_host->Clear(0);
            m_host->SetClipping(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
            HostQuad full = MakeQuad(0, 0, SCREEN_W, SCREEN_H, 0, 0xFFFFFFFFu, HOST_BLEND_DEFAULT);
            m_host->RenderQuad(&full);
            if (c.inside[0] >= 0) {
                EXPECT_EQ(ReadPixel(m_host.Get(), c.inside[0], c.inside[1]) & 0xFFFFFFu, 0xFFFFFFu);
            }
            EXPECT_EQ(ReadPixel(m_host.Get(), c.outside[0], c.outside[1]) & 0xFFFFFFu, 0u);
        }
    });
}

// A picture with a different colour in each quarter, so a flip or a shift shows.
void DrawQuarters(CSdlHost* host) {
    const u32 colors[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (int i = 0; i < 4; ++i) {
        HostQuad q = MakeQuad(static_cast<float>((i % 2) * 400), static_cast<float>((i / 2) * 300), 400, 300, 0,
                              colors[i], HOST_BLEND_DEFAULT);
        host->RenderQuad(&q);
    }
    HostQuad marker = MakeQuad(10, 10, 20, 5, 0, 0xFFFFFFFFu, HOST_BLEND_DEFAULT);
    host->RenderQuad(&marker);
}

TEST_F(SdlDrawTest, TargetTextureDrawnBackReproducesThePictureUpright) {
    HTARGET target = m_host->CreateTarget(SCREEN_W, SCREEN_H, false);
    ASSERT_NE(target, 0u);
    HTEXTURE tex = m_host->GetTargetTexture(target);
    EXPECT_EQ(m_host->GetTextureWidth(tex, false), SCREEN_W);
    EXPECT_EQ(m_host->GetTextureHeight(tex, false), SCREEN_H);

    std::vector<u32> drawn;
    ASSERT_TRUE(m_host->BeginScene(target));
    m_host->Clear(0);
    DrawQuarters(m_host.Get());
    ASSERT_TRUE(m_host->ReadScenePixels(0, 0, SCREEN_W, SCREEN_H, &drawn));
    m_host->EndScene();

    std::vector<u32> shown;
    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->Clear(0xFF808080u);
    HostQuad sprite = MakeQuad(0, 0, SCREEN_W, SCREEN_H, tex, 0xFFFFFFFFu, HOST_BLEND_DEFAULT);
    m_host->RenderQuad(&sprite);
    ASSERT_TRUE(m_host->ReadScenePixels(0, 0, SCREEN_W, SCREEN_H, &shown));
    m_host->EndScene();

    ASSERT_EQ(drawn.size(), shown.size());
    EXPECT_EQ(shown[15 * SCREEN_W + 12] & 0xFFFFFFu, 0xFF0000u) << "top-left quarter is red";
    EXPECT_EQ(shown[11 * SCREEN_W + 15] & 0xFFFFFFu, 0xFFFFFFu) << "the marker stays at the top";
    EXPECT_EQ(shown[500 * SCREEN_W + 700] & 0xFFFFFFu, 0xFFFF00u) << "bottom-right quarter is yellow";
    int differing = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        differing += (drawn[i] & 0xFFFFFFu) != (shown[i] & 0xFFFFFFu);
    }
    EXPECT_EQ(differing, 0);
    m_host->FreeTarget(target);
    EXPECT_EQ(m_host->GetTargetTexture(target), 0u);
    EXPECT_EQ(m_host->GetTextureWidth(tex), 0);
}

TEST_F(SdlDrawTest, TargetsSampleOpaqueSoAFadedSnapshotShowsNoHoles) {
    HTARGET target = m_host->CreateTarget(SCREEN_W, SCREEN_H, false);
    ASSERT_TRUE(m_host->BeginScene(target));
    m_host->Clear(0); // transparent black, as screens clear
    m_host->EndScene();
    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->Clear(0xFFFF0000u);
    HostQuad sprite =
        MakeQuad(0, 0, SCREEN_W, SCREEN_H, m_host->GetTargetTexture(target), 0xFFFFFFFFu, HOST_BLEND_DEFAULT);
    m_host->RenderQuad(&sprite);
    EXPECT_EQ(ReadPixel(m_host.Get(), 400, 300) & 0xFFFFFFu, 0u);
    m_host->EndScene();
    // Freeing a target's texture on its own does nothing: the target owns it.
    m_host->FreeTexture(m_host->GetTargetTexture(target));
    EXPECT_EQ(m_host->GetTextureWidth(m_host->GetTargetTexture(target)), SCREEN_W);
}

TEST_F(SdlDrawTest, LoadedTextureKeepsItsExactSizeAndPixels) {
    // 3x2 pixels, RGBA, with alpha, so any padding, flip or channel swap shows.
    const unsigned char rgba[] = {255, 0,   0,   255, 0,  255, 0,  255, 0, 0, 255, 255,
                                  255, 255, 255, 255, 10, 20,  30, 128, 0, 0, 0,   0};
    std::string file = m_host.Folder().File("three-by-two.png");
    ASSERT_NE(stbi_write_png(file.c_str(), 3, 2, 4, rgba, 3 * 4), 0);
    HTEXTURE tex = m_host->LoadTexture(file.c_str());
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(m_host->GetTextureWidth(tex), 3);
    EXPECT_EQ(m_host->GetTextureHeight(tex), 2);

    const u32 expected[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0x800A141Eu, 0x00000000u};
    u32* pixels = m_host->LockTexture(tex, true);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pixels[i], expected[i]) << "pixel " << i;
    }
    m_host->UnlockTexture(tex);

    // Drawn at whole coordinates and scale 1, every opaque pixel comes back as it is.
    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->Clear(0);
    HostQuad quad = MakeQuad(200, 100, 3, 2, tex, 0xFFFFFFFFu, HOST_BLEND_DEFAULT);
    m_host->RenderQuad(&quad);
    std::vector<u32> shown;
    ASSERT_TRUE(m_host->ReadScenePixels(200, 100, 3, 2, &shown));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i] & 0xFFFFFFu, expected[i] & 0xFFFFFFu) << "pixel " << i;
    }
    m_host->EndScene();
}

TEST_F(SdlDrawTest, LockedRectangleAddressesItsCornerAndUploadsOnUnlock) {
    HTEXTURE tex = m_host->CreateTexture(16, 8);
    ASSERT_NE(tex, 0u);
    u32* all = m_host->LockTexture(tex, true);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(std::all_of(all, all + 16 * 8, [](u32 p) { return p == 0; })) << "a new texture is zero-filled";
    m_host->UnlockTexture(tex);

    u32* part = m_host->LockTexture(tex, false, 4, 2, 3, 2);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(m_host->LockTexture(tex, false), nullptr) << "locked twice";
    part[0] = 0xFFFF0000u;      // (4, 2)
    part[16 + 2] = 0xFF00FF00u; // (6, 3): rows lie the texture's width apart
    m_host->UnlockTexture(tex);

    u32* again = m_host->LockTexture(tex, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[2 * 16 + 4], 0xFFFF0000u);
    EXPECT_EQ(again[3 * 16 + 6], 0xFF00FF00u);
    EXPECT_EQ(again[0], 0u);
    m_host->UnlockTexture(tex);

    struct BadLock {
        int left, top, width, height;
    };
    for (const BadLock& b :
         {BadLock{16, 0, 0, 0}, BadLock{0, 8, 0, 0}, BadLock{-1, 0, 1, 1}, BadLock{10, 0, 7, 1}, BadLock{0, 4, 1, 5}}) {
        EXPECT_EQ(m_host->LockTexture(tex, false, b.left, b.top, b.width, b.height), nullptr)
            << b.left << "," << b.top << " " << b.width << "x" << b.height;
    }
    EXPECT_EQ(m_host->LockTexture(0, false), nullptr);
}

TEST_F(SdlDrawTest, FailedLoadsLogTheFileAndGiveZero) {
    std::string bad = m_host.Folder().Write("broken.png", std::string("not a picture"));
    std::string jp2 = m_host.Folder().Write("PICTURE.JP2", std::string("\0\0\0\x0cjP  \r\n\x87\n", 12));
    for (const std::string& file : {m_host.Folder().File("missing.png"), bad, jp2}) {
        EXPECT_EQ(m_host->LoadTexture(file.c_str()), 0u) << file;
        EXPECT_TRUE(m_host.LogContains("[W] Host: cannot load texture \"" + file + "\"")) << file;
    }
    EXPECT_EQ(m_host->LoadTexture(nullptr), 0u);
}

TEST_F(SdlDrawTest, QuadsAreBatchedByTextureAndBlend) {
    HTEXTURE textures[3] = {SolidTexture(m_host.Get(), 4, 4, 0xFFFF0000u),
                            SolidTexture(m_host.Get(), 4, 4, 0xFF00FF00u),
                            SolidTexture(m_host.Get(), 4, 4, 0xFF0000FFu)};
    struct BatchCase {
        const char* name;
        int quads;
        int run;       // quads per run of one texture
        bool blendToo; // each run also changes the blend mode
        long long drawCalls;
    };
    const BatchCase cases[] = {
        {"one texture", 1000, 1000, false, 1},
        {"runs of 100 over three textures", 1000, 100, false, 10},
        {"every quad another texture", 30, 1, false, 30},
        {"blend changes split runs too", 400, 100, true, 4},
        {"more quads than one batch holds", 10000, 10000, false, 3},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_host->BeginScene(0));
        m_host->GetRenderer().ResetDrawCallCount();
        for (int i = 0; i < c.quads; ++i) {
            int runIndex = i / c.run;
            int blend = c.blendToo ? (runIndex % 2 == 0 ? 2 : 0) : 2;
            HTEXTURE tex = c.blendToo ? textures[0] : textures[runIndex % 3];
            HostQuad q = MakeQuad(static_cast<float>(i % 700), static_cast<float>((i / 700) % 500), 8, 8, tex,
                                  0xFFFFFFFFu, blend);
            m_host->RenderQuad(&q);
        }
        m_host->EndScene();
        EXPECT_EQ(m_host->GetRenderer().GetDrawCallCount(), c.drawCalls);
    }
    // A clip change flushes what was batched, in call order.
    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->GetRenderer().ResetDrawCallCount();
    HostQuad q = MakeQuad(0, 0, 8, 8, textures[0], 0xFFFFFFFFu, 2);
    m_host->RenderQuad(&q);
    m_host->SetClipping(0, 0, 4, 4);
    m_host->RenderQuad(&q);
    m_host->EndScene();
    EXPECT_EQ(m_host->GetRenderer().GetDrawCallCount(), 2);
}

TEST_F(SdlDrawTest, LaterQuadsDrawOverEarlierOnesAcrossFlushes) {
    HTEXTURE red = SolidTexture(m_host.Get(), 4, 4, 0xFFFF0000u);
    HTEXTURE blue = SolidTexture(m_host.Get(), 4, 4, 0xFF0000FFu);
    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->Clear(0);
    for (int i = 0; i < 6; ++i) {
        HostQuad q = MakeQuad(50, 50, 20, 20, i % 2 == 0 ? red : blue, 0xFFFFFFFFu, 2);
        m_host->RenderQuad(&q);
    }
    EXPECT_EQ(ReadPixel(m_host.Get(), 60, 60) & 0xFFFFFFu, 0x0000FFu);
    m_host->EndScene();
}

TEST_F(SdlDrawTest, LinesLightOnePixelRow) {
    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->Clear(0);
    m_host->RenderLine(10, 20, 30, 20, 0xFFFFFFFFu);
    std::vector<u32> px;
    ASSERT_TRUE(m_host->ReadScenePixels(0, 19, 40, 3, &px));
    EXPECT_EQ(px[40 + 15] & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(px[15] & 0xFFFFFFu, 0u);
    EXPECT_EQ(px[80 + 15] & 0xFFFFFFu, 0u);
    m_host->EndScene();
}

TEST_F(SdlDrawTest, ScenesDoNotNestAndDrawingOutsideOneIsIgnored) {
    HostQuad q = MakeQuad(0, 0, 10, 10, 0, 0xFFFFFFFFu, 2);
    m_host->RenderQuad(&q); // no scene: ignored
    m_host->Clear(0xFFFFFFFFu);
    m_host->SetClipping(1, 1, 1, 1);
    ASSERT_TRUE(m_host->BeginScene(0));
    EXPECT_FALSE(m_host->BeginScene(0));
    m_host->EndScene();
    m_host->EndScene(); // a second EndScene does nothing
    HTARGET target = m_host->CreateTarget(64, 64, false);
    m_host->FreeTarget(target);
    EXPECT_FALSE(m_host->BeginScene(target)) << "a freed target";
    EXPECT_FALSE(m_host->BeginScene(12345));
    // The snapshot is rendered before the frame's own scene: several scenes per frame work.
    HTARGET snapshot = m_host->CreateTarget(SCREEN_W, SCREEN_H, false);
    EXPECT_TRUE(m_host->BeginScene(snapshot));
    m_host->EndScene();
    EXPECT_TRUE(m_host->BeginScene(0));
    m_host->EndScene();
}

TEST_F(SdlDrawTest, SwitchingWindowModeKeepsTexturesAndTargets) {
    HTEXTURE tex = SolidTexture(m_host.Get(), 4, 4, 0xFF00FF00u);
    HTARGET target = m_host->CreateTarget(SCREEN_W, SCREEN_H, false);
    ASSERT_TRUE(m_host->BeginScene(target));
    m_host->Clear(0xFF0000FFu);
    m_host->EndScene();

    m_host->SetStateBool(HOST_BOOL_WINDOWED, false);
    m_host.RunFrames(3);
    EXPECT_NE(SDL_GetWindowFlags(m_host->GetWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    m_host->SetStateBool(HOST_BOOL_WINDOWED, true);
    m_host.RunFrames(3);
    EXPECT_EQ(SDL_GetWindowFlags(m_host->GetWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->Clear(0);
    HostQuad a = MakeQuad(0, 0, 10, 10, tex, 0xFFFFFFFFu, 2);
    HostQuad b = MakeQuad(20, 0, 10, 10, m_host->GetTargetTexture(target), 0xFFFFFFFFu, 2);
    m_host->RenderQuad(&a);
    m_host->RenderQuad(&b);
    EXPECT_EQ(ReadPixel(m_host.Get(), 5, 5) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(ReadPixel(m_host.Get(), 25, 5) & 0xFFFFFFu, 0x0000FFu);
    m_host->EndScene();
}

TEST_F(SdlDrawTest, LetterboxKeepsTheScreensShape) {
    struct LetterboxCase {
        int outerW, outerH;
        CGlRenderer::Letterbox expected;
    };
    const LetterboxCase cases[] = {
        {800, 600, {0, 0, 800, 600}},     {1024, 768, {0, 0, 1024, 768}}, {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}}, {0, 600, {0, 0, 0, 0}},
    };
    for (const LetterboxCase& c : cases) {
        CGlRenderer::Letterbox box = CGlRenderer::FitLetterbox(c.outerW, c.outerH, SCREEN_W, SCREEN_H);
        EXPECT_EQ(box.x, c.expected.x) << c.outerW << "x" << c.outerH;
        EXPECT_EQ(box.y, c.expected.y) << c.outerW << "x" << c.outerH;
        EXPECT_EQ(box.width, c.expected.width) << c.outerW << "x" << c.outerH;
        EXPECT_EQ(box.height, c.expected.height) << c.outerW << "x" << c.outerH;
    }
}

// A file loaded again hands back the texture loaded already, whatever the spelling of its path, and the
// texture lasts until its last user frees it; then the next load reads the file anew.
TEST_F(SdlDrawTest, AFileIsOneTextureUntilItsLastUserFreesIt) {
    const unsigned char red[] = {255, 0, 0, 255};
    ASSERT_NE(stbi_write_png(m_host.Folder().File("red.png").c_str(), 1, 1, 4, red, 4), 0);
    const std::string file = m_host.Folder().File("red.png");
    std::string otherSpelling = m_host.Folder().File("RED.PNG");
    const std::size_t before = m_host->GetRenderer().GetTextureCount();
    HTEXTURE first = m_host->LoadTexture(file.c_str());
    HTEXTURE second = m_host->LoadTexture(file.c_str());
    HTEXTURE third = m_host->LoadTexture(otherSpelling.c_str());
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first) << "the file system resolves both to one file";
    EXPECT_EQ(m_host->GetRenderer().GetTextureCount(), before + 1);

    m_host->FreeTexture(first);
    m_host->FreeTexture(second);
    EXPECT_EQ(m_host->GetTextureWidth(first), 1) << "one user is left";
    ASSERT_TRUE(m_host->BeginScene(0));
    m_host->Clear(0);
    HostQuad quad = MakeQuad(10, 10, 4, 4, third, 0xFFFFFFFFu, HOST_BLEND_DEFAULT);
    m_host->RenderQuad(&quad);
    EXPECT_EQ(ReadPixel(m_host.Get(), 11, 11) & 0xFFFFFFu, 0xFF0000u);
    m_host->EndScene();
    m_host->FreeTexture(third);
    EXPECT_EQ(m_host->GetTextureWidth(first), 0) << "freed with its last user";
    EXPECT_EQ(m_host->GetRenderer().GetTextureCount(), before);

    // The file changed meanwhile: a new load reads it again.
    const unsigned char blue[] = {0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_NE(stbi_write_png(file.c_str(), 2, 1, 4, blue, 8), 0);
    HTEXTURE again = m_host->LoadTexture(file.c_str());
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, first);
    EXPECT_EQ(m_host->GetTextureWidth(again), 2);
    m_host->FreeTexture(again);
    EXPECT_EQ(m_host->GetRenderer().GetTextureCount(), before);
}

// Texture pixels for the opaque-drawing cases: a colour gradient, every texel opaque except, when asked,
// the top-right one, which the quads below never sample.
std::vector<unsigned char> GradientPicture(int w, int h, bool oneHole) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x * 255 / (w - 1));
            p[1] = static_cast<unsigned char>(y * 255 / (h - 1));
            p[2] = static_cast<unsigned char>((x * 37 + y * 91) & 0xFF);
            p[3] = 255;
        }
    }
    if (oneHole) {
        rgba[static_cast<std::size_t>(w - 1) * 4 + 3] = 0;
    }
    return rgba;
}

// A picture whose every texel is opaque, drawn with full-alpha colours in the alpha-blended mode, is drawn
// without blending, and the pixels are exactly those of the same quad drawn with blending (taken from a
// copy of the picture with one transparent texel the quad never samples): scaled, tinted, in colour-add
// mode, on the screen and on a target. Colours with less alpha, and additive quads, still blend.
TEST_F(SdlDrawTest, OpaquePicturesAreDrawnWithoutBlendingAndLookTheSame) {
    const int w = 16;
    const int h = 16;
    std::vector<unsigned char> solid = GradientPicture(w, h, false);
    std::vector<unsigned char> holed = GradientPicture(w, h, true);
    ASSERT_NE(stbi_write_png(m_host.Folder().File("solid.png").c_str(), w, h, 4, solid.data(), w * 4), 0);
    ASSERT_NE(stbi_write_png(m_host.Folder().File("holed.png").c_str(), w, h, 4, holed.data(), w * 4), 0);
    HTEXTURE opaque = m_host->LoadTexture(m_host.Folder().File("solid.png").c_str());
    HTEXTURE blended = m_host->LoadTexture(m_host.Folder().File("holed.png").c_str());
    ASSERT_NE(opaque, 0u);
    ASSERT_NE(blended, 0u);
    struct OpaqueCase {
        const char* name;
        u32 color;
        int blend;
        bool blendingOff;
    };
    const OpaqueCase cases[] = {
        {"white, normal", 0xFFFFFFFFu, HOST_BLEND_DEFAULT, true},
        {"tinted, normal", 0xFF80C040u, HOST_BLEND_DEFAULT, true},
        {"colour add", 0xFF402010u, HOST_BLEND_COLORADD | HOST_BLEND_ALPHABLEND, true},
        {"z-write bit", 0xFFFFFFFFu, HOST_BLEND_DEFAULT | 4, true},
        {"faded colour blends", 0x80FFFFFFu, HOST_BLEND_DEFAULT, false},
        {"additive blends", 0xFFFFFFFFu, 0, false},
    };
    OnScreenAndTarget([&] {
        for (const OpaqueCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<u32> pixels[2];
            for (int pass = 0; pass < 2; ++pass) {
                m_host->Clear(0xFF306090u);
                // Scaled by 5.5 and placed off the pixel grid, so the filtering between texels shows; the
                // top-right texel is never reached (u stays below the last column).
                HostQuad quad = MakeQuad(100.25f, 80.5f, 77.0f, 88.0f, pass == 0 ? opaque : blended, c.color, c.blend,
                                         0.0f, 0.0f, 0.75f, 1.0f);
                quad.v[2].col = c.color & 0xFF00FFFFu; // and the colours vary across the quad
                m_host->RenderQuad(&quad);
                ASSERT_TRUE(m_host->ReadScenePixels(96, 76, 86, 96, &pixels[pass]));
                if (pass == 0) {
                    EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_FALSE, c.blendingOff);
                }
            }
            EXPECT_EQ(pixels[0], pixels[1]);
        }
    });
    m_host->FreeTexture(opaque);
    m_host->FreeTexture(blended);
}

// A quad that shows its texels one to one on whole pixels gives exactly the picture's texels; one placed
// half a pixel off the grid, or stretched, still shows the filtering between texels. Texels alternate
// between two far-apart colours along x, so any mix of neighbours is told from either texel.
TEST_F(SdlDrawTest, TexelForPixelQuadsShowTheirTexelsAndOthersStillFilter) {
    const int w = 37; // odd sizes: texel centres are not on simple fractions of the texture
    const int h = 23;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    auto texel = [&](int x, int y) -> u32 {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return 0xFF000000u | (static_cast<u32>(p[0]) << 16) | (static_cast<u32>(p[1]) << 8) | p[2];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x % 2 == 0 ? 240 : 16);
            p[1] = static_cast<unsigned char>((x * 53 + y * 17) & 0xFF);
            p[2] = static_cast<unsigned char>(y * 11);
            p[3] = 255;
        }
    }
    ASSERT_NE(stbi_write_png(m_host.Folder().File("texels.png").c_str(), w, h, 4, rgba.data(), w * 4), 0);
    HTEXTURE tex = m_host->LoadTexture(m_host.Folder().File("texels.png").c_str());
    ASSERT_NE(tex, 0u);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    OnScreenAndTarget([&] {
        // The whole picture, then a part of it given as the engine gives parts (texel edges over the size).
        struct ExactCase {
            const char* name;
            float x, y;
            int s0, t0, s1, t1;
        };
        const ExactCase exact[] = {{"whole picture", 101.0f, 57.0f, 0, 0, w, h},
                                   {"a part", 300.0f, 200.0f, 5, 3, 29, 20}};
        for (const ExactCase& c : exact) {
            SCOPED_TRACE(c.name);
            m_host->Clear(0xFF000000u);
            HostQuad quad = MakeQuad(c.x, c.y, static_cast<float>(c.s1 - c.s0), static_cast<float>(c.t1 - c.t0), tex,
                                     0xFFFFFFFFu, HOST_BLEND_DEFAULT, c.s0 / fw, c.t0 / fh, c.s1 / fw, c.t1 / fh);
            m_host->RenderQuad(&quad);
            std::vector<u32> pixels;
            ASSERT_TRUE(m_host->ReadScenePixels(static_cast<int>(c.x), static_cast<int>(c.y), c.s1 - c.s0, c.t1 - c.t0,
                                                &pixels));
            int wrong = 0;
            for (int y = c.t0; y < c.t1; ++y) {
                for (int x = c.s0; x < c.s1; ++x) {
                    const u32 got = pixels[static_cast<std::size_t>(y - c.t0) * (c.s1 - c.s0) + (x - c.s0)];
                    wrong += (got & 0xFFFFFFu) != (texel(x, y) & 0xFFFFFFu) ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        // Off the grid by half a pixel, and stretched twice along x: pixels between two texels mix them.
        struct FilteredCase {
            const char* name;
            float x, width;
        };
        const FilteredCase filtered[] = {{"half a pixel off", 100.5f, fw}, {"stretched", 100.0f, 2.0f * fw}};
        for (const FilteredCase& c : filtered) {
            SCOPED_TRACE(c.name);
            m_host->Clear(0xFF000000u);
            HostQuad quad = MakeQuad(c.x, 300.0f, c.width, fh, tex, 0xFFFFFFFFu, HOST_BLEND_DEFAULT);
            m_host->RenderQuad(&quad);
            std::vector<u32> row;
            ASSERT_TRUE(m_host->ReadScenePixels(104, 310, 40, 1, &row));
            int mixed = 0;
            for (u32 pixel : row) {
                const u32 red = (pixel >> 16) & 0xFFu;
                mixed += red > 40 && red < 216 ? 1 : 0;
            }
            EXPECT_GE(mixed, 10) << "the red channel only ever holds 16 or 240 in a texel";
        }
    });
    m_host->FreeTexture(tex);
}

// A 256x512 picture whose top half is a frame 64 texels wide (two whole tiles of the search) of varying colour and
// alpha round a transparent middle; the transparent texels have colour (magenta), so filtering that reached them from
// a painted texel would show. The bottom half is transparent too, or, when asked, painted all over.
std::vector<unsigned char> FramePicture(bool paintedBelow) {
    const int w = 256;
    const int h = 512;
    const int border = 64;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            const bool frame = y < w && (x < border || x >= w - border || y < border || y >= w - border);
            const bool painted = frame || (paintedBelow && y >= w);
            p[0] = painted ? static_cast<unsigned char>(x) : 255;
            p[1] = painted ? static_cast<unsigned char>(y * 7) : 0;
            p[2] = painted ? static_cast<unsigned char>((x * 37 + y * 91) & 0xFF) : 255;
            p[3] = painted ? static_cast<unsigned char>(64 + (x + y) % 192) : 0;
        }
    }
    return rgba;
}

// A large picture that is mostly transparent is drawn only where it has pixels, in a draw call per
// painted part, and the pixels are exactly those of the same quad drawn whole (from a copy of the picture
// too painted to be drawn in parts, whose extra paint lies where the quads never sample): scaled off the
// pixel grid, mirrored, reaching past the picture's edges (which clamping repeats), clipped through, in
// every blend mode, on the screen and on a target.
TEST_F(SdlDrawTest, MostlyTransparentPicturesAreDrawnInPartsAndLookTheSame) {
    const int w = 256;
    const int h = 512;
    std::vector<unsigned char> frame = FramePicture(false);
    std::vector<unsigned char> whole = FramePicture(true);
    ASSERT_NE(stbi_write_png(m_host.Folder().File("frame.png").c_str(), w, h, 4, frame.data(), w * 4), 0);
    ASSERT_NE(stbi_write_png(m_host.Folder().File("whole.png").c_str(), w, h, 4, whole.data(), w * 4), 0);
    HTEXTURE parted = m_host->LoadTexture(m_host.Folder().File("frame.png").c_str());
    HTEXTURE unparted = m_host->LoadTexture(m_host.Folder().File("whole.png").c_str());
    ASSERT_NE(parted, 0u);
    ASSERT_NE(unparted, 0u);
    // The quads sample rows 0-248 only: the extra paint starts at row 256.
    const float vEnd = 248.0f / h;
    struct PartCase {
        const char* name;
        float x, y, w, h;
        float u0, v0, u1, v1;
        u32 color;
        int blend;
        int clip[4];
    };
    const PartCase cases[] = {
        {"scaled off the grid",
         100.25f,
         40.5f,
         437.0f,
         391.3f,
         0.0f,
         0.0f,
         1.0f,
         vEnd,
         0xFFFFFFFFu,
         HOST_BLEND_DEFAULT,
         {0, 0, 0, 0}},
        {"shrunk and tinted",
         301.5f,
         201.75f,
         180.0f,
         170.0f,
         0.0f,
         0.0f,
         1.0f,
         vEnd,
         0xC080C040u,
         HOST_BLEND_DEFAULT,
         {0, 0, 0, 0}},
        {"mirrored",
         90.0f,
         30.0f,
         400.0f,
         380.0f,
         1.0f,
         vEnd,
         0.0f,
         0.0f,
         0xFFFFFFFFu,
         HOST_BLEND_DEFAULT,
         {0, 0, 0, 0}},
        {"past the edges",
         50.5f,
         20.25f,
         500.0f,
         420.0f,
         -0.1f,
         -0.05f,
         1.1f,
         vEnd,
         0xFFFFFFFFu,
         HOST_BLEND_DEFAULT,
         {0, 0, 0, 0}},
        {"clipped through",
         100.25f,
         40.5f,
         437.0f,
         391.3f,
         0.0f,
         0.0f,
         1.0f,
         vEnd,
         0xFFFFFFFFu,
         HOST_BLEND_DEFAULT,
         {170, 113, 301, 199}},
        {"colour add",
         100.25f,
         40.5f,
         437.0f,
         391.3f,
         0.0f,
         0.0f,
         1.0f,
         vEnd,
         0xFF402010u,
         HOST_BLEND_COLORADD | HOST_BLEND_ALPHABLEND,
         {0, 0, 0, 0}},
        {"additive", 100.25f, 40.5f, 437.0f, 391.3f, 0.0f, 0.0f, 1.0f, vEnd, 0xFFFFFFFFu, 0, {0, 0, 0, 0}},
    };
    OnScreenAndTarget([&] {
        for (const PartCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<u32> pixels[2];
            long long drawCalls[2] = {0, 0};
            for (int pass = 0; pass < 2; ++pass) {
                m_host->SetClipping();
                m_host->Clear(0xFF306090u);
                // Something under the picture, so a pixel blended twice or left out shows.
                HostQuad under = MakeQuad(0.0f, 0.0f, 800.0f, 600.0f, 0, 0xFF20A040u, HOST_BLEND_DEFAULT);
                under.v[2].col = 0xFFC02080u;
                m_host->RenderQuad(&under);
                m_host->SetClipping(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
                std::vector<u32> ignored;
                ASSERT_TRUE(m_host->ReadScenePixels(0, 0, 1, 1, &ignored));
                m_host->GetRenderer().ResetDrawCallCount();
                HostQuad quad = MakeQuad(c.x, c.y, c.w, c.h, pass == 0 ? parted : unparted, c.color, c.blend, c.u0,
                                         c.v0, c.u1, c.v1);
                m_host->RenderQuad(&quad);
                ASSERT_TRUE(m_host->ReadScenePixels(0, 0, SCREEN_W, SCREEN_H, &pixels[pass]));
                drawCalls[pass] = m_host->GetRenderer().GetDrawCallCount();
            }
            EXPECT_GT(drawCalls[0], 1);
            EXPECT_EQ(drawCalls[1], 1);
            EXPECT_TRUE(pixels[0] == pixels[1]);
        }
    });
    m_host->FreeTexture(parted);
    m_host->FreeTexture(unparted);
}

} // namespace
