// The resource manager: runs the resource script ("effects/effects.as", or its compiled cache) once at
// start-up and holds everything it declares: modules of effects, particle files, textures, sprites,
// samples, fonts and text variables. Textures, sprites and fonts are created when first needed (a module
// load, the loading screen's preload, or a lookup); samples are loaded while the script runs. Screens,
// widgets and animations reach it through the engine.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/CFResourceEntries.h"
#include "engine/assets/CModule.h"
#include "platform/host/Hge.h"

namespace AngelScript {
class asIScriptContext;
class asIScriptEngine;
struct asSMessageInfo;
} // namespace AngelScript

class ScriptString;

class CFResource {
public:
    // Registers the script interface and runs the resource script (or its cache).
    explicit CFResource(const char* scriptName);
    CFResource(const CFResource&) = delete;
    CFResource& operator=(const CFResource&) = delete;

    // Reference behaviours shared with the script; the engine holds the first reference, and the last
    // Release deletes the manager.
    void AddRef() { ++m_refs; }
    void Release();

    // ---- modules ----
    // Loads up to count not yet loaded objects of the module (-1: all the rest), resuming where the last
    // call on it stopped: creates the sprites and fonts their keys use. False only when no module has the
    // name (logged).
    bool LoadModule(const char* name, int count);
    // Makes the module current; true when all its objects are loaded. False (logged) for an unknown name.
    bool IsModuleLoaded(const char* name);
    CModule* FindModule(const char* name);
    // The first effect of that name in the first module of that name that holds one, or null.
    CFEffect* FindEffect(const char* module, const char* effect);
    void ClearSubstitution(const char* module, const char* effect, int object);
    void SetSubstitution(const char* module, const char* effect, const char* module2, const char* effect2, int object);

    // ---- lookups (names exact; the first of a name wins; out-of-range indices give null) ----
    CFFont* GetFont(const char* name);
    CFFont* GetFontByIndex(int index);
    CFSprite* GetSprite(const char* name);
    CFSprite* GetSpriteByIndex(int index);
    int GetTextureCount() const { return static_cast<int>(m_textures.size()); }
    int GetFontCount() const { return static_cast<int>(m_fonts.size()); }
    // Loads texture entry index unless it is loaded or its file is on the preload skip list.
    void PreloadTexture(int index);
    // Lets the host decode texture entry index ahead of its PreloadTexture, off the frame; nothing for an
    // entry PreloadTexture would not load.
    void PrefetchTexture(int index);
    // The particle entry, or null.
    CFParticleEntry* GetParticleEntry(int index);
    // Sets up the particle systems of a particle object on first need; its entry index stays -1 when
    // the particle file cannot be loaded.
    void SetupParticleObject(CFEffectObject& object);
    void FreeParticleEntry(int index);
    bool ParticlesOn() const { return m_particlesOn != 0; }
    // The sample entry, or null.
    CFSampleEntry* GetSampleEntry(int index);
    CFTextEntry* GetTextEntry(int index);
    const CFTextureEntry* GetTextureEntry(int index) const;
    const CFSpriteEntry* GetSpriteEntry(int index) const;
    const CFFontEntry* GetFontEntry(int index) const;

    // Volume 0..100 of the sounds animations play.
    void SetSoundVolume(int volume) { m_soundVolume = volume; }
    int GetSoundVolume() const { return m_soundVolume; }
    // Pause / resume the samples that animations started (the window lost / regained the focus).
    void PauseSounds();
    void ResumeSounds();

    // A file that the loading screen's preload leaves out (the splash screen loaded it itself).
    static void AddPreloadSkip(const std::string& file);
    static void ClearPreloadSkips();

    // ---- text tables ----
    // The first entry with the key gets the text; false (nothing created) when no entry has the key.
    bool SetTextW(const char* key, const wchar_t* text);
    bool SetText(const char* key, const char* text);
    // The key's text, or null; valid until the next SetText of that key.
    const wchar_t* GetText(const char* key);
    const std::vector<std::wstring>& GetTextLines() const { return m_textLines; }
    // The text file the resource script named ("" when none), and why it gave no text lines: "" when it
    // was read, else its fault in a few words ("cannot be read (no such file)", "is not in UTF-16 format").
    const std::string& GetTextFile() const { return m_textFile; }
    const std::string& GetTextFileFault() const { return m_textFileFault; }
    int GetTextCount() const { return static_cast<int>(m_texts.size()); }

