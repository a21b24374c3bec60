// A widget's tooltip.
#include "engine/gui/CFTooltip.h"

#include <cmath>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFObject.h"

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
    if (m_animation != nullptr) {
        return;
    }
    m_animation = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_animation->Load(resource, module, effect);
    m_animation->SetVisible(true, true);
    if (m_x == NO_POSITION) {
        m_animation->SetPosition(SCREEN_CENTER_X, SCREEN_CENTER_Y, true);
    } else {
        m_animation->SetPosition(std::round(m_x), std::round(m_y), true);
    }
    m_animation->Play(false);
}

void CFTooltip::Hide() {
    delete m_animation;
    m_animation = nullptr;
}

void CFTooltip::Update(float dt) {
    if (m_animation != nullptr) {
        m_layer->Update(dt);
    }
}

void CFTooltip::Render() {
    if (m_animation != nullptr) {
        m_layer->Render();
    }
}
