// The engine on the headless host: start-up, the frame function's order, host callbacks, screen
// switching with snapshots, the single-instance lock and shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "engine/app/CScreenQueue.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFMouse.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/support/TestSupport.h"

namespace {

// One log shared by every trace screen and listener, appended in the order the engine calls them;
// SetUp empties it so each test compares only its own frames.
std::vector<std::string> g_trace;

// A screen that records its creation, each update and render, and its deletion, tagged with its
// id, so a test can read the order in which the engine builds, drives and deletes screens.
class CTraceScreen : public CFScreen {
public:
    explicit CTraceScreen(int id) : m_id(id) {
        m_updateEvent += MakeDelegate(this, &CTraceScreen::OnUpdate);
        m_renderEvent += MakeDelegate(this, &CTraceScreen::OnRender);
        g_trace.push_back("create " + std::to_string(id));
    }
    ~CTraceScreen() override { g_trace.push_back("delete " + std::to_string(m_id)); }
    void OnUpdate(float) { g_trace.push_back("update " + std::to_string(m_id)); }
    void OnRender() { g_trace.push_back("render " + std::to_string(m_id)); }

private:
    int m_id;
};

class CTraceQueue : public CScreenQueue {
public:
    // Passed to SetScreen as its second argument: with 1 the new screen reports TRANSITION_FADE
    // and keeps a snapshot sprite, with the default 0 the switch frees the snapshot.
    int mode = 0;
    // Called by the queue for the requested id; builds a fresh trace screen and hands it to the
    // engine singleton.
    void CreateScreen(int id) override { CFEngine::GetInstance()->SetScreen(new CTraceScreen(id), mode, 1.0f); }
};

// Hooked to the engine's own events, so the trace shows that the screen's update and render each
// run before the engine's event of the same kind.
struct UpdateListener {
    void OnUpdate(float) { g_trace.push_back("engine update"); }
    void OnRender() { g_trace.push_back("engine render"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        // Set before Init so the single-instance lock that Init checks is looked for in this
        // test's temporary folder; TearDown clears it only after the engine is deleted.
        COsInstanceLock::SetLockFolder(m_folder.Path());
        m_engine = CFEngine::GetInstance();
        m_engine->GetSettings()->title = "Runeweave 2";
        m_engine->GetSettings()->logFile = m_folder.File("engine.log");
        // Runs after title and logFile are set, as start-up copies the title to the host (checked
        // as "Runeweave 2").
        m_engine->Init();
        m_host = CHeadlessHost::Get();
        ASSERT_NE(m_host, nullptr);
        m_queue = new CTraceQueue();
        m_engine->SetScreenQueue(m_queue);
    }
    void TearDown() override {
        // Deleting the engine must also drop its host reference; the check below expects the
        // headless host to be gone.
        delete m_engine;
        COsInstanceLock::SetLockFolder("");
        EXPECT_EQ(CHeadlessHost::Get(), nullptr) << "the engine left a host reference behind";
    }

    CTempFolder m_folder;
    CFEngine* m_engine = nullptr;
    CHeadlessHost* m_host = nullptr;
    CTraceQueue* m_queue = nullptr;
};

TEST_F(EngineTest, StartUpSetsTheHostStatesAndCreatesManagers) {
    EXPECT_FALSE(m_engine->IsAnotherInstance());
    EXPECT_TRUE(m_host->IsInitiated());
    EXPECT_STREQ(m_host->GetStateString(HOST_STRING_TITLE), "Runeweave 2");
    EXPECT_EQ(m_host->GetStateInt(HOST_INT_WIDTH), 800);
    EXPECT_EQ(m_host->GetStateInt(HOST_INT_HEIGHT), 600);
    EXPECT_EQ(m_host->GetStateInt(HOST_INT_BPP), 32); // the headless desktop runs at 32 bits
    EXPECT_TRUE(m_host->GetStateBool(HOST_BOOL_FLAG_18));
    EXPECT_FALSE(m_host->GetStateBool(HOST_BOOL_FLAG_24));
    EXPECT_NE(m_engine->GetMouse(), nullptr);
    EXPECT_NE(m_engine->GetSound(), nullptr);
    // The focus-gained handler ran once: the snapshot target exists.
    EXPECT_NE(m_engine->GetSnapshotTarget(), 0u);
}

TEST_F(EngineTest, RequestIsBuiltUpdatedAndDrawnInTheSameFrame) {
    UpdateListener listener;
    m_engine->m_updateEvent += MakeDelegate(&listener, &UpdateListener::OnUpdate);
    m_engine->m_renderEvent += MakeDelegate(&listener, &UpdateListener::OnRender);
    m_host->RunFrames(2);
    EXPECT_TRUE(g_trace.empty()) << "no screen: nothing updates or renders";
    EXPECT_EQ(m_host->GetSceneCount(), 0);

    m_queue->RequestScreen(4);
    m_host->RunFrames(1);
    // One frame after the request gives five entries: the screen is created, then screen update,
    // engine update, screen render, engine render.
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"create 4", "update 4", "engine update", "render 4", "engine render"}));
    EXPECT_EQ(m_host->GetSceneCount(), 1);
    EXPECT_EQ(m_queue->GetCurrentScreen(), 4);
}

