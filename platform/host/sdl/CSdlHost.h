// The host the game runs on: an SDL2 window with the OpenGL renderer, the mouse and keyboard turned into
// the game's per-frame input, the OpenAL mixer, and the frame loop that calls the game once per frame.
// The states, log, settings, random numbers and the input batch come from the code shared with the
// headless host; this class adds the window and the machine behind it.
//
// Environment switches (all optional, "1" turns them on):
//   RW2_WINDOWED       start in a window whatever the stored profile says (a fresh profile means full
//                      screen); the player can still switch with Alt+Enter.
//   RW2_RUN_UNFOCUSED  keep calling the frame function while the window has no focus (tests under Xvfb,
//                      where no window manager hands out the focus).
//   RW2_NO_AUDIO       do not open the audio device; sounds play silently on the channel model.
//
// Only a video driver that shows a window (x11, wayland) is accepted: without a display, start-up fails
// with a "[Fatal Error]" line instead of running unseen. SIGHUP, like SIGTERM and SIGINT, asks the game
// to quit (unless the program was started with hang-ups ignored). A display lost under the running game
// (the X server ended, the window killed, or the window destroyed by another program) is logged, the
// game's display-lost function keeps what a quit keeps, and the process ends at once.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/host/common/CHostBase.h"
#include "platform/host/common/CTextureFiles.h"
#include "platform/host/sdl/CAlAudio.h"
#include "platform/host/sdl/CGlRenderer.h"
#include "platform/host/sdl/CImagePrefetch.h"
#include "platform/host/sdl/CSdlWindowSystem.h"

class CSdlHost : public CHostBase {
public:
    // The live SDL host, or null before the first hgeCreate and after the last Release.
    static CSdlHost* Get();

    bool Initiate() override;
    void Shutdown() override;
    bool Start() override;

    // Inside a frame: the state after the frame's events. Outside the frame loop (start-up, before
    // Start): the keyboard and mouse as they are now.
    bool GetKeyState(int key) override;

    bool BeginScene(HTARGET target = 0) override;
    void EndScene() override;
    void Clear(u32 color) override;
    void RenderLine(float x1, float y1, float x2, float y2, u32 color = 0xFFFFFFFF, float z = 0.5f) override;
    void RenderQuad(const HostQuad* quad) override;
    void SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;

    HTARGET CreateTarget(int width, int height, bool zbuffer) override;
    void FreeTarget(HTARGET target) override;
    HTEXTURE GetTargetTexture(HTARGET target) override;

    HTEXTURE CreateTexture(int width, int height) override;
    HTEXTURE LoadTexture(const char* file) override;
    void PrefetchTexture(const char* file) override;
    void FreeTexture(HTEXTURE tex) override;
    int GetTextureWidth(HTEXTURE tex, bool original = false) override;
    int GetTextureHeight(HTEXTURE tex, bool original = false) override;
    u32* LockTexture(HTEXTURE tex, bool readOnly = true, int left = 0, int top = 0, int width = 0,
                     int height = 0) override;
    void UnlockTexture(HTEXTURE tex) override;

    HEFFECT LoadEffect(const char* file, u32 size = 0) override;
    void FreeEffect(HEFFECT effect) override;
    HCHANNEL PlayEffect(HEFFECT effect, int volume = 100, int pan = 0, float pitch = 1.0f, bool loop = false) override;
    HSTREAM LoadStream(const char* file, u32 size = 0) override;
    void FreeStream(HSTREAM stream) override;
    HCHANNEL PlayStream(HSTREAM stream, bool loop, int volume = 100) override;
    void SetChannelVolume(HCHANNEL channel, int volume) override;
    void PauseChannel(HCHANNEL channel) override;
    void ResumeChannel(HCHANNEL channel) override;
    void StopChannel(HCHANNEL channel) override;
    bool IsChannelPlaying(HCHANNEL channel) override;

    void RestoreWindow() override;
    bool IsQuitRequested() override;
    void SetSystemCursorHand() override;

