// Movers: straight travel to a target without overshooting, and the dwell on arrival.
#include "game/play/hud/CMover.h"

#include <cmath>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"

CMover::CMover() : m_layer(std::make_unique<CFAnimationLayer>()) {}

CMover::~CMover() {
    m_picture.reset();
    m_layer.reset();
}

CFAnimation* CMover::AttachPicture(float x, float y) {
    m_picture = std::make_unique<CFAnimation>(m_layer.get(), x, y);
    return m_picture.get();
}

void CMover::SetPos(float x, float y) {
    m_x = x;
    m_y = y;
    if (m_picture != nullptr) {
        m_picture->SetPosition(x, y, true);
    }
}

void CMover::SetSpeed(float speed, float dwell) {
    m_speed = speed;
    m_dwellTime = dwell;
}

void CMover::SetTarget(float x, float y, bool useDwell) {
    m_dwellLeft = useDwell ? m_dwellTime : 0.0f;
    m_done = false;
    m_targetX = x;
    m_targetY = y;
    m_elapsed = 0.0f;
    float dx = x - m_x;
    float dy = y - m_y;
    double heading = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // An axis the mover need not travel gets no drift either: the cosine of a right angle is not
    // exactly 0 and would pull a mover aimed straight up or down off its column.
    m_dirY = dy == 0.0f ? 0.0f : static_cast<float>(std::sin(heading));
    m_dirX = dx == 0.0f ? 0.0f : static_cast<float>(std::cos(heading));
    m_signX = dx < 0.0f ? -1 : 1;
    m_signY = dy < 0.0f ? -1 : 1;
}

void CMover::Update(float dt) {
    if (!m_done) {
        m_elapsed += dt;
        float x = m_x + dt * m_speed * m_dirX;
        float y = m_y + dt * m_speed * m_dirY;
        if (m_signX < 0 ? x < m_targetX : x >= m_targetX) {
            x = m_targetX;
        }
        if (m_signY < 0 ? y < m_targetY : y >= m_targetY) {
            y = m_targetY;
        }
        if (x == m_targetX && y == m_targetY) {
            if (m_dwellLeft <= 0.0f) {
                m_done = true;
            } else {
                m_dwellLeft -= dt;
            }
        }
        SetPos(x, y);
    }
    m_layer->Update(dt);
}

void CMover::Render() {
    m_layer->Render();
}

void CMover::Finish(bool snap) {
    m_done = true;
    if (snap) {
        SetPos(m_targetX, m_targetY);
    } else {
        SetPos(m_x, m_y);
    }
}
