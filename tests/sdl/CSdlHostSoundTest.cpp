// Sound on the real host, with the silent mixer (no sound card) and, where OpenAL Soft's null device
// can be chosen, through OpenAL itself: effects and streams together, loops, pause and resume, stop,
// and channel ids that never come back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/sdl/CSdlTestHost.h"
#include "tests/sdl/CTestSoundFile.h"

namespace {

// Each WaitFor below gives up after this many milliseconds, which leaves room over the longest
// sound written here, 3 seconds.
constexpr Uint32 SOUND_TIMEOUT_MS = 4000; // generous: sanitizer builds run many tests at once

// The suite runs every test once per value. SILENT asks the host for its silent mixer.
// OPENAL_NULL_DEVICE asks for a real device after pointing OpenAL Soft at its null driver.
enum class Mixer { SILENT, OPENAL_NULL_DEVICE };

// Gives gtest the suffix of each test's name, so a run reads as, for example,
// Mixers/SdlSoundTest.VoicesRunOutGracefully/Silent.
std::string MixerName(const ::testing::TestParamInfo<Mixer>& info) {
    return info.param == Mixer::SILENT ? "Silent" : "OpenAlNullDevice";
}

// Called from the fixture's constructor, so the variable is set before the host is built and opens
// its device. The last argument 1 overwrites any earlier value. The variable then stays set for
// the rest of the process, which is why the fallback test below skips when it finds "null".
CSdlTestHost::Audio AudioFor(Mixer mixer) {
    if (mixer == Mixer::OPENAL_NULL_DEVICE) {
        // OpenAL Soft reads its driver list once, when the first device opens; no test before this one
        // opens a device (the silent tests never do).
        setenv("ALSOFT_DRIVERS", "null", 1);
        return CSdlTestHost::Audio::DEVICE;
    }
    return CSdlTestHost::Audio::SILENT;
}

// Polls until the condition holds; false at the timeout.
bool WaitFor(const std::function<bool()>& condition, Uint32 timeoutMs = SOUND_TIMEOUT_MS) {
    Uint32 start = SDL_GetTicks();
    while (!condition()) {
        // The comparison is strict and each sleep is 10 ms, so the last check can fall a little
        // after the timeout.
        if (SDL_GetTicks() - start > timeoutMs) {
            return false;
        }
        // Polls every 10 ms rather than spinning, so the audio thread gets time to run while the
        // test waits.
        SDL_Delay(10);
    }
    return true;
}

class SdlSoundTest : public ::testing::TestWithParam<Mixer> {
protected:
    // GetParam is already valid in the constructor, so the host is built with the mixer the test
    // runs under.
    SdlSoundTest() : m_host(true, AudioFor(GetParam())) {}

    void SetUp() override {
        // An assertion that fails in SetUp keeps the test body from running against a host that
        // did not start.
        ASSERT_TRUE(m_host->IsInitiated()) << m_host->GetErrorMessage();
        // The host fell back to silence, so the null driver could not be opened here. The case is
        // skipped rather than failed.
        if (GetParam() == Mixer::OPENAL_NULL_DEVICE && m_host->IsAudioSilent()) {
            GTEST_SKIP() << "OpenAL Soft's null device is not available here";
        }
        // The silent case must really be silent, and the host must have logged that it is.
        if (GetParam() == Mixer::SILENT) {
            ASSERT_TRUE(m_host->IsAudioSilent());
            ASSERT_TRUE(m_host.LogContains("sounds play silently"));
        }
    }

    // Writes a test Ogg file into the host's folder and returns its path. The check is an EXPECT,
    // so a failed write still returns the path. The load that follows then gives 0, which the
    // tests that check the handle catch.
    std::string Ogg(const std::string& name, double seconds, int channels = 1) {
        std::string path = m_host.Folder().File(name);
        EXPECT_TRUE(CTestSoundFile::WriteOgg(path, seconds, channels));
        return path;
    }

