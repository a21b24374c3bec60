// The resource manager: its tables, module loading, lazy sprites and fonts, texture preload, particle
// entries, sample pause/resume and substitutions.
#include "engine/assets/CFResource.h"

#include <angelscript.h>

#include "engine/assets/CFFont.h"
#include "engine/assets/ImageLoader.h"
#include "engine/core/CFParticleManager.h"
#include "engine/core/CFSprite.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Resource");
constexpr CLogger MODULE_LOG("CModule");

// Shared by every manager: ClearDeclarations leaves the skips in place, and only ClearPreloadSkips
// empties them.
std::vector<std::string> CFResource::s_preloadSkips;
long long CFResource::s_statementBudget = CFResource::DEFAULT_STATEMENT_BUDGET;

// The interface must be registered before LoadScript, because the script it compiles or runs calls
// those declarations.
CFResource::CFResource(const char* scriptName) {
    RegisterScriptInterface();
    LoadScript(scriptName);
}

// The destructor is private, so only Release reaches it. Loaded resources are freed before the
// script engine is released.
CFResource::~CFResource() {
    FreeAll();
    ReleaseScriptEngine();
}

void CFResource::Release() {
    // m_refs starts at 1 for the engine's reference. Reaching 0 or below deletes the manager, so
    // it must not be touched after its last Release.
    if (--m_refs <= 0) {
        delete this;
    }
}

void CFResource::FreeAll() {
    // Only entries with a positive useCount were created, so only those are freed. Each pointer or
    // handle is cleared after it is freed.
    for (CFFontEntry& entry : m_fonts) {
        if (entry.useCount > 0) {
            delete entry.font;
            entry.font = nullptr;
        }
    }
    for (CFSpriteEntry& entry : m_sprites) {
        if (entry.useCount > 0) {
            delete entry.sprite;
            entry.sprite = nullptr;
        }
    }
    for (CFTextureEntry& entry : m_textures) {
        if (entry.useCount > 0) {
            m_hge->FreeTexture(entry.texture);
            entry.texture = 0;
        }
    }
    for (CFSampleEntry& entry : m_samples) {
        // Samples are also checked for a zero handle before FreeEffect.
        if (entry.useCount > 0 && entry.sample != 0) {
            m_hge->FreeEffect(entry.sample);
            entry.sample = 0;
        }
    }
    for (CFParticleEntry& entry : m_particles) {
        // Every particle manager is deleted whatever its state, and deleting a null manager does
        // nothing.
        delete entry.manager;
        entry.manager = nullptr;
        entry.system = nullptr;
    }
}

void CFResource::ClearDeclarations() {
    // Resources are freed before the tables that hold them are emptied. A module index of -1 means
    // no module is current.
    FreeAll();
    m_particleFiles.clear();
    m_textures.clear();
    m_sprites.clear();
    m_samples.clear();
    m_fonts.clear();
    m_texts.clear();
    m_modules.clear();
    m_textLines.clear();
    m_textFile.clear();
    m_textFileFault.clear();
    m_particles.clear();
    m_currentModule = -1;
    m_rectMode = 0;
}

// ---- modules ----

CModule* CFResource::FindModule(const char* name) {
    // A null name searches for the empty name.
    std::string key = name != nullptr ? name : "";
    for (CModule& module : m_modules) {
        if (module.name == key) {
            return &module;
        }
    }
    return nullptr;
}

CFEffect* CFResource::FindEffect(const char* module, const char* effect) {
    std::string moduleName = module != nullptr ? module : "";
    std::string effectName = effect != nullptr ? effect : "";
    for (CModule& m : m_modules) {
        // Modules sharing a name are searched in turn, so the effect may come from a later module
        // of the same name.
        if (m.name != moduleName) {
            continue;
        }
        for (CFEffect& e : m.effects) {
            if (e.name == effectName) {
                return &e;
            }
        }
    }
    return nullptr;
}

