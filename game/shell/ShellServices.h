// Small shared reach of the front-end screens: the current player's completed regular levels (0 with no
// player), the menu music as the menu, the map, the bonus selector and the trophy room start it, and the
// way out of a window whose closing button is missing from the data set.
#pragma once

#include <cstddef>

namespace ShellServices {

// The menu music's track and fades, in seconds.
constexpr int MENU_MUSIC = 6;
constexpr float MUSIC_FADE = 2.0f;
constexpr float VOLUME_FADE = 0.5f;

// Loads each of the `count` modules that is not loaded yet (their sprites are made when a module loads).
void LoadModules(const char* const* modules, std::size_t count);
// The same for a screen's list of modules.
template <std::size_t N>
void LoadModules(const char* const (&modules)[N]) {
    LoadModules(modules, N);
}
// The current player's regular levels completed, or 0 without a player.
int CompletedLevels();
// Every ambience track fades out over 2 s; the music volume goes to the current player's over 0.5 s
// (left as it is without a player); the menu music fades in over 2 s unless it plays already, after
// every other track has been faded out.
void StartMenuMusic();
// True in a frame where Escape was pressed or a mouse button was released: a window that lost its
// closing button still closes.
bool IsWayOutPressed();

} // namespace ShellServices
