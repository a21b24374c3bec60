// Renders sampled instruments through FluidSynth.
#include "tools/sfxbuild/CSampler.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace {

constexpr int BLOCK = 64;            // FluidSynth's own block: events land on its boundaries
constexpr int MIDI_CHANNEL_SET = 16; // FluidSynth counts MIDI channels in sets of 16
constexpr int DRUM_BANK = 128;       // the soundfont bank of the drum kits
constexpr int CC_VOLUME = 7, CC_PAN = 10, CC_EXPRESSION = 11, CC_REVERB = 91, CC_CHORUS = 93;
constexpr float SILENT = 1e-6f; // a loop's tail ends when SILENT_BLOCKS blocks stay below this
constexpr int SILENT_BLOCKS = 16;
constexpr double MAX_TAIL_SECONDS = 30.0; // a pad's release and the reverb die well before this
constexpr int POLYPHONY = 1024;
constexpr int OUTPUTS_PER_GROUP = 2; // dry left, right
constexpr int EFFECTS_PER_GROUP = 4; // reverb left, right, chorus left, right

// One MIDI channel: an instrument at one pan. Channel c plays into output and effects group c.
struct Channel {
    int instrument = 0;
    float pan = 0.0f;
};

// A note-on or note-off at a sample time; at equal times note-offs come first, then the order of the
// recipe, so the order never depends on the sort.
struct Event {
    std::int64_t frame = 0;
    bool on = false;
    int channel = 0;
    int key = 0;
    int velocity = 0;
    std::size_t order = 0;
};

bool EventBefore(const Event& a, const Event& b) {
    if (a.frame != b.frame) {
        return a.frame < b.frame;
    }
    if (a.on != b.on) {
        return !a.on;
    }
    return a.order < b.order;
}

int ToMidi(float value) {
    return std::clamp(static_cast<int>(std::lround(value * 127.0f)), 0, 127);
}

int KeyOf(const SfxInstrument& instrument, float frequency) {
    if (instrument.drumKey >= 0) {
        return instrument.drumKey;
    }
    return std::clamp(static_cast<int>(std::lround(69.0 + 12.0 * std::log2(frequency / 440.0))), 0, 127);
}

// Gives every sampled note its channel and its two events, sorted by time.
void CollectEvents(const SfxRecipe& recipe, std::vector<Channel>* channels, std::vector<Event>* events) {
    const int rate = recipe.output.rate;
    std::map<std::pair<int, int>, std::vector<std::size_t>> byKey; // (channel, key) -> its note-on events
    for (std::size_t n = 0; n < recipe.notes.size(); ++n) {
        const SfxNote& note = recipe.notes[n];
        const SfxInstrument& instrument = recipe.instruments[static_cast<std::size_t>(note.instrument)];
        if (!instrument.IsSampled()) {
            continue;
        }
        const float pan = std::clamp(note.hasPan ? note.pan : instrument.pan, -1.0f, 1.0f);
        auto found = std::find_if(channels->begin(), channels->end(), [&](const Channel& channel) {
            return channel.instrument == note.instrument && channel.pan == pan;
        });
        const int channel = static_cast<int>(found - channels->begin());
        if (found == channels->end()) {
            channels->push_back({note.instrument, pan});
        }
        Event on;
        on.frame = std::llround(note.start * rate);
        on.on = true;
        on.channel = channel;
        on.key = KeyOf(instrument, note.frequency);
        on.velocity = std::max(1, ToMidi(note.velocity));
        on.order = 2 * n;
        Event off = on;
        const std::int64_t release = std::llround((note.start + note.duration) * rate);
        off.frame = std::max(on.frame + 1, release);
        off.on = false;
        off.order = 2 * n + 1;
        byKey[{channel, on.key}].push_back(events->size());
        events->push_back(on);
        events->push_back(off);
    }
    // A key struck again on its channel ends the sound before it: the earlier note's own note-off
    // would otherwise cut the new one short.
    for (auto& [channelKey, ons] : byKey) {
        std::sort(ons.begin(), ons.end(),
                  [&](std::size_t a, std::size_t b) { return EventBefore((*events)[a], (*events)[b]); });
        for (std::size_t i = 0; i + 1 < ons.size(); ++i) {
            Event& off = (*events)[ons[i] + 1];
            off.frame = std::min(off.frame, (*events)[ons[i + 1]].frame);
        }
    }
    std::sort(events->begin(), events->end(), EventBefore);
}

