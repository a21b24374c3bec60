// The profile store: loading, repairing, saving and changing the profiles file image.
#include "game/play/records/CProfileStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "platform/host/CLogger.h"
#include "platform/host/Hge.h"
#include "platform/os/FileSystem.h"

constexpr CLogger LOG("Profiles");
constexpr CLogger FILE_LOG("Profiles file");
constexpr CLogger PLAIN_LOG;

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
    m_folder = FolderFromEnvironment();
    if (m_folder.empty()) {
        // Without a home the path would start at the root folder: nothing is read or written there.
        m_refusedReason = "there is no home folder";
        Reset();
        LOG.Error(m_hge, "there is no data folder (neither XDG_DATA_HOME nor a home folder is known); the "
                         "game starts without players and saves nothing");
        return;
    }
    Load();
}

std::string CProfileStore::FolderFromEnvironment() {
    std::string data = GetCommonDataFolder();
    return data.empty() ? data : data + "/" + VENDOR_FOLDER + "/" + GAME_FOLDER;
}

bool CProfileStore::CheckFolder() {
    if (m_folder.empty()) {
        return false;
    }
    std::string reason;
    if (!ProbeWritableFolder(m_folder, ProfilesFileImage::SIZE, &reason)) {
        LOG.Error(m_hge,
                  "the data folder \"%s\" cannot be written (%s); the players' progress will not "
                  "be saved",
                  m_folder.c_str(), reason.c_str());
        return false;
    }
    return true;
}

CProfileStore::~CProfileStore() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
    if (m_saveAtExit) {
        Save();
    }
    m_hge->Release();
}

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
    if (count < 2 || index < 0 || index >= count) {
        return;
    }
    for (int i = index; i + 1 < count; ++i) {
        m_image.profiles[i] = m_image.profiles[i + 1];
    }
    std::memset(m_image.profiles[count - 1].bytes, 0, PlayerProfile::SIZE);
    m_image.header.SetProfileCount(count - 1);
    m_image.header.SetCurrentIndex(0);
    Save();
}

