// The queue of requested screens: a screen asks for the next one by number, and at the start of the next
// frame the engine drains the queue; the game's screen factory turns each number into a screen.
#pragma once

#include <deque>

class CScreenQueue {
public:
    virtual ~CScreenQueue() = default;

    // Builds screen id and hands it to the engine (the game's screen factory).
    virtual void CreateScreen(int id) = 0;

    // Appends a request; acted on at the start of the next frame.
    void RequestScreen(int id) { m_ids.push_back(id); }
    // Called by the engine first thing each frame: creates every queued screen in order, including
    // screens requested by a constructor during this loop.
    void ProcessRequests(float dt);
    bool IsEmpty() const { return m_ids.empty(); }
    // The id of the screen created last (-1 before the first).
    int GetCurrentScreen() const { return m_current; }

private:
    std::deque<int> m_ids;
    int m_current = -1;
};
