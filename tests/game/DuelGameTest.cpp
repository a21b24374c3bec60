// Duels in the whole game on the headless host with the real data set: a player opens the duel options
// from the main menu, sets the computer's strength on the slider and starts; the window before the duel
// is answered; then a bot plays the player's side with the host's pointer (the move finder's best chain,
// or a spell from the spell panel when there is none) while the computer plays its own, until the duel
// ends. The outcome's window matches the outcome, and the player's record changes only for a win.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/core/CFEngine.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CBoardCell.h"
#include "game/play/CBoardMessage.h"
#include "game/play/CDuelOptions.h"
#include "game/play/CGameField.h"
#include "game/play/CGameProcess.h"
#include "game/play/CGiggle.h"
#include "game/play/CLevelResults.h"
#include "game/play/CMagicScroll.h"
#include "game/play/CMoveIndicator.h"
#include "game/play/CScoreKeeper.h"
#include "game/play/PlayServices.h"
#include "game/play/PlayerProfile.h"
#include "game/play/ProfilesFile.h"
#include "game/play/RecordBytes.h"
#include "game/shell/CMainMenu.h"
#include "tests/game/GameEntryFixture.h"

namespace {

struct Strength {
    int aiLevel;
    float slider; // the slider's value for it
    int level;
    const char* window; // the window before the duel
};

class DuelGameTest : public GameEntryFixture, public ::testing::WithParamInterface<Strength> {
protected:
    void TearDown() override {
        GameEntryFixture::TearDown();
        CGameProcess::SetCurrentLevel(1);
    }
    CFEngine* Engine() const { return m_entry->GetEngine(); }
    bool RunUntil(const std::function<bool()>& done, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Host()->RunFrames(1);
        }
        return done();
    }
    void ClickAt(float x, float y) {
        Host()->MoveMouse(x, y);
        Host()->RunFrames(2);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    void Click(CFObject* widget) {
        ASSERT_NE(widget, nullptr);
        float x = 0, y = 0, w = 0, h = 0;
        widget->GetRect(&x, &y, &w, &h);
        ClickAt(x + w / 2, y + h / 2);
    }
    // Drags the thumb of the duel options' slider to `value` (0..1) along the track's travel.
    void Slide(CFSlider* slider, float value) {
        CFAnimation* track = slider->GetTracks().front();
        float travel = track->GetObjectPosition(0, track->GetFrameCount() - 1).x - track->GetObjectPosition(0, 0).x;
        float x = 0, y = 0, w = 0, h = 0;
        slider->GetThumb()->GetRect(&x, &y, &w, &h);
        float from = x + w / 2;
        // A little past the end a step lies at, so the ends are reached exactly.
        float to = from + (value - slider->GetValue()) * travel * 1.2f;
        Host()->MoveMouse(from, y + h / 2);
        Host()->RunFrames(1);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->MoveMouse(to, y + h / 2);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(2);
    }
    void DrawChain(const std::vector<CBoardCell*>& chain) {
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
    }
    // With no chain left: the shuffle when the player can pay for it, else a swap the computer's own
    // search finds; each chosen on the spell panel with the pointer. True when a spell was cast.
    bool CastSpell(CGameField* field, CMagicScroll* scroll, int mana) {
        int spell = mana >= CMagicScroll::GetCost(CMagicScroll::SPELL_SHUFFLE) ? CMagicScroll::SPELL_SHUFFLE
                                                                               : CMagicScroll::SPELL_SWAP;
        CBoardCell* a = nullptr;
        CBoardCell* b = nullptr;
        if (spell == CMagicScroll::SPELL_SWAP) {
            if (!field->FindSwap()) {
                return false;
            }
            a = field->GetSwapCell(0);
            b = field->GetSwapCell(1);
        }
        float x = 0.0f, y = 0.0f;
        scroll->GetButtonCentre(spell, x, y);
        ClickAt(x, y);
        if (scroll->GetSelected() != spell) {
            return false;
        }
        if (a != nullptr) {
            ClickAt(a->GetX(), a->GetY());
            ClickAt(b->GetX(), b->GetY());
        }
        return RunUntil([&] { return scroll->GetSelected() < 0; });
    }
};

std::vector<std::uint8_t> OnePlayer() {
    std::vector<std::uint8_t> image(ProfilesFileImage::SIZE, 0);
    RecordBytes::WriteU32(image.data(), ProfilesFileHeader::OFFSET_VERSION, ProfilesFileImage::VERSION);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 1);
    PlayerProfile player;
    player.InitNew("Duelist");
    std::memcpy(image.data() + ProfilesFileHeader::SIZE, player.bytes, PlayerProfile::SIZE);
    return image;
}

