// The profile store: the game's up to ten players and the options they share, kept as the exact image of
// "profiles.dat" for the life of the program. Every part of the game reads and changes the current
// player's record in memory; the store writes the whole image back when a player is created, selected or
// deleted, when a level's results are stored, and when the program ends. The file lives in
// "<data folder>/Hollowmere/Runeweave 2/", where <data folder> is $XDG_DATA_HOME (else ~/.local/share).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/play/records/ProfilesFile.h"

class Hge;

class CProfileStore {
public:
    static constexpr const char* PROFILES_FILE = "profiles.dat";
    static constexpr const char* BAD_FILE_SUFFIX = ".bad";

    // Becomes the process-wide instance, finds the profiles folder (from the environment at this
    // moment) and loads the file. Holds a host reference until destruction, so that what loading logs
    // before the engine starts reaches the log file.
    CProfileStore();
    // Clears the instance, saves the file and releases the host reference.
    ~CProfileStore();
    CProfileStore(const CProfileStore&) = delete;
    CProfileStore& operator=(const CProfileStore&) = delete;

    // The store, or null when none exists.
    static CProfileStore* GetInstance() { return s_instance; }

    // The header of the file image, for the options shared by all players.
    ProfilesFileHeader* GetHeader() { return &m_image.header; }
    // The whole file image (11,864 bytes).
    const ProfilesFileImage& GetImage() const { return m_image; }

    // The current player's record (owned by the store), or null when there is no player.
    PlayerProfile* GetCurrentProfile();
    // The record of player index 0..count-1, or null outside that range.
    PlayerProfile* GetProfile(int index);
    int GetProfileCount() const { return m_image.header.GetProfileCount(); }
    int GetCurrentIndex() const { return m_image.header.GetCurrentIndex(); }

    // Adds a player with the values of a new record (the name cut to 15 characters), makes it current
    // and saves. Returns its index, or -1 (nothing changed) when ten players exist.
    int CreateProfile(const std::string& name);
    // The first player index whose name equals name exactly, or -1.
    int FindProfile(const std::string& name) const;
    // Makes player index current and saves; an index outside the players is ignored.
    void SetCurrentProfile(int index);
    // Removes player index, moving the later ones down, makes player 0 current and saves. Nothing
    // happens with fewer than two players (the last one is never deleted) or an index outside them.
    void DeleteProfile(int index);

    // Reads the file over the image. A missing file gives an empty store, unless an interrupted save left
    // a whole image beside it: that one is used (logged), and RemoveLeftoverSaves puts it in the file's
    // place. A file of the wrong version, or too short to hold the header, gives an empty store (logged);
    // the first Save keeps it as "profiles.dat.bad" (or "profiles.dat.bad.2" and on, as an older one is
    // never replaced). A file of the right version but the wrong size is repaired (logged): a longer one
    // gives its first 11,864 bytes, a shorter one its header and its whole records, the rest zero. A count
    // that leaves out named records or takes in empty ones, a current index outside the players,
    // unterminated names, a player's record without a name and every player field outside its range (a
    // rank past 9, a negative count, a yes/no byte past 1, a map position that is not a number) are
    // repaired, each logged; after any repair the first Save keeps the damaged file the same way. A file
    // this user may not read, or a folder in its place, gives an empty store that never saves over it
    // (logged "[E] ...").
    void Load();
    // Writes the whole image to a temporary file and renames it over the profiles file (over the file a
    // symbolic link points at), so a failed write leaves the previous file whole. A damaged file is kept
    // under its ".bad" name first, without ever taking it from its place. False when the file could not
    // be written (logged "[E] ...") or must not be (see Load).
    bool Save();
    // Puts the interrupted save that Load used in the place of the missing profiles file, then removes
    // the temporary files left beside it by saves that were cut off (the program was killed); while the
    // profiles file is missing, a temporary file that holds a whole save is never removed. Only the
    // program that holds the single-instance lock may call it. Returns how many it removed.
    int RemoveLeftoverSaves();
    // Whether destruction saves the file (true at first). A program that was refused at start (another
    // instance runs, or the host could not start) turns it off, so it writes nothing.
    void SetSaveAtExit(bool save) { m_saveAtExit = save; }
    // An empty store: zeros, version 279, no players. Does not write the file.
    void Reset();

    // The profiles folder the environment names now ("<data folder>/Hollowmere/Runeweave 2"), or "" when
    // there is no data folder (no XDG_DATA_HOME and no home folder).
    static std::string FolderFromEnvironment();
    // Checked at start: makes the profiles folder and writes and removes a probe file of a save's size
    // in it. False, logged "[E] ..." with the folder and the reason, when the folder cannot be written
    // (read-only, a file in its place, a full disk); the game goes on and the saves fail as they come.
    bool CheckFolder();

    // Full path of a file in the profiles folder; the folders are created when missing. "" when there
    // is no data folder.
    std::string GetFilePath(const std::string& name) const;

    // Hands the current player's volumes (without a player: music 25, ambience 50, effects 100) to the
    // sound manager, music and ambience with a 0.5 s fade and effects at once, and the effects volume to
    // the resource manager's animation sounds. Does nothing before the engine has a sound manager.
    void ApplyVolumes();

private:
    static constexpr float VOLUME_FADE = 0.5f;

    void KeepBadFile(const std::string& path, const char* reason);
    bool SetBadFileAside(const std::string& path);
    void RefuseFile(const std::string& path, const std::string& reason);
    void Repair();
    // How many of the first bytes of a file of size bytes (the header at least, the right version) make
    // the image; a size other than the image's is logged and marks the file damaged.
    std::size_t KeptBytes(const std::string& path, long long size);
    // Brings the count and the current index into line with the records that hold players (logged);
    // returns how many repairs it made.
    int RepairPlayers();
    // "Player <n>" with the first n from first on that none of the players' names (file indices) takes.
    std::string FreePlayerName(int first, const std::vector<int>& players) const;
    // Loads the newest whole save that an interrupted save left beside the missing profiles file at path;
    // false when there is none.
    bool LoadLeftoverSave(const std::string& path);
    // Brings every field of player index's record that the game reads into its range (logged); returns
    // how many fields it changed.
    int RepairProfile(int index, PlayerProfile& profile);
    // Sets each of count yes/no bytes from offset that is neither 0 nor 1 to 1 (logged, for player index,
    // or for the header when index is -1); returns how many it changed.
    int RepairFlags(int index, std::uint8_t* bytes, std::size_t offset, int count, const char* name);

    static CProfileStore* s_instance;

    ProfilesFileImage m_image;
    Hge* m_hge = nullptr;
    std::string m_folder;
    std::string m_badFileReason; // why the file on disk is unusable; it is set aside by the next Save
    std::string m_refusedReason; // why the file on disk must be left alone; Save writes nothing
    std::string m_leftoverSave;  // the interrupted save loaded in place of the missing file, until put there
    bool m_saveAtExit = true;
};
