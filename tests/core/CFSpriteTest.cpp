// Sprites: texture coordinates, flips, texture changes and the exact quads drawn on the headless host.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CFSprite.h"
#include "tests/support/TestSupport.h"

namespace {

// Texture coordinates of the four quad corners, copied out so a test can compare them before and
// after later calls change the sprite.
struct TexCoords {
    float tx[4];
    float ty[4];
};

TexCoords CoordsOf(const CFSprite& sprite) {
    TexCoords c;
    for (int i = 0; i < 4; ++i) {
        c.tx[i] = sprite.GetQuad().v[i].tx;
        c.ty[i] = sprite.GetQuad().v[i].ty;
    }
    return c;
}

// Expects the coordinates of the pixel rectangle (x1, y1)-(x2, y2) over a texture of w x h, with the
// corners in quad order (top-left, top-right, bottom-right, bottom-left), after the given flips.
void ExpectRect(const CFSprite& sprite, float x1, float y1, float x2, float y2, float w, float h, bool flipX,
                bool flipY) {
    // Flipping swaps which pixel edge feeds which side. For example, x1 16, x2 48 and w 64 give
    // left 0.25 and right 0.75, or left 0.75 and right 0.25 when flipped in X.
    float left = (flipX ? x2 : x1) / w;
    float right = (flipX ? x1 : x2) / w;
    float top = (flipY ? y2 : y1) / h;
    float bottom = (flipY ? y1 : y2) / h;
    const float tx[4] = {left, right, right, left};
    const float ty[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(sprite.GetQuad().v[i].tx, tx[i]) << "vertex " << i;
        EXPECT_FLOAT_EQ(sprite.GetQuad().v[i].ty, ty[i]) << "vertex " << i;
    }
    // The flags from GetFlip are checked too, so a sprite whose stored flags disagree with its
    // coordinates fails here. Both start false, so GetFlip must write them for a flipped case to
    // pass.
    bool fx = false;
    bool fy = false;
    sprite.GetFlip(&fx, &fy);
    EXPECT_EQ(fx, flipX);
    EXPECT_EQ(fy, flipY);
}

class SpriteTest : public ::testing::Test {
protected:
    // Every test gets a fresh 64 x 32 texture and an open scene. TearDown closes the scene and
    // then frees the texture.
    void SetUp() override {
        m_texture = m_host->CreateTexture(64, 32);
        ASSERT_NE(m_texture, 0u);
        ASSERT_TRUE(m_host->BeginScene());
    }
    void TearDown() override {
        m_host->EndScene();
        m_host->FreeTexture(m_texture);
    }

    CTestHost m_host;
    HTEXTURE m_texture = 0;
};

TEST_F(SpriteTest, TextureCoordinatesWithAndWithoutTexture) {
    struct Case {
        bool textured;
        float x, y, w, h;
        float texW, texH;
    } cases[] = {
        {false, 10.0f, 20.0f, 30.0f, 40.0f, 1.0f, 1.0f}, // no texture: coordinates are the pixel values
        {true, 16.0f, 8.0f, 32.0f, 16.0f, 64.0f, 32.0f},
        {true, 0.0f, 0.0f, 64.0f, 32.0f, 64.0f, 32.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textured ? "textured" : "untextured");
        // Texture 0 divides by 1, so the first case expects tx 10 and 40 and ty 20 and 60 as plain
        // pixels. The second case maps 16..48 over 64 and 8..24 over 32 to 0.25..0.75 on both
        // axes.
        CFSprite sprite(c.textured ? m_texture : 0, c.x, c.y, c.w, c.h);
        ExpectRect(sprite, c.x, c.y, c.x + c.w, c.y + c.h, c.texW, c.texH, false, false);
        EXPECT_EQ(sprite.GetWidth(), c.w);
        EXPECT_EQ(sprite.GetHeight(), c.h);
    }
}

TEST_F(SpriteTest, Defaults) {
    CFSprite sprite(m_texture, 0.0f, 0.0f, 8.0f, 8.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sprite.GetColor(i), 0xFFFFFFFFu);
        // The defaults are opaque white on every corner, z 0.5 on every corner, blend mode 2, and
        // the hot spot at the origin.
        EXPECT_EQ(sprite.GetZ(i), 0.5f);
    }
    EXPECT_EQ(sprite.GetBlendMode(), 2);
    EXPECT_EQ(sprite.GetTexture(), m_texture);
    // These start at -1, so a GetHotSpot that wrote nothing would fail the zero checks.
    float hx = -1.0f;
    float hy = -1.0f;
    sprite.GetHotSpot(&hx, &hy);
    EXPECT_EQ(hx, 0.0f);
    EXPECT_EQ(hy, 0.0f);
}

