// Sprites: textured quads drawn through the host.
#include "engine/core/CFSprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Shared by every sprite: each constructor stores the host reference it takes here, and each
// destructor releases through it.
Hge* CFSprite::s_hge = nullptr;

CFSprite::CFSprite(HTEXTURE texture, float x, float y, float w, float h)
    : m_texX(x), m_texY(y), m_width(w), m_height(h) {
    s_hge = hgeCreate(HOST_VERSION);
    ReadTextureSize(texture, &m_texWidth, &m_texHeight);
    m_quad.tex = texture;
    m_quad.blend = HOST_BLEND_DEFAULT;
    // The screen positions stay at 0 until a Render call writes them. Every vertex starts white
    // and at depth 0.5.
    for (HostVertex& v : m_quad.v) {
        v.z = 0.5f;
        v.col = 0xFFFFFFFFu;
        v.x = 0.0f;
        v.y = 0.0f;
    }
    SetTextureCoordinates(x / m_texWidth, y / m_texHeight, (x + w) / m_texWidth, (y + h) / m_texHeight);
}

// Takes a host reference the way the main constructor does, then copies every field through
// operator=.
CFSprite::CFSprite(const CFSprite& other) {
    s_hge = hgeCreate(HOST_VERSION);
    *this = other;
}

CFSprite& CFSprite::operator=(const CFSprite& other) {
    // Copying the whole quad brings the texture, blend, colours, depths and the current texture
    // coordinates, flips included. s_hge is not touched.
    m_quad = other.m_quad;
    m_texX = other.m_texX;
    m_texY = other.m_texY;
    m_width = other.m_width;
    m_height = other.m_height;
    m_texWidth = other.m_texWidth;
    m_texHeight = other.m_texHeight;
    m_hotX = other.m_hotX;
    m_hotY = other.m_hotY;
    m_flipX = other.m_flipX;
    m_flipY = other.m_flipY;
    return *this;
}

CFSprite::~CFSprite() {
    s_hge->Release();
}

void CFSprite::ReadTextureSize(HTEXTURE texture, float* width, float* height) const {
    *width = 1.0f;
    *height = 1.0f;
    // A missing texture also falls back to 1x1, so dividing by the size leaves the rectangle in
    // pixel values.
    if (texture != 0) {
        *width = static_cast<float>(s_hge->GetTextureWidth(texture, false));
        *height = static_cast<float>(s_hge->GetTextureHeight(texture, false));
        // A stale texture reports 0: keep the coordinates finite.
        if (*width <= 0.0f || *height <= 0.0f) {
            *width = 1.0f;
            *height = 1.0f;
        }
    }
}

// Vertices run clockwise from the top-left: 0 top-left, 1 top-right, 2 bottom-right, 3
// bottom-left. SetFlip, SetTexture and every Render variant rely on this order.
void CFSprite::SetTextureCoordinates(float x1, float y1, float x2, float y2) {
    m_quad.v[0].tx = x1;
    m_quad.v[0].ty = y1;
    m_quad.v[1].tx = x2;
    m_quad.v[1].ty = y1;
    m_quad.v[2].tx = x2;
    m_quad.v[2].ty = y2;
    m_quad.v[3].tx = x1;
    m_quad.v[3].ty = y2;
}

// Unscaled draw with the hot spot on (x, y). For example, hot spot (16, 16), size 32x32 and
// position (100, 50) cover x 84..116 and y 34..66.
void CFSprite::Render(float x, float y) {
    float x1 = x - m_hotX;
    float y1 = y - m_hotY;
    float x2 = x1 + m_width;
    float y2 = y1 + m_height;
    m_quad.v[0].x = x1;
    m_quad.v[0].y = y1;
    m_quad.v[1].x = x2;
    m_quad.v[1].y = y1;
    m_quad.v[2].x = x2;
    m_quad.v[2].y = y2;
    m_quad.v[3].x = x1;
    m_quad.v[3].y = y2;
    s_hge->RenderQuad(&m_quad);
}

// Each corner is taken relative to the hot spot, scaled, rotated about it with the usual cos/sin
// rotation, then moved to (x, y). The unrotated branch skips the trigonometry.
void CFSprite::RenderTransformed(float x, float y, float rotation, float hscale, float vscale) {
    if (vscale == 0.0f) {
        vscale = hscale;
    }
    // For example, hot spot x 10, width 40 and hscale 2 give left -20 and right 60.
    float left = -m_hotX * hscale;
    float top = -m_hotY * vscale;
    float right = (m_width - m_hotX) * hscale;
    float bottom = (m_height - m_hotY) * vscale;
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    if (rotation != 0.0f) {
        float c = std::cos(rotation);
        float s = std::sin(rotation);
        for (int i = 0; i < 4; ++i) {
            m_quad.v[i].x = corners[i][0] * c - corners[i][1] * s + x;
            m_quad.v[i].y = corners[i][0] * s + corners[i][1] * c + y;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            m_quad.v[i].x = corners[i][0] + x;
            m_quad.v[i].y = corners[i][1] + y;
        }
    }
    s_hge->RenderQuad(&m_quad);
}

