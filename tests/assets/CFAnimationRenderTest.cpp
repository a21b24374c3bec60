// Frame evaluation and drawing: interpolated keys with truncated colours, the instance's scale, angle
// and colour override, what children inherit from their parent, sine modifiers, clip rectangles, sound
// keys on the shared sample channel, sprites and texts as drawn quads, and the object geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/CFFont.h"
#include "tests/assets/AnimationFixture.h"

namespace {

// Keys give angles in degrees, while render entries and SetAngle use radians, so expected angles
// are built from this float pi; a 90 degree key reads back as PI / 2.
constexpr float PI = 3.1415927f;

// Adds nothing to AnimationFixture; it only groups the render tests under their own name.
class AnimationRenderTest : public AnimationFixture {};

// "tween": three interpolated keys over 300 ms.
const std::string TWEEN = R"(
    int s = Picture(r);
    r.CreateModule("m");
    r.CreateEffect("tween", 3, 300);
    r.CreateObjectGfx("o", 0);
    Key(r, s, 0, 0, 255, 10, 0, 0, 100, 0, 1, 0);
    Key(r, s, 255, 100, 0, 11, 10, -20, 200, 90, 1, 0);
    Key(r, s, 255, 40, 40, 40, 30, 40, 100, 0, 1, 0);
)";

