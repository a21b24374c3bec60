// The in-game screen's parts that live in pieces of their own, as the game builds them: the potion, the
// mana indicator, the spell panel and the computer's cursor. The dialogs over the play (in-game menu,
// rules, no-more-moves) are not part of this build yet: their calls do nothing and no dialog is ever
// open.
#pragma once

#include "game/play/IInGameParts.h"

class CCpuMouse;
class CMagicScroll;
class CManaIndicator;
class CPotion;

class CInGameParts : public IInGameParts {
public:
    // The computer's cursor lives as long as the parts; potion and mana indicator per level.
    CInGameParts();
    ~CInGameParts() override;
    CInGameParts(const CInGameParts&) = delete;
    CInGameParts& operator=(const CInGameParts&) = delete;

    // A new set for the in-game screen (its parts factory).
    static IInGameParts* Create();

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
    bool IsDialogOpen() override { return false; }
    bool IsNoMoreMovesOpen() override { return false; }
    void UpdateDialog(float dt) override;
    void RenderDialog() override;

    CPotion* GetPotion() const { return m_potion; }
    CManaIndicator* GetManaIndicator() const { return m_mana; }
    CMagicScroll* GetMagicScroll() const { return m_scroll; }

private:
    CPotion* m_potion = nullptr;
    CManaIndicator* m_mana = nullptr;
    CMagicScroll* m_scroll = nullptr;
    CCpuMouse* m_cursor;
};
