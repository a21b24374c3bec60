// The hosts' channel model.
#include "platform/host/common/CHostChannels.h"

#include <algorithm>

// A stream's older channel is removed before the voice count, so restarting a stream while every
// voice is busy still gets a channel. Volume and pan are clamped, so 150 becomes 100 and pan -130
// becomes -100.
HCHANNEL CHostChannels::Start(u32 source, bool stream, double length, int volume, int pan, float pitch, bool loop) {
    if (stream) {
        StopSource(source, true);
    }
    if (static_cast<int>(m_channels.size()) >= m_maxVoices) {
        return 0;
    }
    Channel channel;
    channel.source = source;
    channel.stream = stream;
    channel.length = length;
    channel.volume = std::clamp(volume, 0, 100);
    channel.pan = std::clamp(pan, -100, 100);
    channel.pitch = pitch;
    channel.loop = loop;
    HCHANNEL id = m_nextId++;
    // Id 0 means no channel, so when the counter wraps round to 0 it skips on to 1.
    if (m_nextId == 0) {
        m_nextId = 1;
    }
    m_channels[id] = channel;
    return id;
}

void CHostChannels::SetVolume(HCHANNEL channel, int volume) {
    if (Channel* c = Find(channel)) {
        c->volume = std::clamp(volume, 0, 100);
    }
}

void CHostChannels::Pause(HCHANNEL channel) {
    if (Channel* c = Find(channel)) {
        c->paused = true;
    }
}

void CHostChannels::Resume(HCHANNEL channel) {
    if (Channel* c = Find(channel)) {
        c->paused = false;
    }
}

// Erasing an id that is 0, stale or already ended changes nothing.
void CHostChannels::Stop(HCHANNEL channel) {
    m_channels.erase(channel);
}

bool CHostChannels::IsPlaying(HCHANNEL channel) const {
    const Channel* c = Find(channel);
    return c != nullptr && !c->paused;
}

void CHostChannels::StopSource(u32 source, bool stream) {
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        if (it->second.source == source && it->second.stream == stream) {
            it = m_channels.erase(it);
        } else {
            ++it;
        }
    }
}

void CHostChannels::StopAll() {
    m_channels.clear();
}

void CHostChannels::Advance(double dt) {
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        Channel& c = it->second;
        if (!c.paused) {
            // A negative pitch counts as 0, so the position never runs backwards; pitch 2 advances
            // twice as fast as dt.
            c.position += dt * std::max(0.0f, c.pitch);
            // A length of 0 skips the end check, so such a channel plays until it is stopped.
            if (c.length > 0.0 && c.position >= c.length) {
                if (!c.loop) {
                    it = m_channels.erase(it);
                    continue;
                }
                // This keeps the remainder even when dt spans several loops: length 2 and position
                // 5.5 give 5.5 / 2 = 2.75, truncated to 2, so the position becomes 5.5 - 4 = 1.5.
                c.position -= c.length * static_cast<long long>(c.position / c.length);
            }
        }
        ++it;
    }
}

const CHostChannels::Channel* CHostChannels::Find(HCHANNEL channel) const {
    auto it = m_channels.find(channel);
    return it == m_channels.end() ? nullptr : &it->second;
}

CHostChannels::Channel* CHostChannels::Find(HCHANNEL channel) {
    auto it = m_channels.find(channel);
    return it == m_channels.end() ? nullptr : &it->second;
}
