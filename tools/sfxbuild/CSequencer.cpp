// Turns the musical side of a recipe into plain timed notes.
#include "tools/sfxbuild/CSequencer.h"

#include <algorithm>
#include <cmath>

#include "tools/sfxbuild/SfxPitch.h"

namespace {

// Tolerance for comparing beat sums and positions built from fractional doubles.
constexpr double BEAT_EPSILON = 1e-6;
// Velocities of the rhythm hits 'X', 'x' and 'o'.
constexpr float HIT_STRONG = 1.0f;
constexpr float HIT_NORMAL = 0.7f;
constexpr float HIT_SOFT = 0.4f;
// XORed into the recipe seed so that part humanising and scatter draws use different streams from
// the same seed.
constexpr std::uint32_t PART_SEED_SALT = 0x50415254u;
constexpr std::uint32_t SCATTER_SEED_SALT = 0x53434154u;

} // namespace

// Formats "name:line: reason" and returns false, so callers can write ok = Fail(...).
bool CSequencer::Fail(int line, const std::string& reason) {
    m_error = m_recipe->name + ":" + std::to_string(line) + ": " + reason;
    return false;
}

// Appends timed notes to recipe->notes, first from the music parts and then from the scatters, and
// finally gives every note a seed; each stage is skipped once ok is false, and *error is written
// only on failure.
bool CSequencer::Expand(SfxRecipe* recipe, std::string* error) {
    m_recipe = recipe;
    m_error.clear();
    bool ok = true;

    if (recipe->IsMusic()) {
        double loopBeats = static_cast<double>(recipe->bars) * recipe->meter;
        double chordBeats = 0.0;
        for (const SfxChord& chord : recipe->chords) {
            chordBeats += chord.beats;
        }
        bool needsChords = false;
        for (const SfxPart& part : recipe->parts) {
            needsChords = needsChords || part.kind == EPartKind::PAD || part.kind == EPartKind::ARP;
        }
        // The chords must fill the loop exactly, e.g. 4 bars x meter 4 = 16 beats, whenever a pad
        // or arp part needs them or any chord is written at all.
        if ((needsChords || !recipe->chords.empty()) && std::fabs(chordBeats - loopBeats) > BEAT_EPSILON) {
            int line = recipe->parts.empty() ? 0 : recipe->parts.front().line;
            ok = Fail(line, "the chords last " + std::to_string(chordBeats) + " beats but the loop is " +
                                std::to_string(loopBeats) + " beats (bars x meter)");
        }
        for (size_t i = 0; ok && i < recipe->parts.size(); ++i) {
            ok = ExpandPart(recipe->parts[i], static_cast<int>(i));
        }
        // Echo given in beats becomes seconds: 0.75 beats at 0.5 s per beat gives 0.375 s.
        if (recipe->echo.beats > 0.0) {
            recipe->echo.time = recipe->echo.beats * recipe->SecondsPerBeat();
        }
    }

    double total = recipe->TotalSeconds();
    for (size_t i = 0; ok && i < recipe->scatters.size(); ++i) {
        const SfxScatter& scatter = recipe->scatters[i];
        // A scatter end of zero or less means the end of the sound, and a later end is clamped:
        // from 2 to 10 in a 6 s sound draws over 2..6.
        double to = scatter.to > 0.0 ? std::min(scatter.to, total) : total;
        if (scatter.from >= to) {
            ok = Fail(scatter.line, "the scatter's time range lies outside the sound");
            break;
        }
        // The stream depends only on the recipe seed and this scatter's index, so scatters written
        // after this one leave its draws unchanged.
        CSynthRandom random(CSynthRandom::Mix(recipe->seed ^ SCATTER_SEED_SALT, static_cast<std::uint32_t>(i)));
        for (int k = 0; k < scatter.count; ++k) {
            SfxNote note;
            note.line = scatter.line;
            note.instrument = scatter.instrument;
            note.start = scatter.from + (to - scatter.from) * random.Unit();
            note.duration = scatter.duration;
            note.frequency =
                MidiToHz(static_cast<float>(scatter.pitches[random.Index(static_cast<int>(scatter.pitches.size()))]));
            note.velocity = random.Range(scatter.velMin, scatter.velMax);
            note.pan = random.Range(scatter.panMin, scatter.panMax);
            // A pan range of 0..0 sets no pan, so the instrument's own pan applies.
            note.hasPan = scatter.panMin != 0.0f || scatter.panMax != 0.0f;
            recipe->notes.push_back(note);
        }
    }

    for (size_t i = 0; ok && i < recipe->notes.size(); ++i) {
        SfxNote& note = recipe->notes[i];
        // The seed depends on the note's position in the list, so a note inserted earlier shifts
        // the seeds of every later note.
        note.seed = CSynthRandom::Mix(recipe->seed, static_cast<std::uint32_t>(i));
        // Only a one-shot rejects late notes; for a loop the renderer wraps them round to the
        // start.
        if (!recipe->output.loop && note.start >= total) {
            ok = Fail(note.line, "a note starts after the end of the sound");
        }
    }
    if (!ok) {
        *error = m_error;
    }
    return ok;
}

