// OpenGL drawing for the real host.
#include "platform/host/sdl/CGlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr int MAX_BATCH_QUADS = 4096; // indices stay 16-bit: 4 * 4096 vertices
constexpr int VERTICES_PER_QUAD = 4;
constexpr int INDICES_PER_QUAD = 6;
constexpr GLuint ATTRIB_POSITION = 0;
constexpr GLuint ATTRIB_COLOR = 1;
constexpr GLuint ATTRIB_TEXCOORD = 2;
constexpr int BLEND_MODE_MASK = HOST_BLEND_COLORADD | HOST_BLEND_ALPHABLEND; // bit 2 (z write) is ignored
// Our own mark on an alpha-blended quad that covers what lies below it: drawn with blending off.
constexpr int BLEND_OPAQUE = 0x100;
// Our own mark on a quad drawn texel for pixel: every pixel centre falls on a texel centre, where bilinear
// filtering returns that texel alone, so nearest sampling gives the same pixels for far less work.
constexpr int BLEND_NEAREST = 0x200;
// How far (in texels) a quad may sit from texel-for-pixel and still count as it. Texture coordinates
// the engine computes in float miss whole texels by under 1e-4 on a 2048-texel picture; a bilinear weight
// this small moves an 8-bit texel by under a tenth of a level, which rounds away.
constexpr double TEXEL_EXACT = 2.5e-4;
constexpr u32 ALPHA_MASK = 0xFF000000u;
constexpr float LINE_PIXEL_CENTRE = 0.5f;
constexpr float BYTE_MAX = 255.0f;
constexpr u32 WHITE_PIXEL = 0xFFFFFFFFu;
// Pictures are searched for transparent parts in tiles of this many texels a side, and only pictures
// and quads big enough for the saved pixel work to outweigh a draw call per part are drawn in parts.
constexpr int CLEAR_TILE = 32;
constexpr int MIN_PARTED_TEXELS = 128 * 128;
constexpr double MIN_PARTED_PIXELS = 96.0 * 96.0;
constexpr std::size_t MAX_PAINTED_PARTS = 48;
constexpr int MAX_PAINTED_PERCENT = 75;
// How far a painted part reaches past its texels: bilinear filtering reads the next texel, and one more
// covers the rounding of interpolated coordinates; on the screen, one more logical pixel each side.
constexpr double PART_TEXEL_MARGIN = 2.0;
constexpr double PART_PIXEL_MARGIN = 1.0;

// Vertex colours arrive as ARGB words, bytes B, G, R, A in memory; the shader swizzles them back.
const char* const VERTEX_SHADER = R"(#version 120
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texcoord;
uniform vec4 u_transform;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_color = a_color.zyxw;
    v_texcoord = a_texcoord;
}
)";

// Blend bit 0: the texel times the vertex colour, or the two added (clamped); alpha always multiplies.
const char* const FRAGMENT_SHADER = R"(#version 120
uniform sampler2D u_texture;
uniform float u_colorAdd;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
    vec4 t = texture2D(u_texture, v_texcoord);
    vec3 rgb = mix(t.rgb * v_color.rgb, min(t.rgb + v_color.rgb, vec3(1.0)), u_colorAdd);
    gl_FragColor = vec4(rgb, t.a * v_color.a);
}
)";

GLuint CompileShader(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool AllOpaque(const u32* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if ((pixels[i] & ALPHA_MASK) != ALPHA_MASK) {
            return false;
        }
    }
    return true;
}

