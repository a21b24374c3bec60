// The program's entry: creates the long-lived objects in their fixed order, starts the engine, runs the
// host's frame loop, and tears everything down in order when the loop returns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/assets/CFResource.h"
#include "engine/core/CFEngine.h"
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

    CFEngine* engine = CFEngine::GetInstance();
    CFEngineSettings* settings = engine->GetSettings();
    settings->title = "Runeweave 2";
    settings->logFile = "Runeweave 2.log";
    settings->iniFile = "config.ini";
    engine->Init();

    int status = 0;
    if (engine->IsHostFailed()) {
        status = 1;
    } else if (!engine->IsAnotherInstance()) {
        Hge* hge = engine->GetHge();
        hge->SetStateString(HOST_STRING_ICON,
                            reinterpret_cast<const char*>(static_cast<std::uintptr_t>(GAME_ICON_ID)));
        hge->BeginScene(0);
        hge->Clear(0);
        hge->EndScene();
        engine->InitResources("effects/effects.as");
        engine->GetResources()->LoadModule("splash_screen", -1);
        engine->Run();
    }

    delete engine;
    return status;
}
