// The textures a host loaded from files, one per file: a second load of a file that is loaded already
// hands back the same texture and counts one more user, and the texture goes with its last user. Screens
// and effects load the same button or panel picture many times; the pixels are kept once. The key is the
// file as the file system resolves it, so "GFX\\a.png" and "gfx/a.png" share one texture.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/host/Hge.h"

class CTextureFiles {
public:
    // The key of a file: its path as the file system resolves it.
    static std::string Key(const char* file);
    // The texture loaded from that file, with one more user counted; 0 when it is not loaded.
    HTEXTURE Share(const std::string& key);
    bool IsLoaded(const std::string& key) const { return m_byFile.count(key) != 0; }
    // Records a texture just loaded from the file, with one user.
    void Add(const std::string& key, HTEXTURE tex);
    // One user of the texture is done with it: true when the texture is to be freed now (that was its
    // last user, or it was never loaded from a file).
    bool Release(HTEXTURE tex);
    // Forgets every texture (the host freed them all).
    void Clear();

private:
    struct Entry {
        std::string key;
        int users = 0;
    };
    std::unordered_map<std::string, HTEXTURE> m_byFile;
    std::unordered_map<HTEXTURE, Entry> m_byTexture;
};