TEST_F(EngineTest, FrameObserverSeesEachFrameAfterItsWork) {
    // The whole-game tests count what every frame showed, however many frames one of their steps runs.
    m_queue->RequestScreen(4);
    std::vector<std::size_t> seen;
    m_host->SetFrameObserver([&] { seen.push_back(g_trace.size()); });
    m_host->RunFrames(3);
    ASSERT_EQ(seen.size(), 3u);
    // Frame one adds create, update and render (3 entries); frame two adds update and render,
    // giving 5.
    EXPECT_EQ(seen[0], 3u) << "the first frame built, updated and drew the screen before the observer ran";
    EXPECT_EQ(seen[1], 5u);
    m_host->SetFrameObserver(nullptr);
    // With the observer cleared these two frames add nothing to seen, which stays at 3.
    m_host->RunFrames(2);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(EngineTest, TwoRequestsInOneFrameReplaceTheFirstAtOnce) {
    m_queue->mode = 1;
    m_queue->RequestScreen(1);
    // Both requests land before any frame, so both screens are created in that one frame.
    m_queue->RequestScreen(2);
    m_host->RunFrames(1);
    // The first is rendered once into the snapshot and deleted without being shown.
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"create 1", "create 2", "render 1", "delete 1", "update 2", "render 2"}));
    ASSERT_NE(m_engine->GetScreen(), nullptr);
    EXPECT_EQ(m_engine->GetScreen()->GetTransitionMode(), CFScreen::TRANSITION_FADE);
    EXPECT_NE(m_engine->GetSnapshotSprite(), nullptr);
}

TEST_F(EngineTest, SwitchWithoutTransitionFreesTheSnapshot) {
    m_queue->RequestScreen(0);
    m_host->RunFrames(1);
    EXPECT_EQ(m_engine->GetSnapshotTarget(), 0u);
    EXPECT_EQ(m_engine->GetSnapshotSprite(), nullptr);
    // Restores the snapshot target that the transition-free switch freed.
    m_engine->RestoreTarget();
    EXPECT_NE(m_engine->GetSnapshotTarget(), 0u);
}

TEST_F(EngineTest, AltEnterTogglesWindowedOnlyWithAScreen) {
    bool windowed = m_host->GetStateBool(HOST_BOOL_WINDOWED);
    m_host->KeyDown(HOST_KEY_ALT);
    m_host->RunFrames(1);
    m_host->KeyDown(HOST_KEY_ENTER);
    m_host->RunFrames(1);
    // Alt held and Enter pressed across frames, but with no screen the windowed state is
    // unchanged.
    EXPECT_EQ(m_host->GetStateBool(HOST_BOOL_WINDOWED), windowed) << "no screen: no toggle";

    m_queue->RequestScreen(3);
    // Enter is released and pressed again so the engine sees a fresh key-down while Alt stays
    // held.
    m_host->KeyUp(HOST_KEY_ENTER);
    m_host->RunFrames(1);
    m_host->KeyDown(HOST_KEY_ENTER);
    m_host->RunFrames(1);
    EXPECT_EQ(m_host->GetStateBool(HOST_BOOL_WINDOWED), !windowed);
    // Enter without Alt does nothing.
    m_host->KeyUp(HOST_KEY_ENTER);
    m_host->KeyUp(HOST_KEY_ALT);
    m_host->RunFrames(1);
    m_host->KeyDown(HOST_KEY_ENTER);
    m_host->RunFrames(1);
    EXPECT_EQ(m_host->GetStateBool(HOST_BOOL_WINDOWED), !windowed);
}