// Each case is traced by hand from the three TWEEN keys. At frame 0.5, half way from key 0 to key
// 1: alpha 127.5 and green 127.5 become 127, blue 10.5 becomes 10, x is 5, y is -10, scale (100 +
// 200) / 2 per cent is 1.5, and 45 degrees is PI / 4. At frame 1.25, a quarter from key 1 to key
// 2: red 100 - 15 = 85, green 10, blue 11 + 7.25 = 18.25 becomes 18, x 15, y -5, scale 1.75, and
// 67.5 degrees is 3 PI / 8.
TEST_F(AnimationRenderTest, InterpolationTruncatesColours) {
    Make(TWEEN, SCRIPT_HELPERS);
    struct Case {
        float frame;
        int alpha, red, green, blue;
        float x, y, scale, angle;
    } cases[] = {
        {0.0f, 0, 0, 255, 10, 0.0f, 0.0f, 1.0f, 0.0f},
        {0.5f, 127, 50, 127, 10, 5.0f, -10.0f, 1.5f, PI / 4.0f},
        {1.25f, 255, 85, 10, 18, 15.0f, -5.0f, 1.75f, PI * 3.0f / 8.0f},
        // The last frame interpolates towards itself.
        {2.5f, 255, 40, 40, 40, 30.0f, 40.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CFAnimation* a = Anim("m", "tween");
        // The range 0..5 is played before a seek with false as SetFrame's second argument, so it
        // seeks without a restart; the expected values show the entry evaluated at the fractional
        // frame itself, not at a whole frame.
        a->PlayFrames(0, 5, false);
        a->SetFrame(c.frame, false, true);
        const CFRenderEntry& e = a->GetRenderEntries()[0];
        // The frame is streamed into every failure message so that a failing case names itself.
        EXPECT_EQ(e.alpha, c.alpha) << c.frame;
        EXPECT_EQ(e.red, c.red) << c.frame;
        EXPECT_EQ(e.green, c.green) << c.frame;
        EXPECT_EQ(e.blue, c.blue) << c.frame;
        EXPECT_NEAR(e.x, c.x, 1e-4) << c.frame;
        EXPECT_NEAR(e.y, c.y, 1e-4) << c.frame;
        EXPECT_NEAR(e.scaleX, c.scale, 1e-5) << c.frame;
        EXPECT_NEAR(e.scaleY, c.scale, 1e-5) << c.frame;
        EXPECT_NEAR(e.angle, c.angle, 1e-5) << c.frame;
    }
}

TEST_F(AnimationRenderTest, SpritesAreDrawnWithTheEntryTheInstanceAndTheLayerOffset) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        r.CreateEffect("e", 1, 100);
        r.CreateObjectGfx("plain", 0);
        r.AddFrameGfx(-1, s, 200, 10, 20, 30, 10, 20, 100, 100, 0, 32, 16, 0, 0, 0);
        r.CreateObjectGfx("added", 0);
        r.AddFrameGfx(-1, s, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 1, 1);
    )",
         SCRIPT_HELPERS);
    // The instance sits at (100, 200), the first object's key at (10, 20) with hot spot (32, 16),
    // and the layer adds (5, 7). The hot spot therefore lands at (115, 227), and the 64 x 32 quad
    // runs from (83, 211) to (147, 243).
    CFAnimation* a = Anim("m", "e", 100.0f, 200.0f);
    a->SetVisible(true, true);
    m_layer->SetOffset(5.0f, 7.0f);
    // One run step with no time passing, so the quads drawn are those of frame 0.
    Run(1, 0.0f);
    std::vector<HostQuad> quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    // Hot spot (32, 16) at (10 + 100 + 5, 20 + 200 + 7).
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 115.0f - 32.0f);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 227.0f - 16.0f);
    EXPECT_FLOAT_EQ(quads[0].v[2].x, 115.0f + 32.0f);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 227.0f + 16.0f);
    for (const HostVertex& v : quads[0].v) {
        // The vertex colour packs the key's alpha 200 and red, green and blue 10, 20, 30 as
        // 0xAARRGGBB: C8, 0A, 14, 1E.
        EXPECT_EQ(v.col, 0xC80A141Eu);
    }
    // The last AddFrameGfx argument is the blend flag: 0 on the first object gives host blend 2,
    // and 1 on the second object gives host blend 3.
    EXPECT_EQ(quads[0].blend, 2);
    EXPECT_EQ(quads[1].blend, 3) << "blend flag 1 adds the colour";

    // Instance scale and angle act on every object; a colour override replaces alpha and colour.
    a->SetScale(2.0f);
    a->SetAngle(PI / 2.0f);
    // 0x80FF0000 splits into alpha 0x80 = 128, red 0xFF, and green and blue 0, which the checks
    // below expect whatever the keys held.
    a->SetColor(0x80FF0000u);
    // An update with dt 0 and ANIMATION_UPDATE_EVALUATE recomputes the entries, so the new scale,
    // angle and colour show without the clock moving.
    a->Update(0.0f, ANIMATION_UPDATE_EVALUATE, true);
    const CFRenderEntry& e = a->GetRenderEntries()[0];
    EXPECT_FLOAT_EQ(e.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(e.angle, PI / 2.0f);
    EXPECT_EQ(e.alpha, 128);
    EXPECT_EQ(e.red, 255);
    EXPECT_EQ(e.green, 0);
    EXPECT_EQ(e.blue, 0);
    quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    for (const HostQuad& q : quads) {
        EXPECT_EQ(q.v[0].col, 0x80FF0000u) << "every object half transparent red";
    }
    // Turned a quarter about the hot spot, twice the size: the top-left corner lies right of it.
    EXPECT_NEAR(quads[0].v[0].x, 115.0f + 32.0f, 1e-3);
    EXPECT_NEAR(quads[0].v[0].y, 227.0f - 64.0f, 1e-3);
    // An all-ones colour acts as no override, so the next draw goes back to the keys' 0xC80A141E.
    a->SetColor(0xFFFFFFFFu);
    a->Update(0.0f, ANIMATION_UPDATE_EVALUATE, true);
    EXPECT_EQ(Draw()[0].v[0].col, 0xC80A141Eu) << "-1 keeps the keys' colours";

    // A hidden instance contributes no quads to the draw.
    a->SetVisible(false, true);
    EXPECT_TRUE(Draw().empty());
}

// One inheritance case, checked against the child's render entry after loading. The child's key is
// at (10, 0) with alpha 200 and depth 3; the parent's key is at (100, 50) with alpha 128 and depth
// 10.
struct InheritCase {
    const char* name;
    const char* options; // SetInheritOptions arguments
    float parentScale;   // per cent
    float parentAngle;   // degrees
    float x, y, scale, angle;
    int alpha, depth;
};

