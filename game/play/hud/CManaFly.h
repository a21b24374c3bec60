// A spark of won mana flying from where it was won to the mana indicator; the mana counts when it lands.
#pragma once

#include "game/play/hud/CMover.h"

class CManaFly : public CMover {
public:
    static constexpr float SPEED = 500.0f;
    static constexpr float DWELL = 0.25f;

    // Carries 1 mana for side 0; the spark ("Interface", "mana_fly") is the mover's picture.
    CManaFly();

    void SetAmount(int amount) { m_amount = amount; }
    int GetAmount() const { return m_amount; }
    // 0 the player, 1 the computer.
    void SetSide(int side) { m_side = side == 1 ? 1 : 0; }
    int GetSide() const { return m_side; }
    // Set on the fly that left while no other was in flight: its landing flashes the indicator.
    void SetFirst(bool first) { m_first = first; }
    bool IsFirst() const { return m_first; }

private:
    int m_side = 0;
    bool m_first = false;
    int m_amount = 1;
};
