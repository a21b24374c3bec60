// The animation layer: depth order of what it draws, re-sorting when a depth changes, the offset, clip
// rectangles reaching every later entry until the pass ends, membership through showing and the
// broadcasts, and the lifetime cases that used to leave pointers behind (reloading a shown instance,
// deleting a layer with hidden instances, moving an instance to another layer).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/assets/AnimationFixture.h"

namespace {

class AnimationLayerTest : public AnimationFixture {
protected:
    // Left edges of the drawn quads (the test pictures sit at distinct x), in drawing order.
    std::vector<float> DrawnX(CFAnimationLayer* layer = nullptr) {
        std::vector<float> xs;
        for (const HostQuad& quad : Draw(layer)) {
            xs.push_back(quad.v[0].x);
        }
        return xs;
    }
    // Whether the layer's render list holds exactly the instance's entries (by address).
    static bool ListsEntries(const CFAnimationLayer& layer, const CFAnimation* animation) {
        for (const CFRenderEntry& entry : animation->GetRenderEntries()) {
            if (std::count(layer.GetRenderList().begin(), layer.GetRenderList().end(), &entry) != 1) {
                return false;
            }
        }
        return true;
    }
};

// One-frame pictures at depths 5, 1 and 3; "rising" goes from depth 0 to depth 10; "fade" from opaque
// to transparent; "clip" clips to a 100 x 100 square about the screen centre at depth 5; "three" has
// three objects.
const std::string LAYERED = R"(
    int s = Picture(r);
    r.CreateModule("m");
    Simple(r, "five", s, 1, 100, 5);
    Simple(r, "one", s, 1, 100, 1);
    Simple(r, "three", s, 1, 100, 3);
    r.CreateEffect("rising", 2, 200);
    r.CreateObjectGfx("o", 0);
    Key(r, s, 255, 255, 255, 255, 0, 0, 100, 0, 0, 0);
    Key(r, s, 255, 255, 255, 255, 0, 0, 100, 0, 0, 10);
    r.CreateEffect("fade", 2, 200);
    r.CreateObjectGfx("o", 0);
    Key(r, s, 255, 255, 255, 255, 0, 0, 100, 0, 0, 0);
    Key(r, s, 0, 255, 255, 255, 0, 0, 100, 0, 0, 0);
    r.CreateEffect("clip", 1, 100);
    r.CreateObjectClip("square", 0);
    r.AddFrameRect(0, 0, 100, 100, 5);
    r.CreateEffect("objects", 1, 100);
    for (int i = 0; i < 3; i++) {
        r.CreateObjectGfx("o" + i, 0);
        Key(r, s, 255, 255, 255, 255, i * 100, 0, 100, 0, 0, i);
    }
    Simple(r, "parent", s, 10, 1000, 0);
    r.SubstituteAnimation("m", "ten");
    Simple(r, "ten", s, 10, 1000, 0);
)";

TEST_F(AnimationLayerTest, EntriesAreDrawnByDepthWithTheOffset) {
    Make(LAYERED, SCRIPT_HELPERS);
    // Shown in the order five, one, three; x 100, 200, 300 (hot spot 32).
    Anim("m", "five", 100.0f, 0.0f)->SetVisible(true, true);
    Anim("m", "one", 200.0f, 0.0f)->SetVisible(true, true);
    Anim("m", "three", 300.0f, 0.0f)->SetVisible(true, true);
    EXPECT_EQ(m_layer->GetMembers().size(), 3u);
    Run(1, 0.0f);
    EXPECT_EQ(DrawnX(), (std::vector<float>{168.0f, 268.0f, 68.0f}));
    m_layer->SetOffset(-10.0f, 0.0f);
    EXPECT_EQ(DrawnX(), (std::vector<float>{158.0f, 258.0f, 58.0f}));
}

TEST_F(AnimationLayerTest, ADepthChangeDuringPlayResorts) {
    Make(LAYERED, SCRIPT_HELPERS);
    CFAnimation* rising = Anim("m", "rising", 100.0f, 0.0f);
    rising->SetVisible(true, true);
    Anim("m", "five", 300.0f, 0.0f)->SetVisible(true, true);
    rising->Play(false);
    Run(1, 0.05f);
    EXPECT_EQ(DrawnX(), (std::vector<float>{68.0f, 268.0f}));
    Run(1, 0.1f); // frame 1: depth 10, above the other
    EXPECT_EQ(DrawnX(), (std::vector<float>{268.0f, 68.0f}));
}

