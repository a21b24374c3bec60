// Renders a recipe (after CSequencer) into the finished sound: every synthesised note's voice panned
// into the mix and the reverb and echo sends, the sampled instruments played by CSampler, the room
// added, low rumble removed and the level set to the recipe's peak. A looping sound is rendered as one period of an
// endless signal: tails that run past the end come round at the start and the room carries over, so the end joins the
// start without a seam.
#pragma once

#include <string>
#include <vector>

#include "tools/sfxbuild/CSampler.h"
#include "tools/sfxbuild/SfxRecipe.h"

class CRenderer {
public:
    // Plays sampled instruments from this soundfont instead of the one found at configure time.
    void SetSoundFont(const std::string& path) { m_soundFont = path; }

    // Renders the whole sound into *samples (interleaved, recipe.output.channels per frame, -1..1).
    // False with *error when the sound would be silent or the soundfont fails.
    bool Render(const SfxRecipe& recipe, std::vector<float>* samples, std::string* error);

    // The peak of the finished sound before it was scaled, as a factor (for the builder's summary).
    float GetRawPeak() const { return m_rawPeak; }

private:
    float m_rawPeak = 0.0f;
    std::string m_soundFont = SfxDefaultSoundFont();
};