// A quarter turn takes the child's (10, 0) offset to (0, 10), which gives (100, 60). A parent at
// 200 per cent doubles the offset to (120, 50) with scale 2, and passing half the scale gives 1 +
// 0.5 x (2 - 1) = 1.5. The inherited alpha 200 x 128 / 255 = 100.4 reads back as 100, and the
// depths add to 10 + 3 = 13. With the sixth and seventh options at 0, the child keeps alpha 200
// and depth 3.
TEST_F(AnimationRenderTest, ChildrenInheritFromTheirParentObject) {
    const InheritCase cases[] = {
        {"all, turned a quarter", "1, 1, 1, 1, 1, 1, 1, 1", 100, 90, 100.0f, 60.0f, 1.0f, PI / 2.0f, 100, 13},
        {"all, parent twice as big", "1, 1, 1, 1, 1, 1, 1, 1", 200, 0, 120.0f, 50.0f, 2.0f, 0.0f, 100, 13},
        {"half the scale passed on", "1, 0.5, 1, 1, 1, 1, 1, 1", 200, 0, 120.0f, 50.0f, 1.5f, 0.0f, 100, 13},
        {"no scale passed on", "1, 0, 1, 1, 1, 1, 1, 1", 200, 0, 110.0f, 50.0f, 1.0f, 0.0f, 100, 13},
        {"position not followed", "0, 1, 1, 1, 1, 1, 1, 1", 100, 90, 10.0f, 0.0f, 1.0f, PI / 2.0f, 100, 13},
        {"angle not added", "1, 1, 0, 1, 1, 1, 1, 1", 100, 90, 110.0f, 50.0f, 1.0f, 0.0f, 100, 13},
        {"alpha and depth kept", "1, 1, 1, 1, 1, 0, 0, 1", 100, 0, 110.0f, 50.0f, 1.0f, 0.0f, 200, 3},
    };
    // One script holds the shared "child" effect and one parent effect per case. Each parent has
    // its own inherit options and substitutes "child" on its object, so every case loads from a
    // single Make.
    std::ostringstream script;
    script << "int s = Picture(r);\nr.CreateModule(\"m\");\n"
           << "r.CreateEffect(\"child\", 1, 100);\nr.CreateObjectGfx(\"o\", 0);\n"
           << "r.AddFrameGfx(-1, s, 200, 255, 255, 255, 10, 0, 100, 100, 0, 32, 16, 0, 3, 0);\n";
    for (int i = 0; i < static_cast<int>(sizeof(cases) / sizeof(cases[0])); ++i) {
        const InheritCase& c = cases[i];
        script << "r.CreateEffect(\"p" << i << "\", 1, 100);\nr.CreateObjectGfx(\"o\", 0);\n"
               << "r.AddFrameGfx(-1, s, 128, 255, 255, 255, 100, 50, " << c.parentScale << ", " << c.parentScale << ", "
               << c.parentAngle << ", 32, 16, 0, 10, 0);\n"
               << "r.SetInheritOptions(" << c.options << ");\nr.SubstituteAnimation(\"m\", \"child\");\n";
    }
    Make(script.str(), SCRIPT_HELPERS);
    for (int i = 0; i < static_cast<int>(sizeof(cases) / sizeof(cases[0])); ++i) {
        const InheritCase& c = cases[i];
        CFAnimation* parent = Anim("m", ("p" + std::to_string(i)).c_str());
        // No Update is called: the child's entry already holds the values computed while the
        // parent loaded.
        const CFRenderEntry& e = parent->GetSubstituted(0, 0)->GetRenderEntries()[0];
        EXPECT_NEAR(e.x, c.x, 1e-3) << c.name;
        EXPECT_NEAR(e.y, c.y, 1e-3) << c.name;
        EXPECT_NEAR(e.scaleX, c.scale, 1e-5) << c.name;
        EXPECT_NEAR(e.scaleY, c.scale, 1e-5) << c.name;
        EXPECT_NEAR(e.angle, c.angle, 1e-5) << c.name;
        EXPECT_EQ(e.alpha, c.alpha) << c.name;
        EXPECT_EQ(e.depth, c.depth) << c.name;
    }
}

// The value a modifier of the record adds after a time t (the instance's own copy runs the same sum).
float WaveAt(const CFParamModifier& m, float t) {
    // Each pair adds a sine between minimum and maximum with phase 2 pi t / period, divides it by
    // the modifier's count and multiplies it by the pair's weight. At t = 0 the sine is 0, so s is
    // the midpoint: 0 for bounds -10..10 and 45 for bounds 0..90.
    float value = 0.0f;
    for (const CFParamModifier::Pair& pair : m.pairs) {
        const float s =
            m.minimum + (m.maximum - m.minimum) * (0.5f + 0.5f * std::sin(2.0f * (t / pair.period) * 3.1415927f));
        value += (s / static_cast<float>(m.count)) * pair.weight;
    }
    return value;
}