TEST_F(AnimationLayerTest, AClipReachesEveryLaterEntryUntilThePassEnds) {
    Make(LAYERED, SCRIPT_HELPERS);
    Anim("m", "one", 200.0f, 0.0f)->SetVisible(true, true);
    Anim("m", "clip")->SetVisible(true, true);
    Anim("m", "five", 100.0f, 0.0f)->SetVisible(true, true);
    Anim("m", "objects", 500.0f, 0.0f)->SetVisible(true, true); // depths 0, 1, 2: all before the clip
    Anim("m", "rising", 700.0f, 0.0f)->SetVisible(true, true);
    CFAnimation* late = Anim("m", "rising", 800.0f, 0.0f);
    late->SetFrame(1.0f, true, true); // depth 10
    late->SetVisible(true, true);
    Run(1, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        Draw();
        bool clipped = false;
        int clipCalls = 0;
        for (const auto& call : m_host->GetDrawCalls()) {
            if (call.type == CHeadlessHost::DrawCall::CLIP) {
                ++clipCalls;
                clipped = call.clip[2] != 0;
                if (clipped) {
                    EXPECT_EQ(std::vector<int>(call.clip, call.clip + 4), (std::vector<int>{350, 250, 100, 100}));
                }
            } else if (call.type == CHeadlessHost::DrawCall::QUAD) {
                const float x = call.quad.v[0].x + 32.0f;
                if (x == 800.0f) {
                    EXPECT_EQ(call.clip[2], 100) << "the other member's entry after the clip is clipped";
                } else if (x != 100.0f) { // same depth as the clip: either side
                    EXPECT_EQ(call.clip[2], 0) << "entries before the clip are not, also in the next pass: " << x;
                }
            }
        }
        EXPECT_EQ(clipCalls, 2) << "the clip and the reset";
        EXPECT_FALSE(clipped) << "the pass ends with the whole screen";
    }
}

TEST_F(AnimationLayerTest, AnEmptyLayerDrawsNothingAndLeavesTheClippingAlone) {
    Make(LAYERED, SCRIPT_HELPERS);
    Anim("m", "five"); // on the layer but never shown
    Run(3, 0.1f);
    Draw();
    for (const auto& call : m_host->GetDrawCalls()) {
        EXPECT_TRUE(call.type == CHeadlessHost::DrawCall::BEGIN_SCENE ||
                    call.type == CHeadlessHost::DrawCall::END_SCENE);
    }
}

