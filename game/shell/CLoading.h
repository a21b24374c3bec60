// Screen 1: shows the loading picture and a progress bar while every texture of the resource script is
// loaded, one per frame (the host decodes the next few pictures ahead, off the frame, so each frame only
// uploads one); then registers the game's sound table with the sound manager, applies the
// current player's volumes and asks for the main menu. The sound table is the one list of sound numbers
// the whole game plays by.
#pragma once

#include "engine/app/CFScreen.h"
#include "platform/host/Hge.h"

class CFAnimation;
class CFAnimationLayer;
class CFEngine;
class CFResource;

class CLoading : public CFScreen {
public:
    static constexpr int EFFECT_COUNT = 34;
    static constexpr int MUSIC_COUNT = 8;
    static constexpr int AMBIENCE_COUNT = 5;
    // The bar effect has 99 frames (0..98); 100 % shows this frame, never 99.
    static constexpr float LAST_PROGRESS_FRAME = 98.9999f;
    // Textures named to the host ahead of the one loaded in a frame.
    static constexpr int PREFETCH_AHEAD = 4;

    // The files of sound effects 0..33, in number order.
    static const char* const EFFECT_FILES[EFFECT_COUNT];

    CLoading();
    // Deletes the background, the progress bar and the layer, in that order.
    ~CLoading() override;

    // One texture per frame; after the last one, the sound table and the request for the main menu.
    void Update(float dt);
    void Render();
    // Moves the bar to percent (0..100).
    void SetProgress(float percent);
    // Registers every effect, music and ambience track under its number, then applies the volumes.
    void LoadSoundTable();

    int GetTextureCount() const { return m_textureCount; }
    int GetNextTexture() const { return m_nextTexture; }
    float GetLastProgressFrame() const { return m_lastProgressFrame; }
    CFAnimation* GetProgressAnimation() const { return m_progress; }

private:
    CFEngine* m_engine;
    CFResource* m_resources;
    Hge* m_host;
    CFAnimationLayer* m_layer;
    CFAnimation* m_progress;
    CFAnimation* m_background;
    float m_lastProgressFrame = -1.0f;
    int m_textureCount = 0;
    int m_nextTexture = 0;
    bool m_done = false;
};
