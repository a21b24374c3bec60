// The mana of both sides (0 the player, 1 the computer in a duel) shown on the in-game background. Won
// mana flies there as a spark and counts only when it lands; spells spend it; the player's mana is
// carried from level to level through the profile.
#pragma once

#include <memory>
#include <vector>

class CFAnimation;
class CFAnimationLayer;
class CManaFly;
class CPlayScene;

class CManaIndicator {
public:
    static constexpr int SIDES = 2;

    // Takes its panel from the scene's background ("mana_indicator" single, "mana_indicator_2" duel,
    // the other one hidden), plays "normal" on it, and starts both sides at 0.
    CManaIndicator(CPlayScene& scene, bool isDuel);
    // Deletes the flies in flight, then the layer (the panels belong to the background).
    ~CManaIndicator();
    CManaIndicator(const CManaIndicator&) = delete;
    // True when it shows both sides of a duel.
    bool IsDuel() const { return m_isDuel; }
    CManaIndicator& operator=(const CManaIndicator&) = delete;

    // Sets a side's mana; the mana still in flight is dropped.
    void SetMana(int amount, int side);
    // Mana won at (x, y) in logical pixels: with animate a spark flies from there to the panel and the
    // amount counts when it lands; without, it counts at once. Returns the side's mana now (in flight
    // not included).
    int Add(float x, float y, int side, int amount, bool animate);
    // The side's mana, without the mana in flight.
    int GetMana(int side) const { return m_mana[Index(side)]; }
    // The side's mana still flying to the panel: won, counted when it lands.
    int GetManaInFlight(int side) const;
    // Spells: the side's mana falls by amount (the caller checks the cost first).
    void Spend(int amount, int side);

    // Moves the flies; a landed fly adds its mana (the first of a flight flashes the panel).
    void Update(float dt);
    // The layer, then every fly.
    void Render();

    CFAnimation* GetIndicator() const { return m_indicator; }
    const std::vector<std::unique_ptr<CManaFly>>& GetFlies() const { return m_flies; }

private:
    static int Index(int side) { return side == 1 ? 1 : 0; }
    void DeleteFlies();
    void UpdateTexts();

    CFAnimation* m_indicator = nullptr;
    std::unique_ptr<CFAnimationLayer> m_layer;
    int m_mana[SIDES] = {0, 0};
    bool m_isDuel = false;
    std::vector<std::unique_ptr<CManaFly>> m_flies;
};