// The close request is handled between frames; RunFrames(5) still reports success though the loop
// ends after one more frame.
TEST_F(EngineTest, CloseRequestQuitsOnTheFollowingFrame) {
    m_queue->RequestScreen(2);
    m_host->RunFrames(1);
    // The close callback arrives between frames; it restores the window and keeps it open, and the
    // frame after it ends the loop.
    m_host->RequestClose();
    EXPECT_TRUE(m_host->RunFrames(5));
    // The frame that built screen 2 plus the one after the close request: 2 frames, not 6.
    EXPECT_EQ(m_host->GetFrameCount(), 2);
    EXPECT_EQ(m_host->GetRestoreCount(), 1);
    EXPECT_TRUE(m_engine->IsQuitting());
    EXPECT_EQ(g_trace.back(), "render 2") << "the last frame still ran whole";
}

TEST_F(EngineTest, FocusLossPausesSoundsAndRegainResumes) {
    CTempFolder sounds;
    std::string file = sounds.Write("beep.wav", MakeSilentWav(1.0));
    CFSound* sound = m_engine->GetSound();
    // Loaded under id 6 from a one-second silent WAV; a zero result would mean the load failed.
    ASSERT_NE(sound->LoadMusic(6, file.c_str()), 0u);
    sound->PlayMusic(6, true, 0, 0.0f);
    ASSERT_TRUE(sound->IsMusicPlaying(6));

    m_host->LoseFocus();
    // One frame lets the engine act on the lost focus: the music stops playing and its paused flag
    // reads 1, then 0 again after focus returns.
    m_host->RunFrames(1);
    EXPECT_FALSE(sound->IsMusicPlaying(6));
    EXPECT_EQ(sound->FindMusic(6)->paused, 1);
    m_host->GainFocus();
    m_host->RunFrames(1);
    EXPECT_TRUE(sound->IsMusicPlaying(6));
    EXPECT_EQ(sound->FindMusic(6)->paused, 0);
}

TEST_F(EngineTest, SecondInstanceCreatesNoHost) {
    int refs = m_host->GetRefCount();
    // A second engine in the same process stands for a second start: the lock is already held.
    CFEngine* first = m_engine;
    // The first engine goes so that GetInstance below builds a new one; its host must be released
    // in between.
    delete first;
    m_engine = nullptr;
    EXPECT_EQ(CHeadlessHost::Get(), nullptr);

    COsInstanceLock holder;
    // Held under the same title before the second Init, so that Init finds the lock taken: no host
    // is created, Run does nothing and no resources are made.
    ASSERT_TRUE(holder.TryAcquire("Runeweave 2"));
    m_engine = CFEngine::GetInstance();
    m_engine->GetSettings()->title = "Runeweave 2";
    m_engine->Init();
    EXPECT_TRUE(m_engine->IsAnotherInstance());
    EXPECT_EQ(m_engine->GetHge(), nullptr);
    EXPECT_EQ(CHeadlessHost::Get(), nullptr);
    m_engine->Run();
    m_engine->InitResources("effects/effects.as");
    EXPECT_EQ(m_engine->GetResources(), nullptr);
    (void)refs;
}

} // namespace

namespace {

// A host that cannot initiate: Init records the failure, logs a fatal error line with the host's
// reason, creates neither mouse nor sound, and Run runs no frames.
TEST(EngineStart, HostThatCannotStartIsReportedAndNothingElseIsCreated) {
    CTempFolder folder;
    COsInstanceLock::SetLockFolder(folder.Path());
    // Created before the engine so the headless host already exists and its initiate failure can
    // be scripted; the Release at the end drops this reference, after which no host remains.
    Hge* early = hgeCreate(HOST_VERSION); // keep the host alive to script its failure
    CHeadlessHost::Get()->SetInitiateFailure("no display");
    CFEngine* engine = CFEngine::GetInstance();
    engine->GetSettings()->logFile = folder.File("engine.log");
    engine->Init();
    EXPECT_TRUE(engine->IsHostFailed());
    EXPECT_FALSE(engine->IsAnotherInstance());
    EXPECT_EQ(engine->GetMouse(), nullptr);
    EXPECT_EQ(engine->GetSound(), nullptr);
    EXPECT_TRUE(CHeadlessHost::Get()->GetLog().Contains("[Fatal Error] Engine: the host could not start: no display"));
    engine->Run(); // nothing runs
    EXPECT_EQ(CHeadlessHost::Get()->GetFrameCount(), 0);
    engine->InitResources("effects/effects.as");
    EXPECT_EQ(engine->GetResources(), nullptr);
    delete engine;
    early->Release();
    EXPECT_EQ(CHeadlessHost::Get(), nullptr);
    COsInstanceLock::SetLockFolder("");
}

} // namespace
