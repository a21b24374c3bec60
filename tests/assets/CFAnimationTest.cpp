// Animation instances on effects built through the real resource script: loading and its failures, the
// clock (ranges, wrapping, one-shots, speed, SetFrame), named parts, frame commands, substituted children
// and their paths, and the broken effects an instance must survive (substitution cycles, effects without
// frames or duration, objects with missing keys).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/CFParticleManager.h"
#include "engine/core/CFParticleSystem.h"
#include "tests/assets/AnimationFixture.h"

namespace {

// Frame f of these effects' object sits at x = 10 f, so the drawn frame shows in the render entry.
float EntryX(const CFAnimation* animation, int object = 0) {
    // The object index is cast to size_t to index the entry vector; callers pass indexes that the
    // effect has.
    return animation->GetRenderEntries()[static_cast<std::size_t>(object)].x;
}

// Adds nothing to AnimationFixture; it only names the clock and structure tests.
class AnimationTest : public AnimationFixture {};

TEST_F(AnimationTest, LoadFailuresAreLoggedAndLeaveAnEmptyInstance) {
    Make("r.CreateModule(\"m\");");
    struct Case {
        const char* module;
        const char* effect;
        std::vector<std::string> lines;
    } cases[] = {
        {"nomodule", "x", {"[E] module nomodule not found", "[E] effect x not found in module nomodule"}},
        {"m", "nope", {"[E] effect nope not found in module m"}},
    };
    for (const Case& c : cases) {
        m_host->GetLog().ClearLines();
        // New builds an unloaded instance at (0, 0) on the test layer, so Load can be called
        // directly and its result checked.
        CFAnimation* a = New(m_layer.get(), 0.0f, 0.0f);
        EXPECT_FALSE(a->Load(m_resources, c.module, c.effect));
        // The log must hold exactly these lines: a missing module also reports its effect as not
        // found.
        ASSERT_EQ(m_host->GetLog().GetLines(), c.lines) << c.module << "/" << c.effect;
        EXPECT_EQ(a->GetObjectCount(), 0);
        EXPECT_TRUE(a->GetRenderEntries().empty());
        // An empty instance may still be shown, played, updated and drawn: it draws nothing.
        a->SetVisible(true, true);
        a->Play(true);
        Run(3, 0.1f);
        EXPECT_TRUE(Draw().empty());
        // A seek on an instance with no effect stays on frame 0.
        a->SetFrame(3.0f, true, true);
        EXPECT_EQ(a->GetCurrentFrame(), 0);
    }
}

TEST_F(AnimationTest, ClockRangesWrappingAndOneShots) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        Simple(r, "ten", s, 10, 1000, 0);
    )",
         SCRIPT_HELPERS);
    struct Case {
        const char* name;
        bool loop;
        int first;
        int last;
        std::vector<float> dts;
        int frame;
        bool playing;
    } cases[] = {
        {"one-shot part way", false, 0, 9, {0.25f}, 2, true},
        {"one-shot stops at the end of the update that reaches its end", false, 0, 9, {0.95f}, 9, false},
        {"one-shot over two updates", false, 0, 9, {0.5f, 0.5f}, 9, false},
        {"looping, just before the wrap", true, 0, 9, {0.85f}, 8, true},
        {"looping 0..9 wraps every 0.9 s", true, 0, 9, {0.95f}, 0, true},
        {"looping, two wraps in one update", true, 0, 9, {2.05f}, 2, true},
        {"looping sub-range", true, 3, 6, {0.35f}, 3, true},
        {"one-shot sub-range", false, 3, 6, {0.15f}, 4, true},
        {"first = last looping is a one-shot", true, 4, 4, {0.0f}, 4, false},
        {"range beyond the effect shows its last frame", false, 5, 30, {5.0f}, 9, false},
    };
    // "ten" has 10 frames over 1000 ms, which is 100 ms per frame. A one-shot after 0.95 s reaches
    // 9.5, past frame 9, so it stops there. Looping 0..9 has a 0.9 s period: 0.95 s gives 9.5 - 9
    // = 0.5, frame 0, and 2.05 s gives 20.5 - 18 = 2.5, frame 2. The sub-range 3..6 loops every
    // 0.3 s, so 0.35 s gives 3 + 0.5, frame 3. A one-shot 3..6 after 0.15 s is at 4.5, frame 4.
    for (const Case& c : cases) {
        CFAnimation* a = Anim("m", "ten");
        // PlayFrames starts playing at once, even for the range 4..4, which stops on its first
        // update.
        a->PlayFrames(c.first, c.last, c.loop);
        EXPECT_TRUE(a->IsPlaying()) << c.name;
        for (float dt : c.dts) {
            a->Update(dt, ANIMATION_UPDATE_NORMAL, true);
        }
        EXPECT_EQ(a->GetCurrentFrame(), c.frame) << c.name;
        // The drawn frame must match the clock: frame f draws at x = 10 f.
        EXPECT_FLOAT_EQ(EntryX(a), 10.0f * static_cast<float>(c.frame)) << c.name;
        EXPECT_EQ(a->IsPlaying(), c.playing) << c.name;
        // A stopped instance keeps its frame.
        a->Update(1.0f, ANIMATION_UPDATE_NORMAL, true);
        if (!c.playing) {
            EXPECT_EQ(a->GetCurrentFrame(), c.frame) << c.name;
        }
    }
    EXPECT_EQ(CountErrors(), 0) << LogText();
}

