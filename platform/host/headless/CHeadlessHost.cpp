// The headless host used by the tests.
#include "platform/host/headless/CHeadlessHost.h"

#include <algorithm>
#include <iterator>

#include "platform/host/CLogger.h"
#include "platform/host/common/HostMedia.h"

constexpr CLogger LOG("Host");

namespace {

// The one host every hgeCreate hands out; Get reads it and Destroy clears it.
CHeadlessHost* s_instance = nullptr;
// The desktop mode lives outside the host so a test can set it before hgeCreate builds one.
int s_desktopWidth = 1920;
int s_desktopHeight = 1080;
int s_desktopBpp = 32;

} // namespace

// A version mismatch gets null. The first call builds the host; later calls return the same object
// after calling AddRef on it.
Hge* hgeCreate(int version) {
    if (version != HOST_VERSION) {
        return nullptr;
    }
    if (s_instance == nullptr) {
        s_instance = new CHeadlessHost();
    } else {
        s_instance->AddRef();
    }
    return s_instance;
}

void HostGetDesktopMode(int* width, int* height, int* bpp) {
    CHeadlessHost::GetDesktopModeSetting(width, height, bpp);
}

CHeadlessHost* CHeadlessHost::Get() {
    return s_instance;
}

void CHeadlessHost::SetDesktopMode(int width, int height, int bpp) {
    s_desktopWidth = width;
    s_desktopHeight = height;
    s_desktopBpp = bpp;
}

void CHeadlessHost::GetDesktopModeSetting(int* width, int* height, int* bpp) {
    *width = s_desktopWidth;
    *height = s_desktopHeight;
    *bpp = s_desktopBpp;
}

void CHeadlessHost::Destroy() {
    // Only the registered host clears the pointer, so Get returns null afterwards; the object is
    // then deleted and must not be touched again.
    if (s_instance == this) {
        s_instance = nullptr;
    }
    delete this;
}

// A second call while initiated returns true and changes nothing. On success the clock, frame
// count and quit-check count start again from zero, so they count from Initiate.
bool CHeadlessHost::Initiate() {
    if (m_initiated) {
        return true;
    }
    OpenServices();
    // The failure set by SetInitiateFailure is checked after OpenServices has run, and it is
    // reported as fatal with that reason.
    if (!m_initFailure.empty()) {
        m_error = m_initFailure;
        LOG.Fatal(this, "%s", m_error.c_str());
        return false;
    }
    m_error.clear();
    m_initiated = true;
    m_focused = true;
    m_frameCount = 0;
    m_time = 0.0;
    m_quitChecks = 0;
    return true;
}

bool CHeadlessHost::IsQuitRequested() {
    if (!m_initiated) {
        return false;
    }
    // The count rises on each call and the quit turns pending when it equals m_quitAtCheck; it
    // stays pending until a frame handles it. A setting of 0 never matches, because the count is
    // at least 1 after the increment. With RequestQuitAtCheck(3), the third call is the first to
    // return true.
    if (++m_quitChecks == m_quitAtCheck) {
        m_quitPending = true;
    }
    return m_quitPending;
}

// Channels stop before the effect and stream tables empty, and the file map is cleared with the
// textures so no key is left naming a removed handle.
void CHeadlessHost::FreeAll() {
    m_channels.StopAll();
    m_effects.Clear();
    m_streams.Clear();
    m_targets.Clear();
    m_textures.Clear();
    m_textureFiles.Clear();
}

void CHeadlessHost::Shutdown() {
    if (!m_initiated) {
        return;
    }
    FreeAll();
    m_inScene = false;
    m_initiated = false;
    CloseServices();
}

bool CHeadlessHost::Start() {
    // Without a frame function there is no loop. Otherwise it runs at most m_frameBudget frames,
    // stops at the first frame that ends the loop, and returns true even when the budget runs out.
    if (!m_initiated || GetStateFunc(HOST_FUNC_FRAME) == nullptr) {
        return false;
    }
    for (int i = 0; i < m_frameBudget; ++i) {
        if (RunOneFrame()) {
            break;
        }
    }
    return true;
}