    // ---- what the resource script calls (declarations registered with the script engine) ----
    void AddPsiFile(ScriptString* name, ScriptString* file);
    int AddTexture(ScriptString* name, ScriptString* file);
    int AddSprite(ScriptString* name, int texture, float x, float y, float width, float height);
    int AddFont(ScriptString* name, ScriptString* file);
    void AddTextFile(ScriptString* file);
    void AddText(ScriptString* key, int font, int line, int lineSpacing, int spacing, int alignment);
    void AddSound(ScriptString* name, ScriptString* file);
    void CreateModule(ScriptString* name);
    void CreateEffect(ScriptString* name, int frames, int duration);
    void AddNamedPart(ScriptString* name, int first, int last, int value);
    int CreateObjectGfx(ScriptString* name, int value);
    void CreateObjectSfx(ScriptString* name, int value);
    void CreateObjectClip(ScriptString* name, int value);
    void CreateObjectParticle(ScriptString* name, int file, int sprite, int value, int additive);
    void CreateObjectBound(ScriptString* name, int value);
    void SetInheritOptions(int position, float scale, int angle, int option4, int option5, int alpha, int depth,
                           int option8);
    void SubstituteAnimation(ScriptString* module, ScriptString* effect);
    void AddParamModifier(int target, int wave, int count, float minimum, float maximum, float periodLow,
                          float periodHigh);
    void AddFrameGfx(int text, int sprite, int alpha, int red, int green, int blue, float x, float y, float scaleX,
                     float scaleY, float angle, float hotX, float hotY, int keyType, int depth, int blend);
    void AddFrameSfx(int sample, int volume, int type);
    void AddFrameRect(int x, int y, int width, int height, int depth);
    void AddCommandSection(ScriptString* text);
    void AddParticleCommand(int action);

    // Reads the UTF-16 text file into the numbered text lines (once per run).
    void AddTextFileNamed(const std::string& file);

    // A compiler or engine message, written to the log exactly as given.
    void Write(const char* text);

    // The script's compiled cache for a script name: its folder and base name with ".bc".
    static std::string CacheNameFor(const char* scriptName);
    // The file that stands beside the cache while the cache's code loads and runs ("effects.bc.loading"),
    // so a start that dies inside the script library leaves word for the next one.
    static std::string CacheMarkerFor(const std::string& cacheName);
    // Statements the resource script may run before it is stopped (logged) as a runaway; tests lower it.
    static constexpr long long DEFAULT_STATEMENT_BUDGET = 10000000;
    static void SetStatementBudget(long long statements) { s_statementBudget = statements; }
    // How the last LoadScript went (tests and diagnostics).
    bool WasScriptCompiled() const { return m_compiled; }
    bool WasScriptRun() const { return m_scriptRun; }
    // The first error the script's loading, compiling or running reported ("" when none), for the line
    // that tells the player why the data set cannot be used.
    const std::string& GetFirstError() const { return m_firstError; }
    const std::vector<CModule>& GetModules() const { return m_modules; }

private:
    ~CFResource();

    CFTextureEntry* TextureToPreload(int index);

    void RegisterScriptInterface();
    // Compiles the script or loads its cache, then runs LoadAnimations. False when nothing could be run.
    bool LoadScript(const char* scriptName);
    // Logs a script error line (printf format, any length) and keeps it when it is the first.
    void ScriptError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool LoadCache(const std::string& cacheName);
    bool CompileScript(const char* scriptName, const std::string& cacheName);
    // Runs LoadAnimations of the module just built or loaded from fileName; true when it ran to its end.
    bool RunScript(const std::string& fileName);
    void OnScriptLine(AngelScript::asIScriptContext* context);
    // Forgets everything a script run declared, so a second run starts from empty tables.
    void ClearDeclarations();
    void ReleaseScriptEngine();
    void FreeAll();
    void OnMessage(const AngelScript::asSMessageInfo* message);
    static void OnMessageCallback(const AngelScript::asSMessageInfo* message, void* self);

    CModule* LastModule();
    CFEffect* LastEffect();
    void CreateSprite(CFSpriteEntry& entry);
    CFFont* UseFont(CFFontEntry& entry);
    CFFont* LookupFont(CFFontEntry& entry);
    CFSprite* LookupSprite(CFSpriteEntry& entry);
    CFTextEntry* FindText(const char* key);

    std::vector<CFFileEntry> m_particleFiles;
    std::vector<CFTextureEntry> m_textures;
    std::vector<CFSpriteEntry> m_sprites;
    std::vector<CFSampleEntry> m_samples;
    std::vector<CFFontEntry> m_fonts;
    std::vector<CFTextEntry> m_texts;
    std::vector<CModule> m_modules;
    int m_currentModule = -1;
    Hge* m_hge = nullptr;
    AngelScript::asIScriptEngine* m_script = nullptr;
    std::vector<std::wstring> m_textLines;
    std::string m_textFile;
    std::string m_textFileFault;
    std::vector<CFParticleEntry> m_particles;
    int m_refs = 1;
    int m_soundVolume = 100;
    u8 m_particlesOn = 1;
    int m_rectMode = 0;
    bool m_compiled = false;
    bool m_scriptRun = false;
    bool m_buildFailed = false;
    std::string m_firstError;
    long long m_statementsRun = 0;

    static std::vector<std::string> s_preloadSkips;
    static long long s_statementBudget;
};