TEST_F(SpriteTest, FlipsSwapCornersAndTwiceRestores) {
    CFSprite sprite(m_texture, 16.0f, 8.0f, 32.0f, 16.0f);
    const TexCoords original = CoordsOf(sprite);

    // Each SetFlip call gives the absolute state, not a toggle: after (true, true), the call
    // (false, true) must leave only Y flipped.
    sprite.SetFlip(true, false);
    ExpectRect(sprite, 16, 8, 48, 24, 64, 32, true, false);
    sprite.SetFlip(true, true);
    ExpectRect(sprite, 16, 8, 48, 24, 64, 32, true, true);
    sprite.SetFlip(false, true);
    ExpectRect(sprite, 16, 8, 48, 24, 64, 32, false, true);
    sprite.SetFlip(false, false);

    const TexCoords back = CoordsOf(sprite);
    // Exact equality on purpose: swapping corners back must restore the very same floats.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.tx[i], original.tx[i]);
        EXPECT_EQ(back.ty[i], original.ty[i]);
    }
}

TEST_F(SpriteTest, SetTextureRectKeepsFlips) {
    CFSprite sprite(m_texture, 0.0f, 0.0f, 16.0f, 16.0f);
    sprite.SetFlip(true, false);
    // The new rectangle 32,16 of 8 x 4 ends at 40,20. The earlier X flip survives, so left is
    // 40/64 = 0.625 and right 32/64 = 0.5.
    sprite.SetTextureRect(32.0f, 16.0f, 8.0f, 4.0f);
    ExpectRect(sprite, 32, 16, 40, 20, 64, 32, true, false);
    EXPECT_EQ(sprite.GetWidth(), 8.0f);
    EXPECT_EQ(sprite.GetHeight(), 4.0f);
}

TEST_F(SpriteTest, SetTextureOfSameSizeChangesOnlyTheTexture) {
    HTEXTURE other = m_host->CreateTexture(64, 32);
    CFSprite sprite(m_texture, 16.0f, 8.0f, 32.0f, 16.0f);
    sprite.SetFlip(false, true);
    const TexCoords before = CoordsOf(sprite);
    sprite.SetTexture(other);
    EXPECT_EQ(sprite.GetTexture(), other);
    const TexCoords after = CoordsOf(sprite);
    // A texture of the same size leaves the coordinates bit-identical, Y flip included.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after.tx[i], before.tx[i]);
        EXPECT_EQ(after.ty[i], before.ty[i]);
    }
    m_host->FreeTexture(other);
}

// A texture of another size keeps the same pixel rectangle on screen, flips included, and the flip flags
// keep matching the coordinates, so the next SetFlip does what it asks.
TEST_F(SpriteTest, SetTextureOfOtherSizeRescalesAndKeepsFlipsConsistent) {
    struct Case {
        bool flipX, flipY;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    HTEXTURE big = m_host->CreateTexture(128, 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flips " << c.flipX << c.flipY);
        CFSprite sprite(m_texture, 16.0f, 8.0f, 32.0f, 16.0f);
        sprite.SetFlip(c.flipX, c.flipY);
        sprite.SetTexture(big);
        // With the 128 x 128 texture the same pixel edges divide by 128, so 16/128 = 0.125 and
        // 48/128 = 0.375, swapped wherever the case flips.
        ExpectRect(sprite, 16, 8, 48, 24, 128, 128, c.flipX, c.flipY);

        // Clearing both flips and then setting both must land on the exact expected corners. It
        // can only do so if the stored flags still describe the rescaled coordinates.
        sprite.SetFlip(false, false);
        ExpectRect(sprite, 16, 8, 48, 24, 128, 128, false, false);
        sprite.SetFlip(true, true);
        ExpectRect(sprite, 16, 8, 48, 24, 128, 128, true, true);

        // Back to no texture: a 1 x 1 surface, so the coordinates become the pixel values.
        sprite.SetTexture(0);
        ExpectRect(sprite, 16, 8, 48, 24, 1, 1, true, true);
    }
    m_host->FreeTexture(big);
}

TEST_F(SpriteTest, RenderPlacesTheHotSpotAtThePosition) {
    CFSprite sprite(m_texture, 0.0f, 0.0f, 20.0f, 10.0f);
    sprite.SetHotSpot(5.0f, 4.0f);
    sprite.SetColor(0x80FF0000u);
    sprite.SetZ(0.25f, 2);
    sprite.SetBlendMode(3);
    // With hot spot (5, 4) drawn at (100, 50), the top-left corner lands at 95,46, and the 20 x 10
    // box ends at 115,56.
    sprite.Render(100.0f, 50.0f);

    std::vector<HostQuad> quads = m_host->GetQuads();
    ASSERT_EQ(quads.size(), 1u);
    const HostQuad& q = quads[0];
    const float x[4] = {95, 115, 115, 95};
    const float y[4] = {46, 46, 56, 56};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.v[i].x, x[i]) << i;
        EXPECT_EQ(q.v[i].y, y[i]) << i;
        EXPECT_EQ(q.v[i].col, 0x80FF0000u);
        // SetZ with index 2 changed only vertex 2, while SetColor without an index reached all
        // four.
        EXPECT_EQ(q.v[i].z, i == 2 ? 0.25f : 0.5f);
    }
    EXPECT_EQ(q.tex, m_texture);
    EXPECT_EQ(q.blend, 3);
}

