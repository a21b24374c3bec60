// The profile store: loading, repairing, saving and changing the profiles file image.
#include "game/play/CProfileStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/assets/CFResource.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFSound.h"
#include "platform/host/Hge.h"
#include "platform/os/FileSystem.h"

namespace {

constexpr const char* VENDOR_FOLDER = "Hollowmere";
constexpr const char* GAME_FOLDER = "Runeweave 2";
// Set-aside files are numbered from 2 after the first; past this many the file is left where it is.
constexpr int MAX_BAD_FILES = 1000;

} // namespace

CProfileStore* CProfileStore::s_instance = nullptr;

CProfileStore::CProfileStore() {
    s_instance = this;
    m_hge = hgeCreate(HOST_VERSION);
    // The folder path is rebuilt on every construction, and the image is loaded at once, so the
    // store holds a loaded, repaired or reset image before any other call.
    m_folder = GetCommonDataFolder() + "/" + VENDOR_FOLDER + "/" + GAME_FOLDER;
    Load();
}

CProfileStore::~CProfileStore() {
    // The pointer is cleared only while it still names this store, so destroying an older store
    // does not unregister a newer one.
    if (s_instance == this) {
        s_instance = nullptr;
    }
    // Save logs through m_hge, so it must run before the host is released on the next line.
    if (m_saveAtExit) {
        Save();
    }
    m_hge->Release();
}

// With no profiles the current index of 0 fails the range check in GetProfile, so callers get
// null.
PlayerProfile* CProfileStore::GetCurrentProfile() {
    return GetProfile(GetCurrentIndex());
}

PlayerProfile* CProfileStore::GetProfile(int index) {
    if (index < 0 || index >= GetProfileCount()) {
        return nullptr;
    }
    return &m_image.profiles[index];
}

int CProfileStore::CreateProfile(const std::string& name) {
    // The new record goes into the first unused slot and becomes current. For example, with 3
    // profiles it takes index 3 and the count becomes 4. Names already present are not rejected
    // here, and the result of Save is not checked.
    int index = GetProfileCount();
    if (index >= ProfilesFileImage::MAX_PROFILES) {
        return -1;
    }
    m_image.profiles[index].InitNew(name);
    m_image.header.SetCurrentIndex(index);
    m_image.header.SetProfileCount(index + 1);
    Save();
    return index;
}

int CProfileStore::FindProfile(const std::string& name) const {
    // Only the first count slots are searched, and the lowest matching index wins.
    for (int i = 0; i < GetProfileCount(); ++i) {
        if (m_image.profiles[i].GetName() == name) {
            return i;
        }
    }
    return -1;
}

void CProfileStore::SetCurrentProfile(int index) {
    if (index < 0 || index >= GetProfileCount()) {
        return;
    }
    m_image.header.SetCurrentIndex(index);
    Save();
}

void CProfileStore::DeleteProfile(int index) {
    int count = GetProfileCount();
    // The last remaining profile is never deleted, and out-of-range indices are ignored.
    if (count < 2 || index < 0 || index >= count) {
        return;
    }
    // Later records move down one slot. For example, deleting index 1 of 4 copies 2 to 1 and 3 to
    // 2, then zeroes slot 3 and sets the count to 3.
    for (int i = index; i + 1 < count; ++i) {
        m_image.profiles[i] = m_image.profiles[i + 1];
    }
    std::memset(m_image.profiles[count - 1].bytes, 0, PlayerProfile::SIZE);
    m_image.header.SetProfileCount(count - 1);
    // Whichever profile was current, profile 0 becomes current, because the old index may now
    // point past the end or at a different record.
    m_image.header.SetCurrentIndex(0);
    Save();
}

