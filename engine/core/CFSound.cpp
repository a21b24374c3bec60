// The sound manager: effects, music and ambience by number, with volumes and fades.
#include "engine/core/CFSound.h"

// The host handle is held for the object's lifetime and released in the destructor.
CFSound::CFSound() : m_hge(hgeCreate(HOST_VERSION)) {}

CFSound::~CFSound() {
    // Effects were loaded with LoadEffect and are freed with FreeEffect; music and ambience were
    // loaded as streams and are freed with FreeStream.
    for (CFSoundEntry& entry : m_effects) {
        m_hge->FreeEffect(entry.handle);
    }
    for (CFSoundEntry& entry : m_music) {
        m_hge->FreeStream(entry.handle);
    }
    for (CFSoundEntry& entry : m_ambience) {
        m_hge->FreeStream(entry.handle);
    }
    m_effects.clear();
    m_music.clear();
    m_ambience.clear();
    m_hge->Release();
}

// Returns the first entry with id. Load does not reject duplicates, so a later entry with the same
// id is never found here.
CFSoundEntry* CFSound::Find(std::vector<CFSoundEntry>& list, int id) {
    for (CFSoundEntry& entry : list) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

const CFSoundEntry* CFSound::Find(const std::vector<CFSoundEntry>& list, int id) {
    for (const CFSoundEntry& entry : list) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

// Channel 0 means the entry has never played; it is checked before the host is asked.
bool CFSound::IsLive(const CFSoundEntry& entry) {
    return entry.channel != 0 && m_hge->IsChannelPlaying(entry.channel);
}

// A failed load returns handle 0 and adds no entry; the handle is returned so the caller can see
// the failure.
u32 CFSound::Load(std::vector<CFSoundEntry>& list, int id, u32 handle) {
    if (handle != 0) {
        CFSoundEntry entry;
        entry.id = id;
        entry.handle = handle;
        list.push_back(entry);
    }
    return handle;
}

u32 CFSound::LoadEffect(int id, const char* file) {
    return Load(m_effects, id, m_hge->LoadEffect(file, 0));
}

u32 CFSound::LoadMusic(int id, const char* file) {
    return Load(m_music, id, m_hge->LoadStream(file, 0));
}

u32 CFSound::LoadAmbience(int id, const char* file) {
    return Load(m_ambience, id, m_hge->LoadStream(file, 0));
}

void CFSound::StartFade(CFSoundEntry& entry, float start, float target, float fade, float endAction) {
    entry.fadeDuration = fade;
    entry.fadeLeft = fade;
    entry.fadeStart = start;
    entry.fadeTarget = target;
    entry.endAction = endAction;
}

void CFSound::PlayEffect(int id, bool loop, bool restart, bool overlap, float fade) {
    CFSoundEntry* entry = Find(m_effects, id);
    if (entry == nullptr) {
        return;
    }
    // With overlap, a new channel starts anyway and entry->channel is overwritten, so Stop, Pause
    // and fades no longer reach the earlier channel.
    if (!overlap && IsLive(*entry)) {
        if (!restart) {
            return;
        }
        // The volume is set to 0 before the channel is stopped.
        m_hge->SetChannelVolume(entry->channel, 0);
        m_hge->StopChannel(entry->channel);
    }
    // With a fade, the effect starts silent and Update raises it to the effects volume over fade
    // seconds. Without one it starts at full volume, and StartFade's fadeLeft of 0 leaves FadeStep
    // idle.
    int start = (fade == 0.0f) ? m_effectsVolume : 0;
    entry->channel = m_hge->PlayEffect(entry->handle, start, 0, 1.0f, loop);
    m_hge->SetChannelVolume(entry->channel, start);
    entry->paused = 0;
    // The channel starts at `start`, so a later fade-out must start there too.
    entry->current = static_cast<float>(start);
    // endAction 1 (non-negative) means the channel keeps playing when the fade ends.
    StartFade(*entry, static_cast<float>(start), static_cast<float>(m_effectsVolume), fade, 1.0f);
}

void CFSound::PlayStreamEntry(std::vector<CFSoundEntry>& list, int id, bool loop, float fade, int volume) {
    CFSoundEntry* entry = Find(list, id);
    if (entry == nullptr) {
        return;
    }
    // Streams never overlap: any earlier channel of this entry is stopped first, even one that has
    // already finished.
    if (entry->channel != 0) {
        m_hge->SetChannelVolume(entry->channel, 0);
        m_hge->StopChannel(entry->channel);
    }
    int start = (fade == 0.0f) ? volume : 0;
    entry->channel = m_hge->PlayStream(entry->handle, loop, start);
    m_hge->SetChannelVolume(entry->channel, start);
    entry->paused = 0;
    entry->current = static_cast<float>(start);
    StartFade(*entry, static_cast<float>(start), static_cast<float>(volume), fade, 1.0f);
}

void CFSound::PlayMusic(int id, bool loop, int ignored, float fade) {
    (void)ignored;
    PlayStreamEntry(m_music, id, loop, fade, m_musicVolume);
}

void CFSound::PlayAmbience(int id, bool loop, int ignored, float fade) {
    (void)ignored;
    PlayStreamEntry(m_ambience, id, loop, fade, m_ambienceVolume);
}

// id -1 means every entry in the list; any other id handles only the first match.
void CFSound::Stop(std::vector<CFSoundEntry>& list, int id, float fade) {
    for (CFSoundEntry& entry : list) {
        if (id != -1 && entry.id != id) {
            continue;
        }
        // Without a fade the channel stops at once, and StartFade with fade 0 then leaves no fade
        // pending.
        if (fade == 0.0f && IsLive(entry)) {
            m_hge->SetChannelVolume(entry.channel, 0);
            m_hge->StopChannel(entry.channel);
        }
        // A fade-out starts from the entry's tracked volume, and endAction -1 makes FadeStep stop
        // the channel when the fade ends.
        StartFade(entry, entry.current, 0.0f, fade, -1.0f);
        if (id != -1) {
            return;
        }
    }
}

void CFSound::StopEffect(int id, float fade) {
    Stop(m_effects, id, fade);
}

void CFSound::StopMusic(int id, float fade) {
    Stop(m_music, id, fade);
}

void CFSound::StopAmbience(int id, float fade) {
    Stop(m_ambience, id, fade);
}

void CFSound::StopAll() {
    // Stops channels directly; fade state and channel numbers are left as they are.
    for (std::vector<CFSoundEntry>* list : {&m_effects, &m_music, &m_ambience}) {
        for (CFSoundEntry& entry : *list) {
            if (IsLive(entry)) {
                m_hge->SetChannelVolume(entry.channel, 0);
                m_hge->StopChannel(entry.channel);
            }
        }
    }
}

void CFSound::PauseAll() {
    for (std::vector<CFSoundEntry>* list : {&m_effects, &m_music, &m_ambience}) {
        for (CFSoundEntry& entry : *list) {
            // Only live channels are paused and marked, so ResumeAll resumes exactly those.
            // FadeStep skips paused entries, so a fade carries on where it stopped.
            if (IsLive(entry)) {
                m_hge->PauseChannel(entry.channel);
                entry.paused = 1;
            }
        }
    }
}

void CFSound::ResumeAll() {
    for (std::vector<CFSoundEntry>* list : {&m_effects, &m_music, &m_ambience}) {
        for (CFSoundEntry& entry : *list) {
            if (entry.channel != 0 && entry.paused != 0) {
                m_hge->ResumeChannel(entry.channel);
                entry.paused = 0;
            }
        }
    }
}

// True when any entry with this id has a live channel.
bool CFSound::IsPlaying(std::vector<CFSoundEntry>& list, int id) {
    for (CFSoundEntry& entry : list) {
        if (entry.id == id && IsLive(entry)) {
            return true;
        }
    }
    return false;
}

bool CFSound::IsEffectPlaying(int id) {
    return IsPlaying(m_effects, id);
}

bool CFSound::IsMusicPlaying(int id) {
    return IsPlaying(m_music, id);
}

bool CFSound::IsAmbiencePlaying(int id) {
    return IsPlaying(m_ambience, id);
}

void CFSound::ApplyVolume(std::vector<CFSoundEntry>& list, int volume, float fade) {
    for (CFSoundEntry& entry : list) {
        if (!IsLive(entry)) {
            continue;
        }
        // With a fade, the volume ramps from the tracked current volume; without one, it jumps.
        // Current 80, new volume 40 and fade 2 give 60 after 1 s and 40 at the end.
        int start = static_cast<int>(fade != 0.0f ? entry.current : static_cast<float>(volume));
        m_hge->SetChannelVolume(entry.channel, start);
        StartFade(entry, static_cast<float>(start), static_cast<float>(volume), fade, 1.0f);
        if (fade == 0.0f) {
            entry.current = static_cast<float>(start);
        }
    }
}

void CFSound::SetMusicVolume(int volume, float fade) {
    // An unchanged volume returns early, so a fade already in progress is not restarted.
    if (volume == m_musicVolume) {
        return;
    }
    m_musicVolume = volume;
    ApplyVolume(m_music, volume, fade);
}

void CFSound::SetAmbienceVolume(int volume, float fade) {
    if (volume == m_ambienceVolume) {
        return;
    }
    m_ambienceVolume = volume;
    ApplyVolume(m_ambience, volume, fade);
}

void CFSound::SetEffectsVolume(int volume, float fade) {
    m_effectsVolume = volume;
    // Volume 0 is only stored: playing effects keep their channel volume and listeners are not
    // told, while new effects start at 0.
    if (volume == 0) {
        return;
    }
    ApplyVolume(m_effects, volume, fade);
    // Listeners are invoked after the playing effects have been set to the new volume.
    m_effectsVolumeEvent.Invoke(volume);
}

// stream selects the host free call that matches how the list was loaded. Only the first entry
// with this id is freed, and the function returns right after erase, before the invalidated
// iterator would be used.
void CFSound::Free(std::vector<CFSoundEntry>& list, int id, bool stream) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            if (stream) {
                m_hge->FreeStream(it->handle);
            } else {
                m_hge->FreeEffect(it->handle);
            }
            list.erase(it);
            return;
        }
    }
}

