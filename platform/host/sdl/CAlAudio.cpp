// OpenAL Soft mixing with a silent fallback on the shared channel model.
#include "platform/host/sdl/CAlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <dlfcn.h>

#include "platform/host/sdl/CSoundDecoder.h"

namespace {

// Given to the channel model as its size when the mixer is built.
constexpr int MAX_VOICES = 64;
// With STREAM_BUFFERS at 4, a stream keeps up to 4 × 8192 = 32768 frames queued, about 0.74 s at
// 44.1 kHz. That is far more than the worker's 10 ms period.
constexpr int STREAM_CHUNK_FRAMES = 8192; // about 0.19 s at 44.1 kHz per queued buffer
// The worker refills streams and reaps ended voices at least this often. It wakes sooner when an
// effect is queued or a stop is asked.
constexpr auto WORKER_PERIOD = std::chrono::milliseconds(10);
constexpr float MAX_VOLUME = 100.0f;
constexpr float MAX_PAN = 100.0f;
constexpr double EMPTY_SOUND_LENGTH = 1e-6; // an empty sound ends at once instead of never

// Any channel count other than 2 is sent as mono.
ALenum FormatOf(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// Linear, after clamping: 50 gives 0.5, 150 gives 1.0, and -5 gives 0.
float GainOf(int volume) {
    return static_cast<float>(std::clamp(volume, 0, 100)) / MAX_VOLUME;
}

constexpr const char* OPENAL_LOG_LEVEL = "ALSOFT_LOGLEVEL";
constexpr const char* OPENAL_NO_LOG = "0";
constexpr const char* ALSA_LIBRARY = "libasound.so.2";

// The ALSA library's error handler type (file, line, function, error, printf format, arguments).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft and the ALSA library it loads print their own lines on the terminal when there is no
// sound card, although the game copes and its log says so. Unless the user asked for OpenAL Soft's log,
// both are kept quiet: OpenAL Soft reads its level when it starts, and ALSA is the same library
// instance OpenAL Soft loads later, so its handler set here is the one it uses.
void QuietSoundLibraries() {
    // A set ALSOFT_LOGLEVEL, whatever its value, leaves both libraries' messages as they are.
    if (std::getenv(OPENAL_LOG_LEVEL) != nullptr) {
        return;
    }
    setenv(OPENAL_LOG_LEVEL, OPENAL_NO_LOG, 0);
    // Being static, the dlopen runs only on the first call that gets this far, and the library is
    // never closed.
    static void* s_alsa = dlopen(ALSA_LIBRARY, RTLD_NOW | RTLD_LOCAL); // kept loaded with the handler in it
    if (s_alsa != nullptr) {
        // When the library or the symbol is missing, nothing is set and the messages simply stay
        // on.
        if (auto setHandler = reinterpret_cast<AlsaSetErrorHandler>(dlsym(s_alsa, "snd_lib_error_set_handler"))) {
            setHandler(IgnoreAlsaMessage);
        }
    }
}

// The whole sound of a file as interleaved 16-bit samples; false when it cannot be opened.
bool DecodeFile(const std::string& file, std::vector<std::int16_t>* samples, int* channels, int* rate) {
    // The decoder's error text is dropped; callers only learn false.
    CSoundDecoder decoder;
    std::string error;
    if (!decoder.Open(file, &error)) {
        return false;
    }
    decoder.ReadAll(samples);
    *channels = decoder.GetChannels();
    *rate = decoder.GetRate();
    return true;
}

} // namespace

CAlAudio::CAlAudio() : m_channels(MAX_VOICES) {}

CAlAudio::~CAlAudio() {
    // Close joins the worker before anything it touches is freed.
    Close();
}

void CAlAudio::Open(bool forceSilent, std::string* note) {
    // Open may be called again: the earlier device, worker and tables go first.
    Close();
    note->clear();
    m_silent = true;
    // Reset so the silent model's first advance counts from this Open, not from an earlier
    // session.
    m_lastAdvance = std::chrono::steady_clock::now();
    if (forceSilent) {
        *note = "sound is turned off";
        return;
    }
    // Must come before the device opens, since OpenAL Soft reads its log level when it starts.
    QuietSoundLibraries();
    m_device = alcOpenDevice(nullptr);
    if (m_device == nullptr) {
        *note = "no audio device";
        return;
    }
    m_context = alcCreateContext(m_device, nullptr);
    // A context that exists but cannot be made current is destroyed, and the device closed,
    // leaving the silent mixer.
    if (m_context == nullptr || alcMakeContextCurrent(m_context) == ALC_FALSE) {
        *note = "the audio device cannot mix";
        if (m_context != nullptr) {
            alcDestroyContext(m_context);
            m_context = nullptr;
        }
        alcCloseDevice(m_device);
        m_device = nullptr;
        return;
    }
    m_silent = false;
    // Only a real device gets a worker. In silent mode, time moves only inside calls, through
    // AdvanceSilent.
    StartWorker();
}

void CAlAudio::Close() {
    // StopWorker takes m_mutex itself and waits for the worker, which needs the mutex to leave its
    // loop, so the lock must not be held here yet.
    StopWorker();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sources and buffers are freed while the context is still current, before it is destroyed
    // below.
    for (auto& entry : m_voices) {
        DeleteVoice(entry.second);
    }
    m_voices.clear();
    m_channels.StopAll();
    m_effects.ForEach([](u32, Effect& effect) {
        if (effect.buffer != 0) {
            alDeleteBuffers(1, &effect.buffer);
        }
    });
    m_effects.Clear();
    m_pendingEffects.clear();
    m_streams.Clear();
    if (m_context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device != nullptr) {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    m_silent = true;
}

void CAlAudio::StartWorker() {
    // Cleared first, or a worker started after a Close would see the old stop flag and exit at
    // once.
    m_stopWorker = false;
    m_worker = std::thread(&CAlAudio::WorkerLoop, this);
}

void CAlAudio::StopWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so the worker's wait predicate cannot miss it between its check and
        // its wait.
        m_stopWorker = true;
    }
    m_wake.notify_all();
    // A silent Open started no thread, so there may be nothing to join.
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void CAlAudio::WorkerLoop() {
    // The worker holds m_mutex except while waiting or decoding, so it and every public call take
    // turns.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopWorker) {
        UpdateVoices();
        // One effect per round, so the streams are fed between two decodes.
        if (DecodeNextEffect(lock)) {
            continue;
        }
        // Waiting releases the mutex; a LoadEffect or StopWorker notify ends the wait early.
        m_wake.wait_for(lock, WORKER_PERIOD, [this] { return m_stopWorker || !m_pendingEffects.empty(); });
    }
}

