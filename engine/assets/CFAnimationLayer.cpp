// The animation layer: members, the depth-sorted render list, update, drawing and broadcasts.
#include "engine/assets/CFAnimationLayer.h"

#include <algorithm>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFRenderEntry.h"

namespace {

// Removes the first occurrence of value from list; false when it is not there.
template <typename T>
bool EraseFirst(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) {
        return false;
    }
    // Only the first match is erased: AddMember does not check for duplicates, so an animation
    // added twice stays listed once after one removal.
    list.erase(it);
    return true;
}

} // namespace

// The layer holds its own host interface, released in the destructor; Render uses it to reset the
// clipping.
CFAnimationLayer::CFAnimationLayer() : m_hge(hgeCreate(HOST_VERSION)) {}

CFAnimationLayer::~CFAnimationLayer() {
    // Loops over a copy: taking a shown animation off the layer removes it from m_members, which
    // would shift the live vector under the loop.
    const std::vector<CFAnimation*> members = m_members;
    for (CFAnimation* animation : members) {
        animation->SetLayer(nullptr, true);
    }
    // Hidden animations (and children built on this layer) still point here: they must not reach a
    // deleted layer later.
    const std::vector<CFAnimation*> attached = m_attached;
    // Also a copy, so that nothing the calls do to m_attached disturbs the loop; the list is
    // emptied right after.
    for (CFAnimation* animation : attached) {
        animation->ForgetLayer();
    }
    m_attached.clear();
    if (m_hge != nullptr) {
        m_hge->Release();
        m_hge = nullptr;
    }
    m_members.clear();
    m_renderList.clear();
}

void CFAnimationLayer::AddMember(CFAnimation* animation) {
    m_members.push_back(animation);
}

void CFAnimationLayer::RemoveMember(CFAnimation* animation) {
    EraseFirst(m_members, animation);
}

void CFAnimationLayer::AddEntry(CFRenderEntry* entry) {
    m_renderList.push_back(entry);
    // Only flagged here; the sort runs once in the next Update, however many entries came in.
    m_needsSort = 1;
}

void CFAnimationLayer::RemoveEntry(CFRenderEntry* entry) {
    EraseFirst(m_renderList, entry);
}

void CFAnimationLayer::Attach(CFAnimation* animation) {
    m_attached.push_back(animation);
}

void CFAnimationLayer::Detach(CFAnimation* animation) {
    EraseFirst(m_attached, animation);
}

void CFAnimationLayer::Update(float dt) {
    // By index: an update never removes members, but a command may show further animations.
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        CFAnimation* animation = m_members[i];
        // Children are skipped because a root's recursive Update reaches them; updating them here
        // too would advance their clocks a second time.
        if (!animation->IsChild()) {
            animation->Update(dt, ANIMATION_UPDATE_NORMAL, true);
        }
    }
    if (m_needsSort != 0) {
        // std::sort is not stable, so entries of equal depth may change their drawing order
        // whenever a sort runs.
        std::sort(m_renderList.begin(), m_renderList.end(),
                  [](const CFRenderEntry* a, const CFRenderEntry* b) { return a->depth < b->depth; });
        m_needsSort = 0;
    }
}

void CFAnimationLayer::Render() {
    for (CFRenderEntry* entry : m_renderList) {
        if (entry->owner->IsVisible()) {
            entry->owner->Render(*entry, m_offsetX, m_offsetY);
        }
    }
    // A clip object's clipping stays in force for every later entry of the pass, so it is reset
    // once after the last one and the flag is cleared for the next pass.
    if (m_clipSet != 0) {
        m_hge->SetClipping(0, 0, 0, 0);
        m_clipSet = 0;
    }
}

void CFAnimationLayer::SetVisible(bool visible) {
    // Each broadcast loops over a copy taken when it starts, since the calls can change m_members
    // (hiding takes a member off).
    const std::vector<CFAnimation*> members = m_members;
    for (CFAnimation* animation : members) {
        animation->SetVisible(visible, true);
    }
}

void CFAnimationLayer::PlayPart(const std::string& name, bool loop) {
    const std::vector<CFAnimation*> members = m_members;
    for (CFAnimation* animation : members) {
        animation->PlayPart(name, loop);
    }
}

void CFAnimationLayer::PlayFrames(int first, int last, bool loop) {
    const std::vector<CFAnimation*> members = m_members;
    for (CFAnimation* animation : members) {
        animation->PlayFrames(first, last, loop);
    }
}

void CFAnimationLayer::PlayCommand(int object, const char* path, int loop) {
    const std::vector<CFAnimation*> members = m_members;
    for (CFAnimation* animation : members) {
        animation->PlayCommand(object, path, loop);
    }
}

void CFAnimationLayer::Stop(bool recursive) {
    const std::vector<CFAnimation*> members = m_members;
    for (CFAnimation* animation : members) {
        animation->Stop(recursive);
    }
}

void CFAnimationLayer::SetPosition(float x, float y) {
    const std::vector<CFAnimation*> members = m_members;
    for (CFAnimation* animation : members) {
        animation->SetPosition(x, y, true);
    }
}
