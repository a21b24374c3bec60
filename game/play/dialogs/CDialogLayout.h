// What the dialogs over the play have in common: a layout on a layer of its own at the screen centre,
// a widget root on the engine's mouse, the "show" that must end before the widgets exist, and the
// "hide" after which the dialog is finished. The dialog keeps one of these, builds its widgets through it
// when Step says so, and leaves them to it: they are deleted with it.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Delegates.h"
#include "game/play/scene/PlayServices.h"

class CFAnimation;
class CFAnimationLayer;
class CFObject;
class CFObjectController;

class CDialogLayout {
public:
    static constexpr int PHASE_SHOWING = 0; // "show" playing, no widgets yet
    static constexpr int PHASE_CLOSING = 1; // "hide" playing
    static constexpr int PHASE_RUNNING = 2;

    using ClickHandler = IDelegate<CFObject*, int>;

    // Loads (module, effect), shows it with its children and starts "show". With childrenFollow false
    // the children no longer follow the layout's playback from the start.
    CDialogLayout(const char* module, const char* effect, bool childrenFollow);
    // Deletes the widgets, the layout, the widget root and the layer; touches no other object of the
    // game (it may run after the level store and the mouse are gone).
    ~CDialogLayout();
    CDialogLayout(const CDialogLayout&) = delete;
    CDialogLayout& operator=(const CDialogLayout&) = delete;

    // Once per frame, before the layer and the widgets run: true exactly once, when "show" has ended
    // (the owner builds its widgets then; the phase is running); finishes the dialog when "hide" has
    // ended.
    bool Step();
    // Input off, the children stop following the layout, "hide" plays.
    void Close();
    // The layer's animations, and the widget root with its widgets (dt in seconds).
    void UpdateLayer(float dt);
    void UpdateWidgets(float dt);
    // The layer, and with widgets the widget root too.
    void Render(bool widgets);

    // Child `index` of layout object `object` (of `parent`, or of the layout when null), or null: the
    // lookup logs what is missing, once, when the dialog is built.
    CFAnimation* Child(int object, int index, CFAnimation* parent = nullptr) const;
    // Stops every non-null animation of the list (the widgets' visuals wait for their widgets).
    static void StopAll(std::initializer_list<CFAnimation*> visuals);

    // A widget of type W bound to `visual` with the click sound and `tag`, added to the widget root
    // `root`; `onClick` (owned; may be null) hears its clicks. Null when the visual is missing.
    template <typename W>
    static std::unique_ptr<W> MakeWidget(CFObjectController& root, CFAnimation* visual, int tag,
                                         ClickHandler* onClick) {
        if (visual == nullptr) {
            delete onClick;
            return nullptr;
        }
        auto widget = std::make_unique<W>(PlayServices::Resources());
        widget->AttachAnimation(visual);
        widget->AddClickSound();
        widget->SetTag(tag);
        if (onClick != nullptr) {
            widget->m_clickEvent += onClick;
        }
        AddToRoot(root, widget.get());
        return widget;
    }
    // The same widget owned here. Null when the visual is missing.
    template <typename W>
    W* Add(CFAnimation* visual, int tag, ClickHandler* onClick) {
        std::unique_ptr<W> widget = MakeWidget<W>(*m_controller, visual, tag, onClick);
        W* made = widget.get();
        if (made != nullptr) {
            m_widgets.push_back(std::move(widget));
        }
        return made;
    }
    // Owns `widget` and adds it to the widget root.
    template <typename W>
    W* Keep(std::unique_ptr<W> widget) {
        W* kept = widget.get();
        AddToRoot(*m_controller, kept);
        m_widgets.push_back(std::move(widget));
        return kept;
    }

    int GetPhase() const { return m_phase; }
    bool IsFinished() const { return m_finished; }
    CFAnimationLayer* GetLayer() const { return m_layer.get(); }
    CFAnimation* GetLayout() const { return m_layout.get(); }
    CFObjectController* GetController() const { return m_controller.get(); }

private:
    static void AddToRoot(CFObjectController& root, CFObject* widget);

    int m_phase = PHASE_SHOWING;
    bool m_finished = false;
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::unique_ptr<CFAnimation> m_layout;
    std::unique_ptr<CFObjectController> m_controller;
    std::vector<std::unique_ptr<CFObject>> m_widgets;
};

// Runs an open dialog `child` (dt in seconds) held by whatever it is opened over; deletes it once it
// has finished.
template <typename Dialog>
void RunChildDialog(std::unique_ptr<Dialog>& child, float dt) {
    child->Update(dt);
    if (child->IsFinished()) {
        child.reset();
    }
}
