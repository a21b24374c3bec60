// Animation instances, the per-frame half: turning the frame keys of the effect's objects into render
// entries (interpolation, the instance's own transform and colour, what a child inherits from its
// parent, the modifiers' wobble, clip rectangles), driving particle systems, starting and stopping
// samples from sound keys, and drawing one render entry. Also the object geometry widgets ask for.
#include "engine/assets/CFAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFFont.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFParticleManager.h"
#include "engine/core/CFParticleSystem.h"
#include "engine/core/CFSprite.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Animation Renderer");

namespace {

constexpr float PI = 3.1415927f;
constexpr float HALF = 0.5f;
constexpr float FULL_ALPHA = 255.0f;
constexpr int PERCENT = 100;
// When m_color equals this value, the keys' own alpha and colours are kept; any other value
// replaces them.
constexpr u32 NO_COLOR = 0xFFFFFFFFu;
// Host blend modes of sprites and texts: normal, or with the key's colour added.
constexpr int BLEND_NORMAL = HOST_BLEND_DEFAULT;
constexpr int BLEND_COLOR_ADD = HOST_BLEND_COLORADD | HOST_BLEND_ALPHABLEND;

// What an object with no keys at all shows: nothing, fully transparent.
CFFrameKey MakeEmptyKey() {
    CFFrameKey key;
    key.alpha = 0;
    return key;
}
// Shared by every object without keys; KeyAt returns references to it, so it lives for the whole
// run.
const CFFrameKey EMPTY_KEY = MakeEmptyKey();

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
int LerpInt(int a, int b, float t) {
    // Truncates toward zero: LerpInt(0, 255, 0.5) gives 127, not 128.
    return static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * t);
}

// One modifier's value after dt more seconds: a weighted mean of sine waves swinging between its
// minimum and maximum. A dt of exactly 0 keeps the value and the modifier's time.
float ModifierValue(CFParamModifier& modifier, float dt) {
    if (dt == 0.0f) {
        return modifier.value;
    }
    float value = 0.0f;
    // Each pair adds s / count x weight, with s read at the time before this dt. Example: minimum
    // 0, maximum 10, time a quarter of the period: sin(pi / 2) = 1, s = 10, and with count 2 and
    // weight 1 the pair adds 5. A wave other than sine leaves s at 0.
    for (const CFParamModifier::Pair& pair : modifier.pairs) {
        float s = 0.0f;
        if (modifier.wave == MODIFIER_WAVE_SINE) {
            s = modifier.minimum + (modifier.maximum - modifier.minimum) *
                                       (HALF + HALF * std::sin(2.0f * (modifier.time / pair.period) * PI));
        }
        value += (s / static_cast<float>(modifier.count)) * pair.weight;
    }
    // The time moves on only after the value is taken, so the first non-zero dt reads the wave at
    // its starting time.
    modifier.time += dt;
    modifier.value = value;
    return value;
}

} // namespace

const CFFrameKey& CFAnimation::KeyAt(const CFEffectObject& object, int frame) {
    if (object.keys.empty()) {
        return EMPTY_KEY;
    }
    const int last = static_cast<int>(object.keys.size()) - 1;
    // Clamped both ways: frame -3 reads key 0, and frame 12 of an object with 5 keys reads key 4.
    if (frame < 0) {
        frame = 0;
    }
    return object.keys[static_cast<std::size_t>(frame > last ? last : frame)];
}

const CFEffectObject* CFAnimation::ObjectAt(int object) const {
    if (object < 0 || object >= static_cast<int>(m_effect.objects.size())) {
        return nullptr;
    }
    return &m_effect.objects[static_cast<std::size_t>(object)];
}

// ---- evaluation ----

