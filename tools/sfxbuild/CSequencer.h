// Turns the musical side of a recipe into plain timed notes: the chord progression with its pads and
// arpeggios (bass lines included), written melodies, rhythm patterns, and the seeded scatters of the
// ambience loops (cricket chirps, drips). Beats become seconds here, so the renderer only sees notes.
#pragma once

#include <string>

#include "tools/sfxbuild/CSynthRandom.h"
#include "tools/sfxbuild/SfxRecipe.h"

class CSequencer {
public:
    // Appends the notes of every part and scatter to recipe->notes, converts echo beats to seconds and
    // gives every note its own noise seed. False with *error ("file:line: reason") when the chords do
    // not fill the loop exactly or a melody runs past its end.
    bool Expand(SfxRecipe* recipe, std::string* error);

private:
    bool ExpandPart(const SfxPart& part, int partIndex);
    void AddNote(const SfxPart& part, double beat, double beats, int midi, float velocity);
    bool Fail(int line, const std::string& reason);

    SfxRecipe* m_recipe = nullptr;
    std::string m_error;
    CSynthRandom m_human{1}; // velocity spread of the part being expanded
};
