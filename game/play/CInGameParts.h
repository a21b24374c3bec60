// The in-game screen's parts that live in pieces of their own, as the game builds them: the potion, the
// mana indicator, the spell panel, the computer's cursor and the dialogs over the play (in-game menu,
// rules, no-more-moves; one at a time).
#pragma once

#include <memory>

#include "game/play/scene/IInGameParts.h"

class CCpuMouse;
class CIngameMenu;
class CMagicScroll;
class CNoMoreMoves;
class CRules;
class CManaIndicator;
class CPlayScene;
class CPotion;

class CInGameParts : public IInGameParts {
public:
    // The computer's cursor lives as long as the parts; potion and mana indicator per level. Every part
    // is built on `scene`, the in-game screen that holds these parts.
    explicit CInGameParts(CPlayScene& scene);
    ~CInGameParts() override;
    CInGameParts(const CInGameParts&) = delete;
    CInGameParts& operator=(const CInGameParts&) = delete;

    // A new set for the in-game screen `scene` (its parts factory).
    static IInGameParts* Create(CPlayScene& scene);

    void BuildPotionAndMana(bool isDuel) override;
    void BuildSpellPanel(bool isDuel) override;
    void DeleteLevelParts() override;
    void Update(float dt) override;
    void RenderPotion() override;
    void RenderPanels() override;
    void RenderCursor() override;
    bool IsPotionEmpty() override;
    void SetPotionPaused(bool paused) override;
    void TogglePotionPause() override;
    int GetMana(int side) override;
    void SetMana(int side, int mana) override;
    void AddMana(int side, int amount, float x, float y) override;
    void OpenMenu() override;
    void OpenRules() override;
    void OpenNoMoreMoves() override;
    bool IsDialogOpen() override;
    bool IsNoMoreMovesOpen() override { return m_noMoreMoves != nullptr; }
    void UpdateDialog(float dt) override;
    void RenderDialog() override;

    CPotion* GetPotion() override { return m_potion.get(); }
    CManaIndicator* GetManaIndicator() override { return m_mana.get(); }
    CIngameMenu* GetMenu() const { return m_menu.get(); }
    CRules* GetRules() const { return m_rules.get(); }
    CNoMoreMoves* GetNoMoreMoves() const { return m_noMoreMoves.get(); }
    CMagicScroll* GetMagicScroll() const { return m_scroll.get(); }

private:
    CPlayScene& m_scene;
    std::unique_ptr<CPotion> m_potion;
    std::unique_ptr<CManaIndicator> m_mana;
    std::unique_ptr<CMagicScroll> m_scroll;
    std::unique_ptr<CCpuMouse> m_cursor;
    std::unique_ptr<CIngameMenu> m_menu;
    std::unique_ptr<CRules> m_rules;
    std::unique_ptr<CNoMoreMoves> m_noMoreMoves;
};