TEST_F(AnimationTest, AnEffectWithModifiersNeverStops) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        Simple(r, "wobble", s, 4, 400, 0);
        r.AddParamModifier(2, 1, 2, -5, 5, 500, 900);
    )",
         SCRIPT_HELPERS);
    // 4 frames over 400 ms, played once: 50 updates of 0.1 s run far past the end, yet the
    // instance stays playing, held on frame 3.
    CFAnimation* a = Anim("m", "wobble");
    a->Play(false);
    for (int i = 0; i < 50; ++i) {
        a->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
    }
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->GetCurrentFrame(), 3);
}

TEST_F(AnimationTest, SpeedScalesTheClockOfTheInstanceAndItsChildren) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        Simple(r, "ten", s, 10, 1000, 0);
        Simple(r, "parent", s, 10, 1000, 0);
        r.SubstituteAnimation("m", "ten");
    )",
         SCRIPT_HELPERS);
    CFAnimation* a = Anim("m", "ten");
    // At speed 2, 0.3 s counts as 0.6 s, frame 6. Another 0.15 s brings the total to 0.9 s, frame
    // 9, so the one-shot ends after 0.45 s of real time instead of 0.9 s.
    a->SetSpeed(2.0f);
    a->Play(false);
    a->Update(0.3f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(a->GetCurrentFrame(), 6);
    a->Update(0.15f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(a->GetCurrentFrame(), 9);
    EXPECT_FALSE(a->IsPlaying()) << "speed 2 halves the play time";

    CFAnimation* parent = Anim("m", "parent");
    CFAnimation* child = parent->GetSubstituted(0, 0);
    ASSERT_NE(child, nullptr);
    parent->SetSpeed(2.0f);
    // The child's own speed multiplies its parent's: 0.1 s x 2 x 1.5 = 0.3 s, frame 3.
    child->SetSpeed(1.5f);
    // Play on the parent also starts its child.
    parent->Play(true);
    EXPECT_TRUE(child->IsPlaying()) << "children follow their parent's play";
    parent->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(parent->GetCurrentFrame(), 2);
    EXPECT_EQ(child->GetCurrentFrame(), 3) << "0.1 s x 2 x 1.5";
}

TEST_F(AnimationTest, SetFrameLandsOnTheFrameWhateverTheSpeed) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        Simple(r, "ten", s, 10, 1000, 0);
        Simple(r, "thirty", s, 30, 1000, 0);
        r.AddNamedPart("tail", 12, 29, 0);
    )",
         SCRIPT_HELPERS);
    // Speed 0 is among the speeds: the seek must still reach each frame.
    const float speeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 0.0f};
    const int frames[] = {0, 1, 3, 7, 8};
    for (float speed : speeds) {
        CFAnimation* a = Anim("m", "ten");
        a->SetSpeed(speed);
        for (int f : frames) {
            // true as the second argument restarts, which leaves the instance stopped on the
            // frame.
            a->SetFrame(static_cast<float>(f), true, true);
            EXPECT_EQ(a->GetCurrentFrame(), f) << "speed " << speed;
            EXPECT_FLOAT_EQ(EntryX(a), 10.0f * static_cast<float>(f)) << "speed " << speed << " frame " << f;
            EXPECT_FALSE(a->IsPlaying()) << "a restart leaves the instance stopped";
        }
        // Without restart, from inside a playing part of a longer effect, forwards and backwards.
        CFAnimation* b = Anim("m", "thirty");
        b->SetSpeed(speed);
        // "thirty" plays its looping part "tail" (12..29) and runs 0.2 s into it; the seeks then
        // land both ahead of and behind the current frame.
        b->PlayPart("tail", true);
        b->Update(0.2f, ANIMATION_UPDATE_NORMAL, true);
        for (int f : {20, 13, 28, 12}) {
            b->SetFrame(static_cast<float>(f), false, true);
            EXPECT_EQ(b->GetCurrentFrame(), f) << "speed " << speed;
        }
    }
}

