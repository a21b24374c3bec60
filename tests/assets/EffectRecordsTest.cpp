// The effect records the resource script builds: defaults, the unit conversions done when a key or a
// modifier is stored, object counting per module, and which frame and object a command belongs to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/CModule.h"
#include "platform/host/common/CHostRandom.h"
#include "tests/support/TestSupport.h"

namespace {

// FromGfx takes both scales in percent and the angle in degrees, and stores factors and radians:
// 50 becomes 0.5, 200 becomes 2.0 and 90 becomes pi/2. Every other argument is stored as given, in
// the order textIndex, spriteIndex, alpha, red, green, blue, x, y, scaleX, scaleY, angle, hotX,
// hotY, keyType, depth, blend.
TEST(CFFrameKey, GraphicKeyConvertsPercentAndDegrees) {
    CFFrameKey key =
        CFFrameKey::FromGfx(3, 7, 200, 10, 20, 30, 1.5f, -2.5f, 50.0f, 200.0f, 90.0f, 4.0f, 5.0f, 1, 12, 1);
    EXPECT_EQ(key.textIndex, 3);
    EXPECT_EQ(key.spriteIndex, 7);
    EXPECT_EQ(key.alpha, 200);
    EXPECT_EQ(key.red, 10);
    EXPECT_EQ(key.green, 20);
    EXPECT_EQ(key.blue, 30);
    EXPECT_EQ(key.x, 1.5f);
    EXPECT_EQ(key.y, -2.5f);
    EXPECT_EQ(key.scaleX, 0.5f);
    EXPECT_EQ(key.scaleY, 2.0f);
    // The comparison is exact, so the conversion must give the float nearest pi/2, not merely a
    // value close to it.
    EXPECT_EQ(key.angle, 1.5707964f);
    EXPECT_EQ(key.hotX, 4.0f);
    EXPECT_EQ(key.hotY, 5.0f);
    EXPECT_EQ(key.keyType, 1);
    EXPECT_EQ(key.depth, 12);
    EXPECT_EQ(key.blend, 1);
    // A graphic key carries no rectangle, so all four rectangle fields stay 0.
    EXPECT_EQ(key.rectX, 0);
    EXPECT_EQ(key.rectY, 0);
    EXPECT_EQ(key.rectWidth, 0);
    EXPECT_EQ(key.rectHeight, 0);
}

// Neither conversion clamps or wraps. 360 degrees stays 2pi rather than 0, -45 stays negative, and
// 0 and -100 percent give the factors 0 and -1.
TEST(CFFrameKey, AngleAndScaleConversions) {
    struct Case {
        float degrees, radians;
        float percent, factor;
    } cases[] = {
        {0.0f, 0.0f, 100.0f, 1.0f},         {180.0f, 3.1415927f, 0.0f, 0.0f},      {-45.0f, -0.78539819f, 25.0f, 0.25f},
        {360.0f, 6.2831855f, 150.0f, 1.5f}, {0.5f, 0.0087266471f, -100.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // The same percent goes to both scales and the angle is the only other non-neutral
        // argument, so each case checks the two conversions on their own.
        CFFrameKey key = CFFrameKey::FromGfx(-1, 0, 255, 0, 0, 0, 0, 0, c.percent, c.percent, c.degrees, 0, 0, 0, 0, 0);
        // EXPECT_FLOAT_EQ allows a few units in the last place, and the streamed input names the
        // failing case.
        EXPECT_FLOAT_EQ(key.angle, c.radians) << c.degrees;
        EXPECT_FLOAT_EQ(key.scaleX, c.factor) << c.percent;
        EXPECT_FLOAT_EQ(key.scaleY, c.factor) << c.percent;
    }
}

// FromRect(x, y, width, height, depth) sets only the rectangle and the depth. Everything else
// takes a fixed default: no text or sprite (-1), alpha 255 with black colour, unit scale, no
// angle, hotX and hotY 0.5, the interpolating key type and blend 0.
TEST(CFFrameKey, RectangleKeyDefaults) {
    CFFrameKey key = CFFrameKey::FromRect(-100, 50, 200, 80, 9);
    EXPECT_EQ(key.textIndex, -1);
    EXPECT_EQ(key.spriteIndex, -1);
    EXPECT_EQ(key.alpha, 255);
    EXPECT_EQ(key.red, 0);
    EXPECT_EQ(key.green, 0);
    EXPECT_EQ(key.blue, 0);
    EXPECT_EQ(key.x, 0.0f);
    EXPECT_EQ(key.y, 0.0f);
    EXPECT_EQ(key.scaleX, 1.0f);
    EXPECT_EQ(key.scaleY, 1.0f);
    EXPECT_EQ(key.angle, 0.0f);
    EXPECT_EQ(key.hotX, 0.5f);
    EXPECT_EQ(key.hotY, 0.5f);
    EXPECT_EQ(key.keyType, FRAME_KEY_INTERPOLATE);
    EXPECT_EQ(key.depth, 9);
    EXPECT_EQ(key.blend, 0);
    // The rectangle values are kept exactly as given; a negative x such as -100 is not clamped.
    EXPECT_EQ(key.rectX, -100);
    EXPECT_EQ(key.rectY, 50);
    EXPECT_EQ(key.rectWidth, 200);
    EXPECT_EQ(key.rectHeight, 80);
}

// The constructor takes sample, volume and type, and always sets pan 0 and pitch 1.0. The check of
// type against 1 shows that SOUND_KEY_START has that value.
TEST(CFSoundKey, FixedPanAndPitch) {
    CFSoundKey key(4, 80, SOUND_KEY_START);
    EXPECT_EQ(key.sample, 4);
    EXPECT_EQ(key.volume, 80);
    EXPECT_EQ(key.pan, 0);
    EXPECT_EQ(key.pitch, 1.0f);
    EXPECT_EQ(key.type, 1);
    // done starts at 0 and is only set later, on a copy of the effect.
    EXPECT_EQ(key.done, 0);
}

// The fixture's host supplies the random generator that Make draws its periods from.
class ParamModifierTest : public ::testing::Test {
protected:
    CTestHost m_host;
};

// Angles arrive in degrees and periods in milliseconds; each pair's period is drawn from the host once,
// and the weights fall off by 1.5.
TEST_F(ParamModifierTest, AngleModifierConvertsAndDrawsItsPeriods) {
    // Seeding first makes the drawn periods reproducible, so a CHostRandom with the same seed can
    // replay them.
    const u32 seed = 99;
    m_host->SetRandomSeed(seed);
    // The arguments to Make are target, wave, count, minimum, maximum, low period, high period and
    // the host. Here target 1 is the angle and wave 1 is the sine, as the next checks show.
    CFParamModifier m = CFParamModifier::Make(1, 1, 3, 90.0f, -90.0f, 1000.0f, 2000.0f, m_host.Get());
    EXPECT_EQ(m.target, MODIFIER_TARGET_ANGLE);
    EXPECT_EQ(m.wave, MODIFIER_WAVE_SINE);
    EXPECT_EQ(m.count, 3);
    // 90 degrees is stored as pi/2 and -90 as -pi/2. The two bounds are not reordered, so minimum
    // may stay above maximum.
    EXPECT_EQ(m.minimum, 1.5707964f);
    EXPECT_EQ(m.maximum, -1.5707964f);
    // The periods arrive in milliseconds and are stored in seconds: 1000 becomes 1.0 and 2000
    // becomes 2.0.
    EXPECT_EQ(m.periodLow, 1.0f);
    EXPECT_EQ(m.periodHigh, 2.0f);
    EXPECT_EQ(m.value, 0.0f);
    EXPECT_EQ(m.time, 0.0f);
    ASSERT_EQ(m.pairs.size(), 3u);
    // Each weight is the previous one divided by 1.5: 1, 1/1.5 and 1/2.25, rounded to float.
    const float weights[] = {1.0f, 0.6666667f, 0.44444445f};
    // Replaying from the same seed must match each pair in turn. So Make draws exactly one
    // Float(periodLow, periodHigh) per pair, in pair order, and takes no other draw from the host
    // before them.
    CHostRandom replay(seed);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.pairs[i].period, replay.Float(1.0f, 2.0f)) << i;
        EXPECT_GE(m.pairs[i].period, 1.0f);
        EXPECT_LE(m.pairs[i].period, 2.0f);
        EXPECT_EQ(m.pairs[i].weight, weights[i]) << i;
    }
}