void CFSound::FreeEffect(int id) {
    Free(m_effects, id, false);
}

void CFSound::FreeMusic(int id) {
    Free(m_music, id, true);
}

void CFSound::FreeAmbience(int id) {
    Free(m_ambience, id, true);
}

void CFSound::FadeStep(CFSoundEntry& entry, float dt) {
    // Paused entries hold their fade, and fadeLeft 0 means no fade is running.
    if (entry.paused != 0 || entry.fadeLeft == 0.0f) {
        return;
    }
    // A stop or volume change can reach an entry that never played: there is no channel to fade.
    if (entry.channel == 0) {
        entry.fadeLeft = 0.0f;
        return;
    }
    entry.fadeLeft -= dt;
    // The final step snaps to the target so rounding never leaves the volume short; a negative
    // endAction (a fade-out) then stops the channel.
    if (entry.fadeLeft <= 0.0f) {
        entry.fadeLeft = 0.0f;
        entry.current = entry.fadeTarget;
        m_hge->SetChannelVolume(entry.channel, static_cast<int>(entry.current));
        if (entry.endAction < 0.0f) {
            m_hge->StopChannel(entry.channel);
        }
        return;
    }
    // Linear ramp, where k is the elapsed fraction. Start 0, target 100, duration 2 and fadeLeft
    // 0.5 give k 0.75 and a volume of 75.
    float k = 1.0f - entry.fadeLeft / entry.fadeDuration;
    float next = (entry.fadeTarget - entry.fadeStart) * k + entry.fadeStart;
    // The host is called only when the whole-number volume changes; current keeps the fraction for
    // the next step.
    if (static_cast<int>(next) != static_cast<int>(entry.current)) {
        m_hge->SetChannelVolume(entry.channel, static_cast<int>(next));
    }
    entry.current = next;
}

void CFSound::Update(float dt) {
    // Advances every pending fade in all three lists by dt seconds.
    for (CFSoundEntry& entry : m_effects) {
        FadeStep(entry, dt);
    }
    for (CFSoundEntry& entry : m_music) {
        FadeStep(entry, dt);
    }
    for (CFSoundEntry& entry : m_ambience) {
        FadeStep(entry, dt);
    }
}