bool CHeadlessHost::RunFrames(int n) {
    // Before Initiate this reports the loop as ended, so a test's run loop stops. RunFrames(5)
    // whose third frame ends the loop runs three frames and returns true.
    if (!m_initiated) {
        return true;
    }
    for (int i = 0; i < n; ++i) {
        if (RunOneFrame()) {
            return true;
        }
    }
    return false;
}

void CHeadlessHost::QueueDeltas(const std::vector<float>& dts) {
    // The dts already used are dropped before appending, so a long test does not grow the queue
    // without end; unused ones stay ahead of the new ones.
    m_deltas.erase(m_deltas.begin(), m_deltas.begin() + static_cast<std::ptrdiff_t>(m_deltaNext));
    m_deltaNext = 0;
    m_deltas.insert(m_deltas.end(), dts.begin(), dts.end());
}

void CHeadlessHost::At(int frame, const Action& action) {
    // Actions for one frame run in the order added. RunOneFrame only looks up the frame it is
    // about to run, so an action for an earlier frame number stays unapplied.
    m_script[frame].push_back(action);
}

void CHeadlessHost::ButtonDown(int button, bool doubleClick) {
    Action action{Action::BUTTON_DOWN, button};
    action.repeat = doubleClick;
    // m_frameCount counts frames already run, so it is the number of the next frame.
    At(m_frameCount, action);
}

void CHeadlessHost::MoveMouse(float x, float y) {
    Action action{Action::MOVE};
    action.x = x;
    action.y = y;
    At(m_frameCount, action);
}

void CHeadlessHost::CallAt(int frame, std::function<void()> fn) {
    Action action{Action::CALL};
    action.call = std::move(fn);
    At(frame, action);
}

void CHeadlessHost::ApplyAction(const Action& action, bool* closed) {
    switch (action.type) {
    case Action::KEY_DOWN:
        m_input.KeyDown(action.key, false);
        break;
    case Action::KEY_REPEAT:
        m_input.KeyDown(action.key, true);
        break;
    case Action::KEY_UP:
        m_input.KeyUp(action.key);
        break;
    case Action::BUTTON_DOWN:
        m_input.ButtonDown(action.key, action.repeat);
        break;
    case Action::BUTTON_UP:
        m_input.ButtonUp(action.key);
        break;
    case Action::MOVE:
        m_input.MouseMove(action.x, action.y);
        break;
    case Action::WHEEL:
        m_input.Wheel(action.key);
        break;
    // Focus actions act only on a change, so two losses in a row call the focus-lost function
    // once; held input is released before the game hears of the loss.
    case Action::FOCUS_LOST:
        if (m_focused) {
            m_focused = false;
            m_input.ReleaseAll();
            CallFunc(HOST_FUNC_FOCUS_LOST);
        }
        break;
    case Action::FOCUS_GAINED:
        if (!m_focused) {
            m_focused = true;
            CallFunc(HOST_FUNC_FOCUS_GAIN);
        }
        break;
    case Action::CLOSE:
        // Without an exit function the close goes through; with one, its true result allows the
        // close and false refuses it.
        if (GetStateFunc(HOST_FUNC_EXIT) == nullptr || CallFunc(HOST_FUNC_EXIT)) {
            *closed = true;
        }
        break;
    case Action::CALL:
        if (action.call) {
            action.call();
        }
        break;
    }
}

