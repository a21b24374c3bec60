// The program's entry: creates the long-lived objects in their fixed order, starts the engine, runs the
// host's frame loop, and tears everything down in order when the loop returns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/assets/CFResource.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFMouse.h"
#include "game/shell/CScreenFactory.h"
#include "game/play/CLevelStore.h"
#include "game/play/CProfileStore.h"
#include "platform/host/Hge.h"
#include "platform/os/FileSystem.h"

namespace {

constexpr int GAME_ICON_ID = 101;

// Every path the game opens is relative to its own folder (or RW2_GAME_DIR when set).
void EnterGameFolder() {
    const char* overrideDir = std::getenv("RW2_GAME_DIR");
    std::string folder = (overrideDir != nullptr && overrideDir[0] != '\0') ? overrideDir : GetExecutableFolder();
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "Cannot enter the game folder %s\n", folder.c_str());
    }
}

} // namespace

int main() {
    EnterGameFolder();

    // 1. Common controls: nothing to initialise here.
    // 2. The profile store loads the profiles file.
    auto* profiles = new CProfileStore();
    // 3. The engine and its settings.
    CFEngine* engine = CFEngine::GetInstance();
    CFEngineSettings* settings = engine->GetSettings();
    settings->title = "Runeweave 2";
    settings->logFile = "Runeweave 2.log";
    settings->iniFile = "config.ini";
    settings->windowed = profiles->GetHeader()->IsWindowed() || std::getenv("RW2_WINDOWED") != nullptr;
    // 4. Single-instance check, host, mouse and sound managers.
    engine->Init();

    int status = 0;
    CLevelStore* levels = nullptr;
    if (engine->IsAnotherInstance() || engine->IsHostFailed()) {
        // Refused at start: end at once and leave every file as it was.
        profiles->SetSaveAtExit(false);
        status = engine->IsHostFailed() ? 1 : 0;
    } else {
        Hge* hge = engine->GetHge();
        // 6. The window icon, given as the game's icon resource id.
        hge->SetStateString(HOST_STRING_ICON,
                            reinterpret_cast<const char*>(static_cast<std::uintptr_t>(GAME_ICON_ID)));
        // 7. One black frame.
        hge->BeginScene(0);
        hge->Clear(0);
        hge->EndScene();
        // 8, 9. The resource script, and the splash module at once.
        engine->InitResources("effects/effects.as");
        engine->GetResources()->LoadModule("splash_screen", -1);
        // 10. The screen factory (it queues the splash screen); the engine owns it.
        engine->SetScreenQueue(new CScreenFactory());
        // 12. The level store reads the levels file and selects record 0.
        levels = new CLevelStore();
        // 13. The cursor: the game's own animated pointer when the option says so.
        CFMouse* mouse = engine->GetMouse();
        mouse->SetResources(engine->GetResources());
        mouse->DefineCursor(0, "cursor", "custom");
        mouse->SetCursorShape(0);
        mouse->SetCustomCursor(profiles->GetHeader()->IsCustomCursor());
        // 14. The frame loop.
        engine->Run();
        // 15. Alt+Enter may have changed the window mode.
        profiles->GetHeader()->SetWindowed(hge->GetStateBool(HOST_BOOL_WINDOWED));
    }

    delete levels;
    delete engine;
    delete profiles;
    return status;
}
