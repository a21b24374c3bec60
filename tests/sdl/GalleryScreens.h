// The gallery's screens and dialogs, one table entry each: the picture's name, how the game brings that
// screen up on the real host with the real data set, what its picture must show, and the part of the
// gallery it belongs to. A shot runs one entry in an engine of its own (windowed or full screen) for its
// frames and draws the scene once more for the picture; ScreenGalleryTest runs every entry, one test per
// part, and tests/sdl/make-gallery writes every picture to build/gallery/. A new screen joins the
// gallery with one entry in GalleryScreens.cpp.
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

// The parts of the gallery: each is a test of its own, which CTest runs beside the others, and its
// pictures are compared with each other for copies. A part holds the screens that stand on the same
// ground (the menu's landscape, the map, a board, a window's plain ground): a screen that failed to come
// up leaves that ground or the screen it opens from, a copy of a picture of its own part. Screens on
// different grounds differ in most of their pixels. The level's dialogs, all over level 1's board, are
// parts of a few entries each, where every entry's own check says which dialog and page must be up.
enum class GalleryPart {
    FRONT_END,      // the splash, the loading screen and the menu with its dialogs
    MAP,            // the adventure map, its tour, lands and songs panel
    FIRST_LEVEL,    // level 1 as a new player meets it, a chain and the hint
    ITEMS_AND_DUEL, // a tornado in flight, the spell panel, a duel
    LEVEL_DIALOGS,  // the in-game menu, its question, no more moves, the tutorial
    RULES_1,        // the rules' pages, in three runs of pages that follow each other
    RULES_2,
    RULES_3,
    BONUS_LEVELS, // the bonus levels' first lessons
    RECORDS,      // the level's end windows, a song, the trophy room
};

// The part's name as the test names it ("front_end").
const char* GalleryPartName(GalleryPart part);

struct CGalleryScreen {
    const char* name;
    void (*show)(CGalleryScene& scene);
    // What the windowed picture and the screen must show (EXPECTs); null when the generic checks of
    // the gallery test (not blank, not a copy) say enough.
    void (*check)(const CGalleryShot& shot);
    GalleryPart part = GalleryPart::FRONT_END;
};

// Every screen and dialog of the gallery, in the order a player meets them.
const std::vector<CGalleryScreen>& GalleryScreens();
// The parts that hold an entry, each once, in the table's order.
std::vector<GalleryPart> GalleryParts();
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
