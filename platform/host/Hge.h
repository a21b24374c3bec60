// The host interface: everything the game asks of the machine it runs on (window, drawing, input,
// sound, timing, settings file, log, random numbers, whole-file loads). The game reaches it through
// hgeCreate(HOST_VERSION); which implementation answers is decided when the program is linked: the
// real SDL2/OpenGL/OpenAL host in the game, the headless host in the tests.
#pragma once

#include <cstddef>
#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

// Handles are opaque 32-bit values; 0 means none or failure. A handle of a freed object is stale and
// every call with it does nothing (or answers 0 / false).
using HTEXTURE = u32;
using HTARGET = u32;
using HEFFECT = u32;
using HSTREAM = u32;
using HCHANNEL = u32;

constexpr int HOST_VERSION = 340;

// Host states, one numbering space shared by all kinds. A setter of the wrong kind is logged and ignored.
enum HostFuncState {
    HOST_FUNC_FRAME = 1,      // bool(): called once per frame; true ends Start
    HOST_FUNC_FOCUS_LOST = 2, // bool(): the window lost the input focus or was minimised
    HOST_FUNC_FOCUS_GAIN = 3, // bool(): the window got the focus back
    HOST_FUNC_EXIT = 4,       // bool(): the user asked to close the window; true closes at once
    // bool(): the display is gone (its server ended or closed the connection, or another program
    // destroyed the window) and nothing can be shown or read any more. The program's last call: it keeps
    // what a quit would keep, and answers true when all of it was kept; the host then ends the process at
    // once, with status 0 (true) or 1 (false or unset).
    HOST_FUNC_DISPLAY_LOST = 5,
};

enum HostStringState {
    HOST_STRING_ICON = 6,  // window icon; a value below 0x10000 is a resource id (101 = the game icon)
    HOST_STRING_TITLE = 7, // window title
    HOST_STRING_INI = 15,  // settings file name
    HOST_STRING_LOG = 16,  // log file name
};

enum HostIntState {
    HOST_INT_WIDTH = 8,  // logical screen width in pixels
    HOST_INT_HEIGHT = 9, // logical screen height in pixels
    HOST_INT_BPP = 10,   // colour depth: 16 or 32
};

enum HostBoolState {
    HOST_BOOL_WINDOWED = 11,   // windowed (true) or full screen (false); switches at once
    HOST_BOOL_FLAG_18 = 18,    // stored, no effect
    HOST_BOOL_FLAG_24 = 24,    // stored, no effect
    HOST_BOOL_HIDE_CURSOR = 25 // hide the system cursor; takes effect at once
};

// Key codes: the Windows virtual-key numbers the game compares against.
enum HostKey {
    HOST_KEY_LBUTTON = 0x01,
    HOST_KEY_RBUTTON = 0x02,
    HOST_KEY_MBUTTON = 0x04,
    HOST_KEY_BACKSPACE = 0x08,
    HOST_KEY_TAB = 0x09,
    HOST_KEY_ENTER = 0x0D,
    HOST_KEY_SHIFT = 0x10,
    HOST_KEY_CTRL = 0x11,
    HOST_KEY_ALT = 0x12,
    HOST_KEY_ESCAPE = 0x1B,
    HOST_KEY_SPACE = 0x20,
    HOST_KEY_PGUP = 0x21,
    HOST_KEY_PGDN = 0x22,
    HOST_KEY_END = 0x23,
    HOST_KEY_HOME = 0x24,
    HOST_KEY_LEFT = 0x25,
    HOST_KEY_UP = 0x26,
    HOST_KEY_RIGHT = 0x27,
    HOST_KEY_DOWN = 0x28,
    HOST_KEY_INSERT = 0x2D,
    HOST_KEY_DELETE = 0x2E,
    HOST_KEY_0 = 0x30,  // '0'..'9' = 0x30..0x39
    HOST_KEY_A = 0x41,  // 'A'..'Z' = 0x41..0x5A
    HOST_KEY_F1 = 0x70, // F1..F12 = 0x70..0x7B
    HOST_KEY_COMMA = 0xBC,
    HOST_KEY_MINUS = 0xBD,
    HOST_KEY_PERIOD = 0xBE,
};

// Input event record types and flags.
enum HostEventType {
    HOST_EVENT_KEYDOWN = 1,
    HOST_EVENT_KEYUP = 2,
    HOST_EVENT_MBUTTONDOWN = 3,
    HOST_EVENT_MBUTTONUP = 4,
    HOST_EVENT_MOUSEMOVE = 5,
    HOST_EVENT_MOUSEWHEEL = 6,
};