TEST_P(DuelGameTest, PlayedToItsEndFromTheMainMenu) {
    const Strength& strength = GetParam();
    m_folder.Write("data/Hollowmere/Runeweave 2/profiles.dat", OnePlayer());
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
    Click(menu->GetButton(CMainMenu::START_DUEL));
    CDuelOptions* options = menu->GetDuelOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(RunUntil([&] { return options->GetStartButton() != nullptr; }));
    if (strength.slider != options->GetSlider()->GetValue()) {
        Slide(options->GetSlider(), strength.slider);
    }
    ASSERT_EQ(options->GetSlider()->GetValue(), strength.slider);
    Click(options->GetStartButton());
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
    ASSERT_TRUE(RunUntil([&] { return field->GetMessage() == nullptr || field->GetMessage()->GetButton(0) != nullptr; }));
    Click(field->GetMessage()->GetButton(0));
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    ASSERT_NE(scroll, nullptr);

    // ---- play ----
    int chains = 0;
    int spells = 0;
    int computerTurns = 0;
    int previous = field->GetState();
    for (int frame = 0; frame < 60 * 900 && field->GetState() != CLevelBase::STATE_STATISTICS; ++frame) {
        if (field->GetState() == CGameField::STATE_COMPUTER && previous != CGameField::STATE_COMPUTER) {
            ++computerTurns;
        }
        previous = field->GetState();
        if (!field->IsPlayersTurn() || !game->GetGiggle()->IsActive() || !scroll->GetController()->IsEnabled()) {
            Host()->RunFrames(1);
            continue;
        }
        const std::vector<MoveRecord>& moves = field->GetMoveIndicator()->GetCandidates();
        if (moves.empty()) {
            ASSERT_TRUE(CastSpell(field, scroll, game->GetMana(0))) << "a player with mana casts a spell";
            ++spells;
            continue;
        }
        DrawChain(moves.front().cells);
        ASSERT_NE(field->GetState(), CLevelBase::STATE_PLAY) << "the chain was taken";
        ++chains;
    }
    ASSERT_EQ(field->GetState(), CLevelBase::STATE_STATISTICS) << "the duel ended";
    EXPECT_GT(chains, 3);
    EXPECT_GT(computerTurns, 3) << "the computer played its side";
    const int outcome = field->GetDuelOutcome();
    const bool won = outcome == CGameField::DUEL_WON || outcome == CGameField::DUEL_WON_NO_MOVES;
    ASSERT_NE(field->GetMessage(), nullptr);
    static const char* const WINDOWS[] = {"Duel_levels_statistics", "end_duel_w1", "end_duel_w2",
                                          "end_duel_w3",            "end_duel_w4", "end_duel_w5"};
    ASSERT_GE(outcome, 0);
    ASSERT_LE(outcome, 5);
    EXPECT_EQ(field->GetMessage()->GetAnimation()->GetModuleName(), WINDOWS[outcome]);
    const int manaAtEnd = game->GetMana(0);
    const int scoreAtEnd = game->GetScoreKeeper()->GetTotal(0);

    // ---- through the windows back to the main menu (a lost duel: "Leave") ----
    ASSERT_TRUE(RunUntil(
        [&] {
            if (dynamic_cast<CMainMenu*>(Engine()->GetScreen()) != nullptr) {
                return true;
            }
            CLevelBase* board = game->GetBoard();
            CBoardMessage* message = board != nullptr ? board->GetMessage() : nullptr;
            CFButton* button = message != nullptr ? message->GetButton(won ? 0 : 1) : nullptr;
            if (button == nullptr && message != nullptr) {
                button = message->GetButton(0);
            }
            if (button != nullptr) {
                Click(button);
            }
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
                         ::testing::Values(Strength{0, 0.0f, 56, "Duel_Before_2"}, Strength{2, 0.5f, 57, "Duel_Before_1"},
                                           Strength{4, 1.0f, 58, "Duel_Before_4"}),
                         [](const ::testing::TestParamInfo<Strength>& info) {
                             return "Strength" + std::to_string(info.param.aiLevel);
                         });

} // namespace
