// The hint blinking of the player's turn: a short list of cell highlights, each waiting its own delay
// before it plays once, so the cells of a possible chain light up column by column. After the last
// highlight of a candidate has played the list stays quiet for a pause before the board may add the
// next one.
#pragma once

#include <memory>
#include <vector>

class CFAnimation;
class CFAnimationLayer;

class CCellBlink {
public:
    static constexpr float PAUSE_SECONDS = 5.0f;
    static constexpr const char* MODULE = "cells";
    static constexpr const char* EFFECT = "cell_blink";

    struct Entry {
        float delay = 0.0f;
        bool started = false;
        std::unique_ptr<CFAnimation> blink;
    };

    // An empty list with its own layer; idle at once (the timer starts at 0).
    CCellBlink();
    // Deletes every highlight and the layer.
    ~CCellBlink();
    CCellBlink(const CCellBlink&) = delete;
    CCellBlink& operator=(const CCellBlink&) = delete;

    // A hidden, stopped highlight at (x, y) that starts once `delay` seconds have passed.
    void Add(float x, float y, float delay);
    // Removes the highlights that have played, starts the ones whose delay has run out, counts the
    // pause while the list is empty, and updates the layer (dt in seconds).
    void Update(float dt);
    // Draws the highlights.
    void Render();
    // True when nothing blinks and the pause is over: the board may add the next candidate.
    bool IsIdle() const { return m_entries.empty() && m_timer < 0.0f; }
    // A new turn: the first blink may come only after the pause.
    void Reset() { m_timer = PAUSE_SECONDS; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    float GetTimer() const { return m_timer; }

private:
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::vector<Entry> m_entries;
    float m_timer = 0.0f;
};