void CFAnimation::Evaluate(float dt, bool computed) {
    m_alphaSum = 0;
    for (std::size_t i = 0; i < m_effect.objects.size(); ++i) {
        CFEffectObject& object = m_effect.objects[i];
        // m_entries is indexed in step with the objects and must hold at least as many entries.
        CFRenderEntry& entry = m_entries[i];
        // The object pointer and type are refreshed even when computed is false, so Render always
        // finds the object; only the keys, inheritance and modifiers are skipped then.
        entry.object = &object;
        entry.objectType = object.type;
        if (computed) {
            EvaluateKey(entry, object);
            // Inheritance comes after the instance's own scale, angle and colour are applied, so
            // the parent's transform sits on top of them.
            if (m_isChild != 0) {
                Inherit(entry);
            }
            // Modifiers wobble the final, inherited values; targets other than angle, x and y are
            // still read (advancing their time) but add nothing.
            for (CFParamModifier& modifier : object.modifiers) {
                const float value = ModifierValue(modifier, dt);
                if (modifier.target == MODIFIER_TARGET_ANGLE) {
                    entry.angle += value;
                } else if (modifier.target == MODIFIER_TARGET_X) {
                    entry.x += value;
                } else if (modifier.target == MODIFIER_TARGET_Y) {
                    entry.y += value;
                }
            }
            // The sum reads the raw key alpha at the current frame, not the interpolated,
            // inherited or colour-overridden one.
            m_alphaSum += KeyAt(object, m_currentFrame).alpha;
            // The clip rectangle is centred on the entry: width 100 at scale 2 and x 50 gives a
            // scaled width of 200 and a left edge of -50.
            entry.clipScaledWidth = static_cast<float>(entry.clipWidth) * entry.scaleX;
            entry.clipScaledHeight = static_cast<float>(entry.clipHeight) * entry.scaleY;
            entry.clipLeft = entry.x - entry.clipScaledWidth * HALF;
            entry.clipTop = entry.y - entry.clipScaledHeight * HALF;
        }
        if (object.type == OBJECT_PARTICLE) {
            DriveParticles(entry, object, dt);
        }
    }
}

void CFAnimation::EvaluateKey(CFRenderEntry& entry, const CFEffectObject& object) {
    const CFFrameKey& k = KeyAt(object, m_currentFrame);
    const bool clip = object.type == OBJECT_CLIP;
    if (k.keyType == FRAME_KEY_INTERPOLATE) {
        // On the last frame there is no next key, so the key blends with itself and the fraction
        // has no effect.
        const CFFrameKey& n = m_currentFrame < m_effect.frameCount - 1 ? KeyAt(object, m_currentFrame + 1) : k;
        const float t = m_fraction;
        entry.scaleX = Lerp(k.scaleX, n.scaleX, t);
        entry.scaleY = Lerp(k.scaleY, n.scaleY, t);
        if (clip) {
            entry.x = Lerp(static_cast<float>(k.rectX), static_cast<float>(n.rectX), t);
            entry.y = Lerp(static_cast<float>(k.rectY), static_cast<float>(n.rectY), t);
            entry.clipWidth = LerpInt(k.rectWidth, n.rectWidth, t);
            entry.clipHeight = LerpInt(k.rectHeight, n.rectHeight, t);
            // A clip rectangle has no turn or colour of its own; taken as is, so the instance's angle
            // does not pile up on it.
            entry.angle = k.angle;
            entry.alpha = k.alpha;
            entry.red = k.red;
            entry.green = k.green;
            entry.blue = k.blue;
        } else {
            entry.x = Lerp(k.x, n.x, t);
            entry.y = Lerp(k.y, n.y, t);
            entry.angle = Lerp(k.angle, n.angle, t);
            entry.alpha = LerpInt(k.alpha, n.alpha, t);
            entry.red = LerpInt(k.red, n.red, t);
            entry.green = LerpInt(k.green, n.green, t);
            entry.blue = LerpInt(k.blue, n.blue, t);
        }
    } else {
        // A key that does not interpolate is taken as is; a clip reads its rect fields, other
        // objects their position.
        entry.x = clip ? static_cast<float>(k.rectX) : k.x;
        entry.y = clip ? static_cast<float>(k.rectY) : k.y;
        entry.angle = k.angle;
        entry.scaleX = k.scaleX;
        entry.scaleY = k.scaleY;
        entry.alpha = k.alpha;
        entry.red = k.red;
        entry.green = k.green;
        entry.blue = k.blue;
        if (clip) {
            entry.clipWidth = k.rectWidth;
            entry.clipHeight = k.rectHeight;
        }
    }
    // Compared before the depth is overwritten, so the layer re-sorts only when a registered entry
    // really changes depth.
    if (k.depth != entry.depth && m_entriesRegistered != 0 && m_layer != nullptr) {
        m_layer->MarkForSort();
    }
    entry.depth = k.depth;
    // The instance transform goes on after the key: scales multiply, the angle adds.
    entry.scaleX *= m_scale;
    entry.scaleY *= m_scale;
    entry.angle += m_angle;
    if (m_color != NO_COLOR) {
        // The override replaces even interpolated values: 0x80FF0000 gives alpha 128, red 255,
        // green 0 and blue 0.
        entry.alpha = static_cast<int>((m_color >> 24) & 0xFFu);
        entry.red = static_cast<int>((m_color >> 16) & 0xFFu);
        entry.green = static_cast<int>((m_color >> 8) & 0xFFu);
        entry.blue = static_cast<int>(m_color & 0xFFu);
    }
}

