// The rules dialog.
#include "game/play/dialogs/CRules.h"

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "game/play/dialogs/CTutorialScreen.h"

namespace {

// The picture of each button (by tag) among the children of the buttons' object.
constexpr int PICTURE_OF_TAG[CRules::BUTTON_COUNT] = {0, 3, 1, 2};

} // namespace

CRules::CRules() : m_dialog(MODULE, EFFECT, true) {
    CFAnimation* holder = m_dialog.Child(BUTTONS_HOLDER_OBJECT, 0);
    for (int tag = 0; tag < BUTTON_COUNT; ++tag) {
        m_visuals[tag] = holder != nullptr ? m_dialog.Child(BUTTONS_OBJECT, PICTURE_OF_TAG[tag], holder) : nullptr;
    }
    // One lookup past the pages present logs the shortfall; the missing pages are then simply not shown.
    for (int i = 0; i < PAGE_COUNT; ++i) {
        m_pages[i] = m_dialog.Child(PAGES_OBJECT, i);
        if (m_pages[i] == nullptr) {
            break;
        }
    }
    ShowPage();
    for (CFAnimation* visual : m_visuals) {
        if (visual != nullptr) {
            visual->Stop(false);
        }
    }
}

CRules::~CRules() {
    // The tutorial screen stands over the rules' own layout: it goes first.
    m_tutorial.reset();
}

CFAnimation* CRules::GetPageAnimation(int index) const {
    return index >= 0 && index < PAGE_COUNT ? m_pages[index] : nullptr;
}

void CRules::ShowPage() {
    for (int i = 0; i < PAGE_COUNT; ++i) {
        if (m_pages[i] != nullptr) {
            m_pages[i]->SetVisible(i == m_page - 1, true);
        }
    }
}

void CRules::Update(float dt) {
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        for (int tag = 0; tag < BUTTON_COUNT; ++tag) {
            m_buttons[tag] = m_dialog.Add<CFButton>(m_visuals[tag], tag, MakeDelegate(this, &CRules::OnClick));
        }
    }
    if (m_tutorial != nullptr) {
        RunChildDialog(m_tutorial, dt);
        return;
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
}

void CRules::Render() {
    if (m_tutorial != nullptr) {
        m_tutorial->Render();
        return;
    }
    m_dialog.Render(false);
}

void CRules::OnClick(CFObject* sender, int) {
    int tag = sender != nullptr ? sender->GetTag() : TAG_CLOSE;
    switch (tag) {
    case TAG_TUTORIAL:
        if (m_tutorial == nullptr) {
            m_tutorial = std::make_unique<CTutorialScreen>();
        }
        break;
    case TAG_PREVIOUS:
        m_page = m_page > 1 ? m_page - 1 : PAGE_COUNT;
        ShowPage();
        break;
    case TAG_NEXT:
        m_page = m_page < PAGE_COUNT ? m_page + 1 : 1;
        ShowPage();
        break;
    default:
        m_dialog.Close(true);
        break;
    }
}
