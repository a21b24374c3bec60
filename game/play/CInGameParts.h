// The in-game screen's parts that live in pieces of their own, as the game builds them: the potion, the
// mana indicator, the spell panel, the computer's cursor and the dialogs over the play (in-game menu,
// rules, no-more-moves; one at a time).
#pragma once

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

    CPotion* GetPotion() override { return m_potion; }
    CManaIndicator* GetManaIndicator() override { return m_mana; }
    CIngameMenu* GetMenu() const { return m_menu; }
    CRules* GetRules() const { return m_rules; }
    CNoMoreMoves* GetNoMoreMoves() const { return m_noMoreMoves; }
    CMagicScroll* GetMagicScroll() const { return m_scroll; }

private:
    CPlayScene& m_scene;
    CPotion* m_potion = nullptr;
    CManaIndicator* m_mana = nullptr;
    CMagicScroll* m_scroll = nullptr;
    CCpuMouse* m_cursor;
    CIngameMenu* m_menu = nullptr;
    CRules* m_rules = nullptr;
    CNoMoreMoves* m_noMoreMoves = nullptr;
};
