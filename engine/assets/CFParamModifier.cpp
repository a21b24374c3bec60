// Parameter modifiers built from the resource script's arguments.
#include "engine/assets/CFParamModifier.h"

namespace {

// Converts degrees to radians, for example 90 / 57.295776 is about 1.5708.
constexpr float DEGREES_PER_RADIAN = 57.295776f;
constexpr float MS_PER_SECOND = 1000.0f;
// Each further wave weighs this much less than the one before.
constexpr float WEIGHT_FALLOFF = 1.5f;

} // namespace

CFParamModifier CFParamModifier::Make(int target, int wave, int count, float minimum, float maximum, float periodLowMs,
                                      float periodHighMs, Hge* random) {
    CFParamModifier modifier;
    modifier.target = target;
    // Any wave other than MODIFIER_WAVE_SINE, such as 2 or -1, is stored as 0.
    modifier.wave = wave == MODIFIER_WAVE_SINE ? MODIFIER_WAVE_SINE : 0;
    modifier.count = count;
    modifier.minimum = minimum;
    modifier.maximum = maximum;
    // Only the angle target converts its bounds; x and y bounds stay as the script gave them.
    if (target == MODIFIER_TARGET_ANGLE) {
        modifier.minimum /= DEGREES_PER_RADIAN;
        modifier.maximum /= DEGREES_PER_RADIAN;
    }
    modifier.periodLow = periodLowMs / MS_PER_SECOND;
    modifier.periodHigh = periodHighMs / MS_PER_SECOND;
    float weight = 1.0f;
    // With count 3 the weights are 1, 0.667 and 0.444, and a count of 0 or less leaves pairs
    // empty.
    for (int i = 0; i < count; ++i) {
        Pair pair;
        // Uses the host's random generator, so random must point at a host whenever count is
        // positive.
        pair.period = random->RandomFloat(modifier.periodLow, modifier.periodHigh);
        pair.weight = weight;
        modifier.pairs.push_back(pair);
        weight /= WEIGHT_FALLOFF;
    }
    return modifier;
}