// The texel rectangles that hold every texel with alpha, tile by tile: runs of painted tiles along each
// row of tiles, a run extended downwards while the next row has the same run. Empty when the picture is
// small, mostly painted or too scattered to be worth drawing in parts.
std::vector<std::array<int, 4>> PaintedParts(const u32* pixels, int width, int height) {
    std::vector<std::array<int, 4>> parts;
    if (static_cast<long long>(width) * height < MIN_PARTED_TEXELS) {
        return parts;
    }
    const int columns = (width + CLEAR_TILE - 1) / CLEAR_TILE;
    const int rows = (height + CLEAR_TILE - 1) / CLEAR_TILE;
    std::vector<char> tilePainted(static_cast<std::size_t>(columns) * rows, 0);
    for (int y = 0; y < height; ++y) {
        const u32* row = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if ((row[x] & ALPHA_MASK) != 0) {
                tilePainted[static_cast<std::size_t>(y / CLEAR_TILE) * columns + x / CLEAR_TILE] = 1;
            }
        }
    }
    long long paintedArea = 0;
    std::vector<std::array<int, 4>> open; // the parts that reach the row of tiles above
    for (int ty = 0; ty < rows; ++ty) {
        const int y0 = ty * CLEAR_TILE;
        const int y1 = std::min(height, y0 + CLEAR_TILE);
        std::vector<std::array<int, 4>> next;
        for (int tx = 0; tx < columns;) {
            if (tilePainted[static_cast<std::size_t>(ty) * columns + tx] == 0) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < columns && tilePainted[static_cast<std::size_t>(ty) * columns + end] != 0) {
                ++end;
            }
            const int x0 = tx * CLEAR_TILE;
            const int x1 = std::min(width, end * CLEAR_TILE);
            paintedArea += static_cast<long long>(x1 - x0) * (y1 - y0);
            auto above = std::find_if(open.begin(), open.end(),
                                      [&](const std::array<int, 4>& p) { return p[0] == x0 && p[2] == x1; });
            if (above != open.end()) {
                next.push_back({x0, (*above)[1], x1, y1});
                open.erase(above);
            } else {
                next.push_back({x0, y0, x1, y1});
            }
            tx = end;
        }
        parts.insert(parts.end(), open.begin(), open.end());
        open.swap(next);
    }
    parts.insert(parts.end(), open.begin(), open.end());
    if (parts.size() > MAX_PAINTED_PARTS ||
        paintedArea * 100 > static_cast<long long>(width) * height * MAX_PAINTED_PERCENT) {
        parts.clear();
    }
    return parts;
}

// The quad is an upright rectangle whose texture coordinates run along its edges (x with u, y with v).
bool IsUpright(const HostQuad& q) {
    return q.v[0].y == q.v[1].y && q.v[2].y == q.v[3].y && q.v[0].x == q.v[3].x && q.v[1].x == q.v[2].x &&
           q.v[0].ty == q.v[1].ty && q.v[2].ty == q.v[3].ty && q.v[0].tx == q.v[3].tx && q.v[1].tx == q.v[2].tx;
}

// Adds the framebuffer rectangle r (x0, y0, x1, y1) to disjoint rectangles, less what they cover already:
// a pixel in two scissor rectangles would be blended twice.
void AddDisjoint(std::array<int, 4> r, std::vector<std::array<int, 4>>* rects) {
    std::vector<std::array<int, 4>> pieces{r};
    for (const std::array<int, 4>& e : *rects) {
        std::vector<std::array<int, 4>> rest;
        for (const std::array<int, 4>& a : pieces) {
            if (a[0] >= e[2] || e[0] >= a[2] || a[1] >= e[3] || e[1] >= a[3]) {
                rest.push_back(a);
                continue;
            }
            const int y0 = std::max(a[1], e[1]);
            const int y1 = std::min(a[3], e[3]);
            const std::array<int, 4> around[] = {
                {a[0], a[1], a[2], e[1]}, {a[0], e[3], a[2], a[3]}, {a[0], y0, e[0], y1}, {e[2], y0, a[2], y1}};
            for (const std::array<int, 4>& b : around) {
                if (b[0] < b[2] && b[1] < b[3]) {
                    rest.push_back(b);
                }
            }
        }
        pieces.swap(rest);
    }
    rects->insert(rects->end(), pieces.begin(), pieces.end());
}

// Every corner's colour has exactly this alpha (ARGB alpha bits). With none, every blend mode weighs the
// quad's colour by its alpha and keeps the alpha below, so the quad (a faded-out part of an animation)
// leaves every pixel as it was; with full alpha, texel alpha times 1 leaves an opaque texel opaque.
bool CornersHaveAlpha(const HostQuad& quad, u32 alpha) {
    for (const HostVertex& v : quad.v) {
        if ((v.col & ALPHA_MASK) != alpha) {
            return false;
        }
    }
    return true;
}

void SetTextureParameters() {
    // Sprites are cut from atlases and drawn at their edges: never wrap, always filter bilinearly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

} // namespace

CGlRenderer::Letterbox CGlRenderer::FitLetterbox(int outerWidth, int outerHeight, int innerWidth, int innerHeight) {
    Letterbox box;
    if (outerWidth <= 0 || outerHeight <= 0 || innerWidth <= 0 || innerHeight <= 0) {
        return box;
    }
    // Compare the aspects in integers so an exact fit stays exact.
    long long wide = static_cast<long long>(outerWidth) * innerHeight;
    long long tall = static_cast<long long>(outerHeight) * innerWidth;
    if (wide >= tall) {
        box.height = outerHeight;
        box.width = static_cast<int>(tall / innerHeight);
    } else {
        box.width = outerWidth;
        box.height = static_cast<int>(wide / innerWidth);
    }
    box.x = (outerWidth - box.width) / 2;
    box.y = (outerHeight - box.height) / 2;
    return box;
}