TEST_F(AnimationTest, NamedPartsAndMissingNamesLoggedOncePerName) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        Simple(r, "ten", s, 10, 1000, 0);
        r.AddNamedPart("show", 0, 4, 0);
        r.AddNamedPart("hide", 5, 9, 0);
        r.AddNamedPart("hide", 1, 1, 0);
    )",
         SCRIPT_HELPERS);
    CFAnimation* a = Anim("m", "ten");
    // Two parts are named "hide"; PlayPart takes 5..9, the one added first.
    a->PlayPart("hide", false);
    a->Update(0.0f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(a->GetCurrentFrame(), 5) << "the first part of a name wins";
    // 0.2 s at 100 ms per frame moves from frame 5 to frame 7.
    a->Update(0.2f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(a->GetCurrentFrame(), 7);

    // Three misses log two lines: each missing name is logged once per instance.
    a->PlayPart("gone", true);
    a->PlayPart("gone", false);
    a->PlayPart("other", false);
    EXPECT_EQ(CountLog("[E] Can't find named part [gone] in animation [ten]"), 1);
    EXPECT_EQ(CountLog("[E] Can't find named part [other] in animation [ten]"), 1);
    // A failed PlayPart keeps the range 5..9 playing: 0.1 s more moves from frame 7 to frame 8.
    a->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(a->GetCurrentFrame(), 8) << "a missing part leaves the range playing";
    // Another instance reports the same name again: the record is per instance.
    Anim("m", "ten")->PlayPart("gone", false);
    EXPECT_EQ(CountLog("[E] Can't find named part [gone] in animation [ten]"), 2);
}

namespace {
// Observer calls collected as "effect:part"; global so that the free function RecordStart can
// reach it.
std::vector<std::string> g_started;
void RecordStart(const std::string& effect, const std::string& part) {
    g_started.push_back(effect + ":" + part);
}
} // namespace

TEST_F(AnimationTest, StartObserverHearsWholeEffectsAndNamedPartsThatExist) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        Simple(r, "ten", s, 10, 1000, 0);
        r.AddNamedPart("show", 0, 4, 0);
    )",
         SCRIPT_HELPERS);
    CFAnimation* a = Anim("m", "ten");
    g_started.clear();
    // SetStartObserver is a static member, so the observer is shared by all instances; it is
    // cleared before the test ends so later tests do not call RecordStart.
    CFAnimation::SetStartObserver(&RecordStart);
    // Play reports the whole effect with an empty part name, "ten:". The missing part and the
    // frame range report nothing, and after clearing, "show" reports nothing.
    a->Play(false);
    a->PlayPart("show", true);
    a->PlayPart("gone", false);
    a->PlayFrames(2, 3, false); // a frame range is no named start
    CFAnimation::SetStartObserver(nullptr);
    a->PlayPart("show", false);
    EXPECT_EQ(g_started, (std::vector<std::string>{"ten:", "ten:show"}));
}

TEST_F(AnimationTest, UnsetPositionIsTheScreenCentre) {
    Make("");
    // With NO_POSITION as x, the y of 17 is ignored too: both coordinates read back as the screen
    // centre (400, 300).
    CFAnimation* a = New(m_layer.get(), NO_POSITION, 17.0f);
    EXPECT_FLOAT_EQ(a->GetX(), 400.0f);
    EXPECT_FLOAT_EQ(a->GetY(), 300.0f);
    a->SetPosition(12.0f, 34.0f, true);
    EXPECT_FLOAT_EQ(a->GetX(), 12.0f);
    EXPECT_FLOAT_EQ(a->GetY(), 34.0f);
}

// "parent": object 0 stands in for a, b, a; object 1 for b. "button": object 2 stands in for glow.
const std::string FAMILY = R"(
    int s = Picture(r);
    r.CreateModule("m");
    Simple(r, "a", s, 10, 1000, 0);
    r.AddNamedPart("go", 2, 9, 0);
    Simple(r, "b", s, 10, 1000, 0);
    Simple(r, "glow", s, 10, 1000, 0);
    r.AddNamedPart("play", 1, 3, 0);
    r.CreateEffect("button", 10, 1000);
    r.CreateObjectGfx("face", 0);
    Keys(r, s, 10, 0);
    r.CreateObjectGfx("shine", 0);
    Keys(r, s, 10, 0);
    r.CreateObjectGfx("halo", 0);
    Keys(r, s, 10, 0);
    r.SubstituteAnimation("m", "glow");
    r.AddNamedPart("play", 0, 9, 0);
    r.CreateEffect("parent", 10, 1000);
    r.CreateObjectGfx("first", 0);
    Keys(r, s, 10, 0);
    r.SubstituteAnimation("m", "a");
    r.SubstituteAnimation("m", "b");
    r.SubstituteAnimation("m", "a");
    r.CreateObjectGfx("second", 0);
    Keys(r, s, 10, 0);
    r.SubstituteAnimation("m", "b");
    r.SubstituteAnimation("m", "button");
)";

