// The in-game screen in the whole game on the headless host with the real data set: after start-up and
// loading, level 1 is selected and screen 7 requested; the screen builds the level's background, panels
// and hint character and draws them, with the stage's music playing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFSound.h"
#include "engine/core/CScreenQueue.h"
#include "game/play/CBoardCell.h"
#include "game/play/CChip.h"
#include "game/play/CGameField.h"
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

// The longest chain (up to six) of plain chips of one colour from `chain`'s last cell, by depth-first search.
void Extend(std::vector<CBoardCell*>& chain, std::vector<CBoardCell*>& best) {
    if (chain.size() > best.size()) {
        best = chain;
    }
    if (best.size() >= 6) {
        return;
    }
    int colour = chain.front()->GetChip()->GetColour();
    for (CBoardCell* next : chain.back()->GetNeighbours()) {
        const CChip* chip = next->GetChip();
        bool taken = false;
        for (CBoardCell* member : chain) {
            taken = taken || member == next;
        }
        if (!taken && next->IsVisible() && chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN &&
            chip->GetColour() == colour) {
            chain.push_back(next);
            Extend(chain, best);
            chain.pop_back();
        }
    }
}

// A chain of three or more plain chips as the player sees the board, preferring a colour whose goal is
// still open; empty when the board holds none.
std::vector<CBoardCell*> FindChain(const CGameField& field, const CItemScrolls& scrolls) {
    std::vector<CBoardCell*> any;
    for (CBoardCell* start : field.GetCells()) {
        const CChip* chip = start->GetChip();
        if (!start->IsVisible() || chip == nullptr || chip->GetType() != CChip::TYPE_PLAIN) {
            continue;
        }
        std::vector<CBoardCell*> chain{start};
        std::vector<CBoardCell*> best;
        Extend(chain, best);
        if (best.size() < 3) {
            continue;
        }
        if (scrolls.GetRemaining(chip->GetColour(), 0) > 0) {
            return best;
        }
        if (any.empty()) {
            any = best;
        }
    }
    return any;
}

TEST_F(InGameTest, LevelOneIsPlayedToItsEndWithDrawnChains) {
    ASSERT_TRUE(m_entry->StartUp());
    Host()->SetRandomSeed(20240601); // the same boards on every run
    CFEngine* engine = m_entry->GetEngine();
    Host()->RunFrames(900);
    CGameProcess::SetCurrentLevel(1);
    engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
    Host()->RunFrames(180);
    auto* game = dynamic_cast<CGameProcess*>(engine->GetScreen());
    ASSERT_NE(game, nullptr);
    CGameField* field = game->GetField();
    ASSERT_NE(field, nullptr);
    CItemScrolls* scrolls = game->GetItemScrolls();
    int chains = 0;
    for (int frame = 0; frame < 60 * 240 && field->GetState() != CLevelBase::STATE_AFTER_LEVEL; ++frame) {
        if (!field->IsPlayersTurn() || !game->GetGiggle()->IsActive()) {
            Host()->RunFrames(1);
            continue;
        }
        std::vector<CBoardCell*> chain = FindChain(*field, *scrolls);
        ASSERT_FALSE(chain.empty()) << "the seeded board always holds a chain of three";
        Host()->MoveMouse(chain[0]->GetX(), chain[0]->GetY());
        Host()->RunFrames(1);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            Host()->MoveMouse(chain[i]->GetX(), chain[i]->GetY());
            Host()->RunFrames(1);
        }
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
        ASSERT_TRUE(field->IsChainResolved());
        ++chains;
    }
    EXPECT_EQ(field->GetState(), CLevelBase::STATE_AFTER_LEVEL);
    EXPECT_TRUE(scrolls->AllDone(0));
    EXPECT_GE(chains, 5);
    for (CBoardCell* cell : field->GetCells()) {
        EXPECT_NE(cell->GetChip(), nullptr);
    }
    std::string log = ReadTextFile(m_folder.File("game.log"));
    EXPECT_EQ(log.find("Wrong chip code"), std::string::npos) << log;
    EXPECT_EQ(log.find("Animation"), std::string::npos) << log;
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

} // namespace
