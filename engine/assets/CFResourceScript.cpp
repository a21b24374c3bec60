// The resource manager's script side: the script interface registered with the script engine, the
// methods the resource script calls, and the compiled cache beside the script.
#include "engine/assets/CFResource.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <angelscript.h>

#include "engine/assets/CFByteStream.h"
#include "engine/assets/PathParts.h"
#include "engine/assets/ScriptString.h"
#include "platform/host/CLogger.h"
#include "platform/os/FileSystem.h"

// The same name heads the first error that ScriptError keeps in m_firstError.
constexpr const char* SCRIPT_LOG_NAME = "Resource";
constexpr CLogger LOG(SCRIPT_LOG_NAME);

using namespace AngelScript;

namespace {

// LoadCache and CompileScript both fill this one module, and RunScript discards it after the run,
// so at most one is alive at a time.
constexpr const char* MODULE_NAME = "resmodule";
constexpr const char* SECTION_NAME = "resource";
// RunScript looks this function up and passes this object as its only argument; a script without
// it loads but fails to run.
constexpr const char* ENTRY_DECLARATION = "void LoadAnimations(CFResource@)";
// Far beyond any resource script written by hand; a larger file is damage, not a script.
constexpr std::size_t MAX_SCRIPT_BYTES = 16u * 1024 * 1024;

// Takes the text out of a string handle the script passed and releases the handle.
std::string Take(ScriptString* text) {
    // A null handle gives an empty string, so the entry gets an empty name.
    if (text == nullptr) {
        return std::string();
    }
    // The text is copied before the handle is released, so the value no longer depends on the
    // handle.
    std::string value = text->GetText();
    text->Release();
    return value;
}

} // namespace

// Static trampoline: the engine calls it with the pointer given to SetMessageCallback, which is
// this object.
void CFResource::OnMessageCallback(const asSMessageInfo* message, void* self) {
    static_cast<CFResource*>(self)->OnMessage(message);
}

void CFResource::OnMessage(const asSMessageInfo* message) {
    // Any message type other than warning or information is labelled as an error.
    const char* type = "ERR ";
    if (message->type == asMSGTYPE_WARNING) {
        type = "WARN";
    } else if (message->type == asMSGTYPE_INFORMATION) {
        type = "INFO";
    }
    char line[1024];
    // Text longer than 1023 characters is cut off; a null section or message prints as empty.
    std::snprintf(line, sizeof(line), "%s (%d, %d) : %s : %s", message->section != nullptr ? message->section : "",
                  message->row, message->col, type, message->message != nullptr ? message->message : "");
    // Only the first error is kept, whether it comes from here or from ScriptError; later errors
    // go only to the log.
    if (message->type == asMSGTYPE_ERROR && m_firstError.empty()) {
        m_firstError = line;
    }
    Write(line);
}

void CFResource::ScriptError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The text is formatted once, so m_firstError and the log line carry the same words.
    const std::string text = CLogger::FormatText(format, args);
    va_end(args);
    if (m_firstError.empty()) {
        // Without its level mark: the line that quotes it has its own.
        m_firstError = std::string(SCRIPT_LOG_NAME) + ": " + text;
    }
    // The text goes through "%s", so percent signs produced by the formatting are not read as
    // format codes a second time.
    LOG.Error(m_hge, "%s", text.c_str());
}

void CFResource::Write(const char* text) {
    // A null text is logged as an empty line.
    m_hge->Log("%s", text != nullptr ? text : "");
}