TEST_F(AnimationLayerTest, ShowingMakesMembersAndTheBroadcastsReachThemAll) {
    Make(LAYERED, SCRIPT_HELPERS);
    CFAnimation* parent = Anim("m", "parent");
    CFAnimation* child = parent->GetSubstituted(0, 0);
    std::vector<CFAnimation*> shown = {parent};
    for (int i = 0; i < 5; ++i) {
        shown.push_back(Anim("m", "ten"));
    }
    for (CFAnimation* a : shown) {
        a->SetVisible(true, true);
    }
    EXPECT_EQ(m_layer->GetMembers().size(), 7u) << "children are members too";

    m_layer->PlayFrames(2, 9, false);
    Run(1, 0.1f);
    EXPECT_EQ(shown[3]->GetCurrentFrame(), 3);
    EXPECT_EQ(child->GetCurrentFrame(), 3) << "updated once, by its parent, never by the layer";
    m_layer->Stop(true);
    Run(1, 0.1f);
    EXPECT_FALSE(parent->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    m_layer->SetPosition(30.0f, 40.0f);
    EXPECT_FLOAT_EQ(child->GetX(), 30.0f);
    EXPECT_FLOAT_EQ(shown[5]->GetY(), 40.0f);

    m_layer->SetVisible(false);
    EXPECT_TRUE(m_layer->GetMembers().empty());
    EXPECT_TRUE(m_layer->GetRenderList().empty());
    for (CFAnimation* a : shown) {
        EXPECT_FALSE(a->IsVisible());
    }
    EXPECT_FALSE(child->IsVisible());
    m_layer->SetVisible(true);
    EXPECT_TRUE(m_layer->GetMembers().empty()) << "a later show reaches nobody";
    EXPECT_TRUE(Draw().empty());
}

TEST_F(AnimationLayerTest, AnInstanceThatEndsTransparentLeavesTheRenderList) {
    Make(LAYERED, SCRIPT_HELPERS);
    CFAnimation* fade = Anim("m", "fade");
    fade->SetVisible(true, true);
    fade->Play(false);
    Run(1, 0.05f);
    EXPECT_TRUE(fade->IsRegistered());
    Run(1, 0.1f);
    EXPECT_FALSE(fade->IsPlaying());
    EXPECT_FALSE(fade->IsRegistered());
    EXPECT_TRUE(m_layer->GetRenderList().empty());
    EXPECT_EQ(m_layer->GetMembers().size(), 1u) << "still shown";
    fade->Play(false);
    EXPECT_TRUE(ListsEntries(*m_layer, fade)) << "playing again brings it back";
}

TEST_F(AnimationLayerTest, ReloadingAShownInstanceRejoinsWithItsNewEntries) {
    Make(LAYERED, SCRIPT_HELPERS);
    CFAnimation* a = Anim("m", "five", 100.0f, 0.0f);
    a->SetVisible(true, true);
    Run(1, 0.0f);
    ASSERT_EQ(Draw().size(), 1u);
    for (const char* effect : {"objects", "one", "objects"}) {
        ASSERT_TRUE(a->Load(m_resources, "m", effect));
        EXPECT_EQ(m_layer->GetRenderList().size(), a->GetRenderEntries().size()) << effect;
        EXPECT_TRUE(ListsEntries(*m_layer, a)) << effect;
        EXPECT_EQ(m_layer->GetMembers().size(), 1u) << effect;
        Run(1, 0.0f);
        EXPECT_EQ(Draw().size(), a->GetRenderEntries().size()) << effect;
    }
    // A failed reload leaves the instance empty, shown, with nothing in the render list.
    EXPECT_FALSE(a->Load(m_resources, "m", "missing"));
    EXPECT_TRUE(m_layer->GetRenderList().empty());
    EXPECT_TRUE(Draw().empty());
    // A hidden instance reloaded stays out of the list.
    a->SetVisible(false, true);
    ASSERT_TRUE(a->Load(m_resources, "m", "objects"));
    EXPECT_TRUE(m_layer->GetRenderList().empty());
}

TEST_F(AnimationLayerTest, DeletingALayerLeavesEveryInstanceWithoutIt) {
    Make(LAYERED, SCRIPT_HELPERS);
    CFAnimation* shown = Anim("m", "parent");
    CFAnimation* child = shown->GetSubstituted(0, 0);
    shown->SetVisible(true, true);
    CFAnimation* hidden = Anim("m", "five");
    CFAnimation* hiddenParent = Anim("m", "parent");
    CFAnimation* stopped = Anim("m", "one");
    stopped->Play(false);
    stopped->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
    m_layer.reset();
    for (CFAnimation* a : {shown, child, hidden, hiddenParent, hiddenParent->GetSubstituted(0, 0), stopped}) {
        EXPECT_EQ(a->GetLayer(), nullptr);
        EXPECT_FALSE(a->IsRegistered());
    }
    // They live on without a layer: shown, played and updated, they reach nothing.
    hidden->SetVisible(true, true);
    hidden->Play(true);
    hidden->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
    stopped->SetVisible(false, true);
    // A new layer takes them back.
    auto layer = std::make_unique<CFAnimationLayer>();
    hidden->SetLayer(layer.get(), true);
    EXPECT_EQ(layer->GetMembers().size(), 1u);
    layer->Update(0.0f);
    EXPECT_EQ(Draw(layer.get()).size(), 1u);
    shown->SetLayer(layer.get(), true);
    EXPECT_EQ(layer->GetMembers().size(), 3u);
    Delete(shown);
    Delete(hidden);
    EXPECT_TRUE(layer->GetMembers().empty());
    EXPECT_TRUE(layer->GetRenderList().empty());
    Delete(hiddenParent);
    Delete(stopped);
}

TEST_F(AnimationLayerTest, MovingToAnotherLayerTakesTheEntriesAlong) {
    Make(LAYERED, SCRIPT_HELPERS);
    CFAnimation* a = Anim("m", "parent");
    a->SetVisible(true, true);
    auto other = std::make_unique<CFAnimationLayer>();
    a->SetLayer(other.get(), true);
    EXPECT_TRUE(m_layer->GetMembers().empty());
    EXPECT_TRUE(m_layer->GetRenderList().empty());
    EXPECT_EQ(other->GetMembers().size(), 2u);
    EXPECT_EQ(other->GetRenderList().size(), 2u);
    Delete(a);
    EXPECT_TRUE(other->GetRenderList().empty());
    EXPECT_TRUE(other->GetMembers().empty());
    // Deleting the old layer later touches nothing of the moved instance.
    m_layer.reset();
}

} // namespace
