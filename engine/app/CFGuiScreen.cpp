// Dialog screens.
#include "engine/app/CFGuiScreen.h"

#include <cstring>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("GuiScreen");

namespace {

bool HasPrefix(const std::string& name, const char* prefix) {
    return name.compare(0, std::strlen(prefix), prefix) == 0;
}

// The result a standard button's name stands for, 0 for any other name.
int StandardResult(const char* name) {
    const struct {
        const char* name;
        int result;
    } standard[] = {{"bt_ok", CFGuiScreen::RESULT_OK},
                    {"bt_yes", CFGuiScreen::RESULT_YES},
                    {"bt_no", CFGuiScreen::RESULT_NO},
                    {"bt_cancel", CFGuiScreen::RESULT_CANCEL}};
    for (const auto& s : standard) {
        if (std::strcmp(name, s.name) == 0) {
            return s.result;
        }
    }
    return 0;
}

// Gives a new button or check box its look: the layout's child when given, else its own animation.
void Dress(CFAnimatedObject* widget, CFAnimation* visual, const char* module, const std::string& effect) {
    if (visual != nullptr) {
        widget->AttachAnimation(visual);
    } else {
        widget->AddAnimation(module, effect.c_str());
    }
}

} // namespace

CFGuiScreen::CFGuiScreen() : m_layer(new CFAnimationLayer()) {}

CFGuiScreen::~CFGuiScreen() {
    GetController()->RemoveAll();
    for (CFButton* button : m_buttons) {
        delete button;
    }
    m_buttons.clear();
    for (CFCheckBox* box : m_checkBoxes) {
        delete box;
    }
    m_checkBoxes.clear();
    for (CFSlider* slider : m_sliders) {
        delete slider;
    }
    m_sliders.clear();
    delete m_main;
    m_main = nullptr;
    delete m_layer;
    m_layer = nullptr;
}

CFResource* CFGuiScreen::Resources() {
    if (m_resource == nullptr && CFEngine::GetExisting() != nullptr) {
        m_resource = CFEngine::GetExisting()->GetResources();
    }
    return m_resource;
}

void CFGuiScreen::Build(const char* module, bool fromMain) {
    SetName(module);
    m_builtFromMain = fromMain ? 1 : 0;
    CFResource* resources = Resources();
    delete m_main;
    m_main = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    if (resources != nullptr) {
        m_main->Load(resources, GetName(), "main");
    }
    m_main->SetVisible(true, true);
    if (!fromMain) {
        const CModule* found = resources != nullptr ? resources->FindModule(GetName()) : nullptr;
        if (found != nullptr) {
            // Widgets are made from a copy of the names: building them may not touch the module, but the
            // list must not move under the walk either way.
            std::vector<std::string> effects;
            for (const CFEffect& effect : found->effects) {
                effects.push_back(effect.name);
            }
            for (const std::string& effect : effects) {
                AddWidget(nullptr, GetName(), effect);
            }
        }
    } else {
        for (int object = 0; object < m_main->GetObjectCount(); ++object) {
            const int count = m_main->CountSubstituted(object);
            for (int n = 0; n < count; ++n) {
                CFAnimation* child = m_main->GetSubstituted(object, n);
                if (child == nullptr) {
                    if (m_missingChildLogged == 0) {
                        m_missingChildLogged = 1;
                        LOG.Error(m_hge, "dialog %s lacks child %d of object %d; no widget for it",
                                  GetName(), n, object);
                    }
                    continue;
                }
                AddWidget(child, nullptr, child->GetEffectName());
            }
        }
    }
    GetController()->Disable();
}

// A widget for a visual named effect: the child animation `visual` when given, else a new animation of
// (module, effect). Names without a widget prefix are not widgets.
void CFGuiScreen::AddWidget(CFAnimation* visual, const char* module, const std::string& effect) {
    CFObject* widget = nullptr;
    if (HasPrefix(effect, "bt_")) {
        auto* button = new CFButton(m_resource);
        Dress(button, visual, module, effect);
        AddButton(button);
        widget = button;
    } else if (HasPrefix(effect, "cb_")) {
        auto* box = new CFCheckBox(m_resource);
        Dress(box, visual, module, effect);
        m_checkBoxes.push_back(box);
        widget = box;
    } else if (HasPrefix(effect, "sl_")) {
        auto* slider = new CFSlider(m_resource, GetController()->GetMouse());
        if (visual != nullptr) {
            slider->AttachTrack(visual);
        } else {
            slider->AddTrack(module, effect.c_str());
        }
        m_sliders.push_back(slider);
        widget = slider;
    }
    if (widget != nullptr) {
        GetController()->AddObject(widget);
    }
}

void CFGuiScreen::AddButton(CFButton* button) {
    // The click sound comes after the look, so the look gives the button its rectangle and name.
    button->AddClickSound();
    m_buttons.push_back(button);
}

void CFGuiScreen::PlayMain(const char* part) {
    if (m_main == nullptr) {
        if (m_noBodyLogged == 0) {
            m_noBodyLogged = 1;
            LOG.Error(m_hge, "dialog %s has no body to play %s on; it was never built", GetName(), part);
        }
        return;
    }
    m_main->Stop(false);
    m_main->PlayPart(part, false);
}