GLuint CGlRenderer::CompileProgram(std::string* error) {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, VERTEX_SHADER, error);
    if (vertex == 0) {
        return 0;
    }
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, ATTRIB_POSITION, "a_position");
    glBindAttribLocation(program, ATTRIB_COLOR, "a_color");
    glBindAttribLocation(program, ATTRIB_TEXCOORD, "a_texcoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        *error = std::string("shader does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool CGlRenderer::Init(std::string* error) {
    m_program = CompileProgram(error);
    if (m_program == 0) {
        return false;
    }
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);
    m_transformLocation = glGetUniformLocation(m_program, "u_transform");
    m_colorAddLocation = glGetUniformLocation(m_program, "u_colorAdd");

    std::vector<GLushort> indices(static_cast<std::size_t>(MAX_BATCH_QUADS) * INDICES_PER_QUAD);
    for (int q = 0; q < MAX_BATCH_QUADS; ++q) {
        // Vertices run top-left, top-right, bottom-right, bottom-left: two triangles share the diagonal.
        GLushort base = static_cast<GLushort>(q * VERTICES_PER_QUAD);
        GLushort* out = &indices[static_cast<std::size_t>(q) * INDICES_PER_QUAD];
        out[0] = base;
        out[1] = static_cast<GLushort>(base + 1);
        out[2] = static_cast<GLushort>(base + 2);
        out[3] = base;
        out[4] = static_cast<GLushort>(base + 2);
        out[5] = static_cast<GLushort>(base + 3);
    }
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);

    // The quad record's own vertices go to GL as they are.
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(HostVertex)) * MAX_BATCH_QUADS * VERTICES_PER_QUAD,
                 nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glEnableVertexAttribArray(ATTRIB_COLOR);
    glEnableVertexAttribArray(ATTRIB_TEXCOORD);
    // With a buffer bound, GL takes each attribute's offset into it in the place of a pointer.
    auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }; // NOLINT
    glVertexAttribPointer(ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(HostVertex), offset(offsetof(HostVertex, x)));
    glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(HostVertex),
                          offset(offsetof(HostVertex, col)));
    glVertexAttribPointer(ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(HostVertex), offset(offsetof(HostVertex, tx)));

    glGenTextures(1, &m_whiteTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    SetTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &WHITE_PIXEL);
    m_boundTexture = m_whiteTexture;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    m_batch.reserve(static_cast<std::size_t>(MAX_BATCH_QUADS) * VERTICES_PER_QUAD);
    m_appliedBlend = -1;
    if (glGetError() != GL_NO_ERROR) {
        *error = "the graphics driver refused the renderer's set-up";
        return false;
    }
    return true;
}

void CGlRenderer::Shutdown() {
    m_batch.clear();
    m_inScene = false;
    m_targets.ForEach([](u32, Target& target) { glDeleteFramebuffers(1, &target.framebuffer); });
    m_targets.Clear();
    m_textures.ForEach([](u32, Texture& texture) { glDeleteTextures(1, &texture.id); });
    m_textures.Clear();
    m_screenOps.clear();
    m_shownOps.clear();
    m_screenDeferred = false;
    m_screenStale = true;
    if (m_whiteTexture != 0) {
        glDeleteTextures(1, &m_whiteTexture);
        m_whiteTexture = 0;
    }
    if (m_vertexBuffer != 0) {
        glDeleteBuffers(1, &m_vertexBuffer);
        m_vertexBuffer = 0;
    }
    if (m_indexBuffer != 0) {
        glDeleteBuffers(1, &m_indexBuffer);
        m_indexBuffer = 0;
    }
    if (m_program != 0) {
        glUseProgram(0);
        glDeleteProgram(m_program);
        m_program = 0;
    }
    m_boundTexture = 0;
}

void CGlRenderer::BindDrawTexture(GLuint id) {
    if (m_boundTexture != id) {
        glBindTexture(GL_TEXTURE_2D, id);
        m_boundTexture = id;
    }
}

void CGlRenderer::ApplyFilter(GLuint id, bool nearest) {
    bool& applied = m_nearestFilter[id];
    if (applied != nearest) {
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        applied = nearest;
    }
}

bool CGlRenderer::IsTexelForPixel(const HostQuad& q, const Texture& texture) const {
    if (m_viewport.width != m_sceneWidth || m_viewport.height != m_sceneHeight || !IsUpright(q)) {
        return false;
    }
    const double s0 = static_cast<double>(q.v[0].tx) * texture.width;
    const double s1 = static_cast<double>(q.v[1].tx) * texture.width;
    const double t0 = static_cast<double>(q.v[0].ty) * texture.height;
    const double t1 = static_cast<double>(q.v[3].ty) * texture.height;
    const double width = static_cast<double>(q.v[1].x) - q.v[0].x;
    const double height = static_cast<double>(q.v[3].y) - q.v[0].y;
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < TEXEL_EXACT; };
    return std::fabs(width - (s1 - s0)) < TEXEL_EXACT && std::fabs(height - (t1 - t0)) < TEXEL_EXACT &&
           whole(q.v[0].x - s0) && whole(q.v[0].y - t0);
}

