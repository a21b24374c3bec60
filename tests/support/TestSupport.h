// Helpers shared by the headless test suites: the headless host with its log pointed at a temporary
// folder, and the engine started on it (the file helpers are in TestFiles.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "engine/app/CScreenQueue.h"
#include "platform/host/headless/CHeadlessHost.h"
#include "tests/support/TestFiles.h"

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

class CFScreen;

// A screen queue for tests: builds each requested screen through `build` (a plain screen when no function
// is given; null builds nothing), makes it current without a transition, and records every number.
class CTestScreenQueue : public CScreenQueue {
public:
    std::function<CFScreen*(int)> build;
    std::vector<int> created;
    void CreateScreen(int id) override;
};

// The engine singleton started on the headless host, with its lock and log in a temporary folder.
// Deletes the engine (which releases the host) at destruction.
class CTestEngine {
public:
    explicit CTestEngine(const std::string& title = "Runeweave 2");
    ~CTestEngine();
    CTestEngine(const CTestEngine&) = delete;
    CTestEngine& operator=(const CTestEngine&) = delete;

    class CFEngine* Engine() const {
        return m_engine;
    }
    CHeadlessHost* Host() const { return m_host; }
    const CTempFolder& Folder() const { return m_folder; }

private:
    CTempFolder m_folder;
    class CFEngine* m_engine = nullptr;
    CHeadlessHost* m_host = nullptr;
};