// FluidSynth reports through a global logger; the builder keeps the last error for its own message and
// stays quiet otherwise.
std::string g_lastFluidError;

void KeepError(int /*level*/, const char* message, void* /*data*/) {
    g_lastFluidError = message;
}

void QuietLog() {
    fluid_set_log_function(FLUID_PANIC, KeepError, nullptr);
    fluid_set_log_function(FLUID_ERR, KeepError, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthDeleter>;

// An offline synthesiser on one thread with one output and effects group per channel; the recipe's
// room becomes the soundfont's reverb.
SettingsPtr MakeSettings(const SfxRecipe& recipe, int groups) {
    SettingsPtr settings(new_fluid_settings());
    fluid_settings_t* s = settings.get();
    if (s == nullptr) {
        return settings;
    }
    fluid_settings_setnum(s, "synth.sample-rate", recipe.output.rate);
    fluid_settings_setint(s, "synth.cpu-cores", 1);
    fluid_settings_setint(s, "synth.threadsafe-api", 0);
    const int midiChannels = (groups + MIDI_CHANNEL_SET - 1) / MIDI_CHANNEL_SET * MIDI_CHANNEL_SET;
    fluid_settings_setint(s, "synth.midi-channels", midiChannels);
    fluid_settings_setint(s, "synth.audio-channels", groups);
    fluid_settings_setint(s, "synth.audio-groups", groups);
    fluid_settings_setint(s, "synth.effects-groups", groups);
    fluid_settings_setint(s, "synth.polyphony", POLYPHONY);
    fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(s, "synth.gain", 1.0);
    fluid_settings_setint(s, "synth.reverb.active", recipe.reverb.enabled ? 1 : 0);
    fluid_settings_setnum(s, "synth.reverb.room-size", std::clamp(recipe.reverb.size, 0.0f, 1.0f));
    fluid_settings_setnum(s, "synth.reverb.damp", std::clamp(recipe.reverb.damp, 0.0f, 1.0f));
    fluid_settings_setnum(s, "synth.reverb.width", 1.0);
    fluid_settings_setnum(s, "synth.reverb.level", std::clamp(recipe.reverb.gain, 0.0f, 1.0f));
    fluid_settings_setint(s, "synth.chorus.active", 1);
    return settings;
}

// Sets each channel's program (or drum kit), level, pan and effect sends. False with *error when the
// soundfont lacks a program.
bool SetUpChannels(const SfxRecipe& recipe, const std::vector<Channel>& channels, fluid_synth_t* synth, int font,
                   std::string* error) {
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const int channel = static_cast<int>(c);
        const SfxInstrument& instrument = recipe.instruments[static_cast<std::size_t>(channels[c].instrument)];
        const bool drum = instrument.drumKey >= 0;
        if (drum) {
            fluid_synth_set_channel_type(synth, channel, CHANNEL_TYPE_DRUM);
        }
        if (fluid_synth_program_select(synth, channel, font, drum ? DRUM_BANK : 0, drum ? 0 : instrument.program) !=
            FLUID_OK) {
            *error = recipe.name + ": the soundfont has no " +
                     (drum ? std::string("drum kit") : "program " + std::to_string(instrument.program)) +
                     " for instrument \"" + instrument.name + "\"";
            return false;
        }
        fluid_synth_cc(synth, channel, CC_VOLUME, 127);
        fluid_synth_cc(synth, channel, CC_EXPRESSION, 127);
        const int pan = std::clamp(static_cast<int>(std::lround(64.0f + channels[c].pan * 63.5f)), 0, 127);
        fluid_synth_cc(synth, channel, CC_PAN, pan);
        fluid_synth_cc(synth, channel, CC_REVERB, ToMidi(std::min(instrument.reverbSend, 1.0f)));
        fluid_synth_cc(synth, channel, CC_CHORUS, ToMidi(std::min(instrument.chorusSend, 1.0f)));
    }
    return true;
}

// Buffers for one block of FluidSynth's output, and the pointer arrays it writes through.
struct BlockBuffers {
    explicit BlockBuffers(int groups)
        : dry(static_cast<std::size_t>(OUTPUTS_PER_GROUP * groups * BLOCK)),
          fx(static_cast<std::size_t>(EFFECTS_PER_GROUP * groups * BLOCK)) {
        for (std::size_t i = 0; i < dry.size(); i += BLOCK) {
            dryPointers.push_back(&dry[i]);
        }
        for (std::size_t i = 0; i < fx.size(); i += BLOCK) {
            fxPointers.push_back(&fx[i]);
        }
    }

    // Renders the next block; FluidSynth adds to the buffers, so they are cleared first.
    void Render(fluid_synth_t* synth) {
        std::fill(dry.begin(), dry.end(), 0.0f);
        std::fill(fx.begin(), fx.end(), 0.0f);
        fluid_synth_process(synth, BLOCK, static_cast<int>(fxPointers.size()), fxPointers.data(),
                            static_cast<int>(dryPointers.size()), dryPointers.data());
    }

    std::vector<float> dry, fx;
    std::vector<float*> dryPointers, fxPointers;
};

} // namespace