void CProfileStore::Load() {
    std::string path = GetFilePath(PROFILES_FILE);
    m_badFileReason.clear();
    m_refusedReason.clear();
    m_leftoverSave.clear();
    switch (GetPathKind(path)) {
    case OsPathKind::MISSING:
        if (!LoadLeftoverSave(path)) {
            Reset();
        }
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
    // Only the image's bytes are read: whatever a longer file holds past them is never used.
    std::vector<std::uint8_t> data;
    long long size = -1;
    if (!ReadFileStart(path, data, ProfilesFileImage::SIZE, &size)) {
        KeepBadFile(path, "it cannot be read");
        Reset();
        return;
    }
    if (data.size() < ProfilesFileHeader::SIZE) {
        KeepBadFile(path, "it is too short to hold the header");
        Reset();
        return;
    }
    if (RecordBytes::ReadU32(data.data(), ProfilesFileHeader::OFFSET_VERSION) != ProfilesFileImage::VERSION) {
        KeepBadFile(path, "its version is wrong");
        Reset();
        return;
    }
    Reset();
    std::memcpy(m_image.Bytes(), data.data(), KeptBytes(path, size));
    Repair();
}

// A file of the right version but the wrong size (cut short by a copy or a disk that failed part-way, or
// grown by bytes appended to it) still holds its players: a longer one gives its first 11,864 bytes, a shorter one
// its header and every whole record, and the rest of the image stays zero. A record cut part-way is
// dropped whole, as half of one would mix its progress with zeros that mean something else. The repairs
// that follow bring the count down to the records that are there.
std::size_t CProfileStore::KeptBytes(const std::string& path, long long size) {
    const long long imageSize = static_cast<long long>(ProfilesFileImage::SIZE);
    if (size == imageSize) {
        return ProfilesFileImage::SIZE;
    }
    m_badFileReason = "its size is wrong";
    if (size > imageSize) {
        PLAIN_LOG.Warning(m_hge, "Profiles file \"%s\" is %lld bytes long, not %lld; its first %lld bytes are used",
                          path.c_str(), size, imageSize, imageSize);
        return ProfilesFileImage::SIZE;
    }
    const std::size_t records =
        std::min<std::size_t>((static_cast<std::size_t>(size) - ProfilesFileHeader::SIZE) / PlayerProfile::SIZE,
                              ProfilesFileImage::MAX_PROFILES);
    PLAIN_LOG.Warning(m_hge,
                      "Profiles file \"%s\" is %lld bytes long, not %lld; its header and the %d whole profile "
                      "record(s) it holds are used, the rest is empty",
                      path.c_str(), size, imageSize, static_cast<int>(records));
    return ProfilesFileHeader::SIZE + records * PlayerProfile::SIZE;
}

// A damaged but readable file must never make the game index past the ten records, read a name past its
// field, or hand a value outside its range to the parts that index tables with it (the rank picks a
// threshold and a window, the levels pick map buttons). Every repair is logged; the file on disk is kept
// as a ".bad" copy by the next save, so what was changed can still be looked at.
void CProfileStore::Repair() {
    int repairs = 0;
    for (int i = 0; i < ProfilesFileImage::MAX_PROFILES; ++i) {
        PlayerProfile& profile = m_image.profiles[i];
        if (!profile.HasTerminatedName()) {
            profile.bytes[PlayerProfile::OFFSET_NAME + PlayerProfile::MAX_NAME_LENGTH] = 0;
            FILE_LOG.Warning(m_hge, "the name of profile %d has no end; it is cut at %d characters", i,
                             static_cast<int>(PlayerProfile::MAX_NAME_LENGTH));
            ++repairs;
        }
    }
    repairs += RepairFlags(-1, m_image.header.bytes, ProfilesFileHeader::OFFSET_CUSTOM_CURSOR, 2, "display options");
    repairs += RepairPlayers();
    // A file already known to be damaged (its size) keeps that reason.
    if (repairs > 0 && m_badFileReason.empty()) {
        m_badFileReason = "damaged fields were repaired";
    }
}

namespace {

bool IsEmptyRecord(const PlayerProfile& profile) {
    return std::all_of(std::begin(profile.bytes), std::end(profile.bytes), [](std::uint8_t b) { return b == 0; });
}

} // namespace

// The players are the records up to the count, and the game keeps every record past it zeroed (deleting a
// player zeroes the record it leaves; a new player is written there). So a record past the count that
// holds a name is a player the count lost: the count is taken up to the last named record, or the next
// new player would overwrite it. Within that count, an empty record is no player (a row with no name and
// no progress, which nobody can have made): it is left out and the players after it move up. A record
// that holds progress but lost its name stays a player, with a name of its own ("Player 2"), so it can be
// chosen and its progress is never dropped. A nameless record past the last named one and the count is
// left as it is, no player. Every log line names the records as the file numbers them.
int CProfileStore::RepairPlayers() {
    ProfilesFileHeader& header = m_image.header;
    const int storedCount = header.GetProfileCount();
    const int storedCurrent = header.GetCurrentIndex();
    int extent = std::clamp(storedCount, 0, ProfilesFileImage::MAX_PROFILES);
    for (int i = ProfilesFileImage::MAX_PROFILES - 1; i >= extent; --i) {
        if (!m_image.profiles[i].GetName().empty()) {
            extent = i + 1;
            break;
        }
    }
    std::vector<int> players; // file indices, in order
    for (int i = 0; i < extent; ++i) {
        if (!IsEmptyRecord(m_image.profiles[i])) {
            players.push_back(i);
        }
    }
    int repairs = 0;
    // An empty record past the stored count was no player; the count's own line tells of those.
    for (int i = 0; i < std::min(storedCount, extent); ++i) {
        if (IsEmptyRecord(m_image.profiles[i]) && !players.empty() && players.back() > i) {
            FILE_LOG.Warning(m_hge, "profile %d is empty and no player; the players after it move up", i);
            ++repairs;
        }
    }
    for (std::size_t place = 0; place < players.size(); ++place) {
        int index = players[place];
        PlayerProfile& profile = m_image.profiles[index];
        repairs += RepairProfile(index, profile);
        if (profile.GetName().empty()) {
            std::string name = FreePlayerName(static_cast<int>(place) + 1, players);
            FILE_LOG.Warning(m_hge, "profile %d holds a player's record without a name; it is named \"%s\"", index,
                             name.c_str());
            profile.SetName(name);
            ++repairs;
        }
    }
    int current = 0;
    bool currentKept = false;
    for (std::size_t place = 0; place < players.size(); ++place) {
        if (players[place] == storedCurrent) {
            current = static_cast<int>(place);
            currentKept = true;
        }
        if (players[place] != static_cast<int>(place)) {
            m_image.profiles[place] = m_image.profiles[players[place]];
            std::memset(m_image.profiles[players[place]].bytes, 0, PlayerProfile::SIZE);
        }
    }
    const int count = static_cast<int>(players.size());
    if (count != storedCount) {
        PLAIN_LOG.Warning(m_hge, "Profiles file holds a profile count of %d; %d is used", storedCount, count);
        header.SetProfileCount(count);
        ++repairs;
    }
    if (!currentKept && storedCurrent != 0) {
        PLAIN_LOG.Warning(m_hge, "Profiles file names profile %d as current, which does not exist; profile 0 is used",
                          storedCurrent);
        ++repairs;
    }
    if (current != storedCurrent) {
        header.SetCurrentIndex(current);
    }
    return repairs;
}

// "Player <n>" with the first n from first on that no player's name takes.
std::string CProfileStore::FreePlayerName(int first, const std::vector<int>& players) const {
    for (int n = first;; ++n) {
        std::string name = "Player " + std::to_string(n);
        bool taken = std::any_of(players.begin(), players.end(),
                                 [&](int index) { return m_image.profiles[index].GetName() == name; });
        if (!taken) {
            return name;
        }
    }
}

namespace {

constexpr std::int32_t ANY_COUNT = 0x7FFFFFFF;

struct NumberField {
    std::size_t offset;
    const char* name;
    std::int32_t low;
    std::int32_t high;
};

// Every number of a player's record that the game reads, with the values it can take in play.
constexpr NumberField NUMBER_FIELDS[] = {
    {PlayerProfile::OFFSET_REGULAR_PROGRESS, "regular progress", 0,
     PlayerProfile::NEW_REGULAR_PROGRESS + PlayerProfile::REGULAR_LEVEL_COUNT},
    {PlayerProfile::OFFSET_BONUS_PROGRESS, "bonus progress", 0, PlayerProfile::BONUS_LEVEL_COUNT},
    {PlayerProfile::OFFSET_LONGEST_CHAIN, "longest chain", 0, ANY_COUNT},
    {PlayerProfile::OFFSET_SPELLS_CAST, "spells cast", 0, ANY_COUNT},
    {PlayerProfile::OFFSET_RANK, "rank", 0, PlayerProfile::MAX_RANK},
    {PlayerProfile::OFFSET_TOTAL_SCORE, "total score", 0, ANY_COUNT},
    {PlayerProfile::OFFSET_LAST_MANA, "mana", 0, ANY_COUNT},
    {PlayerProfile::OFFSET_MUSIC_VOLUME, "music volume", 0, PlayerProfile::MAX_VOLUME},
    {PlayerProfile::OFFSET_AMBIENCE_VOLUME, "ambience volume", 0, PlayerProfile::MAX_VOLUME},
    {PlayerProfile::OFFSET_EFFECTS_VOLUME, "effects volume", 0, PlayerProfile::MAX_VOLUME},
    {PlayerProfile::OFFSET_LAST_MAP_BUTTON, "last map button", 0,
     PlayerProfile::REGULAR_LEVEL_COUNT + PlayerProfile::BONUS_LEVEL_COUNT - 1},
    {PlayerProfile::OFFSET_LAST_FIRST_COMPLETION, "last level completed first", PlayerProfile::NO_LEVEL_COMPLETED,
     PlayerProfile::REGULAR_LEVEL_COUNT + PlayerProfile::BONUS_LEVEL_COUNT - 1},
    {PlayerProfile::OFFSET_LEVELS_SHOWN_ON_MAP, "levels shown on the map", 0, PlayerProfile::REGULAR_LEVEL_COUNT},
    {PlayerProfile::OFFSET_LEVEL_HIGHEST_COMBO, "level's highest combo", 0, ANY_COUNT},
    {PlayerProfile::OFFSET_LEVEL_LONGEST_CHAIN, "level's longest chain", 0, ANY_COUNT},
    {PlayerProfile::OFFSET_BLAST_CHAINS, "blast chains", 0, ANY_COUNT},
    {PlayerProfile::OFFSET_SPECIAL_FIGURES_FOUND, "special figures found", 0, PlayerProfile::SPECIAL_FIGURE_COUNT},
    {PlayerProfile::OFFSET_BONUS_LEVELS_COMPLETED, "bonus levels completed", 0, PlayerProfile::BONUS_LEVEL_COUNT},
    {PlayerProfile::OFFSET_REGULAR_LEVELS_COMPLETED, "regular levels completed", 0, PlayerProfile::REGULAR_LEVEL_COUNT},
    {PlayerProfile::OFFSET_LEVELS_WITHOUT_LOW_POTION, "levels without low potion", 0, ANY_COUNT},
    {PlayerProfile::OFFSET_LEVELS_WITHOUT_SPELL, "levels without a spell", 0, ANY_COUNT},
};

struct FlagField {
    std::size_t offset;
    int count;
    const char* name;
};

// Every run of yes/no bytes in a player's record: each holds 0 or 1.
constexpr FlagField FLAG_FIELDS[] = {
    {PlayerProfile::OFFSET_TROPHIES, PlayerProfile::TROPHY_COUNT, "trophies"},
    {PlayerProfile::OFFSET_MEDALS, PlayerProfile::MEDAL_COUNT, "medals"},
    {PlayerProfile::OFFSET_ONE_TIME_FLAGS, static_cast<int>(PlayerProfile::ONE_TIME_FLAG_COUNT), "one-time flags"},
    {PlayerProfile::OFFSET_TROPHY_NOTICE_DUE, 3, "notices"},
    {PlayerProfile::OFFSET_CONGRATULATION_DUE, PlayerProfile::LOCATION_COUNT, "congratulations"},
    {PlayerProfile::OFFSET_SONG_SEEN, PlayerProfile::SONG_FLAG_COUNT, "songs seen"},
    {PlayerProfile::OFFSET_SPECIAL_FIGURE_FOUND, PlayerProfile::SPECIAL_FIGURE_COUNT, "special figures"},
    {PlayerProfile::OFFSET_HINTS_ON, 1, "hints"},
    {PlayerProfile::OFFSET_LEVEL_POTION_FILLED, 1, "level's full potion"},
};

} // namespace

int CProfileStore::RepairProfile(int index, PlayerProfile& profile) {
    int repairs = 0;
    for (const NumberField& field : NUMBER_FIELDS) {
        std::int32_t value = RecordBytes::ReadI32(profile.bytes, field.offset);
        if (value < field.low || value > field.high) {
            std::int32_t repaired = std::clamp(value, field.low, field.high);
            FILE_LOG.Warning(m_hge, "profile %d's %s (byte %d) is %d; %d is used", index, field.name,
                             static_cast<int>(field.offset), value, repaired);
            RecordBytes::WriteI32(profile.bytes, field.offset, repaired);
            ++repairs;
        }
    }
    for (const FlagField& field : FLAG_FIELDS) {
        repairs += RepairFlags(index, profile.bytes, field.offset, field.count, field.name);
    }
    // The map computes its scroll from this fraction and writes it back: a NaN or infinity would stay.
    float position = profile.GetMapPosition();
    if (!std::isfinite(position) || position < 0.0f || position > PlayerProfile::MAX_MAP_POSITION) {
        float repaired = std::isfinite(position) ? std::clamp(position, 0.0f, PlayerProfile::MAX_MAP_POSITION) : 0.0f;
        FILE_LOG.Warning(m_hge, "profile %d's map position (byte %d) is %g; %g is used", index,
                         static_cast<int>(PlayerProfile::OFFSET_MAP_POSITION), static_cast<double>(position),
                         static_cast<double>(repaired));
        profile.SetMapPosition(repaired);
        ++repairs;
    }
    return repairs;
}

// A yes/no byte other than 0 or 1 was read as yes; it is written back as 1.
int CProfileStore::RepairFlags(int index, std::uint8_t* bytes, std::size_t offset, int count, const char* name) {
    int repairs = 0;
    for (int i = 0; i < count; ++i) {
        std::uint8_t& flag = bytes[offset + static_cast<std::size_t>(i)];
        if (flag > 1) {
            if (index < 0) {
                FILE_LOG.Warning(m_hge, "the %s (byte %d) hold %d; 1 is used", name, static_cast<int>(offset) + i,
                                 flag);
            } else {
                FILE_LOG.Warning(m_hge, "profile %d's %s (byte %d) hold %d; 1 is used", index, name,
                                 static_cast<int>(offset) + i, flag);
            }
            flag = 1;
            ++repairs;
        }
    }
    return repairs;
}

namespace {

// A temporary file holds a whole save when it has the file's exact size and version; its fields are
// repaired like any file's.
bool ReadWholeSave(const std::string& path, std::vector<std::uint8_t>& data) {
    return ReadWholeFile(path, data, ProfilesFileImage::SIZE) && data.size() == ProfilesFileImage::SIZE &&
           RecordBytes::ReadU32(data.data(), ProfilesFileHeader::OFFSET_VERSION) == ProfilesFileImage::VERSION;
}

bool IsWholeSave(const std::string& path) {
    std::vector<std::uint8_t> data;
    return ReadWholeSave(path, data);
}

bool IsLater(const OsFileTime& a, const OsFileTime& b) {
    return a.seconds != b.seconds ? a.seconds > b.seconds : a.nanoseconds > b.nanoseconds;
}

} // namespace

// A program killed between writing a save's temporary file and renaming it over the profiles file
// leaves the whole new image beside a missing profiles file: on the very first save, or after a save
// of an older version that moved the file aside first. That image is the players' latest state, so it
// is used (the newest when there are several) and the start's clean-up puts it in the file's place.
bool CProfileStore::LoadLeftoverSave(const std::string& path) {
    std::string newest;
    OsFileTime newestTime;
    std::vector<std::uint8_t> newestData;
    for (const std::string& temp : FindLeftoverTemps(path)) {
        OsFileTime time;
        std::vector<std::uint8_t> data;
        if (GetFileLastWriteTime(temp, &time) && (newest.empty() || IsLater(time, newestTime)) &&
            ReadWholeSave(temp, data)) {
            newest = temp;
            newestTime = time;
            newestData.swap(data);
        }
    }
    if (newest.empty()) {
        return false;
    }
    std::memcpy(m_image.Bytes(), newestData.data(), ProfilesFileImage::SIZE);
    m_leftoverSave = newest;
    PLAIN_LOG.Warning(m_hge,
                      "Profiles file \"%s\" is missing; the whole save \"%s\" that an interrupted save left "
                      "beside it is used",
                      path.c_str(), newest.c_str());
    Repair();
    return true;
}

// The unusable file is only set aside by the first save, so a program that never saves (a second
// instance refused at start) leaves it where it is.
void CProfileStore::KeepBadFile(const std::string& path, const char* reason) {
    m_badFileReason = reason;
    PLAIN_LOG.Warning(m_hge,
                      "Profiles file \"%s\" is unusable (%s); a new one is started and the old one will be "
                      "kept as \"%s%s\"",
                      path.c_str(), reason, path.c_str(), BAD_FILE_SUFFIX);
}

void CProfileStore::RefuseFile(const std::string& path, const std::string& reason) {
    m_refusedReason = reason;
    Reset();
    PLAIN_LOG.Error(m_hge,
                    "Profiles file \"%s\" cannot be used (%s); the game starts without players and will "
                    "not save over it",
                    path.c_str(), reason.c_str());
}

// Every set-aside file is kept: a name already taken gets the next number instead. The damaged file gets
// its second name (a hard link, else a copy) while it stays the profiles file, so a program killed at any
// moment of the save leaves a whole profiles file, the old one or the new one.
bool CProfileStore::SetBadFileAside(const std::string& path) {
    std::string file = ResolveLinks(path);
    if (GetPathKind(file) == OsPathKind::MISSING) {
        // Removed since it was read: there is nothing left to keep, and the save puts the players back.
        m_badFileReason.clear();
        return true;
    }
    for (int i = 1; i <= MAX_BAD_FILES; ++i) {
        std::string badPath = file + BAD_FILE_SUFFIX + (i == 1 ? std::string() : "." + std::to_string(i));
        if (KeepFileCopy(file, badPath)) {
            PLAIN_LOG.Warning(m_hge, "Profiles file \"%s\" (%s) is kept as \"%s\"", path.c_str(),
                              m_badFileReason.c_str(), badPath.c_str());
            m_badFileReason.clear();
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    std::string error = LastErrorText();
    PLAIN_LOG.Error(m_hge, "Profiles file \"%s\" could not be set aside (%s); it is left untouched", path.c_str(),
                    error.c_str());
    return false;
}

bool CProfileStore::Save() {
    if (!m_refusedReason.empty()) {
        return false;
    }
    std::string path = GetFilePath(PROFILES_FILE);
    if (!m_badFileReason.empty() && !SetBadFileAside(path)) {
        return false;
    }
    if (!ReplaceFileAtomic(path, m_image.Bytes(), ProfilesFileImage::SIZE)) {
        std::string error = LastErrorText();
        PLAIN_LOG.Error(m_hge, "Profiles file \"%s\" could not be written (%s); the previous file is kept",
                        path.c_str(), error.c_str());
        return false;
    }
    return true;
}

int CProfileStore::RemoveLeftoverSaves() {
    if (m_folder.empty()) {
        return 0;
    }
    std::string path = GetFilePath(PROFILES_FILE);
    if (!m_leftoverSave.empty() && GetPathKind(path) == OsPathKind::MISSING &&
        RenameFileNoReplace(m_leftoverSave, ResolveLinks(path))) {
        LOG.Info(m_hge, "the whole save \"%s\" of an interrupted save is now \"%s\"", m_leftoverSave.c_str(),
                 path.c_str());
    }
    m_leftoverSave.clear();
    // Without a profiles file, a whole save may be the only copy of the players: it stays.
    bool missing = GetPathKind(path) == OsPathKind::MISSING;
    int removed = 0;
    for (const std::string& temp : FindLeftoverTemps(path)) {
        if (!(missing && IsWholeSave(temp)) && RemoveFile(temp)) {
            ++removed;
        }
    }
    if (removed > 0) {
        LOG.Info(m_hge, "%d temporary file(s) of an interrupted save beside \"%s\" removed", removed, path.c_str());
    }
    return removed;
}

void CProfileStore::Reset() {
    std::memset(m_image.Bytes(), 0, ProfilesFileImage::SIZE);
    m_image.header.SetVersion(ProfilesFileImage::VERSION);
}

std::string CProfileStore::GetFilePath(const std::string& name) const {
    if (m_folder.empty()) {
        return std::string();
    }
    MakeDirectories(m_folder);
    return m_folder + "/" + name;
}

void CProfileStore::ApplyVolumes() {
    CFEngine* engine = CFEngine::GetExisting();
    CFSound* sound = engine != nullptr ? engine->GetSound() : nullptr;
    if (sound == nullptr) {
        return;
    }
    int music = PlayerProfile::NEW_MUSIC_VOLUME;
    int ambience = PlayerProfile::NEW_AMBIENCE_VOLUME;
    int effects = PlayerProfile::NEW_EFFECTS_VOLUME;
    if (const PlayerProfile* profile = GetCurrentProfile()) {
        // A damaged file may hold any number here; the sound manager only knows 0..100.
        music = std::clamp(profile->GetMusicVolume(), 0, PlayerProfile::MAX_VOLUME);
        ambience = std::clamp(profile->GetAmbienceVolume(), 0, PlayerProfile::MAX_VOLUME);
        effects = std::clamp(profile->GetEffectsVolume(), 0, PlayerProfile::MAX_VOLUME);
    }
    sound->SetAmbienceVolume(ambience, VOLUME_FADE);
    sound->SetMusicVolume(music, VOLUME_FADE);
    sound->SetEffectsVolume(effects);
    if (CFResource* resources = engine->GetResources()) {
        resources->SetSoundVolume(effects);
    }
}
