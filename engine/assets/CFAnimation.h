// One playing copy of an effect: every button, background, chip, cursor, tooltip and dialog layout on
// screen is one of these. An instance copies its effect from the resource manager, builds child
// instances for the objects the effect substitutes, runs a clock over a play range (whole effect, frame
// range or named part), fires the effect's frame commands and sound keys as their frames pass, and turns
// the frame keys into render entries that its animation layer sorts by depth and asks it to draw.
#pragma once

#include "engine/core/ScreenSpace.h"
#include <string>
#include <vector>

#include "engine/assets/CFEffect.h"
#include "engine/assets/CFRenderEntry.h"
#include "engine/core/CFMath.h"
#include "platform/host/Hge.h"

class CFAnimationLayer;
class CFResource;

// An x position of this value means "not given": the instance sits at the screen centre.

// Update modes.
constexpr int ANIMATION_UPDATE_NORMAL = 0;   // advance the clock only while playing
constexpr int ANIMATION_UPDATE_EVALUATE = 1; // evaluate even when not playing (children of an evaluated parent)
constexpr int ANIMATION_UPDATE_SEEK = 2;     // advance the clock even when not playing; no sounds

class CFAnimation {
public:
    // A rectangle in whole logical pixels (top-left and size).
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // An empty, hidden, stopped instance at (x, y) in logical pixels (x = NO_POSITION: the screen centre)
    // on layer (not owned; may be null until SetLayer).
    CFAnimation(CFAnimationLayer* layer, float x, float y);
    // Stops the samples its start keys use, frees its particle systems, leaves its layer and deletes its
    // children.
    ~CFAnimation();
    CFAnimation(const CFAnimation&) = delete;
    CFAnimation& operator=(const CFAnimation&) = delete;

    // ---- loading ----
    // Copies effect `effect` of the first module named `module` that holds it, builds the children that
    // stand in for its objects, lays out frame 0 (unless SetApplyFirstFrame(false)) and resolves the
    // frame commands. A shown instance stays shown. False (logged) when no such effect exists, or when
    // building it would substitute an effect inside itself; the instance is then empty.
    bool Load(CFResource* resource, const char* module, const char* effect);

    // ---- playback ----
    // Plays the whole effect, once or looping.
    void Play(bool loop);
    void PlayFrames(int first, int last, bool loop);
    // Plays a named part; a missing name is logged once per instance and changes nothing.
    void PlayPart(const std::string& name, bool loop);
    // Plays frames first..last (both shown); restarts the clock, the sound keys and the commands, and
    // plays every child looping when children follow.
    void PlayRange(bool loop, int first, int last);
    // Stops at the end of the next Update (the current frame stays shown).
    void Stop(bool recursive);
    // Jumps to frame (a fraction interpolates), first restarting the whole effect stopped when restart
    // is set. Lands on that frame whatever the speed.
    void SetFrame(float frame, bool restart, bool recursive);
    // Advances the clock by dt seconds x speed (see the ANIMATION_UPDATE_* modes), runs the commands and
    // sound keys that came due, evaluates the objects and, with recursive, the children. The layer calls
    // it once per frame with mode 0.
    void Update(float dt, int mode, bool recursive);
    int GetCurrentFrame() const { return m_currentFrame; }
    bool IsPlaying() const { return m_playing != 0; }
    int GetFrameCount() const { return m_effect.frameCount; }
    int GetObjectCount() const { return static_cast<int>(m_effect.objects.size()); }
    // Time scale of the clock (1 = as authored).
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    // Whether playing this instance also plays its children (set by Load: off when the effect has
    // section commands, which drive the children themselves).
    void SetChildrenFollow(bool follow) { m_childrenFollow = follow ? 1 : 0; }
    // Whether Load lays out frame 0 at once; copied to the children it builds.
    void SetApplyFirstFrame(bool apply) { m_applyFirstFrame = apply ? 1 : 0; }
    // Sound keys start nothing while muted; recursive reaches the children, and Load then mutes the
    // children it builds.
    void MuteSound(bool recursive);
    void UnmuteSound(bool recursive);

