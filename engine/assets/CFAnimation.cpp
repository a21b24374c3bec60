// Animation instances: loading an effect with its substituted children, the play range and its clock,
// named parts, frame commands, visibility and layer membership. Evaluation and drawing of the objects
// are in CFAnimationRender.cpp.
#include "engine/assets/CFAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFParticleManager.h"
#include "engine/core/CFParticleSystem.h"
#include "engine/core/TextUtils.h"
#include "platform/host/CLogger.h"

// LOG is built with the name Animation and reports faults in effect data; PLAIN_LOG is built
// without a name and reports failed lookups and loads.
constexpr CLogger LOG("Animation");
constexpr CLogger PLAIN_LOG;

namespace {

// Effect durations are in milliseconds, so a 2000 ms effect gives m_duration 2.0 seconds in Load.
constexpr double MS_PER_SECOND = 1000.0;
// Path walk limits: longer names or numbers are not paths the data set writes.
constexpr std::size_t MAX_PATH_EFFECT_NAME = 127;
// The count starts just after the '#', so a number with more digits than this makes
// FindChildByPath find nothing.
constexpr std::size_t MAX_PATH_NUMBER = 131;
// Substitutions nested deeper than this are refused even without a repeated effect.
constexpr int MAX_SUBSTITUTION_DEPTH = 32;
// This caps the saturating parse of a '#' number at the largest value a 32-bit int holds, so the
// cast to int keeps the value.
constexpr long long MAX_OBJECT_INDEX = 0x7FFFFFFF;
// These are loop codes for PlayCommand: both play the part once, and any other value makes it
// loop.
constexpr int LOOP_OFF = 0;
constexpr int LOOP_UNCHANGED = -1;

// The text after the last '.', or the whole text without one.
std::string PartOfPath(const std::string& path) {
    // For example "boom.#1.spark.intro" gives "intro", and "intro" gives itself.
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

// The text before the last '.', or "" without one.
std::string TargetOfPath(const std::string& path) {
    // For example "boom.#1.spark.intro" gives "boom.#1.spark"; in this file it only words an error
    // message.
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

} // namespace

// Every instance shares this flag, and ResetRenderWarnings clears it.
bool CFAnimation::s_nullSpriteLogged = false;
// Null means there is no observer. When one is set, Play calls it with the effect name and an
// empty part, and PlayPart calls it with the part name it found.
CFAnimation::StartObserver CFAnimation::s_startObserver = nullptr;

// m_hge is acquired here and released in the destructor. No children exist yet, so the position is
// set without recursion.
CFAnimation::CFAnimation(CFAnimationLayer* layer, float x, float y) : m_hge(hgeCreate(HOST_VERSION)) {
    SetPosition(x, y, false);
    // Hidden at first: this only records the layer, which must know every instance pointing at it.
    SetLayer(layer, true);
}

// The order matters. Particle entries and started samples are released while m_effect and
// m_resource still describe them. Entries leave the layer before the instance does, so the layer
// keeps no pointer into this object. Children go last, and each one leaves its own layer in its
// own destructor.
CFAnimation::~CFAnimation() {
    FreeParticleEntries();
    StopStartedSamples();
    if (m_layer != nullptr) {
        UnregisterEntries();
        m_layer->RemoveMember(this);
        m_layer->Detach(this);
        m_layer = nullptr;
    }
    DeleteChildren();
    if (m_hge != nullptr) {
        m_hge->Release();
        m_hge = nullptr;
    }
}

void CFAnimation::ResetRenderWarnings() {
    s_nullSpriteLogged = false;
}

// ---- loading ----

bool CFAnimation::Load(CFResource* resource, const char* module, const char* effect) {
    // The render list points into the entries that are about to be resized: leave it first; a shown
    // instance comes back with its new entries.
    Clear();
    // Commands of the instances above may have pointed into the children just deleted.
    RefreshAncestorCommands();
    // The names are stored before the search, so a refused or failed load still leaves them set,
    // while Clear has already emptied everything else.
    m_resource = resource;
    m_moduleName = module != nullptr ? module : "";
    m_effectName = effect != nullptr ? effect : "";

    // This is checked before the resource is searched. A substitution that leads back to an
    // ancestor, or sits too deep, is not built, and that is what ends the recursion through
    // BuildChildren.
    if (LeadsBackToItself(m_moduleName.c_str(), m_effectName.c_str())) {
        return false;
    }
    const CFEffect* source = nullptr;
    bool moduleFound = false;
    // The first module with the wanted name that holds the effect wins. Modules sharing a name are
    // searched in turn, and moduleFound only decides whether the extra module error is logged.
    if (resource != nullptr) {
        for (const CModule& candidate : resource->GetModules()) {
            if (candidate.name != m_moduleName) {
                continue;
            }
            moduleFound = true;
            for (const CFEffect& e : candidate.effects) {
                if (e.name == m_effectName) {
                    source = &e;
                    break;
                }
            }
            if (source != nullptr) {
                break;
            }
        }
    }
    if (source == nullptr) {
        if (!moduleFound) {
            PLAIN_LOG.Error(m_hge, "module %s not found", m_moduleName.c_str());
        }
        PLAIN_LOG.Error(m_hge, "effect %s not found in module %s", m_effectName.c_str(), m_moduleName.c_str());
        return false;
    }

    // m_effect is this instance's own copy. Render entries point into its objects, which is why
    // Clear unregisters them before resetting it.
    m_effect = *source;
    // structureReported is set on the shared source, so an effect's structural warnings come only
    // from the first load that finds them, however many instances load it.
    const bool report = !source->structureReported;
    // Worked numbers: 2000 ms over 40 frames gives m_duration 2.0 s and m_frameTime 0.05 s per
    // frame.
    m_duration = static_cast<double>(m_effect.duration) / MS_PER_SECOND;
    if (m_effect.frameCount <= 0 || m_effect.duration <= 0) {
        // Nothing to time: one still frame, which every play request reaches at once.
        if (report) {
            LOG.Error(m_hge, "effect %s in module %s has %d frames over %d ms; shown as one still frame",
                      m_effectName.c_str(), m_moduleName.c_str(), m_effect.frameCount, m_effect.duration);
            source->structureReported = true;
        }
        // With one frame and m_frameTime 0, RunClock treats every range as ended and shows frame
        // 0.
        m_effect.frameCount = 1;
        m_frameTime = 0.0;
    } else {
        m_frameTime = m_duration / m_effect.frameCount;
    }
    // Short key lists are only reported; they are left as they are.
    bool keysMissing = false;
    for (const CFEffectObject& object : m_effect.objects) {
        keysMissing = keysMissing || static_cast<int>(object.keys.size()) < m_effect.frameCount;
    }
    for (const CFSoundObject& sound : m_effect.soundObjects) {
        keysMissing = keysMissing || static_cast<int>(sound.keys.size()) < m_effect.frameCount;
    }
    if (keysMissing && report) {
        source->structureReported = true;
        LOG.Error(m_hge, "effect %s in module %s has objects with fewer keys than its %d frames", m_effectName.c_str(),
                  m_moduleName.c_str(), m_effect.frameCount);
    }

    // Each object gets one render entry in the same order, so entry i describes object i and
    // points into m_effect.
    m_entries.assign(m_effect.objects.size(), CFRenderEntry());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_entries[i].owner = this;
        m_entries[i].object = &m_effect.objects[i];
        m_entries[i].objectType = m_effect.objects[i].type;
    }
    // Children are built from this effect's substitutions and take this instance's layer and
    // resource.
    BuildChildren();

    // The range is reset to the whole effect from frame 0, and looping is off.
    m_firstFrame = 0;
    m_lastFrame = m_effect.frameCount - 1;
    m_currentFrame = 0;
    m_fraction = 0.0f;
    m_elapsed = 0.0;
    m_loop = 0;
    if (m_visible != 0) {
        RegisterEntries();
    }
    // A zero-time seek puts the first frame's values in place at once, for this instance and its
    // children. It runs before ResolveCommands, so no command can fire during it.
    if (m_applyFirstFrame != 0) {
        Update(0.0f, ANIMATION_UPDATE_SEEK, true);
    }
    // Section commands name children by path, so they can be resolved only after BuildChildren has
    // run.
    ResolveCommands();
    // Paths held by the ancestors may lead into the children this load just built.
    RefreshAncestorCommands();
    return true;
}

// The order matters. Entries leave the layer before they are destroyed, and particle entries are
// freed before m_effect, whose objects hold their numbers, is reset. Layer, visibility and
// position are kept.
void CFAnimation::Clear() {
    UnregisterEntries();
    FreeParticleEntries();
    DeleteChildren();
    m_commands.clear();
    m_entries.clear();
    m_effect = CFEffect();
    m_duration = 0.0;
    m_frameTime = 0.0;
    m_firstFrame = 0;
    m_lastFrame = 0;
    m_currentFrame = 0;
    m_fraction = 0.0f;
    m_elapsed = 0.0;
    m_alphaSum = 0;
}

// This walks the ancestors through m_parent; a module and effect pair already on the chain means a
// cycle. Example: A substitutes B, which substitutes A, so the load of A below B finds A one level
// up and is refused. A chain of 32 ancestors is refused too.
bool CFAnimation::LeadsBackToItself(const char* module, const char* effect) const {
    int depth = 0;
    for (const CFAnimation* a = m_parent; a != nullptr; a = a->m_parent) {
        ++depth;
        if (a->m_moduleName == module && a->m_effectName == effect) {
            LOG.Error(m_hge, "effect %s in module %s substitutes itself (through %s); not built again", effect, module,
                      m_parent->m_effectName.c_str());
            return true;
        }
    }
    if (depth >= MAX_SUBSTITUTION_DEPTH) {
        LOG.Error(m_hge, "effect %s in module %s is substituted %d levels deep; not built", effect, module, depth);
        return true;
    }
    return false;
}

// Each substitution of each object becomes one child, in order, tagged with the object's index. An
// object with three substitutions yields three children, which GetSubstituted tells apart by their
// position.
void CFAnimation::BuildChildren() {
    for (std::size_t i = 0; i < m_effect.objects.size(); ++i) {
        // A copy: loading a child never touches this effect, but the substitutions are walked whole.
        const std::vector<CFEffectObject::Substitution> substitutions = m_effect.objects[i].substitutions;
        for (const CFEffectObject::Substitution& substitution : substitutions) {
            CFAnimation* child = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
            // Only a recursive mute passes to new children; a mute of this instance alone does
            // not.
            if (m_soundOn == 0 && m_muteRecursive != 0) {
                child->MuteSound(true);
            }
            child->m_applyFirstFrame = m_applyFirstFrame;
            // Known before loading, so that the child can tell when a substitution leads back here.
            child->m_parent = this;
            // The result of Load is not checked, so a refused child is kept, empty but named, and
            // still counts as a substitution of object i.
            child->Load(m_resource, substitution.module.c_str(), substitution.effect.c_str());
            // These are set after Load because Load resets the loop flag to 0; children loop once
            // they are played.
            child->m_isChild = 1;
            child->m_parentObjectIndex = static_cast<int>(i);
            child->m_loop = 1;
            m_children.push_back(child);
        }
    }
}

void CFAnimation::DeleteChildren() {
    // Taken out first: a child's destructor must not find itself in a half-emptied list.
    std::vector<CFAnimation*> children;
    children.swap(m_children);
    for (CFAnimation* child : children) {
        delete child;
    }
}

// An entry number of -1 means none. The number is reset even without a resource, so no stale
// number is left on the object.
void CFAnimation::FreeParticleEntries() {
    for (CFEffectObject& object : m_effect.objects) {
        if (object.type == OBJECT_PARTICLE && object.particleEntry != -1) {
            if (m_resource != nullptr) {
                m_resource->FreeParticleEntry(object.particleEntry);
            }
            object.particleEntry = -1;
        }
    }
}

// For every start key of this effect, this stops the channel recorded on the sample it names. A
// channel of 0 is skipped, and without a resource nothing is done.
void CFAnimation::StopStartedSamples() {
    if (m_resource == nullptr) {
        return;
    }
    for (const CFSoundObject& sound : m_effect.soundObjects) {
        for (const CFSoundKey& key : sound.keys) {
            if (key.type != SOUND_KEY_START) {
                continue;
            }
            const CFSampleEntry* sample = m_resource->GetSampleEntry(key.sample);
            if (sample != nullptr && sample->channel != 0) {
                m_hge->StopChannel(sample->channel);
            }
        }
    }
}

// ---- playback ----

void CFAnimation::Play(bool loop) {
    // The observer is told before the range is set.
    if (s_startObserver != nullptr) {
        s_startObserver(m_effectName, std::string());
    }
    // This plays the whole effect. After a successful Load frameCount is at least 1, so this range
    // is not empty.
    PlayRange(loop, 0, m_effect.frameCount - 1);
}

void CFAnimation::PlayFrames(int first, int last, bool loop) {
    PlayRange(loop, first, last);
}

void CFAnimation::PlayPart(const std::string& name, bool loop) {
    for (const CFNamedPart& part : m_effect.namedParts) {
        if (part.name == name) {
            if (s_startObserver != nullptr) {
                s_startObserver(m_effectName, name);
            }
            PlayRange(loop, part.first, part.last);
            return;
        }
    }
    // A missing name is warned about once per instance, keyed by the ELF hash of the name, so
    // names with the same hash share one warning. Nothing is played.
    const u32 hash = ELFHash(name);
    if (std::find(m_warnedParts.begin(), m_warnedParts.end(), hash) == m_warnedParts.end()) {
        m_warnedParts.push_back(hash);
        PLAIN_LOG.Error(m_hge, "Can't find named part [%s] in animation [%s]", name.c_str(), m_effectName.c_str());
    }
}

// A shown instance that left the render list after ending transparent comes back here.
void CFAnimation::PlayRange(bool loop, int first, int last) {
    if (m_visible != 0) {
        RegisterEntries();
    }
    // This clears a Stop still waiting for the end of an update, so the new range plays on.
    m_stopped = 0;
    m_elapsed = 0.0;
    m_firstFrame = first;
    m_lastFrame = last;
    m_playing = 1;
    m_loop = loop ? 1 : 0;
    // Sound marks and commands are reset for the new range, and only commands whose frame lies in
    // first..last are armed.
    ClearSoundMarks();
    RearmCommands(first, last);
    // Children replay the whole effect, looped, only when this effect has no section commands;
    // otherwise the commands start them.
    if (m_childrenFollow != 0) {
        for (CFAnimation* child : m_children) {
            child->Play(true);
        }
    }
}

// This only sets a flag. UpdateImpl ends playback after the evaluation that follows, so the frame
// reached is still computed.
void CFAnimation::Stop(bool recursive) {
    m_stopped = 1;
    if (recursive) {
        for (CFAnimation* child : m_children) {
            child->Stop(true);
        }
    }
}

void CFAnimation::SetFrame(float frame, bool restart, bool recursive) {
    // Play rearms commands and starts followers as a normal start would. The Stop then takes
    // effect at the end of the update below, leaving the instance held on the frame.
    if (restart) {
        Play(false);
        Stop(false);
    }
    // The clock is put on the frame itself rather than advanced by a scaled difference, so neither the
    // speed nor rounding of the difference can land it on a neighbouring frame. The children and the
    // modifiers still see the difference as the time that passed.
    const double target = (static_cast<double>(frame) - m_firstFrame) * m_frameTime;
    // Worked numbers: frame 12.5 with m_firstFrame 10 and m_frameTime 0.05 gives target 0.125.
    // With m_elapsed 0.1 and speed 0.5, dt is 0.05, and children get dt times speed, which is
    // 0.025 again.
    const double delta = target - m_elapsed;
    // A speed of 0 would divide by zero, so the raw difference is passed instead.
    const float dt = m_speed != 0.0f ? static_cast<float>(delta / m_speed) : static_cast<float>(delta);
    UpdateImpl(dt, ANIMATION_UPDATE_SEEK, recursive, &frame);
}

void CFAnimation::Update(float dt, int mode, bool recursive) {
    UpdateImpl(dt, mode, recursive, nullptr);
}

// Modes are compared by order. From EVALUATE up, an instance is computed even when it is not
// playing; from SEEK up, its clock moves too. Sound keys run only below SEEK, so seeking stays
// silent. An exact frame counts only while the clock moves.
void CFAnimation::UpdateImpl(float dt, int mode, bool recursive, const float* exactFrame) {
    const bool computed = m_playing != 0 || mode >= ANIMATION_UPDATE_EVALUATE;
    if (computed) {
        const bool advancing = m_playing != 0 || mode >= ANIMATION_UPDATE_SEEK;
        const double scaled = advancing ? static_cast<double>(dt) * m_speed : 0.0;
        RunClock(scaled, advancing ? exactFrame : nullptr);
        RunCommands();
        if (mode < ANIMATION_UPDATE_SEEK) {
            RunSoundKeys();
        }
    }
    // Evaluate runs on every update, and computed tells it whether the clock and commands ran.
    Evaluate(dt, computed);
    if (recursive) {
        // Children get time already scaled by this speed. A computed parent updates them with
        // EVALUATE, so they are computed even when they are not playing.
        const float childDt = dt * m_speed;
        const int childMode = computed ? ANIMATION_UPDATE_EVALUATE : ANIMATION_UPDATE_NORMAL;
        for (CFAnimation* child : m_children) {
            child->Update(childDt, childMode, true);
        }
    }
    // This is handled after Evaluate and the children, so the final frame is computed and
    // m_alphaSum is current before the decision.
    if (m_stopped != 0) {
        // A shown instance that ends fully transparent leaves the render list until it plays again.
        if (m_alphaSum != 0 && m_visible != 0) {
            RegisterEntries();
        } else if (m_alphaSum == 0) {
            UnregisterEntries();
        }
        m_playing = 0;
        m_stopped = 0;
    }
}

// Worked numbers: range 0..10 at 0.05 s has length 0.5. On a loop, elapsed 0.52 wraps to 0.02,
// which is frame 0.4, so frame 0 with fraction 0.4. Without a loop it ends on frame 10.
void CFAnimation::RunClock(double scaledDt, const float* exactFrame) {
    if (exactFrame != nullptr) {
        m_elapsed = (static_cast<double>(*exactFrame) - m_firstFrame) * m_frameTime;
    } else {
        m_elapsed += scaledDt;
    }
    // The last frame of a looping range shows only at the instant of wrapping.
    const double length = (m_lastFrame - m_firstFrame) * m_frameTime;
    // An m_frameTime of 0 marks a still effect, which counts as ended at once.
    if (m_elapsed >= length || m_frameTime <= 0.0) {
        if (m_loop != 0 && m_lastFrame != m_firstFrame && length > 0.0) {
            ClearSoundMarks();
            RearmCommands(m_firstFrame, m_lastFrame);
            // fmod keeps the overshoot, so a long step loses no time; the commands of the new pass
            // were rearmed just before.
            m_elapsed = std::fmod(m_elapsed, length);
            // An exact frame past the end gives way to the wrapped time.
            exactFrame = nullptr;
        } else {
            // A range without length (one frame, a still effect, or last before first) ends at once.
            if (m_effect.hasModifiers == 0) {
                // An effect with modifiers is not stopped by reaching the end; it keeps playing,
                // held on its last frame.
                Stop(false);
            }
            SetCurrent(m_lastFrame);
            return;
        }
    }
    // An exact frame is used as given, so no rounding of elapsed / m_frameTime can move it.
    SetCurrent(exactFrame != nullptr ? static_cast<double>(*exactFrame) : m_elapsed / m_frameTime + m_firstFrame);
}

// Worked numbers with 20 frames: 3.75 gives frame 3 with fraction 0.75, 25 gives frame 19, and -1
// or NaN gives frame 0, each with fraction 0.
void CFAnimation::SetCurrent(double frame) {
    // Keys exist only for the effect's frames: a range reaching outside them shows the nearest one.
    const int last = std::max(m_effect.frameCount - 1, 0);
    if (!(frame >= 0.0) || frame >= static_cast<double>(last) + 1.0) {
        m_currentFrame = frame >= 0.0 ? last : 0;
        m_fraction = 0.0f;
        return;
    }
    m_currentFrame = static_cast<int>(frame);
    m_fraction = static_cast<float>(frame - m_currentFrame);
}

// ---- commands ----

void CFAnimation::ResolveCommands() {
    // Children follow PlayRange unless a section command exists; any such command hands their
    // starting over to the commands.
    m_childrenFollow = 1;
    m_commands.clear();
    for (const CFCommand& command : m_effect.commands) {
        CommandState state;
        state.frame = command.frame;
        state.kind = command.kind;
        state.object = command.object;
        if (command.kind == COMMAND_SECTION) {
            m_childrenFollow = 0;
            state.path = command.text;
            state.part = PartOfPath(command.text);
            // The target is looked up once here. RefreshCommandTargets looks it up again whenever
            // children below are rebuilt, so the pointer never outlives its child.
            state.target = FindChildByPath(command.object, command.text.c_str());
            // A missing target is logged, and the command is kept with a null target, which
            // RunCommands passes over.
            if (state.target == nullptr) {
                PLAIN_LOG.Error(m_hge, "command to non-existing animation in object#%d: %s.%s", command.object,
                                TargetOfPath(command.text).c_str(), state.part.c_str());
            }
        } else {
            state.particleAction = command.action;
        }
        m_commands.push_back(state);
    }
}

// Each section command is resolved again from its stored path. This is needed after any child
// below is loaded or replaced.
void CFAnimation::RefreshCommandTargets() {
    for (CommandState& command : m_commands) {
        if (command.kind == COMMAND_SECTION) {
            command.target = FindChildByPath(command.object, command.path.c_str());
        }
    }
}

// An ancestor's paths may pass through this instance's children, so every instance up the chain
// resolves again.
void CFAnimation::RefreshAncestorCommands() {
    for (CFAnimation* a = m_parent; a != nullptr; a = a->m_parent) {
        a->RefreshCommandTargets();
    }
}

// Example: for range 5..10, a command on frame 3 stays disarmed, and one on frame 7 fires once
// when the frame reaches 7.
void CFAnimation::RearmCommands(int first, int last) {
    for (CommandState& command : m_commands) {
        command.done = 0;
        command.armed = (first <= command.frame && command.frame <= last) ? 1 : 0;
    }
}

void CFAnimation::RunCommands() {
    for (CommandState& command : m_commands) {
        // A command fires on the first update whose frame reaches its own, even when a large step
        // skipped past it. It then waits for the next rearm.
        if (command.armed == 0 || command.done != 0 || command.frame > m_currentFrame) {
            continue;
        }
        if (command.kind == COMMAND_SECTION) {
            CFAnimation* target = command.target;
            // A target already playing from the same start was started together with this instance.
            if (target != nullptr && !(target->m_playing != 0 && target->m_firstFrame == m_firstFrame)) {
                target->PlayPart(command.part, false);
            }
        } else if (command.kind == COMMAND_PARTICLE) {
            RunParticleCommand(command);
        }
        // A command is marked done even when nothing was played or fired, so it is not retried in
        // the same pass.
        command.done = 1;
    }
}

// The command is ignored when particles are off, the index is out of range or the object is not a
// particle.
void CFAnimation::RunParticleCommand(CommandState& command) {
    if (m_resource == nullptr || !m_resource->ParticlesOn() || command.object < 0 ||
        command.object >= static_cast<int>(m_effect.objects.size())) {
        return;
    }
    CFEffectObject& object = m_effect.objects[static_cast<std::size_t>(command.object)];
    if (object.type != OBJECT_PARTICLE) {
        return;
    }
    // The particle entry is set up lazily, on the first particle command for this object.
    if (object.particleEntry == -1) {
        m_resource->SetupParticleObject(object);
    }
    CFParticleEntry* entry = m_resource->GetParticleEntry(object.particleEntry);
    if (entry == nullptr || entry->manager == nullptr) {
        return;
    }
    // A system that died is spawned again at 0,0 before the action, and a failed spawn drops the
    // command.
    if (entry->system == nullptr || !entry->manager->IsSystemAlive(entry->system)) {
        entry->system = entry->manager->SpawnSystem(&entry->info, entry->sprite, 0.0f, 0.0f);
        if (entry->system == nullptr) {
            return;
        }
    }
    // An unknown action is ignored, and RunCommands still marks the command done.
    switch (command.particleAction) {
    case PARTICLE_ACTION_FIRE:
        entry->system->Fire();
        break;
    case PARTICLE_ACTION_STOP:
        entry->system->Stop(false);
        break;
    case PARTICLE_ACTION_KILL:
        entry->system->Stop(true);
        break;
    default:
        break;
    }
}

// The recursive flag is kept so that BuildChildren also mutes children built later.
void CFAnimation::MuteSound(bool recursive) {
    m_soundOn = 0;
    m_muteRecursive = recursive ? 1 : 0;
    if (recursive) {
        for (CFAnimation* child : m_children) {
            child->MuteSound(true);
        }
    }
}

// After an unmute, new children are built with sound on, whatever recursive was.
void CFAnimation::UnmuteSound(bool recursive) {
    m_soundOn = 1;
    m_muteRecursive = recursive ? 1 : 0;
    if (recursive) {
        for (CFAnimation* child : m_children) {
            child->UnmuteSound(true);
        }
    }
}

// ---- placement, visibility and layer ----

void CFAnimation::SetPosition(float x, float y, bool recursive) {
    // NO_POSITION in x centres the instance and y is ignored. When recursive, children get the
    // same point.
    if (x == NO_POSITION) {
        x = SCREEN_CENTER_X;
        y = SCREEN_CENTER_Y;
    }
    m_x = x;
    m_y = y;
    if (recursive) {
        for (CFAnimation* child : m_children) {
            child->SetPosition(x, y, true);
        }
    }
}

// This acts only on a change: showing registers the entries and joins the layer's members, and
// hiding does the reverse. The flag and the children are set either way.
void CFAnimation::SetVisible(bool visible, bool recursive) {
    if (m_visible == 0 && visible) {
        m_visible = 1;
        RegisterEntries();
        if (m_layer != nullptr) {
            m_layer->AddMember(this);
        }
    } else if (m_visible != 0 && !visible) {
        UnregisterEntries();
        if (m_layer != nullptr) {
            m_layer->RemoveMember(this);
        }
    }
    m_visible = visible ? 1 : 0;
    if (recursive) {
        for (CFAnimation* child : m_children) {
            child->SetVisible(visible, true);
        }
    }
}

void CFAnimation::SetLayer(CFAnimationLayer* layer, bool recursive) {
    if (layer != m_layer) {
        // The entries move with the instance, so no layer keeps pointers into an instance it has lost;
        // an instance shown while it had no layer comes into view on the new one.
        const bool registerAgain = m_entriesRegistered != 0 || (m_visible != 0 && m_layer == nullptr);
        // The old layer is left fully (entries, then membership, then attachment) before the new
        // layer sees the instance.
        UnregisterEntries();
        if (m_layer != nullptr) {
            if (m_visible != 0) {
                m_layer->RemoveMember(this);
            }
            m_layer->Detach(this);
        }
        m_layer = layer;
        if (m_layer != nullptr) {
            m_layer->Attach(this);
            if (m_visible != 0) {
                m_layer->AddMember(this);
            }
            // Entries return only on a layer and only while the instance is shown.
            if (registerAgain && m_visible != 0) {
                RegisterEntries();
            }
        }
    }
    if (recursive) {
        for (CFAnimation* child : m_children) {
            child->SetLayer(layer, true);
        }
    }
}

// The layer is dropped without being called, so neither the destructor nor SetLayer touches it
// afterwards. The entries are treated as no longer registered.
void CFAnimation::ForgetLayer() {
    m_layer = nullptr;
    m_entriesRegistered = 0;
}

// Registration happens at most once, guarded by the flag. Without a layer nothing happens and the
// flag stays 0, so SetLayer can register later.
void CFAnimation::RegisterEntries() {
    if (m_entriesRegistered != 0 || m_layer == nullptr) {
        return;
    }
    for (CFRenderEntry& entry : m_entries) {
        m_layer->AddEntry(&entry);
    }
    m_entriesRegistered = 1;
}

// The flag is cleared even with no layer, so a later RegisterEntries starts afresh.
void CFAnimation::UnregisterEntries() {
    if (m_entriesRegistered != 0 && m_layer != nullptr) {
        for (CFRenderEntry& entry : m_entries) {
            m_layer->RemoveEntry(&entry);
        }
    }
    m_entriesRegistered = 0;
}

// ---- children ----

CFAnimation* CFAnimation::GetSubstituted(int object, int n) const {
    int seen = 0;
    for (CFAnimation* child : m_children) {
        if (child->m_parentObjectIndex == object) {
            if (seen == n) {
                return child;
            }
            ++seen;
        }
    }
    PLAIN_LOG.Error(m_hge, "Can't find substituted animation in [%s] with object [%d], index [%d]",
                    m_effectName.c_str(), object, n);
    return nullptr;
}

// This returns the first child of that object with the effect name; later duplicates cannot be
// reached here.
CFAnimation* CFAnimation::GetSubstitutedByName(int object, const std::string& effect) const {
    for (CFAnimation* child : m_children) {
        if (child->m_parentObjectIndex == object && child->m_effectName == effect) {
            return child;
        }
    }
    PLAIN_LOG.Error(m_hge, "Can't find substituted animation in [%s] with object [%d], name [%s]", m_effectName.c_str(),
                    object, effect.c_str());
    return nullptr;
}

// This counts the substitutions built for object, including those whose load failed.
int CFAnimation::CountSubstituted(int object) const {
    return static_cast<int>(std::count_if(m_children.begin(), m_children.end(), [object](const CFAnimation* child) {
        return child->m_parentObjectIndex == object;
    }));
}

// Only the first child matching effect is replaced, and it must also match object unless object is
// -1. It is replaced in place, so its position among its object's children holds. The new child
// keeps the old module name and is built before the old one is deleted.
void CFAnimation::ReloadSubstituted(const std::string& effect, int object) {
    for (CFAnimation*& slot : m_children) {
        CFAnimation* old = slot;
        if (old->m_effectName != effect || (object != -1 && old->m_parentObjectIndex != object)) {
            continue;
        }
        CFAnimation* fresh = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
        fresh->m_applyFirstFrame = m_applyFirstFrame;
        fresh->m_parent = this;
        fresh->Load(m_resource, old->m_moduleName.c_str(), effect.c_str());
        fresh->m_isChild = 1;
        fresh->m_parentObjectIndex = old->m_parentObjectIndex;
        fresh->m_loop = 1;
        slot = fresh;
        delete old;
        // Commands of this instance and of its ancestors may have pointed into the deleted child.
        RefreshCommandTargets();
        RefreshAncestorCommands();
        return;
    }
}

// A path is an effect name and a '.', followed by either the part name or '#', an index and '.',
// which descends a level. Trace for object 3 and "boom.#1.spark.intro": child boom of object 3,
// then child spark under boom with object 1, returned because "intro" has no '#'. A path without a
// '.' finds nothing.
CFAnimation* CFAnimation::FindChildByPath(int object, const char* path) const {
    if (path == nullptr) {
        return nullptr;
    }
    const CFAnimation* node = this;
    int index = object;
    std::string rest = path;
    for (;;) {
        const std::size_t dot = rest.find('.');
        // A missing '.' or an effect name longer than 127 characters ends the walk.
        if (dot == std::string::npos || dot > MAX_PATH_EFFECT_NAME) {
            return nullptr;
        }
        const std::string name = rest.substr(0, dot);
        CFAnimation* child = nullptr;
        for (CFAnimation* candidate : node->m_children) {
            if (candidate->m_effectName == name && candidate->m_parentObjectIndex == index) {
                child = candidate;
                break;
            }
        }
        if (child == nullptr) {
            return nullptr;
        }
        rest = rest.substr(dot + 1);
        // What remains is the part name, which callers take with PartOfPath; a trailing '.' still
        // returns the child.
        if (rest.empty() || rest[0] != '#') {
            return child;
        }
        const std::size_t numberEnd = rest.find('.');
        if (numberEnd == std::string::npos || numberEnd - 1 > MAX_PATH_NUMBER) {
            return nullptr;
        }
        const std::string number = rest.substr(1, numberEnd - 1);
        // Only plain digits are accepted, so "#." or "#1a." finds nothing.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            return nullptr;
        }
        // Saturated: no object has an index anywhere near the limit, so a huge number finds nothing.
        long long value = 0;
        for (char digit : number) {
            value = std::min<long long>(value * 10 + (digit - '0'), MAX_OBJECT_INDEX);
        }
        index = static_cast<int>(value);
        rest = rest.substr(numberEnd + 1);
        node = child;
    }
}

// This plays the part named after the last '.' of path on the child the path leads to. LOOP_OFF
// and LOOP_UNCHANGED both play it once.
void CFAnimation::PlayCommand(int object, const char* path, int loop) {
    const std::string text = path != nullptr ? path : "";
    CFAnimation* target = FindChildByPath(object, text.c_str());
    if (target == nullptr) {
        PLAIN_LOG.Error(m_hge, "(%s).PlayCommand: part '%s' not found in object %d!", m_effectName.c_str(),
                        text.c_str(), object);
        return;
    }
    target->PlayPart(PartOfPath(text), loop != LOOP_OFF && loop != LOOP_UNCHANGED);
}
