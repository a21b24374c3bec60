// Plays the notes of a recipe's sampled instruments through FluidSynth with a General MIDI soundfont,
// offline: no audio driver, one thread, events at fixed sample times, so the same recipe always gives
// the same samples. Every instrument and pan gets a MIDI channel of its own with its own output and
// effects group, so the instrument's gain and echo send apply to its whole sound, the soundfont's
// reverb and chorus included.
#pragma once

#include <string>
#include <vector>

#include "tools/sfxbuild/SfxRecipe.h"

// The General MIDI soundfont found when the build was configured.
const char* SfxDefaultSoundFont();

class CSampler {
public:
    // Adds the sampled notes of recipe.notes to the buffers (all `frames` long): the stereo mix to
    // *left and *right, the mono echo send to *echoSend. For a loop the tails that run past the end
    // (releases, reverb) come round at the start; a one-shot is cut at its end. False with *error when
    // the soundfont cannot be loaded or lacks a program.
    bool Render(const SfxRecipe& recipe, const std::string& soundFont, std::vector<float>* left,
                std::vector<float>* right, std::vector<float>* echoSend, std::string* error);
};