// Only the silent model runs on wall time: calls at 1.00 s and 1.25 s advance it by 0.25 s. With a
// device, ends come from the sources' states instead.
void CAlAudio::AdvanceSilent() {
    auto now = std::chrono::steady_clock::now();
    if (m_silent) {
        m_channels.Advance(std::chrono::duration<double>(now - m_lastAdvance).count());
    }
    m_lastAdvance = now;
}

void CAlAudio::DeleteVoice(Voice& voice) {
    if (voice.source != 0) {
        // The source is stopped and its buffer detached before deletion, because OpenAL will not
        // delete a buffer still attached to a source. Detaching also releases a stream's queue.
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
        voice.source = 0;
    }
    // Only stream voices own buffers. An effect voice shares its Effect's buffer, which FreeEffect
    // or Close deletes.
    if (voice.stream) {
        alDeleteBuffers(STREAM_BUFFERS, voice.buffers);
        std::fill(voice.buffers, voice.buffers + STREAM_BUFFERS, 0u);
    }
    voice.decoder.reset();
}

bool CAlAudio::FillStreamBuffer(Voice& voice, ALuint buffer) {
    int channels = voice.decoder->GetChannels();
    // Room for one whole chunk; Read writes at frames × channels samples in.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(STREAM_CHUNK_FRAMES) *
                                      static_cast<std::size_t>(channels));
    int frames = 0;
    bool rewound = false;
    while (frames < STREAM_CHUNK_FRAMES) {
        int n = voice.decoder->Read(samples.data() + frames * channels, STREAM_CHUNK_FRAMES - frames);
        if (n > 0) {
            frames += n;
            rewound = false;
            continue;
        }
        // The end of the file: a looping stream goes on from its start without a gap.
        if (!voice.loop || rewound || !voice.decoder->Rewind()) {
            // No further buffer will be queued; the source is left to play out what it has.
            voice.finished = true;
            break;
        }
        rewound = true;
    }
    // An unfilled buffer is not queued by the callers.
    if (frames == 0) {
        return false;
    }
    // The size is in bytes: a full stereo chunk is 8192 × 2 × 2 = 32768.
    alBufferData(buffer, FormatOf(channels), samples.data(),
                 static_cast<ALsizei>(frames * channels * static_cast<int>(sizeof(std::int16_t))),
                 voice.decoder->GetRate());
    return true;
}