void CFResource::RegisterScriptInterface() {
    // The host interface is taken before the engine is created, so ScriptError can still log when
    // creation fails; ReleaseScriptEngine gives it back.
    m_hge = hgeCreate(HOST_VERSION);
    m_script = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (m_script == nullptr) {
        ScriptError("the script engine could not be created");
        return;
    }
    // Compiler messages are routed to OnMessage, so build errors reach the log and m_firstError.
    m_script->SetMessageCallback(asFUNCTION(CFResource::OnMessageCallback), this, asCALL_CDECL);
    // The string type comes first because every method declaration below uses string@.
    RegisterStringType(m_script);
    // A reference type of size 0: scripts cannot create one and only receive the handle, and its
    // reference count runs through AddRef and Release.
    m_script->RegisterObjectType("CFResource", 0, asOBJ_REF);
    m_script->RegisterObjectBehaviour("CFResource", asBEHAVE_ADDREF, "void f()", asMETHOD(CFResource, AddRef),
                                      asCALL_THISCALL);
    m_script->RegisterObjectBehaviour("CFResource", asBEHAVE_RELEASE, "void f()", asMETHOD(CFResource, Release),
                                      asCALL_THISCALL);
    // A table of declaration and member pairs; each declaration must match its member's
    // parameters, because the engine calls the member with those arguments.
    struct Method {
        const char* declaration;
        asSFuncPtr function;
    };
    const Method methods[] = {
        {"void AddPsiFile(string@, string@)", asMETHOD(CFResource, AddPsiFile)},
        {"int AddTexture(string@, string@)", asMETHOD(CFResource, AddTexture)},
        {"int AddSprite(string@, int, float, float, float, float)", asMETHOD(CFResource, AddSprite)},
        {"int AddFont(string@, string@)", asMETHOD(CFResource, AddFont)},
        {"void AddTextFile(string@)", asMETHOD(CFResource, AddTextFile)},
        {"void AddText(string@, int, int, int, int, int)", asMETHOD(CFResource, AddText)},
        {"void AddSound(string@, string@)", asMETHOD(CFResource, AddSound)},
        {"void CreateModule(string@)", asMETHOD(CFResource, CreateModule)},
        {"void CreateEffect(string@, int, int)", asMETHOD(CFResource, CreateEffect)},
        {"void AddNamedPart(string@, int, int, int)", asMETHOD(CFResource, AddNamedPart)},
        {"int CreateObjectGfx(string@, int)", asMETHOD(CFResource, CreateObjectGfx)},
        {"void CreateObjectSfx(string@, int)", asMETHOD(CFResource, CreateObjectSfx)},
        {"void CreateObjectClip(string@, int)", asMETHOD(CFResource, CreateObjectClip)},
        {"void CreateObjectParticle(string@, int, int, int, int)", asMETHOD(CFResource, CreateObjectParticle)},
        {"void CreateObjectBound(string@, int)", asMETHOD(CFResource, CreateObjectBound)},
        {"void SetInheritOptions(int, float, int, int, int, int, int, int)", asMETHOD(CFResource, SetInheritOptions)},
        {"void SubstituteAnimation(string@, string@)", asMETHOD(CFResource, SubstituteAnimation)},
        {"void AddParamModifier(int, int, int, float, float, float, float)", asMETHOD(CFResource, AddParamModifier)},
        {"void AddFrameGfx(int, int, int, int, int, int, float, float, float, float, float, float, float, int, int, "
         "int)",
         asMETHOD(CFResource, AddFrameGfx)},
        {"void AddFrameSfx(int, int, int)", asMETHOD(CFResource, AddFrameSfx)},
        {"void AddFrameRect(int, int, int, int, int)", asMETHOD(CFResource, AddFrameRect)},
        {"void AddCommandSection(string@)", asMETHOD(CFResource, AddCommandSection)},
        {"void AddParticleCommand(int)", asMETHOD(CFResource, AddParticleCommand)},
    };
    for (const Method& method : methods) {
        m_script->RegisterObjectMethod("CFResource", method.declaration, method.function, asCALL_THISCALL);
    }
}

void CFResource::ReleaseScriptEngine() {
    if (m_script != nullptr) {
        // Both pointers are nulled, so a second call does nothing and a later LoadScript returns
        // false at once.
        m_script->ShutDownAndRelease();
        m_script = nullptr;
    }
    if (m_hge != nullptr) {
        m_hge->Release();
        m_hge = nullptr;
    }
}