TEST_F(AnimationRenderTest, SineModifiersWanderBetweenTheirBounds) {
    // The seed is fixed before Make, so anything the build draws from the host's random source
    // repeats from run to run.
    m_host->SetRandomSeed(1234);
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        Simple(r, "float", s, 2, 200, 0);
        r.AddParamModifier(2, 1, 3, -10, 10, 500, 1500);
        r.AddParamModifier(1, 1, 2, 0, 90, 700, 900);
    )",
         SCRIPT_HELPERS);
    const CFEffect* record = m_resources->FindEffect("m", "float");
    ASSERT_NE(record, nullptr);
    // The modifiers are read from the effect record and summed again with WaveAt; modifier 0 is
    // checked against x and modifier 1 against the angle.
    const CFParamModifier& wx = record->objects[0].modifiers[0];
    const CFParamModifier& wa = record->objects[0].modifiers[1];
    CFAnimation* a = Anim("m", "float");
    EXPECT_FLOAT_EQ(a->GetRenderEntries()[0].x, 0.0f) << "loading evaluates with dt 0: no wobble yet";
    a->Play(true);
    const float dts[] = {0.1f, 0.25f, 0.0f, 0.4f, 0.05f};
    float t = 0.0f;
    float last = 0.0f;
    float lastAngle = 0.0f;
    // t holds the time before the current update, so each update's wobble is WaveAt at the
    // previous total. The first update (dt 0.1) expects WaveAt(wx, 0), and the second expects
    // WaveAt(wx, 0.1).
    for (float dt : dts) {
        a->Update(dt, ANIMATION_UPDATE_NORMAL, true);
        const CFRenderEntry& e = a->GetRenderEntries()[0];
        // The key's own x is 0 or 10 by frame; the wobble is what is added on top.
        const float key = static_cast<float>(a->GetCurrentFrame()) * 10.0f;
        // An update with dt 0 must leave both wobbles unchanged; t is not advanced for it either.
        if (dt == 0.0f) {
            EXPECT_FLOAT_EQ(e.x - key, last) << "dt 0 keeps the value";
            EXPECT_FLOAT_EQ(e.angle, lastAngle);
            continue;
        }
        last = WaveAt(wx, t);
        lastAngle = WaveAt(wa, t);
        EXPECT_NEAR(e.x - key, last, 1e-4) << "t " << t;
        EXPECT_NEAR(e.angle, lastAngle, 1e-5) << "t " << t;
        // The x wobble must stay within the modifier's bounds of -10..10.
        EXPECT_GE(e.x - key, -10.0f);
        EXPECT_LE(e.x - key, 10.0f);
        t += dt;
    }
    // After all these updates the instance is still playing, as an effect with modifiers keeps
    // playing.
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(AnimationRenderTest, ClipObjectsSetTheHostClippingRelativeToTheScreenCentre) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        r.CreateEffect("clipped", 2, 200);
        r.CreateObjectClip("clip", 0);
        r.AddFrameRect(-50, 20, 100, 60, 5);
        r.AddFrameRect(-30, 30, 201, 61, 5);
        r.CreateObjectGfx("picture", 0);
        Keys(r, s, 2, 10);
        r.CreateObjectGfx("below", 0);
        Keys(r, s, 2, 1);
    )",
         SCRIPT_HELPERS);
    // The clip ignores the instance position (300, 300). At scale 2 the 100 x 60 rectangle becomes
    // 200 x 120. Its left edge is 400 + 5 - 50 - 100 = 255 and its top edge is 300 + 7 + 20 - 60 =
    // 267, taken from the screen centre (400, 300), the layer offset and the key's (-50, 20).
    CFAnimation* a = Anim("m", "clipped", 300.0f, 300.0f);
    a->SetScale(2.0f);
    a->SetVisible(true, true);
    m_layer->SetOffset(5.0f, 7.0f);
    a->SetFrame(0.0f, true, true);
    Run(1, 0.0f);
    Draw();
    const auto& calls = m_host->GetDrawCalls();
    std::vector<const CHeadlessHost::DrawCall*> clips;
    std::vector<const CHeadlessHost::DrawCall*> quads;
    // Every recorded host call goes into one of two lists: clip calls, or all other calls, which
    // include the scene records as well as quads.
    for (const auto& call : calls) {
        (call.type == CHeadlessHost::DrawCall::CLIP ? clips : quads).push_back(&call);
    }
    ASSERT_EQ(clips.size(), 2u) << "the clip, and the reset after the pass";
    // 200 x 120 about (-50, 20), moved to the screen centre and the layer offset.
    EXPECT_EQ(std::vector<int>(clips[0]->clip, clips[0]->clip + 4), (std::vector<int>{255, 267, 200, 120}));
    EXPECT_EQ(std::vector<int>(clips[1]->clip, clips[1]->clip + 4), (std::vector<int>{0, 0, 0, 0}));
    ASSERT_EQ(quads.size(), 4u); // scene begin/end records and the two pictures
    int clippedQuads = 0;
    for (const auto* call : quads) {
        if (call->type == CHeadlessHost::DrawCall::QUAD) {
            // Each quad call records the clip in force when it was drawn; a clip width of 200
            // marks a quad drawn while the scaled clip was set.
            clippedQuads += call->clip[2] == 200 ? 1 : 0;
        }
    }
    EXPECT_EQ(clippedQuads, 1) << "the object at depth 1 is drawn before the clip, the one at depth 10 after";

    // Interpolated half way: the rectangle's position and truncated size.
    a->SetScale(1.0f);
    a->SetFrame(0.5f, true, true);
    const CFRenderEntry& e = a->GetRenderEntries()[0];
    EXPECT_FLOAT_EQ(e.x, -40.0f);
    EXPECT_FLOAT_EQ(e.y, 25.0f);
    EXPECT_EQ(e.clipWidth, 150);
    EXPECT_EQ(e.clipHeight, 60);
    EXPECT_FLOAT_EQ(e.clipLeft, -40.0f - 75.0f);
    EXPECT_FLOAT_EQ(e.clipTop, 25.0f - 30.0f);
}