void CAlAudio::UpdateVoices() {
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& voice = it->second;
        if (voice.stream) {
            ALint processed = 0;
            alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
            // Each played buffer is unqueued and refilled in turn. One that cannot be filled stays
            // unqueued and is freed with the voice.
            for (ALint i = 0; i < processed; ++i) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(voice.source, 1, &buffer);
                if (!voice.finished && FillStreamBuffer(voice, buffer)) {
                    alSourceQueueBuffers(voice.source, 1, &buffer);
                }
            }
        }
        HCHANNEL channel = it->first;
        // Stepped past before ReapIfEnded, which may erase this entry; a map erase invalidates
        // only that entry's iterator.
        ++it;
        ReapIfEnded(channel, voice);
    }
}

// True when the voice was deleted and its channel stopped. A paused source is not AL_STOPPED, so
// it is kept.
bool CAlAudio::ReapIfEnded(HCHANNEL channel, Voice& voice) {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) {
        return false;
    }
    // OpenAL stops a source that plays through its queue. When buffers were refilled after that,
    // it is started again instead of reaped.
    if (voice.stream && !voice.finished) {
        // The stream ran dry before the worker refilled it: play on with what is queued.
        ALint queued = 0;
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0) {
            alSourcePlay(voice.source);
            return false;
        }
    }
    // The voice reference dangles after the erase, so nothing after it touches the voice.
    DeleteVoice(voice);
    m_voices.erase(channel);
    // The model is stopped too, so IsPlaying and GetChannelCount agree with the sources.
    m_channels.Stop(channel);
    return true;
}