bool CFResource::IsModuleLoaded(const char* name) {
    std::string key = name != nullptr ? name : "";
    for (std::size_t i = 0; i < m_modules.size(); ++i) {
        if (m_modules[i].name == key) {
            // The found module becomes current, and LoadModule relies on this to index its module.
            m_currentModule = static_cast<int>(i);
            // For example, 7 of 10 objects loaded gives false.
            return m_modules[i].loadedObjects == m_modules[i].totalObjects;
        }
    }
    LOG.Warning(m_hge, "Can't load module %s", key.c_str());
    return false;
}

bool CFResource::LoadModule(const char* name, int count) {
    // Besides answering, IsModuleLoaded has set m_currentModule, which the indexing below uses.
    if (IsModuleLoaded(name)) {
        return true;
    }
    // A false result means either an unknown name (already logged) or an incomplete module;
    // FindModule tells the two apart.
    if (FindModule(name) == nullptr) {
        return false;
    }
    CModule& m = m_modules[static_cast<std::size_t>(m_currentModule)];
    // With -1 every remaining object loads, for example 10 total with 4 loaded gives count 6.
    if (count == -1) {
        count = m.totalObjects - m.loadedObjects;
    }
    // A module with nothing loaded starts its cursor at the first object of the first effect.
    if (m.loadedObjects == 0) {
        m.resumeEffect = 0;
        m.resumeObject = 0;
    }
    // Walks the objects from the saved cursor. Returning when count reaches 0 keeps the cursor on
    // the next unloaded object, so the following call continues from there.
    while (m.resumeEffect < static_cast<int>(m.effects.size())) {
        CFEffect& effect = m.effects[static_cast<std::size_t>(m.resumeEffect)];
        while (m.resumeObject < static_cast<int>(effect.objects.size())) {
            if (count == 0) {
                return true;
            }
            CFEffectObject& object = effect.objects[static_cast<std::size_t>(m.resumeObject)];
            if (object.type == OBJECT_GFX) {
                // Each key that names a text or a sprite adds one use, so several keys naming the
                // same sprite count it several times.
                for (const CFFrameKey& key : object.keys) {
                    if (key.textIndex != -1) {
                        CFTextEntry* text = GetTextEntry(key.textIndex);
                        // Text and sprite indices that are out of range are skipped without any
                        // message.
                        if (text != nullptr && text->font >= 0 && text->font < static_cast<int>(m_fonts.size())) {
                            UseFont(m_fonts[static_cast<std::size_t>(text->font)]);
                        }
                    }
                    if (key.spriteIndex >= 0 && key.spriteIndex < static_cast<int>(m_sprites.size())) {
                        CFSpriteEntry& sprite = m_sprites[static_cast<std::size_t>(key.spriteIndex)];
                        if (sprite.sprite == nullptr) {
                            CreateSprite(sprite);
                        }
                        ++sprite.useCount;
                    }
                }
            }
            ++m.resumeObject;
            ++m.loadedObjects;
            --count;
        }
        ++m.resumeEffect;
        m.resumeObject = 0;
    }
    // After the last object the cursor goes back to the start.
    m.resumeEffect = 0;
    m.resumeObject = 0;
    return true;
}

void CFResource::ClearSubstitution(const char* module, const char* effect, int object) {
    CFEffect* e = FindEffect(module, effect);
    // An unknown effect or an out-of-range object index changes nothing.
    if (e != nullptr && object >= 0 && object < static_cast<int>(e->objects.size())) {
        e->objects[static_cast<std::size_t>(object)].substitutions.clear();
    }
}

void CFResource::SetSubstitution(const char* module, const char* effect, const char* module2, const char* effect2,
                                 int object) {
    CFEffect* e = FindEffect(module, effect);
    if (e != nullptr && object >= 0 && object < static_cast<int>(e->objects.size())) {
        auto& list = e->objects[static_cast<std::size_t>(object)].substitutions;
        // Only one substitution is kept: the list is cleared before the new pair goes in, and null
        // names become empty strings.
        list.clear();
        CFEffectObject::Substitution pair;
        pair.module = module2 != nullptr ? module2 : "";
        pair.effect = effect2 != nullptr ? effect2 : "";
        list.push_back(pair);
    }
}

