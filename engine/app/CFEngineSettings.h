// The engine's start-up settings: what the game fills in before the engine starts the host.
#pragma once

#include <string>

struct CFEngineSettings {
    std::string logFile;
    std::string title;
    std::string iniFile;
    bool flag24 = false; // value for host bool state 24
    int width = 800;
    int height = 600;
    bool windowed = true;
    int bpp = 16; // colour depth; the desktop's depth after ReadDesktopMode
    bool hideCursor = false;
    bool flag18 = true; // value for host bool state 18
    int desktopWidth = 0;
    int desktopHeight = 0;
    int desktopBpp = 16;

    // The defaults: "engine.log", "Game", "config.ini", 800x600 windowed, 16 bits.
    void SetDefaults();
    // Reads the desktop's size and depth (16, or 32 when the desktop runs at 32 bits) and takes the
    // desktop's depth as the colour depth.
    void ReadDesktopMode();
};