bool CFGuiScreen::IsMainPlaying() const {
    return m_main != nullptr && m_main->IsPlaying();
}

void CFGuiScreen::Show() {
    PlayMain("show");
    m_state = STATE_SHOWING;
}

void CFGuiScreen::Hide() {
    PlayMain("hide");
    m_state = STATE_HIDING;
}

void CFGuiScreen::Close(int nextScreen, bool atOnce) {
    m_nextScreen = nextScreen;
    // A closing dialog takes no more clicks: a second one would overwrite the result.
    GetController()->Disable();
    if (atOnce) {
        if (m_main != nullptr) {
            m_main->Stop(false);
        }
        Finish();
        return;
    }
    PlayMain("hide");
    m_state = STATE_CLOSING;
}

void CFGuiScreen::Finish() {
    if (m_ownerDriven != 0 && m_inOwnUpdate == 0) {
        // Closed now, the parent's children walk would free the dialog before its owner looks at it.
        m_finishPending = 1;
        return;
    }
    m_finishPending = 0;
    SetClosed(true);
    m_state = STATE_FINISHED;
    CFEngine* engine = CFEngine::GetExisting();
    if (m_nextScreen != -1 && engine != nullptr && engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(m_nextScreen);
    }
}

void CFGuiScreen::SetupStandardButtons(int nextScreen, bool atOnce) {
    m_nextScreen = nextScreen;
    m_closeAtOnce = atOnce ? 1 : 0;
    const bool subscribed = m_standardButtonsSet != 0;
    m_standardButtonsSet = 1;
    int closing = 0;
    for (CFButton* button : m_buttons) {
        const int result = StandardResult(button->GetName());
        if (result == 0) {
            continue;
        }
        ++closing;
        if (!subscribed) {
            button->SetTag(result);
            button->m_clickEvent += MakeDelegate(this, &CFGuiScreen::OnButtonClick);
        }
    }
    if (closing == 0) {
        LOG.Error(m_hge, "dialog %s has no bt_ok, bt_yes, bt_no or bt_cancel button and could never "
                  "close; it finishes at once",
                  GetName());
        Finish();
    }
}

void CFGuiScreen::OnButtonClick(CFObject* sender, int) {
    if (m_state == STATE_CLOSING || m_state == STATE_FINISHED || m_finishPending != 0) {
        return;
    }
    GetOwnResult().value = sender->GetTag();
    Close(m_nextScreen, m_closeAtOnce != 0);
}

void CFGuiScreen::SetTextVariable(const char* suffix, const wchar_t* text) {
    std::string key = std::string(GetName()) + suffix;
    CFResource* resources = Resources();
    if (resources == nullptr || !resources->SetTextW(key.c_str(), text)) {
        LOG.Error(m_hge, "no text entry %s for dialog %s", key.c_str(), GetName());
    }
}

void CFGuiScreen::SetTitle(const wchar_t* text) {
    SetTextVariable("_title", text);
}

void CFGuiScreen::SetPrompt(const wchar_t* text) {
    SetTextVariable("_prompt", text);
}

void CFGuiScreen::ShowModal(CFGuiScreen* dialog) {
    if (dialog == nullptr) {
        return;
    }
    SetActive(false);
    AddChild(dialog);
    dialog->SetVisible(true);
    dialog->SetActive(true);
    dialog->Show();
}

CFGuiScreen* CFGuiScreen::ShowMessage(const char* module) {
    auto* dialog = new CFGuiScreen();
    dialog->SetResource(Resources());
    dialog->m_ownerDriven = 1;
    dialog->Build(module, true);
    dialog->SetupStandardButtons(-1, false);
    ShowModal(dialog);
    return dialog;
}

CFGuiScreen* CFGuiScreen::ShowMessage(const char* module, const wchar_t* title) {
    CFGuiScreen* dialog = ShowMessage(module);
    dialog->SetTitle(title);
    return dialog;
}

CFGuiScreen* CFGuiScreen::ShowMessage(const char* module, const wchar_t* title, const wchar_t* prompt) {
    CFGuiScreen* dialog = ShowMessage(module, title);
    dialog->SetPrompt(prompt);
    return dialog;
}

void CFGuiScreen::Update(float dt) {
    const u8 outer = m_inOwnUpdate;
    m_inOwnUpdate = 1;
    if (!HasUpdatedThisFrame()) {
        CFScreen::Update(dt);
    }
    m_layer->Update(dt);
    if (m_finishPending != 0) {
        Finish();
    }
    const bool playing = IsMainPlaying();
    if (m_state == STATE_SHOWING && !playing) {
        m_state = STATE_SHOWN;
        GetController()->Enable();
    } else if (m_state == STATE_HIDING && !playing) {
        m_state = STATE_HIDDEN;
        GetController()->Disable();
    } else if (m_state == STATE_CLOSING && !playing) {
        SetClosed(true);
        m_state = STATE_FINISHED;
        GetController()->Disable();
        if (m_main != nullptr) {
            m_main->Stop(true);
        }
        Finish();
    }
    m_inOwnUpdate = outer;
}

void CFGuiScreen::Render() {
    if (!HasRenderedThisFrame()) {
        CFScreen::Render();
    }
    m_layer->Render();
}
