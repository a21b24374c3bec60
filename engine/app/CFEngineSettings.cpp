// The engine's start-up settings.
#include "engine/app/CFEngineSettings.h"

#include "platform/host/Hge.h"

void CFEngineSettings::SetDefaults() {
    logFile = "engine.log";
    title = "Game";
    iniFile = "config.ini";
    flag24 = false;
    width = 800;
    height = 600;
    windowed = true;
    bpp = 16;
    hideCursor = false;
    flag18 = true;
}

// The depth starts at 16, so any depth the host reports other than 32 gives 16 bits; bpp is
// overwritten, so calling SetDefaults afterwards resets it to 16.
void CFEngineSettings::ReadDesktopMode() {
    int depth = 16;
    HostGetDesktopMode(&desktopWidth, &desktopHeight, &depth);
    desktopBpp = (depth == 32) ? 32 : 16;
    bpp = desktopBpp;
}
