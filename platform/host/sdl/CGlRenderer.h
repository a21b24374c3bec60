// Draws the game's pictures with OpenGL 2.1 shaders: textures at their exact image size with clamped
// edges, 800x600 render targets for the screen snapshots of transitions, and the sprite quads batched
// into one draw call per run of quads that share texture and blend mode. The batch is flushed whenever
// the texture, blend mode, clip rectangle or target changes, so pictures are always drawn in call order.
// It needs a current GL context and knows nothing of windows: the host tells it where the screen is.
//
// What a screen scene draws is kept as a list and drawn at its end, and only when it differs from the
// list last shown (or a texture it may use changed, or the window was exposed or resized): a screen that
// stands still costs no drawing and no buffer swap. A quad whose texture is fully opaque (known from its
// pixels) and whose colours have full alpha is drawn without blending: the result is the same. A large
// picture that is mostly see-through (a board's frame) is drawn only where it has pixels: its wholly
// transparent tiles are known from its pixels, and an upright quad of it is drawn once per painted part
// with the scissor around that part. The rest of the quad would blend texels of alpha 0, which leave the
// target as it is in every blend mode, so the picture is the same at a fraction of the pixel work.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/Hge.h"
#include "platform/host/common/CHandleTable.h"

class CGlRenderer {
public:
    // Where the logical screen lies inside an area: the largest centred rectangle of the screen's
    // aspect (black bars on the two other sides). Used for the GL viewport and for mouse positions.
    struct Letterbox {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    static Letterbox FitLetterbox(int outerWidth, int outerHeight, int innerWidth, int innerHeight);

    CGlRenderer() = default;
    ~CGlRenderer() = default;
    CGlRenderer(const CGlRenderer&) = delete;
    CGlRenderer& operator=(const CGlRenderer&) = delete;

    // Builds the shader, buffers and the white texture on the current context. False with a reason.
    bool Init(std::string* error);
    // Frees every texture, target and GL object; the context must still be current.
    void Shutdown();

    // Scenes. BeginScene draws into the screen (target 0: the framebuffer, drawableWidth x drawableHeight
    // pixels, holding a screenWidth x screenHeight logical picture letterboxed) or into a target; false
    // when a scene is open or the target is unknown. EndScene flushes; true when the scene was the
    // screen (the caller then shows it).
    bool BeginScene(HTARGET target, int screenWidth, int screenHeight, int drawableWidth, int drawableHeight);
    // True when the scene was the screen and drew something new (the caller then shows it); false for a
    // target, and for a screen whose list equals the one shown last (nothing was drawn: the picture on
    // show is still right).
    bool EndScene();
    // The picture on show is lost or wrong (window exposed, resized, mode switched): the next screen
    // scene is drawn whatever its list.
    void InvalidateScreen() { m_screenStale = true; }
    bool IsInScene() const { return m_inScene; }
    // Fills the clip rectangle of the current target with an ARGB colour.
    void Clear(u32 color);
    void RenderQuad(const HostQuad& quad);
    void RenderLine(float x1, float y1, float x2, float y2, u32 color);
    // Target pixels, top-left origin; (0, 0, 0, 0) = the whole target; intersected with the target.
    void SetClipping(int x, int y, int w, int h);
    // Reads a rectangle of the current scene's target in logical pixels (top row first) as ARGB; the
    // screen is read at its own pixel size (exact while windowed). False outside a scene.
    bool ReadPixels(int x, int y, int w, int h, std::vector<u32>* argb);
    // The whole window's drawable (w x h, letterbox bars included) of the scene drawn so far, top row
    // first; false outside a scene on the screen.
    bool ReadDrawablePixels(int w, int h, std::vector<u32>* argb);

    // Textures. Pixels are 0xAARRGGBB, straight alpha, rows top-down; 0 on failure.
    HTEXTURE CreateTexture(int width, int height, const u32* pixels);
    // Target textures are freed with their target only.
    void FreeTexture(HTEXTURE tex);
    int GetTextureWidth(HTEXTURE tex);
    int GetTextureHeight(HTEXTURE tex);
    // The texture's pixels from GL into a buffer the caller writes; width or height 0 = to the edge.
    // Null when the texture is unknown, already locked or the rectangle leaves it.
    u32* LockTexture(HTEXTURE tex, bool readOnly, int left, int top, int width, int height);
    // Uploads what was written (unless locked read-only) and frees the buffer.
    void UnlockTexture(HTEXTURE tex);

    // Render targets: an opaque texture the size given, row 0 at the top of what was drawn.
    HTARGET CreateTarget(int width, int height);
    void FreeTarget(HTARGET target);
    HTEXTURE GetTargetTexture(HTARGET target);

