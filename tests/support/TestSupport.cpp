// Helpers shared by the headless test suites.
#include "tests/support/TestSupport.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "platform/os/COsInstanceLock.h"

// m_folder is declared before m_host, so the folder exists before its test.log path is handed to
// the host; the seed is set again after Initiate so a test starts from 12345 either way.
CTestHost::CTestHost(bool initiate) {
    m_host = static_cast<CHeadlessHost*>(hgeCreate(HOST_VERSION));
    m_host->SetStateString(HOST_STRING_LOG, m_folder.File("test.log").c_str());
    m_host->SetRandomSeed(12345);
    if (initiate) {
        m_host->Initiate();
        m_host->SetRandomSeed(12345);
    }
}

CTestHost::~CTestHost() {
    m_host->Release();
}

bool CTestHost::LogContains(const std::string& text) const {
    return m_host->GetLog().Contains(text);
}

CTestEngine::CTestEngine(const std::string& title) {
    // Set before Init so the engine's instance lock goes into this test's own folder.
    COsInstanceLock::SetLockFolder(m_folder.Path());
    m_engine = CFEngine::GetInstance();
    m_engine->GetSettings()->title = title;
    m_engine->GetSettings()->logFile = m_folder.File("engine.log");
    m_engine->Init();
    m_host = CHeadlessHost::Get();
    if (m_host != nullptr) {
        m_host->SetRandomSeed(12345);
    }
}

CTestEngine::~CTestEngine() {
    delete m_engine;
    COsInstanceLock::SetLockFolder("");
}

void CTestScreenQueue::CreateScreen(int id) {
    created.push_back(id);
    // The id is recorded even when build returns null and no screen is made current.
    CFScreen* screen = build ? build(id) : new CFScreen();
    if (screen != nullptr) {
        CFEngine::GetInstance()->SetScreen(screen, 0, 1.0f);
    }
}