void CFAnimation::Inherit(CFRenderEntry& e) const {
    if (m_parent == nullptr) {
        return;
    }
    // An out-of-range parent object index leaves the entry as its own key made it.
    const CFEffectObject* parentObject = m_parent->ObjectAt(m_parentObjectIndex);
    if (parentObject == nullptr) {
        return;
    }
    // Reads whatever the parent's entry holds from its latest evaluation.
    const CFRenderEntry& p = m_parent->m_entries[static_cast<std::size_t>(m_parentObjectIndex)];
    const CFEffectObject::InheritOptions& o = parentObject->inherit;
    if (o.position != 0) {
        e.x += p.x;
        e.y += p.y;
    }
    if (o.alpha != 0) {
        // Integer scaling by the parent's alpha: 200 x 128 / 255 = 100.
        e.alpha = e.alpha * p.alpha / static_cast<int>(FULL_ALPHA);
    }
    if (o.depth != 0) {
        e.depth += p.depth;
    }
    // Working copies: scaling and rotation about the parent's position use the position after the
    // parent's was added.
    float x = e.x;
    float y = e.y;
    if (o.scaleFactor != 0.0f) {
        // The factor blends the parent's scale toward 1: parent scale 2 with factor 0.5 makes the
        // child 1.5 times its own scale.
        e.scaleX = ((p.scaleX - 1.0f) * o.scaleFactor + 1.0f) * e.scaleX;
        e.scaleY = ((p.scaleY - 1.0f) * o.scaleFactor + 1.0f) * e.scaleY;
        if (o.position != 0) {
            // The offset from the parent is stretched by the parent's full scale, not the blended
            // one.
            x = (e.x - p.x) * p.scaleX + p.x;
            y = (e.y - p.y) * p.scaleY + p.y;
        }
    }
    if (o.angle != 0) {
        e.angle += p.angle;
        if (o.position != 0) {
            float s = 0.0f;
            float c = 1.0f;
            if (p.angle != 0.0f) {
                s = std::sin(p.angle);
                c = std::cos(p.angle);
            }
            // Rotation about the parent's position, with rotatedY taken from the old x before x is
            // replaced. Example: parent at (0, 0) turned pi / 2, child at (10, 0): x becomes 0 and
            // y becomes 10.
            const float rotatedY = (y - p.y) * c + (x - p.x) * s + p.y;
            const float rotatedX = (x - p.x) * c - (y - p.y) * s + p.x;
            x = rotatedX;
            y = rotatedY;
        }
    }
    e.x = x;
    e.y = y;
}