TEST_F(SpriteTest, RenderTransformedScalesAndRotatesAboutTheHotSpot) {
    const float pi = 3.14159265f;
    struct Case {
        const char* name;
        float rotation, hscale, vscale;
        float x[4];
        float y[4];
    } cases[] = {
        // 20 x 10 sprite, hot spot (5, 4), drawn at (100, 50).
        {"unscaled", 0.0f, 1.0f, 0.0f, {95, 115, 115, 95}, {46, 46, 56, 56}},
        {"scale 2, vscale 0 means both", 0.0f, 2.0f, 0.0f, {90, 130, 130, 90}, {42, 42, 62, 62}},
        {"separate vscale", 0.0f, 2.0f, 0.5f, {90, 130, 130, 90}, {48, 48, 53, 53}},
        // A quarter turn: offset (ox, oy) becomes (-oy, ox).
        {"quarter turn", pi / 2.0f, 1.0f, 0.0f, {104, 104, 94, 94}, {45, 65, 65, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recorded draws makes each case see only its own single quad.
        m_host->ClearDrawCalls();
        CFSprite sprite(m_texture, 0.0f, 0.0f, 20.0f, 10.0f);
        sprite.SetHotSpot(5.0f, 4.0f);
        // Scale 2 with vscale 0 doubles the top-left offset (-5, -4) to (-10, -8), giving 90,42.
        // With vscale 0.5 the y offsets -4 and 6 shrink to -2 and 3, giving 48 and 53. A quarter
        // turn maps (-5, -4) to (4, -5), giving 104,45.
        sprite.RenderTransformed(100.0f, 50.0f, c.rotation, c.hscale, c.vscale);
        std::vector<HostQuad> quads = m_host->GetQuads();
        ASSERT_EQ(quads.size(), 1u);
        for (int i = 0; i < 4; ++i) {
            // A tolerance is needed because the float sine and cosine of pi/2 are not exactly 1
            // and 0.
            EXPECT_NEAR(quads[0].v[i].x, c.x[i], 1e-4f) << i;
            EXPECT_NEAR(quads[0].v[i].y, c.y[i], 1e-4f) << i;
        }
    }
}

TEST_F(SpriteTest, SetColorAndZOnOneVertexOrAll) {
    CFSprite sprite(0, 0.0f, 0.0f, 1.0f, 1.0f);
    // An index touches one vertex only. The later calls without an index overwrite all four,
    // including the untouched ones still at their defaults.
    sprite.SetColor(0x11223344u, 1);
    sprite.SetZ(0.1f, 3);
    EXPECT_EQ(sprite.GetColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(sprite.GetColor(1), 0x11223344u);
    EXPECT_EQ(sprite.GetZ(3), 0.1f);
    EXPECT_EQ(sprite.GetZ(2), 0.5f);
    sprite.SetColor(0xFF000000u);
    sprite.SetZ(0.9f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sprite.GetColor(i), 0xFF000000u);
        EXPECT_EQ(sprite.GetZ(i), 0.9f);
    }
}

TEST_F(SpriteTest, EverySpriteHoldsOneHostReference) {
    int base = m_host->GetRefCount();
    {
        CFSprite a(m_texture, 0.0f, 0.0f, 4.0f, 4.0f);
        // Each sprite, copies included, adds one host reference, and each destruction gives it
        // back.
        EXPECT_EQ(m_host->GetRefCount(), base + 1);
        CFSprite b(a);
        EXPECT_EQ(m_host->GetRefCount(), base + 2);
        a.SetFlip(true, false);
        CFSprite c(a);
        // A copy made after SetFlip carries both the swapped coordinates and the flag.
        ExpectRect(c, 0, 0, 4, 4, 64, 32, true, false);
    }
    EXPECT_EQ(m_host->GetRefCount(), base);
}

} // namespace
