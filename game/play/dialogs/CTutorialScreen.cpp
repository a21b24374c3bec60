// The tutorial screen.
#include "game/play/dialogs/CTutorialScreen.h"

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/Hge.h"

// The part on HIDDEN_OBJECT is hidden at once, before the show step starts.
CTutorialScreen::CTutorialScreen() : m_dialog(MODULE, EFFECT, true), m_closeVisual(m_dialog.Child(CLOSE_OBJECT, 0)) {
    if (CFAnimation* hidden = m_dialog.Child(HIDDEN_OBJECT, 0)) {
        hidden->SetVisible(false, true);
    }
    CFDialog::StopAll({m_closeVisual});
}

void CTutorialScreen::Update(float dt) {
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        m_closeButton = m_dialog.Add<CFButton>(m_closeVisual, 0, MakeDelegate(this, &CTutorialScreen::OnClick));
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
}

void CTutorialScreen::Render() {
    // Clipping is turned off and the whole frame is cleared to 0, so neither the play nor the
    // rules dialog beneath shows through. Without a host, only the layer is drawn.
    if (Hge* host = PlayServices::Host()) {
        host->SetClipping(0, 0, 0, 0);
        host->Clear(0);
    }
    m_dialog.Render(false);
}

// Any click starts the hide step. IsFinished turns true only after that step ends.
void CTutorialScreen::OnClick(CFObject*, int) {
    m_dialog.Close(true);
}