void CProfileStore::Load() {
    std::string path = GetFilePath(PROFILES_FILE);
    // Both reasons are cleared first, so a reload does not keep a refusal or a pending set-aside
    // from an earlier load.
    m_badFileReason.clear();
    m_refusedReason.clear();
    switch (GetPathKind(path)) {
    case OsPathKind::MISSING:
        // A missing file is not an error: the empty image is written as a new file on the first
        // save.
        Reset();
        return;
    case OsPathKind::FOLDER:
        RefuseFile(path, "it is a folder, not a file");
        return;
    case OsPathKind::OTHER:
        RefuseFile(path, "it is not a regular file");
        return;
    case OsPathKind::FILE:
        break;
    }
    // A file that only this user may not read is not damaged: setting it aside would hide the player's
    // data, and saving would replace it.
    if (IsReadDenied(path)) {
        RefuseFile(path, "this user may not read it");
        return;
    }
    std::vector<std::uint8_t> data;
    if (!ReadWholeFile(path, data)) {
        // Each unusable-file case records a reason and then resets. The old file is only renamed
        // aside on the next Save, before it is overwritten.
        KeepBadFile(path, "it cannot be read");
        Reset();
        return;
    }
    // Any length other than the exact image size is rejected, whether the file is too short or too
    // long.
    if (data.size() != ProfilesFileImage::SIZE) {
        KeepBadFile(path, "its size is wrong");
        Reset();
        return;
    }
    // The bytes are copied in before the version check because the version is read from the
    // image's own header. On a mismatch the image is reset anyway.
    std::memcpy(m_image.Bytes(), data.data(), ProfilesFileImage::SIZE);
    if (m_image.header.GetVersion() != ProfilesFileImage::VERSION) {
        KeepBadFile(path, "its version is wrong");
        Reset();
        return;
    }
    Repair();
}

// A damaged but readable file must never make the game index past the ten records or read a name past
// its field.
void CProfileStore::Repair() {
    ProfilesFileHeader& header = m_image.header;
    // A negative count becomes 0 and a count above the slot total becomes the slot total. For
    // example, -3 gives 0. Repairs stay in memory until the next Save.
    int count = header.GetProfileCount();
    if (count < 0 || count > ProfilesFileImage::MAX_PROFILES) {
        int clamped = count < 0 ? 0 : ProfilesFileImage::MAX_PROFILES;
        m_hge->Log("[W] Profiles file holds a profile count of %d; %d is used", count, clamped);
        header.SetProfileCount(clamped);
        count = clamped;
    }
    int current = header.GetCurrentIndex();
    // Index 0 is always accepted, even with no profiles, because that is how an empty store looks.
    // Otherwise the index must be below the count. For example, a count of 3 and a current index
    // of 5 give 0.
    if (current != 0 && (current < 0 || current >= count)) {
        m_hge->Log("[W] Profiles file names profile %d as current, which does not exist; profile 0 is used", current);
        header.SetCurrentIndex(0);
    }
    // Every slot is checked, not just the used ones, since later creates reuse the unused slots as
    // they are.
    for (int i = 0; i < ProfilesFileImage::MAX_PROFILES; ++i) {
        PlayerProfile& profile = m_image.profiles[i];
        if (!profile.HasTerminatedName()) {
            // A zero is written at the byte after MAX_NAME_LENGTH characters, which ends the name
            // within its field.
            profile.bytes[PlayerProfile::OFFSET_NAME + PlayerProfile::MAX_NAME_LENGTH] = 0;
            m_hge->Log("[W] Profiles file: the name of profile %d has no end; it is cut at %d characters", i,
                       static_cast<int>(PlayerProfile::MAX_NAME_LENGTH));
        }
    }
}

// The unusable file is only set aside by the first save, so a program that never saves (a second
// instance refused at start) leaves it where it is.
void CProfileStore::KeepBadFile(const std::string& path, const char* reason) {
    // Only the reason is stored here. A non-empty m_badFileReason is what makes the next Save
    // rename the file first.
    m_badFileReason = reason;
    m_hge->Log("[W] Profiles file \"%s\" is unusable (%s); a new one is started and the old one will be kept "
               "as \"%s%s\"", path.c_str(), reason, path.c_str(), BAD_FILE_SUFFIX);
}

void CProfileStore::RefuseFile(const std::string& path, const std::string& reason) {
    m_refusedReason = reason;
    // The image is emptied, and while m_refusedReason is set every Save returns false, so the
    // refused path is never written.
    Reset();
    m_hge->Log("[E] Profiles file \"%s\" cannot be used (%s); the game starts without players and will not "
               "save over it", path.c_str(), reason.c_str());
}

