// The in-game screen in the whole game on the headless host with the real data set: after start-up and
// loading, level 1 is selected and screen 7 requested; the screen builds the level's background, panels
// and hint character and draws them, with the stage's music playing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/CFAnimation.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFSound.h"
#include "engine/core/CScreenQueue.h"
#include "game/play/CGameProcess.h"
#include "game/play/CGiggle.h"
#include "game/play/CInGameParts.h"
#include "game/play/CItemScrolls.h"
#include "game/play/PlayServices.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CScreenFactory.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/support/TestSupport.h"

namespace {

class InGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        COsInstanceLock::SetLockFolder(m_folder.Path());
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", m_folder.File("effects.as"));
        m_hostRef = hgeCreate(HOST_VERSION);
        m_entry = std::make_unique<CGameEntry>();
        m_entry->SetGameFolder(RW_GAME_DIR);
        m_entry->SetLogFile(m_folder.File("game.log"));
        m_entry->SetScriptFile(m_folder.File("effects.as"));
    }
    void TearDown() override {
        m_entry.reset();
        m_hostRef->Release();
        COsInstanceLock::SetLockFolder("");
        CGameProcess::SetCurrentLevel(1);
    }
    CHeadlessHost* Host() const { return CHeadlessHost::Get(); }

    CTempFolder m_folder;
    CEnvironmentVariable m_data{"XDG_DATA_HOME", m_folder.Path() + "/data"};
    CWorkingDirectory m_cwd{"."};
    Hge* m_hostRef = nullptr;
    std::unique_ptr<CGameEntry> m_entry;
};

TEST_F(InGameTest, LevelOneOpensWithItsBackgroundPanelsAndCharacter) {
    ASSERT_TRUE(m_entry->StartUp());
    CFEngine* engine = m_entry->GetEngine();
    Host()->RunFrames(900); // splash pictures and loading
    CGameProcess::SetCurrentLevel(1);
    engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
    Host()->RunFrames(180); // through black and back
    auto* game = dynamic_cast<CGameProcess*>(engine->GetScreen());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->IsPlayable());
    EXPECT_EQ(game->GetStageNumber(), 1);
    ASSERT_NE(game->GetBackground(), nullptr);
    EXPECT_TRUE(game->GetBackground()->IsVisible());
    CFAnimation* scroll = PlayServices::FindChild(game->GetBackgroundMain(), "item_scroll_1s");
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->IsVisible());
    EXPECT_NE(game->GetItemScrolls(), nullptr);
    auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
    ASSERT_NE(parts, nullptr);
    EXPECT_NE(parts->GetPotion(), nullptr);
    EXPECT_NE(parts->GetManaIndicator(), nullptr);
    CGiggle* giggle = game->GetGiggle();
    ASSERT_NE(giggle, nullptr);
    EXPECT_TRUE(giggle->IsReady()) << "the opening has ended";
    EXPECT_TRUE(giggle->GetStatePart(giggle->GetState())->IsVisible());
    EXPECT_TRUE(engine->GetSound()->IsAmbiencePlaying(0));
    EXPECT_TRUE(engine->GetSound()->IsMusicPlaying(game->GetMusicTrack()));

    // The last frame drew the background, the scroll's parchment and the character among many quads.
    Host()->SetKeepLastFrameOnly(true);
    Host()->RunFrames(1);
    EXPECT_GT(Host()->GetQuads().size(), 20u);
    std::string log = ReadTextFile(m_folder.File("game.log"));
    EXPECT_EQ(log.find("[E] In-game"), std::string::npos) << log;
    EXPECT_EQ(log.find("Animation"), std::string::npos) << log;
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

} // namespace