    // ---- for tests, tools and the benchmark ----
    // Reads logical pixels of the open scene (top row first, ARGB); false outside a scene.
    bool ReadScenePixels(int x, int y, int w, int h, std::vector<u32>* argb);
    // The whole window as the player sees it (in full screen the scaled scene with its bars), top row
    // first, during a scene on the screen; *width and *height give its size. False when it cannot.
    bool ReadWindowPixels(int* width, int* height, std::vector<u32>* argb);
    CGlRenderer& GetRenderer() { return m_renderer; }
    SDL_Window* GetWindow() const { return m_window; }
    bool IsFocused() const { return m_focused; }
    bool IsAudioSilent() const { return m_audio.IsSilent(); }
    std::size_t GetAudioChannelCount() { return m_audio.GetChannelCount(); }
    // Loaded effects whose samples the audio worker has still to decode.
    std::size_t GetPendingEffectCount() { return m_audio.GetPendingEffectCount(); }
    // Pictures decoded ahead (queued, being decoded or waiting for their LoadTexture).
    std::size_t GetPrefetchedPictureCount() { return m_prefetch.GetHeldCount(); }
    // True while frames wait for the display's vertical sync (else they are capped at 60 per second).
    bool IsVsyncActive() const { return m_vsync; }
    // True while the system's hand cursor is shown.
    bool IsHandCursorShown() const { return m_handShown; }
    // From now on every frame of the loop counts `seconds` of game time however long it took, and the
    // next frame starts at once instead of waiting for its turn (0: the clock's time and 60 frames a
    // second, as in play). Pictures taken after a number of frames then show the same moment on a busy
    // machine as on an idle one, and take no longer than the drawing.
    void SetFixedFrameTime(float seconds) { m_fixedFrameTime = seconds; }

protected:
    void OnStateChanged(int state) override;
    void Destroy() override;

private:
    friend Hge* hgeCreate(int version);
    CSdlHost() = default;
    ~CSdlHost() override = default;

    bool Fail(const char* what, const char* reason);
    void CloseWindow();
    // Called by the window system when the connection to the display breaks or the window is destroyed
    // under the game; never returns.
    static void OnDisplayLost(CSdlWindowSystem::Loss what);
    // Logs a request the window system refused, before the window system's own handling of it.
    static void OnWindowSystemError(const char* text);
    // Logs the loss and lets the game keep what it must; true when the game kept all of it.
    bool KeepForLostDisplay(CSdlWindowSystem::Loss what);
    // Turns the OS's pending events into the frame's input; true when a close request ends the loop.
    bool PumpEvents();
    void HandleWindowEvent(const SDL_WindowEvent& event, bool* closeRequested);
    void UpdateFocus();
    bool RequestClose();
    void MapMouse(int windowX, int windowY, float* x, float* y);
    void MoveMouseTo(int windowX, int windowY);
    bool LiveKeyState(int key) const;
    void PaceFrame(Uint64 frameStart);
    void EndFrameCursor();
    void ApplyWindowMode();
    // Takes the window's size from the window system: SDL's own record can be wrong (see
    // CSdlWindowSystem), and both the picture and the pointer must follow the real window.
    void UpdateWindowSize();
    // Takes the pointer's place from the window system and maps it through the current letterbox.
    void ReadPointer();
    // Waits until the new window is on the screen, showing it once more half-way; false when it never
    // got there.
    bool WaitUntilShown();
    // After a full-screen request: says once when the window system cannot grant it.
    void WarnIfFullScreenRefused();
    void ApplyCursorVisibility();
    void ApplyIcon();
    int ScreenWidth();
    int ScreenHeight();

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_videoStarted = false;
    CGlRenderer m_renderer;
    CAlAudio m_audio;
    CImagePrefetch m_prefetch;
    CTextureFiles m_textureFiles;
    CSdlWindowSystem m_windowSystem;
    std::string m_displayName; // the display the window was opened on, for the line if it is lost
    int m_windowWidth = 0;     // window units: pointer positions
    int m_windowHeight = 0;
    int m_drawableWidth = 0; // framebuffer pixels
    int m_drawableHeight = 0;
    bool m_fullScreenWarned = false;

    bool m_inFrame = false;
    bool m_focused = true;       // what the game was last told (functions 2 and 3)
    bool m_hasInputFocus = true; // what the window system says
    bool m_minimized = false;
    bool m_runUnfocused = false;
    bool m_vsync = false;
    bool m_swapped = false; // this frame showed a new picture
    int m_pacedFrames = 0;  // frames measured to tell whether vsync really waits
    double m_pacedTime = 0.0;
    float m_fixedFrameTime = 0.0f; // seconds; 0: the clock's

    SDL_Cursor* m_handCursor = nullptr;
    bool m_handShown = false;
    bool m_handRequested = false;
};
