// A sprite: a rectangle of a texture drawn as one quad at a position, optionally rotated and scaled
// about its hot spot, with a colour per corner, a depth and a blend mode. Everything the game shows is
// drawn through sprites: screens, fonts, particles, animations and the screen-change snapshot.
#pragma once

#include "platform/host/Hge.h"

class CFSprite {
public:
    // A sprite over the pixel rectangle (x, y, w, h) of the texture (0 = no texture: the coordinates are
    // the rectangle's pixel values over a 1x1 surface). z 0.5, white, blend 2, hot spot (0, 0).
    CFSprite(HTEXTURE texture, float x, float y, float w, float h);
    CFSprite(const CFSprite& other);
    CFSprite& operator=(const CFSprite& other);
    ~CFSprite();

    // Draws with the hot spot at (x, y), in target pixels.
    void Render(float x, float y);
    // Draws rotated (radians) and scaled about the hot spot; vscale 0 means vscale = hscale.
    void RenderTransformed(float x, float y, float rotation, float hscale, float vscale = 0.0f);
    // Draws with the four corners given (top-left, top-right, bottom-right, bottom-left).
    void Render4V(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    // Draws stretched over the rectangle (x1, y1)-(x2, y2).
    void RenderStretch(float x1, float y1, float x2, float y2);

    // Changes the texture (0 = none) and keeps showing the same pixel rectangle with the same flips.
    void SetTexture(HTEXTURE texture);
    // The pixel rectangle shown; the current flips are kept.
    void SetTextureRect(float x, float y, float w, float h);
    void SetFlip(bool x, bool y);
    // Colour (ARGB) or depth of one vertex 0..3, or of all four with -1.
    void SetColor(u32 color, int vertex = -1);
    void SetZ(float z, int vertex = -1);
    void SetBlendMode(int blend) { m_quad.blend = blend; }
    void SetHotSpot(float x, float y) {
        m_hotX = x;
        m_hotY = y;
    }

    u32 GetColor(int vertex = 0) const { return m_quad.v[vertex & 3].col; }
    float GetZ(int vertex = 0) const { return m_quad.v[vertex & 3].z; }
    int GetBlendMode() const { return m_quad.blend; }
    HTEXTURE GetTexture() const { return m_quad.tex; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const;
    void GetHotSpot(float* x, float* y) const {
        *x = m_hotX;
        *y = m_hotY;
    }
    void GetFlip(bool* x, bool* y) const {
        *x = m_flipX;
        *y = m_flipY;
    }
    const HostQuad& GetQuad() const { return m_quad; }

private:
    void ReadTextureSize(HTEXTURE texture, float* width, float* height) const;
    void SetTextureCoordinates(float x1, float y1, float x2, float y2);

    static Hge* s_hge;

    HostQuad m_quad;
    float m_texX, m_texY, m_width, m_height;
    float m_texWidth, m_texHeight;
    float m_hotX = 0.0f;
    float m_hotY = 0.0f;
    bool m_flipX = false;
    bool m_flipY = false;
};