enum HostEventFlag {
    HOST_EVENT_FLAG_SHIFT = 0x01,
    HOST_EVENT_FLAG_CTRL = 0x02,
    HOST_EVENT_FLAG_ALT = 0x04,
    HOST_EVENT_FLAG_CAPSLOCK = 0x08,
    HOST_EVENT_FLAG_SCROLLLOCK = 0x10,
    HOST_EVENT_FLAG_NUMLOCK = 0x20,
    HOST_EVENT_FLAG_REPEAT = 0x40, // auto-repeated key, or the second click of a double click
};

// One queued input event (28 bytes).
struct HostInputEvent {
    i32 type;  // HostEventType
    i32 key;   // key code; 1, 2, 4 for the mouse buttons
    i32 flags; // HostEventFlag bits
    i32 chr;   // character of a key down, or 0
    i32 wheel; // wheel steps
    float x;   // pointer position in window pixels
    float y;
};
static_assert(sizeof(HostInputEvent) == 28, "input event record is 28 bytes");

// Blend modes, bit by bit: bit 0 = colour combination (0 texel x vertex colour, 1 texel + vertex colour),
// bit 1 = blending (1 alpha blend, 0 additive), bit 2 = z write (ignored).
enum HostBlend {
    HOST_BLEND_COLORMUL = 0,
    HOST_BLEND_COLORADD = 1,
    HOST_BLEND_ALPHAADD = 0,
    HOST_BLEND_ALPHABLEND = 2,
    HOST_BLEND_DEFAULT = HOST_BLEND_COLORMUL | HOST_BLEND_ALPHABLEND, // 2: normal sprite
};

struct HostVertex {
    float x, y;   // target pixels, origin top-left
    float z;      // 0..1, ignored for ordering
    u32 col;      // ARGB
    float tx, ty; // texture coordinates, 0..1 over the texture surface
};
static_assert(sizeof(HostVertex) == 24, "vertex record is 24 bytes");

// A textured quad: vertices top-left, top-right, bottom-right, bottom-left.
struct HostQuad {
    HostVertex v[4];
    HTEXTURE tex; // 0 = vertex colours only
    i32 blend;    // HostBlend bits
};
static_assert(sizeof(HostQuad) == 104, "quad record is four vertices, texture and blend");

using HostCallback = bool (*)();

// The host. One reference-counted object per process; hgeCreate adds a reference, Release drops one,
// and the last Release destroys it. Every call is harmless before Initiate and after Shutdown.
class Hge {
public:
    // Drops one reference; the last one destroys the host (after Shutdown if it was not called).
    virtual void Release() = 0;

    // Opens the log, settings, window, graphics and audio from the states set before. False (with a
    // "[Fatal Error]" log line and GetErrorMessage) when the window or graphics cannot start.
    virtual bool Initiate() = 0;
    // Frees everything the host still holds, then closes audio, window and log.
    virtual void Shutdown() = 0;
    // Runs the frame loop on this thread until the frame function (or the exit function) returns true.
    virtual bool Start() = 0;
    // True when the user or the system asked the program to end (the window closed, SIGTERM, SIGINT)
    // and the frame loop has not yet handled it. Does not consume the request, so the loop still sees it;
    // long start-up steps ask between steps and go straight to shutdown. False before Initiate.
    virtual bool IsQuitRequested() = 0;
    // Why the last Initiate failed, or "".
    virtual const char* GetErrorMessage() = 0;

    virtual void SetStateBool(int state, bool value) = 0;
    virtual void SetStateFunc(int state, HostCallback value) = 0;
    virtual void SetStateInt(int state, int value) = 0;
    // For HOST_STRING_ICON the caller may pass a small integer resource id in place of the pointer.
    virtual void SetStateString(int state, const char* value) = 0;
    virtual bool GetStateBool(int state) = 0;
    virtual HostCallback GetStateFunc(int state) = 0;
    virtual int GetStateInt(int state) = 0;
    virtual const char* GetStateString(int state) = 0;

    // One line to the log file, printf rules; a line feed is appended and the line flushed.
    virtual void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Whole file into a malloc'd, writable buffer (free with FreeResource); null when unreadable.
    virtual void* LoadResource(const char* file, u32* size = nullptr) = 0;
    virtual void FreeResource(void* data) = 0;

    // Settings file reads; section and key names are case-insensitive. A missing or empty value gives
    // the default. The returned text stays valid until the next IniGetString call.
    virtual int IniGetInt(const char* section, const char* key, int defaultValue) = 0;
    virtual const char* IniGetString(const char* section, const char* key, const char* defaultValue) = 0;

