// A spark of won mana flying from where it was won to the mana indicator; the mana counts when it lands.
#pragma once

#include <cstdint>

#include "game/play/hud/CMover.h"

class CFAnimation;

class CManaFly : public CMover {
public:
    static constexpr float SPEED = 500.0f;
    static constexpr float DWELL = 0.25f;

    // Carries 1 mana for side 0; the spark ("Interface", "mana_fly") plays on the mover's layer.
    CManaFly();
    // Deletes the spark.
    ~CManaFly() override;

    // Moves the spark with the mover.
    void SetPos(float x, float y) override;

    void SetAmount(int amount) { m_amount = amount; }
    int GetAmount() const { return m_amount; }
    // 0 the player, 1 the computer.
    void SetSide(int side) { m_side = side == 1 ? 1 : 0; }
    int GetSide() const { return m_side; }
    // Set on the fly that left while no other was in flight: its landing flashes the indicator.
    void SetFirst(bool first) { m_first = first ? 1 : 0; }
    bool IsFirst() const { return m_first != 0; }
    CFAnimation* GetAnimation() const { return m_animation; }

private:
    std::uint8_t m_side = 0;
    std::uint8_t m_first = 0;
    int m_amount = 1;
    CFAnimation* m_animation = nullptr;
};
