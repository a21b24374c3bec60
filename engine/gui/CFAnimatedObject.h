// A widget whose look is made of animations: some it creates and owns on its own layer, some that
// belong to somebody else (the parts of a dialog layout) that it only attaches. Its rectangle comes
// from one object of its first visual. The base of buttons and check boxes.
#pragma once

#include <vector>

#include "engine/gui/CFObject.h"

class CFAnimation;
class CFAnimationLayer;

class CFAnimatedObject : public CFObject {
public:
    // Which start each new visual gets.
    static constexpr int KIND_PLAIN = 0;  // part "normal"
    static constexpr int KIND_BUTTON = 1; // part "normal"
    static constexpr int KIND_FRAME = 2;  // frame 0 only
    static constexpr int KIND_CHECK = 3;  // part "on"

    // Its visuals load from resource (the screen's resource manager).
    explicit CFAnimatedObject(CFResource* resource);
    // Deletes the owned animations and the own layer.
    ~CFAnimatedObject() override;

    // The click every button and check box of the game plays: module "Common", effect "snd_button", whose
    // "down" part sounds. Added as a further visual, after the look, so the rectangle stays the look's.
    static constexpr const char* CLICK_MODULE = "Common";
    static constexpr const char* CLICK_EFFECT = "snd_button";
    void AddClickSound() { AddAnimation(CLICK_MODULE, CLICK_EFFECT); }

    // A new visual on the own layer, loaded from (module, effect) and owned. childrenFollow -1 keeps the
    // animation's default, otherwise sets it. The first visual gives the widget its rectangle: object
    // `object`'s top-left and size at `frame`, and its name when the widget has none.
    CFAnimation* AddAnimation(const char* module, const char* effect, int object = 0, int frame = 0,
                              int childrenFollow = -1);
    // A visual owned by somebody else (not deleted here).
    void AttachAnimation(CFAnimation* animation, int object = 0, int frame = 0);

    // Plays part `name` on every visual; nothing while disabled.
    void PlayState(const char* name, bool loop);
    void Play(bool loop);
    void PlayFrames(int first, int last, bool loop);
    void Stop(bool recursive);
    // Plays "normal" or "disabled" on every visual, then sets the flag.
    void SetEnabled(bool enabled);
    // Shows or hides every visual, then sets the flag.
    void SetVisible(bool visible);
    // Moves every visual to (x, y).
    void SetPosition(float x, float y);
    // Deletes the owned visuals and forgets the attached ones.
    void DeleteAnimations();

    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    CFAnimationLayer* GetLayer() const { return m_layer; }
    const std::vector<CFAnimation*>& GetOwned() const { return m_owned; }
    const std::vector<CFAnimation*>& GetAttached() const { return m_attached; }

private:
    void StartByKind(CFAnimation* animation);
    void OnUpdate(float dt);
    void OnRender();

    Hge* m_hge;
    CFAnimationLayer* m_layer;
    std::vector<CFAnimation*> m_owned;
    std::vector<CFAnimation*> m_attached;
    int m_kind = KIND_PLAIN;
};