// The X and Y targets skip the degree conversion: 90 stays 90 and -12.5 stays -12.5. Only wave 1
// is kept; waves 2 and 0 are both stored as 0.
TEST_F(ParamModifierTest, PositionTargetsKeepTheirUnitsAndOtherWavesAreZero) {
    struct Case {
        int target, wave;
        int storedWave;
    } cases[] = {
        {MODIFIER_TARGET_X, 1, 1}, {MODIFIER_TARGET_Y, 1, 1}, {MODIFIER_TARGET_X, 2, 0}, {MODIFIER_TARGET_Y, 0, 0}};
    for (const Case& c : cases) {
        CFParamModifier m = CFParamModifier::Make(c.target, c.wave, 1, 90.0f, -12.5f, 500.0f, 500.0f, m_host.Get());
        EXPECT_EQ(m.target, c.target);
        EXPECT_EQ(m.wave, c.storedWave) << c.wave;
        EXPECT_EQ(m.minimum, 90.0f);
        EXPECT_EQ(m.maximum, -12.5f);
        ASSERT_EQ(m.pairs.size(), 1u);
        // With low and high both 500 ms, the drawn period can only be 0.5 s.
        EXPECT_EQ(m.pairs[0].period, 0.5f);
    }
    // A count of 0 or below yields no pairs instead of failing.
    EXPECT_TRUE(CFParamModifier::Make(2, 1, 0, 0, 0, 1, 2, m_host.Get()).pairs.empty());
    EXPECT_TRUE(CFParamModifier::Make(2, 1, -3, 0, 0, 1, 2, m_host.Get()).pairs.empty());
}

