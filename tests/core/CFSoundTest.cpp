// The sound manager on the headless host's channel trace: plays, fades, stops, pause and volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CFSound.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test writes a long and a short silent WAV into the host's folder and gets a fresh CFSound,
// which TearDown deletes.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_long = m_host.Folder().Write("long.wav", MakeSilentWav(10.0));
        // The short file ends within the 40 frames of 1/60 s (about 0.67 s) used in
        // EffectEndsWithItsSample, while the long one outlasts every test.
        m_short = m_host.Folder().Write("short.wav", MakeSilentWav(0.5));
        m_sound = new CFSound();
    }
    void TearDown() override { delete m_sound; }

    // Runs the sound manager's fade step for n frames of dt and advances the host's clock alike.
    void Step(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            // The host's channels advance before the manager's fade step runs for the same dt.
            m_host->GetChannels().Advance(dt);
            m_sound->Update(dt);
        }
    }
    // The volumes sent to one channel, in order.
    std::vector<int> VolumesOf(HCHANNEL channel) const {
        std::vector<int> out;
        for (const auto& call : m_host->GetSoundCalls()) {
            // Calls for other channels, and other kinds of call, are skipped.
            if (call.op == "SetChannelVolume" && call.handle == channel) {
                out.push_back(call.volume);
            }
        }
        return out;
    }
    int Count(const std::string& op) const {
        int n = 0;
        for (const auto& call : m_host->GetSoundCalls()) {
            n += call.op == op ? 1 : 0;
        }
        return n;
    }

    CTestHost m_host;
    CFSound* m_sound = nullptr;
    std::string m_long;
    std::string m_short;
};

TEST_F(SoundTest, MissingFileRegistersNothing) {
    // A failed load returns 0 and registers nothing, so the later PlayEffect(3) has no entry to
    // play and sends no call.
    EXPECT_EQ(m_sound->LoadEffect(3, "missing.ogg"), 0u);
    EXPECT_EQ(m_sound->FindEffect(3), nullptr);
    m_sound->PlayEffect(3);
    EXPECT_EQ(Count("PlayEffect"), 0);
    EXPECT_FALSE(m_sound->IsEffectPlaying(3));
}

TEST_F(SoundTest, EffectWithoutOverlapOrRestartKeepsPlaying) {
    ASSERT_NE(m_sound->LoadEffect(2, m_long.c_str()), 0u);
    m_sound->PlayEffect(2, false, false, false, 0.0f);
    HCHANNEL first = m_sound->FindEffect(2)->channel;
    // With neither restart nor overlap set, playing again while the effect still plays sends
    // nothing and keeps the first channel.
    m_sound->PlayEffect(2, false, false, false, 0.0f);
    EXPECT_EQ(Count("PlayEffect"), 1);
    EXPECT_EQ(m_sound->FindEffect(2)->channel, first);

    m_sound->PlayEffect(2, false, true, false, 0.0f); // restart: cut and start again
    EXPECT_EQ(Count("PlayEffect"), 2);
    EXPECT_FALSE(m_host->IsChannelPlaying(first));
    HCHANNEL second = m_sound->FindEffect(2)->channel;
    m_sound->PlayEffect(2, false, false, true, 0.0f); // overlap: both play, the newest is remembered
    EXPECT_TRUE(m_host->IsChannelPlaying(second));
    // The entry now holds the newest channel, while the earlier one keeps playing.
    EXPECT_NE(m_sound->FindEffect(2)->channel, second);
}

TEST_F(SoundTest, FadeInSendsEveryWholeVolumeOnce) {
    ASSERT_NE(m_sound->LoadMusic(6, m_long.c_str()), 0u);
    m_sound->SetMusicVolume(80, 0.0f);
    m_sound->PlayMusic(6, true, 0, 2.0f);
    HCHANNEL channel = m_sound->FindMusic(6)->channel;
    // 130 frames of 1/60 s (about 2.17 s) outlast the 2 s fade.
    Step(130);
    std::vector<int> sent = VolumesOf(channel);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), 0); // the start volume
    std::vector<int> expected;
    for (int v = 0; v <= 80; ++v) {
        expected.push_back(v);
    }
    // The fade rises about 0.67 per frame (80 over 120 frames), so some frames cross no whole
    // volume; each value from 0 to 80 must still be sent exactly once, 81 calls, with no repeats
    // or gaps.
    EXPECT_EQ(sent, expected);
    EXPECT_FLOAT_EQ(m_sound->FindMusic(6)->current, 80.0f);
}

