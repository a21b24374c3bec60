// The resource manager's tables: one entry per particle file, texture, sprite, sample, font, text and
// particle system that the resource script declared. Entries are only appended, so their indices (which
// the script returns and frame keys store) stay valid for the whole run.
#pragma once

#include <string>

#include "engine/core/CFParticleInfo.h"
#include "platform/host/Hge.h"

class CFFont;
class CFParticleManager;
class CFParticleSystem;
class CFSprite;

struct CFFileEntry {
    std::string name;
    std::string file;
};

struct CFTextureEntry {
    std::string name;
    std::string file;
    i32 useCount = 0;
    u32 texture = 0; // 0 = not loaded
    u8 loaded = 0;
};

struct CFSpriteEntry {
    std::string name;
    i32 texture = -1; // texture entry, -1 = none
    float x = 0.0f;   // source rectangle in texture pixels
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    i32 useCount = 0;
    CFSprite* sprite = nullptr; // owned; null until created
    u8 created = 0;
};

struct CFSampleEntry {
    std::string name;
    std::string file;
    i32 useCount = 0;
    u32 channel = 0; // the channel an animation last started it on, 0 = none
    u32 sample = 0;  // host effect handle, 0 when the file could not be loaded
    u8 loaded = 0;
    u8 paused = 0;
};

struct CFFontEntry {
    CFFont* font = nullptr; // owned; null until created
    std::string name;
    std::string file;
    i32 useCount = 0;
    u8 loaded = 0;
};

// A text variable: a key bound to a text with the font and settings it is drawn with.
struct CFTextEntry {
    i32 font = -1;       // font entry
    std::string key;     // compared exactly
    i32 lineSpacing = 0; // pixels added at every line feed
    i32 spacing = 0;     // pixels added after every glyph
    i32 alignment = 0;   // 0 centred, 1 right-aligned, other values left-aligned
    std::wstring text;   // UTF-16
    i32 line = -1;       // the text file's line it was bound to; negative: a text variable the code fills
};

// A particle object's systems: the manager that runs them, the file's record, and the sprite the
// particles are drawn with (kept beside the record; the record itself holds no pointer).
struct CFParticleEntry {
    CFParticleManager* manager = nullptr; // owned
    CFParticleSystem* system = nullptr;   // owned by the manager; null until a command spawns it
    CFParticleInfo info;
    CFSprite* sprite = nullptr; // the resource manager's sprite entry, not owned here
    bool inUse = false;
};