std::string CFResource::CacheNameFor(const char* scriptName) {
    // The cache sits beside the script under its base name with .bc, e.g. data/anim.as gives
    // data/anim.bc; a name over 1023 characters is cut off.
    PathParts parts = SplitPath(scriptName != nullptr ? scriptName : "");
    char name[1024];
    std::snprintf(name, sizeof(name), "%s%s%s.bc", parts.drive.c_str(), parts.folder.c_str(), parts.baseName.c_str());
    return name;
}

std::string CFResource::CacheMarkerFor(const std::string& cacheName) {
    // e.g. data/anim.bc gives data/anim.bc.loading.
    return cacheName + ".loading";
}

bool CFResource::LoadScript(const char* scriptName) {
    // Both flags are reset first, so every early return reports that nothing was compiled or run.
    m_compiled = false;
    m_scriptRun = false;
    if (m_script == nullptr) {
        return false;
    }
    std::string script = scriptName != nullptr ? scriptName : "";
    std::string cacheName = CacheNameFor(script.c_str());
    std::string marker = CacheMarkerFor(cacheName);

    OsFileTime cacheTime;
    OsFileTime scriptTime;
    bool haveCache = GetFileLastWriteTime(cacheName, &cacheTime);
    bool haveScript = GetFileLastWriteTime(script, &scriptTime);
    // The cache counts only when its time equals the script's exactly. CompileScript stamps it
    // with the script's time, so any edit to the script, whether the result is newer or older,
    // forces a compile. With no script, any cache is used.
    bool useCache = haveCache && (!haveScript || cacheTime == scriptTime);
    if (GetFileSize(marker) >= 0) {
        // The script library stops the program on some damaged byte code that passes every check of ours:
        // a marker left behind means the last start died inside the cache, so it is never trusted again.
        LOG.Warning(m_hge,
                    "The last start ended while running the compiled script %s; it is deleted "
                    "and the script is compiled again",
                    cacheName.c_str());
        // The marker goes only once the cache is gone; if the cache can't be deleted, the marker
        // stays and the next start distrusts it again.
        if (RemoveFile(cacheName) || GetFileSize(cacheName) < 0) {
            RemoveFile(marker);
        }
        haveCache = false;
        useCache = false;
    }
    // The marker is written before the byte code is touched. If it can't be written and there is
    // no script, the cache is used anyway, since nothing else could be loaded.
    if (useCache && !ReplaceFileAtomic(marker, cacheName.data(), cacheName.size()) && haveScript) {
        // Without the marker a cache that kills the program would kill every start; the script is at hand.
        LOG.Warning(m_hge, "Can't write %s; the script is compiled instead of using its cache", marker.c_str());
        useCache = false;
    }
    if (useCache) {
        // RunScript runs only if LoadCache succeeded. The marker is removed either way, because
        // reaching this line means the library did not stop the program.
        bool ran = LoadCache(cacheName) && RunScript(cacheName);
        RemoveFile(marker);
        if (ran) {
            return true;
        }
        // A cache the library refuses (damaged, or from another library version), or whose code does not
        // run to its end, is thrown away; whatever it declared before it stopped goes with it.
        LOG.Warning(m_hge, "Compiled script %s is unusable; the script is compiled again", cacheName.c_str());
        RemoveFile(cacheName);
        ClearDeclarations();
        // Without a script there is nothing to compile from, so the load fails here.
        if (!haveScript) {
            ScriptError("Can't load AngelScript file %s", script.c_str());
            return false;
        }
    }
    // Reached when there is no usable cache, the times differ, a marker was found, or the cache
    // failed.
    if (!CompileScript(script.c_str(), cacheName)) {
        return false;
    }
    // The file name serves RunScript only in its messages.
    return RunScript(script);
}

