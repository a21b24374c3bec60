// How the player's keyboard and mouse buttons reach the game: SDL's keys and buttons turned into the key
// codes the game compares against (Windows virtual-key numbers), plus the character and lock flags of
// an event record. Letters follow the keyboard layout, digits the physical top row, so layouts that need
// Shift for digits still type '0'..'9' into the name box and the cheat code.
#pragma once

#include <SDL.h>

class CSdlKeyMap {
public:
    // The game's key code for an SDL key, 0 when the game has none for it. Letters give 'A'..'Z' (from
    // the layout's key, else the physical key), the top-row digits '0'..'9', both Ctrl keys 0x11, both
    // Alt keys 0x12, both Shift keys 0x10; keypad digits have no code.
    static int KeyCode(SDL_Keycode sym, SDL_Scancode scancode);
    // 1 left, 2 right, 4 middle, 0 for other buttons.
    static int ButtonCode(Uint8 button);
    // The character a key down types (ASCII; letters in the case Shift and Caps Lock give), or 0.
    static int Character(SDL_Keycode sym, Uint16 mod);
    // The Caps, Scroll and Num Lock bits of an event record for SDL's modifier state.
    static int LockFlags(Uint16 mod);
    // True when a double click counts: the second, fourth, ... click of a quick series, so a third
    // quick click is an ordinary press again.
    static bool IsDoubleClick(Uint8 clicks);
};
