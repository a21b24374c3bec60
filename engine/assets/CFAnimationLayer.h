// An animation layer: what a screen, widget or panel updates and draws its animations through. It
// keeps the animations that are shown (its members) and their render entries sorted by depth, updates
// the members once per frame and draws the entries back to front, with an offset (for panels that
// slide) and with the clipping that clip objects set reset after the pass. It does not own the
// animations; deleting it leaves every animation that pointed at it without a layer.
#pragma once

#include <string>
#include <vector>

#include "platform/host/Hge.h"

class CFAnimation;
struct CFRenderEntry;

class CFAnimationLayer {
public:
    CFAnimationLayer();
    // Every member is taken off the layer (with its children), and every other animation that still
    // points at the layer forgets it; the animations themselves live on.
    ~CFAnimationLayer();
    CFAnimationLayer(const CFAnimationLayer&) = delete;
    CFAnimationLayer& operator=(const CFAnimationLayer&) = delete;

    // Members: the shown animations, in the order they were shown (not owned). AddMember appends
    // without a duplicate check; RemoveMember erases the first occurrence.
    void AddMember(CFAnimation* animation);
    void RemoveMember(CFAnimation* animation);
    // Render list: AddEntry appends and re-sorts before the next render; RemoveEntry erases the first
    // occurrence.
    void AddEntry(CFRenderEntry* entry);
    void RemoveEntry(CFRenderEntry* entry);

    // Updates every member that is not a child (children follow their parents) by dt seconds, then
    // sorts the render list by depth when a depth changed or entries came in.
    void Update(float dt);
    // Draws every entry of a shown animation in depth order, moved by the offset; resets the host
    // clipping afterwards when a clip object set it.
    void Render();

    // Broadcasts to every animation that is a member when the call starts, in member order.
    void SetVisible(bool visible);
    void PlayPart(const std::string& name, bool loop);
    void PlayFrames(int first, int last, bool loop);
    void PlayCommand(int object, const char* path, int loop);
    void Stop(bool recursive);
    void SetPosition(float x, float y);

    // Logical pixels added to every drawn entry.
    void SetOffset(float x, float y) {
        m_offsetX = x;
        m_offsetY = y;
    }
    float GetOffsetX() const { return m_offsetX; }
    float GetOffsetY() const { return m_offsetY; }

    const std::vector<CFAnimation*>& GetMembers() const { return m_members; }
    const std::vector<CFRenderEntry*>& GetRenderList() const { return m_renderList; }
    // The render list is sorted before the next render (a registered entry changed its depth).
    void MarkForSort() { m_needsSort = 1; }
    // A clip object set the host clipping during this render pass.
    void MarkClipSet() { m_clipSet = 1; }

private:
    friend class CFAnimation;

    // Every animation whose layer is this one, shown or not, so that deleting the layer reaches them.
    void Attach(CFAnimation* animation);
    void Detach(CFAnimation* animation);

    u8 m_clipSet = 0;
    u8 m_needsSort = 0;
    std::vector<CFAnimation*> m_members;
    std::vector<CFRenderEntry*> m_renderList;
    Hge* m_hge = nullptr;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    std::vector<CFAnimation*> m_attached;
};
