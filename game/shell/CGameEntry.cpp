// The program's entry: start-up, frame loop and shutdown in their fixed orders.
#include "game/shell/CGameEntry.h"

#include <cstdint>
#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "engine/assets/CModule.h"
#include "engine/gui/CFMouse.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/CProfileStore.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CCheatKey.h"
#include "game/shell/CDataSetCheck.h"
#include "game/shell/CScreenFactory.h"
#include "platform/host/CLogger.h"
#include "platform/host/Hge.h"
#include "platform/os/FileSystem.h"

constexpr CLogger LOG("Game");

namespace {

constexpr int GAME_ICON_ID = 101;
constexpr const char* GAME_TITLE = "Runeweave 2";
constexpr const char* SETTINGS_FILE = "config.ini";
// The loading screen's background and progress bar, from the splash module.
constexpr const char* LOADING_EFFECTS[] = {"background", "loading"};

} // namespace

CGameEntry* CGameEntry::s_running = nullptr;

CGameEntry::CGameEntry() = default;

CGameEntry::~CGameEntry() {
    if (m_startedUp) {
        ShutDown();
    }
}

// Every path the game opens is relative to its own folder.
void CGameEntry::EnterGameFolder() {
    ::EnterGameFolder(m_gameFolder);
}

// A save cut off by a kill leaves its temporary file behind; only the lock holder saves, so only it
// may clear them.
void CGameEntry::RemoveLeftoverSaves() {
    m_profiles->RemoveLeftoverSaves();
    std::string cache = CFResource::CacheNameFor(m_scriptFile.c_str());
    int removed = RemoveLeftoverTemps(cache);
    if (removed > 0 && m_engine->GetHge() != nullptr) {
        LOG.Info(m_engine->GetHge(), "%d temporary file(s) of an interrupted save beside \"%s\" removed", removed,
                 cache.c_str());
    }
}

// Two copies started with different runtime folders (two logins, a changed XDG_RUNTIME_DIR) pass the
// engine's lock; the second lock, beside the profiles folder, keeps them off one profiles file.
bool CGameEntry::AcquireDataFolderLock() {
    std::string folder = CProfileStore::FolderFromEnvironment();
    if (folder.empty()) {
        return true;
    }
    std::string parent = folder.substr(0, folder.rfind('/'));
    MakeDirectories(parent);
    std::string path = folder + ".lock";
    if (m_dataLock.TryAcquireFile(path) || !m_dataLock.IsHeldElsewhere()) {
        // A lock file that cannot be made leaves only the runtime lock; the folder check says why.
        return true;
    }
    // The log file may belong to the running copy: the line reaches the error output only.
    std::string line = "[I] Game: another copy of the game uses the data folder \"" + folder + "\"; this one ends";
    std::fprintf(stderr, "%s\n", line.c_str());
    Hge* hge = hgeCreate(HOST_VERSION);
    if (hge != nullptr) {
        hge->Log("%s", line.c_str());
        hge->Release();
    }
    return false;
}

// A data set whose resource script yields nothing, or lacks a module or loading-screen effect the start
// needs, would leave a window that never reaches the menu; fonts or a text table that cannot be used
// would leave every button and label blank. The player is told why and the program ends.
bool CGameEntry::CheckDataSet() {
    CFResource* resources = m_engine->GetResources();
    std::string problem;
    if (resources == nullptr || !resources->WasScriptRun()) {
        problem = "the resource script yields nothing";
    } else {
        std::string module = CDataSetCheck::FirstMissingModule(*resources);
        if (!module.empty()) {
            problem = "the resource script has no module \"" + module + "\"";
        }
        for (const char* effect : LOADING_EFFECTS) {
            if (problem.empty() && resources->FindEffect(SPLASH_MODULE, effect) == nullptr) {
                problem = std::string("the resource script has no effect \"") + effect + "\" in module \"" +
                          SPLASH_MODULE + "\"";
            }
        }
    }
    if (problem.empty()) {
        std::string fault = CDataSetCheck::FontAndTextFault(*resources);
        if (fault.empty()) {
            return true;
        }
        EndForDataSet(fault);
        return false;
    }
    std::string firstError = resources != nullptr ? resources->GetFirstError() : std::string();
    EndForDataSet(problem + " (\"" + m_scriptFile + "\"" + (firstError.empty() ? "" : ", first error: ") + firstError +
                  ")");
    return false;
}