void CFAnimation::DriveParticles(CFRenderEntry& entry, CFEffectObject& object, float dt) {
    // -1 marks an object with no particle entry; nothing runs either while the resource has
    // particles switched off.
    if (object.particleEntry == -1 || m_resource == nullptr || !m_resource->ParticlesOn()) {
        return;
    }
    CFParticleEntry* particles = m_resource->GetParticleEntry(object.particleEntry);
    if (particles == nullptr || particles->manager == nullptr || particles->system == nullptr ||
        !particles->manager->IsSystemAlive(particles->system)) {
        return;
    }
    // The particles fade with the object only while they are made: the start alpha is scaled for this
    // update and put back afterwards.
    CFColor& start = particles->system->GetInfo().colorStart;
    const float alpha = start.a;
    // Example: entry alpha 128 and a start alpha of 1 give 128 / 255, about 0.5, for this update.
    start.a = static_cast<float>(entry.alpha) / FULL_ALPHA * alpha;
    // The system moves in instance space (entry plus instance position); the layer offset is added
    // only while drawing.
    particles->system->MoveTo(entry.x + m_x, entry.y + m_y, false);
    particles->manager->Update(dt);
    // The update may end the system, so the start alpha is put back only on one that is still
    // alive.
    if (particles->manager->IsSystemAlive(particles->system)) {
        particles->system->GetInfo().colorStart.a = alpha;
    }
}

// ---- sound keys ----

void CFAnimation::ClearSoundMarks() {
    // Marks are cleared so that a restarted play fires the keys again.
    for (CFSoundObject& sound : m_effect.soundObjects) {
        for (CFSoundKey& key : sound.keys) {
            key.done = 0;
        }
    }
}

void CFAnimation::RunSoundKeys() {
    if (m_resource == nullptr) {
        return;
    }
    for (CFSoundObject& sound : m_effect.soundObjects) {
        // Frames past the object's last key have no sound.
        const int lastKey = std::min(m_currentFrame, static_cast<int>(sound.keys.size()) - 1);
        // Keys from the start of the play range up to the current frame are due; keys before the
        // range never fire.
        for (int k = std::max(m_firstFrame, 0); k <= lastKey; ++k) {
            CFSoundKey& key = sound.keys[static_cast<std::size_t>(k)];
            if (key.done != 0 || (key.type != SOUND_KEY_START && key.type != SOUND_KEY_STOP)) {
                continue;
            }
            CFSampleEntry* sample = m_resource->GetSampleEntry(key.sample);
            if (sample != nullptr) {
                // The channel belongs to the sample: a new start ends the sample's previous play, from
                // whichever instance it came.
                if (m_hge->IsChannelPlaying(sample->channel)) {
                    m_hge->StopChannel(sample->channel);
                }
                // While muted, a start key still stops the sample's channel; it only starts
                // nothing.
                if (key.type == SOUND_KEY_START && m_soundOn != 0) {
                    // Volume is a percentage of the resource's sound volume: 80 x 50 / 100 = 40.
                    const int volume = m_resource->GetSoundVolume() * key.volume / PERCENT;
                    sample->channel = m_hge->PlayEffect(sample->sample, volume, key.pan, key.pitch, false);
                }
            }
            // Marked done even when the sample is missing, so such a key is tried once per play.
            key.done = 1;
            // At most one key per sound object fires each call; others that came due in the same
            // update fire in later ones.
            break;
        }
    }
}

// ---- drawing ----

u32 CFAnimation::EntryColor(const CFRenderEntry& entry) const {
    // Packs ARGB with each channel expected in 0..255: alpha 255, red 16, green 0, blue 0 gives
    // 0xFF100000.
    return static_cast<u32>(entry.alpha) * 0x1000000u + static_cast<u32>(entry.red) * 0x10000u +
           static_cast<u32>(entry.green) * 0x100u + static_cast<u32>(entry.blue);
}

