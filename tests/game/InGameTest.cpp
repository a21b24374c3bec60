// The in-game screen in the whole game on the headless host with the real data set: after start-up and
// loading, level 1 is selected and screen 7 requested; the screen builds the level's background, panels
// and hint character and draws them, with the stage's music playing; a bot plays the level to its end
// and through its windows into the next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/dialogs/CIngameMenu.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/records/CLevelResults.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CScreenFactory.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/game/PlayerBots.h"
#include "tests/support/TestSupport.h"

namespace {

class InGameTest : public GameEntryFixture {
protected:
    void SetUp() override {
        GameEntryFixture::SetUp();
        NewEntry();
    }
};

// What the in-game screen offers its board while the board is taken down with the screen.
struct Takedown {
    bool seen = false;
    IInGameParts* parts = nullptr;
    CScoreKeeper* scoreKeeper = nullptr;
};
Takedown g_takedown;

// The regular board, noting on its way out what the screen still hands it.
class CTakedownField : public CGameField {
public:
    using CGameField::CGameField;
    ~CTakedownField() override {
        if (CGameProcess* game = CGameProcess::GetInstance()) {
            g_takedown = Takedown{true, game->GetParts(), game->GetScoreKeeper()};
        }
    }
    static CLevelBase* Create(CPlayScene& scene, int bonusKind, bool isDuel, int aiLevel) {
        return bonusKind == 0 ? new CTakedownField(scene, isDuel, aiLevel)
                              : CGameProcess::CreateBoard(scene, bonusKind, isDuel, aiLevel);
    }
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
    Host()->RunFrames(1);
    EXPECT_GT(Host()->GetQuads().size(), 20u);
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("[E] In-game"), std::string::npos) << log;
    EXPECT_EQ(log.find("Animation"), std::string::npos) << log;
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// A bot plays level 1 as a new player would: it takes the lesson the hint character offers, draws the
// lesson's first chain from the cell the mouse points at, closes the tip that follows, then draws the
// move finder's best chain each turn with the host's pointer, clicks through the level's end windows,
// and the game moves on to level 2 with the results and the tutorial's marks in profiles.dat.
TEST_F(InGameTest, LevelOneIsPlayedToItsEndByTheMoveFinderAndItsResultsAreSaved) {
    WriteProfiles(NewPlayerProfiles("Ada")); // a record for the level's results to reach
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
    CPlayerBot bot;
    int chains = 0;
    int score = 0;
    std::vector<int> steps;
    for (int frame = 0; frame < 60 * 240 && field->GetState() != CLevelBase::STATE_STATISTICS; ++frame) {
        int step = field->GetTutorialStep();
        if (step != CGameField::TUTORIAL_NONE && (steps.empty() || steps.back() != step)) {
            steps.push_back(step);
        }
        if (bot.AnswerTutorial(field)) {
            continue;
        }
        if (!field->IsPlayersTurn() || !game->GetGiggle()->IsActive()) {
            Host()->RunFrames(1);
            continue;
        }
        // A player looks before drawing: the board opens its tips in the turn's first frame.
        Host()->RunFrames(1);
        if (!field->IsPlayersTurn() || !game->GetGiggle()->IsActive() || field->GetTutorialStep() != step) {
            continue;
        }
        const std::vector<MoveRecord>& moves = field->GetMoveIndicator()->GetCandidates();
        ASSERT_FALSE(moves.empty()) << "the seeded board always holds a chain";
        EXPECT_EQ(field->GetMoveIndicator()->GetShownCount(), std::min<int>(static_cast<int>(moves.size()), 10));
        std::vector<CBoardCell*> chain = moves.front().cells;
        if (step == CGameField::TUTORIAL_FIRST_CHAIN) {
            chain = CPlayerBot::LessonChain(field);
            ASSERT_GE(chain.size(), 3u) << "the lesson's cell starts a chain";
        }
        bot.DrawChain(chain);
        ASSERT_TRUE(field->IsChainResolved());
        ++chains;
    }
    ASSERT_EQ(field->GetState(), CLevelBase::STATE_STATISTICS);
    EXPECT_EQ(steps, (std::vector<int>{CGameField::TUTORIAL_QUESTION, CGameField::TUTORIAL_FIRST_CHAIN, 3}))
        << "the question, the lesson, the tip after it; nothing twice";
    EXPECT_TRUE(scrolls->AllDone(0));
    EXPECT_GE(chains, 5);
    score = game->GetScoreKeeper()->GetTotal(0);
    EXPECT_GT(score, 0);
    for (CBoardCell* cell : field->GetCells()) {
        EXPECT_EQ(cell->GetChip(), nullptr) << "the chips leave with the field";
    }
    // Through the statistics and any award windows until level 2 is built.
    int windowsClicked = 0;
    for (int frame = 0; frame < 60 * 60 && CGameProcess::GetCurrentLevel() == 1; ++frame) {
        if (bot.AnswerWindow(game->GetBoard())) {
            ++windowsClicked;
        } else {
            Host()->RunFrames(1);
        }
    }
    EXPECT_GE(windowsClicked, 1) << "the statistics window waits for its OK";
    ASSERT_EQ(CGameProcess::GetCurrentLevel(), 2);
    Host()->RunFrames(2);
    ASSERT_NE(game->GetField(), nullptr);
    EXPECT_NE(game->GetField()->GetState(), CLevelBase::STATE_IDLE) << "the next level's board is under way";

    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
    PlayerProfile saved;
    std::memcpy(saved.bytes, file.data() + ProfilesFileHeader::SIZE, PlayerProfile::SIZE);
    EXPECT_EQ(saved.GetRegularLevelsCompleted(), 1);
    EXPECT_EQ(saved.GetRegularProgress(), PlayerProfile::NEW_REGULAR_PROGRESS + 1);
    EXPECT_EQ(saved.GetLastFirstCompletion(), 0);
    EXPECT_EQ(saved.GetTotalScore(), score);
    int rank = 0;
    while (rank < 9 && score >= CLevelResults::RANK_THRESHOLDS[rank]) {
        ++rank;
    }
    EXPECT_EQ(saved.GetRank(), rank);
    EXPECT_EQ(saved.GetLevelsWithoutSpell(), 1);
    EXPECT_GE(saved.GetLongestChain(), 3);
    for (int flag : {209, 210, 211}) {
        EXPECT_TRUE(saved.GetOneTimeFlag(flag)) << flag;
    }
    EXPECT_TRUE(saved.IsTutorialEnabled());
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("Wrong chip code"), std::string::npos) << log;
    EXPECT_EQ(log.find("Animation"), std::string::npos) << log;
    EXPECT_EQ(log.find("[W] Board: no window"), std::string::npos) << log;
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// The player leaves level 1 for the main menu through the in-game menu: the screen goes with its board,
// and the board, taken down last among the level's pieces, finds the panels and the score keeper that
// went before it gone rather than pointed at.
TEST_F(InGameTest, LeavingForTheMainMenuTakesTheBoardDownAfterThePanelsItCanNoLongerReach) {
    WriteProfiles(NewPlayerProfiles("Ada")); // a record for the level's results to reach
    CGameProcess::SetBoardFactory(&CTakedownField::Create);
    g_takedown = Takedown();
    ASSERT_TRUE(m_entry->StartUp());
    CFEngine* engine = m_entry->GetEngine();
    Host()->RunFrames(900);
    CGameProcess::SetCurrentLevel(1);
    engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
    Host()->RunFrames(180);
    auto* game = dynamic_cast<CGameProcess*>(engine->GetScreen());
    ASSERT_NE(game, nullptr);
    ASSERT_NE(dynamic_cast<CTakedownField*>(game->GetBoard()), nullptr);
    CPlayerBot bot;
    ASSERT_TRUE(bot.Click(game->GetMenuButton()));
    auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
    ASSERT_NE(parts, nullptr);
    CIngameMenu* menu = parts->GetMenu();
    ASSERT_NE(menu, nullptr);
    for (int frame = 0; frame < 600 && menu->GetPhase() != CDialogLayout::PHASE_RUNNING; ++frame) {
        Host()->RunFrames(1);
    }
    ASSERT_TRUE(bot.Click(menu->GetButton(3))) << "the main menu button";
    CYesNo* question = menu->GetConfirm();
    ASSERT_NE(question, nullptr);
    for (int frame = 0; frame < 600 && question->GetYesButton() == nullptr; ++frame) {
        Host()->RunFrames(1);
    }
    ASSERT_TRUE(bot.Click(question->GetYesButton()));
    for (int frame = 0; frame < 600 && !g_takedown.seen; ++frame) {
        Host()->RunFrames(1);
    }
    CGameProcess::SetBoardFactory(&CGameProcess::CreateBoard);
    ASSERT_TRUE(g_takedown.seen) << "the screen went with its board";
    EXPECT_EQ(g_takedown.parts, nullptr);
    EXPECT_EQ(g_takedown.scoreKeeper, nullptr);
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

} // namespace