void CAlAudio::StartSource(Voice& voice, int volume, int pan, float pitch) {
    alSourcef(voice.source, AL_GAIN, GainOf(volume));
    alSourcef(voice.source, AL_PITCH, pitch > 0.0f ? pitch : 1.0f);
    // Pan places a mono sound on a half circle in front of the listener: equal power left to right.
    // Stereo sounds play as they are.
    float x = static_cast<float>(std::clamp(pan, -100, 100)) / MAX_PAN;
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Pan 0 gives (0, 0, -1), straight ahead; pan 100 gives (1, 0, 0); pan -50 gives (-0.5, 0,
    // -0.866). Being relative, the position ignores the listener's.
    alSource3f(voice.source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    // Streams loop by rewinding their decoder while filling buffers, so AL_LOOPING is set only on
    // whole-buffer effects.
    alSourcei(voice.source, AL_LOOPING, !voice.stream && voice.loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(voice.source);
}

void CAlAudio::StopChannel(HCHANNEL channel) {
    auto it = m_voices.find(channel);
    if (it != m_voices.end()) {
        DeleteVoice(it->second);
        m_voices.erase(it);
    }
    // Also reached for channels without a voice, as in silent mode.
    m_channels.Stop(channel);
}

void CAlAudio::StopSource(u32 source, bool stream) {
    std::vector<HCHANNEL> doomed;
    for (const auto& entry : m_channels.GetChannels()) {
        // Effects and streams come from separate tables whose handles can be equal, so the stream
        // flag tells them apart.
        if (entry.second.source == source && entry.second.stream == stream) {
            doomed.push_back(entry.first);
        }
    }
    for (HCHANNEL channel : doomed) {
        // Channels are gathered first, so none is stopped while the list from GetChannels is being
        // walked.
        StopChannel(channel);
    }
}

HEFFECT CAlAudio::LoadEffect(const std::string& file, std::string* error) {
    CSoundDecoder decoder;
    // Opened without the lock and read only for its headers; the file is opened again when
    // decoded.
    if (!decoder.Open(file, error)) {
        return 0;
    }
    Effect effect;
    // A zero or unknown length becomes 1e-6 s, so a silent channel of it still ends.
    effect.length = decoder.GetLength() > 0.0 ? decoder.GetLength() : EMPTY_SOUND_LENGTH;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_silent) {
        // The silent mixer only needs the length: the samples are never decoded.
        effect.decoded = true;
        return m_effects.Add(effect);
    }
    effect.file = file;
    HEFFECT handle = m_effects.Add(effect);
    // The worker is woken at once rather than at its next period.
    m_pendingEffects.push_back(handle);
    m_wake.notify_all();
    return handle;
}

bool CAlAudio::FillEffectBuffer(Effect& effect, const std::vector<std::int16_t>& samples, int channels, int rate) {
    std::vector<std::int16_t> silence;
    const std::vector<std::int16_t>* data = &samples;
    // An empty sound still gets a buffer with one frame, so a source can play it and finish.
    if (samples.empty()) {
        silence.assign(static_cast<std::size_t>(channels), 0); // one silent frame
        data = &silence;
    }
    // Clears any earlier error, so the check below sees only these two calls.
    alGetError();
    alGenBuffers(1, &effect.buffer);
    alBufferData(effect.buffer, FormatOf(channels), data->data(),
                 static_cast<ALsizei>(data->size() * sizeof(std::int16_t)), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &effect.buffer);
        // A decoded effect with buffer 0 cannot be played: EnsureDecoded returns false and
        // PlayEffect returns 0.
        effect.buffer = 0;
        return false;
    }
    return true;
}

bool CAlAudio::DecodeNextEffect(std::unique_lock<std::mutex>& lock) {
    if (m_pendingEffects.empty()) {
        return false;
    }
    const HEFFECT handle = m_pendingEffects.front();
    m_pendingEffects.pop_front();
    Effect* effect = m_effects.Get(handle);
    if (effect == nullptr || effect->decoded) {
        // True even when skipped, so the worker goes on to the next effect without waiting.
        return true; // freed, or decoded by a play that could not wait
    }
    // The name is copied, because the entry may be freed once the lock is released.
    const std::string file = effect->file;
    // Tells EnsureDecoded and GetPendingEffectCount about this handle, which has already left the
    // queue.
    m_decoding = handle;
    // Released so public calls and stream feeding are not held up by the decode.
    lock.unlock();
    std::vector<std::int16_t> samples;
    int channels = 0;
    int rate = 0;
    const bool read = DecodeFile(file, &samples, &channels, &rate);
    lock.lock();
    m_decoding = 0;
    effect = m_effects.Get(handle); // it may have been freed meanwhile
    if (effect != nullptr) {
        if (read) {
            FillEffectBuffer(*effect, samples, channels, rate);
        }
        // Set even when the file could not be read, so players waiting on it stop waiting; its
        // buffer stays 0.
        effect->decoded = true;
        effect->file.clear();
    }
    // Wakes every EnsureDecoded waiter; each one checks its own handle again.
    m_decoded.notify_all();
    return true;
}

bool CAlAudio::EnsureDecoded(HEFFECT handle, std::unique_lock<std::mutex>& lock) {
    for (;;) {
        Effect* effect = m_effects.Get(handle);
        if (effect == nullptr) {
            return false;
        }
        if (effect->decoded) {
            return effect->buffer != 0;
        }
        if (m_decoding == handle) {
            // Waiting releases the lock. Afterwards the effect may be freed or decoded, so the
            // loop checks both again.
            m_decoded.wait(lock);
            continue;
        }
        // Still queued: one short effect is decoded here rather than played late.
        m_pendingEffects.erase(std::remove(m_pendingEffects.begin(), m_pendingEffects.end(), handle),
                               m_pendingEffects.end());
        std::vector<std::int16_t> samples;
        int channels = 0;
        int rate = 0;
        if (DecodeFile(effect->file, &samples, &channels, &rate)) {
            FillEffectBuffer(*effect, samples, channels, rate);
        }
        effect->decoded = true;
        effect->file.clear();
        return effect->buffer != 0;
    }
}

std::size_t CAlAudio::GetPendingEffectCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The effect the worker is decoding counts as pending, though it has left the queue.
    return m_pendingEffects.size() + (m_decoding != 0 ? 1u : 0u);
}