    // ---- placement and look ----
    // Logical pixels (x = NO_POSITION: the screen centre); recursive moves the children to the same place.
    void SetPosition(float x, float y, bool recursive);
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    // Multiplies every object's scale.
    void SetScale(float scale) { m_scale = scale; }
    // Radians added to every object's angle.
    void SetAngle(float angle) { m_angle = angle; }
    // ARGB replacing every object's alpha and colour; 0xFFFFFFFF (-1) keeps the keys' colours.
    void SetColor(u32 argb) { m_color = argb; }
    // Shows (joins the layer's members and render list) or hides the instance.
    void SetVisible(bool visible, bool recursive);
    bool IsVisible() const { return m_visible != 0; }
    // Moves the instance to another layer (null: none); a shown instance changes members.
    void SetLayer(CFAnimationLayer* layer, bool recursive);
    CFAnimationLayer* GetLayer() const { return m_layer; }

    // ---- object geometry at a frame (logical pixels; widgets take their bounds from these) ----
    // Key position + instance position.
    CFVector GetObjectPosition(int object, int frame) const;
    // Where the sprite's top-left corner lands: position - hot spot x scales.
    CFVector GetObjectTopLeft(int object, int frame) const;
    // Sprite size x instance scale x key scale; 0 by 0 for a key without a sprite.
    CFVector GetObjectSize(int object, int frame) const;
    // Top-left from the current render entry, hot spot and size from the key at frame.
    Rect GetObjectRect(int object, int frame) const;

    // ---- children ----
    // The n-th child (from 0) standing in for object, or null (logged).
    CFAnimation* GetSubstituted(int object, int n) const;
    // The first child standing in for object with that effect name, or null (logged).
    CFAnimation* GetSubstitutedByName(int object, const std::string& effect) const;
    int CountSubstituted(int object) const;
    // Replaces the first child of that effect name standing in for object (-1: any object) by a freshly
    // loaded one, hidden and looping, in the same place; the old child is deleted.
    void ReloadSubstituted(const std::string& effect, int object);
    // Plays the part named after the last '.' of path on the child the path leads to from object
    // (effect.#n.effect. ... .part); loop is on unless it is 0 or -1. A missing child is logged.
    void PlayCommand(int object, const char* path, int loop);
    // The child the path leads to from object, or null.
    CFAnimation* FindChildByPath(int object, const char* path) const;
    const std::string& GetEffectName() const { return m_effectName; }
    const std::string& GetModuleName() const { return m_moduleName; }
    const std::vector<CFAnimation*>& GetChildren() const { return m_children; }
    CFAnimation* GetParent() const { return m_parent; }
    bool IsChild() const { return m_isChild != 0; }
    int GetParentObjectIndex() const { return m_parentObjectIndex; }

    // ---- drawing ----
    // Draws one of its render entries, moved by (dx, dy): clip objects set the host clipping (relative to
    // the screen centre), particle objects draw their systems, sprites and texts are drawn at the
    // entry. Nothing while hidden. The layer calls it in depth order.
    void Render(const CFRenderEntry& entry, float dx, float dy);
    const std::vector<CFRenderEntry>& GetRenderEntries() const { return m_entries; }
    // Whether the render entries stand in the layer's render list.
    bool IsRegistered() const { return m_entriesRegistered != 0; }
    // Sum of the alpha of every object's key at the last evaluation.
    int GetAlphaSum() const { return m_alphaSum; }
    // The "NULL sprite" renderer warning is written once per run; tests start each case afresh.
    static void ResetRenderWarnings();
    // Told of every start of a whole effect (part empty) or of a named part that exists, for a watcher
    // that counts what the player is shown; null (the default) tells no one.
    using StartObserver = void (*)(const std::string& effect, const std::string& part);
    static void SetStartObserver(StartObserver observer) { s_startObserver = observer; }

private:
    friend class CFAnimationLayer;