bool CHeadlessHost::RunOneFrame() {
    // A queued dt is used before the default; for example, after QueueDeltas({0.5f}) the next
    // frame takes 0.5 s and the one after takes 1/60 s.
    float dt = m_defaultDelta;
    if (m_deltaNext < m_deltas.size()) {
        dt = m_deltas[m_deltaNext++];
    }
    if (m_keepLastFrameOnly) {
        m_draw.clear();
    }
    bool closed = false;
    // A pending quit becomes a close request ahead of this frame's scripted actions.
    if (m_quitPending) {
        m_quitPending = false;
        ApplyAction(Action{Action::CLOSE}, &closed);
    }
    auto script = m_script.find(m_frameCount);
    if (script != m_script.end()) {
        // The list is moved out and erased first, so a CALL action that scripts more actions
        // cannot change the vector being walked.
        std::vector<Action> actions = std::move(script->second);
        m_script.erase(script);
        for (auto action = actions.begin(); action != actions.end(); ++action) {
            // The test comes before applying, so the press or release that closed the batch is
            // itself applied and only the actions after it move.
            if (m_input.IsBatchClosed()) {
                // A button press or release ended the frame's input: the rest goes first in the next frame.
                std::vector<Action>& next = m_script[m_frameCount + 1];
                // They go in front of anything already scripted for the next frame, keeping their
                // own order.
                next.insert(next.begin(), std::make_move_iterator(action), std::make_move_iterator(actions.end()));
                break;
            }
            ApplyAction(*action, &closed);
        }
    }
    // The frame count, the clock and the channels advance even on a closing or unfocused frame, so
    // sounds keep ending on virtual time.
    ++m_frameCount;
    m_time += dt;
    m_channels.Advance(dt);
    // A closing frame skips the frame function and the observer, and ends the loop.
    if (closed) {
        m_input.EndFrame();
        return true;
    }
    bool quit = false;
    // Unfocused frames skip CountFrame and the frame function unless SetRunWhileUnfocused(true)
    // was called.
    if (m_focused || m_runWhileUnfocused) {
        CountFrame(dt);
        quit = CallFunc(HOST_FUNC_FRAME);
    }
    m_input.EndFrame();
    if (m_frameObserver) {
        m_frameObserver();
    }
    return quit;
}

// Each record holds the target and clip rectangle in force when it was made.
void CHeadlessHost::Record(DrawCall::Type type) {
    DrawCall call;
    call.type = type;
    call.target = m_sceneTarget;
    std::copy(m_clip, m_clip + 4, call.clip);
    m_draw.push_back(call);
}

bool CHeadlessHost::BeginScene(HTARGET target) {
    // Scenes do not nest, and a nonzero target must exist; target 0 is accepted without a lookup.
    // The clip resets to all zeros, the whole target.
    if (!m_initiated || m_inScene) {
        return false;
    }
    if (target != 0 && m_targets.Get(target) == nullptr) {
        return false;
    }
    m_inScene = true;
    m_sceneTarget = target;
    std::fill(m_clip, m_clip + 4, 0);
    ++m_sceneCount;
    Record(DrawCall::BEGIN_SCENE);
    return true;
}

void CHeadlessHost::EndScene() {
    if (!m_inScene) {
        return;
    }
    // END_SCENE is recorded before the target is reset, so it still names the scene's target.
    Record(DrawCall::END_SCENE);
    m_inScene = false;
    m_sceneTarget = 0;
    std::fill(m_clip, m_clip + 4, 0);
}

void CHeadlessHost::Clear(u32 color) {
    // Drawing outside a scene is dropped without a record, as in each drawing call here.
    if (!m_inScene) {
        return;
    }
    Record(DrawCall::CLEAR);
    m_draw.back().color = color;
}

void CHeadlessHost::RenderLine(float x1, float y1, float x2, float y2, u32 color, float z) {
    if (!m_inScene) {
        return;
    }
    Record(DrawCall::LINE);
    DrawCall& call = m_draw.back();
    call.color = color;
    call.quad.v[0] = HostVertex{x1, y1, z, color, 0.0f, 0.0f};
    call.quad.v[1] = HostVertex{x2, y2, z, color, 0.0f, 0.0f};
    call.quad.blend = HOST_BLEND_DEFAULT;
}

void CHeadlessHost::RenderQuad(const HostQuad* quad) {
    if (!m_inScene || quad == nullptr) {
        return;
    }
    Record(DrawCall::QUAD);
    m_draw.back().quad = *quad;
}

// The rectangle is stored before Record, so the CLIP call and each later call in the scene carry
// it, until another clip or EndScene resets it.
void CHeadlessHost::SetClipping(int x, int y, int w, int h) {
    if (!m_inScene) {
        return;
    }
    m_clip[0] = x;
    m_clip[1] = y;
    m_clip[2] = w;
    m_clip[3] = h;
    Record(DrawCall::CLIP);
}

std::vector<HostQuad> CHeadlessHost::GetQuads() const {
    std::vector<HostQuad> quads;
    for (const DrawCall& call : m_draw) {
        if (call.type == DrawCall::QUAD) {
            quads.push_back(call.quad);
        }
    }
    return quads;
}