    virtual void SetRandomSeed(u32 seed) = 0;
    // Both ends inclusive; min when max < min.
    virtual int RandomInt(int min, int max) = 0;
    // min + (max - min) * u with u in [0, 1); min > max is allowed.
    virtual float RandomFloat(float min, float max) = 0;

    // Length of the last frame in seconds; the same value for the whole frame.
    virtual float GetDelta() = 0;
    // Frames in the last whole second.
    virtual int GetFPS() = 0;

    // Pointer position in window pixels (800x600 back-buffer pixels).
    virtual void GetMousePos(float* x, float* y) = 0;
    // Key or mouse button held now.
    virtual bool GetKeyState(int key) = 0;
    // Code of the last key or button pressed this frame, 0 if none; reading does not consume it.
    virtual int GetKey() = 0;
    // Takes the next queued event of this frame; false when the queue is empty.
    virtual bool GetEvent(HostInputEvent* event) = 0;

    // Starts drawing into the screen (0) or a render target; false when a scene is already open.
    virtual bool BeginScene(HTARGET target = 0) = 0;
    virtual void EndScene() = 0;
    // Fills the current target inside the clip rectangle.
    virtual void Clear(u32 color) = 0;
    virtual void RenderLine(float x1, float y1, float x2, float y2, u32 color = 0xFFFFFFFF, float z = 0.5f) = 0;
    virtual void RenderQuad(const HostQuad* quad) = 0;
    // Target pixels, top-left origin; (0, 0, 0, 0) resets to the whole target.
    virtual void SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;

    virtual HTARGET CreateTarget(int width, int height, bool zbuffer) = 0;
    virtual void FreeTarget(HTARGET target) = 0;
    virtual HTEXTURE GetTargetTexture(HTARGET target) = 0;

    // A blank, zero-filled 32-bit texture.
    virtual HTEXTURE CreateTexture(int width, int height) = 0;
    // PNG, JPEG, BMP or TGA at its exact size; 0 and a log line on failure.
    virtual HTEXTURE LoadTexture(const char* file) = 0;
    // Why the last LoadTexture gave 0, in a few words (the file cannot be read, the picture cannot be
    // decoded and why, the graphics driver cannot hold it); "" after one that gave a texture.
    virtual const char* GetTextureError() = 0;
    // A hint that LoadTexture(file) follows soon: a host may decode the picture meanwhile, off the frame.
    virtual void PrefetchTexture(const char* file) { (void)file; }
    virtual void FreeTexture(HTEXTURE tex) = 0;
    virtual int GetTextureWidth(HTEXTURE tex, bool original = false) = 0;
    virtual int GetTextureHeight(HTEXTURE tex, bool original = false) = 0;
    // Straight-alpha ARGB pixels; the pointer addresses (left, top) and rows lie GetTextureWidth apart.
    // width or height 0 locks the whole texture.
    virtual u32* LockTexture(HTEXTURE tex, bool readOnly = true, int left = 0, int top = 0, int width = 0,
                             int height = 0) = 0;
    virtual void UnlockTexture(HTEXTURE tex) = 0;

    // A whole sample (.ogg or .wav); 0 on failure.
    virtual HEFFECT LoadEffect(const char* file, u32 size = 0) = 0;
    virtual void FreeEffect(HEFFECT effect) = 0;
    // volume 0..100, pan -100..100, pitch a rate factor. A new, never reused channel; 0 on failure.
    virtual HCHANNEL PlayEffect(HEFFECT effect, int volume = 100, int pan = 0, float pitch = 1.0f,
                                bool loop = false) = 0;
    // A streamed .ogg; 0 on failure.
    virtual HSTREAM LoadStream(const char* file, u32 size = 0) = 0;
    virtual void FreeStream(HSTREAM stream) = 0;
    virtual HCHANNEL PlayStream(HSTREAM stream, bool loop, int volume = 100) = 0;
    virtual void SetChannelVolume(HCHANNEL channel, int volume) = 0;
    virtual void PauseChannel(HCHANNEL channel) = 0;
    virtual void ResumeChannel(HCHANNEL channel) = 0;
    virtual void StopChannel(HCHANNEL channel) = 0;
    // False once ended or stopped, while paused, and for 0 or a stale channel.
    virtual bool IsChannelPlaying(HCHANNEL channel) = 0;

    // Restores a minimised window.
    virtual void RestoreWindow() = 0;
    // Shows the system's hand cursor (while the system cursor is visible).
    virtual void SetSystemCursorHand() = 0;

protected:
    virtual ~Hge() = default;
};

// The one host of the process, with one more reference; null for any other version.
Hge* hgeCreate(int version);

// The desktop's size and colour depth (16 or 32), read before the host exists.
void HostGetDesktopMode(int* width, int* height, int* bpp);