void CAlAudio::FreeEffect(HEFFECT effect) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Effect* e = m_effects.Get(effect);
    if (e == nullptr) {
        return;
    }
    // Its channels are stopped first, so no source still has the buffer attached when it is
    // deleted.
    StopSource(effect, false);
    if (e->buffer != 0) {
        alDeleteBuffers(1, &e->buffer);
    }
    m_effects.Remove(effect);
    // If the worker is decoding this effect right now, it finds the handle gone after relocking
    // and drops the samples.
    m_pendingEffects.erase(std::remove(m_pendingEffects.begin(), m_pendingEffects.end(), effect),
                           m_pendingEffects.end());
}

HCHANNEL CAlAudio::PlayEffect(HEFFECT effect, int volume, int pan, float pitch, bool loop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Silent channels that ran out are retired before a new one starts.
    AdvanceSilent();
    Effect* e = m_effects.Get(effect);
    if (e == nullptr) {
        return 0;
    }
    float rate = pitch > 0.0f ? pitch : 1.0f;
    if (m_silent) {
        return m_channels.Start(effect, false, e->length, volume, pan, rate, loop);
    }
    if (!EnsureDecoded(effect, lock)) {
        return 0;
    }
    e = m_effects.Get(effect); // the table may have changed while waiting for the worker
    if (e == nullptr) {
        return 0;
    }
    // A length of 0 is passed: with a device, the channel is ended by ReapIfEnded stopping it in
    // the model, not by model time.
    HCHANNEL channel = m_channels.Start(effect, false, 0.0, volume, pan, rate, loop);
    if (channel == 0) {
        return 0;
    }
    Voice voice;
    voice.loop = loop;
    alGetError();
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
        // A failed source leaves no channel behind in the model.
        m_channels.Stop(channel);
        return 0;
    }
    // The source plays the effect's own buffer, which the voice does not own.
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(e->buffer));
    StartSource(voice, volume, pan, rate);
    m_voices.emplace(channel, std::move(voice));
    return channel;
}

HSTREAM CAlAudio::LoadStream(const std::string& file, std::string* error) {
    CSoundDecoder decoder;
    if (!decoder.Open(file, error)) {
        return 0;
    }
    Stream stream;
    stream.file = file;
    stream.length = decoder.GetLength() > 0.0 ? decoder.GetLength() : EMPTY_SOUND_LENGTH;
    std::lock_guard<std::mutex> lock(m_mutex);
    // No decoder is kept; each PlayStream opens the file again.
    return m_streams.Add(stream);
}

