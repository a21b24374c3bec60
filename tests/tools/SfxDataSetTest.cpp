// The game's built sound set: every file the sound table loads (and the button click) exists in the game
// folder, decodes as the hosts decode it, lasts as long as its use needs, is audible without clipping,
// and - for everything that loops - joins its end to its start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/SfxTestAudio.h"

namespace {

enum class EUse {
    EFFECT,      // played once
    LOOP_EFFECT, // an effect the game plays looped (low time, tornado, shuffle)
    MUSIC,
    AMBIENCE,
};

struct SoundFile {
    const char* path;
    EUse use;
};

// The sound table in load order: effects 0..33, music 0..7, ambience 0..4; then the click sample.
const SoundFile SOUND_SET[] = {
    {"sfx/sounds/fill.ogg", EUse::EFFECT},
    {"sfx/sounds/items.ogg", EUse::EFFECT},
    {"sfx/sounds/select.ogg", EUse::EFFECT},
    {"sfx/sounds/collapse.ogg", EUse::EFFECT},
    {"sfx/sounds/fall.ogg", EUse::EFFECT},
    {"sfx/sounds/combo.ogg", EUse::EFFECT},
    {"sfx/sounds/bonus_appear.ogg", EUse::EFFECT},
    {"sfx/sounds/m_coin.ogg", EUse::EFFECT},
    {"sfx/sounds/m_amulet.ogg", EUse::EFFECT},
    {"sfx/sounds/explode.ogg", EUse::EFFECT},
    {"sfx/sounds/ml_rw.ogg", EUse::EFFECT},
    {"sfx/sounds/roller.ogg", EUse::EFFECT},
    {"sfx/sounds/shift.ogg", EUse::EFFECT},
    {"sfx/sounds/tornado_act.ogg", EUse::LOOP_EFFECT},
    {"sfx/sounds/tornado_items.ogg", EUse::EFFECT},
    {"sfx/sounds/wooden.ogg", EUse::EFFECT},
    {"sfx/sounds/metal_1.ogg", EUse::EFFECT},
    {"sfx/sounds/metal_2.ogg", EUse::EFFECT},
    {"sfx/sounds/freeze.ogg", EUse::EFFECT},
    {"sfx/sounds/freeze_destroy.ogg", EUse::EFFECT},
    {"sfx/sounds/phantom_act.ogg", EUse::EFFECT},
    {"sfx/sounds/phantom_destroy.ogg", EUse::EFFECT},
    {"sfx/sounds/done.ogg", EUse::EFFECT},
    {"sfx/sounds/scrolls.ogg", EUse::EFFECT},
    {"sfx/sounds/lowtime.ogg", EUse::LOOP_EFFECT},
    {"sfx/sounds/win_level.ogg", EUse::EFFECT},
    {"sfx/sounds/spell_select.ogg", EUse::EFFECT},
    {"sfx/sounds/spell_swap.ogg", EUse::EFFECT},
    {"sfx/sounds/spell_shuffle.ogg", EUse::LOOP_EFFECT},
    {"sfx/sounds/spell_transform.ogg", EUse::EFFECT},
    {"sfx/sounds/score_inc.ogg", EUse::EFFECT},
    {"sfx/sounds/bonus_items_flash.ogg", EUse::EFFECT},
    {"sfx/sounds/map_show.ogg", EUse::EFFECT},
    {"sfx/sounds/special_figure.ogg", EUse::EFFECT},
    {"sfx/music/1.ogg", EUse::MUSIC},
    {"sfx/music/2.ogg", EUse::MUSIC},
    {"sfx/music/3.ogg", EUse::MUSIC},
    {"sfx/music/4.ogg", EUse::MUSIC},
    {"sfx/music/5.ogg", EUse::MUSIC},
    {"sfx/music/6.ogg", EUse::MUSIC},
    {"sfx/music/7.ogg", EUse::MUSIC},
    {"sfx/music/8.ogg", EUse::MUSIC},
    {"sfx/sounds/amb1.ogg", EUse::AMBIENCE},
    {"sfx/sounds/amb2.ogg", EUse::AMBIENCE},
    {"sfx/sounds/amb3.ogg", EUse::AMBIENCE},
    {"sfx/sounds/amb4.ogg", EUse::AMBIENCE},
    {"sfx/sounds/amb5.ogg", EUse::AMBIENCE},
    {"sfx/sounds/click.ogg", EUse::EFFECT},
};

// What each use needs: length in seconds, peak and loudness in dBFS.
struct UseLimits {
    double minSeconds, maxSeconds;
    double minPeakDb, maxPeakDb;
    double minRmsDb;
};

UseLimits LimitsOf(EUse use) {
    switch (use) {
    case EUse::EFFECT:
        return {0.05, 1.5, -12.0, -1.0, -35.0};
    case EUse::LOOP_EFFECT:
        return {0.5, 2.0, -12.0, -1.0, -35.0};
    case EUse::MUSIC:
        return {30.0, 60.0, -6.0, -1.0, -30.0};
    case EUse::AMBIENCE:
        return {15.0, 60.0, -20.0, -6.0, -40.0};
    }
    return {};
}

bool Loops(EUse use) {
    return use != EUse::EFFECT;
}

class SoundSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_sounds = new std::map<std::string, DecodedSound>();
        s_errors = new std::map<std::string, std::string>();
        for (const SoundFile& file : SOUND_SET) {
            DecodedSound sound;
            std::string error;
            if (DecodeOgg(std::string(RW_GAME_DIR) + "/" + file.path, &sound, &error)) {
                (*s_sounds)[file.path] = std::move(sound);
            } else {
                (*s_errors)[file.path] = error;
            }
        }
    }
    static void TearDownTestSuite() {
        delete s_sounds;
        delete s_errors;
        s_sounds = nullptr;
        s_errors = nullptr;
    }

    // The decoded file, or null (the failure is reported by DecodesAsTheHostsReadIt).
    static const DecodedSound* Find(const char* path) {
        auto it = s_sounds->find(path);
        return it == s_sounds->end() || it->second.Frames() < 2 ? nullptr : &it->second;
    }

    static std::map<std::string, DecodedSound>* s_sounds;
    static std::map<std::string, std::string>* s_errors;
};

