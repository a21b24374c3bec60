// A widget's tooltip.
#include "engine/gui/CFTooltip.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFObject.h"

// The position starts at NO_POSITION, which Show turns into the screen centre.
CFTooltip::CFTooltip() : m_layer(new CFAnimationLayer()), m_x(NO_POSITION), m_y(NO_POSITION) {}

CFTooltip::~CFTooltip() {
    Hide();
    delete m_layer;
}

void CFTooltip::SetPosition(float x, float y) {
    m_x = x;
    m_y = y;
}

void CFTooltip::Show(CFResource* resource, const char* module, const char* effect) {
    // A tooltip already shown keeps its animation; Hide must run before another Show.
    if (m_animation != nullptr) {
        return;
    }
    m_animation = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_animation->Load(resource, module, effect);
    m_animation->SetVisible(true, true);
    // Only x is tested: an unset x means the centre, whatever y holds.
    if (m_x == NO_POSITION) {
        m_animation->SetPosition(SCREEN_CENTER_X, SCREEN_CENTER_Y, true);
    } else {
        m_animation->SetPosition(std::round(m_x), std::round(m_y), true);
    }
    KeepOnScreen();
    m_animation->Play(false);
}

void CFTooltip::KeepOnScreen() {
    // The bounds use the last frame, and objects with zero or negative size are skipped; with no
    // sized object the tooltip stays where it is.
    const int last = m_animation->GetFrameCount() - 1;
    bool any = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    for (int object = 0; object < m_animation->GetObjectCount(); ++object) {
        const CFVector size = m_animation->GetObjectSize(object, last);
        if (size.x <= 0.0f || size.y <= 0.0f) {
            continue;
        }
        const CFVector corner = m_animation->GetObjectTopLeft(object, last);
        left = any ? std::min(left, corner.x) : corner.x;
        top = any ? std::min(top, corner.y) : corner.y;
        right = any ? std::max(right, corner.x + size.x) : corner.x + size.x;
        bottom = any ? std::max(bottom, corner.y + size.y) : corner.y + size.y;
        any = true;
    }
    if (!any) {
        return;
    }
    // An overhang on the left or top wins over one on the right or bottom. Left -12 gives dx 12;
    // right 815 on the 800-wide screen gives dx -15; a tooltip wider than the screen ends with its
    // left edge on screen.
    const float dx = left < 0.0f ? -left : std::min(0.0f, SCREEN_WIDTH - right);
    const float dy = top < 0.0f ? -top : std::min(0.0f, SCREEN_HEIGHT - bottom);
    if (dx != 0.0f || dy != 0.0f) {
        m_animation->SetPosition(m_animation->GetX() + std::round(dx), m_animation->GetY() + std::round(dy), true);
    }
}

void CFTooltip::Hide() {
    delete m_animation;
    m_animation = nullptr;
}

void CFTooltip::Update(float dt) {
    // The layer advances only while an animation is shown.
    if (m_animation != nullptr) {
        m_layer->Update(dt);
    }
}

void CFTooltip::Render() {
    if (m_animation != nullptr) {
        m_layer->Render();
    }
}