// Each factory stores a name and a value and sets its kind. Particle also takes a file, a sprite
// index and an additive flag, where 1 becomes OBJECT_PARTICLES_ADDITIVE.
TEST(CFEffectObject, KindsAndDefaults) {
    CFEffectObject gfx = CFEffectObject::Gfx("body", 7);
    CFEffectObject clip = CFEffectObject::Clip("window", 8);
    CFEffectObject particles = CFEffectObject::Particle("sparks", "data/particles/sparks.psi", 12, 9, 1);
    EXPECT_EQ(gfx.type, OBJECT_GFX);
    EXPECT_EQ(clip.type, OBJECT_CLIP);
    EXPECT_EQ(particles.type, OBJECT_PARTICLE);
    EXPECT_EQ(gfx.name, "body");
    EXPECT_EQ(gfx.value, 7);
    EXPECT_EQ(clip.value, 8);
    EXPECT_EQ(particles.value, 9);
    EXPECT_TRUE(gfx.particleFile.empty());
    // particleEntry starts at -1 for every kind, particles included.
    EXPECT_EQ(gfx.particleEntry, -1);
    EXPECT_EQ(particles.particleFile, "data/particles/sparks.psi");
    EXPECT_EQ(particles.spriteIndex, 12);
    EXPECT_EQ(particles.particleEntry, -1);
    EXPECT_EQ(particles.additive, OBJECT_PARTICLES_ADDITIVE);

    // All three kinds start with the same inheritance defaults and with empty key, substitution
    // and modifier lists.
    for (const CFEffectObject* object : {&gfx, &clip, &particles}) {
        const CFEffectObject::InheritOptions& o = object->inherit;
        EXPECT_EQ(o.position, 1);
        EXPECT_EQ(o.scaleFactor, 1.0f);
        EXPECT_EQ(o.angle, 1);
        EXPECT_EQ(o.option4, 1);
        EXPECT_EQ(o.option5, 1);
        EXPECT_EQ(o.alpha, 1);
        EXPECT_EQ(o.depth, 1);
        EXPECT_EQ(o.option8, 1);
        EXPECT_TRUE(object->keys.empty());
        EXPECT_TRUE(object->substitutions.empty());
        EXPECT_TRUE(object->modifiers.empty());
    }
}

// Graphic, clip and particle objects count towards the module's total; sound objects do not.
TEST(CModule, CountsObjectsAcrossItsEffects) {
    // A new module starts with every counter and resume index at 0.
    CModule module("main_menu");
    EXPECT_EQ(module.name, "main_menu");
    EXPECT_EQ(module.totalObjects, 0);
    EXPECT_EQ(module.loadedObjects, 0);
    EXPECT_EQ(module.resumeEffect, 0);
    EXPECT_EQ(module.resumeObject, 0);

    // CreateEffect(name, frameCount, duration) appends an effect. Each later CreateObject call
    // adds to the effect created last.
    module.CreateEffect("background", 1, 100);
    // CreateObjectGfx returns the object's index within the current effect, so sky is 0 and hills
    // is 1.
    EXPECT_EQ(module.CreateObjectGfx("sky", 0), 0);
    EXPECT_EQ(module.CreateObjectGfx("hills", 0), 1);
    // Sound objects go to the effect's separate soundObjects list and are not counted in
    // totalObjects.
    EXPECT_TRUE(module.CreateObjectSfx("wind", 0));
    module.CreateEffect("title", 10, 1000);
    EXPECT_TRUE(module.CreateObjectClip("mask", 0));
    EXPECT_TRUE(module.CreateObjectParticle("glitter", "glitter.psi", 3, 0, 0));
    // The result 2 is letters' index in the second effect, after mask (0) and glitter (1). It is
    // not the module-wide count, which would be 4.
    EXPECT_EQ(module.CreateObjectGfx("letters", 0), 2);
    // The count is 5: sky, hills, mask, glitter and letters. The sound object wind is left out.
    EXPECT_EQ(module.totalObjects, 5);
    ASSERT_EQ(module.effects.size(), 2u);
    EXPECT_EQ(module.effects[0].objects.size(), 2u);
    EXPECT_EQ(module.effects[0].soundObjects.size(), 1u);
    EXPECT_EQ(module.effects[1].objects.size(), 3u);
    EXPECT_EQ(module.effects[1].frameCount, 10);
    EXPECT_EQ(module.effects[1].duration, 1000);
    // hasModifiers stays 0 until a modifier is added.
    EXPECT_EQ(module.effects[1].hasModifiers, 0);
}