TEST_F(AnimationTest, SubstitutedChildrenByIndexAndName) {
    Make(FAMILY, SCRIPT_HELPERS);
    CFAnimation* p = Anim("m", "parent", 50.0f, 60.0f);
    // Five children: a, b and a on object 0, and b and button on object 1; object 2 has none.
    ASSERT_EQ(p->GetChildren().size(), 5u);
    struct Case {
        int object;
        int n;
        const char* effect; // null: none
    } cases[] = {{0, 0, "a"}, {0, 1, "b"},      {0, 2, "a"},    {0, 3, nullptr},
                 {1, 0, "b"}, {1, 1, "button"}, {2, 0, nullptr}};
    for (const Case& c : cases) {
        // n counts the children on that object in substitution order. An index past the end, or an
        // object with no children, returns null and logs one line naming the object and index.
        CFAnimation* child = p->GetSubstituted(c.object, c.n);
        if (c.effect == nullptr) {
            EXPECT_EQ(child, nullptr);
            EXPECT_EQ(CountLog("[E] Can't find substituted animation in [parent] with object [" +
                               std::to_string(c.object) + "], index [" + std::to_string(c.n) + "]"),
                      1);
            continue;
        }
        ASSERT_NE(child, nullptr) << c.object << "/" << c.n;
        EXPECT_EQ(child->GetEffectName(), c.effect);
        EXPECT_EQ(child->GetModuleName(), "m");
        EXPECT_TRUE(child->IsChild());
        EXPECT_EQ(child->GetParent(), p);
        EXPECT_EQ(child->GetParentObjectIndex(), c.object);
        // Children are built without a position and hidden, so x reads as the centre's 400.
        EXPECT_FLOAT_EQ(child->GetX(), 400.0f) << "children are built with an unset position";
        EXPECT_FALSE(child->IsVisible());
    }
    EXPECT_EQ(p->CountSubstituted(0), 3);
    EXPECT_EQ(p->CountSubstituted(1), 2);
    EXPECT_EQ(p->CountSubstituted(2), 0);
    // A lookup by name returns the first match on that object: "b" is index 1 on object 0. A name
    // absent from the object returns null and logs.
    EXPECT_EQ(p->GetSubstitutedByName(0, "b"), p->GetSubstituted(0, 1));
    EXPECT_EQ(p->GetSubstitutedByName(1, "a"), nullptr);
    EXPECT_EQ(CountLog("[E] Can't find substituted animation in [parent] with object [1], name [a]"), 1);
    // Grandchildren are built the same way.
    CFAnimation* button = p->GetSubstitutedByName(1, "button");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->CountSubstituted(2), 1);
    EXPECT_EQ(button->GetSubstituted(2, 0)->GetEffectName(), "glow");
}

TEST_F(AnimationTest, PathWalk) {
    Make(FAMILY, SCRIPT_HELPERS);
    CFAnimation* p = Anim("m", "parent");
    CFAnimation* button = p->GetSubstitutedByName(1, "button");
    CFAnimation* glow = button->GetSubstituted(2, 0);
    struct Case {
        int object;
        std::string path;
        CFAnimation* target;
    } cases[] = {
        {1, "button.#2.glow.play", glow},
        {1, "button.play", button},
        {1, "button.#002.glow.x", glow},
        {0, "a.go", p->GetSubstituted(0, 0)},
        {0, "button.play", nullptr},
        {1, "button.#1.glow.play", nullptr},
        {1, "glow.play", nullptr},
        {1, "button", nullptr},
        {1, "button.#2", nullptr},
        {1, "button.#x.glow.play", nullptr},
        {1, "button.#.glow.play", nullptr},
        {1, "button.#99999999999999999999999.glow.play", nullptr},
        {1, std::string(128, 'b') + ".play", nullptr},
        {1, "button.#" + std::string(132, '2') + ".glow.play", nullptr},
        {1, "", nullptr},
    };
    // A path starts with a child name on the given object; a "#n.name" step enters that child's
    // object n; and the final segment is not checked as a part name, since "glow.x" still finds
    // glow. The cases accept the leading zeros in #002. They return null for a wrong object, a
    // missing final segment, a bad, empty or overflowing index, a 128 character name, a 132 digit
    // index and an empty path.
    for (const Case& c : cases) {
        EXPECT_EQ(p->FindChildByPath(c.object, c.path.c_str()), c.target) << c.path;
    }
}

