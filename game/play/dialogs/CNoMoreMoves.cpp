// The no-more-moves dialog.
#include "game/play/dialogs/CNoMoreMoves.h"

#include "engine/gui/CFButton.h"
#include "game/play/dialogs/CDuelOptions.h"
#include "game/play/scene/CPlayScene.h"

// Both buttons are children of layout object 3, picked by the child index equal to their tag (0
// duel, 1 restart). Their visuals stay stopped until the buttons are built.
CNoMoreMoves::CNoMoreMoves(CPlayScene& scene)
    : m_scene(scene), m_dialog(MODULE, EFFECT, false), m_duelVisual(m_dialog.Child(BUTTONS_OBJECT, TAG_DUEL)),
      m_restartVisual(m_dialog.Child(BUTTONS_OBJECT, TAG_RESTART)) {
    CFDialog::StopAll({m_duelVisual, m_restartVisual});
}

CNoMoreMoves::~CNoMoreMoves() {
    // The duel options stand over the dialog's own layout: they go first.
    m_duelOptions.reset();
}

// The layer keeps animating while duel options are open, but only the options take input. Once
// they report closed they are deleted, and the buttons run again from the next frame.
void CNoMoreMoves::Update(float dt) {
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        m_duelButton = m_dialog.Add<CFButton>(m_duelVisual, TAG_DUEL, MakeDelegate(this, &CNoMoreMoves::OnClick));
        m_restartButton =
            m_dialog.Add<CFButton>(m_restartVisual, TAG_RESTART, MakeDelegate(this, &CNoMoreMoves::OnClick));
    }
    m_dialog.UpdateLayer(dt);
    if (m_duelOptions != nullptr) {
        m_duelOptions->Update(dt);
        if (m_duelOptions->IsClosed()) {
            m_duelOptions.reset();
        }
        return;
    }
    m_dialog.UpdateWidgets(dt);
}

void CNoMoreMoves::Render() {
    m_dialog.Render(false);
    if (m_duelOptions != nullptr) {
        m_duelOptions->Render();
    }
}

// Any sender other than the duel button, null included, counts as restart.
void CNoMoreMoves::OnClick(CFObject* sender, int) {
    if (sender != nullptr && sender->GetTag() == TAG_DUEL) {
        if (m_duelOptions == nullptr) {
            m_duelOptions = std::make_unique<CDuelOptions>();
        }
        m_scene.SetDuelStartedFromNoMoves(true);
        return;
    }
    m_dialog.Close(true);
    m_scene.RequestRestart();
}
