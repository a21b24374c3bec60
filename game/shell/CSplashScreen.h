// Screen 0, the first screen: the pictures named in the settings file ("config.ini", section "Splash",
// keys file1, file2, ...) each fade in, stay and fade out; then the loading screen is requested. It takes
// no input.
#pragma once

#include "engine/app/CFScreen.h"
#include "platform/host/Hge.h"

class CFEngine;
class CFResource;
class CFSprite;

class CSplashScreen : public CFScreen {
public:
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr float HOLD_SECONDS = 2.0f;
    static constexpr int LAST_PLAIN_KEY = 9;

    CSplashScreen();
    ~CSplashScreen() override;

    // The state machine: 1 look for the next picture, 2 fade in, 3 hold, 4 fade out.
    void Update(float dt);
    void Render();

    int GetState() const { return m_state; }
    int GetAlpha() const { return m_alpha; }
    int GetCounter() const { return m_counter; }
    bool IsShowingPicture() const { return m_sprite != nullptr; }

private:
    // Reads keys until one names a picture that loads; false when the keys ran out.
    bool ShowNextPicture();
    void DropPicture();

    CFEngine* m_engine;
    CFResource* m_resources;
    Hge* m_host;
    int m_counter = 0;
    int m_alpha = 0;
    int m_state = 1;
    float m_duration = 0.0f;
    float m_timeLeft = 0.0f;
    CFSprite* m_sprite = nullptr;
    HTEXTURE m_texture = 0;
};
