// Helpers shared by the test suites: temporary folders, the headless host with its log pointed at a
// temporary folder, and small file utilities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/headless/CHeadlessHost.h"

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

// Takes the headless host (hgeCreate), with its log file in a temporary folder, and initiates it.
// Releases its reference at destruction. Tests must release every other reference they take.
class CTestHost {
public:
    explicit CTestHost(bool initiate = true);
    ~CTestHost();
    CTestHost(const CTestHost&) = delete;
    CTestHost& operator=(const CTestHost&) = delete;

    CHeadlessHost* operator->() const { return m_host; }
    CHeadlessHost* Get() const { return m_host; }
    const CTempFolder& Folder() const { return m_folder; }
    // True when some log line contains the text.
    bool LogContains(const std::string& text) const;

private:
    CTempFolder m_folder;
    CHeadlessHost* m_host = nullptr;
};

// The engine singleton started on the headless host, with its lock and log in a temporary folder.
// Deletes the engine (which releases the host) at destruction.
class CTestEngine {
public:
    explicit CTestEngine(const std::string& title = "Runeweave 2");
    ~CTestEngine();
    CTestEngine(const CTestEngine&) = delete;
    CTestEngine& operator=(const CTestEngine&) = delete;

    class CFEngine* Engine() const { return m_engine; }
    CHeadlessHost* Host() const { return m_host; }
    const CTempFolder& Folder() const { return m_folder; }

private:
    CTempFolder m_folder;
    class CFEngine* m_engine = nullptr;
    CHeadlessHost* m_host = nullptr;
};

std::string ReadTextFile(const std::string& path);
// A silent 8 kHz 8-bit mono WAV file of that length, for the host's channel model.
std::vector<std::uint8_t> MakeSilentWav(double seconds);
std::vector<std::uint8_t> ReadBinaryFile(const std::string& path);