TEST_F(AnimationTest, PlayCommandFollowsThePathAndTheLoopRule) {
    Make(FAMILY, SCRIPT_HELPERS);
    struct Case {
        int loop;
        bool loops;
    } cases[] = {{0, false}, {-1, false}, {1, true}, {2, true}};
    // A loop argument above 0 makes the part loop; 0 and -1 play it once.
    for (const Case& c : cases) {
        CFAnimation* p = Anim("m", "parent");
        CFAnimation* glow = p->FindChildByPath(1, "button.#2.glow.play");
        ASSERT_NE(glow, nullptr);
        p->PlayCommand(1, "button.#2.glow.play", c.loop);
        EXPECT_TRUE(glow->IsPlaying());
        glow->Update(0.0f, ANIMATION_UPDATE_NORMAL, true);
        EXPECT_EQ(glow->GetCurrentFrame(), 1) << "part play starts at frame 1";
        // glow's part "play" covers 1..3; 0.25 s at 100 ms per frame goes from frame 1 to 3.5,
        // past the part's end, so only a looping play is still going.
        glow->Update(0.25f, ANIMATION_UPDATE_NORMAL, true);
        EXPECT_EQ(glow->IsPlaying(), c.loops) << "loop argument " << c.loop;
    }
    CFAnimation* p = Anim("m", "parent");
    // When the path's first name is no child, one line is logged and no child starts.
    p->PlayCommand(0, "nobody.#2.glow.play", 1);
    EXPECT_EQ(CountLog("[E] (parent).PlayCommand: part 'nobody.#2.glow.play' not found in object 0!"), 1);
    for (CFAnimation* child : p->GetChildren()) {
        EXPECT_FALSE(child->IsPlaying());
    }
}

// "parent" runs the section command "a.go" at frame 3 on object 1's child "a", and points a second one
// at a child that does not exist.
const std::string COMMANDS = R"(
    int s = Picture(r);
    r.CreateModule("m");
    Simple(r, "a", s, 10, 1000, 0);
    r.AddNamedPart("go", 2, 9, 0);
    r.CreateEffect("parent", 10, 1000);
    r.CreateObjectGfx("zero", 0);
    Keys(r, s, 10, 0);
    r.CreateObjectGfx("one", 0);
    r.SubstituteAnimation("m", "a");
    for (int f = 0; f < 10; f++) {
        Key(r, s, 255, 255, 255, 255, f * 10, 0, 100, 0, 0, 0);
        if (f == 3)
            r.AddCommandSection("a.go");
        if (f == 6)
            r.AddCommandSection("nobody.go");
    }
)";

