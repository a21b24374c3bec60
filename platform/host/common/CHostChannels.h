// The hosts' channel model: which sounds play, paused or not, at what volume, and for how long. Channel
// ids are never reused (the game stops and re-volumes old ids), a channel without loop ends when its
// sample's length has passed, a paused channel keeps its position. The headless host runs it on its
// virtual clock; the real host runs it in real time when there is no audio device.
#pragma once

#include <cstdint>
#include <map>

#include "platform/host/Hge.h"

class CHostChannels {
public:
    struct Channel {
        u32 source = 0; // the effect or stream handle
        bool stream = false;
        double length = 0.0;   // seconds of the sample; 0 = unknown (never ends by itself)
        double position = 0.0; // seconds played
        int volume = 100;
        int pan = 0;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
    };

    explicit CHostChannels(int maxVoices = 64) : m_maxVoices(maxVoices) {}

    // A new channel id (never 0, never reused); 0 when every voice is busy. A stream plays once at a
    // time: starting it again stops its older channel.
    HCHANNEL Start(u32 source, bool stream, double length, int volume, int pan, float pitch, bool loop);
    void SetVolume(HCHANNEL channel, int volume);
    void Pause(HCHANNEL channel);
    void Resume(HCHANNEL channel);
    void Stop(HCHANNEL channel);
    // False for 0, stale, ended, stopped and paused channels.
    bool IsPlaying(HCHANNEL channel) const;
    // Stops every channel of the effect or stream (it is being freed).
    void StopSource(u32 source, bool stream);
    void StopAll();
    // Moves every playing channel on by dt seconds; channels past their end are removed.
    void Advance(double dt);

    // The live channel, or null.
    const Channel* Find(HCHANNEL channel) const;
    Channel* Find(HCHANNEL channel);
    std::size_t Count() const { return m_channels.size(); }
    const std::map<HCHANNEL, Channel>& GetChannels() const { return m_channels; }

private:
    int m_maxVoices;
    HCHANNEL m_nextId = 1;
    std::map<HCHANNEL, Channel> m_channels;
};