void CFAnimation::Render(const CFRenderEntry& entry, float dx, float dy) {
    // An entry whose object was never set by Evaluate draws nothing.
    if (m_visible == 0 || entry.object == nullptr) {
        return;
    }
    const CFEffectObject& object = *entry.object;
    // Which sprite or text to draw comes from the key at the current frame, never from an
    // interpolated one.
    const CFFrameKey& k = KeyAt(object, m_currentFrame);
    const float x = entry.x + m_x + dx;
    const float y = entry.y + m_y + dy;
    if (object.type == OBJECT_CLIP) {
        // Clip rectangles are placed relative to the screen centre, not to the instance.
        m_hge->SetClipping(static_cast<int>(entry.clipLeft + SCREEN_CENTER_X + dx),
                           static_cast<int>(entry.clipTop + SCREEN_CENTER_Y + dy),
                           static_cast<int>(entry.clipScaledWidth), static_cast<int>(entry.clipScaledHeight));
        if (m_layer != nullptr) {
            m_layer->MarkClipSet();
        }
    } else if (object.type == OBJECT_PARTICLE) {
        CFParticleEntry* particles = (object.particleEntry != -1 && m_resource != nullptr)
                                         ? m_resource->GetParticleEntry(object.particleEntry)
                                         : nullptr;
        if (particles != nullptr && particles->manager != nullptr && particles->system != nullptr &&
            particles->manager->IsSystemAlive(particles->system)) {
            // DriveParticles already placed the system with the instance position, so only the
            // layer offset is lent to the manager, and only when it is non-zero.
            const bool moved = dx != 0.0f || dy != 0.0f;
            if (moved) {
                particles->manager->SetOffset(dx, dy);
            }
            particles->manager->Render();
            if (moved) {
                particles->manager->SetOffset(0.0f, 0.0f);
            }
        }
    } else if (k.spriteIndex != -1) {
        DrawSprite(entry, k, x, y);
    }
    // Text is drawn for any object type whose key names one, after the sprite or the particles.
    if (k.textIndex != -1) {
        DrawText(entry, k, x, y);
    }
}

void CFAnimation::DrawSprite(const CFRenderEntry& entry, const CFFrameKey& key, float x, float y) {
    if (m_resource == nullptr) {
        return;
    }
    const CFSpriteEntry* spriteEntry = m_resource->GetSpriteEntry(key.spriteIndex);
    if (spriteEntry == nullptr) {
        return;
    }
    CFSprite* sprite = spriteEntry->sprite;
    if (sprite == nullptr) {
        // The module was not loaded before it was shown: make the sprite now.
        if (!s_nullSpriteLogged) {
            // Logged only once per run (ResetRenderWarnings clears the mark); the recovery below
            // runs on each draw that finds the sprite missing.
            s_nullSpriteLogged = true;
            LOG.Error(m_hge, "NULL sprite in animation [%s] with name [%s]!", m_effectName.c_str(),
                      spriteEntry->name.c_str());
        }
        const std::string name = spriteEntry->name;
        sprite = m_resource->GetSprite(name.c_str());
        // A sprite that cannot be made is logged as fatal and this entry is skipped.
        if (sprite == nullptr) {
            LOG.Fatal(m_hge, "Cannot create sprite in animation [%s] with name [%s]!", m_effectName.c_str(),
                      name.c_str());
            return;
        }
    }
    // The sprite belongs to the resource entry and is shared by every key that names it, so hot
    // spot, colour and blend are set afresh before each draw.
    sprite->SetHotSpot(key.hotX, key.hotY);
    sprite->SetColor(EntryColor(entry));
    sprite->SetBlendMode(key.blend == FRAME_KEY_BLEND_COLOR_ADD ? BLEND_COLOR_ADD : BLEND_NORMAL);
    sprite->RenderTransformed(x, y, entry.angle, entry.scaleX, entry.scaleY);
}