// The sound tests share the "sfx" effect built in SetUp and read the host's sound calls between
// updates.
class AnimationSoundTest : public AnimationFixture {
protected:
    // "sfx": 4 frames over 400 ms; the sound object starts the sample at 50 % on frame 0, again at 80 %
    // on frame 2 and stops it on frame 3.
    void SetUp() override {
        AnimationFixture::SetUp();
        // A five second silent sample, long enough that a started play is still running when later
        // keys act.
        m_host.Folder().Write("tick.wav", MakeSilentWav(5.0));
        Make(R"(
            r.AddSound("tick", "tick.wav");
            r.CreateModule("m");
            r.CreateEffect("sfx", 4, 400);
            r.CreateObjectSfx("track", 0);
            r.AddFrameSfx(0, 50, 1);
            r.AddFrameSfx(0, 100, 0);
            r.AddFrameSfx(0, 80, 1);
            r.AddFrameSfx(0, 100, 4);
        )");
        // Key volumes are per cent of this sound volume: 50 % of 60 plays at 30, and 80 % plays at
        // 48.
        m_resources->SetSoundVolume(60);
        // Cleared so that calls made while loading are not seen by the tests.
        m_host->ClearSoundCalls();
    }
    // The sound calls since the last look, as "op volume" strings.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        for (const auto& call : m_host->GetSoundCalls()) {
            if (call.op == "PlayEffect") {
                calls.push_back("play " + std::to_string(call.volume));
            } else if (call.op == "StopChannel") {
                calls.push_back("stop " + std::to_string(call.handle));
            }
        }
        m_host->ClearSoundCalls();
        return calls;
    }
    // The channel of sample 0, which every instance's sound keys share; it changes with each new
    // play.
    u32 Channel() const { return m_resources->GetSampleEntry(0)->channel; }
};

