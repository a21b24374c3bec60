// Widgets drawn by animations.
#include "engine/gui/CFAnimatedObject.h"

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"

// The layer is created here and deleted in the destructor. The update and render delegates forward
// each frame to it.
CFAnimatedObject::CFAnimatedObject(CFResource* resource)
    : m_hge(hgeCreate(HOST_VERSION)), m_layer(new CFAnimationLayer()) {
    m_resource = resource;
    m_updateEvent += MakeDelegate(this, &CFAnimatedObject::OnUpdate);
    m_renderEvent += MakeDelegate(this, &CFAnimatedObject::OnRender);
}

// Owned visuals are deleted before the layer they were created on, and the host reference is
// released last.
CFAnimatedObject::~CFAnimatedObject() {
    DeleteAnimations();
    delete m_layer;
    m_layer = nullptr;
    m_hge->Release();
}

void CFAnimatedObject::OnUpdate(float dt) {
    m_layer->Update(dt);
}

void CFAnimatedObject::OnRender() {
    m_layer->Render();
}

void CFAnimatedObject::StartByKind(CFAnimation* animation) {
    // Only KIND_FRAME and KIND_CHECK are singled out. KIND_PLAIN, KIND_BUTTON and any other value
    // play "normal" once.
    switch (m_kind) {
    case KIND_FRAME:
        animation->SetFrame(0.0f, true, true);
        break;
    case KIND_CHECK:
        animation->PlayPart("on", false);
        break;
    default:
        animation->PlayPart("normal", false);
        break;
    }
}

CFAnimation* CFAnimatedObject::AddAnimation(const char* module, const char* effect, int object, int frame,
                                            int childrenFollow) {
    // Created at NO_POSITION, the screen centre. Its visibility is matched to the widget, so a
    // visual added to a hidden widget stays hidden.
    auto* animation = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    animation->Load(m_resource, module, effect);
    animation->SetVisible(IsVisible(), true);
    if (childrenFollow != -1) {
        animation->SetChildrenFollow(childrenFollow != 0);
    }
    StartByKind(animation);
    m_owned.push_back(animation);
    // The count includes attached visuals, so only the very first visual of either kind sets the
    // rectangle and name. A click sound added after the look leaves them alone.
    if (m_owned.size() + m_attached.size() == 1) {
        CFVector topLeft = animation->GetObjectTopLeft(object, frame);
        CFVector size = animation->GetObjectSize(object, frame);
        SetRect(topLeft.x, topLeft.y, size.x, size.y);
        if (m_name.empty()) {
            m_name = effect != nullptr ? effect : "";
        }
    }
    return animation;
}

void CFAnimatedObject::AttachAnimation(CFAnimation* animation, int object, int frame) {
    // Null is ignored. Here the rectangle comes from GetObjectRect's fields, converted to float.
    if (animation == nullptr) {
        return;
    }
    StartByKind(animation);
    m_attached.push_back(animation);
    if (m_owned.size() + m_attached.size() == 1) {
        CFAnimation::Rect rect = animation->GetObjectRect(object, frame);
        SetRect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                static_cast<float>(rect.height));
        if (m_name.empty()) {
            m_name = animation->GetEffectName();
        }
    }
}

void CFAnimatedObject::PlayState(const char* name, bool loop) {
    if (!IsEnabled()) {
        return;
    }
    // Owned visuals get the part through their layer; attached ones get it one by one.
    m_layer->PlayPart(name, loop);
    for (CFAnimation* animation : m_attached) {
        animation->PlayPart(name, loop);
    }
}

void CFAnimatedObject::Play(bool loop) {
    if (!IsEnabled()) {
        return;
    }
    // Play walks both lists directly rather than going through the layer.
    for (CFAnimation* animation : m_owned) {
        animation->Play(loop);
    }
    for (CFAnimation* animation : m_attached) {
        animation->Play(loop);
    }
}

void CFAnimatedObject::PlayFrames(int first, int last, bool loop) {
    if (!IsEnabled()) {
        return;
    }
    m_layer->PlayFrames(first, last, loop);
    for (CFAnimation* animation : m_attached) {
        animation->PlayFrames(first, last, loop);
    }
}

// Not gated by IsEnabled, so a disabled widget can still be stopped.
void CFAnimatedObject::Stop(bool recursive) {
    m_layer->Stop(recursive);
    for (CFAnimation* animation : m_attached) {
        animation->Stop(recursive);
    }
}

void CFAnimatedObject::SetEnabled(bool enabled) {
    // The part is played directly, not through PlayState, so switching to disabled still shows
    // "disabled" even though PlayState refuses while disabled.
    const char* part = enabled ? "normal" : "disabled";
    for (CFAnimation* animation : m_attached) {
        animation->PlayPart(part, false);
    }
    m_layer->PlayPart(part, false);
    CFObject::SetEnabled(enabled);
}

void CFAnimatedObject::SetVisible(bool visible) {
    for (CFAnimation* animation : m_attached) {
        animation->SetVisible(visible, true);
    }
    // The owned visuals are reached through the list, not the layer: a hidden one is no longer a member
    // of the layer, and showing the widget again must show it too.
    for (CFAnimation* animation : m_owned) {
        animation->SetVisible(visible, true);
    }
    CFObject::SetVisible(visible);
}

void CFAnimatedObject::SetPosition(float x, float y) {
    // Owned visuals are reached through the layer's SetPosition, attached ones one by one. The
    // base widget's rectangle is not changed here.
    m_layer->SetPosition(x, y);
    for (CFAnimation* animation : m_attached) {
        animation->SetPosition(x, y, true);
    }
}

void CFAnimatedObject::DeleteAnimations() {
    // Deletes from the back and pops at once, so the list never keeps a deleted pointer. Attached
    // visuals are only forgotten, not deleted.
    while (!m_owned.empty()) {
        delete m_owned.back();
        m_owned.pop_back();
    }
    m_attached.clear();
}