void CGlRenderer::ForgetTextureId(GLuint id) {
    if (m_boundTexture == id) {
        m_boundTexture = 0;
    }
    if (m_batchTexture == id) {
        m_batchTexture = 0;
    }
    m_nearestFilter.erase(id);
}

void CGlRenderer::ResetBlend() {
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_appliedBlend = -1;
}

void CGlRenderer::ApplyBlend(int blend) {
    if (blend == m_appliedBlend) {
        return;
    }
    const bool opaque = (blend & BLEND_OPAQUE) != 0;
    if (m_appliedBlend < 0 || opaque != ((m_appliedBlend & BLEND_OPAQUE) != 0)) {
        // Without blending, destination alpha is kept by the mask, as the blend functions below keep it.
        if (opaque) {
            glDisable(GL_BLEND);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        } else {
            glEnable(GL_BLEND);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    }
    // Destination alpha is left alone: targets are opaque and the screen's alpha is never shown.
    if (opaque) {
        // No blend function applies.
    } else if ((blend & HOST_BLEND_ALPHABLEND) != 0) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    glUniform1f(m_colorAddLocation, (blend & HOST_BLEND_COLORADD) != 0 ? 1.0f : 0.0f);
    m_appliedBlend = blend;
}

void CGlRenderer::Flush() {
    if (m_batch.empty()) {
        return;
    }
    ApplyBlend(m_batchBlend & ~BLEND_NEAREST);
    BindDrawTexture(m_batchTexture);
    ApplyFilter(m_batchTexture, (m_batchBlend & BLEND_NEAREST) != 0);
    // Orphan the buffer each time so the driver never waits for the previous batch.
    GLsizeiptr bytes = static_cast<GLsizeiptr>(m_batch.size() * sizeof(HostVertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_batch.data());
    GLsizei quads = static_cast<GLsizei>(m_batch.size() / VERTICES_PER_QUAD);
    glDrawElements(GL_TRIANGLES, quads * INDICES_PER_QUAD, GL_UNSIGNED_SHORT, nullptr);
    ++m_drawCalls;
    m_batch.clear();
}

std::array<int, 4> CGlRenderer::FramebufferRect(double x0, double y0, double x1, double y1, bool outwards) const {
    const double sx = static_cast<double>(m_viewport.width) / m_sceneWidth;
    const double sy = static_cast<double>(m_viewport.height) / m_sceneHeight;
    auto low = [outwards](double v) { return static_cast<int>(outwards ? std::floor(v) : std::lround(v)); };
    auto high = [outwards](double v) { return static_cast<int>(outwards ? std::ceil(v) : std::lround(v)); };
    const int left = m_viewport.x + low(x0 * sx);
    const int right = m_viewport.x + high(x1 * sx);
    int bottom;
    int top;
    if (m_flipY) {
        bottom = m_viewport.y + low((m_sceneHeight - y1) * sy);
        top = m_viewport.y + high((m_sceneHeight - y0) * sy);
    } else {
        bottom = m_viewport.y + low(y0 * sy);
        top = m_viewport.y + high(y1 * sy);
    }
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

void CGlRenderer::ApplyClip() {
    const std::array<int, 4> r = FramebufferRect(m_clip[0], m_clip[1], static_cast<double>(m_clip[0]) + m_clip[2],
                                                 static_cast<double>(m_clip[1]) + m_clip[3], false);
    glScissor(r[0], r[1], r[2], r[3]);
}

bool CGlRenderer::BeginScene(HTARGET target, int screenWidth, int screenHeight, int drawableWidth, int drawableHeight) {
    if (m_inScene || m_program == 0) {
        return false;
    }
    if (target != 0) {
        Target* t = m_targets.Get(target);
        if (t == nullptr) {
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
        m_sceneWidth = t->width;
        m_sceneHeight = t->height;
        m_viewport = Letterbox{0, 0, t->width, t->height};
        // Row 0 of a target is the top of its picture, so a sprite over its texture shows it upright.
        m_flipY = false;
        glUniform4f(m_transformLocation, 2.0f / t->width, 2.0f / t->height, -1.0f, -1.0f);
        DrawWholeScene();
    } else {
        if (screenWidth <= 0 || screenHeight <= 0) {
            return false;
        }
        // Only recorded until the scene ends (or something needs its pixels before).
        m_sceneWidth = screenWidth;
        m_sceneHeight = screenHeight;
        m_drawableWidth = drawableWidth;
        m_drawableHeight = drawableHeight;
        m_viewport = FitLetterbox(drawableWidth, drawableHeight, screenWidth, screenHeight);
        m_flipY = true;
        m_screenOps.clear();
        m_screenDeferred = true;
    }
    m_inScene = true;
    m_sceneTarget = target;
    return true;
}

void CGlRenderer::DrawWholeScene() {
    glViewport(m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height);
    glEnable(GL_SCISSOR_TEST);
    std::fill(m_clip, m_clip + 4, 0);
    m_clip[2] = m_sceneWidth;
    m_clip[3] = m_sceneHeight;
    ApplyClip();
}

void CGlRenderer::SetUpScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ResetBlend();
    // The bars of a letterboxed screen stay black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_drawableWidth, m_drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUniform4f(m_transformLocation, 2.0f / m_sceneWidth, -2.0f / m_sceneHeight, -1.0f, 1.0f);
    DrawWholeScene();
}

bool CGlRenderer::Record(const ScreenOp& op) {
    if (m_sceneTarget != 0) {
        return false;
    }
    m_screenOps.push_back(op);
    return m_screenDeferred;
}

void CGlRenderer::IssueScreen() {
    if (!m_inScene || m_sceneTarget != 0 || !m_screenDeferred) {
        return;
    }
    m_screenDeferred = false;
    SetUpScreen();
    for (const ScreenOp& op : m_screenOps) {
        switch (op.kind) {
        case ScreenOp::CLEAR:
            DrawClear(op.color);
            break;
        case ScreenOp::QUAD:
            DrawQuad(op.quad);
            break;
        case ScreenOp::LINE:
            DrawLine(op.quad.v[0].x, op.quad.v[0].y, op.quad.v[1].x, op.quad.v[1].y, op.color);
            break;
        case ScreenOp::CLIP:
            DrawClip(op.clip);
            break;
        default:
            break;
        }
    }
}

bool CGlRenderer::EndScene() {
    if (!m_inScene) {
        return false;
    }
    bool screen = m_sceneTarget == 0;
    bool shown = false;
    if (screen) {
        const int size[4] = {m_sceneWidth, m_sceneHeight, m_drawableWidth, m_drawableHeight};
        bool same = m_screenDeferred && !m_screenStale && std::equal(size, size + 4, m_shownSize) &&
                    m_screenOps.size() == m_shownOps.size() &&
                    (m_screenOps.empty() ||
                     std::memcmp(m_screenOps.data(), m_shownOps.data(), m_screenOps.size() * sizeof(ScreenOp)) == 0);
        if (!same) {
            IssueScreen();
            shown = true;
            m_shownOps.swap(m_screenOps);
            // A driver may take a window's new size only at the swap, with the frame drawn before it at
            // the old size: the first frame at a new size is drawn once more.
            m_screenStale = !std::equal(size, size + 4, m_shownSize);
            std::copy(size, size + 4, m_shownSize);
        }
        m_screenOps.clear();
        m_screenDeferred = false;
    }
    Flush();
    m_inScene = false;
    if (!screen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_screenStale = true; // the target's picture may be on the screen
    }
    m_sceneTarget = 0;
    return shown;
}

void CGlRenderer::Clear(u32 color) {
    if (!m_inScene) {
        return;
    }
    ScreenOp op{};
    op.kind = ScreenOp::CLEAR;
    op.color = color;
    if (!Record(op)) {
        DrawClear(color);
    }
}

void CGlRenderer::DrawClear(u32 color) {
    Flush();
    ResetBlend();
    glClearColor(static_cast<float>((color >> 16) & 0xFFu) / BYTE_MAX,
                 static_cast<float>((color >> 8) & 0xFFu) / BYTE_MAX, static_cast<float>(color & 0xFFu) / BYTE_MAX,
                 static_cast<float>(color >> 24) / BYTE_MAX);
    glClear(GL_COLOR_BUFFER_BIT);
}

void CGlRenderer::RenderQuad(const HostQuad& quad) {
    if (!m_inScene || CornersHaveAlpha(quad, 0)) {
        return;
    }
    ScreenOp op{};
    op.kind = ScreenOp::QUAD;
    op.quad = quad;
    if (!Record(op)) {
        DrawQuad(quad);
    }
}

void CGlRenderer::DrawQuad(const HostQuad& quad) {
    GLuint id = m_whiteTexture;
    bool opaque = true;
    if (quad.tex != 0) {
        if (Texture* t = m_textures.Get(quad.tex)) {
            id = t->id;
            opaque = t->opaque;
        }
    }
    int blend = quad.blend & BLEND_MODE_MASK;
    if (opaque && (blend & HOST_BLEND_ALPHABLEND) != 0 && CornersHaveAlpha(quad, ALPHA_MASK)) {
        blend |= BLEND_OPAQUE;
    }
    if (const Texture* t = quad.tex != 0 ? m_textures.Get(quad.tex) : nullptr) {
        if (IsTexelForPixel(quad, *t)) {
            blend |= BLEND_NEAREST;
        }
        if (!t->painted.empty() && DrawPaintedParts(quad, *t, blend)) {
            return;
        }
    }
    if (!m_batch.empty() && (id != m_batchTexture || blend != m_batchBlend)) {
        Flush();
    }
    m_batchTexture = id;
    m_batchBlend = blend;
    m_batch.insert(m_batch.end(), quad.v, quad.v + VERTICES_PER_QUAD);
    if (m_batch.size() >= static_cast<std::size_t>(MAX_BATCH_QUADS) * VERTICES_PER_QUAD) {
        Flush();
    }
}

bool CGlRenderer::DrawPaintedParts(const HostQuad& quad, const Texture& texture, int blend) {
    if (!IsUpright(quad)) {
        return false;
    }
    const double qx0 = quad.v[0].x;
    const double qx1 = quad.v[1].x;
    const double qy0 = quad.v[0].y;
    const double qy1 = quad.v[3].y;
    // Texel coordinates at the quad's edges.
    const double s0 = static_cast<double>(quad.v[0].tx) * texture.width;
    const double s1 = static_cast<double>(quad.v[1].tx) * texture.width;
    const double t0 = static_cast<double>(quad.v[0].ty) * texture.height;
    const double t1 = static_cast<double>(quad.v[3].ty) * texture.height;
    if (s0 == s1 || t0 == t1 || std::fabs((qx1 - qx0) * (qy1 - qy0)) < MIN_PARTED_PIXELS) {
        return false;
    }
    // A part's logical span along one axis: its texels widened by the margin, mapped onto the quad, and
    // widened again. A part at the picture's edge also takes what clamping repeats of that edge.
    auto span = [](int a, int b, int size, double e0, double e1, double c0, double c1, double* lo, double* hi) {
        const double lowEdge = std::min(e0, e1) - PART_PIXEL_MARGIN;
        const double highEdge = std::max(e0, e1) + PART_PIXEL_MARGIN;
        double p = e0 + (a - PART_TEXEL_MARGIN - c0) * (e1 - e0) / (c1 - c0);
        double q = e0 + (b + PART_TEXEL_MARGIN - c0) * (e1 - e0) / (c1 - c0);
        if (p > q) {
            std::swap(p, q);
        }
        const bool atLow = (e1 > e0) == (c1 > c0) ? a == 0 : b == size;
        const bool atHigh = (e1 > e0) == (c1 > c0) ? b == size : a == 0;
        *lo = atLow ? lowEdge : std::max(lowEdge, p - PART_PIXEL_MARGIN);
        *hi = atHigh ? highEdge : std::min(highEdge, q + PART_PIXEL_MARGIN);
    };
    const std::array<int, 4> clip = FramebufferRect(m_clip[0], m_clip[1], static_cast<double>(m_clip[0]) + m_clip[2],
                                                    static_cast<double>(m_clip[1]) + m_clip[3], false);
    std::vector<std::array<int, 4>> scissors;
    for (const std::array<int, 4>& part : texture.painted) {
        double x0 = 0.0;
        double x1 = 0.0;
        double y0 = 0.0;
        double y1 = 0.0;
        span(part[0], part[2], texture.width, qx0, qx1, s0, s1, &x0, &x1);
        span(part[1], part[3], texture.height, qy0, qy1, t0, t1, &y0, &y1);
        if (x0 >= x1 || y0 >= y1) {
            continue;
        }
        const std::array<int, 4> r = FramebufferRect(x0, y0, x1, y1, true);
        const int left = std::max(r[0], clip[0]);
        const int bottom = std::max(r[1], clip[1]);
        const int right = std::min(r[0] + r[2], clip[0] + clip[2]);
        const int top = std::min(r[1] + r[3], clip[1] + clip[3]);
        if (left < right && bottom < top) {
            AddDisjoint({left, bottom, right, top}, &scissors);
        }
    }
    Flush();
    m_batchTexture = texture.id;
    m_batchBlend = blend;
    for (const std::array<int, 4>& r : scissors) {
        glScissor(r[0], r[1], r[2] - r[0], r[3] - r[1]);
        m_batch.insert(m_batch.end(), quad.v, quad.v + VERTICES_PER_QUAD);
        Flush();
    }
    ApplyClip();
    return true;
}

void CGlRenderer::RenderLine(float x1, float y1, float x2, float y2, u32 color) {
    if (!m_inScene) {
        return;
    }
    ScreenOp op{};
    op.kind = ScreenOp::LINE;
    op.color = color;
    op.quad.v[0].x = x1;
    op.quad.v[0].y = y1;
    op.quad.v[1].x = x2;
    op.quad.v[1].y = y2;
    if (!Record(op)) {
        DrawLine(x1, y1, x2, y2, color);
    }
}

void CGlRenderer::DrawLine(float x1, float y1, float x2, float y2, u32 color) {
    Flush();
    ApplyBlend(HOST_BLEND_DEFAULT);
    BindDrawTexture(m_whiteTexture);
    // Through the pixel centres, so a line on whole coordinates lights exactly that row or column.
    HostVertex line[2] = {
        {x1 + LINE_PIXEL_CENTRE, y1 + LINE_PIXEL_CENTRE, 0.0f, color, 0.0f, 0.0f},
        {x2 + LINE_PIXEL_CENTRE, y2 + LINE_PIXEL_CENTRE, 0.0f, color, 0.0f, 0.0f},
    };
    glBufferData(GL_ARRAY_BUFFER, sizeof(line), line, GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, 2);
    ++m_drawCalls;
}

void CGlRenderer::SetClipping(int x, int y, int w, int h) {
    if (!m_inScene) {
        return;
    }
    ScreenOp op{};
    op.kind = ScreenOp::CLIP;
    int* clip = op.clip;
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        clip[0] = 0;
        clip[1] = 0;
        clip[2] = m_sceneWidth;
        clip[3] = m_sceneHeight;
    } else {
        // Intersect in 64 bits: the game computes clip rectangles from positions that may be far off.
        long long x0 = std::max<long long>(0, x);
        long long y0 = std::max<long long>(0, y);
        long long x1 = std::min<long long>(m_sceneWidth, static_cast<long long>(x) + std::max(0, w));
        long long y1 = std::min<long long>(m_sceneHeight, static_cast<long long>(y) + std::max(0, h));
        x0 = std::min<long long>(x0, m_sceneWidth);
        y0 = std::min<long long>(y0, m_sceneHeight);
        clip[0] = static_cast<int>(x0);
        clip[1] = static_cast<int>(y0);
        clip[2] = static_cast<int>(std::max<long long>(0, x1 - x0));
        clip[3] = static_cast<int>(std::max<long long>(0, y1 - y0));
    }
    if (!Record(op)) {
        DrawClip(clip);
    }
}

void CGlRenderer::DrawClip(const int clip[4]) {
    Flush();
    std::copy(clip, clip + 4, m_clip);
    ApplyClip();
}

bool CGlRenderer::ReadPixels(int x, int y, int w, int h, std::vector<u32>* argb) {
    if (!m_inScene || w <= 0 || h <= 0) {
        return false;
    }
    IssueScreen();
    Flush();
    argb->assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    int readY = m_flipY ? m_viewport.y + m_viewport.height - y - h : m_viewport.y + y;
    glReadPixels(m_viewport.x + x, readY, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb->data());
    if (m_flipY) {
        for (int row = 0; row < h / 2; ++row) {
            std::swap_ranges(argb->begin() + row * w, argb->begin() + (row + 1) * w, argb->begin() + (h - 1 - row) * w);
        }
    }
    return glGetError() == GL_NO_ERROR;
}

bool CGlRenderer::ReadDrawablePixels(int w, int h, std::vector<u32>* argb) {
    if (!m_inScene || !m_flipY || w <= 0 || h <= 0) {
        return false;
    }
    IssueScreen();
    Flush();
    argb->assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, argb->data());
    for (int row = 0; row < h / 2; ++row) {
        std::swap_ranges(argb->begin() + row * w, argb->begin() + (row + 1) * w, argb->begin() + (h - 1 - row) * w);
    }
    return glGetError() == GL_NO_ERROR;
}

HTEXTURE CGlRenderer::CreateTexture(int width, int height, const u32* pixels) {
    std::vector<u32> blank;
    if (pixels == nullptr && width > 0 && height > 0) {
        blank.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
        pixels = blank.data();
    }
    return AddTexture(width, height, GL_RGBA8, pixels);
}

HTEXTURE CGlRenderer::AddTexture(int width, int height, GLint internalFormat, const u32* pixels) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (m_program == 0 || width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        return 0;
    }
    Texture texture;
    texture.width = width;
    texture.height = height;
    if (pixels != nullptr) {
        texture.opaque = AllOpaque(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        texture.painted = PaintedParts(pixels, width, height);
    }
    glGetError();
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    m_boundTexture = texture.id;
    SetTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture.id);
        m_boundTexture = 0;
        glBindTexture(GL_TEXTURE_2D, 0);
        return 0;
    }
    return m_textures.Add(std::move(texture));
}