    std::size_t GetTextureCount() const { return m_textures.Count(); }
    std::size_t GetTargetCount() const { return m_targets.Count(); }
    // GL draw calls issued since the last reset (the batching check of tests and the benchmark).
    long long GetDrawCallCount() const { return m_drawCalls; }
    void ResetDrawCallCount() { m_drawCalls = 0; }

private:
    struct Texture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
        bool opaque = false; // every texel has full alpha
        // Texel rectangles (x0, y0, x1, y1) that hold every texel with alpha; empty when the picture is
        // not worth drawing in parts.
        std::vector<std::array<int, 4>> painted;
        HTARGET target = 0;
        bool locked = false;
        bool lockReadOnly = false;
        int lockRect[4] = {0, 0, 0, 0};
        std::vector<u32> lockPixels;
    };
    struct Target {
        GLuint framebuffer = 0;
        HTEXTURE texture = 0;
        int width = 0;
        int height = 0;
    };

    // One call of a screen scene, as recorded: compared bytewise with the list shown last.
    struct ScreenOp {
        enum Kind : u32 { CLEAR, QUAD, LINE, CLIP };
        u32 kind;
        u32 color;
        int clip[4];
        HostQuad quad; // a line: v[0] and v[1] hold its ends
    };

    // Records a call of the screen scene; true when its drawing waits for the scene's end.
    bool Record(const ScreenOp& op);
    // Draws what the screen scene recorded so far, and from now on draws its calls at once.
    void IssueScreen();
    void SetUpScreen();
    // The viewport on the scene's place and the clip rectangle on all of it.
    void DrawWholeScene();
    void DrawClear(u32 color);
    void DrawQuad(const HostQuad& quad);
    // Draws an upright quad of a picture with painted parts once per part, scissored to it; false (nothing
    // drawn) when the quad is not upright or too small to gain.
    bool DrawPaintedParts(const HostQuad& quad, const Texture& texture, int blend);
    // True when the quad shows its texels one to one on whole pixels of the scene (upright, unscaled,
    // on a whole-pixel offset, and the scene not scaled into the window).
    bool IsTexelForPixel(const HostQuad& quad, const Texture& texture) const;
    // Sets the bound texture's filtering (nearest or bilinear) when it differs from what it has.
    void ApplyFilter(GLuint id, bool nearest);
    // The texture `id` is deleted: it is no longer bound, batched or filtered.
    void ForgetTextureId(GLuint id);
    // The framebuffer rectangle (x, y, w, h) of a logical rectangle: rounded to the nearest pixel edges
    // as the clip rectangle is, or outwards.
    std::array<int, 4> FramebufferRect(double x0, double y0, double x1, double y1, bool outwards) const;
    void DrawLine(float x1, float y1, float x2, float y2, u32 color);
    void DrawClip(const int clip[4]);
    // Back to blending with every channel written, as glClear and the blended quads need.
    void ResetBlend();
    void Flush();
    void ApplyBlend(int blend);
    void ApplyClip();
    void BindDrawTexture(GLuint id);
    // A new texture of that GL format from pixels (its opaque and painted parts known from them), or
    // with undefined pixels when null; 0 when GL refuses it.
    HTEXTURE AddTexture(int width, int height, GLint internalFormat, const u32* pixels);
    GLuint CompileProgram(std::string* error);

    GLuint m_program = 0;
    GLint m_transformLocation = -1;
    GLint m_colorAddLocation = -1;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_whiteTexture = 0;

    CHandleTable<Texture> m_textures;
    CHandleTable<Target> m_targets;

    std::vector<HostVertex> m_batch;
    GLuint m_batchTexture = 0;
    int m_batchBlend = -1;
    int m_appliedBlend = -1;
    GLuint m_boundTexture = 0;
    // Textures whose filtering is nearest at present (the others filter bilinearly).
    std::unordered_map<GLuint, bool> m_nearestFilter;
    long long m_drawCalls = 0;

    std::vector<ScreenOp> m_screenOps; // the open screen scene's calls
    std::vector<ScreenOp> m_shownOps;  // those of the picture on show
    bool m_screenDeferred = false;     // the open screen scene's calls are only recorded so far
    bool m_screenStale = true;         // the picture on show must be drawn again
    int m_drawableWidth = 0;
    int m_drawableHeight = 0;
    int m_shownSize[4] = {0, 0, 0, 0}; // screen and drawable sizes of the picture on show

    bool m_inScene = false;
    HTARGET m_sceneTarget = 0;
    int m_sceneWidth = 0; // logical size of the scene's target
    int m_sceneHeight = 0;
    Letterbox m_viewport;         // where it lies in the framebuffer
    bool m_flipY = false;         // the screen's framebuffer rows run bottom-up
    int m_clip[4] = {0, 0, 0, 0}; // logical clip rectangle (x, y, w, h)
};