// An effect holding only sound objects leaves totalObjects at 0.
TEST(CModule, OnlySoundObjectsMakeNoObjects) {
    CModule module("sounds");
    module.CreateEffect("click", 2, 50);
    module.CreateObjectSfx("click", 0);
    module.CreateObjectSfx("echo", 0);
    EXPECT_EQ(module.totalObjects, 0);
}

// Script mistakes (an object before any effect) create nothing instead of writing somewhere wrong.
TEST(CModule, ObjectsNeedAnEffect) {
    CModule module("empty");
    // With no effect there is no last effect to write into. Each object creator reports failure
    // with -1 or false and counts nothing.
    EXPECT_EQ(module.GetLastEffect(), nullptr);
    EXPECT_EQ(module.CreateObjectGfx("a", 0), -1);
    EXPECT_FALSE(module.CreateObjectClip("b", 0));
    EXPECT_FALSE(module.CreateObjectParticle("c", "c.psi", 0, 0, 0));
    EXPECT_FALSE(module.CreateObjectSfx("d", 0));
    EXPECT_EQ(module.totalObjects, 0);

    // A bare effect has no last object or sound object, so every adder returns false. hasModifiers
    // is not set by the failed modifier.
    CFEffect effect("no objects", 1, 10);
    EXPECT_FALSE(effect.AddFrameKey(CFFrameKey()));
    EXPECT_FALSE(effect.AddSoundKey(CFSoundKey(0, 100, 1)));
    EXPECT_FALSE(effect.SubstituteAnimation("m", "e"));
    EXPECT_FALSE(effect.SetInheritOptions(CFEffectObject::InheritOptions()));
    EXPECT_FALSE(effect.AddParamModifier(CFParamModifier()));
    EXPECT_EQ(effect.hasModifiers, 0);
}

// A command belongs to the last key stored so far on the last object: the frame is that object's key
// count - 1, the object its index.
TEST(CFEffect, CommandsTakeTheFrameAndObjectOfTheLastKey) {
    // Trace: object 0 gets five keys; object 1 gets three keys (frames 0 to 2). So the section and
    // the fire command get frame 2 and object 1, and after a fourth key the kill command gets
    // frame 3. The keys of object 0 do not affect the frame.
    CFEffect effect("spell", 5, 500);
    effect.AddObject(CFEffectObject::Gfx("first", 0));
    for (int i = 0; i < 5; ++i) {
        effect.AddFrameKey(CFFrameKey());
    }
    effect.AddObject(CFEffectObject::Particle("burst", "burst.psi", 0, 0, 1));
    effect.AddFrameKey(CFFrameKey());
    effect.AddFrameKey(CFFrameKey());
    effect.AddFrameKey(CFFrameKey());
    // Section text is stored as given, path and word included.
    effect.AddCommandSection("child/part show");
    effect.AddParticleCommand(PARTICLE_ACTION_FIRE);
    effect.AddFrameKey(CFFrameKey());
    effect.AddParticleCommand(PARTICLE_ACTION_KILL);

    ASSERT_EQ(effect.commands.size(), 3u);
    const CFCommand& section = effect.commands[0];
    EXPECT_EQ(section.kind, COMMAND_SECTION);
    EXPECT_EQ(section.text, "child/part show");
    EXPECT_EQ(section.frame, 2);
    EXPECT_EQ(section.object, 1);
    const CFCommand& fire = effect.commands[1];
    EXPECT_EQ(fire.kind, COMMAND_PARTICLE);
    // A particle command carries only its action, with no text.
    EXPECT_TRUE(fire.text.empty());
    EXPECT_EQ(fire.frame, 2);
    EXPECT_EQ(fire.object, 1);
    EXPECT_EQ(fire.action, PARTICLE_ACTION_FIRE);
    EXPECT_EQ(effect.commands[2].frame, 3);
    EXPECT_EQ(effect.commands[2].action, PARTICLE_ACTION_KILL);

    // Before any object the command can never run.
    CFEffect bare("bare", 1, 10);
    // There is no last object here, so both frame and object are stored as -1.
    bare.AddCommandSection("x");
    EXPECT_EQ(bare.commands[0].frame, -1);
    EXPECT_EQ(bare.commands[0].object, -1);
}