TEST_F(AnimationTest, SectionCommandsRunAtTheirFrame) {
    Make(COMMANDS, SCRIPT_HELPERS);
    CFAnimation* p = Anim("m", "parent");
    // The command aimed at "nobody" is reported once, while loading.
    EXPECT_EQ(CountLog("[E] command to non-existing animation in object#1: nobody.go"), 1);
    CFAnimation* a = p->GetSubstituted(1, 0);
    ASSERT_NE(a, nullptr);

    // Play(true) loops the parent, but child a stays stopped.
    p->Play(true);
    EXPECT_FALSE(a->IsPlaying()) << "section commands drive the children: they do not follow";
    // 0.25 s is frame 2, one frame before the command at frame 3.
    p->Update(0.25f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_FALSE(a->IsPlaying());
    // 0.35 s in total reaches frame 3, which runs "a.go" on object 1's child.
    p->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(p->GetCurrentFrame(), 3);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(a->GetCurrentFrame(), 3) << "part go from frame 2, advanced in the same update";
    p->Update(0.35f, ANIMATION_UPDATE_NORMAL, true); // frame 6: the command without target comes due
    // a is stopped by hand, so the later check shows whether the command runs again.
    a->Stop(false);
    a->Update(0.0f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_FALSE(a->IsPlaying());
    // 1.0 s wraps the 1 s loop back to frame 0; the next 0.3 s passes frame 3 again.
    p->Update(0.3f, ANIMATION_UPDATE_NORMAL, true); // wraps: the commands are armed again
    p->Update(0.3f, ANIMATION_UPDATE_NORMAL, true); // past frame 3 again
    EXPECT_TRUE(a->IsPlaying()) << "a wrap re-arms the commands";
}

TEST_F(AnimationTest, CommandsRunWhenSetFrameSeeks) {
    Make(COMMANDS, SCRIPT_HELPERS);
    struct Case {
        float frame;
        bool runs;
    } cases[] = {{2.0f, false}, {2.9f, false}, {3.0f, true}, {7.0f, true}};
    // A seek to 2.9 lands on frame 2, short of the command at frame 3; seeks to 3 and 7 pass it
    // and run it.
    for (const Case& c : cases) {
        CFAnimation* p = Anim("m", "parent");
        CFAnimation* a = p->GetSubstituted(1, 0);
        p->SetFrame(c.frame, true, true);
        // A fractional target is truncated: 2.9 lands on frame 2.
        EXPECT_EQ(p->GetCurrentFrame(), static_cast<int>(c.frame));
        // The command started part go (2..9); the seek's time then carried the child along.
        if (c.runs) {
            EXPECT_GE(a->GetCurrentFrame(), 2) << c.frame;
        } else {
            EXPECT_EQ(a->GetCurrentFrame(), 0) << c.frame;
            EXPECT_FALSE(a->IsPlaying()) << c.frame;
        }
    }
}

TEST_F(AnimationTest, ReloadSubstitutedReplacesTheChildInPlace) {
    Make(COMMANDS + R"(
        r.CreateEffect("twice", 4, 400);
        r.CreateObjectGfx("zero", 0);
        r.SubstituteAnimation("m", "a");
        Keys(r, s, 4, 0);
        r.CreateObjectGfx("one", 0);
        r.SubstituteAnimation("m", "a");
        Keys(r, s, 4, 0);
        Simple(r, "holder", s, 10, 1000, 0);
        r.SubstituteAnimation("m", "a");
        r.CreateEffect("outer", 10, 1000);
        r.CreateObjectGfx("o", 0);
        r.SubstituteAnimation("m", "holder");
        for (int f = 0; f < 10; f++) {
            Key(r, s, 255, 255, 255, 255, f * 10, 0, 100, 0, 0, 0);
            if (f == 3)
                r.AddCommandSection("holder.#0.a.go");
        }
    )",
         SCRIPT_HELPERS);
    CFAnimation* t = Anim("m", "twice");
    CFAnimation* first = t->GetSubstituted(0, 0);
    // Rebuilds the child of effect "a" on object 1. The child list keeps its size and order, and
    // object 0's child is untouched.
    t->ReloadSubstituted("a", 1);
    ASSERT_EQ(t->GetChildren().size(), 2u);
    EXPECT_EQ(t->GetChildren()[0], first);
    CFAnimation* fresh = t->GetChildren()[1];
    EXPECT_EQ(fresh->GetEffectName(), "a");
    EXPECT_EQ(fresh->GetParentObjectIndex(), 1);
    EXPECT_EQ(fresh->GetParent(), t);
    EXPECT_TRUE(fresh->IsChild());
    EXPECT_FALSE(fresh->IsVisible());
    EXPECT_EQ(fresh->GetLayer(), m_layer.get());
    t->ReloadSubstituted("a", -1);
    EXPECT_EQ(t->GetChildren()[1], fresh) << "-1 replaces the first child of the name";
    // A name that no child has leaves the list as it was.
    t->ReloadSubstituted("nothing", -1);
    EXPECT_EQ(t->GetChildren().size(), 2u);

    // A section command whose target was reloaded reaches the new child (the old one is gone).
    CFAnimation* p = Anim("m", "parent");
    // The reload happens before the play, so the frame 3 command at 0.35 s must reach the child
    // now in object 1's slot.
    p->ReloadSubstituted("a", 1);
    CFAnimation* a = p->GetSubstituted(1, 0);
    p->Play(false);
    p->Update(0.35f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_TRUE(a->IsPlaying());

    // Likewise a command that reaches a grandchild, when the child in between rebuilds its own children
    // (by a reload of the grandchild, or by loading again).
    CFAnimation* outer = Anim("m", "outer");
    CFAnimation* holder = outer->GetSubstituted(0, 0);
    // holder's children are rebuilt twice, once by the reload of "a" and again by loading holder
    // itself, before outer's command "holder.#0.a.go" comes due at frame 3.
    holder->ReloadSubstituted("a", 0);
    ASSERT_TRUE(holder->Load(m_resources, "m", "holder"));
    outer->Play(false);
    outer->Update(0.35f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_TRUE(holder->GetSubstituted(0, 0)->IsPlaying());
}

TEST_F(AnimationTest, SubstitutionCyclesAreCut) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        Simple(r, "a", s, 2, 200, 0);
        r.SubstituteAnimation("m", "b");
        Simple(r, "b", s, 2, 200, 0);
        r.SubstituteAnimation("m", "a");
        Simple(r, "self", s, 2, 200, 0);
        r.SubstituteAnimation("m", "self");
        for (int i = 0; i < 40; i++) {
            Simple(r, "deep" + i, s, 2, 200, 0);
            r.SubstituteAnimation("m", "deep" + (i + 1));
        }
        Simple(r, "deep40", s, 2, 200, 0);
    )",
         SCRIPT_HELPERS);
    // In the script, "deep" + i names the chain deep0..deep40, each one substituting the next.
    CFAnimation* a = Anim("m", "a");
    // The cycle a, b, a is cut at the second a and logged once as a substituting itself.
    EXPECT_EQ(CountLog("[E] Animation: effect a in module m substitutes itself"), 1) << LogText();
    ASSERT_EQ(a->GetChildren().size(), 1u);
    CFAnimation* b = a->GetChildren()[0];
    ASSERT_EQ(b->GetChildren().size(), 1u);
    // The repeated a is loaded with no objects.
    EXPECT_EQ(b->GetChildren()[0]->GetObjectCount(), 0) << "the repeated effect stays empty";
    // The cut tree must still show, play, run and draw.
    a->SetVisible(true, true);
    a->Play(true);
    Run(3, 0.1f);
    Draw();

    m_host->GetLog().ClearLines();
    Anim("m", "self");
    EXPECT_EQ(CountLog("[E] Animation: effect self in module m substitutes itself"), 1);

    m_host->GetLog().ClearLines();
    // The chain deep0..deep40 is cut at deep32, 32 levels down, with a single error.
    Anim("m", "deep0");
    EXPECT_EQ(CountLog("[E] Animation: effect deep32 in module m is substituted 32 levels deep"), 1) << LogText();
    EXPECT_EQ(CountErrors(), 1);
}

