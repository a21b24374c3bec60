// The logical screen every part of the game draws and places things on: 800x600 pixels, origin at the
// top left. A position of NO_POSITION means "not set" and stands for the screen centre.
#pragma once

constexpr float SCREEN_WIDTH = 800.0f;
constexpr float SCREEN_HEIGHT = 600.0f;
constexpr float SCREEN_CENTER_X = 400.0f;
constexpr float SCREEN_CENTER_Y = 300.0f;
constexpr float NO_POSITION = -65535.0f;