TEST_F(SoundTest, StopAllMusicFadesThenStopsEachChannel) {
    ASSERT_NE(m_sound->LoadMusic(0, m_long.c_str()), 0u);
    ASSERT_NE(m_sound->LoadMusic(1, m_long.c_str()), 0u);
    ASSERT_NE(m_sound->LoadMusic(2, m_long.c_str()), 0u); // never played: nothing to fade
    m_sound->PlayMusic(0);
    m_sound->PlayMusic(1);
    m_host->ClearSoundCalls();
    // Channel -1 stops all music; a 0.5 s fade is 30 frames, so every channel still plays after 29
    // frames and has stopped after 31.
    m_sound->StopMusic(-1, 0.5f);
    Step(29, 1.0f / 60.0f);
    EXPECT_TRUE(m_sound->IsMusicPlaying(0));
    EXPECT_TRUE(m_sound->IsMusicPlaying(1));
    Step(2, 1.0f / 60.0f);
    EXPECT_FALSE(m_sound->IsMusicPlaying(0));
    EXPECT_FALSE(m_sound->IsMusicPlaying(1));
    // Only the two played entries get a StopChannel; entry 2 never played and gets none.
    EXPECT_EQ(Count("StopChannel"), 2);
    for (const auto& call : m_host->GetSoundCalls()) {
        EXPECT_NE(call.handle, 0u) << call.op << " sent to channel 0";
    }
}

TEST_F(SoundTest, StopWithoutFadeStopsTheFirstEntryAtOnce) {
    ASSERT_NE(m_sound->LoadMusic(4, m_long.c_str()), 0u);
    m_sound->PlayMusic(4);
    // With no fade time the channel stops inside StopMusic, before any Update.
    m_sound->StopMusic(4, 0.0f);
    EXPECT_FALSE(m_sound->IsMusicPlaying(4));
}

TEST_F(SoundTest, FadeOutAfterAnUnfadedStartBeginsAtFullVolume) {
    ASSERT_NE(m_sound->LoadAmbience(1, m_long.c_str()), 0u);
    m_sound->SetAmbienceVolume(50, 0.0f);
    m_sound->PlayAmbience(1, true, 0, 0.0f);
    HCHANNEL channel = m_sound->FindAmbience(1)->channel;
    m_sound->StopAmbience(1, 1.0f);
    // A 1 s fade from 50 drops about 0.83 per frame, so the first step sends 49; starting from 0
    // would send a value far below 48.
    Step(3);
    std::vector<int> sent = VolumesOf(channel);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], 50);
    EXPECT_GE(sent[1], 48) << "the fade-out must start where the channel plays, not at 0";
}

TEST_F(SoundTest, PausedFadeIsFrozenAndResumes) {
    ASSERT_NE(m_sound->LoadMusic(6, m_long.c_str()), 0u);
    m_sound->PlayMusic(6, true, 0, 1.0f);
    // After 30 of the 60 frames of the 1 s fade, the volume is part-way up.
    Step(30);
    float reached = m_sound->FindMusic(6)->current;
    m_sound->PauseAll();
    EXPECT_FALSE(m_sound->IsMusicPlaying(6));
    // While paused, 60 frames leave the fade's current volume unchanged.
    Step(60);
    EXPECT_FLOAT_EQ(m_sound->FindMusic(6)->current, reached);
    m_sound->ResumeAll();
    EXPECT_TRUE(m_sound->IsMusicPlaying(6));
    // About 30 frames of fade remain, so 40 frames reach the full volume of 100.
    Step(40);
    EXPECT_FLOAT_EQ(m_sound->FindMusic(6)->current, 100.0f);
}

TEST_F(SoundTest, VolumeChanges) {
    ASSERT_NE(m_sound->LoadEffect(0, m_long.c_str()), 0u);
    ASSERT_NE(m_sound->LoadMusic(0, m_long.c_str()), 0u);
    m_sound->PlayEffect(0, true);
    m_sound->PlayMusic(0);
    HCHANNEL effect = m_sound->FindEffect(0)->channel;
    HCHANNEL music = m_sound->FindMusic(0)->channel;

    m_host->ClearSoundCalls();
    m_sound->SetMusicVolume(100, 1.0f); // unchanged: nothing happens, even with a fade
    EXPECT_TRUE(m_host->GetSoundCalls().empty());

    m_sound->SetEffectsVolume(0, 0.0f); // stored, but playing channels are left alone
    EXPECT_EQ(m_sound->GetEffectsVolume(), 0);
    EXPECT_TRUE(VolumesOf(effect).empty());
    EXPECT_EQ(m_host->GetChannels().Find(effect)->volume, 100);
    ASSERT_NE(m_sound->LoadEffect(1, m_long.c_str()), 0u);
    m_sound->PlayEffect(1);
    // A new play picks up the stored effects volume of 0.
    EXPECT_EQ(m_host->GetChannels().Find(m_sound->FindEffect(1)->channel)->volume, 0);

    m_sound->SetMusicVolume(40, 0.0f);
    // A change without a fade sends one SetChannelVolume of 40 to the playing music channel.
    EXPECT_EQ(VolumesOf(music), std::vector<int>{40});
}

TEST_F(SoundTest, EffectEndsWithItsSample) {
    ASSERT_NE(m_sound->LoadEffect(9, m_short.c_str()), 0u);
    m_sound->PlayEffect(9);
    EXPECT_TRUE(m_sound->IsEffectPlaying(9));
    // 40 frames of 1/60 s, about 0.67 s, pass the end of the 0.5 s sample.
    Step(40);
    EXPECT_FALSE(m_sound->IsEffectPlaying(9));
}

} // namespace
