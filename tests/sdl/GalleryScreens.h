// The gallery's screens and dialogs, one table entry each: the picture's name, how the game brings that
// screen up on the real host with the real data set, and what its picture must show. A shot runs one
// entry in an engine of its own (windowed or full screen) for its frames and draws the scene once more
// for the picture; ScreenGalleryTest runs every entry, and tests/sdl/make-gallery writes every picture
// to build/gallery/. A new screen joins the gallery with one entry in GalleryScreens.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "game/play/records/CProfileStore.h"
#include "tests/sdl/GalleryEngine.h"
#include "tests/support/TestFiles.h"

// What an entry sets up: the current screen (on the engine), and optionally a hook run every frame after
// the screen, a drawing over the screen for the picture, an earlier end, and objects to keep alive until
// the picture is taken.
struct CGalleryScene {
    CFEngine* engine = nullptr;
    CProfileStore* profiles = nullptr;
    int frames = 90;                   // frames run before the picture (at most, with `done`)
    std::function<bool()> done;        // ends the run early once true
    std::function<void(float)> update; // every frame, after the screen's own update
    std::function<void()> render;      // drawn over the screen in the picture
    float pointerX = 796.0f;           // the pointer rests here, away from buttons
    float pointerY = 4.0f;
    std::vector<std::shared_ptr<void>> keep;
    u32 background = 0xFF000000u; // cleared to this before the screen draws
};

class CGalleryShot;

struct CGalleryScreen {
    const char* name;
    void (*show)(CGalleryScene& scene);
    // What the windowed picture and the screen must show (EXPECTs); null when the generic checks of
    // the gallery test (not blank, not a copy) say enough.
    void (*check)(const CGalleryShot& shot);
};

// Every screen and dialog of the gallery, in the order a player meets them.
const std::vector<CGalleryScreen>& GalleryScreens();
// The entry of that name; fails the test (and answers the first entry) when there is none.
const CGalleryScreen& GalleryScreen(const std::string& name);

// One entry run for real: fresh profiles in a folder of its own, the engine, the entry's scene.
class CGalleryShot {
public:
    CGalleryShot(const CGalleryScreen& screen, bool fullScreen = false);
    ~CGalleryShot();
    CGalleryShot(const CGalleryShot&) = delete;
    CGalleryShot& operator=(const CGalleryShot&) = delete;

    // Sets the scene up, runs its frames and takes the picture; false when the host could not start or
    // the picture could not be read.
    bool Run();
    // Writes the picture as build/gallery/<name>.png (full screen: build/gallery/full_screen/<name>.png).
    bool Save() const;

    CFEngine* Engine() const { return m_gallery->Engine(); }
    CProfileStore& Profiles() { return m_profiles; }
    const CGalleryScene& Scene() const { return m_scene; }
    const std::vector<u32>& Pixels() const { return m_pixels; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The pixel at (x, y) of the picture.
    u32 At(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
    }

private:
    void OnUpdate(float dt);

    const CGalleryScreen& m_screen;
    bool m_fullScreen;
    CTempFolder m_data;
    CEnvironmentVariable m_dataHome;
    // The store outlives the engine, as in the game: screens write into the record when they go.
    CProfileStore m_profiles;
    std::unique_ptr<CGalleryEngine> m_gallery;
    CGalleryScene m_scene;
    int m_frames = 0;
    std::vector<u32> m_pixels;
    int m_width = 0;
    int m_height = 0;
};
