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

// Points the data folder ($XDG_DATA_HOME, where the profiles live) at a folder for the object's life.
class CDataFolder {
public:
    explicit CDataFolder(const std::string& path);
    ~CDataFolder();
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;

private:
    bool m_hadPrevious = false;
    std::string m_previous;
};

std::string ReadTextFile(const std::string& path);
// A silent 8 kHz 8-bit mono WAV file of that length, for the host's channel model.
std::vector<std::uint8_t> MakeSilentWav(double seconds);
std::vector<std::uint8_t> ReadBinaryFile(const std::string& path);