void CGlRenderer::FreeTexture(HTEXTURE tex) {
    Texture* texture = m_textures.Get(tex);
    if (texture == nullptr || texture->target != 0) {
        return;
    }
    IssueScreen(); // quads recorded before may still sample it
    Flush();
    m_screenStale = true;
    ForgetTextureId(texture->id);
    glDeleteTextures(1, &texture->id);
    m_textures.Remove(tex);
}

int CGlRenderer::GetTextureWidth(HTEXTURE tex) {
    Texture* texture = m_textures.Get(tex);
    return texture != nullptr ? texture->width : 0;
}

int CGlRenderer::GetTextureHeight(HTEXTURE tex) {
    Texture* texture = m_textures.Get(tex);
    return texture != nullptr ? texture->height : 0;
}

u32* CGlRenderer::LockTexture(HTEXTURE tex, bool readOnly, int left, int top, int width, int height) {
    Texture* texture = m_textures.Get(tex);
    if (texture == nullptr || texture->locked || left < 0 || top < 0 || left >= texture->width ||
        top >= texture->height || width < 0 || height < 0) {
        return nullptr;
    }
    if (width == 0) {
        width = texture->width - left;
    }
    if (height == 0) {
        height = texture->height - top;
    }
    if (left + width > texture->width || top + height > texture->height) {
        return nullptr;
    }
    Flush(); // what was drawn into a target so far belongs in the pixels read back
    texture->lockPixels.assign(static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height),
                               0u);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    m_boundTexture = texture->id;
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texture->lockPixels.data());
    texture->locked = true;
    texture->lockReadOnly = readOnly;
    texture->lockRect[0] = left;
    texture->lockRect[1] = top;
    texture->lockRect[2] = width;
    texture->lockRect[3] = height;
    return texture->lockPixels.data() + static_cast<std::size_t>(top) * texture->width + left;
}