// The splash module's pictures are the first the start shows (the loading screen's background and
// bar): without them the window stays black and never says why. A picture missing later is logged by
// the host and passed over.
bool CGameEntry::CheckStartPictures() {
    CFResource* resources = m_engine->GetResources();
    const CModule* module = resources->FindModule(SPLASH_MODULE);
    for (const CFEffect& effect : module->effects) {
        for (const CFEffectObject& object : effect.objects) {
            if (object.type != OBJECT_GFX) {
                continue;
            }
            for (const CFFrameKey& key : object.keys) {
                const CFSpriteEntry* sprite = resources->GetSpriteEntry(key.spriteIndex);
                const CFTextureEntry* texture =
                    sprite != nullptr ? resources->GetTextureEntry(sprite->texture) : nullptr;
                // Loaded and still without a handle: the host could not read the file.
                if (texture != nullptr && texture->loaded != 0 && texture->texture == 0) {
                    EndForDataSet("the picture \"" + texture->file + "\" cannot be loaded");
                    return false;
                }
            }
        }
    }
    return true;
}

void CGameEntry::EndForDataSet(const std::string& problem) {
    LOG.Fatal(m_engine->GetHge(), "the data set cannot be used: %s; the game ends", problem.c_str());
    m_status = EXIT_FAILED;
}

bool CGameEntry::QuitRequested() {
    if (!m_engine->IsQuitRequested()) {
        return false;
    }
    LOG.Info(m_engine->GetHge(), "a quit was requested during start-up; the game shuts down");
    return true;
}

bool CGameEntry::StartUp() {
    if (m_startedUp) {
        return m_running;
    }
    m_startedUp = true;
    EnterGameFolder();

    // 1. Common controls: nothing to initialise here.
    // The engine and the single-instance lock come before the profiles: a start during another copy's
    // shutdown must not read the profiles file before that copy's last save and later save the stale
    // image over it.
    m_engine = CFEngine::GetInstance();
    CFEngineSettings* settings = m_engine->GetSettings();
    settings->title = GAME_TITLE;
    settings->logFile = m_logFile;
    settings->iniFile = SETTINGS_FILE;
    if (!m_engine->AcquireInstanceLock()) {
        // Another instance runs (end at once, leaving every file as it was), or the lock is unusable.
        m_status = m_engine->IsLockFailed() ? EXIT_FAILED : EXIT_OK;
        return false;
    }
    if (!AcquireDataFolderLock()) {
        m_status = EXIT_OK;
        return false;
    }
    // 2. The profile store loads the profiles file, under the lock.
    m_profiles = new CProfileStore();
    m_saveProfiles = true;
    // 3. The window mode the player chose last (the host may override it for this run only).
    settings->windowed = m_profiles->GetHeader()->IsWindowed();
    // 4. Host, mouse and sound managers.
    m_engine->Init();
    if (m_engine->IsHostFailed()) {
        // Refused at start: end at once and leave every file as it was.
        m_saveProfiles = false;
        m_profiles->SetSaveAtExit(false);
        m_status = EXIT_FAILED;
        return false;
    }
    Hge* hge = m_engine->GetHge();
    m_windowedAtStart = hge->GetStateBool(HOST_BOOL_WINDOWED);
    s_running = this;
    m_engine->HgeSetStateFunc(HOST_FUNC_DISPLAY_LOST, &CGameEntry::DisplayLostFunc);
    RemoveLeftoverSaves();
    // Found now, not at the first save after the player has made a player or changed settings.
    m_profiles->CheckFolder();
    if (QuitRequested()) {
        return false;
    }
    // 6. The window icon, given as the game's icon resource id.
    // The host takes a resource id in the place of the icon's name.
    hge->SetStateString(HOST_STRING_ICON,
                        reinterpret_cast<const char*>(static_cast<std::uintptr_t>(GAME_ICON_ID))); // NOLINT
    // 7. One black frame.
    hge->BeginScene(0);
    hge->Clear(0);
    hge->EndScene();
    if (QuitRequested()) {
        return false;
    }
    // 8, 9. The resource script, and the splash module at once.
    m_engine->InitResources(m_scriptFile.c_str());
    if (!CheckDataSet() || QuitRequested()) {
        return false;
    }
    m_engine->GetResources()->LoadModule(SPLASH_MODULE, -1);
    if (!CheckStartPictures() || QuitRequested()) {
        return false;
    }
    // 10. The screen factory (it queues the splash screen); the engine owns it.
    m_engine->SetScreenQueue(new CScreenFactory());
    // 11. The cheat-key watcher runs after the screen on every frame, on every screen.
    m_cheatKey = new CCheatKey();
    m_engine->m_updateEvent += MakeDelegate(m_cheatKey, &CCheatKey::Update);
    m_engine->m_renderEvent += MakeDelegate(m_cheatKey, &CCheatKey::Render);
    // The fonts are made by now (the loading screen's title, the cheat notices): a page image the host
    // could not decode would draw every text of its font as solid bars.
    std::string pageFault = CDataSetCheck::FontPageFault(*m_engine->GetResources());
    if (!pageFault.empty()) {
        EndForDataSet(pageFault);
        return false;
    }
    // 12. The level store reads the levels file and selects record 0.
    m_levels = new CLevelStore();
    // Without every level, Play would lead back to the menu without a word.
    std::string levelsFault = CDataSetCheck::LevelsFault(*m_levels);
    if (!levelsFault.empty()) {
        EndForDataSet(levelsFault);
        return false;
    }
    if (QuitRequested()) {
        return false;
    }
    // 13. The cursor: the game's own animated pointer when the option says so.
    CFMouse* mouse = m_engine->GetMouse();
    mouse->SetResources(m_engine->GetResources());
    mouse->DefineCursor(0, CURSOR_MODULE, "custom");
    mouse->SetCursorShape(0);
    mouse->SetCustomCursor(m_profiles->GetHeader()->IsCustomCursor());
    m_running = true;
    return true;
}

