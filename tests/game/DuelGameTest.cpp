// Duels in the whole game on the headless host with the real data set: a player opens the duel options
// from the main menu, sets the computer's strength on the slider and starts; the window before the duel
// is answered; then a bot plays the player's side with the host's pointer (the move finder's best chain,
// or a spell from the spell panel when there is none) while the computer plays its own, until the duel
// ends. The outcome's window matches the outcome, and the player's record changes only for a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/dialogs/CDuelOptions.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/records/CLevelResults.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CMainMenu.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/game/PlayerBots.h"

namespace {

struct Strength {
    int aiLevel;
    float slider; // the slider's value for it
    int level;
    const char* window; // the window before the duel
};

class DuelGameTest : public GameEntryFixture, public ::testing::WithParamInterface<Strength> {};

TEST_P(DuelGameTest, PlayedToItsEndFromTheMainMenu) {
    const Strength& strength = GetParam();
    WriteProfiles(NewPlayerProfiles("Duelist"));
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    Host()->SetRandomSeed(20240817 + strength.aiLevel);
    CMainMenu* menu = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (menu = dynamic_cast<CMainMenu*>(Engine()->GetScreen())) != nullptr; }));
    PlayerProfile* profile = PlayServices::CurrentProfile();
    ASSERT_NE(profile, nullptr);
    const int manaBefore = profile->GetLastMana();
    const int scoreBefore = profile->GetTotalScore();

    // ---- the duel options, from the menu's duel button ----
    ASSERT_TRUE(m_bot.Click(menu->GetButton(CMainMenu::START_DUEL)));
    CDuelOptions* options = menu->GetDuelOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(RunUntil([&] { return options->GetStartButton() != nullptr; }));
    if (strength.slider != options->GetSlider()->GetValue()) {
        m_bot.Slide(options->GetSlider(), strength.slider);
    }
    ASSERT_EQ(options->GetSlider()->GetValue(), strength.slider);
    ASSERT_TRUE(m_bot.Click(options->GetStartButton()));
    CGameProcess* game = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        game = dynamic_cast<CGameProcess*>(Engine()->GetScreen());
        return game != nullptr && game->GetField() != nullptr;
    }));
    ASSERT_TRUE(game->IsDuel());
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), strength.level);
    CGameField* field = game->GetField();
    EXPECT_EQ(field->GetAiLevel(), strength.aiLevel);

    // ---- the window before the duel ----
    ASSERT_EQ(field->GetState(), CGameField::STATE_DUEL_INTRO);
    ASSERT_NE(field->GetMessage(), nullptr);
    EXPECT_EQ(field->GetMessage()->GetAnimation()->GetModuleName(), strength.window);
    ASSERT_TRUE(
        RunUntil([&] { return field->GetMessage() == nullptr || field->GetMessage()->GetButton(0) != nullptr; }));
    ASSERT_TRUE(m_bot.Click(field->GetMessage()->GetButton(0)));
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    ASSERT_NE(scroll, nullptr);

    // ---- play ----
    int chains = 0;
    int computerTurns = 0;
    // The longest chain the computer was seen to draw: its cursor adds a cell a frame and lets the chain
    // go in a frame of its own, so every chain it resolves shows whole on the board for a frame of its
    // turn (the observer goes with the play, or with the test when it ends early).
    int computerLongest = 0;
    struct Observer {
        CHeadlessHost* host;
        ~Observer() { host->SetFrameObserver(nullptr); }
    } observer{Host()};
    observer.host->SetFrameObserver([&] {
        if (field->GetState() == CGameField::STATE_COMPUTER) {
            computerLongest = std::max(computerLongest, static_cast<int>(field->GetChain().size()));
        }
    });
    int previous = field->GetState();
    for (int frame = 0; frame < 60 * 900 && field->GetState() != CLevelBase::STATE_STATISTICS; ++frame) {
        if (field->GetState() == CGameField::STATE_COMPUTER && previous != CGameField::STATE_COMPUTER) {
            ++computerTurns;
        }
        previous = field->GetState();
        const CPlayerBot::Turn turn = m_bot.PlayTurn(game);
        ASSERT_NE(turn, CPlayerBot::TURN_STUCK) << "a player with mana casts a spell";
        if (turn == CPlayerBot::TURN_CHAIN) {
            ASSERT_NE(field->GetState(), CLevelBase::STATE_PLAY) << "the chain was taken";
        }
        chains += turn == CPlayerBot::TURN_CHAIN ? 1 : 0;
    }
    // The board goes with the windows that follow: the observer goes first.
    observer.host->SetFrameObserver(nullptr);
    ASSERT_EQ(field->GetState(), CLevelBase::STATE_STATISTICS) << "the duel ended";
    EXPECT_GT(chains, 3);
    EXPECT_GT(computerTurns, 3) << "the computer played its side";
    const int outcome = field->GetDuelOutcome();
    const bool won = outcome == CGameField::DUEL_WON || outcome == CGameField::DUEL_WON_NO_MOVES;
    ASSERT_NE(field->GetMessage(), nullptr);
    static const char* const WINDOWS[] = {
        "Duel_levels_statistics", "end_duel_w1", "end_duel_w2", "end_duel_w3", "end_duel_w4", "end_duel_w5"};
    ASSERT_GE(outcome, 0);
    ASSERT_LE(outcome, 5);
    EXPECT_EQ(field->GetMessage()->GetAnimation()->GetModuleName(), WINDOWS[outcome]);
    const int manaAtEnd = game->GetMana(0);
    const int scoreAtEnd = game->GetScoreKeeper()->GetTotal(0);
    // The won duel's statistics count their second row up to the computer's longest chain (the other
    // outcomes' windows show no rows).
    ASSERT_GE(computerLongest, CGameField::MIN_CHAIN) << "the computer drew chains";
    if (outcome == CGameField::DUEL_WON) {
        const std::wstring longest = std::to_wstring(computerLongest);
        EXPECT_TRUE(RunUntil(
            [&] {
                const wchar_t* shown = Engine()->GetResources()->GetText("DUEL_LEVELS_STATISTICS_1_2");
                return shown != nullptr && shown == longest;
            },
            60 * 10))
            << "the computer's longest chain, " << computerLongest << ", is shown";
    }

    // ---- through the windows back to the main menu (a lost duel: "Leave") ----
    ASSERT_TRUE(RunUntil(
        [&] {
            if (dynamic_cast<CMainMenu*>(Engine()->GetScreen()) != nullptr) {
                return true;
            }
            m_bot.AnswerWindow(game->GetBoard(), won ? 0 : 1);
            return false;
        },
        60 * 120));
    profile = PlayServices::CurrentProfile();
    if (won) {
        EXPECT_EQ(profile->GetLastMana(), manaAtEnd + CLevelResults::DuelManaBonus(strength.aiLevel));
        EXPECT_EQ(profile->GetTotalScore(), scoreAtEnd);
    } else {
        EXPECT_EQ(profile->GetLastMana(), manaBefore);
        EXPECT_EQ(profile->GetTotalScore(), scoreBefore);
    }
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("[E] "), std::string::npos) << log;
    EXPECT_EQ(log.find("no window"), std::string::npos) << log;
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
}

INSTANTIATE_TEST_SUITE_P(Strengths, DuelGameTest,
                         ::testing::Values(Strength{0, 0.0f, 56, "Duel_Before_2"},
                                           Strength{2, 0.5f, 57, "Duel_Before_1"},
                                           Strength{4, 1.0f, 58, "Duel_Before_4"}),
                         [](const ::testing::TestParamInfo<Strength>& info) {
                             return "Strength" + std::to_string(info.param.aiLevel);
                         });

} // namespace
