// Rules of the regular board that only show when a level is played, in the whole game on the headless
// host with the real data set: a player draws chains and casts spells with the host's pointer and keys,
// and the score, the potion, the shields, the phantoms, the board's windows and the player's record in
// profiles.dat are read off the game as the player would see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CScreenFactory.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/game/PlayerBots.h"

namespace {

class BoardRulesGameTest : public GameEntryFixture {
protected:
    CGameField* Field() const { return m_game != nullptr ? m_game->GetField() : nullptr; }

    // One player with `mana` starts the game; `level` is opened on `screen` as the map or the duel
    // options would open it, the window before a duel is answered, and the player's first move is
    // awaited (tips answered).
    // `prepare` may change the player's record before it is written.
    void OpenLevel(int level, int mana, unsigned seed, int screen = CScreenFactory::SCREEN_GAME,
                   const std::function<void(PlayerProfile&)>& prepare = nullptr) {
        PlayerProfile player;
        player.InitNew("Rules");
        player.SetLastMana(mana);
        if (prepare) {
            prepare(player);
        }
        WriteProfiles(OnePlayerProfilesFile(player, false));
        ASSERT_TRUE(NewEntry().StartUp());
        Host()->SetRandomSeed(seed);
        Host()->RunFrames(900); // splash pictures and loading
        CGameProcess::SetCurrentLevel(level);
        Engine()->GetScreenQueue()->RequestScreen(screen);
        ASSERT_TRUE(RunUntil([&] {
            m_game = dynamic_cast<CGameProcess*>(Engine()->GetScreen());
            return Field() != nullptr;
        }));
        if (m_game->IsDuel()) {
            ASSERT_TRUE(RunUntil([&] { return m_bot.AnswerWindow(Field()) || CPlayerBot::IsPlayersMove(m_game); }));
        }
        ASSERT_TRUE(AwaitMove());
    }
    // Runs frames, answering tips, until the player may move again.
    bool AwaitMove() {
        return RunUntil([&] { return !m_bot.AnswerTutorial(Field()) && CPlayerBot::IsPlayersMove(m_game); }, 6000);
    }
    int Score() const { return m_game->GetScoreKeeper()->GetTotal(0); }
    // The pointer rests on `cell` and the cheat key B is pressed `presses` times, each press turning the
    // chip into the next item (a plain chip into a coin, a coin into a star, a star into an explode).
    // The type of the chip made.
    int MakeItem(CBoardCell* cell, int presses) {
        Host()->MoveMouse(cell->GetX(), cell->GetY());
        Host()->RunFrames(2);
        Type(std::string(static_cast<std::size_t>(presses), 'B'));
        return cell->GetChip() != nullptr ? cell->GetChip()->GetType() : -1;
    }
    CPotion* Potion() const {
        auto* parts = dynamic_cast<CInGameParts*>(m_game->GetParts());
        return parts != nullptr ? parts->GetPotion() : nullptr;
    }
    // The colour of every phantom on the board, by the chip's serial (the collapse moves chips between
    // cells), leaving out the cells of `chain`.
    std::map<std::uint64_t, int> PhantomColours(const std::vector<CBoardCell*>& chain = {}) const {
        std::map<std::uint64_t, int> colours;
        for (const CBoardCell* cell : Field()->GetCells()) {
            const CChip* chip = cell->GetChip();
            if (chip != nullptr && chip->IsPhantom() && std::find(chain.begin(), chain.end(), cell) == chain.end()) {
                colours[chip->GetSerial()] = chip->GetColour();
            }
        }
        return colours;
    }
    // A chain the move finder offers whose first chip is a plain one, or an empty chain.
    std::vector<CBoardCell*> ChainFromPlainChip() const {
        for (const MoveRecord& move : Field()->GetMoveIndicator()->GetCandidates()) {
            const CChip* first = move.cells.front()->GetChip();
            if (first != nullptr && first->GetType() == CChip::TYPE_PLAIN && !first->IsPhantom()) {
                return move.cells;
            }
        }
        return {};
    }
    // Clicks the spell's button on the spell panel; true when the spell is selected.
    bool SelectSpell(int spell) {
        CMagicScroll* scroll = CMagicScroll::GetInstance();
        float x = 0.0f, y = 0.0f;
        scroll->GetButtonCentre(spell, x, y);
        m_bot.ClickAt(x, y);
        return scroll->GetSelected() == spell;
    }
    // Clicks the goal icon of `colour` on the item-scroll panel.
    void ClickColour(int colour) {
        CFAnimation* icon = m_game->GetItemScrolls()->GetIcon(colour, 0);
        CFAnimation::Rect rect = icon->GetObjectRect(0, icon->GetCurrentFrame());
        m_bot.ClickAt(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }

    // The colour of a chain: that of its first plain chip (-1 with none).
    static int ColourOf(const std::vector<CBoardCell*>& chain) {
        for (const CBoardCell* cell : chain) {
            const CChip* chip = cell->GetChip();
            if (chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN) {
                return chip->GetColour();
            }
        }
        return -1;
    }
    // The move finder's best chain of plain chips only of `colour` (any colour: -1), or an empty chain.
    std::vector<CBoardCell*> PlainChainOf(int colour) const {
        for (const MoveRecord& move : Field()->GetMoveIndicator()->GetCandidates()) {
            bool plain = true;
            for (const CBoardCell* cell : move.cells) {
                const CChip* chip = cell->GetChip();
                plain = plain && chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN;
            }
            if (plain && (colour < 0 || ColourOf(move.cells) == colour)) {
                return move.cells;
            }
        }
        return {};
    }

    CGameProcess* m_game = nullptr;
};

// Shields beside a recolour block's plain chips.
struct ShieldsBeside {
    std::set<CBoardCell*> shields;
};

ShieldsBeside ShieldsBesideBlock(CBoardCell* at) {
    ShieldsBeside found;
    std::vector<CBoardCell*> block;
    for (int i = 0; i < 4; ++i) { // the recolour block's four cells
        if (CBoardCell* cell = CGameField::BlockAt(at, i)) {
            block.push_back(cell);
        }
    }
    for (CBoardCell* cell : block) {
        const CChip* chip = cell->GetChip();
        if (chip == nullptr || chip->GetType() != CChip::TYPE_PLAIN) {
            continue;
        }
        for (CBoardCell* next : cell->GetNeighbours()) {
            const CChip* shield = next->GetChip();
            bool inBlock = false;
            for (CBoardCell* member : block) {
                inBlock = inBlock || member == next;
            }
            if (inBlock || shield == nullptr || found.shields.count(next) != 0) {
                continue;
            }
            const int type = shield->GetType();
            if (type == CChip::TYPE_WOODEN_SHIELD || type == CChip::TYPE_METAL_SHIELD ||
                type == CChip::TYPE_METAL_SHIELD_HIT) {
                found.shields.insert(next);
            }
        }
    }
    return found;
}

// A block for the recolour whose cell under the pointer holds a plain chip and whose plain chips stand
// beside at least one wooden shield; null when the board has none.
CBoardCell* BlockBesideWoodenShield(CGameField* field) {
    for (CBoardCell* cell : field->GetCells()) {
        const CChip* chip = cell->GetChip();
        if (chip == nullptr || chip->GetType() != CChip::TYPE_PLAIN || chip->IsPhantom()) {
            continue;
        }
        ShieldsBeside beside = ShieldsBesideBlock(cell);
        for (CBoardCell* shield : beside.shields) {
            if (shield->GetChip()->GetType() == CChip::TYPE_WOODEN_SHIELD) {
                return cell;
            }
        }
    }
    return nullptr;
}

// A player on a level of wooden shields makes a coin with the cheat key B, draws a chain through it (the
// coin's reward is paid with the chain), then recolours a block beside shields: the spell changes only
// the block, so the shields stay as they were and nothing is paid, the chain's reward least of all.
TEST_F(BoardRulesGameTest, ARecolourLeavesTheShieldsBesideItsBlockWholeAndPaysNothing) {
    OpenLevel(45, 100, 4501);
    ASSERT_FALSE(HasFatalFailure());
    EnableCheatMode();
    std::vector<CBoardCell*> chain = ChainFromPlainChip();
    ASSERT_GE(chain.size(), 3u);
    ASSERT_EQ(MakeItem(chain[0], 1), CChip::TYPE_COIN);
    m_bot.DrawChain(chain);
    ASSERT_TRUE(Field()->IsChainResolved());
    ASSERT_TRUE(AwaitMove());
    Host()->RunFrames(2);

    CBoardCell* at = BlockBesideWoodenShield(Field());
    ASSERT_NE(at, nullptr) << "the level's wooden shields stand beside plain chips";
    const ShieldsBeside beside = ShieldsBesideBlock(at);
    std::vector<int> types;
    for (CBoardCell* shield : beside.shields) {
        types.push_back(shield->GetChip()->GetType());
    }
    const int colour = (at->GetChip()->GetColour() + 1) % 5;
    const int before = Score();
    ASSERT_TRUE(SelectSpell(CMagicScroll::SPELL_RECOLOUR));
    ClickColour(colour);
    m_bot.ClickAt(at->GetX(), at->GetY());
    ASSERT_TRUE(RunUntil([] { return CMagicScroll::GetInstance()->GetSelected() < 0; }));
    EXPECT_EQ(at->GetChip()->GetColour(), colour) << "the block was recoloured";
    Host()->RunFrames(30);
    EXPECT_EQ(Score(), before);
    std::size_t i = 0;
    for (CBoardCell* shield : beside.shields) {
        ASSERT_NE(shield->GetChip(), nullptr);
        EXPECT_EQ(shield->GetChip()->GetType(), types[i++]) << "cell " << shield->GetNumber();
    }
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// The recolour takes every plain chip of its block, a phantom too: pressed on a phantom, the block's
// chips all take the chosen colour and the phantom is a phantom no more.
TEST_F(BoardRulesGameTest, ARecolourTurnsAPhantomOfItsBlockIntoAChipOfTheChosenColour) {
    OpenLevel(42, 100, 4201);
    ASSERT_FALSE(HasFatalFailure());
    CBoardCell* at = nullptr;
    for (CBoardCell* cell : Field()->GetCells()) {
        const CChip* chip = cell->GetChip();
        if (at == nullptr && chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && chip->IsPhantom()) {
            at = cell;
        }
    }
    ASSERT_NE(at, nullptr) << "the level places phantoms";
    const int colour = (at->GetChip()->GetColour() + 1) % 6;
    ASSERT_TRUE(SelectSpell(CMagicScroll::SPELL_RECOLOUR));
    ClickColour(colour);
    m_bot.ClickAt(at->GetX(), at->GetY());
    ASSERT_TRUE(RunUntil([] { return CMagicScroll::GetInstance()->GetSelected() < 0; }));
    for (int i = 0; i < 4; ++i) { // the recolour block's four cells
        CBoardCell* cell = CGameField::BlockAt(at, i);
        if (cell == nullptr || cell->GetChip() == nullptr || cell->GetChip()->GetType() != CChip::TYPE_PLAIN) {
            continue;
        }
        EXPECT_EQ(cell->GetChip()->GetColour(), colour) << "cell " << cell->GetNumber();
        EXPECT_FALSE(cell->GetChip()->IsPhantom()) << "cell " << cell->GetNumber();
    }
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// Two chains of one colour in a row make a combo of 2: the score keeper counts it, the level's highest
// combo in the player's record is 2 and the combo popup shows; a chain of another colour then ends it.
TEST_F(BoardRulesGameTest, TwoChainsOfOneColourInARowMakeACombo) {
    OpenLevel(12, 0, 1201);
    ASSERT_FALSE(HasFatalFailure());
    CScoreKeeper* keeper = m_game->GetScoreKeeper();
    std::vector<CBoardCell*> first = PlainChainOf(-1);
    ASSERT_GE(first.size(), 3u);
    const int colour = ColourOf(first);
    m_bot.DrawChain(first);
    ASSERT_TRUE(AwaitMove());
    EXPECT_EQ(keeper->GetCombo(0), 1);
    std::vector<CBoardCell*> second = PlainChainOf(colour);
    ASSERT_GE(second.size(), 3u) << "the board holds a second chain of colour " << colour;
    m_bot.DrawChain(second);
    Host()->RunFrames(2);
    EXPECT_EQ(keeper->GetCombo(0), 2);
    EXPECT_EQ(keeper->GetPopups().size(), 1u);
    PlayerProfile* profile = PlayServices::CurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetLevelHighestCombo(), 2);
    ASSERT_TRUE(AwaitMove());
    std::vector<CBoardCell*> other;
    for (int c = 0; c < 6 && other.empty(); ++c) {
        other = c != colour ? PlainChainOf(c) : other;
    }
    ASSERT_GE(other.size(), 3u);
    m_bot.DrawChain(other);
    Host()->RunFrames(2);
    EXPECT_EQ(keeper->GetCombo(0), 1);
    EXPECT_EQ(profile->GetLevelHighestCombo(), 2);
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// A player who can pay for a spell draws the move finder's best chains on a level crowded with shields
// until none is left: the hint character's no-more-moves window opens and stays open while the player
// looks at the board, though the potion, which shares the character's state, is far from low.
TEST_F(BoardRulesGameTest, TheNoMoreMovesWindowStaysOpenWhileThePlayerLooks) {
    OpenLevel(45, 100, 4502);
    ASSERT_FALSE(HasFatalFailure());
    CGiggle* giggle = m_game->GetGiggle();
    int chains = 0;
    while (!Field()->GetMoveIndicator()->GetCandidates().empty() && chains < 200) {
        m_bot.DrawChain(Field()->GetMoveIndicator()->GetCandidates().front().cells);
        ++chains;
        ASSERT_TRUE(RunUntil(
            [&] { return CPlayerBot::IsPlayersMove(m_game) || giggle->GetMessageId() == CGiggle::MESSAGE_NO_MOVES; },
            6000));
        while (m_bot.AnswerTutorial(Field())) {
            Host()->RunFrames(1);
        }
    }
    ASSERT_TRUE(Field()->GetMoveIndicator()->GetCandidates().empty()) << chains << " chains and moves still left";
    ASSERT_EQ(giggle->GetMessageId(), CGiggle::MESSAGE_NO_MOVES);
    for (int frame = 0; frame < 120; ++frame) {
        Host()->RunFrames(1);
        ASSERT_EQ(giggle->GetMessageId(), CGiggle::MESSAGE_NO_MOVES) << "frame " << frame;
        ASSERT_NE(giggle->GetWindow(), nullptr);
    }
    EXPECT_EQ(giggle->GetState(), CGiggle::STATE_STUCK);
    // The way on that the window offers: a spell, which closes it.
    ASSERT_TRUE(CPlayerBot::IsPlayersMove(m_game));
    ASSERT_TRUE(m_bot.CastSpell(Field(), CMagicScroll::GetInstance(), m_game->GetMana(0)));
    EXPECT_NE(giggle->GetMessageId(), CGiggle::MESSAGE_NO_MOVES);
    EXPECT_NE(giggle->GetState(), CGiggle::STATE_STUCK);
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// A duel at strength 2: the player's chain completes the player's goals (the cheat key End, pressed
// while the chain's chips slide, stands in for the last chips of them). The computer still takes its
// turn, and the duel ends at the start of the player's next turn, where the player's goals are tested.
TEST_F(BoardRulesGameTest, TheComputerTakesItsTurnAfterThePlayersGoalsAreDone) {
    OpenLevel(57, 0, 5701, CScreenFactory::SCREEN_DUEL_MEDIUM);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_game->IsDuel());
    EnableCheatMode();
    std::vector<CBoardCell*> chain = PlainChainOf(-1);
    ASSERT_GE(chain.size(), 3u);
    m_bot.DrawChain(chain);
    ASSERT_EQ(Field()->GetState(), CGameField::STATE_COLLAPSE);
    Key(HOST_KEY_END);
    ASSERT_TRUE(m_game->GetItemScrolls()->AllDone(0));
    std::vector<int> states{Field()->GetState()};
    ASSERT_TRUE(RunUntil([&] {
        if (states.back() != Field()->GetState()) {
            states.push_back(Field()->GetState());
        }
        return Field()->GetState() == CLevelBase::STATE_LEVEL_END;
    }));
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[1], CGameField::STATE_COMPUTER) << "the computer's turn follows the player's chain";
    EXPECT_EQ(states[states.size() - 2], CLevelBase::STATE_PLAY) << "the duel ends in the player's turn";
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// A player looks away until the potion runs dry: the hint character offers to play the level again and
// the player clicks its button with the pointer. The level starts again with a fresh potion, the offer
// and its button gone and the character free to speak again.
TEST_F(BoardRulesGameTest, ThePlayAgainButtonOfADryPotionStartsTheLevelAgain) {
    OpenLevel(6, 0, 601);
    ASSERT_FALSE(HasFatalFailure());
    Host()->SetDefaultDelta(0.1f); // the potion drains by the clock, not by the frame count
    ASSERT_TRUE(RunUntil(
        [&] {
            m_bot.AnswerTutorial(Field());
            return m_game->GetHintButton() != nullptr;
        },
        20000));
    CGiggle* giggle = m_game->GetGiggle();
    EXPECT_EQ(giggle->GetMessageId(), CGiggle::MESSAGE_RESTART);
    EXPECT_FALSE(giggle->IsActive());
    Host()->RunFrames(20); // the window has shown itself before the player reaches for its button
    Click(m_game->GetHintButton());
    ASSERT_FALSE(HasFatalFailure());
    Host()->RunFrames(2);
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 6);
    EXPECT_EQ(m_game->GetHintButton(), nullptr);
    EXPECT_NE(giggle->GetMessageId(), CGiggle::MESSAGE_RESTART);
    EXPECT_TRUE(giggle->IsActive());
    auto* parts = dynamic_cast<CInGameParts*>(m_game->GetParts());
    ASSERT_NE(parts, nullptr);
    ASSERT_NE(parts->GetPotion(), nullptr);
    EXPECT_FALSE(parts->GetPotion()->IsLow());
    EXPECT_FALSE(parts->GetPotion()->WasLowReached());
    Host()->SetDefaultDelta(1.0f / 60.0f);
    ASSERT_TRUE(AwaitMove()) << "the level is played again";
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// A chain takes its chips off the board into the potion: an ordinary chain of n chips raises the level
// by a hundredth of the bottle for each, times the level's refill factor, and the drawn liquid rises
// to it.
TEST_F(BoardRulesGameTest, AnOrdinaryChainRefillsThePotionByItsChips) {
    OpenLevel(12, 0, 1202);
    ASSERT_FALSE(HasFatalFailure());
    CPotion* potion = Potion();
    ASSERT_NE(potion, nullptr);
    ASSERT_TRUE(RunUntil([&] { return potion->GetShown() >= potion->GetLevel(); })) << "the bottle has filled";
    std::vector<CBoardCell*> chain = PlainChainOf(-1);
    ASSERT_GE(chain.size(), 3u);
    const float factor = CLevelStore::GetInstance()->GetRecord().GetPotionRefillFactor();
    const float before = potion->GetLevel();
    const int start = Host()->GetFrameCount();
    m_bot.DrawChain(chain);
    ASSERT_TRUE(Field()->IsChainResolved());
    ASSERT_EQ(Field()->GetState(), CGameField::STATE_COLLAPSE) << "an ordinary chain";
    // The potion drained at its rate in the frames the chain took to draw.
    const float drained = potion->GetDrain() * static_cast<float>(Host()->GetFrameCount() - start) / 60.0f;
    const float poured = CPotion::CAPACITY / 100.0f * static_cast<float>(chain.size()) * factor;
    EXPECT_NEAR(potion->GetLevel(), before - drained + poured, 0.01f) << chain.size() << " chips";
    ASSERT_TRUE(RunUntil([&] { return potion->GetShown() >= potion->GetLevel(); }, 600));
    EXPECT_GT(potion->GetShown(), before + poured / 2) << "the liquid drawn rose";
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// Chains through a blast item count once each in the player's record: a player with 99 of them makes an
// explode of a chain's first chip (cheat key B, three times: coin, star, explode), draws the chain, and
// ends the level (cheat key End). profiles.dat then holds the count, and the trophy for more than a
// hundred comes with the level that passed it, its window shown, and not before.
TEST_F(BoardRulesGameTest, EachBlastChainCountsOnceTowardsTheBlastTrophy) {
    constexpr int BLAST_TROPHY = 3;
    constexpr std::size_t BLAST_CHAINS_OFFSET = 1160; // in a player's record
    for (int chains : {1, 2}) {
        SCOPED_TRACE(std::to_string(chains) + " blast chains");
        OpenLevel(12, 0, 1203, CScreenFactory::SCREEN_GAME, [](PlayerProfile& player) { player.SetBlastChains(99); });
        ASSERT_FALSE(HasFatalFailure());
        EnableCheatMode();
        for (int i = 0; i < chains; ++i) {
            std::vector<CBoardCell*> chain = PlainChainOf(-1);
            ASSERT_GE(chain.size(), 3u);
            ASSERT_EQ(MakeItem(chain[0], 3), CChip::TYPE_EXPLODE);
            m_bot.DrawChain(chain);
            ASSERT_EQ(Field()->GetState(), CGameField::STATE_REFILL) << "the explode went off";
            ASSERT_TRUE(AwaitMove());
        }
        Key(HOST_KEY_END);
        std::vector<std::string> windows;
        ASSERT_TRUE(RunUntil(
            [&] {
                if (Game() == nullptr || CGameProcess::GetCurrentLevel() != 12) {
                    return true;
                }
                std::string window = AnswerLevelWindow();
                if (!window.empty()) {
                    windows.push_back(window);
                }
                return false;
            },
            6000))
            << "the level ended and the game went on";
        Host()->RequestClose();
        Host()->RunFrames(5);
        EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
        std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
        ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
        const std::uint8_t* record = file.data() + ProfilesFileHeader::SIZE;
        EXPECT_EQ(RecordBytes::ReadI32(record, BLAST_CHAINS_OFFSET), 99 + chains);
        PlayerProfile saved;
        std::memcpy(saved.bytes, record, PlayerProfile::SIZE);
        const bool trophy = 99 + chains > 100;
        EXPECT_EQ(saved.HasTrophy(BLAST_TROPHY), trophy);
        EXPECT_EQ(std::count(windows.begin(), windows.end(), "Get_Trophy_Before_" + std::to_string(BLAST_TROPHY + 1)),
                  trophy ? 1 : 0);
    }
}

// The chain that meets a level's last goals ends the level before the board starts another turn: the
// phantoms keep their colours, the move counter stays, the player is given no move and no window offers
// a way out of a board without moves. (The cheat key End, pressed while the chain's chips slide, stands
// in for the last chips of the goals.)
TEST_F(BoardRulesGameTest, TheWinningChainEndsTheLevelBeforeTheBoardTakesAnotherTurn) {
    OpenLevel(42, 0, 4203);
    ASSERT_FALSE(HasFatalFailure());
    EnableCheatMode();
    std::vector<CBoardCell*> chain = PlainChainOf(-1);
    ASSERT_GE(chain.size(), 3u);
    const std::map<std::uint64_t, int> phantoms = PhantomColours(chain);
    ASSERT_FALSE(phantoms.empty()) << "the level places phantoms";
    const int counter = Field()->GetMoveIndicator()->GetShownCount();
    m_bot.DrawChain(chain);
    ASSERT_EQ(Field()->GetState(), CGameField::STATE_COLLAPSE);
    Key(HOST_KEY_END);
    ASSERT_TRUE(m_game->GetItemScrolls()->AllDone(0));
    auto* parts = dynamic_cast<CInGameParts*>(m_game->GetParts());
    ASSERT_NE(parts, nullptr);
    bool moveGiven = false;
    bool noMovesWindow = false;
    ASSERT_TRUE(RunUntil([&] {
        moveGiven = moveGiven || Field()->IsPlayersTurn();
        noMovesWindow = noMovesWindow || parts->GetNoMoreMoves() != nullptr ||
                        m_game->GetGiggle()->GetMessageId() == CGiggle::MESSAGE_NO_MOVES;
        return Field()->GetState() == CLevelBase::STATE_LEVEL_END;
    }));
    EXPECT_FALSE(moveGiven);
    EXPECT_FALSE(noMovesWindow);
    EXPECT_EQ(Field()->GetMoveIndicator()->GetShownCount(), counter);
    std::map<std::uint64_t, int> after = PhantomColours();
    int kept = 0;
    for (const auto& phantom : phantoms) {
        auto now = after.find(phantom.first);
        if (now != after.end()) {
            EXPECT_EQ(now->second, phantom.second) << "phantom " << phantom.first;
            ++kept;
        }
    }
    EXPECT_GT(kept, 0) << "phantoms are still on the board";
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

} // namespace
