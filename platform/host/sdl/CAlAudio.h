// The game's sound: effects decoded whole and played on as many channels as asked, music and ambience
// streamed from their files while they play, all mixed together by OpenAL Soft. A worker thread keeps
// the streams fed, notices when a sound has ended, and decodes the effects in the background: loading
// one only reads its headers, so the loading screen never waits for samples (an effect played before
// the worker reached it is decoded there and then). Without an audio device (a machine with no sound
// card, or RW2_NO_AUDIO) the same calls run on the shared channel model in real time, silently, so
// channels still start, pause, end and answer IsPlaying as they would with sound.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/Hge.h"
#include "platform/host/common/CHandleTable.h"
#include "platform/host/common/CHostChannels.h"

class CSoundDecoder;

class CAlAudio {
public:
    CAlAudio();
    ~CAlAudio();
    CAlAudio(const CAlAudio&) = delete;
    CAlAudio& operator=(const CAlAudio&) = delete;

    // Opens the default audio device, or the silent mixer when there is none or forceSilent is set.
    // Always succeeds; *note tells why sound is silent ("" when a device plays). The sound libraries'
    // own messages stay off the terminal unless the user set ALSOFT_LOGLEVEL.
    void Open(bool forceSilent, std::string* note);
    // Stops every channel, frees every effect and stream, closes the device.
    void Close();
    // True when no device plays (the silent mixer runs).
    bool IsSilent() const { return m_silent; }

    // A whole .ogg or .wav sample; 0 with a reason when the file is no sound the mixer plays. Only its
    // headers are read here; its samples are decoded later (never, by the silent mixer).
    HEFFECT LoadEffect(const std::string& file, std::string* error);
    // Stops the effect's channels, then frees it. 0 and stale handles do nothing.
    void FreeEffect(HEFFECT effect);
    // volume 0..100 (clamped), pan -100..100, pitch a rate factor (<= 0 plays at 1). A new channel id,
    // never reused; 0 for a bad effect or when every voice is busy.
    HCHANNEL PlayEffect(HEFFECT effect, int volume, int pan, float pitch, bool loop);
    // A streamed .ogg (or .wav); 0 with a reason on failure. The file is read again from its start at
    // each PlayStream.
    HSTREAM LoadStream(const std::string& file, std::string* error);
    void FreeStream(HSTREAM stream);
    // Plays the stream from its start; an earlier channel of the same stream stops. 0 on failure.
    HCHANNEL PlayStream(HSTREAM stream, bool loop, int volume);

    // Channel calls; 0, ended and stale channels do nothing.
    void SetVolume(HCHANNEL channel, int volume);
    void Pause(HCHANNEL channel);
    // Continues from where the channel was paused.
    void Resume(HCHANNEL channel);
    void Stop(HCHANNEL channel);
    // False once ended or stopped, while paused, and for 0 or a stale channel.
    bool IsPlaying(HCHANNEL channel);
    // Channels alive now (playing or paused).
    std::size_t GetChannelCount();
    // Effects whose samples are still to be decoded.
    std::size_t GetPendingEffectCount();

private:
    struct Effect {
        ALuint buffer = 0;
        double length = 0.0;
        std::string file; // until its samples are in the buffer
        bool decoded = false;
    };
    struct Stream {
        std::string file;
        double length = 0.0;
    };
    static constexpr int STREAM_BUFFERS = 4;
    struct Voice {
        ALuint source = 0;
        bool stream = false;
        bool loop = false;
        bool finished = false; // a stream has queued its last samples
        std::unique_ptr<CSoundDecoder> decoder;
        ALuint buffers[STREAM_BUFFERS] = {};
    };

    void StartWorker();
    void StopWorker();
    void WorkerLoop();
    // Each call below expects m_mutex held.
    void AdvanceSilent();
    void UpdateVoices();
    bool ReapIfEnded(HCHANNEL channel, Voice& voice);
    // Decodes the first effect of the queue with m_mutex released meanwhile; false when none waits.
    bool DecodeNextEffect(std::unique_lock<std::mutex>& lock);
    // Makes sure the effect's samples are in its buffer, decoding them now or waiting for the worker.
    bool EnsureDecoded(HEFFECT handle, std::unique_lock<std::mutex>& lock);
    // Fills the effect's buffer from the samples of its file; false (nothing kept) when it cannot.
    static bool FillEffectBuffer(Effect& effect, const std::vector<std::int16_t>& samples, int channels, int rate);
    bool FillStreamBuffer(Voice& voice, ALuint buffer);
    void StartSource(Voice& voice, int volume, int pan, float pitch);
    void DeleteVoice(Voice& voice);
    void StopChannel(HCHANNEL channel);
    void StopSource(u32 source, bool stream);

    std::mutex m_mutex;
    std::thread m_worker;
    std::condition_variable m_wake;
    bool m_stopWorker = false;

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_silent = true;
    std::chrono::steady_clock::time_point m_lastAdvance;

    CHostChannels m_channels;
    std::map<HCHANNEL, Voice> m_voices;
    CHandleTable<Effect> m_effects;
    std::deque<HEFFECT> m_pendingEffects; // loaded, not decoded yet, in load order
    HEFFECT m_decoding = 0;               // the effect the worker decodes now (m_mutex released)
    std::condition_variable m_decoded;
    CHandleTable<Stream> m_streams;
};
