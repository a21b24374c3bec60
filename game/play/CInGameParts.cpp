// The in-game screen's own-piece parts: potion, mana indicator and the computer's cursor.
#include "game/play/CInGameParts.h"

#include "game/play/CCpuMouse.h"
#include "game/play/CGameProcess.h"
#include "game/play/CMagicScroll.h"
#include "game/play/CManaIndicator.h"
#include "game/play/CPotion.h"

CInGameParts::CInGameParts() : m_cursor(new CCpuMouse()) {}

CInGameParts::~CInGameParts() {
    DeleteLevelParts();
    delete m_cursor;
}

IInGameParts* CInGameParts::Create() { return new CInGameParts(); }

void CInGameParts::BuildPotionAndMana(bool isDuel) {
    DeleteLevelParts();
    m_potion = new CPotion(isDuel);
    m_mana = new CManaIndicator(isDuel);
}

void CInGameParts::BuildSpellPanel(bool) {
    delete m_scroll;
    CGameProcess* game = CGameProcess::GetInstance();
    m_scroll = new CMagicScroll(m_mana, game != nullptr ? game->GetField() : nullptr);
}

void CInGameParts::DeleteLevelParts() {
    delete m_scroll;
    m_scroll = nullptr;
    delete m_potion;
    m_potion = nullptr;
    delete m_mana;
    m_mana = nullptr;
}

void CInGameParts::Update(float dt) {
    if (m_potion != nullptr) {
        m_potion->Update(dt);
    }
    if (m_mana != nullptr) {
        m_mana->Update(dt);
    }
    if (m_scroll != nullptr) {
        m_scroll->Update(dt);
    }
    m_cursor->Update(dt);
}

void CInGameParts::RenderPotion() {
    if (m_potion != nullptr) {
        m_potion->Render();
    }
}

void CInGameParts::RenderPanels() {
    if (m_scroll != nullptr) {
        m_scroll->Render();
    }
    if (m_mana != nullptr) {
        m_mana->Render();
    }
}

void CInGameParts::RenderCursor() { m_cursor->Render(); }

bool CInGameParts::IsPotionEmpty() { return m_potion != nullptr && m_potion->IsEmpty(); }

void CInGameParts::SetPotionPaused(bool paused) {
    if (m_potion != nullptr) {
        m_potion->SetPaused(paused);
    }
}

void CInGameParts::TogglePotionPause() {
    if (m_potion != nullptr) {
        m_potion->SetPaused(!m_potion->IsPaused());
    }
}

int CInGameParts::GetMana(int side) { return m_mana != nullptr ? m_mana->GetMana(side) : 0; }

void CInGameParts::SetMana(int side, int mana) {
    if (m_mana != nullptr) {
        m_mana->SetMana(mana, side);
    }
}

void CInGameParts::AddMana(int side, int amount, float x, float y) {
    if (m_mana != nullptr) {
        m_mana->Add(x, y, side, amount, true);
    }
}

void CInGameParts::OpenMenu() {}
void CInGameParts::OpenRules() {}
void CInGameParts::OpenNoMoreMoves() {}
void CInGameParts::UpdateDialog(float) {}
void CInGameParts::RenderDialog() {}
