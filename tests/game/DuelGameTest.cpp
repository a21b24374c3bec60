// Duels in the whole game on the headless host with the real data set: a player opens the duel options
// from the main menu, sets the computer's strength on the slider and starts; the window before the duel
// is answered; then a bot plays the player's side with the host's pointer (the move finder's best chain,
// or a spell from the spell panel when there is none) while the computer plays its own, until the duel
// ends. The outcome is worked out from what the player reads at the end (the mana panel, both goal
// scrolls, the move counter, DuelEndView.h): the window shown tells it, a win keeps the duel's score and
// the mana shown with the strength's bonus in the player's record, and a loss leaves the record alone and
// is played again on the window's first answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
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
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CMainMenu.h"
#include "tests/game/DuelEndView.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/game/PlayerBots.h"

namespace {

struct Strength {
    int aiLevel;
    float slider; // the slider's value for it
    int level;
    const char* window; // the window before the duel
    int manaBonus;      // added to the player's mana for a win
    unsigned seed;      // the host's random numbers
    int outcome;        // how the duel with these numbers ends
    const char* name;
};
void PrintTo(const Strength& strength, std::ostream* out) {
    *out << strength.name;
}

class DuelGameTest : public GameEntryFixture, public ::testing::WithParamInterface<Strength> {};

TEST_P(DuelGameTest, PlayedToItsEndFromTheMainMenu) {
    const Strength& strength = GetParam();
    WriteProfiles(NewPlayerProfiles("Duelist"));
    CGameEntry& entry = NewEntry();
    ASSERT_TRUE(entry.StartUp());
    Host()->SetRandomSeed(strength.seed);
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
    ASSERT_TRUE(RunUntil([&] {
        return field->GetMessage() != nullptr && field->GetMessage()->GetPhase() == CBoardMessage::PHASE_WAITING;
    }));

    // ---- the outcome, from what the player reads when the window asks him ----
    const CDuelEndView view = CDuelEndView::Read(Engine(), field);
    ASSERT_TRUE(view.readable) << view.Describe();
    ASSERT_GT(view.goalsShown[0], 0) << view.Describe();
    ASSERT_GT(view.goalsShown[1], 0) << view.Describe();
    const int outcome = view.Outcome(strength.aiLevel);
    ASSERT_NE(outcome, CDuelEndView::NO_OUTCOME) << "the duel ended for a reason the player sees: " << view.Describe();
    EXPECT_EQ(outcome, strength.outcome) << "the duel this seed plays: " << view.Describe();
    const bool won = CDuelEndView::IsWin(outcome);
    EXPECT_EQ(field->GetMessage()->GetAnimation()->GetModuleName(), CDuelEndView::Window(outcome)) << view.Describe();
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

    if (won) {
        // ---- a win: the statistics (after the computer's lack of moves, in a window of their own),
        // then the main menu; the record keeps the duel's score and the mana shown with the bonus ----
        if (outcome == CGameField::DUEL_WON_NO_MOVES) {
            ASSERT_TRUE(m_bot.AnswerWindow(field));
            ASSERT_TRUE(RunUntil([&] {
                return field->GetMessage() != nullptr &&
                       field->GetMessage()->GetAnimation()->GetModuleName() == CDuelEndView::Window(0);
            }));
        }
        ASSERT_TRUE(RunUntil(
            [&] {
                if (dynamic_cast<CMainMenu*>(Engine()->GetScreen()) != nullptr) {
                    return true;
                }
                m_bot.AnswerWindow(game->GetBoard(), 0);
                return false;
            },
            60 * 120));
        profile = PlayServices::CurrentProfile();
        EXPECT_EQ(profile->GetLastMana(), view.mana[0] + strength.manaBonus);
        EXPECT_EQ(profile->GetTotalScore(), scoreAtEnd);
    } else {
        // ---- a loss: the window's first answer plays the duel again from its start; the record is as
        // it was ----
        ASSERT_TRUE(m_bot.AnswerWindow(field, 0));
        ASSERT_TRUE(RunUntil([&] {
            CGameField* again = game->GetField();
            return again != nullptr && again->GetState() == CGameField::STATE_DUEL_INTRO;
        })) << "the duel starts again";
        EXPECT_EQ(Engine()->GetScreen(), game);
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), strength.level);
        ASSERT_NE(game->GetField()->GetMessage(), nullptr);
        EXPECT_EQ(game->GetField()->GetMessage()->GetAnimation()->GetModuleName(), strength.window);
        profile = PlayServices::CurrentProfile();
        EXPECT_EQ(profile->GetLastMana(), manaBefore);
        EXPECT_EQ(profile->GetTotalScore(), scoreBefore);
    }
    std::string log = ReadTextFile(LogPath());
    EXPECT_EQ(log.find("[E] "), std::string::npos) << log;
    EXPECT_EQ(log.find("no window"), std::string::npos) << log;
    EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
}

// The numbers are chosen for duels that tell the strengths' rules apart: at strength 0 the player ahead
// on mana with the goals even; at strength 2 behind on goals (the loss is played again); at strength 4
// ahead on both marks, ahead on mana alone with the goals even (a tie goes to the computer), and a
// computer left without a move.
INSTANTIATE_TEST_SUITE_P(
    Strengths, DuelGameTest,
    ::testing::Values(
        Strength{0, 0.0f, 56, "Duel_Before_2", 100, 20240817, CGameField::DUEL_WON, "Strength0"},
        Strength{2, 0.5f, 57, "Duel_Before_1", 150, 20240819, CGameField::DUEL_LOST_ON_GOALS, "Strength2"},
        Strength{4, 1.0f, 58, "Duel_Before_4", 250, 20240821, CGameField::DUEL_WON, "Strength4"},
        Strength{4, 1.0f, 58, "Duel_Before_4", 250, 20240909, CGameField::DUEL_LOST_ON_EITHER, "Strength4GoalsEven"},
        Strength{4, 1.0f, 58, "Duel_Before_4", 250, 20240921, CGameField::DUEL_WON_NO_MOVES,
                 "Strength4ComputerWithoutMoves"}),
    [](const ::testing::TestParamInfo<Strength>& info) { return std::string(info.param.name); });

} // namespace
