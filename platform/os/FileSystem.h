// File access for the whole program: every file the game opens goes through ResolvePath, so the data
// set can be named with '\\' or '/' and in any letter case; whole-file reads and writes, file times for
// the script cache, and an atomic replace for the files the game saves (profiles, cache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file's last-write time, exact to the nanosecond, so a copied time compares equal.
struct OsFileTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const OsFileTime& other) const {
        return seconds == other.seconds && nanoseconds == other.nanoseconds;
    }
    bool operator!=(const OsFileTime& other) const { return !(*this == other); }
};

// '\\' and '/' both separate. Answers the path itself when it exists as written; otherwise the path
// with each component matched case-insensitively against what is on disk; when no such file exists,
// the path with '/' separators (so a new file is created where it was named).
std::string ResolvePath(const std::string& path);

// Largest file ReadWholeFile takes when the caller names no limit of its own.
constexpr std::size_t MAX_DATA_FILE_BYTES = 256u * 1024 * 1024;

// Reads the whole regular file of at most maxBytes bytes. The open never waits: a FIFO, device or folder
// in the file's place is refused, as is a larger file, before anything is allocated. False (data emptied)
// when the file is missing, refused or cannot be read; *reason (when given) then says why in a few words
// for a log line ("no such file", "not a regular file", "3221225472 bytes, more than the 4194304 allowed").
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& data, std::size_t maxBytes,
                   std::string* reason = nullptr);
// The same with the limit MAX_DATA_FILE_BYTES.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& data);
// Reads the start of the regular file, at most maxBytes bytes of it, and gives the file's whole size in
// *size: a larger file is no fault here, only its first maxBytes bytes are read. Refuses what
// ReadWholeFile refuses but for the size; false (data emptied, *size -1) then, with *reason as there.
bool ReadFileStart(const std::string& path, std::vector<std::uint8_t>& data, std::size_t maxBytes, long long* size,
                   std::string* reason = nullptr);
// Creates or truncates the file and writes all bytes; false when any step fails.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size);
// Writes a temporary file beside the target, flushes it to disk and renames it over the target, so the
// target is either the old file or the new one, never half-written. A target that is a symbolic link
// stays one: the file it points at is replaced. False (old file untouched, errno kept) on failure.
bool ReplaceFileAtomic(const std::string& path, const void* data, std::size_t size);
// The path with every symbolic link along the last component followed (a link to a missing file gives
// the missing file's path, so a write creates it where the link points).
std::string ResolveLinks(const std::string& path);
// The temporary files that ReplaceFileAtomic leaves beside path when the program dies in the middle of
// a save ("<name>.tmp.<pid>.<n>", regular files of other processes only), as full paths in name order.
std::vector<std::string> FindLeftoverTemps(const std::string& path);
// Removes the files FindLeftoverTemps finds. Returns how many were removed. Only a process that holds
// the single-instance lock may call it, as only that one saves these files.
int RemoveLeftoverTemps(const std::string& path);
// Gives the file at from a second name, to, and leaves from where it is: a hard link, or a copy flushed
// to disk where the file system refuses the link. Never over an existing file: false (errno EEXIST) when
// to exists, false (errno ENOENT) when from does not; a failed copy leaves nothing at to.
bool KeepFileCopy(const std::string& from, const std::string& to);
// Copies the file at from into the new file to and flushes it to disk. Never over an existing file
// (false, errno EEXIST); a failed copy leaves nothing at to.
bool CopyFileNoReplace(const std::string& from, const std::string& to);

// What a path names, following symbolic links.
enum class OsPathKind { MISSING, FILE, FOLDER, OTHER };
OsPathKind GetPathKind(const std::string& path);
// True when the file exists but this user may not read it (as opposed to a damaged file).
bool IsReadDenied(const std::string& path);
// Renames like RenameFile, but never over an existing file: false (errno EEXIST) when to exists.
bool RenameFileNoReplace(const std::string& from, const std::string& to);
// The system's text for the last failed call's errno ("Permission denied", "No space left on device").
std::string LastErrorText();

bool FileExists(const std::string& path);
// Size in bytes, -1 when the file does not exist.
long long GetFileSize(const std::string& path);
bool GetFileLastWriteTime(const std::string& path, OsFileTime* time);
bool SetFileLastWriteTime(const std::string& path, const OsFileTime& time);
// Creates the folder and its missing parents (mode 0755); true when it exists afterwards.
bool MakeDirectories(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);

// The folder of the running executable, with no trailing separator ("" when unknown).
std::string GetExecutableFolder();
// Makes the game folder the working directory, as every path the game opens is relative to it: folder
// when given, else $RW2_GAME_DIR when set and not empty, else the executable's folder. A folder that
// cannot be entered is said on the error output and the working directory stays; false then.
bool EnterGameFolder(const std::string& folder);
// $XDG_DATA_HOME, else <home>/.local/share (no trailing separator), the home being $HOME or, when that is
// not set, the user database's. "" when there is no home folder, when it is the root folder, or when it
// does not exist as a folder.
std::string GetCommonDataFolder();
// Makes the folder when missing, then writes `bytes` bytes to a probe file in it, flushes and removes
// it. False with the reason (a read-only folder, a file in the folder's place, a full disk) when any
// step fails.
bool ProbeWritableFolder(const std::string& folder, std::size_t bytes, std::string* reason);
// A switch from the environment: on when set and neither empty nor "0".
bool IsEnvironmentFlagOn(const char* name);

// Test hook: the next writes fail after this many bytes have been written (-1 = never fail).
void SetWriteFailureAfterBytes(long long bytes);
// Test hook: called after each step of a save at which a killed program leaves something new on disk
// ("copy kept" by KeepFileCopy; "temporary file created", "temporary file written", "temporary file
// flushed", "file replaced" by ReplaceFileAtomic) with the step and the file it made. Null (at first)
// calls nothing.
using SaveStepHook = void (*)(const char* step, const std::string& path);
void SetSaveStepHook(SaveStepHook hook);
