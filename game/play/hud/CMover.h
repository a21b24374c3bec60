// Something on the in-game screen that travels in a straight line to a target at a fixed speed, stops
// exactly on it, may wait there a moment, and then says it has arrived: the sparks that carry won mana
// to the mana indicator and the pointer with which the computer draws its chains are movers.
#pragma once

#include <memory>

#include "engine/core/CFMath.h"

class CFAnimation;
class CFAnimationLayer;

class CMover {
public:
    static constexpr float DEFAULT_X = 400.0f;
    static constexpr float DEFAULT_Y = 300.0f;
    static constexpr float DEFAULT_SPEED = 65535.0f;

    // At the screen centre, arrived, moving at DEFAULT_SPEED without dwell; with an own empty layer.
    CMover();
    // Deletes the picture, then the layer.
    virtual ~CMover();
    CMover(const CMover&) = delete;
    CMover& operator=(const CMover&) = delete;

    // Puts the mover (and its picture) at (x, y) in logical pixels.
    virtual void SetPos(float x, float y);

    // Speed in logical pixels per second; dwell: seconds to wait on a target set with useDwell.
    void SetSpeed(float speed, float dwell);
    // Starts towards (x, y); not done until it stands there (and, with useDwell, has waited).
    void SetTarget(float x, float y, bool useDwell);
    // Moves by dt seconds without passing the target, counts the dwell, then updates the layer.
    void Update(float dt);
    // Draws the layer.
    void Render();
    bool IsDone() const { return m_done; }
    CFVector GetPos() const { return CFVector{m_x, m_y}; }
    CFVector GetTarget() const { return CFVector{m_targetX, m_targetY}; }
    // Seconds since the target was set.
    float GetElapsed() const { return m_elapsed; }
    // Done at once; with snap the mover jumps onto its target.
    void Finish(bool snap);

    // The picture that moves with the mover, or null.
    CFAnimation* GetAnimation() const { return m_picture.get(); }

protected:
    CFAnimationLayer* GetLayer() const { return m_layer.get(); }
    // Gives the mover its picture, empty, on its layer at (x, y); from now on it follows the mover.
    CFAnimation* AttachPicture(float x, float y);

private:
    float m_dirY = 0.0f;
    float m_dirX = 0.0f;
    int m_signX = 1;
    int m_signY = 1;
    float m_x = DEFAULT_X;
    float m_y = DEFAULT_Y;
    float m_targetX = DEFAULT_X;
    float m_targetY = DEFAULT_Y;
    float m_speed = DEFAULT_SPEED;
    float m_dwellTime = 0.0f;
    float m_elapsed = 0.0f;
    bool m_done = true;
    float m_dwellLeft = 0.0f;
    // The picture lives on the layer: it goes first.
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::unique_ptr<CFAnimation> m_picture;
};