TEST_F(AnimationSoundTest, StartKeysPlayTheSharedSampleAtTheScaledVolumeOneKeyPerUpdate) {
    CFAnimation* a = Anim("m", "sfx");
    EXPECT_TRUE(Calls().empty()) << "loading seeks to frame 0 without sound";
    a->Play(false);
    // At 100 ms per frame, 0.25 s is frame 2.5; the key that acts is the one on frame 0, at 50 %.
    a->Update(0.25f, ANIMATION_UPDATE_NORMAL, true); // frame 2: both start keys are due, one acts
    EXPECT_EQ(Calls(), (std::vector<std::string>{"play 30"}));
    const u32 first = Channel();
    ASSERT_NE(first, 0u);
    // A dt 0 update handles the frame 2 key: it stops the first play's channel, then plays at 48.
    a->Update(0.0f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop " + std::to_string(first), "play 48"}));
    const u32 second = Channel();
    // 0.25 + 0.06 = 0.31 s passes frame 3.
    a->Update(0.06f, ANIMATION_UPDATE_NORMAL, true); // frame 3, the end: the stop key still acts
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop " + std::to_string(second)}));
    EXPECT_FALSE(a->IsPlaying());
    // Each key is marked once it has acted, so nothing plays again until Play.
    a->Update(0.0f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_TRUE(Calls().empty()) << "every key acts once per play";

    // Playing again clears the marks; muted, a start key only stops the sample.
    a->Play(false);
    a->Update(0.0f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"play 30"}));
    // Muted, the frame 2 start key reached at 0.25 s issues only a stop on the current channel.
    a->MuteSound(false);
    a->Update(0.25f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"stop " + std::to_string(Channel())}));
    // Seeking plays nothing.
    a->UnmuteSound(false);
    // A restarting seek to frame 2 passes a start key without any sound call.
    a->SetFrame(2.0f, true, true);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AnimationSoundTest, TwoInstancesShareTheSampleAndDeletingStopsIt) {
    CFAnimation* a = Anim("m", "sfx");
    CFAnimation* b = Anim("m", "sfx");
    a->Play(false);
    // a's frame 0 start key plays the shared sample.
    a->Update(0.0f, ANIMATION_UPDATE_NORMAL, true);
    const u32 first = Channel();
    EXPECT_TRUE(m_host->IsChannelPlaying(first));
    // b's start key plays the same sample, which stops a's channel first.
    b->Play(false);
    b->Update(0.0f, ANIMATION_UPDATE_NORMAL, true);
    EXPECT_FALSE(m_host->IsChannelPlaying(first)) << "the second start stops the first play";
    const u32 second = Channel();
    EXPECT_TRUE(m_host->IsChannelPlaying(second));
    Calls();
    // The calls are drained first, so only the calls from the deletion remain: one stop for each
    // of a's start keys, each naming the current channel, which belongs to b's play.
    Delete(a);
    const std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty());
    for (const std::string& call : calls) {
        EXPECT_EQ(call, "stop " + std::to_string(second)) << "each start key of the deleted instance";
    }
    EXPECT_FALSE(m_host->IsChannelPlaying(second));
}

TEST_F(AnimationRenderTest, TextsTakeTheEntryColourAndTheTextSettings) {
    // The font file comes from the game data directory under RW_GAME_DIR. AddText's arguments 3
    // and 2 are read back below as the font's line spacing and spacing.
    Make(R"(
        int font = r.AddFont("body", ")" +
         std::string(RW_GAME_DIR) + R"(/DATA/FONTS/font1.hmchst11");
        r.AddText("greeting", font, 1, 3, 2, 0);
        r.CreateModule("m");
        r.CreateEffect("label", 1, 100);
        r.CreateObjectGfx("text", 0);
        r.AddFrameGfx(0, -1, 200, 10, 20, 30, 0, 0, 300, 300, 45, 0, 0, 0, 0, 1);
    )");
    // "Hi" has two glyphs, which makes the two quads expected below.
    ASSERT_TRUE(m_resources->SetText("greeting", "Hi"));
    CFAnimation* a = Anim("m", "label", 400.0f, 300.0f);
    a->SetVisible(true, true);
    Run(1, 0.0f);
    const std::vector<HostQuad> quads = Draw();
    ASSERT_EQ(quads.size(), 2u) << "one quad per glyph";
    for (const HostQuad& q : quads) {
        EXPECT_EQ(q.v[0].col, 0xC80A141Eu);
        EXPECT_EQ(q.blend, 3);
        EXPECT_FLOAT_EQ(q.v[1].y, q.v[0].y) << "texts ignore angle";
        // The key asks for 300 per cent and 45 degrees, yet each glyph quad stays level and under
        // 40 wide.
        EXPECT_LT(q.v[1].x - q.v[0].x, 40.0f) << "texts ignore scale";
    }
    CFFont* font = m_resources->GetFontByIndex(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetLineSpacing(), 3);
    EXPECT_EQ(font->GetSpacing(), 2);
    EXPECT_EQ(CountErrors(), 0) << LogText();
}

