// The one skeleton every dialog of the game stands on: a layout animation on a layer of its own, loaded
// from a module's effect and centred on the screen; the widgets (buttons, check boxes, sliders) bound to
// the layout's children and kept under a widget root; the "show" part that must end before input goes
// on, the "hide" part after which a closing dialog is finished. The dialog that holds one of these
// decides when its widgets are made and which input closes it; the skeleton owns the layer, the layout
// and every widget handed to it, and deletes them together.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Delegates.h"

class CFAnimation;
class CFAnimationLayer;
class CFMouse;
class Hge;
class CFObject;
class CFObjectController;
class CFResource;

class CFDialog {
public:
    static constexpr int PHASE_SHOWING = 0; // "show" playing, input waits for its end
    static constexpr int PHASE_CLOSING = 1; // "hide" playing, then the dialog is finished
    static constexpr int PHASE_RUNNING = 2; // "show" has ended, input on
    static constexpr int PHASE_HIDING = 3;  // "hide" playing, the dialog stays open
    static constexpr int PHASE_HIDDEN = 4;  // "hide" has ended, input off
    static constexpr int PHASE_IDLE = 5;    // nothing played yet

    // What Step saw end in this frame.
    static constexpr int STEP_NONE = 0;
    static constexpr int STEP_SHOWN = 1;
    static constexpr int STEP_HIDDEN = 2;
    static constexpr int STEP_CLOSED = 3;

    // The result a dialog hands to the one that opened it: none yet, or the standard button (or key)
    // that closed it.
    static constexpr int RESULT_NONE = 0;
    static constexpr int RESULT_YES = 1;
    static constexpr int RESULT_NO = 2;
    static constexpr int RESULT_OK = 3;
    static constexpr int RESULT_CANCEL = 4;

    using ClickHandler = IDelegate<CFObject*, int>;

    // The keys that close a dialog, read from `host`'s key of this frame: Escape cancels, Enter confirms
    // (not Alt+Enter, which switches the display); RESULT_NONE for any other key or without a host. The
    // dialog decides whether the key applies (a question may have no cancel).
    static int ClosingKey(Hge* host);
    // The way out of a window without a close button: Escape, or a button of `mouse` released anywhere.
    static bool IsWayOut(Hge* host, const CFMouse* mouse);

    // A dialog built from `resources` (may be null: every layout then stays empty, logged as missing).
    // With `root` null the dialog keeps a widget root of its own on `mouse`; otherwise it adds its
    // widgets to `root`, which its owner keeps alive longer than the dialog.
    CFDialog(CFResource* resources, CFMouse* mouse, CFObjectController* root = nullptr);
    // Takes the widgets off the root and deletes them, then the layout, its own root and the layer;
    // touches no other object of the game (it may run after the level store and the mouse are gone).
    ~CFDialog();
    CFDialog(const CFDialog&) = delete;
    CFDialog& operator=(const CFDialog&) = delete;

    // Loads (module, effect) as the layout, visible with its children, replacing any earlier one; with
    // loadModule the module is loaded first (loading a loaded module changes nothing). With
    // childrenFollow false the children no longer follow the layout's playback.
    void Load(const char* module, const char* effect, bool loadModule, bool childrenFollow = true);
    // Loads like Load and starts "show" at once.
    void Open(const char* module, const char* effect, bool loadModule, bool childrenFollow);

    // Plays "show"; input goes on when it ends.
    void Show();
    // Plays "hide"; input goes off when it ends, the dialog stays open.
    void Hide();
    // Input off at once, so nothing more is clicked, and "hide" plays; the dialog is finished when it
    // ends. With childrenStay the children no longer follow the layout into "hide".
    void Close(bool childrenStay);
    // Finished now, whatever plays; a finished dialog counts as closing.
    void Finish() {
        m_phase = PHASE_CLOSING;
        m_finished = true;
    }

    // Once per frame, before the layer and the widgets run: reports the part that has just ended and
    // moves on (shown: input on, running; hidden: input off; closed: finished). Nothing once finished.
    int Step();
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

    // A widget of type W bound to `visual` with the click sound and `tag`, added to the widget root;
    // `onClick` (owned; may be null) hears its clicks. Owned by the dialog; null when the visual is
    // missing.
    template <typename W>
    W* Add(CFAnimation* visual, int tag, ClickHandler* onClick) {
        if (visual == nullptr) {
            delete onClick;
            return nullptr;
        }
        auto widget = std::make_unique<W>(m_resources);
        widget->AttachAnimation(visual);
        widget->AddClickSound();
        widget->SetTag(tag);
        if (onClick != nullptr) {
            widget->m_clickEvent += onClick;
        }
        return Keep(std::move(widget));
    }
    // Owns `widget` and adds it to the widget root.
    template <typename W>
    W* Keep(std::unique_ptr<W> widget) {
        W* kept = widget.get();
        AddToRoot(kept);
        m_widgets.push_back(std::move(widget));
        return kept;
    }

    // Takes `widget` off the widget root and, when the dialog owns it, deletes it (a list whose rows
    // come and go). Nothing for a null widget.
    void Remove(CFObject* widget);

    int GetPhase() const { return m_phase; }
    // The result handed to the opener (RESULT_NONE until the dialog sets one).
    int GetResult() const { return m_result; }
    void SetResult(int result) { m_result = result; }
    bool IsFinished() const { return m_finished; }
    // True while the layout plays a part (false without a layout).
    bool IsPlaying() const;
    CFResource* GetResources() const { return m_resources; }
    // The resource manager later layouts and widgets are built from.
    void SetResources(CFResource* resources) { m_resources = resources; }
    CFAnimationLayer* GetLayer() const { return m_layer.get(); }
    CFAnimation* GetLayout() const { return m_layout.get(); }
    CFObjectController* GetController() const { return m_root; }

private:
    void AddToRoot(CFObject* widget);
    void PlayLayout(const char* part);

    CFResource* m_resources;
    int m_phase = PHASE_IDLE;
    int m_result = RESULT_NONE;
    bool m_finished = false;
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::unique_ptr<CFAnimation> m_layout;
    std::unique_ptr<CFObjectController> m_ownRoot;
    CFObjectController* m_root;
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
