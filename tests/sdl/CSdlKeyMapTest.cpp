// The SDL key and button map: the codes the game compares against, whatever the keyboard layout.
#include <gtest/gtest.h>

#include "platform/host/Hge.h"
#include "platform/host/sdl/CSdlKeyMap.h"

namespace {

struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    int code;
};

// Letters and digits take their code from the symbol when it is one (German y key giving z yields
// 'Z'), and otherwise from the key's place (0x0444 on the A key yields 'A'; 0xE7 on the 9 key
// yields '9'). Left and right modifiers share one code, both enter keys give HOST_KEY_ENTER, and 0
// means the key has no code.
TEST(SdlKeyMapTest, KeysGiveTheGamesCodes) {
    const KeyCase cases[] = {
        {"letter a", SDLK_a, SDL_SCANCODE_A, 'A'},
        {"letter z", SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {"layout letter: German z on the y key", SDLK_z, SDL_SCANCODE_Y, 'Z'},
        {"non-Latin layout falls back to the key's place", 0x0444, SDL_SCANCODE_A, 'A'},
        {"digit 1", SDLK_1, SDL_SCANCODE_1, '1'},
        {"digit 0", SDLK_0, SDL_SCANCODE_0, '0'},
        {"digit row of a layout needing Shift for digits", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {"digit 9 from its place", 0xE7, SDL_SCANCODE_9, '9'},
        {"keypad digit has no code", SDLK_KP_1, SDL_SCANCODE_KP_1, 0},
        {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, HOST_KEY_CTRL},
        {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, HOST_KEY_CTRL},
        {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, HOST_KEY_ALT},
        {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, HOST_KEY_ALT},
        {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, HOST_KEY_SHIFT},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, HOST_KEY_SHIFT},
        {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, HOST_KEY_ENTER},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, HOST_KEY_ENTER},
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {"left arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {"right arrow", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {"end", SDLK_END, SDL_SCANCODE_END, 0x23},
        {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC},
        {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0xBE},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        {"unmapped key", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0},
    };
    // EXPECT rather than ASSERT lets every row run after a failure, and the streamed name tells
    // which row failed.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(CSdlKeyMap::KeyCode(c.sym, c.scancode), c.code) << c.name;
    }
}

TEST(SdlKeyMapTest, ButtonsAndDoubleClicks) {
    // Only the three main buttons map; X1 gives 0, like an unmapped key.
    EXPECT_EQ(CSdlKeyMap::ButtonCode(SDL_BUTTON_LEFT), HOST_KEY_LBUTTON);
    EXPECT_EQ(CSdlKeyMap::ButtonCode(SDL_BUTTON_RIGHT), HOST_KEY_RBUTTON);
    EXPECT_EQ(CSdlKeyMap::ButtonCode(SDL_BUTTON_MIDDLE), HOST_KEY_MBUTTON);
    EXPECT_EQ(CSdlKeyMap::ButtonCode(SDL_BUTTON_X1), 0);
    // Indexed by click count: only 2 and 4 clicks count as a double click, so 3 or 5 do not.
    const bool expected[] = {false, false, true, false, true, false};
    // The loop covers indices 0 to 5, exactly the six entries of expected.
    for (Uint8 clicks = 0; clicks < 6; ++clicks) {
        EXPECT_EQ(CSdlKeyMap::IsDoubleClick(clicks), expected[clicks]) << int(clicks) << " clicks";
    }
}

TEST(SdlKeyMapTest, CharactersFollowShiftAndCapsLock) {
    struct CharCase {
        SDL_Keycode sym;
        Uint16 mod;
        int chr;
    };
    // Shift and Caps Lock cancel each other for letters (right Shift with Caps gives 'a'). A
    // shifted digit and a key that prints nothing give 0.
    const CharCase cases[] = {
        {SDLK_a, KMOD_NONE, 'a'},     {SDLK_a, KMOD_LSHIFT, 'A'},
        {SDLK_a, KMOD_CAPS, 'A'},     {SDLK_a, KMOD_RSHIFT | KMOD_CAPS, 'a'},
        {SDLK_5, KMOD_NONE, '5'},     {SDLK_5, KMOD_LSHIFT, 0},
        {SDLK_SPACE, KMOD_NONE, ' '}, {SDLK_LEFT, KMOD_NONE, 0},
    };
    for (const CharCase& c : cases) {
        EXPECT_EQ(CSdlKeyMap::Character(c.sym, c.mod), c.chr) << c.sym << " mod " << c.mod;
    }
    EXPECT_EQ(CSdlKeyMap::LockFlags(KMOD_CAPS | KMOD_NUM), HOST_EVENT_FLAG_CAPSLOCK | HOST_EVENT_FLAG_NUMLOCK);
    // Only lock bits pass through LockFlags; the Shift bit here is dropped.
    EXPECT_EQ(CSdlKeyMap::LockFlags(KMOD_SCROLL | KMOD_LSHIFT), HOST_EVENT_FLAG_SCROLLLOCK);
}

} // namespace