void CGameEntry::Run() {
    if (m_running && !m_shutDown) {
        // 14. The frame loop.
        m_engine->Run();
    }
}

int CGameEntry::ShutDown() {
    if (m_shutDown || !m_startedUp) {
        return m_status;
    }
    m_shutDown = true;
    m_running = false;
    // 15. The window mode the player chose during the run.
    StoreWindowMode();

    delete m_levels;
    m_levels = nullptr;
    // The engine's screens, resources, sound and host go first; the lock stays held until the profiles
    // are saved, and the log stays open while the store holds its host reference.
    if (m_engine != nullptr) {
        m_engine->Shutdown();
    }
    if (m_profiles != nullptr) {
        if (m_saveProfiles && !m_profiles->Save()) {
            m_status = EXIT_FAILED;
        }
        m_saveProfiles = false;
        m_profiles->SetSaveAtExit(false);
        delete m_profiles;
        m_profiles = nullptr;
    }
    // The host and its connection to the display are closed by now.
    if (s_running == this) {
        s_running = nullptr;
    }
    m_dataLock.Release();
    delete m_engine;
    m_engine = nullptr;
    // Its delegates went with the engine's events; no frame runs any more.
    delete m_cheatKey;
    m_cheatKey = nullptr;
    return m_status;
}

// Alt+Enter may have changed the window mode; a mode the host was told to use for this run only is not
// the player's choice and is not stored.
void CGameEntry::StoreWindowMode() {
    Hge* hge = m_engine != nullptr ? m_engine->GetHge() : nullptr;
    if (hge != nullptr && m_profiles != nullptr) {
        bool windowed = hge->GetStateBool(HOST_BOOL_WINDOWED);
        if (windowed != m_windowedAtStart) {
            m_profiles->GetHeader()->SetWindowed(windowed);
        }
    }
}

bool CGameEntry::DisplayLostFunc() {
    return s_running != nullptr && s_running->KeepForLostDisplay();
}

// Called inside the host's call that met the lost display, on the game's only thread, between two of the
// game's own steps, so the profiles in memory are whole. Nothing here reaches the window: only the file
// is written (the host logs the loss and ends the process when this returns).
bool CGameEntry::KeepForLostDisplay() {
    StoreWindowMode();
    // The map keeps its place only as it closes; it cannot close now, so it is asked for it.
    if (auto* map = m_engine != nullptr ? dynamic_cast<CAdventureMap*>(m_engine->GetScreen()) : nullptr) {
        map->KeepVisit();
    }
    if (m_profiles != nullptr && m_saveProfiles) {
        if (!m_profiles->Save()) {
            m_status = EXIT_FAILED;
        }
        // The process ends now; should anything run after this, it never writes the file a second time.
        m_saveProfiles = false;
        m_profiles->SetSaveAtExit(false);
    }
    return m_status == EXIT_OK;
}

int CGameEntry::Main() {
    if (StartUp()) {
        Run();
    }
    return ShutDown();
}