std::map<std::string, DecodedSound>* SoundSetTest::s_sounds = nullptr;
std::map<std::string, std::string>* SoundSetTest::s_errors = nullptr;

TEST_F(SoundSetTest, DecodesAsTheHostsReadIt) {
    for (const SoundFile& file : SOUND_SET) {
        SCOPED_TRACE(file.path);
        auto error = s_errors->find(file.path);
        ASSERT_TRUE(error == s_errors->end()) << error->second;
        const DecodedSound* sound = Find(file.path);
        ASSERT_NE(sound, nullptr) << "empty";
        EXPECT_TRUE(sound->rate == 44100 || sound->rate == 22050) << sound->rate;
        // Music is stereo; effects play centred, so mono keeps them small.
        EXPECT_EQ(sound->channels, file.use == EUse::MUSIC ? 2 : 1);
    }
}

TEST_F(SoundSetTest, LengthsFitTheirUse) {
    for (const SoundFile& file : SOUND_SET) {
        SCOPED_TRACE(file.path);
        const DecodedSound* sound = Find(file.path);
        ASSERT_NE(sound, nullptr);
        UseLimits limits = LimitsOf(file.use);
        EXPECT_GE(sound->Seconds(), limits.minSeconds);
        EXPECT_LE(sound->Seconds(), limits.maxSeconds);
    }
}

TEST_F(SoundSetTest, AudibleWithoutClipping) {
    for (const SoundFile& file : SOUND_SET) {
        SCOPED_TRACE(file.path);
        const DecodedSound* sound = Find(file.path);
        ASSERT_NE(sound, nullptr);
        UseLimits limits = LimitsOf(file.use);
        double peakDb = ToDb(PeakOf(sound->samples));
        EXPECT_GE(peakDb, limits.minPeakDb);
        EXPECT_LE(peakDb, limits.maxPeakDb);
        EXPECT_GE(RmsDb(*sound, 0, sound->Frames()), limits.minRmsDb);
    }
}

TEST_F(SoundSetTest, MusicTracksPlayAtOneLoudness) {
    // The game moves from track to track; none may stand out as louder or quieter than the others.
    double quietest = 0.0;
    double loudest = -200.0;
    for (const SoundFile& file : SOUND_SET) {
        const DecodedSound* sound = Find(file.path);
        if (file.use != EUse::MUSIC || sound == nullptr) {
            continue;
        }
        double rmsDb = RmsDb(*sound, 0, sound->Frames());
        EXPECT_GE(rmsDb, -24.0) << file.path;
        EXPECT_LE(rmsDb, -14.0) << file.path;
        quietest = std::min(quietest, rmsDb);
        loudest = std::max(loudest, rmsDb);
    }
    EXPECT_LE(loudest - quietest, 3.0);
}

TEST_F(SoundSetTest, OneShotsStartAndEndWithoutAClick) {
    for (const SoundFile& file : SOUND_SET) {
        if (Loops(file.use)) {
            continue;
        }
        SCOPED_TRACE(file.path);
        const DecodedSound* sound = Find(file.path);
        ASSERT_NE(sound, nullptr);
        const double peakDb = ToDb(PeakOf(sound->samples));
        const std::size_t fiveMs = static_cast<std::size_t>(sound->rate / 200);
        // The codec leaves a trace of the attack in the first block; a real click is a full-level start.
        EXPECT_LT(std::fabs(sound->At(0, 0)), 0.1f);
        EXPECT_LT(RmsDb(*sound, sound->Frames() - fiveMs, fiveMs), peakDb - 30.0);
    }
}

TEST_F(SoundSetTest, LoopsJoinWithoutAClick) {
    for (const SoundFile& file : SOUND_SET) {
        if (!Loops(file.use)) {
            continue;
        }
        SCOPED_TRACE(file.path);
        const DecodedSound* sound = Find(file.path);
        ASSERT_NE(sound, nullptr);
        // Across the join the wave moves about as much as it does in the millisecond before and after
        // it: the end runs on into the start as if the sound went on. (A cut tail or a restarted noise
        // bed jumps by its whole level instead.) The codec's rounding at both ends leaves some slack.
        const std::size_t oneMs = static_cast<std::size_t>(sound->rate / 1000);
        float nearby = std::max(LargestStep(*sound, sound->Frames() - oneMs, oneMs), LargestStep(*sound, 0, oneMs));
        EXPECT_LE(JoinStep(*sound), 2.0f * nearby + 0.005f)
            << "last " << sound->At(sound->Frames() - 1, 0) << ", first " << sound->At(0, 0);
    }
}

} // namespace
