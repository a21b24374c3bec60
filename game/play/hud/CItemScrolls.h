// The item-scroll panel: the level's goals, per chip colour 0..5 how many chips the player (side 0)
// and, in a duel, the computer (side 1) must still remove, shown as icons with counts and (for the
// player) progress bars on two scroll parts of the in-game background. The boards count removed chips
// down; a side whose goals are all met has won the level.
#pragma once

#include <memory>

class CFAnimation;
class CFAnimationLayer;
class CPlayScene;

class CItemScrolls {
public:
    static constexpr int SIDES = 2;
    static constexpr int COLOURS = 6;
    static constexpr int NO_GOAL = -1;
    static constexpr int SOUND_GOAL_MET = 22;
    static constexpr int SOUND_SCROLLS = 23;

    // Takes its parts from the scene's background ("item_scroll_1s" single, "item_scroll_2s" duel) and
    // starts both sides from the current level record's goals; `scene` (it outlives the panel) hears of
    // the goals met.
    CItemScrolls(CPlayScene& scene, bool isDuel);
    // Deletes the particle animation, then the layer (the parts belong to the background).
    ~CItemScrolls();
    CItemScrolls(const CItemScrolls&) = delete;
    CItemScrolls& operator=(const CItemScrolls&) = delete;

    // Starts a side from six goal counts (NO_GOAL: that colour need not be removed).
    void Reset(const int* goals, int side);
    // One chip of a colour was removed by a side; true when that colour's goal was met by this call.
    // Colours whose goal was NO_GOAL or 0 from the start are left alone.
    bool Collected(int colour, int side);
    int GetRemaining(int colour, int side) const;
    // Chips still to remove over all colours with a goal.
    int TotalRemaining(int side) const;
    bool AllDone(int side) const { return TotalRemaining(side) == 0; }
    // The colour whose icon holds (x, y), edges included, or -1; the search stops at the first colour
    // without a goal.
    int HitTest(float x, float y, int side) const;

    void ShowScrolls();
    void HideScrolls();
    bool IsShown() const { return m_scrollsShown; }
    bool IsScrollAtRest() const;
    // Sparkles around a colour's icon (side 0).
    void ShowParticle(int colour);
    void HideParticle();

    // Writes the texts when counts changed; updates the particle layer.
    void Update(float dt);
    void Render();

    CFAnimation* GetIcon(int colour, int side) const { return m_sides[Index(side)].icons[Clamp(colour)]; }
    CFAnimation* GetProgress(int colour) const { return m_sides[0].progress[Clamp(colour)]; }
    CFAnimation* GetParticle() const { return m_particle.get(); }
    CFAnimation* GetBonusIcon() const { return m_bonusIcon; }

private:
    struct SideRecord {
        CFAnimation* scroll = nullptr;
        CFAnimation* part = nullptr;
        CFAnimation* icons[COLOURS] = {};
        CFAnimation* progress[COLOURS] = {};
        int remaining[COLOURS] = {NO_GOAL, NO_GOAL, NO_GOAL, NO_GOAL, NO_GOAL, NO_GOAL};
        int initial[COLOURS] = {NO_GOAL, NO_GOAL, NO_GOAL, NO_GOAL, NO_GOAL, NO_GOAL};
        int goalKinds = 0;
    };
    static int Index(int side) { return side == 1 ? 1 : 0; }
    static int Clamp(int colour) { return colour < 0 ? 0 : (colour >= COLOURS ? COLOURS - 1 : colour); }
    void WriteTexts();

    CPlayScene& m_scene;
    SideRecord m_sides[SIDES];
    CFAnimation* m_bonusIcon = nullptr;
    bool m_isDuel = false;
    bool m_scrollsShown = false;
    std::unique_ptr<CFAnimation> m_particle;
    std::unique_ptr<CFAnimationLayer> m_layer;
    bool m_textsDirty = false;
};
