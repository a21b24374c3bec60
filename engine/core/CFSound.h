// The sound manager: the game's effects, music and ambience, played by their number in the sound table
// (the loading screen registers them). One volume per kind (0..100), fades in and out over a time, and
// pause/resume of everything while the window has no focus.
#pragma once

#include <vector>

#include "engine/core/CFSoundEntry.h"
#include "engine/core/Delegates.h"
#include "platform/host/Hge.h"

class CFSound {
public:
    // Takes its own host reference; volumes start at 100.
    CFSound();
    // Frees every host handle and releases the host reference.
    ~CFSound();
    CFSound(const CFSound&) = delete;
    CFSound& operator=(const CFSound&) = delete;

    // Load a file under a number; the host handle, 0 on failure (then nothing is kept).
    u32 LoadEffect(int id, const char* file);
    u32 LoadMusic(int id, const char* file);
    u32 LoadAmbience(int id, const char* file);

    // Plays effect id. Without overlap a still-playing channel of it goes on (restart false) or is cut
    // and started again (restart true). fade: seconds to rise from silence to the effects volume.
    void PlayEffect(int id, bool loop = false, bool restart = true, bool overlap = false, float fade = 0.0f);
    // Plays a music (ambience) track, stopping its previous channel; fade as above.
    void PlayMusic(int id, bool loop = true, int ignored = 0, float fade = 0.0f);
    void PlayAmbience(int id, bool loop = true, int ignored = 0, float fade = 0.0f);

    // Stops the first entry of the id (every entry with -1), at once (fade 0) or after fading to 0.
    void StopEffect(int id, float fade = 0.0f);
    void StopMusic(int id, float fade = 0.0f);
    void StopAmbience(int id, float fade = 0.0f);
    // Stops every playing channel of the three lists at once.
    void StopAll();

    // Called by the engine when the window loses / regains the focus.
    void PauseAll();
    void ResumeAll();

    bool IsEffectPlaying(int id);
    bool IsMusicPlaying(int id);
    bool IsAmbiencePlaying(int id);

    int GetEffectsVolume() const { return m_effectsVolume; }
    int GetMusicVolume() const { return m_musicVolume; }
    int GetAmbienceVolume() const { return m_ambienceVolume; }
    // Volumes 0..100; playing channels move to the new volume (over fade seconds). A non-zero effects
    // volume is also announced through m_effectsVolumeEvent.
    void SetEffectsVolume(int volume, float fade = 0.0f);
    void SetMusicVolume(int volume, float fade = 0.0f);
    void SetAmbienceVolume(int volume, float fade = 0.0f);

    void FreeEffect(int id);
    void FreeMusic(int id);
    void FreeAmbience(int id);

    // Advances the volume fades by dt seconds; called by the engine every frame.
    void Update(float dt);

    // The first entry of the id in a list, or null (tests and diagnostics).
    const CFSoundEntry* FindEffect(int id) const { return Find(m_effects, id); }
    const CFSoundEntry* FindMusic(int id) const { return Find(m_music, id); }
    const CFSoundEntry* FindAmbience(int id) const { return Find(m_ambience, id); }

    // Hears every non-zero effects volume: the sounds that animations play keep to the same volume,
    // and their owner sits above this manager.
    CEvent<int> m_effectsVolumeEvent;

private:
    static CFSoundEntry* Find(std::vector<CFSoundEntry>& list, int id);
    static const CFSoundEntry* Find(const std::vector<CFSoundEntry>& list, int id);
    u32 Load(std::vector<CFSoundEntry>& list, int id, u32 handle);
    void PlayStreamEntry(std::vector<CFSoundEntry>& list, int id, bool loop, float fade, int volume);
    void Stop(std::vector<CFSoundEntry>& list, int id, float fade);
    bool IsPlaying(std::vector<CFSoundEntry>& list, int id);
    void ApplyVolume(std::vector<CFSoundEntry>& list, int volume, float fade);
    void StartFade(CFSoundEntry& entry, float start, float target, float fade, float endAction);
    void FadeStep(CFSoundEntry& entry, float dt);
    void Free(std::vector<CFSoundEntry>& list, int id, bool stream);
    bool IsLive(const CFSoundEntry& entry);

    std::vector<CFSoundEntry> m_effects;
    std::vector<CFSoundEntry> m_music;
    std::vector<CFSoundEntry> m_ambience;
    int m_effectsVolume = 100;
    int m_musicVolume = 100;
    int m_ambienceVolume = 100;
    Hge* m_hge;
};