    CSdlTestHost m_host;
};

// Chosen lengths: the 0.3 s effect must end well before either 3 s stream, so the streams can be
// checked while they still play.
TEST_P(SdlSoundTest, EffectAndTwoStreamsPlayTogether) {
    HEFFECT effect = m_host->LoadEffect(Ogg("click.ogg", 0.3).c_str());
    HSTREAM music = m_host->LoadStream(Ogg("music.ogg", 3.0, 2).c_str());
    HSTREAM ambience = m_host->LoadStream(Ogg("wind.ogg", 3.0).c_str());
    ASSERT_NE(effect, 0u);
    ASSERT_NE(music, 0u);
    ASSERT_NE(ambience, 0u);

    HCHANNEL musicChannel = m_host->PlayStream(music, false, 80);
    HCHANNEL ambienceChannel = m_host->PlayStream(ambience, false, 100);
    HCHANNEL effectChannel = m_host->PlayEffect(effect, 100, 0, 1.0f, false);
    ASSERT_NE(musicChannel, 0u);
    ASSERT_NE(ambienceChannel, 0u);
    ASSERT_NE(effectChannel, 0u);
    // Streams and effects draw their channel ids from one space: the three ids must all differ.
    EXPECT_EQ((std::set<HCHANNEL>{musicChannel, ambienceChannel, effectChannel}).size(), 3u);
    EXPECT_TRUE(m_host->IsChannelPlaying(musicChannel));
    EXPECT_TRUE(m_host->IsChannelPlaying(ambienceChannel));
    EXPECT_TRUE(m_host->IsChannelPlaying(effectChannel));

    // The effect ends by itself while both streams play on. This shows that one channel ending
    // does not end the others.
    EXPECT_TRUE(WaitFor([&] { return !m_host->IsChannelPlaying(effectChannel); })) << "the effect ends by itself";
    EXPECT_TRUE(m_host->IsChannelPlaying(musicChannel));
    EXPECT_TRUE(m_host->IsChannelPlaying(ambienceChannel));
    // Stopping takes effect at once, since the check follows without any wait.
    m_host->StopChannel(musicChannel);
    EXPECT_FALSE(m_host->IsChannelPlaying(musicChannel));
    EXPECT_TRUE(m_host->IsChannelPlaying(ambienceChannel));
    EXPECT_TRUE(WaitFor([&] { return !m_host->IsChannelPlaying(ambienceChannel); })) << "a stream ends too";
}

// Loading an effect reads only its headers; its samples are decoded by the audio worker (never by the
// silent mixer). An effect played or freed before the worker reached it must behave as if it had been
// decoded at load: every play starts a channel of the right length, a freed one plays nothing.
TEST_P(SdlSoundTest, EffectsPlayedOrFreedBeforeTheWorkerDecodedThem) {
    // The effects last 0.2 s up to 0.2 + 0.05 * 11 = 0.75 s, so each one has its own length.
    constexpr int COUNT = 12;
    std::vector<HEFFECT> effects;
    for (int i = 0; i < COUNT; ++i) {
        effects.push_back(m_host->LoadEffect(Ogg("fx" + std::to_string(i) + ".ogg", 0.2 + 0.05 * i).c_str()));
        ASSERT_NE(effects.back(), 0u) << i;
    }
    // Right after loading, the silent mixer has nothing queued for the worker.
    if (GetParam() == Mixer::SILENT) {
        EXPECT_EQ(m_host->GetPendingEffectCount(), 0u) << "the silent mixer needs no samples";
    }
    m_host->FreeEffect(effects[COUNT - 1]); // most likely still queued
    std::vector<HCHANNEL> channels;
    for (int i = 0; i < COUNT - 1; ++i) {
        // The cast to std::size_t only fits the vector's index type.
        channels.push_back(m_host->PlayEffect(effects[static_cast<std::size_t>(i)], 100, 0, 1.0f, false));
        EXPECT_NE(channels.back(), 0u) << i;
        EXPECT_TRUE(m_host->IsChannelPlaying(channels.back())) << i;
    }
    // The freed handle gives 0 whether or not the worker had reached it.
    EXPECT_EQ(m_host->PlayEffect(effects[COUNT - 1], 100, 0, 1.0f, false), 0u) << "a freed effect plays nothing";
    // Every effect still queued is decoded within the timeout.
    EXPECT_TRUE(WaitFor([&] { return m_host->GetPendingEffectCount() == 0; })) << "the worker decodes the rest";
    // Each channel must end by itself. The longest one played is 0.7 s, well inside the timeout.
    for (HCHANNEL channel : channels) {
        EXPECT_TRUE(WaitFor([&] { return !m_host->IsChannelPlaying(channel); })) << "each ends by itself";
    }
}

// All three sounds last 0.25 s. Only the stream played without looping should end.
TEST_P(SdlSoundTest, LoopingStreamsAndEffectsGoOnPastTheirEnd) {
    HSTREAM looped = m_host->LoadStream(Ogg("loop.ogg", 0.25).c_str());
    HSTREAM once = m_host->LoadStream(Ogg("once.ogg", 0.25).c_str());
    HEFFECT effect = m_host->LoadEffect(Ogg("hum.ogg", 0.25).c_str());
    HCHANNEL loopChannel = m_host->PlayStream(looped, true, 100);
    HCHANNEL onceChannel = m_host->PlayStream(once, false, 100);
    HCHANNEL effectChannel = m_host->PlayEffect(effect, 100, 0, 1.0f, true);
    // The non-looping stream has ended, so one length has passed for the looping sounds too.
    ASSERT_TRUE(WaitFor([&] { return !m_host->IsChannelPlaying(onceChannel); }));
    SDL_Delay(600); // two more lengths of the looping sounds
    EXPECT_TRUE(m_host->IsChannelPlaying(loopChannel));
    EXPECT_TRUE(m_host->IsChannelPlaying(effectChannel));
    m_host->StopChannel(loopChannel);
    m_host->StopChannel(effectChannel);
    EXPECT_FALSE(m_host->IsChannelPlaying(loopChannel));
    EXPECT_FALSE(m_host->IsChannelPlaying(effectChannel));
}

// The 0.6 s stream is paused for 900 ms. Had the pause let it run on, it would already have ended
// when it is resumed.
TEST_P(SdlSoundTest, PauseHoldsTheChannelAndResumeGoesOnFromThere) {
    HSTREAM stream = m_host->LoadStream(Ogg("tune.ogg", 0.6).c_str());
    HCHANNEL channel = m_host->PlayStream(stream, false, 100);
    ASSERT_TRUE(m_host->IsChannelPlaying(channel));
    m_host->PauseChannel(channel);
    EXPECT_FALSE(m_host->IsChannelPlaying(channel)) << "a paused channel does not count as playing";
    SDL_Delay(900); // longer than the whole sound
    m_host->ResumeChannel(channel);
    EXPECT_TRUE(m_host->IsChannelPlaying(channel)) << "the pause kept the channel and its position";
    Uint32 resumed = SDL_GetTicks();
    EXPECT_TRUE(WaitFor([&] { return !m_host->IsChannelPlaying(channel); }));
    // After the resume, the rest of the sound ends within 3 s.
    EXPECT_LT(SDL_GetTicks() - resumed, 3000u);
    m_host->ResumeChannel(channel); // an ended channel stays ended
    EXPECT_FALSE(m_host->IsChannelPlaying(channel));
}

// The first channel ends before the second starts, so a reused id would show up as the second
// having the first's id.
TEST_P(SdlSoundTest, AnEndedChannelsIdNeverReachesANewerSound) {
    HEFFECT effect = m_host->LoadEffect(Ogg("tick.ogg", 0.1).c_str());
    HCHANNEL first = m_host->PlayEffect(effect, 100, 0, 1.0f, false);
    ASSERT_TRUE(WaitFor([&] { return !m_host->IsChannelPlaying(first); }));
    HCHANNEL second = m_host->PlayEffect(effect, 100, 0, 1.0f, true);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    // Volume, pause and stop on the ended id must leave the looping second channel untouched.
    m_host->SetChannelVolume(first, 0);
    m_host->PauseChannel(first);
    m_host->StopChannel(first);
    EXPECT_FALSE(m_host->IsChannelPlaying(first));
    EXPECT_TRUE(m_host->IsChannelPlaying(second));
    // Zero, which the play calls give on failure, and a large id this test never started: stop
    // does nothing and neither counts as playing.
    for (HCHANNEL bogus : {HCHANNEL(0), HCHANNEL(0xFFFFFFF0u)}) {
        m_host->StopChannel(bogus);
        EXPECT_FALSE(m_host->IsChannelPlaying(bogus));
    }
    // Volume 0 is silent, but the channel plays on.
    m_host->SetChannelVolume(second, 0);
    EXPECT_TRUE(m_host->IsChannelPlaying(second));
}

// Both calls loop one 2 s stream, so the first channel can only be stopped by the second play.
TEST_P(SdlSoundTest, ReplayingAStreamStopsItsEarlierChannel) {
    HSTREAM stream = m_host->LoadStream(Ogg("theme.ogg", 2.0).c_str());
    HCHANNEL first = m_host->PlayStream(stream, true, 100);
    HCHANNEL second = m_host->PlayStream(stream, true, 100);
    EXPECT_NE(first, second);
    EXPECT_FALSE(m_host->IsChannelPlaying(first));
    EXPECT_TRUE(m_host->IsChannelPlaying(second));
}

// Two looping channels of one effect and a looping stream, all ended by freeing their sounds.
TEST_P(SdlSoundTest, FreeingASoundStopsItsChannelsAndStaleHandlesDoNothing) {
    HEFFECT effect = m_host->LoadEffect(Ogg("boom.ogg", 1.0).c_str());
    HSTREAM stream = m_host->LoadStream(Ogg("song.ogg", 1.0).c_str());
    HCHANNEL a = m_host->PlayEffect(effect, 100, 0, 1.0f, true);
    HCHANNEL b = m_host->PlayEffect(effect, 50, 0, 1.0f, true);
    HCHANNEL s = m_host->PlayStream(stream, true, 100);
    m_host->FreeEffect(effect);
    m_host->FreeStream(stream);
    EXPECT_FALSE(m_host->IsChannelPlaying(a));
    EXPECT_FALSE(m_host->IsChannelPlaying(b));
    EXPECT_FALSE(m_host->IsChannelPlaying(s));
    // The handles are stale after the free: playing them gives 0, and freeing them again does
    // nothing.
    EXPECT_EQ(m_host->PlayEffect(effect, 100, 0, 1.0f, false), 0u);
    EXPECT_EQ(m_host->PlayStream(stream, false, 100), 0u);
    m_host->FreeEffect(effect);
    m_host->FreeStream(stream);
    // No channel is left behind once both sounds are freed.
    EXPECT_EQ(m_host->GetAudioChannelCount(), 0u);
}

// A stereo WAV effect, loaded through the same call as the Ogg effects.
TEST_P(SdlSoundTest, WavEffectsAndVolumesOutOfRangePlay) {
    std::string wav = m_host.Folder().File("beep.wav");
    ASSERT_TRUE(CTestSoundFile::WriteWav(wav, 0.2, 2));
    HEFFECT effect = m_host->LoadEffect(wav.c_str());
    ASSERT_NE(effect, 0u);
    // Animations pass effect volume times key volume, which can pass 100; pan and pitch at their edges.
    HCHANNEL loud = m_host->PlayEffect(effect, 250, -100, 1.0f, false);
    // A negative volume, full right pan and pitch 2.0 must still start a channel.
    HCHANNEL quiet = m_host->PlayEffect(effect, -5, 100, 2.0f, false);
    EXPECT_TRUE(m_host->IsChannelPlaying(loud));
    EXPECT_TRUE(m_host->IsChannelPlaying(quiet));
    // Both channels end by themselves.
    EXPECT_TRUE(WaitFor([&] { return !m_host->IsChannelPlaying(loud) && !m_host->IsChannelPlaying(quiet); }));
}

// Each effect loops, so no voice frees up while the loop runs. The count stops at the first
// PlayEffect that gives 0, or at the bound of 1000.
TEST_P(SdlSoundTest, VoicesRunOutGracefully) {
    HEFFECT effect = m_host->LoadEffect(Ogg("drone.ogg", 0.5).c_str());
    int started = 0;
    while (started < 1000 && m_host->PlayEffect(effect, 10, 0, 1.0f, true) != 0) {
        ++started;
    }
    // At least 32 voices are expected before they run out.
    EXPECT_GE(started, 32);
    EXPECT_LT(started, 1000) << "when every voice is busy PlayEffect gives 0";
}

// 2000 bytes of 'x' are no Ogg stream, and the missing file is never written. Each must fail both
// loads and log a warning that names it.
TEST_P(SdlSoundTest, BadFilesGiveZeroAndALogLine) {
    std::string garbage = m_host.Folder().Write("noise.ogg", std::string(2000, 'x'));
    std::string missing = m_host.Folder().File("missing.ogg");
    for (const std::string& file : {garbage, missing}) {
        EXPECT_EQ(m_host->LoadEffect(file.c_str()), 0u) << file;
        EXPECT_EQ(m_host->LoadStream(file.c_str()), 0u) << file;
        EXPECT_TRUE(m_host.LogContains("[W] Host: cannot load sound \"" + file + "\"")) << file;
    }
    // A null path gives 0.
    EXPECT_EQ(m_host->LoadEffect(nullptr), 0u);
}

// On a machine without a sound card OpenAL Soft opens no device and does not fall back by itself: the
// host notices and keeps its channels working silently.
TEST(SdlSoundFallbackTest, NoAudioDeviceMeansSilentChannelsThatStillWork) {
    // AudioFor leaves ALSOFT_DRIVERS at "null" for the rest of the process. OpenAL Soft reads it
    // only once, so a real device can no longer be tried.
    if (const char* drivers = std::getenv("ALSOFT_DRIVERS")) {
        if (std::string(drivers) == "null") {
            GTEST_SKIP() << "OpenAL Soft was already started on its null device in this process";
        }
    }
    // Asks for a real device with the drivers left as they were.
    CSdlTestHost host(true, CSdlTestHost::Audio::DEVICE);
    ASSERT_TRUE(host->IsInitiated()) << host->GetErrorMessage();
    // The check only means something where no device opened, so machines with sound skip it.
    if (!host->IsAudioSilent()) {
        GTEST_SKIP() << "this machine has an audio device";
    }
    EXPECT_TRUE(host.LogContains("[W] Host: no audio device, sounds play silently"));
    std::string file = host.Folder().File("ping.ogg");
    ASSERT_TRUE(CTestSoundFile::WriteOgg(file, 0.2));
    HEFFECT effect = host->LoadEffect(file.c_str());
    // Even with no device, the effect starts a channel that counts as playing, and that channel
    // then ends by itself.
    HCHANNEL channel = host->PlayEffect(effect, 100, 0, 1.0f, false);
    EXPECT_TRUE(host->IsChannelPlaying(channel));
    EXPECT_TRUE(WaitFor([&] { return !host->IsChannelPlaying(channel); }));
}

// Runs every TEST_P above once per mixer, in the order listed, and names each case through
// MixerName.
INSTANTIATE_TEST_SUITE_P(Mixers, SdlSoundTest, ::testing::Values(Mixer::SILENT, Mixer::OPENAL_NULL_DEVICE), MixerName);

} // namespace