TEST(CFEffect, LastObjectReceivesKeysOptionsSubstitutionsAndModifiers) {
    // Only the last object, b, receives keys, substitutions, inherit options and modifiers. Object
    // a stays empty.
    CFEffect effect("button", 3, 300);
    effect.AddObject(CFEffectObject::Gfx("a", 0));
    effect.AddObject(CFEffectObject::Gfx("b", 0));
    effect.AddFrameKey(CFFrameKey::FromRect(1, 2, 3, 4, 5));
    // Substitutions are appended in order. A second one for the same module is kept alongside the
    // first, not merged into it.
    effect.SubstituteAnimation("Common", "glow");
    effect.SubstituteAnimation("Common", "shine");
    // SetInheritOptions replaces the whole set. Fields left untouched in options, such as depth,
    // keep that struct's defaults.
    CFEffectObject::InheritOptions options;
    options.scaleFactor = 0.0f;
    options.alpha = 0;
    EXPECT_TRUE(effect.SetInheritOptions(options));
    CFParamModifier modifier;
    modifier.target = MODIFIER_TARGET_Y;
    EXPECT_TRUE(effect.AddParamModifier(modifier));
    // AddSoundObject(name, value) appends to soundObjects. The following sound keys go to that
    // last sound object, including one with volume 0 and type 0.
    effect.AddSoundObject("click", 4);
    effect.AddSoundKey(CFSoundKey(0, 100, SOUND_KEY_START));
    effect.AddSoundKey(CFSoundKey(0, 0, 0));
    // The arguments to AddNamedPart are name, first, last and value.
    effect.AddNamedPart("over", 1, 2, 7);

    EXPECT_TRUE(effect.objects[0].keys.empty());
    const CFEffectObject& b = effect.objects[1];
    ASSERT_EQ(b.keys.size(), 1u);
    EXPECT_EQ(b.keys[0].rectWidth, 3);
    ASSERT_EQ(b.substitutions.size(), 2u);
    EXPECT_EQ(b.substitutions[0].module, "Common");
    EXPECT_EQ(b.substitutions[0].effect, "glow");
    EXPECT_EQ(b.substitutions[1].effect, "shine");
    EXPECT_EQ(b.inherit.scaleFactor, 0.0f);
    EXPECT_EQ(b.inherit.alpha, 0);
    EXPECT_EQ(b.inherit.depth, 1);
    ASSERT_EQ(b.modifiers.size(), 1u);
    EXPECT_EQ(b.modifiers[0].target, MODIFIER_TARGET_Y);
    // Adding a modifier to any object sets the effect-wide hasModifiers flag to 1.
    EXPECT_EQ(effect.hasModifiers, 1);
    ASSERT_EQ(effect.soundObjects.size(), 1u);
    EXPECT_EQ(effect.soundObjects[0].name, "click");
    EXPECT_EQ(effect.soundObjects[0].value, 4);
    EXPECT_EQ(effect.soundObjects[0].keys.size(), 2u);
    ASSERT_EQ(effect.namedParts.size(), 1u);
    EXPECT_EQ(effect.namedParts[0].name, "over");
    EXPECT_EQ(effect.namedParts[0].first, 1);
    EXPECT_EQ(effect.namedParts[0].last, 2);
    EXPECT_EQ(effect.namedParts[0].value, 7);

    // Animations take a copy of the effect and mark their own sound keys; the stored effect is untouched.
    CFEffect copy = effect;
    // Copying the effect copies its objects and their keys, so marking a key on the copy leaves
    // the stored effect at done 0 and alpha 255.
    copy.soundObjects[0].keys[0].done = 1;
    copy.objects[1].keys[0].alpha = 0;
    EXPECT_EQ(effect.soundObjects[0].keys[0].done, 0);
    EXPECT_EQ(effect.objects[1].keys[0].alpha, 255);
}

} // namespace