TEST_F(AnimationTest, EffectsWithoutFramesOrDurationAreOneStillFrame) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        r.CreateEffect("noframes", 0, 100);
        r.CreateObjectGfx("o", 0);
        Simple(r, "nolength", s, 3, 0, 0);
        r.AddNamedPart("end", 1, 2, 0);
        r.CreateEffect("negative", -4, -100);
        r.CreateObjectGfx("o", 0);
    )",
         SCRIPT_HELPERS);
    // Three broken effects: 0 frames; 3 frames with duration 0; and negative frames and duration.
    for (const char* name : {"noframes", "nolength", "negative"}) {
        m_host->GetLog().ClearLines();
        CFAnimation* a = Anim("m", name);
        // A second instance of the same effect must not log again.
        Anim("m", name);
        EXPECT_EQ(CountLog("shown as one still frame"), 1) << name << ": once for all its instances";
        EXPECT_EQ(a->GetFrameCount(), 1);
        a->SetVisible(true, true);
        a->Play(true);
        a->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
        EXPECT_EQ(a->GetCurrentFrame(), 0) << name;
        EXPECT_FALSE(a->IsPlaying()) << name;
        // A part play and a seek past frame 0 still leave the instance on its one frame.
        a->PlayPart("end", true);
        a->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
        a->SetFrame(2.0f, true, true);
        EXPECT_EQ(a->GetCurrentFrame(), 0) << name;
        EXPECT_FLOAT_EQ(EntryX(a), 0.0f);
        Draw();
    }
}

TEST_F(AnimationTest, MissingKeysReadAsTheLastKeyAndAreReportedOncePerEffect) {
    m_host.Folder().Write("tick.wav", MakeSilentWav(5.0));
    Make(R"(
        int s = Picture(r);
        r.AddSound("tick", "tick.wav");
        r.CreateModule("m");
        r.CreateEffect("short", 5, 500);
        r.CreateObjectGfx("two keys", 0);
        Keys(r, s, 2, 0);
        r.CreateObjectGfx("none", 0);
        r.CreateObjectGfx("whole", 0);
        Keys(r, s, 5, 0);
        r.CreateObjectSfx("one key", 0);
        r.AddFrameSfx(0, 100, 0);
        r.AddFrameSfx(0, 100, 1);
        r.CreateObjectSfx("no keys", 0);
    )",
         SCRIPT_HELPERS);
    CFAnimation* a = Anim("m", "short");
    Anim("m", "short");
    // The two instances log one error for the effect.
    EXPECT_EQ(CountLog("[E] Animation: effect short in module m has objects with fewer keys than its 5 frames"), 1);
    EXPECT_EQ(CountErrors(), 1);
    a->SetVisible(true, true);
    a->Play(false);
    m_host->ClearSoundCalls();
    // Six updates of 0.1 s pass the 500 ms end, and the one-shot stops on frame 4.
    for (int i = 0; i < 6; ++i) {
        a->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
        Draw();
    }
    EXPECT_EQ(a->GetCurrentFrame(), 4);
    // Object 0 has keys for frames 0 and 1 only, so frame 4 shows frame 1's x = 10; object 2 has
    // all five keys and shows x = 40.
    EXPECT_FLOAT_EQ(EntryX(a, 0), 10.0f) << "frames past the last key show the last key";
    EXPECT_FLOAT_EQ(EntryX(a, 2), 40.0f);
    int plays = 0;
    for (const auto& call : m_host->GetSoundCalls()) {
        plays += call.op == "PlayEffect" ? 1 : 0;
    }
    // Only the start key, the second key of "one key" on frame 1, plays; "no keys" plays nothing.
    EXPECT_EQ(plays, 1) << "the one start key plays; missing keys play nothing";
    a->SetFrame(4.0f, true, true);
    // Object geometry also reads frames past the last key as the last key.
    EXPECT_FLOAT_EQ(a->GetObjectPosition(0, 4).x, 10.0f);
    EXPECT_EQ(CountErrors(), 1);
}