void CSequencer::AddNote(const SfxPart& part, double beat, double beats, int midi, float velocity) {
    SfxNote note;
    note.line = part.line;
    note.instrument = part.instrument;
    note.start = beat * m_recipe->SecondsPerBeat();
    note.duration = beats * m_recipe->SecondsPerBeat();
    note.frequency = MidiToHz(static_cast<float>(midi));
    // m_human is drawn only when human is above zero, so turning humanising on changes nothing but
    // this part's spread.
    float spread = part.human > 0.0f ? 1.0f + part.human * m_human.Bipolar() : 1.0f;
    // Part velocity times hit velocity, e.g. 0.8 x 0.7 = 0.56 before the spread, never below zero.
    note.velocity = std::max(0.0f, part.velocity * velocity * spread);
    note.pan = part.pan;
    note.hasPan = part.hasPan;
    m_recipe->notes.push_back(note);
}

bool CSequencer::ExpandPart(const SfxPart& part, int partIndex) {
    // Reseeded from the part's index, so each part's humanising does not depend on the notes of
    // other parts.
    m_human.Reseed(CSynthRandom::Mix(m_recipe->seed ^ PART_SEED_SALT, static_cast<std::uint32_t>(partIndex)));
    const double meter = m_recipe->meter;
    // Bars count from 1 and toBar is inclusive: fromBar 3 to toBar 4 in meter 4 covers beats
    // 8..16, and toBar 0 runs to the last bar.
    const double rangeStart = (part.fromBar - 1) * meter;
    const double rangeEnd = (part.toBar > 0 ? part.toBar : m_recipe->bars) * meter;
    // Octave 4 gives 60, so a chord root of 0 lands on MIDI 60.
    const int octaveBase = (part.octave + 1) * 12;

    switch (part.kind) {
    case EPartKind::PAD:
    case EPartKind::ARP: {
        double chordStart = 0.0;
        for (const SfxChord& chord : m_recipe->chords) {
            double chordEnd = chordStart + chord.beats;
            int root = octaveBase + chord.root;
            if (part.kind == EPartKind::PAD) {
                // A pad holds each chord only where it overlaps the part's range: a chord on beats
                // 4..8 with the range starting at 6 becomes 2 beats, times length.
                double start = std::max(chordStart, rangeStart);
                double end = std::min(chordEnd, rangeEnd);
                if (end > start + BEAT_EPSILON) {
                    for (int degree : part.degrees) {
                        // Degree 0 is a rest.
                        if (degree != 0) {
                            AddNote(part, start, (end - start) * part.length,
                                    root + DegreeOffset(chord.intervals, degree), 1.0f);
                        }
                    }
                }
            } else {
                // The pattern starts again on every chord, so each chord change lands on its root step.
                for (int k = 0;; ++k) {
                    double beat = chordStart + k * part.step;
                    // Steps stop short of the chord's end: step 0.5 over a 4-beat chord gives the
                    // eight steps k = 0..7.
                    if (beat >= chordEnd - BEAT_EPSILON) {
                        break;
                    }
                    int degree = part.degrees[static_cast<size_t>(k) % part.degrees.size()];
                    // The pattern keeps counting outside the range, and only the steps inside it
                    // sound.
                    if (degree != 0 && beat >= rangeStart - BEAT_EPSILON && beat < rangeEnd - BEAT_EPSILON) {
                        AddNote(part, beat, part.length, root + DegreeOffset(chord.intervals, degree), 1.0f);
                    }
                }
            }
            chordStart = chordEnd;
        }
        return true;
    }
    case EPartKind::MELODY: {
        const SfxMelodyStep& last = part.melody.back();
        // Melody beats count from the range start, and only the last step's end is checked: bars
        // 1..2 in meter 4 allow 8 beats, so a last step at beat 7 lasting 2 fails.
        if (rangeStart + last.beat + last.beats > rangeEnd + BEAT_EPSILON) {
            return Fail(part.line, "the melody lasts " + std::to_string(last.beat + last.beats) +
                                       " beats and runs past bar " +
                                       std::to_string(static_cast<int>(rangeEnd / meter)));
        }
        for (const SfxMelodyStep& step : part.melody) {
            for (int midi : step.pitches) {
                // Every pitch of a step starts together as a chord, each held for the step's beats
                // times length.
                AddNote(part, rangeStart + step.beat, step.beats * part.length, midi, 1.0f);
            }
        }
        return true;
    }
    case EPartKind::RHYTHM: {
        for (int k = 0;; ++k) {
            double beat = rangeStart + k * part.step;
            if (beat >= rangeEnd - BEAT_EPSILON) {
                break;
            }
            char hit = part.hits[static_cast<size_t>(k) % part.hits.size()];
            // Any other character in the hits is a rest, though it still takes its step.
            float velocity = hit == 'X' ? HIT_STRONG : hit == 'x' ? HIT_NORMAL : hit == 'o' ? HIT_SOFT : 0.0f;
            if (velocity > 0.0f) {
                AddNote(part, beat, part.length, part.pitch, velocity);
            }
        }
        return true;
    }
    }
    // Reached only for a kind the switch does not list.
    return true;
}