void CFAnimation::DrawText(const CFRenderEntry& entry, const CFFrameKey& key, float x, float y) {
    if (m_resource == nullptr) {
        return;
    }
    const CFTextEntry* text = m_resource->GetTextEntry(key.textIndex);
    if (text == nullptr) {
        return;
    }
    CFFont* font = m_resource->GetFontByIndex(text->font);
    if (font == nullptr) {
        return;
    }
    // Likewise the font is shared: spacing, colour and blend are set for every text before
    // drawing.
    font->SetLineSpacing(text->lineSpacing);
    font->SetSpacing(text->spacing);
    font->SetColor(EntryColor(entry));
    font->SetBlendMode(key.blend == FRAME_KEY_BLEND_COLOR_ADD ? BLEND_COLOR_ADD : BLEND_NORMAL);
    font->DrawText(x, y, text->text.c_str(), text->alignment);
}

// ---- geometry ----

CFVector CFAnimation::GetObjectPosition(int object, int frame) const {
    const CFEffectObject* o = ObjectAt(object);
    if (o == nullptr) {
        // An unknown object falls back to the instance position.
        return CFVector(m_x, m_y);
    }
    // The raw key at frame: no interpolation, inheritance, modifiers or instance scale.
    const CFFrameKey& k = KeyAt(*o, frame);
    return CFVector(k.x + m_x, k.y + m_y);
}

CFVector CFAnimation::GetObjectTopLeft(int object, int frame) const {
    const CFEffectObject* o = ObjectAt(object);
    if (o == nullptr) {
        return CFVector(m_x, m_y);
    }
    const CFFrameKey& k = KeyAt(*o, frame);
    // Example: key x 100, hot spot x 20, instance scale 1, key scale 2, instance x 0: the left
    // edge is 100 - 40 = 60.
    return CFVector(k.x + m_x - k.hotX * m_scale * k.scaleX, k.y + m_y - k.hotY * m_scale * k.scaleY);
}

CFVector CFAnimation::GetObjectSize(int object, int frame) const {
    const CFEffectObject* o = ObjectAt(object);
    if (o == nullptr || m_resource == nullptr) {
        return CFVector(0.0f, 0.0f);
    }
    const CFFrameKey& k = KeyAt(*o, frame);
    const CFSpriteEntry* sprite = k.spriteIndex != -1 ? m_resource->GetSpriteEntry(k.spriteIndex) : nullptr;
    if (sprite == nullptr) {
        return CFVector(0.0f, 0.0f);
    }
    return CFVector(sprite->width * m_scale * k.scaleX, sprite->height * m_scale * k.scaleY);
}

CFAnimation::Rect CFAnimation::GetObjectRect(int object, int frame) const {
    Rect rect;
    const CFEffectObject* o = ObjectAt(object);
    if (o == nullptr) {
        return rect;
    }
    const CFFrameKey& k = KeyAt(*o, frame);
    // Position comes from the evaluated entry (interpolated, inherited, wobbled) while hot spot
    // and scale come from the key at frame; values are truncated toward zero. m_entries must hold
    // this object's entry.
    const CFRenderEntry& entry = m_entries[static_cast<std::size_t>(object)];
    rect.x = static_cast<int>(entry.x + m_x - k.hotX * m_scale * k.scaleX);
    rect.y = static_cast<int>(entry.y + m_y - k.hotY * m_scale * k.scaleY);
    const CFSpriteEntry* sprite =
        (k.spriteIndex != -1 && m_resource != nullptr) ? m_resource->GetSpriteEntry(k.spriteIndex) : nullptr;
    if (sprite != nullptr) {
        // Without a sprite the rectangle keeps a width and height of 0.
        rect.width = static_cast<int>(sprite->width * m_scale * k.scaleX);
        rect.height = static_cast<int>(sprite->height * m_scale * k.scaleY);
    }
    return rect;
}