const char* SfxDefaultSoundFont() {
    return RW_SFX_SOUNDFONT;
}

bool CSampler::Render(const SfxRecipe& recipe, const std::string& soundFont, std::vector<float>* left,
                      std::vector<float>* right, std::vector<float>* echoSend, std::string* error) {
    std::vector<Channel> channels;
    std::vector<Event> events;
    CollectEvents(recipe, &channels, &events);
    if (channels.empty()) {
        return true;
    }

    QuietLog();
    g_lastFluidError.clear();
    const int groups = static_cast<int>(channels.size());
    SettingsPtr settings = MakeSettings(recipe, groups);
    SynthPtr synthOwner(settings ? new_fluid_synth(settings.get()) : nullptr);
    fluid_synth_t* synth = synthOwner.get();
    if (synth == nullptr) {
        *error = recipe.name + ": FluidSynth could not start: " + g_lastFluidError;
        return false;
    }
    const int font = fluid_synth_sfload(synth, soundFont.c_str(), 0);
    if (font == FLUID_FAILED) {
        *error = recipe.name + ": the soundfont " + soundFont + " cannot be loaded: " + g_lastFluidError;
        return false;
    }
    if (!SetUpChannels(recipe, channels, synth, font, error)) {
        return false;
    }

    // A one-shot is cut at its end; a loop runs on until its tail has died and folds it onto the start.
    const std::int64_t frames = static_cast<std::int64_t>(left->size());
    const bool loop = recipe.output.loop;
    const std::int64_t end =
        loop ? std::max(frames, events.back().frame) + static_cast<std::int64_t>(MAX_TAIL_SECONDS * recipe.output.rate)
             : frames;
    BlockBuffers block(groups);
    std::size_t next = 0;
    int silentBlocks = 0;
    for (std::int64_t at = 0; at < end; at += BLOCK) {
        for (; next < events.size() && events[next].frame < at + BLOCK; ++next) {
            const Event& event = events[next];
            if (event.on) {
                fluid_synth_noteon(synth, event.channel, event.key, event.velocity);
            } else {
                fluid_synth_noteoff(synth, event.channel, event.key);
            }
        }
        block.Render(synth);
        float blockPeak = 0.0f;
        for (std::size_t g = 0; g < channels.size(); ++g) {
            const SfxInstrument& instrument = recipe.instruments[static_cast<std::size_t>(channels[g].instrument)];
            const float* dryLeft = block.dryPointers[OUTPUTS_PER_GROUP * g];
            const float* dryRight = block.dryPointers[OUTPUTS_PER_GROUP * g + 1];
            float* const* fx = &block.fxPointers[EFFECTS_PER_GROUP * g];
            const float echo = 0.5f * instrument.echoSend;
            for (std::int64_t i = 0; i < BLOCK && at + i < end; ++i) {
                const std::size_t target = static_cast<std::size_t>((at + i) % frames);
                const float l = instrument.gain * (dryLeft[i] + fx[0][i] + fx[2][i]);
                const float r = instrument.gain * (dryRight[i] + fx[1][i] + fx[3][i]);
                (*left)[target] += l;
                (*right)[target] += r;
                (*echoSend)[target] += instrument.gain * echo * (dryLeft[i] + dryRight[i]);
                blockPeak = std::max({blockPeak, std::fabs(l), std::fabs(r)});
            }
        }
        silentBlocks = blockPeak < SILENT ? silentBlocks + 1 : 0;
        if (next == events.size() && at + BLOCK >= frames && silentBlocks >= SILENT_BLOCKS) {
            break;
        }
    }
    return true;
}
