// The spell panel of the in-game screen: a scroll that unrolls with three spell buttons (swap, shuffle,
// recolour), each with a ruby that shows how strong the spell has grown by the current level and a text
// with its mana cost. The regular board opens it for the player's turn, reads the spell the player chose,
// casts it and clears the choice; the computer's pointer moves to its buttons in a duel. One exists per
// level while the in-game screen builds its parts; it is the process-wide spell panel while it lives.
#pragma once

#include <memory>

class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFObject;
class CFObjectController;
class CManaIndicator;
class CPlayScene;

class CMagicScroll {
public:
    static constexpr int SPELLS = 3;
    static constexpr int SPELL_SWAP = 0;
    static constexpr int SPELL_SHUFFLE = 1;
    static constexpr int SPELL_RECOLOUR = 2;
    static constexpr int SOUND_SCROLL = 23;
    static constexpr int SOUND_SELECT = 26;
    static constexpr int MESSAGE_RECOLOUR_NOTICE = 43;
    static constexpr int TUTORIAL_RECOLOUR_NOTICE = 10;
    static constexpr int HINT_STATE_STUCK = 20;
    static constexpr int HINT_STATE_BEFORE_END = 21;

    // The panel on the scene's background part "magic_scroll", rolled up with no spell chosen; the spell
    // levels follow the scene's level number, the cost texts the current level record; a level without a
    // third spell (cost 0) hides its button and ruby. `scene` (it outlives the panel) answers for the
    // board's turn; `mana` (not owned, may be null) is the mana the costs are checked against.
    CMagicScroll(CPlayScene& scene, CManaIndicator* mana);
    // Deletes the buttons, the controller and the layer (the scroll's parts belong to the background).
    ~CMagicScroll();
    CMagicScroll(const CMagicScroll&) = delete;
    CMagicScroll& operator=(const CMagicScroll&) = delete;

    // The process-wide spell panel, or null.
    static CMagicScroll* GetInstance() { return s_instance; }
    // The strength (0, 1 or 2) of spell index 0..2 at a level number.
    static int SpellLevelAt(int spell, int levelNumber);

    // The layer and the buttons (dt in seconds); the buttons take clicks once the scroll has unrolled.
    void Update(float dt);
    void Render();
    // Unrolls the scroll (the board's turn starts) / rolls it back up.
    void Open();
    void Close();
    // Rolled up at its first frame, input off, no spell chosen.
    void Reset();
    // Drops the chosen spell: the spell cursor hides and every button shows its normal look again.
    void ClearSelection();

    bool IsOpen() const { return m_open; }
    // True while the scroll does not move.
    bool IsIdle() const;
    // The chosen spell index, -1 for none.
    int GetSelected() const { return m_selected; }
    // The current level record's mana cost of spell index 0..2 (0 outside).
    static int GetCost(int spell);
    // Sets (x, y) to the top-left of the spell's button and adds half its size (whole pixels): where the
    // computer's pointer aims.
    void GetButtonCentre(int spell, float& x, float& y) const;
    int GetSpellLevel(int spell) const { return m_spellLevel[Clamp(spell)]; }

    // What the board and tests reach.
    CFButton* GetButton(int spell) const { return m_buttons[Clamp(spell)].get(); }
    CFAnimation* GetRuby(int spell) const { return m_rubies[Clamp(spell)]; }
    CFAnimation* GetScroll() const { return m_scroll; }
    CFAnimation* GetIndicator() const { return m_indicator; }
    CFObjectController* GetController() const { return m_controller.get(); }
    CManaIndicator* GetManaIndicator() const { return m_mana; }

private:
    static int Clamp(int spell) { return spell < 0 ? 0 : (spell >= SPELLS ? SPELLS - 1 : spell); }
    int PlayerMana() const;
    void OnSpellClick(CFObject* sender, int button);
    CFAnimation* SpellCursor() const;

    static CMagicScroll* s_instance;

    CPlayScene& m_scene;

    int m_spellLevel[SPELLS] = {0, 0, 0};
    std::unique_ptr<CFAnimationLayer> m_layer;
    CFAnimation* m_scroll = nullptr;
    CFAnimation* m_rubies[SPELLS] = {};
    CFAnimation* m_indicator = nullptr;
    bool m_open = false;
    std::unique_ptr<CFObjectController> m_controller;
    std::unique_ptr<CFButton> m_buttons[SPELLS];
    int m_selected = -1;
    CManaIndicator* m_mana;
};
