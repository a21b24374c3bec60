// The level's timer, drawn as a potion bottle beside the board: its liquid drains at the level's rate,
// ever slower once it has fallen to the level's low mark, and removing chips refills it. While it is low
// the bottle flashes, a warning loops and the hint character warns the player; once the drawn liquid is
// all but gone the level has run out of time. Relaxed mode stops draining and refilling; in a duel the
// potion neither drains nor shows.
#pragma once

#include <memory>

class CFAnimation;
class CFAnimationLayer;
class CPlayScene;

class CPotion {
public:
    static constexpr int CAPACITY = 300;
    // Units the level holds at the start: half the bottle.
    static constexpr float START_LEVEL = 150.0f;
    // The level never falls below this, so the drawn level can reach EMPTY_SHOWN.
    static constexpr float MIN_LEVEL = 0.001f;
    static constexpr float EMPTY_SHOWN = 0.5f;
    static constexpr int SOUND_ALERT = 24;
    static constexpr int HINT_STATE_LOW = 20;
    static constexpr int HINT_STATE_CLOSE = 21;
    static constexpr int HINT_MESSAGE_LOW = 20;

    // The bottle ("Potion", "main") on its own layer, shown, with the timing of the current level record;
    // paused until the level starts. `scene` (it outlives the potion) says whether relaxed mode is on and
    // takes the hint character's warning.
    CPotion(CPlayScene& scene, bool isDuel);
    // Deletes the bottle, then its layer.
    ~CPotion();
    CPotion(const CPotion&) = delete;
    CPotion& operator=(const CPotion&) = delete;

    // Once per frame (dt in seconds): drains, lets the drawn level follow, and sets the alerts.
    void Update(float dt);
    // Draws the bottle, except in a duel.
    void Render();

    // Pausing also stops the warning sound.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    // Chips were removed: adds capacity / 100 x points x the record's refill factor, at most to the top
    // (which marks the current player's "potion filled" for this level). Nothing in relaxed mode.
    void Refill(int points);
    // The drain grows by the record's drain increase (five sixths of it on six-colour levels).
    void IncreaseDrain();
    // True while the level is at or below the low mark; entering it raises the hint character's warning,
    // and rising above it again lets the warning close (unless the board still holds the hint open).
    bool IsLow();
    // The drawn level has run out (at most EMPTY_SHOWN) and the potion is low.
    bool IsEmpty();
    // Bonus boards that run against the clock: full, draining 1.75 units per second for bonus kind 3,
    // else 3.5.
    void SetFull(int bonusKind);
    // How many whole drain amounts the level still holds (0 when the drain is 0 or less).
    int StepsLeft() const;

    // Set once the level fell to the low mark in this level.
    bool WasLowReached() const { return m_lowReached; }
    float GetRunTime() const { return m_runTime; }
    // Units in the bottle (0..CAPACITY), the level drawn, the drain in units per second.
    float GetLevel() const { return m_level; }
    float GetShown() const { return m_shown; }
    float GetDrain() const { return m_drain; }
    CFAnimation* GetBottle() const { return m_bottle.get(); }
    CFAnimation* GetLiquid() const { return m_liquid; }
    CFAnimation* GetAlert() const { return m_alert; }

private:
    bool IsRelaxed() const;
    void PlayOnFlashes(const char* part);

    CPlayScene& m_scene;
    bool m_lowReached = false;
    float m_runTime = 0.0f;
    std::unique_ptr<CFAnimation> m_bottle;
    CFAnimation* m_liquid = nullptr;
    CFAnimation* m_alert = nullptr;
    CFAnimation* m_flashes[2] = {};
    std::unique_ptr<CFAnimationLayer> m_layer;
    int m_capacity = CAPACITY;
    float m_shown = 0.0f;
    float m_level = START_LEVEL;
    int m_lowMark = 0;
    int m_colourCount = 0;
    float m_drain = 0.0f;
    bool m_isLow = false;
    bool m_isDuel = false;
    bool m_paused = true;
};