HTARGET CHeadlessHost::CreateTarget(int width, int height, bool zbuffer) {
    (void)zbuffer;
    // Each target is backed by a texture from CreateTexture; the texture keeps its target's
    // handle, so FreeTexture leaves it for FreeTarget to remove.
    if (!m_initiated || width <= 0 || height <= 0) {
        return 0;
    }
    HTEXTURE texture = CreateTexture(width, height);
    if (texture == 0) {
        return 0;
    }
    Target target;
    target.width = width;
    target.height = height;
    target.texture = texture;
    HTARGET handle = m_targets.Add(target);
    m_textures.Get(texture)->target = handle;
    return handle;
}

void CHeadlessHost::FreeTarget(HTARGET target) {
    if (Target* t = m_targets.Get(target)) {
        m_textures.Remove(t->texture);
        m_targets.Remove(target);
    }
}

HTEXTURE CHeadlessHost::GetTargetTexture(HTARGET target) {
    Target* t = m_targets.Get(target);
    return t != nullptr ? t->texture : 0;
}

// The pixel count is computed in size_t so a size like 16384x16384 does not overflow int; pixels
// start as zero.
HTEXTURE CHeadlessHost::CreateTexture(int width, int height) {
    if (!m_initiated || width <= 0 || height <= 0) {
        return 0;
    }
    Texture texture;
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    return m_textures.Add(std::move(texture));
}

HTEXTURE CHeadlessHost::LoadTexture(const char* file) {
    if (!BeginTextureLoad(file)) {
        return 0;
    }
    // The requested failure is tested before sharing, so a file that is already loaded fails too.
    if (!m_failingLoads.empty() && std::string(file).find(m_failingLoads) != std::string::npos) {
        m_textureError = "load failure requested";
        LOG.Warning(this, "cannot load texture \"%s\": %s", file, m_textureError.c_str());
        return 0;
    }
    const std::string key = CTextureFiles::Key(file);
    // An already loaded file returns the same handle with one more user and is not decoded again.
    if (HTEXTURE shared = m_textureFiles.Share(key)) {
        return shared;
    }
    Texture texture;
    if (!DecodeImageFile(file, &texture.width, &texture.height, &texture.pixels, &m_textureError)) {
        LOG.Warning(this, "cannot load texture \"%s\": %s", file, m_textureError.c_str());
        return 0;
    }
    HTEXTURE tex = m_textures.Add(std::move(texture));
    m_textureFiles.Add(key, tex);
    return tex;
}

void CHeadlessHost::FreeTexture(HTEXTURE tex) {
    // While other users remain the texture stays; a texture that backs a target is left for
    // FreeTarget.
    if (!m_textureFiles.Release(tex)) {
        return;
    }
    Texture* texture = m_textures.Get(tex);
    if (texture != nullptr && texture->target == 0) {
        m_textures.Remove(tex);
    }
}

int CHeadlessHost::GetTextureWidth(HTEXTURE tex, bool original) {
    (void)original;
    Texture* texture = m_textures.Get(tex);
    return texture != nullptr ? texture->width : 0;
}

int CHeadlessHost::GetTextureHeight(HTEXTURE tex, bool original) {
    (void)original;
    Texture* texture = m_textures.Get(tex);
    return texture != nullptr ? texture->height : 0;
}

// Only one lock at a time; width or height 0 means up to the edge. The pointer starts at (left,
// top) in rows texture->width long: on a 100-wide texture, left 3 and top 2 give offset 203.
// readOnly is ignored.
u32* CHeadlessHost::LockTexture(HTEXTURE tex, bool readOnly, int left, int top, int width, int height) {
    (void)readOnly;
    Texture* texture = m_textures.Get(tex);
    if (texture == nullptr || texture->locked || left < 0 || top < 0 || left >= texture->width ||
        top >= texture->height) {
        return nullptr;
    }
    if ((width != 0 && left + width > texture->width) || (height != 0 && top + height > texture->height)) {
        return nullptr;
    }
    texture->locked = true;
    return texture->pixels.data() + static_cast<std::size_t>(top) * texture->width + left;
}

void CHeadlessHost::UnlockTexture(HTEXTURE tex) {
    if (Texture* texture = m_textures.Get(tex)) {
        texture->locked = false;
    }
}

