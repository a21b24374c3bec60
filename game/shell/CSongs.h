// Screens 10 to 15, the songs: six storybook scenes with their own soundtrack, the prologue before the
// first visit to the map and one after each land is freed (levels 10, 20 ... 50). A song plays once and
// leads to the trophy room when the level's end asked for it (something was won before the song), else
// to the adventure map; its skip button leads there at once. Playing a song marks it seen, which opens
// it in the map's song replay dialog.
#pragma once

#include <cstdint>

#include "engine/app/CFScreen.h"

class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFEngine;
class CFObject;
class CFObjectController;

class CSongs : public CFScreen {
public:
    // The modules the songs and their skip button draw from, loaded when the screen is made.
    static constexpr const char* MODULES[] = {"Common", "songs"};
    static constexpr int SONG_COUNT = 6;

    // Marks song `song` (0..5) seen for the current player, plays ("songs", "main_<song + 1>") once on
    // the whole screen with its skip button, and fades out every music and ambience track. Takes where
    // to go afterwards from the level's end, and clears that wish, so later songs return to the map.
    explicit CSongs(int song);
    // Deletes the skip button, the widget root, the song and the layer; the menu music fades back in.
    ~CSongs() override;

    // Once per frame (dt in seconds): the song and its skip button; when the song has ended, the next
    // screen is asked for (once).
    void Update(float dt);
    // Clears the screen to black and draws the song (the skip button is part of it).
    void Render();
    // The skip button's click: the next screen is asked for at once.
    void OnSkip(CFObject* sender, int button);

    // Where the next song goes when it ends: the trophy room (true) or the adventure map. The level's end
    // sets it just before it asks for the song.
    static void SetReturnToTrophyRoom(bool toTrophyRoom);
    // The screen number this song leads to.
    int GetNextScreen() const { return m_nextScreen; }
    CFAnimation* GetSong() const { return m_song; }
    CFButton* GetSkipButton() const { return m_skipButton; }

private:
    void RequestNext();

    CFEngine* m_engine;
    CFAnimation* m_song;
    CFAnimationLayer* m_layer;
    CFObjectController* m_controller;
    CFButton* m_skipButton = nullptr;
    int m_nextScreen;
    // The next screen was asked for: a skip in the frame the song ends asks only once.
    std::uint8_t m_requested = 0;
};