    // The run-time state of one frame command of the effect.
    struct CommandState {
        u8 done = 0;
        u8 armed = 0;
        i32 frame = 0;
        std::string part;
        CFAnimation* target = nullptr;
        i32 kind = 0;
        i32 particleAction = 0;
        i32 object = 0;
        std::string path; // section commands: the whole command text, walked again when children change
    };

    // Update with the clock either advanced by dt x speed or, for SetFrame, put exactly on a frame.
    void UpdateImpl(float dt, int mode, bool recursive, const float* exactFrame);
    void RunClock(double scaledDt, const float* exactFrame);
    void SetCurrent(double frame);
    void RearmCommands(int first, int last);
    void RunCommands();
    void RunParticleCommand(CommandState& command);
    void RunSoundKeys();
    void ClearSoundMarks();
    void Evaluate(float dt, bool computed);
    void EvaluateKey(CFRenderEntry& entry, const CFEffectObject& object);
    void Inherit(CFRenderEntry& entry) const;
    void DriveParticles(CFRenderEntry& entry, CFEffectObject& object, float dt);
    void ResolveCommands();
    void RefreshCommandTargets();
    void RefreshAncestorCommands();
    void BuildChildren();
    void DeleteChildren();
    void FreeParticleEntries();
    void StopStartedSamples();
    // Empties the instance (entries, children, commands, effect copy) after leaving the render list.
    void Clear();
    // True (logged) when loading this effect here would build it inside itself.
    bool LeadsBackToItself(const char* module, const char* effect) const;
    void RegisterEntries();
    void UnregisterEntries();
    // The layer is being deleted: drop the pointer without touching it.
    void ForgetLayer();
    // The object's key at frame; a missing key reads as the object's last key (a key drawing nothing
    // when it has none).
    static const CFFrameKey& KeyAt(const CFEffectObject& object, int frame);
    const CFEffectObject* ObjectAt(int object) const;
    u32 EntryColor(const CFRenderEntry& entry) const;
    void DrawSprite(const CFRenderEntry& entry, const CFFrameKey& key, float x, float y);
    void DrawText(const CFRenderEntry& entry, const CFFrameKey& key, float x, float y);

    static bool s_nullSpriteLogged;
    static StartObserver s_startObserver;

    u8 m_loop = 0;
    u8 m_visible = 0;
    u8 m_isChild = 0;
    CFEffect m_effect;
    double m_duration = 0.0;  // seconds
    double m_frameTime = 0.0; // seconds per frame; 0 for an effect without frames or duration
    double m_elapsed = 0.0;
    i32 m_firstFrame = 0;
    i32 m_lastFrame = 0;
    float m_speed = 1.0f;
    u8 m_stopped = 0;
    u8 m_soundOn = 1;
    u8 m_muteRecursive = 0;
    std::string m_effectName;
    std::string m_moduleName;
    Hge* m_hge = nullptr;
    CFResource* m_resource = nullptr;
    std::vector<CommandState> m_commands;
    u8 m_childrenFollow = 1;
    CFAnimation* m_parent = nullptr;
    i32 m_parentObjectIndex = 0;
    std::vector<CFAnimation*> m_children;
    std::vector<CFRenderEntry> m_entries;
    CFAnimationLayer* m_layer = nullptr;
    i32 m_currentFrame = 0;
    float m_fraction = 0.0f; // between the current frame and the next, for interpolated keys
    u8 m_playing = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_scale = 1.0f;
    u32 m_color = 0xFFFFFFFFu;
    float m_angle = 0.0f;
    u8 m_applyFirstFrame = 1;
    std::vector<u32> m_warnedParts;
    u8 m_entriesRegistered = 0;
    i32 m_alphaSum = 0;
};
