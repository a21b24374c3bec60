// One texture per file, counted by its users.
#include "platform/host/common/CTextureFiles.h"

#include "platform/os/FileSystem.h"

// A null file is resolved as the empty path, not dereferenced, so callers may pass null.
std::string CTextureFiles::Key(const char* file) {
    return ResolvePath(file != nullptr ? file : "");
}

HTEXTURE CTextureFiles::Share(const std::string& key) {
    auto found = m_byFile.find(key);
    if (found == m_byFile.end()) {
        return 0;
    }
    // The caller becomes one more user, so each successful Share needs its own Release.
    ++m_byTexture[found->second].users;
    return found->second;
}

void CTextureFiles::Add(const std::string& key, HTEXTURE tex) {
    if (tex == 0) {
        return;
    }
    m_byFile[key] = tex;
    m_byTexture[tex] = Entry{key, 1};
}

bool CTextureFiles::Release(HTEXTURE tex) {
    auto found = m_byTexture.find(tex);
    // Textures not loaded from a file, such as created ones or targets, are never counted here, so
    // their single user frees them at once.
    if (found == m_byTexture.end()) {
        return true;
    }
    // For example, with two users the first Release leaves 1 and returns false; the second reaches
    // 0, drops both maps' entries and returns true.
    if (--found->second.users > 0) {
        return false;
    }
    m_byFile.erase(found->second.key);
    m_byTexture.erase(found);
    return true;
}

void CTextureFiles::Clear() {
    m_byFile.clear();
    m_byTexture.clear();
}