TEST_F(AnimationRenderTest, SpritesOfAModuleNotLoadedAreMadeOnFirstDraw) {
    // With false as Make's last argument the module's sprites are not made at load; the test
    // expects them to be made by the first draw.
    Make(R"(
        int s = Picture(r);
        int t = r.AddSprite("other", 0, 0, 0, 8, 8);
        r.CreateModule("m");
        Simple(r, "first", s, 1, 100, 0);
        Simple(r, "second", t, 1, 100, 1);
    )",
         SCRIPT_HELPERS, false);
    Anim("m", "first")->SetVisible(true, true);
    Anim("m", "second")->SetVisible(true, true);
    Run(1, 0.0f);
    // Both draws give two quads; the NULL sprite error for "picture" is logged once across them,
    // and sprite entry 1 exists afterwards.
    EXPECT_EQ(Draw().size(), 2u);
    EXPECT_EQ(Draw().size(), 2u);
    EXPECT_EQ(CountLog("[E] Animation Renderer: NULL sprite in animation [first] with name [picture]!"), 1);
    EXPECT_EQ(CountErrors(), 1) << "once per run: " << LogText();
    EXPECT_NE(m_resources->GetSpriteEntry(1)->sprite, nullptr);
}

TEST_F(AnimationRenderTest, ObjectGeometry) {
    Make(R"(
        int s = Picture(r);
        r.CreateModule("m");
        r.CreateEffect("e", 2, 200);
        r.CreateObjectGfx("o", 0);
        Key(r, s, 255, 255, 255, 255, 10, 20, 50, 0, 0, 0);
        r.AddFrameGfx(-1, -1, 255, 255, 255, 255, 30, 40, 100, 100, 0, 4, 6, 0, 0, 0);
    )",
         SCRIPT_HELPERS);
    // Instance at (100, 200) with scale 2. Object 0 has a frame 0 key at (10, 20) at 50 per cent,
    // and a frame 1 key at (30, 40) with hot spot (4, 6) and no sprite.
    CFAnimation* a = Anim("m", "e", 100.0f, 200.0f);
    a->SetScale(2.0f);
    // Evaluating applies the instance scale to the current entries, which GetObjectRect reads its
    // corner from.
    a->Update(0.0f, ANIMATION_UPDATE_EVALUATE, true);
    struct Case {
        int object;
        int frame;
        float px, py, lx, ly, w, h;
        CFAnimation::Rect rect;
    } cases[] = {
        // Sprite 64 x 32 with hot spot (32, 16), key scale 0.5, instance scale 2.
        {0, 0, 110.0f, 220.0f, 78.0f, 204.0f, 64.0f, 32.0f, {78, 204, 64, 32}},
        // No sprite: no size; the rectangle's corner comes from the current entry, the hot spot from
        // the key at the frame asked for.
        {0, 1, 130.0f, 240.0f, 122.0f, 228.0f, 0.0f, 0.0f, {102, 208, 0, 0}},
        {0, 9, 130.0f, 240.0f, 122.0f, 228.0f, 0.0f, 0.0f, {102, 208, 0, 0}},
        {3, 0, 100.0f, 200.0f, 100.0f, 200.0f, 0.0f, 0.0f, {0, 0, 0, 0}},
    };
    // Frame 0: the position (110, 220) is not scaled, and the hot spot (32, 16) x 0.5 x 2 stays
    // (32, 16), so the top-left is (78, 204) and the size is 64 x 32. Frame 1: the top-left is
    // (130 - 8, 240 - 12) = (122, 228), while the rectangle takes the frame 0 entry (110, 220)
    // less (8, 12), giving (102, 208). Frame 9 reads as the last key. Object 3 does not exist, so
    // it falls back to the instance position and zero sizes.
    for (const Case& c : cases) {
        const CFVector p = a->GetObjectPosition(c.object, c.frame);
        const CFVector l = a->GetObjectTopLeft(c.object, c.frame);
        const CFVector s = a->GetObjectSize(c.object, c.frame);
        const CFAnimation::Rect r = a->GetObjectRect(c.object, c.frame);
        const std::string at = std::to_string(c.object) + "@" + std::to_string(c.frame);
        EXPECT_FLOAT_EQ(p.x, c.px) << at;
        EXPECT_FLOAT_EQ(p.y, c.py) << at;
        EXPECT_FLOAT_EQ(l.x, c.lx) << at;
        EXPECT_FLOAT_EQ(l.y, c.ly) << at;
        EXPECT_FLOAT_EQ(s.x, c.w) << at;
        EXPECT_FLOAT_EQ(s.y, c.h) << at;
        EXPECT_EQ(r.x, c.rect.x) << at;
        EXPECT_EQ(r.y, c.rect.y) << at;
        EXPECT_EQ(r.width, c.rect.width) << at;
        EXPECT_EQ(r.height, c.rect.height) << at;
    }
}

} // namespace