void CAlAudio::FreeStream(HSTREAM stream) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_streams.Get(stream) != nullptr) {
        StopSource(stream, true);
        m_streams.Remove(stream);
    }
}

HCHANNEL CAlAudio::PlayStream(HSTREAM stream, bool loop, int volume) {
    std::unique_lock<std::mutex> lock(m_mutex);
    AdvanceSilent();
    Stream* s = m_streams.Get(stream);
    if (s == nullptr) {
        return 0;
    }
    // An earlier channel of this stream is stopped before a new one starts.
    StopSource(stream, true);
    if (m_silent) {
        return m_channels.Start(stream, true, s->length, volume, 0, 1.0f, loop);
    }
    Voice voice;
    voice.stream = true;
    voice.loop = loop;
    voice.decoder = std::make_unique<CSoundDecoder>();
    std::string error;
    if (!voice.decoder->Open(s->file, &error)) {
        return 0; // the file went away since it was loaded
    }
    HCHANNEL channel = m_channels.Start(stream, true, 0.0, volume, 0, 1.0f, loop);
    if (channel == 0) {
        return 0;
    }
    alGetError();
    alGenSources(1, &voice.source);
    alGenBuffers(STREAM_BUFFERS, voice.buffers);
    if (alGetError() != AL_NO_ERROR) {
        DeleteVoice(voice);
        m_channels.Stop(channel);
        return 0;
    }
    // Up to four chunks are queued before playing. A non-looping 10000-frame file queues 8192
    // frames and then 1808, and marks itself finished. A file with no frames queues nothing, and
    // its source ends at once and is reaped.
    for (ALuint buffer : voice.buffers) {
        if (voice.finished || !FillStreamBuffer(voice, buffer)) {
            break;
        }
        alSourceQueueBuffers(voice.source, 1, &buffer);
    }
    StartSource(voice, volume, 0, 1.0f);
    m_voices.emplace(channel, std::move(voice));
    return channel;
}

void CAlAudio::SetVolume(HCHANNEL channel, int volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceSilent();
    m_channels.SetVolume(channel, volume);
    auto it = m_voices.find(channel);
    if (it != m_voices.end()) {
        // The model keeps the volume even when there is no voice, as in silent mode.
        alSourcef(it->second.source, AL_GAIN, GainOf(volume));
    }
}

void CAlAudio::Pause(HCHANNEL channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceSilent();
    auto it = m_voices.find(channel);
    // A voice that has already ended is reaped instead of being paused as if it were alive.
    if (it != m_voices.end() && ReapIfEnded(channel, it->second)) {
        return;
    }
    m_channels.Pause(channel);
    it = m_voices.find(channel);
    if (it != m_voices.end()) {
        alSourcePause(it->second.source);
    }
}

void CAlAudio::Resume(HCHANNEL channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceSilent();
    const CHostChannels::Channel* c = m_channels.Find(channel);
    // Only a paused channel goes on, since alSourcePlay on a playing source would start it over
    // from the beginning.
    if (c == nullptr || !c->paused) {
        return;
    }
    m_channels.Resume(channel);
    auto it = m_voices.find(channel);
    if (it != m_voices.end()) {
        alSourcePlay(it->second.source);
    }
}

void CAlAudio::Stop(HCHANNEL channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceSilent();
    StopChannel(channel);
}

bool CAlAudio::IsPlaying(HCHANNEL channel) {
    std::lock_guard<std::mutex> lock(m_mutex);
    AdvanceSilent();
    auto it = m_voices.find(channel);
    // Checked here, so an ended sound answers false at once rather than after the worker's next
    // round.
    if (it != m_voices.end() && ReapIfEnded(channel, it->second)) {
        return false;
    }
    return m_channels.IsPlaying(channel);
}

std::size_t CAlAudio::GetChannelCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Silent channels that have run out are no longer counted.
    AdvanceSilent();
    return m_channels.Count();
}