void CGlRenderer::UnlockTexture(HTEXTURE tex) {
    Texture* texture = m_textures.Get(tex);
    if (texture == nullptr || !texture->locked) {
        return;
    }
    if (!texture->lockReadOnly) {
        IssueScreen();
        Flush(); // quads queued before the lock show the old pixels
        m_screenStale = true;
        texture->opaque = AllOpaque(texture->lockPixels.data(), texture->lockPixels.size());
        texture->painted = PaintedParts(texture->lockPixels.data(), texture->width, texture->height);
        const int* r = texture->lockRect;
        glBindTexture(GL_TEXTURE_2D, texture->id);
        m_boundTexture = texture->id;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r[0], r[1], r[2], r[3], GL_BGRA, GL_UNSIGNED_BYTE,
                        texture->lockPixels.data() + static_cast<std::size_t>(r[1]) * texture->width + r[0]);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    texture->locked = false;
    std::vector<u32>().swap(texture->lockPixels);
}

HTARGET CGlRenderer::CreateTarget(int width, int height) {
    if (m_program == 0 || width <= 0 || height <= 0) {
        return 0;
    }
    Flush();
    // Opaque when sampled: a faded snapshot must not show the holes of a transparent clear. Its pixels
    // are given by the clear below.
    HTEXTURE tex = AddTexture(width, height, GL_RGB8, nullptr);
    if (tex == 0) {
        return 0;
    }
    Texture* texture = m_textures.Get(tex);
    Target target;
    target.width = width;
    target.height = height;
    target.texture = tex;
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->id, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        ResetBlend();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Back to whatever the open scene draws into.
    GLuint sceneFramebuffer = 0;
    if (m_inScene && m_sceneTarget != 0) {
        if (Target* scene = m_targets.Get(m_sceneTarget)) {
            sceneFramebuffer = scene->framebuffer;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    if (m_inScene) {
        glEnable(GL_SCISSOR_TEST);
    }
    if (!complete) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &texture->id);
        m_textures.Remove(tex);
        m_boundTexture = 0;
        return 0;
    }
    HTARGET handle = m_targets.Add(target);
    m_textures.Get(tex)->target = handle;
    m_textures.Get(tex)->opaque = true; // sampled as RGB: alpha is always full
    return handle;
}

void CGlRenderer::FreeTarget(HTARGET target) {
    Target* t = m_targets.Get(target);
    if (t == nullptr) {
        return;
    }
    IssueScreen();
    Flush();
    m_screenStale = true;
    Texture* texture = m_textures.Get(t->texture);
    if (texture != nullptr) {
        ForgetTextureId(texture->id);
        glDeleteTextures(1, &texture->id);
        m_textures.Remove(t->texture);
    }
    glDeleteFramebuffers(1, &t->framebuffer);
    m_targets.Remove(target);
}

HTEXTURE CGlRenderer::GetTargetTexture(HTARGET target) {
    Target* t = m_targets.Get(target);
    return t != nullptr ? t->texture : 0;
}
