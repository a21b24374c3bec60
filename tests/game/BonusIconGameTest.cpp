// The item-scroll panel of a bonus level in the whole game on the headless host with the real data set:
// each bonus kind's icon comes from the kind's own module, which the level must have loaded before the
// panel draws it, even when the kind's board draws from another module (the item train). A level
// opened straight after loading, with no other bonus level before it, draws its panel without the
// renderer having to make a sprite of a module nobody loaded, while the bot plays it to its end.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/records/CProfileStore.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CScreenFactory.h"
#include "tests/game/GameEntryFixture.h"

namespace {

class BonusIconGameTest : public GameEntryFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BonusIconGameTest, TheLevelDrawsItsPanelFromLoadedModules) {
    const int level = GetParam();
    ASSERT_TRUE(NewEntry().StartUp());
    CFAnimation::ResetRenderWarnings();
    CFEngine* engine = m_entry->GetEngine();
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<CMainMenu*>(engine->GetScreen()) != nullptr; }));
    CProfileStore::GetInstance()->CreateProfile("Icons");
    CGameProcess::SetCurrentLevel(level);
    engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
    ASSERT_TRUE(RunUntil([&] {
        CGameProcess* game = dynamic_cast<CGameProcess*>(engine->GetScreen());
        return game != nullptr && game->GetBoard() != nullptr && game->GetBoard()->GetState() == CLevelBase::STATE_PLAY;
    }));
    // Played by the bot to its statistics, the panel's icons counting what was taken.
    CPlayerBot bot;
    ASSERT_TRUE(RunUntil(
        [&] {
            auto* board = dynamic_cast<CBonusBoard*>(CGameProcess::GetInstance()->GetBoard());
            if (board == nullptr || board->GetState() != CLevelBase::STATE_PLAY) {
                return board != nullptr && board->GetState() == CLevelBase::STATE_STATISTICS;
            }
            if (board->GetTutorialStep() != 0) {
                bot.ClickAt(300, 100); // the lesson's window
            } else {
                bot.PlayBonusMove(board);
            }
            return false;
        },
        60 * 60 * 5));
    const std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("NULL sprite"), std::string::npos) << log;
    EXPECT_EQ(log.find("[E] "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(BonusLevels, BonusIconGameTest, ::testing::Values(51, 52, 53, 54, 55),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

} // namespace