void CHeadlessHost::RecordSound(const char* op, u32 handle, u32 result, int volume, bool loop,
                                const std::string& file) {
    SoundCall call;
    call.op = op;
    call.handle = handle;
    call.result = result;
    call.volume = volume;
    call.loop = loop;
    call.file = file;
    call.time = m_time;
    m_sound.push_back(call);
}

// Every load is recorded, with result 0 when it fails; an empty name or a call before Initiate
// fails without a warning. A requested failure is tested before the file is probed.
u32 CHeadlessHost::LoadSample(CHandleTable<Sample>& table, const char* op, const char* file) {
    std::string name = file != nullptr ? file : "";
    u32 handle = 0;
    if (m_initiated && !name.empty()) {
        Sample sample;
        sample.file = name;
        std::string error;
        if (!m_failingLoads.empty() && name.find(m_failingLoads) != std::string::npos) {
            LOG.Warning(this, "cannot load sound \"%s\": load failure requested", file);
        } else if (!ProbeSoundFile(name, &sample.length, &error)) {
            LOG.Warning(this, "cannot load sound \"%s\": %s", file, error.c_str());
        } else {
            handle = table.Add(sample);
        }
    }
    RecordSound(op, 0, handle, 0, false, name);
    return handle;
}

HEFFECT CHeadlessHost::LoadEffect(const char* file, u32 size) {
    (void)size;
    return LoadSample(m_effects, "LoadEffect", file);
}

void CHeadlessHost::FreeEffect(HEFFECT effect) {
    // The call is recorded even for an unknown handle; channels stop only when the effect really
    // was removed, and the false flag matches the one PlayEffect passes to Start.
    RecordSound("FreeEffect", effect, 0);
    if (m_effects.Remove(effect)) {
        m_channels.StopSource(effect, false);
    }
}

HCHANNEL CHeadlessHost::PlayEffect(HEFFECT effect, int volume, int pan, float pitch, bool loop) {
    Sample* sample = m_effects.Get(effect);
    HCHANNEL channel = 0;
    if (sample != nullptr) {
        // A positive override replaces the file's length for this channel; an unknown effect gives
        // channel 0, still recorded.
        double length = m_soundLength > 0.0 ? m_soundLength : sample->length;
        channel = m_channels.Start(effect, false, length, volume, pan, pitch, loop);
    }
    RecordSound("PlayEffect", effect, channel, volume, loop);
    return channel;
}

HSTREAM CHeadlessHost::LoadStream(const char* file, u32 size) {
    (void)size;
    return LoadSample(m_streams, "LoadStream", file);
}

void CHeadlessHost::FreeStream(HSTREAM stream) {
    RecordSound("FreeStream", stream, 0);
    if (m_streams.Remove(stream)) {
        m_channels.StopSource(stream, true);
    }
}

HCHANNEL CHeadlessHost::PlayStream(HSTREAM stream, bool loop, int volume) {
    Sample* sample = m_streams.Get(stream);
    HCHANNEL channel = 0;
    if (sample != nullptr) {
        double length = m_soundLength > 0.0 ? m_soundLength : sample->length;
        // Streams always play centred at normal pitch.
        channel = m_channels.Start(stream, true, length, volume, 0, 1.0f, loop);
    }
    RecordSound("PlayStream", stream, channel, volume, loop);
    return channel;
}

void CHeadlessHost::SetChannelVolume(HCHANNEL channel, int volume) {
    // Channel calls are recorded before they act, whatever the channel.
    RecordSound("SetChannelVolume", channel, 0, volume);
    m_channels.SetVolume(channel, volume);
}

void CHeadlessHost::PauseChannel(HCHANNEL channel) {
    RecordSound("PauseChannel", channel, 0);
    m_channels.Pause(channel);
}

void CHeadlessHost::ResumeChannel(HCHANNEL channel) {
    RecordSound("ResumeChannel", channel, 0);
    m_channels.Resume(channel);
}

void CHeadlessHost::StopChannel(HCHANNEL channel) {
    RecordSound("StopChannel", channel, 0);
    m_channels.Stop(channel);
}

bool CHeadlessHost::IsChannelPlaying(HCHANNEL channel) {
    // Queries are not recorded.
    return m_channels.IsPlaying(channel);
}
