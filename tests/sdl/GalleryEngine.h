// The engine of the galleries: started on the real host in a window, in the real game folder with the
// real data set (its script copied to a folder of the test's own, so its compiled cache is never
// shared), and the picture of a drawn scene saved under build/gallery for the eye.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <unistd.h>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "platform/host/sdl/CSdlHost.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/sdl/CXWindow.h"
#include "tests/support/TestFiles.h"

class CGalleryEngine {
public:
    static constexpr float FRAME_TIME = 1.0f / 60.0f; // seconds of game time per frame
    // Starts the engine (window titled `title`, no audio unless `sound`, full screen when `fullScreen`)
    // with the data set's resource script; the engine is null when the host could not start.
    explicit CGalleryEngine(const char* title, bool sound = false, bool fullScreen = false)
        : m_previous(std::filesystem::current_path().string()) {
        COsInstanceLock::SetLockFolder(m_folder.Path());
        std::string script = m_folder.File("effects.as");
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", script);
        std::filesystem::current_path(RW_GAME_DIR);
        if (fullScreen) {
            ::unsetenv("RW2_WINDOWED");
        } else {
            ::setenv("RW2_WINDOWED", "1", 1);
        }
        if (sound) {
            ::unsetenv("RW2_NO_AUDIO");
        } else {
            ::setenv("RW2_NO_AUDIO", "1", 1);
        }
        CFEngine* engine = CFEngine::GetInstance();
        engine->GetSettings()->title = title;
        engine->GetSettings()->logFile = m_folder.File("gallery.log");
        engine->GetSettings()->windowed = !fullScreen;
        // Full screen as a player's desktop gives it: a bare X server has no window manager to do it.
        if (fullScreen) {
            m_windowManager = std::make_unique<CFullScreenWindowManager>();
        }
        engine->Init();
        if (engine->IsHostFailed()) {
            delete engine;
            return;
        }
        auto* host = static_cast<CSdlHost*>(engine->GetHge());
        if (fullScreen) {
            GrantFullScreen(host->GetWindow());
        }
        // The galleries count frames at the game's pace; the clock of a busy machine would run the
        // animations ahead (and a screen on to the next), and waiting for it only costs time.
        host->SetFixedFrameTime(FRAME_TIME);
        engine->InitResources(script.c_str());
        m_engine = engine;
    }
    // Deletes the engine (callers first let go of what they drew) and restores the folder.
    ~CGalleryEngine() {
        delete m_engine;
        std::filesystem::current_path(m_previous);
        COsInstanceLock::SetLockFolder("");
    }
    CGalleryEngine(const CGalleryEngine&) = delete;
    CGalleryEngine& operator=(const CGalleryEngine&) = delete;

    CFEngine* Engine() const { return m_engine; }

    // Draws the current screen once more over black and reads the 800 x 600 ARGB pixels of the scene;
    // false when the host could not.
    bool DrawScreen(std::vector<u32>* pixels) const {
        Hge* hge = m_engine->GetHge();
        if (!hge->BeginScene(0)) {
            return false;
        }
        hge->Clear(0xFF000000u);
        m_engine->GetScreen()->Render();
        const bool read = static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, pixels);
        hge->EndScene();
        return read;
    }

    // Writes 800 x 600 ARGB pixels as build/gallery/<name>; false when it could not.
    static bool SavePicture(const std::vector<u32>& pixels, const char* name) {
        return SavePicture(pixels, 800, 600, name);
    }
    // Writes width x height ARGB pixels as build/gallery/<name> (name may hold a folder); false when it
    // could not.
    static bool SavePicture(const std::vector<u32>& pixels, int width, int height, const std::string& name) {
        if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
            return false;
        }
        std::string png = std::string(RW_BINARY_DIR) + "/gallery/" + name;
        std::filesystem::create_directories(std::filesystem::path(png).parent_path());
        std::vector<std::uint8_t> rgba(pixels.size() * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            rgba[i * 4 + 0] = static_cast<std::uint8_t>(pixels[i] >> 16);
            rgba[i * 4 + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
            rgba[i * 4 + 2] = static_cast<std::uint8_t>(pixels[i]);
            rgba[i * 4 + 3] = 255;
        }
        return stbi_write_png(png.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
    }

private:
    CTempFolder m_folder;
    std::string m_previous;
    // Announced while the engine lives (it asks again when the display is switched).
    std::unique_ptr<CFullScreenWindowManager> m_windowManager;
    CFEngine* m_engine = nullptr;
};
