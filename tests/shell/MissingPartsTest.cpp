// The late front-end screens on a data set that lacks their closing buttons, the skip button and the
// trophy room's places: each logs what it misses and goes on, and none leaves the player without a way
// out - Escape or a click closes the bonus games window and the song replay dialog and leaves the trophy
// room, and the song still ends by itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "game/play/records/CProfileStore.h"
#include "game/shell/CBonusLevelSelector.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/CSelectSong.h"
#include "game/shell/CSongs.h"
#include "game/shell/CTrophyRoom.h"
#include "tests/support/TestSupport.h"

namespace {

// Each module has a "main" of two frames, parts "show" and "hide", and object 0 without any child; the
// songs' "main_1" is one second long.
const char* const SCRIPT = R"(
void Bare(CFResource@ r, string@ module, string@ effect, int frames, int ms)
{
    r.CreateModule(module);
    r.CreateEffect(effect, frames, ms);
    r.CreateObjectGfx("empty", 0);
    for (int f = 0; f < frames; f++)
        r.AddFrameGfx(-1, -1, 255, 255, 255, 255, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0);
    r.AddNamedPart("show", 0, 0, 0);
    r.AddNamedPart("hide", frames - 1, frames - 1, 0);
}

void LoadAnimations(CFResource@ r)
{
    Bare(r, "BonusLevelWindow", "main", 2, 60);
    Bare(r, "Song_replay", "main", 2, 60);
    Bare(r, "TrophyRoom", "main", 2, 60);
    Bare(r, "songs", "main_1", 10, 1000);
}
)";

// A screen that runs a dialog in its frame, as the menu and the map run theirs.
class CDialogHost : public CFScreen {
public:
    CDialogHost() { m_updateEvent += MakeDelegate(this, &CDialogHost::OnUpdate); }
    void OnUpdate(float dt) {
        if (update) {
            update(dt);
        }
    }
    std::function<void(float)> update;
};

class MissingPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string script = m_engine.Folder().Write("bare.as", SCRIPT);
        m_engine.Engine()->InitResources(script.c_str());
        m_queue = new CTestScreenQueue();
        m_queue->build = [](int id) -> CFScreen* {
            if (id == CScreenFactory::SCREEN_TROPHIES) {
                return new CTrophyRoom();
            }
            if (id == CScreenFactory::SCREEN_SONGS_FIRST) {
                return new CSongs(0);
            }
            return id == CScreenFactory::SCREEN_LOADING ? new CDialogHost() : new CFScreen();
        };
        m_engine.Engine()->SetScreenQueue(m_queue);
        m_profiles = std::make_unique<CProfileStore>();
        m_profiles->SetSaveAtExit(false);
        m_profiles->CreateProfile("Ada");
        m_profiles->GetCurrentProfile()->SetTrophyNoticeDue(false);
        Open(CScreenFactory::SCREEN_LOADING);
    }
    void TearDown() override {
        m_engine.Engine()->ReleaseScreen();
        m_queue->build = [](int) -> CFScreen* { return nullptr; };
    }
    CHeadlessHost* Host() const { return m_engine.Host(); }
    void Open(int id) {
        m_queue->RequestScreen(id);
        Host()->RunFrames(1);
        m_queue->created.clear();
    }
    // Escape, or a left click anywhere, in one frame.
    void WayOut(bool escape) {
        if (escape) {
            Host()->KeyDown(HOST_KEY_ESCAPE);
        } else {
            Host()->MoveMouse(200, 200);
            Host()->ButtonDown(1);
            Host()->RunFrames(1);
            Host()->ButtonUp(1);
        }
    }

    // Opens the dialog in a screen's frame, lets "show" end, then Escape or a click; true when the
    // dialog has closed after it.
    template <typename Dialog>
    bool ClosesByWayOut(bool escape) {
        auto* screen = dynamic_cast<CDialogHost*>(m_engine.Engine()->GetScreen());
        if (screen == nullptr) {
            return false;
        }
        Dialog dialog;
        screen->update = [&](float dt) { dialog.Update(dt); };
        Host()->MoveMouse(1, 1);
        Host()->RunFrames(30);
        const bool open = dialog.GetState() == Dialog::STATE_OPEN;
        WayOut(escape);
        Host()->RunFrames(1);
        Host()->KeyUp(HOST_KEY_ESCAPE);
        Host()->RunFrames(30);
        screen->update = nullptr;
        return open && dialog.IsClosed();
    }

    CTempFolder m_data;
    CEnvironmentVariable m_dataFolder{"XDG_DATA_HOME", m_data.Path()};
    CTestEngine m_engine;
    CTestScreenQueue* m_queue = nullptr;
    std::unique_ptr<CProfileStore> m_profiles;
};

TEST_F(MissingPartsTest, WindowsWithoutTheirCloseButtonCloseByEscapeOrAClick) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "click");
        EXPECT_TRUE(ClosesByWayOut<CBonusLevelSelector>(escape));
        EXPECT_TRUE(ClosesByWayOut<CSelectSong>(escape));
    }
    EXPECT_GT(Host()->GetLog().Count("[E]"), 0) << "what is missing is logged";
}

TEST_F(MissingPartsTest, TrophyRoomWithoutOkIsLeftByEscapeOrAClick) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "click");
        Open(CScreenFactory::SCREEN_TROPHIES);
        auto* room = dynamic_cast<CTrophyRoom*>(m_engine.Engine()->GetScreen());
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->GetOkButton(), nullptr);
        Host()->RunFrames(2);
        EXPECT_TRUE(m_queue->created.empty());
        WayOut(escape);
        Host()->RunFrames(1);
        Host()->KeyUp(HOST_KEY_ESCAPE);
        Host()->RunFrames(1);
        EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_MAP});
    }
    EXPECT_NE(Host()->GetLog().Count("[E] Trophy room"), 0);
}

TEST_F(MissingPartsTest, SongWithoutSkipButtonEndsByItself) {
    Open(CScreenFactory::SCREEN_SONGS_FIRST);
    ASSERT_NE(dynamic_cast<CSongs*>(m_engine.Engine()->GetScreen()), nullptr);
    EXPECT_NE(Host()->GetLog().Count("[E] Songs"), 0);
    Host()->RunFrames(90);
    EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_MAP});
}

} // namespace