// Writes positions only; texture coordinates, colours and depth stay as they were set.
void CFSprite::Render4V(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    m_quad.v[0].x = x1;
    m_quad.v[0].y = y1;
    m_quad.v[1].x = x2;
    m_quad.v[1].y = y2;
    m_quad.v[2].x = x3;
    m_quad.v[2].y = y3;
    m_quad.v[3].x = x4;
    m_quad.v[3].y = y4;
    s_hge->RenderQuad(&m_quad);
}

void CFSprite::RenderStretch(float x1, float y1, float x2, float y2) {
    // Passes the corners in the vertex order the texture coordinates use, so the image is
    // stretched and not mirrored.
    Render4V(x1, y1, x2, y1, x2, y2, x1, y2);
}

void CFSprite::SetTexture(HTEXTURE texture) {
    float width;
    float height;
    ReadTextureSize(texture, &width, &height);
    m_quad.tex = texture;
    // At the same size only the handle changes and the coordinates still hold. Otherwise the shown
    // pixels are worked out again for the new size.
    if (width == m_texWidth && height == m_texHeight) {
        return;
    }
    // The pixel rectangle shown, read back from the top-left and bottom-right corners; on a flipped
    // sprite those corners are swapped, so take the edges in order.
    float ax = m_quad.v[0].tx * m_texWidth;
    float ay = m_quad.v[0].ty * m_texHeight;
    float bx = m_quad.v[2].tx * m_texWidth;
    float by = m_quad.v[2].ty * m_texHeight;
    // For example, u 0.25 and 0.5 on a 256-wide texture are pixels 64 and 128. On a 512-wide
    // texture they become 0.125 and 0.25.
    m_texWidth = width;
    m_texHeight = height;
    SetTextureCoordinates(std::min(ax, bx) / width, std::min(ay, by) / height, std::max(ax, bx) / width,
                          std::max(ay, by) / height);
    // Put the flips back on the unflipped rectangle, so the flags and the coordinates agree and the
    // next SetFlip does what it asks.
    bool flipX = m_flipX;
    bool flipY = m_flipY;
    m_flipX = false;
    m_flipY = false;
    SetFlip(flipX, flipY);
}

// Rebuilds unflipped coordinates, then puts the flips back. This is needed because SetFlip only
// swaps when the requested flag differs from the stored one.
void CFSprite::SetTextureRect(float x, float y, float w, float h) {
    m_texX = x;
    m_texY = y;
    m_width = w;
    m_height = h;
    SetTextureCoordinates(x / m_texWidth, y / m_texHeight, (x + w) / m_texWidth, (y + h) / m_texHeight);
    bool flipX = m_flipX;
    bool flipY = m_flipY;
    m_flipX = false;
    m_flipY = false;
    SetFlip(flipX, flipY);
}

// A flip swaps texture coordinates between vertex pairs instead of moving positions, so every
// Render variant shows it. x swaps left with right, y swaps top with bottom, and asking twice for
// the same flags changes nothing the second time.
void CFSprite::SetFlip(bool x, bool y) {
    if (x != m_flipX) {
        std::swap(m_quad.v[0].tx, m_quad.v[1].tx);
        std::swap(m_quad.v[0].ty, m_quad.v[1].ty);
        std::swap(m_quad.v[3].tx, m_quad.v[2].tx);
        std::swap(m_quad.v[3].ty, m_quad.v[2].ty);
        m_flipX = !m_flipX;
    }
    if (y != m_flipY) {
        std::swap(m_quad.v[0].tx, m_quad.v[3].tx);
        std::swap(m_quad.v[0].ty, m_quad.v[3].ty);
        std::swap(m_quad.v[1].tx, m_quad.v[2].tx);
        std::swap(m_quad.v[1].ty, m_quad.v[2].ty);
        m_flipY = !m_flipY;
    }
}

void CFSprite::SetColor(u32 color, int vertex) {
    // Any index outside 0..3, -1 included, sets all four vertices.
    if (vertex >= 0 && vertex < 4) {
        m_quad.v[vertex].col = color;
        return;
    }
    for (HostVertex& v : m_quad.v) {
        v.col = color;
    }
}

void CFSprite::SetZ(float z, int vertex) {
    if (vertex >= 0 && vertex < 4) {
        m_quad.v[vertex].z = z;
        return;
    }
    for (HostVertex& v : m_quad.v) {
        v.z = z;
    }
}

// Returns the stored pixel rectangle, not one read back from the coordinates, so flips do not show
// in it.
void CFSprite::GetTextureRect(float* x, float* y, float* w, float* h) const {
    *x = m_texX;
    *y = m_texY;
    *w = m_width;
    *h = m_height;
}
