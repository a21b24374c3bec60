// SDL keys and buttons to the game's key codes.
#include "platform/host/sdl/CSdlKeyMap.h"

#include "platform/host/Hge.h"

namespace {

// Bounds of printable ASCII; SDL gives such keys a keycode equal to their character, which
// Character relies on.
constexpr int FIRST_PRINTABLE = 32;
constexpr int LAST_PRINTABLE = 126;

} // namespace

// Letters go by keycode first, so the layout's own letter wins. Digits and F-keys go by scancode,
// the physical place, so the top-row key for 3 gives HOST_KEY_0 + 3 on any layout. The arithmetic
// needs HOST_KEY_A..Z, the digit codes and F1..F12 to be consecutive.
int CSdlKeyMap::KeyCode(SDL_Keycode sym, SDL_Scancode scancode) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return HOST_KEY_A + (sym - SDLK_a);
    }
    // In SDL's order, scancodes 1 to 9 come before 0, so 0 is handled on its own below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return HOST_KEY_0 + 1 + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return HOST_KEY_0;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return HOST_KEY_F1 + (scancode - SDL_SCANCODE_F1);
    }
    switch (sym) {
    case SDLK_BACKSPACE:
        return HOST_KEY_BACKSPACE;
    case SDLK_TAB:
        return HOST_KEY_TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return HOST_KEY_ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return HOST_KEY_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return HOST_KEY_CTRL;
    case SDLK_LALT:
    case SDLK_RALT:
        return HOST_KEY_ALT;
    case SDLK_ESCAPE:
        return HOST_KEY_ESCAPE;
    case SDLK_SPACE:
        return HOST_KEY_SPACE;
    case SDLK_PAGEUP:
        return HOST_KEY_PGUP;
    case SDLK_PAGEDOWN:
        return HOST_KEY_PGDN;
    case SDLK_END:
        return HOST_KEY_END;
    case SDLK_HOME:
        return HOST_KEY_HOME;
    case SDLK_LEFT:
        return HOST_KEY_LEFT;
    case SDLK_UP:
        return HOST_KEY_UP;
    case SDLK_RIGHT:
        return HOST_KEY_RIGHT;
    case SDLK_DOWN:
        return HOST_KEY_DOWN;
    case SDLK_INSERT:
        return HOST_KEY_INSERT;
    case SDLK_DELETE:
        return HOST_KEY_DELETE;
    case SDLK_COMMA:
        return HOST_KEY_COMMA;
    case SDLK_MINUS:
        return HOST_KEY_MINUS;
    case SDLK_PERIOD:
        return HOST_KEY_PERIOD;
    default:
        break;
    }
    // A layout whose letters are not Latin still types the letter printed at that place on a US keyboard.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return HOST_KEY_A + (scancode - SDL_SCANCODE_A);
    }
    // Any key the game has no code for gives 0.
    return 0;
}

// Any button other than left, right and middle gives 0.
int CSdlKeyMap::ButtonCode(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return HOST_KEY_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return HOST_KEY_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return HOST_KEY_MBUTTON;
    default:
        return 0;
    }
}

int CSdlKeyMap::Character(SDL_Keycode sym, Uint16 mod) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
        // Shift and Caps Lock cancel each other out: Shift with Caps Lock on gives 'a', and either
        // one alone gives 'A'.
        bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        return (upper ? 'A' : 'a') + (sym - SDLK_a);
    }
    // Shifted symbols depend on the layout, which only SDL's text events know; the game reads none.
    if ((mod & KMOD_SHIFT) == 0 && sym >= FIRST_PRINTABLE && sym <= LAST_PRINTABLE) {
        return static_cast<int>(sym);
    }
    return 0;
}

// Each lock key that is on adds its own flag; the three flags are independent.
int CSdlKeyMap::LockFlags(Uint16 mod) {
    int flags = 0;
    if ((mod & KMOD_CAPS) != 0) {
        flags |= HOST_EVENT_FLAG_CAPSLOCK;
    }
    if ((mod & KMOD_SCROLL) != 0) {
        flags |= HOST_EVENT_FLAG_SCROLLLOCK;
    }
    if ((mod & KMOD_NUM) != 0) {
        flags |= HOST_EVENT_FLAG_NUMLOCK;
    }
    return flags;
}

// SDL counts clicks in a run, so clicks 2, 4 and 6 each count as a double click and click 3 does
// not: four quick clicks give two double clicks.
bool CSdlKeyMap::IsDoubleClick(Uint8 clicks) {
    return clicks >= 2 && clicks % 2 == 0;
}
