// The resource manager: runs the resource script once at start-up and holds what it declares (modules
// of effects, textures, sprites, fonts, texts, samples, particle files).
#pragma once

#include <string>

#include "platform/host/Hge.h"

class CFResource {
public:
    // Registers the script interface and runs the resource script.
    explicit CFResource(const char* scriptName);
    CFResource(const CFResource&) = delete;
    CFResource& operator=(const CFResource&) = delete;

    // Script reference behaviours; the engine holds the first reference and Release deletes at 0.
    void AddRef() { ++m_refs; }
    void Release();

    // Loads up to count not yet loaded objects of the module (-1: all the rest); false when no module
    // has that name.
    bool LoadModule(const char* name, int count);
    bool IsModuleLoaded(const char* name);

    // Pause / resume the samples that animations started (the window lost / regained the focus).
    void PauseSounds();
    void ResumeSounds();
    // Volume 0..100 of the sounds animations play.
    void SetSoundVolume(int volume) { m_soundVolume = volume; }
    int GetSoundVolume() const { return m_soundVolume; }

private:
    ~CFResource();

    Hge* m_hge;
    std::string m_scriptName;
    int m_refs = 1;
    int m_soundVolume = 100;
};