// ---- sprites, fonts, textures ----

void CFResource::CreateSprite(CFSpriteEntry& entry) {
    // A missing or out-of-range texture still yields a sprite, built on texture 0 with its
    // rectangle, and a warning is logged.
    if (entry.texture == -1 || entry.texture < -1 || entry.texture >= static_cast<int>(m_textures.size())) {
        entry.sprite = new CFSprite(0, entry.x, entry.y, entry.width, entry.height);
        MODULE_LOG.Warning(m_hge, "Sprite %s created without texture.", entry.name.c_str());
    } else {
        CFTextureEntry& texture = m_textures[static_cast<std::size_t>(entry.texture)];
        // The texture loads on first need and is shared by every sprite on it; each sprite created
        // on it adds one use.
        if (texture.texture == 0) {
            texture.texture = LoadImageTexture(texture.file.c_str());
            texture.loaded = 1;
        }
        ++texture.useCount;
        entry.sprite = new CFSprite(texture.texture, entry.x, entry.y, entry.width, entry.height);
    }
    entry.created = 1;
}

CFFont* CFResource::UseFont(CFFontEntry& entry) {
    // The font object is created only on its first use. Later uses raise the count and return the
    // same font.
    if (entry.useCount == 0) {
        entry.font = new CFFont(entry.file.c_str());
        entry.loaded = 1;
    }
    ++entry.useCount;
    return entry.font;
}

CFFont* CFResource::LookupFont(CFFontEntry& entry) {
    // A lookup on a font already in use leaves its count unchanged, unlike UseFont.
    if (entry.useCount == 0) {
        return UseFont(entry);
    }
    return entry.font;
}

CFSprite* CFResource::LookupSprite(CFSpriteEntry& entry) {
    // The first lookup sets the count to 1 rather than adding to it. Later lookups leave the count
    // alone.
    if (entry.useCount == 0) {
        entry.useCount = 1;
        if (entry.sprite == nullptr) {
            CreateSprite(entry);
        }
    }
    return entry.sprite;
}

CFFont* CFResource::GetFont(const char* name) {
    std::string key = name != nullptr ? name : "";
    for (CFFontEntry& entry : m_fonts) {
        if (entry.name == key) {
            return LookupFont(entry);
        }
    }
    return nullptr;
}

CFFont* CFResource::GetFontByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_fonts.size())) {
        return nullptr;
    }
    return LookupFont(m_fonts[static_cast<std::size_t>(index)]);
}

CFSprite* CFResource::GetSprite(const char* name) {
    std::string key = name != nullptr ? name : "";
    for (CFSpriteEntry& entry : m_sprites) {
        if (entry.name == key) {
            return LookupSprite(entry);
        }
    }
    return nullptr;
}

CFSprite* CFResource::GetSpriteByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_sprites.size())) {
        return nullptr;
    }
    return LookupSprite(m_sprites[static_cast<std::size_t>(index)]);
}

// The entry PreloadTexture would load, or null.
CFTextureEntry* CFResource::TextureToPreload(int index) {
    if (index < 0 || index >= static_cast<int>(m_textures.size())) {
        return nullptr;
    }
    CFTextureEntry& entry = m_textures[static_cast<std::size_t>(index)];
    // A non-zero handle means the texture is already loaded, either by a sprite or by an earlier
    // preload.
    if (entry.texture != 0) {
        return nullptr;
    }
    // Each skip is compared with the whole file string, exactly.
    for (const std::string& skipped : s_preloadSkips) {
        if (skipped == entry.file) {
            return nullptr;
        }
    }
    return &entry;
}

void CFResource::PrefetchTexture(int index) {
    if (const CFTextureEntry* entry = TextureToPreload(index)) {
        PrefetchImageTexture(entry->file.c_str());
    }
}

