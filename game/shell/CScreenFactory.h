// The game's screen queue: turns a requested screen number into a screen and hands it to the engine
// with its transition. Numbers: 0 splash, 1 loading, 2 main menu, 3 adventure map, 4-7 in-game (duel at
// computer strength 0, 2, 4; single player), 8 trophy room, 9 quit, 10-15 songs.
#pragma once

#include "engine/app/CScreenQueue.h"

class CFScreen;

class CScreenFactory : public CScreenQueue {
public:
    static constexpr int SCREEN_SPLASH = 0;
    static constexpr int SCREEN_LOADING = 1;
    static constexpr int SCREEN_MAIN_MENU = 2;
    static constexpr int SCREEN_MAP = 3;
    static constexpr int SCREEN_DUEL_EASY = 4;
    static constexpr int SCREEN_DUEL_MEDIUM = 5;
    static constexpr int SCREEN_DUEL_HARD = 6;
    static constexpr int SCREEN_GAME = 7;
    static constexpr int SCREEN_TROPHIES = 8;
    static constexpr int SCREEN_QUIT = 9;
    static constexpr int SCREEN_SONGS_FIRST = 10;
    static constexpr int SCREEN_SONGS_LAST = 15;
    static constexpr float TRANSITION_SECONDS = 1.0f;

    // Requests the splash screen at once, so the first frame shows it.
    CScreenFactory();

    // Builds screen id and makes it current; 9 ends the program at the next frame's end; unknown
    // numbers do nothing.
    void CreateScreen(int id) override;

    // The transition a screen number switches with: 0 none (splash, loading), 1 fade, 2 through black
    // (the in-game screens); -1 for a number that names no screen.
    static int TransitionFor(int id);

protected:
    // True when Construct builds a screen for the number in this build of the game.
    virtual bool CanConstruct(int id) const;
    // Constructs the screen of a number (null when the number names no screen).
    virtual CFScreen* Construct(int id);
};