bool CFResource::LoadCache(const std::string& cacheName) {
    CFByteStream stream;
    // A missing or unreadable file fails before any module is created.
    if (!stream.LoadFile(cacheName.c_str())) {
        return false;
    }
    // Always creating replaces any earlier module, so the byte code loads into an empty one.
    asIScriptModule* module = m_script->GetModule(MODULE_NAME, asGM_ALWAYS_CREATE);
    if (module == nullptr || module->LoadByteCode(&stream) < 0) {
        if (module != nullptr) {
            // The failed module is discarded, so RunScript's lookup finds nothing half-loaded.
            module->Discard();
        }
        return false;
    }
    return true;
}

bool CFResource::CompileScript(const char* scriptName, const std::string& cacheName) {
    std::vector<std::uint8_t> source;
    OsFileTime scriptTime;
    // This default covers a file that reads but whose time does not; the read receives the pointer
    // so it can set its own reason.
    std::string reason = "its time cannot be read";
    if (!ReadWholeFile(scriptName, source, MAX_SCRIPT_BYTES, &reason) ||
        !GetFileLastWriteTime(scriptName, &scriptTime)) {
        ScriptError("Can't load AngelScript file %s (%s)", scriptName, reason.c_str());
        return false;
    }
    // Set as soon as the source is read, even if the build then fails.
    m_compiled = true;
    asIScriptModule* module = m_script->GetModule(MODULE_NAME, asGM_ALWAYS_CREATE);
    // The size is passed explicitly, so the source needs no terminating zero.
    module->AddScriptSection(SECTION_NAME, reinterpret_cast<const char*>(source.data()), source.size(), 0);
    if (module->Build() < 0) {
        // A broken script is neither cached nor run: its errors are in the log, and the next start
        // compiles it again instead of trusting a cache stamped with its time.
        m_buildFailed = true;
        ScriptError("AngelScript file %s has errors; nothing of it is used", scriptName);
        module->Discard();
        return false;
    }
    CFByteStream stream;
    // The cache gets the script's exact time, which is what LoadScript compares. If any step
    // fails, the partial file is removed, but compilation still succeeds because the module stays
    // in memory for RunScript.
    if (module->SaveByteCode(&stream) < 0 || !stream.SaveFile(cacheName.c_str()) ||
        !SetFileLastWriteTime(cacheName, scriptTime)) {
        LOG.Warning(m_hge, "Can't write the compiled script %s", cacheName.c_str());
        RemoveFile(cacheName);
    }
    return true;
}

void CFResource::OnScriptLine(asIScriptContext* context) {
    // Runs for every statement. Once the count passes s_statementBudget, Abort makes Execute
    // return asEXECUTION_ABORTED.
    if (++m_statementsRun > s_statementBudget) {
        context->Abort();
    }
}

bool CFResource::RunScript(const std::string& fileName) {
    // Runs whichever module LoadCache or CompileScript left behind; with none there, it fails
    // quietly.
    asIScriptModule* module = m_script->GetModule(MODULE_NAME, asGM_ONLY_IF_EXISTS);
    if (module == nullptr) {
        return false;
    }
    asIScriptFunction* function = module->GetFunctionByDecl(ENTRY_DECLARATION);
    bool ran = false;
    if (function == nullptr) {
        ScriptError("The script has no function %s", ENTRY_DECLARATION);
    } else {
        asIScriptContext* context = m_script->CreateContext();
        // The script runs inside the constructor, before the first frame: a loop that never ends would
        // leave a black window that no signal ends, so its statements are counted and cut at the budget.
        m_statementsRun = 0;
        context->SetLineCallback(asMETHOD(CFResource, OnScriptLine), this, asCALL_THISCALL);
        context->Prepare(function);
        // Argument 0 is the CFResource@ handle the entry function takes, so the script's calls
        // come back to this object.
        context->SetArgObject(0, this);
        int result = context->Execute();
        if (result == asEXECUTION_ABORTED) {
            ScriptError("Script %s was stopped after %lld statements; it does not end", fileName.c_str(),
                        s_statementBudget);
        } else if (result == asEXECUTION_EXCEPTION) {
            ScriptError("Script exception \"%s\" in %s, line %d", context->GetExceptionString(),
                        context->GetExceptionFunction() != nullptr ? context->GetExceptionFunction()->GetDeclaration()
                                                                   : "?",
                        context->GetExceptionLineNumber());
        }
        // Only a run that finishes counts; an abort, an exception or any other result fails the
        // load.
        ran = result == asEXECUTION_FINISHED;
        context->Release();
    }
    // The module is discarded whether or not it ran; what the script declared lives on in this
    // object's tables.
    module->Discard();
    m_scriptRun = ran;
    return ran;
}