void CFResource::PreloadTexture(int index) {
    CFTextureEntry* found = TextureToPreload(index);
    if (found == nullptr) {
        return;
    }
    CFTextureEntry& entry = *found;
    // A preload counts as one use, so FreeAll frees the texture later.
    entry.texture = LoadImageTexture(entry.file.c_str());
    ++entry.useCount;
    entry.loaded = 1;
}

void CFResource::AddPreloadSkip(const std::string& file) {
    s_preloadSkips.push_back(file);
}

void CFResource::ClearPreloadSkips() {
    s_preloadSkips.clear();
}

const CFTextureEntry* CFResource::GetTextureEntry(int index) const {
    return (index >= 0 && index < static_cast<int>(m_textures.size())) ? &m_textures[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

const CFSpriteEntry* CFResource::GetSpriteEntry(int index) const {
    return (index >= 0 && index < static_cast<int>(m_sprites.size())) ? &m_sprites[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

const CFFontEntry* CFResource::GetFontEntry(int index) const {
    return (index >= 0 && index < static_cast<int>(m_fonts.size())) ? &m_fonts[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

// ---- particles ----

CFParticleEntry* CFResource::GetParticleEntry(int index) {
    if (index < 0 || index >= static_cast<int>(m_particles.size())) {
        return nullptr;
    }
    return &m_particles[static_cast<std::size_t>(index)];
}

void CFResource::SetupParticleObject(CFEffectObject& object) {
    // Each particle object gets its own manager, built with a rate of 50.
    constexpr float PARTICLE_FPS = 50.0f;
    CFParticleEntry entry;
    entry.manager = new CFParticleManager(PARTICLE_FPS);
    // On a failed load the new manager is deleted and no entry is added.
    if (!CFParticleInfo::LoadFile(object.particleFile.c_str(), &entry.info)) {
        delete entry.manager;
        return;
    }
    const CFSpriteEntry* spriteEntry = GetSpriteEntry(object.spriteIndex);
    // Going through GetSprite creates and counts the sprite like any other lookup. An unknown
    // sprite index leaves the entry without a sprite.
    entry.sprite = spriteEntry != nullptr ? GetSprite(spriteEntry->name.c_str()) : nullptr;
    if (entry.sprite != nullptr) {
        // Centres the hot spot, so a 32 x 16 sprite gets 16, 8.
        entry.sprite->SetHotSpot(entry.sprite->GetWidth() * 0.5f, entry.sprite->GetHeight() * 0.5f);
        entry.sprite->SetBlendMode(object.additive == OBJECT_PARTICLES_ADDITIVE ? HOST_BLEND_ALPHAADD
                                                                                : HOST_BLEND_DEFAULT);
    }
    entry.inUse = true;
    m_particles.push_back(entry);
    // FreeParticleEntry resets an entry in place rather than erasing it, so indices already handed
    // out keep pointing at the same slots.
    object.particleEntry = static_cast<int>(m_particles.size()) - 1;
}

void CFResource::FreeParticleEntry(int index) {
    CFParticleEntry* entry = GetParticleEntry(index);
    if (entry == nullptr) {
        return;
    }
    delete entry->manager;
    *entry = CFParticleEntry();
}

// ---- samples ----

CFSampleEntry* CFResource::GetSampleEntry(int index) {
    if (index < 0 || index >= static_cast<int>(m_samples.size())) {
        return nullptr;
    }
    return &m_samples[static_cast<std::size_t>(index)];
}

void CFResource::PauseSounds() {
    for (CFSampleEntry& entry : m_samples) {
        // Only channels still playing are marked, so ResumeSounds does not restart sounds that had
        // already finished.
        if (entry.channel != 0 && m_hge->IsChannelPlaying(entry.channel)) {
            entry.paused = 1;
            m_hge->PauseChannel(entry.channel);
        }
    }
}

void CFResource::ResumeSounds() {
    for (CFSampleEntry& entry : m_samples) {
        // The paused flag limits resuming to the channels PauseSounds paused.
        if (entry.channel != 0 && entry.paused != 0) {
            entry.paused = 0;
            m_hge->ResumeChannel(entry.channel);
        }
    }
}
