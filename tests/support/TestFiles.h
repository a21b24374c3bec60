// Test helpers that need no host: temporary folders, the working directory, file reading, and a silent
// sound file. The real-window suite shares them with the headless suites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under the system's temp folder, removed with everything in it at destruction.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a file inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // Writes a file inside the folder (parent folders created); returns its path.
    std::string Write(const std::string& name, const std::string& contents) const;
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& contents) const;
    // A sparse file of size bytes (it takes no disk space), for readers' size limits; returns its path.
    std::string WriteSparse(const std::string& name, unsigned long long size) const;
    // A FIFO that nobody writes to, in place of a data file (a reader waiting for a writer would hang);
    // returns its path.
    std::string MakeFifo(const std::string& name) const;

private:
    std::string m_path;
};

// Changes the working directory for the lifetime of the object.
class CWorkingDirectory {
public:
    explicit CWorkingDirectory(const std::string& path);
    ~CWorkingDirectory();

private:
    std::string m_previous;
};

// Sets an environment variable for the lifetime of the object (null value: unsets it), then restores it.
class CEnvironmentVariable {
public:
    CEnvironmentVariable(const char* name, const char* value);
    CEnvironmentVariable(const char* name, const std::string& value) : CEnvironmentVariable(name, value.c_str()) {}
    ~CEnvironmentVariable();
    CEnvironmentVariable(const CEnvironmentVariable&) = delete;
    CEnvironmentVariable& operator=(const CEnvironmentVariable&) = delete;

private:
    std::string m_name;
    std::string m_previous;
    bool m_hadPrevious = false;
};

std::string ReadTextFile(const std::string& path);
// A game folder of links to the built game's files inside `parent`, so a start writes its log
// ("Runeweave 2.log") into a folder of its own and a test may take a part of the data set away;
// returns its path.
std::string MakePrivateGameFolder(const std::string& parent);
// The same, with `file` (a path inside the game folder) a copy of its own and every folder on its way a
// folder of links, so a test may damage or remove that one file without touching the built game (a
// folder named so becomes a folder of links of its own); returns the game folder's path.
std::string MakeGameFolderWithOwnCopy(const std::string& parent, const std::string& file);
// A silent 8 kHz 8-bit mono WAV file of that length, for the host's channel model.
std::vector<std::uint8_t> MakeSilentWav(double seconds);
std::vector<std::uint8_t> ReadBinaryFile(const std::string& path);

struct PlayerProfile;
// A profiles file image holding one player (record 0, current) and the window-mode option.
std::vector<std::uint8_t> OnePlayerProfilesFile(const PlayerProfile& player, bool windowed);