// ---- the script's methods ----

void CFResource::AddPsiFile(ScriptString* name, ScriptString* file) {
    // Nothing checks names; the entry's position is the index that CreateObjectParticle takes.
    CFFileEntry entry;
    entry.name = Take(name);
    entry.file = Take(file);
    m_particleFiles.push_back(entry);
}

int CFResource::AddTexture(ScriptString* name, ScriptString* file) {
    CFTextureEntry entry;
    entry.name = Take(name);
    entry.file = Take(file);
    m_textures.push_back(entry);
    // The returned index is what the script passes to AddSprite as its texture.
    return static_cast<int>(m_textures.size()) - 1;
}

int CFResource::AddSprite(ScriptString* name, int texture, float x, float y, float width, float height) {
    CFSpriteEntry entry;
    entry.name = Take(name);
    // The texture index is stored as given, without a range check here.
    entry.texture = texture;
    entry.x = x;
    entry.y = y;
    entry.width = width;
    entry.height = height;
    m_sprites.push_back(entry);
    return static_cast<int>(m_sprites.size()) - 1;
}

int CFResource::AddFont(ScriptString* name, ScriptString* file) {
    CFFontEntry entry;
    entry.name = Take(name);
    entry.file = Take(file);
    m_fonts.push_back(entry);
    return static_cast<int>(m_fonts.size()) - 1;
}

void CFResource::AddSound(ScriptString* name, ScriptString* file) {
    CFSampleEntry entry;
    entry.name = Take(name);
    entry.file = Take(file);
    // A sample is loaded at declaration time, unlike textures and fonts, whose entries start
    // unloaded with a use count of 0.
    entry.sample = m_hge->LoadEffect(entry.file.c_str(), 0);
    if (entry.sample == 0) {
        // Kept unloaded: later plays of this entry do nothing.
        LOG.Warning(m_hge, "Can't load sound %s from %s", entry.name.c_str(), entry.file.c_str());
    } else {
        entry.useCount = 1;
        entry.loaded = 1;
    }
    m_samples.push_back(entry);
}

CModule* CFResource::LastModule() {
    // Every later effect and object call goes to the most recent module; before the first
    // CreateModule those calls are dropped.
    return m_modules.empty() ? nullptr : &m_modules.back();
}

CFEffect* CFResource::LastEffect() {
    CModule* module = LastModule();
    return module != nullptr ? module->GetLastEffect() : nullptr;
}

void CFResource::CreateModule(ScriptString* name) {
    // The new module becomes the target of the effect and object calls that follow.
    m_modules.emplace_back(Take(name));
}

void CFResource::CreateEffect(ScriptString* name, int frames, int duration) {
    std::string effect = Take(name);
    if (CModule* module = LastModule()) {
        module->CreateEffect(effect, frames, duration);
    }
}

void CFResource::AddNamedPart(ScriptString* name, int first, int last, int value) {
    std::string part = Take(name);
    if (CFEffect* effect = LastEffect()) {
        effect->AddNamedPart(part, first, last, value);
    }
}

int CFResource::CreateObjectGfx(ScriptString* name, int value) {
    std::string object = Take(name);
    CModule* module = LastModule();
    // -1 tells the script that no module exists yet.
    return module != nullptr ? module->CreateObjectGfx(object, value) : -1;
}

void CFResource::CreateObjectSfx(ScriptString* name, int value) {
    std::string object = Take(name);
    if (CModule* module = LastModule()) {
        module->CreateObjectSfx(object, value);
    }
}

