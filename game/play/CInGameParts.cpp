// The in-game screen's own-piece parts: potion, mana indicator, the computer's cursor and the dialogs.
#include "game/play/CInGameParts.h"

#include "game/play/dialogs/CIngameMenu.h"
#include "game/play/dialogs/CNoMoreMoves.h"
#include "game/play/dialogs/CRules.h"
#include "game/play/hud/CCpuMouse.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CManaIndicator.h"
#include "game/play/hud/CPotion.h"
#include "game/play/scene/CPlayScene.h"

// The computer's cursor is the only part made here; potion, mana indicator and spell panel stay
// null until the build calls, so every method below tests them for null and only the cursor is
// used without a test.
CInGameParts::CInGameParts(CPlayScene& scene) : m_scene(scene), m_cursor(std::make_unique<CCpuMouse>()) {}

CInGameParts::~CInGameParts() {
    // The dialogs, then the level's parts, the cursor last.
    m_menu.reset();
    m_rules.reset();
    m_noMoreMoves.reset();
    DeleteLevelParts();
    m_cursor.reset();
}

// The set is made with new; the in-game screen keeps its parts in a unique_ptr.
IInGameParts* CInGameParts::Create(CPlayScene& scene) {
    return new CInGameParts(scene);
}

void CInGameParts::BuildPotionAndMana(bool isDuel) {
    // A rebuild first drops the previous level's spell panel, potion and mana, so the spell panel
    // never outlives the indicator it reads.
    DeleteLevelParts();
    m_potion = std::make_unique<CPotion>(m_scene, isDuel);
    m_mana = std::make_unique<CManaIndicator>(m_scene, isDuel);
}

void CInGameParts::BuildSpellPanel(bool) {
    m_scroll.reset();
    // The panel is given the current mana indicator, so BuildPotionAndMana has to run first;
    // called before it, the panel gets null.
    m_scroll = std::make_unique<CMagicScroll>(m_scene, m_mana.get());
}

void CInGameParts::DeleteLevelParts() {
    // The spell panel reads the mana indicator: it goes first.
    m_scroll.reset();
    m_potion.reset();
    m_mana.reset();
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

void CInGameParts::RenderCursor() {
    m_cursor->Render();
}

bool CInGameParts::IsPotionEmpty() {
    // A level without a potion counts as not empty.
    return m_potion != nullptr && m_potion->IsEmpty();
}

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

int CInGameParts::GetMana(int side) {
    // Without an indicator every side reads 0 mana.
    return m_mana != nullptr ? m_mana->GetMana(side) : 0;
}

void CInGameParts::SetMana(int side, int mana) {
    if (m_mana != nullptr) {
        // The indicator takes the mana before the side, the other way round from this method.
        m_mana->SetMana(mana, side);
    }
}

void CInGameParts::AddMana(int side, int amount, float x, float y) {
    if (m_mana != nullptr) {
        m_mana->Add(x, y, side, amount, true);
    }
}

bool CInGameParts::IsDialogOpen() {
    return m_menu != nullptr || m_rules != nullptr || m_noMoreMoves != nullptr;
}

void CInGameParts::OpenMenu() {
    // Only one dialog at a time: a request while any dialog is open is dropped, not kept for
    // later.
    if (!IsDialogOpen()) {
        m_menu = std::make_unique<CIngameMenu>(m_scene);
    }
}

void CInGameParts::OpenRules() {
    if (!IsDialogOpen()) {
        m_rules = std::make_unique<CRules>();
    }
}

void CInGameParts::OpenNoMoreMoves() {
    // A second "no moves" while the overlay is open keeps the open one.
    if (m_noMoreMoves != nullptr) {
        return;
    }
    m_noMoreMoves = std::make_unique<CNoMoreMoves>(m_scene);
    // Requests for it that still wait would open it again after the restart (setting up a level
    // deletes the hint window, not the queue).
    if (CGiggle* giggle = m_scene.GetGiggle()) {
        giggle->DropWaiting(CGiggle::MESSAGE_NO_MOVES);
    }
}

void CInGameParts::UpdateDialog(float dt) {
    // OpenNoMoreMoves tests only its own overlay, so it can open over the menu or rules; then only
    // the menu or rules runs here until its pointer is cleared.
    if (m_menu != nullptr) {
        RunChildDialog(m_menu, dt);
    } else if (m_rules != nullptr) {
        RunChildDialog(m_rules, dt);
    } else if (m_noMoreMoves != nullptr) {
        RunChildDialog(m_noMoreMoves, dt);
    }
}

void CInGameParts::RenderDialog() {
    // Same order as UpdateDialog, so the dialog drawn is the one being updated.
    if (m_menu != nullptr) {
        m_menu->Render();
    } else if (m_rules != nullptr) {
        m_rules->Render();
    } else if (m_noMoreMoves != nullptr) {
        m_noMoreMoves->Render();
    }
}