// Every set-aside file is kept: a name already taken gets the next number instead.
bool CProfileStore::SetBadFileAside(const std::string& path) {
    std::string file = ResolveLinks(path);
    for (int i = 1; i <= MAX_BAD_FILES; ++i) {
        // The first try uses the plain suffix, and later tries add ".2", ".3" and so on up to
        // ".1000".
        std::string badPath = file + BAD_FILE_SUFFIX + (i == 1 ? std::string() : "." + std::to_string(i));
        if (RenameFileNoReplace(file, badPath)) {
            m_hge->Log("[W] Profiles file \"%s\" (%s) is kept as \"%s\"", path.c_str(), m_badFileReason.c_str(),
                       badPath.c_str());
            // Clearing the reason means later saves write normally instead of renaming again.
            m_badFileReason.clear();
            return true;
        }
        // errno is read right after the rename. A taken name moves on to the next number, and any
        // other failure stops at once.
        if (errno != EEXIST) {
            break;
        }
    }
    std::string error = LastErrorText();
    m_hge->Log("[E] Profiles file \"%s\" could not be set aside (%s); it is left untouched", path.c_str(),
               error.c_str());
    return false;
}

bool CProfileStore::Save() {
    if (!m_refusedReason.empty()) {
        return false;
    }
    std::string path = GetFilePath(PROFILES_FILE);
    // If the unusable file cannot be renamed aside, nothing is written, so it is not overwritten.
    if (!m_badFileReason.empty() && !SetBadFileAside(path)) {
        return false;
    }
    // The result is true only when this atomic replacement succeeds. A refusal or a failed rename
    // or write returns false.
    if (!ReplaceFileAtomic(path, m_image.Bytes(), ProfilesFileImage::SIZE)) {
        std::string error = LastErrorText();
        m_hge->Log("[E] Profiles file \"%s\" could not be written (%s); the previous file is kept", path.c_str(),
                   error.c_str());
        return false;
    }
    return true;
}

int CProfileStore::RemoveLeftoverSaves() {
    std::string path = GetFilePath(PROFILES_FILE);
    // Only a positive count is logged, and the count is returned either way.
    int removed = RemoveLeftoverTemps(path);
    if (removed > 0) {
        m_hge->Log("[I] Profiles: %d temporary file(s) of an interrupted save beside \"%s\" removed", removed,
                   path.c_str());
    }
    return removed;
}

void CProfileStore::Reset() {
    // The whole image is zeroed first and then given the current version, so Load's version check
    // accepts it after saving.
    std::memset(m_image.Bytes(), 0, ProfilesFileImage::SIZE);
    m_image.header.SetVersion(ProfilesFileImage::VERSION);
}

std::string CProfileStore::GetFilePath(const std::string& name) const {
    // The folder chain is created each time a path is asked for, so a first save finds its folder.
    // A failure there is not checked here.
    MakeDirectories(m_folder);
    return m_folder + "/" + name;
}

void CProfileStore::ApplyVolumes() {
    CFEngine* engine = CFEngine::GetExisting();
    CFSound* sound = engine != nullptr ? engine->GetSound() : nullptr;
    if (sound == nullptr) {
        return;
    }
    // The new-profile defaults apply when there is no current profile.
    int music = PlayerProfile::NEW_MUSIC_VOLUME;
    int ambience = PlayerProfile::NEW_AMBIENCE_VOLUME;
    int effects = PlayerProfile::NEW_EFFECTS_VOLUME;
    // Stored volumes are clamped. For example, 250 becomes 100 and -5 becomes 0.
    if (const PlayerProfile* profile = GetCurrentProfile()) {
        // A damaged file may hold any number here; the sound manager only knows 0..100.
        music = std::clamp(profile->GetMusicVolume(), 0, PlayerProfile::MAX_VOLUME);
        ambience = std::clamp(profile->GetAmbienceVolume(), 0, PlayerProfile::MAX_VOLUME);
        effects = std::clamp(profile->GetEffectsVolume(), 0, PlayerProfile::MAX_VOLUME);
    }
    sound->SetAmbienceVolume(ambience, VOLUME_FADE);
    sound->SetMusicVolume(music, VOLUME_FADE);
    sound->SetEffectsVolume(effects);
    // The effects volume also goes to the resource manager, matching what ApplyVolume does.
    if (CFResource* resources = engine->GetResources()) {
        resources->SetSoundVolume(effects);
    }
}