void CFResource::CreateObjectClip(ScriptString* name, int value) {
    std::string object = Take(name);
    if (CModule* module = LastModule()) {
        module->CreateObjectClip(object, value);
    }
    // Mode 0 lets AddFrameRect add rect keys; bound objects set mode 1 and particle objects set
    // mode 2, which block them.
    m_rectMode = 0;
}

void CFResource::CreateObjectParticle(ScriptString* name, int file, int sprite, int value, int additive) {
    std::string object = Take(name);
    std::string particleFile;
    // An out-of-range file index gives the object an empty particle file instead of failing.
    if (file >= 0 && file < static_cast<int>(m_particleFiles.size())) {
        particleFile = m_particleFiles[static_cast<std::size_t>(file)].file;
    }
    if (CModule* module = LastModule()) {
        module->CreateObjectParticle(object, particleFile, sprite, value, additive);
    }
    m_rectMode = 2;
}

void CFResource::CreateObjectBound(ScriptString* name, int value) {
    (void)value;
    // The name is taken only so its handle is released; a bound object adds nothing and only
    // switches the rect mode.
    Take(name);
    m_rectMode = 1;
}

void CFResource::SetInheritOptions(int position, float scale, int angle, int option4, int option5, int alpha, int depth,
                                   int option8) {
    CFEffectObject::InheritOptions options;
    options.position = position;
    options.scaleFactor = scale;
    options.angle = angle;
    options.option4 = option4;
    options.option5 = option5;
    options.alpha = alpha;
    options.depth = depth;
    options.option8 = option8;
    // The options apply to the last effect of the last module only.
    if (CFEffect* effect = LastEffect()) {
        effect->SetInheritOptions(options);
    }
}

void CFResource::SubstituteAnimation(ScriptString* module, ScriptString* effect) {
    std::string moduleName = Take(module);
    std::string effectName = Take(effect);
    if (CFEffect* last = LastEffect()) {
        last->SubstituteAnimation(moduleName, effectName);
    }
}

void CFResource::AddParamModifier(int target, int wave, int count, float minimum, float maximum, float periodLow,
                                  float periodHigh) {
    if (CFEffect* effect = LastEffect()) {
        // The modifier is built with the host interface and attached to the last effect.
        effect->AddParamModifier(
            CFParamModifier::Make(target, wave, count, minimum, maximum, periodLow, periodHigh, m_hge));
    }
}

void CFResource::AddFrameGfx(int text, int sprite, int alpha, int red, int green, int blue, float x, float y,
                             float scaleX, float scaleY, float angle, float hotX, float hotY, int keyType, int depth,
                             int blend) {
    if (CFEffect* effect = LastEffect()) {
        effect->AddFrameKey(CFFrameKey::FromGfx(text, sprite, alpha, red, green, blue, x, y, scaleX, scaleY, angle,
                                                hotX, hotY, keyType, depth, blend));
    }
}

void CFResource::AddFrameSfx(int sample, int volume, int type) {
    if (CFEffect* effect = LastEffect()) {
        effect->AddSoundKey(CFSoundKey(sample, volume, type));
    }
}

void CFResource::AddFrameRect(int x, int y, int width, int height, int depth) {
    // Rect keys are kept only in mode 0; after a bound or particle object they are ignored until
    // the next clip object.
    if (m_rectMode != 0) {
        return;
    }
    if (CFEffect* effect = LastEffect()) {
        effect->AddFrameKey(CFFrameKey::FromRect(x, y, width, height, depth));
    }
}

void CFResource::AddCommandSection(ScriptString* text) {
    std::string command = Take(text);
    if (CFEffect* effect = LastEffect()) {
        effect->AddCommandSection(command);
    }
}

void CFResource::AddParticleCommand(int action) {
    // The action is passed on as a number; with no effect yet it is dropped.
    if (CFEffect* effect = LastEffect()) {
        effect->AddParticleCommand(action);
    }
}