TEST_F(AnimationTest, ParticleCommandsFireAFollowingSystem) {
    // Emits 200 and never ends; particles live 5 s with constant size and white colour at alpha
    // 0.8.
    CFParticleInfo info;
    info.emission = 200;
    info.lifetime = PARTICLE_ENDLESS;
    info.particleLifeMin = 5.0f;
    info.particleLifeMax = 5.0f;
    info.sizeStart = 1.0f;
    info.sizeEnd = 1.0f;
    info.colorStart = CFColor(1.0f, 1.0f, 1.0f, 0.8f);
    info.colorEnd = CFColor(1.0f, 1.0f, 1.0f, 0.8f);
    // The .psi file holds the CFParticleInfo bytes as they are laid out in memory.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
    m_host.Folder().Write("spark.psi", std::vector<std::uint8_t>(bytes, bytes + sizeof(info)));
    Make(R"(
        int s = Picture(r);
        r.AddPsiFile("spark", "spark.psi");
        r.CreateModule("m");
        r.CreateEffect("sparks", 10, 1000);
        r.CreateObjectGfx("plain", 0);
        Keys(r, s, 10, 0);
        r.CreateObjectParticle("emitter", 0, s, 0, 1);
        for (int f = 0; f < 10; f++) {
            Key(r, s, 128, 255, 255, 255, 20, 10, 100, 0, 0, 5);
            if (f == 1)
                r.AddParticleCommand(1);
            if (f == 8)
                r.AddParticleCommand(3);
        }
    )",
         SCRIPT_HELPERS);
    // Instance at (100, 50); the emitter's keys sit at (20, 10) with alpha 128, so particles are
    // born near (120, 60).
    CFAnimation* a = Anim("m", "sparks", 100.0f, 50.0f);
    a->SetVisible(true, true);
    a->Play(false);
    // 0.05 s is still frame 0, before the frame 1 command.
    a->Update(0.05f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(m_resources->GetParticleEntry(0), nullptr) << "nothing is set up before the command";
    // 0.15 s in total reaches frame 1, whose command 1 sets up and starts the system.
    a->Update(0.1f, ANIMATION_UPDATE_NORMAL, true);
    CFParticleEntry* entry = m_resources->GetParticleEntry(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->manager, nullptr);
    ASSERT_TRUE(entry->manager->IsSystemAlive(entry->system));
    for (int i = 0; i < 10; ++i) {
        a->Update(0.02f, ANIMATION_UPDATE_NORMAL, true);
    }
    CFParticleSystem* system = entry->system;
    // The start alpha must read 0.8 again, as the info file gives it, once the update has
    // finished.
    EXPECT_FLOAT_EQ(system->GetInfo().colorStart.a, 0.8f) << "the start alpha is put back after the update";
    ASSERT_GT(system->GetParticlesAlive(), 0);
    // Particles are made where the object is: instance position + key position (within their jitter).
    int near = 0;
    // A particle counts when it is within 3 of (120, 60) and its alpha is under 0.6, which sets it
    // apart from the info file's 0.8.
    for (int i = 0; i < system->GetParticlesAlive(); ++i) {
        const CFParticle& particle = system->GetParticle(i);
        near += (std::fabs(particle.location.x - 120.0f) < 3.0f && std::fabs(particle.location.y - 60.0f) < 3.0f &&
                 particle.color.a < 0.6f)
                    ? 1
                    : 0;
    }
    EXPECT_GT(near, 0) << "born at the object with the object's alpha";
    EXPECT_GT(Draw().size(), 10u) << "the layer draws the particles";

    // 0.6 s more reaches frame 8, whose command 3 stops the system and kills its particles.
    a->Update(0.6f, ANIMATION_UPDATE_NORMAL, true); // frame 8: stop and kill
    EXPECT_FALSE(entry->manager->IsSystemAlive(system)) << "stopped and empty, so the manager let it go";
    EXPECT_EQ(entry->manager->GetSystemCount(), 0);
    // Deleting the instance leaves particle entry 0 with no manager.
    Delete(a);
    EXPECT_EQ(m_resources->GetParticleEntry(0)->manager, nullptr) << "deleting the instance frees its particles";
}

} // namespace
