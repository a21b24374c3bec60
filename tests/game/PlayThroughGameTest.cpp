// The whole game played through on the headless host with the real data set, from a fresh start: the
// game's entry starts as the program does with no profiles file; a player names himself in the
// new-player dialog, starts from the main menu, sits through the first song, closes the map's tour and
// plays the regular levels in order with the bonus level that follows every tenth-and-fourth, the songs
// between the lands and the trophy room they lead to (one level he loses once, his potion run dry, and
// plays again on the hint character's offer); then bonus games from the main menu's selector
// and duels at the computer's strengths. Everything reaches the game through the host's pointer,
// button and keys (PlayerBots.h); the boards are only read. The host's random seed makes a failed run
// replay ("RW2_PLAYTHROUGH_SEED" picks another).
//
// The short form (levels 1 to 5 and the first bonus level, one bonus game from the selector, one duel)
// runs with the other tests. The whole run is disabled here and run by tests/game/play-through.
//
// Along the way the test keeps its own account of what each finished level must give the player
// (completion, score, rank, the streaks, trophies and medals), from the figures the level showed and the
// blast chains the ledger heard, and compares it with the player's record after every level and with
// profiles.dat at the end. A duel's outcome is worked out from the figures on the screen at its end
// (DuelEndView.h) and held against the window shown and what the record keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CFGuiScreen.h"
#include "engine/app/CScreenQueue.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/dialogs/CDialogLayout.h"
#include "game/play/dialogs/CDuelOptions.h"
#include "game/play/dialogs/CIngameMenu.h"
#include "game/play/dialogs/CNoMoreMoves.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CBonusLevelSelector.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CNewPlayer.h"
#include "game/shell/CSongs.h"
#include "game/shell/CTrophyRoom.h"
#include "tests/game/DuelEndView.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/game/PlayerBots.h"
#include "tests/game/RuleLedger.h"
#include "tests/support/TestSupport.h"

namespace {

// What a finished level gives the player, kept by the test from the level's own figures: the rules of
// the level's end written out once more, independently of the game's code.
struct ExpectedRecord {
    static constexpr int RANK_THRESHOLDS[9] = {10000, 20000, 35000, 70000, 110000, 150000, 200000, 250000, 300000};
    static constexpr int LOW_POTION_STREAKS[4] = {10, 20, 30, 50};
    static constexpr int SPELL_FREE_STREAKS[4] = {10, 15, 20, 30};

    // The figures of one finished level, as its statistics window shows them.
    struct Level {
        int number = 0;
        bool regular = true;
        int totalScore = 0;
        int mana = 0;
        bool potionLow = false;
        bool spellCast = false;
        int longestChain = 0;
        int highestCombo = 0;
        bool potionFilled = false;
        int blastChains = 0;  // over all levels, as the ledger heard them
        int figuresFound = 0; // over all levels
    };

    int regularCompleted = 0;
    int bonusCompleted = 0;
    int score = 0;
    int mana = 0;
    int rank = 0;
    int withoutLowPotion = 0;
    int withoutSpell = 0;
    bool trophies[PlayerProfile::TROPHY_COUNT] = {};
    bool medals[PlayerProfile::MEDAL_COUNT] = {};

    void Apply(const Level& level) {
        score = level.totalScore;
        mana = level.mana;
        while (rank < 9 && score >= RANK_THRESHOLDS[rank]) {
            ++rank;
        }
        if (level.regular && regularCompleted < level.number) {
            ++regularCompleted;
        }
        if (!level.regular && bonusCompleted < level.number - 50) {
            ++bonusCompleted;
        }
        if (level.regular) {
            withoutLowPotion = level.potionLow ? 0 : withoutLowPotion + 1;
        }
        withoutSpell = level.spellCast ? 0 : withoutSpell + 1;
        const bool won[PlayerProfile::TROPHY_COUNT] = {
            level.highestCombo >= 5, level.longestChain > 15, level.potionFilled,    level.blastChains > 100,
            level.figuresFound == 4, bonusCompleted == 5,     regularCompleted == 50};
        for (int i = 0; i < PlayerProfile::TROPHY_COUNT; ++i) {
            trophies[i] = trophies[i] || won[i];
        }
        if (!level.regular) {
            return;
        }
        for (int step = 0; step < 4; ++step) {
            medals[step] = medals[step] || level.figuresFound == step + 1;
            medals[4 + step] = medals[4 + step] || withoutLowPotion == LOW_POTION_STREAKS[step];
            // The spell-free streak also grows on bonus levels, where no medal is given, so a mark passed
            // there is given on the next regular level rather than lost.
            medals[8 + step] = medals[8 + step] || withoutSpell >= SPELL_FREE_STREAKS[step];
        }
    }
};

// Every chain and blast that took chips off a regular board poured into the potion on the screen.
bool PouredEveryTime(const CRuleLedger& ledger) {
    return ledger.Get("potion", "chips taken, poured") > 0 && ledger.Get("potion", "chips taken, not poured") == 0;
}
// The rule events a whole run must show, as the ledger names them: every one the data set lets a
// player reach through input. Returned: those that never fired.
std::vector<std::string> MissingInWholeRun(const CRuleLedger& ledger) {
    std::vector<std::string> missing;
    auto need = [&](bool fired, const std::string& what) {
        if (!fired) {
            missing.push_back(what);
        }
    };
    need(ledger.Get("combo", "3") > 0, "a combo of 3");
    need(ledger.Get("combo", "5") + ledger.Get("combo", "6") + ledger.Get("combo", "7") + ledger.Get("combo", "mega") >
             0,
         "a combo of 5 or more");
    for (const char* spell : {"swap", "shuffle", "recolour"}) {
        need(ledger.Get("spell", spell) > 0, std::string("spell ") + spell);
    }
    // Every item kind on the boards (placed by the level or created in play) is set off, broken or
    // melted somewhere.
    for (int type = CChip::TYPE_COIN; type < CChip::TYPE_COUNT; ++type) {
        const std::string name = CRuleLedger::ItemName(type);
        if (ledger.Get("item", name + " placed") + ledger.Get("item", name + " created") > 0) {
            need(ledger.Get("item", name + " gone") + ledger.Sum("item", name + " became") > 0,
                 "item " + name + " used up");
        }
    }
    for (int i = 0; i < PlayerProfile::TROPHY_COUNT; ++i) {
        need(ledger.Get("trophy", std::to_string(i)) > 0, "trophy " + std::to_string(i));
    }
    for (int i = 0; i < PlayerProfile::MEDAL_COUNT; ++i) {
        need(ledger.Get("medal", std::to_string(i)) > 0, "medal " + std::to_string(i));
    }
    need(ledger.Get("hint", CRuleLedger::Number(CGiggle::MESSAGE_POTION_LOW)) > 0, "the low-potion warning");
    // A regular level lost: its potion ran dry, the hint character offered to play it again and the
    // player took the offer.
    need(ledger.Get("potion", "ran dry: regular level") > 0, "a regular level's potion run dry");
    need(ledger.Get("restart", "offered: regular level") > 0, "the offer to play a regular level again");
    need(ledger.Get("restart", "taken: regular level") > 0, "a regular level played again on the offer");
    need(ledger.Sum("blast", "player: ") > 0, "a blast chain of the player's");
    need(PouredEveryTime(ledger), "the potion poured every time chips left the board");
    need(ledger.Get("window", "no more moves") > 0, "the no-more-moves dialog");
    for (int kind = 1; kind <= CBonusLevelSelector::BONUS_GAMES; ++kind) {
        const std::string name = "kind " + std::to_string(kind);
        need(ledger.Sum("bonus end", name + " won") > 0, "bonus " + name + " won");
        need(ledger.Sum("bonus end", name + " lost") > 0, "bonus " + name + " lost");
    }
    need(ledger.Sum("duel", "") > 0, "a duel's outcome");
    return missing;
}
std::string Listed(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) {
        list += (list.empty() ? "" : ", ") + item;
    }
    return list;
}

constexpr unsigned DEFAULT_SEED = 20261212;
// The level on which the whole run first lets the potion run low, for its warning, and leaves to play
// it again (a level played again does not end the streak of levels without a low potion).
constexpr int LOW_POTION_LEVEL = 6;
constexpr int IDLE_FRAMES = 60 * 60 * 5;
// The regular level the whole run loses once: after a few chains the player stops drawing and lets the
// potion run dry, takes the hint character's offer to play the level again, and wins it then. The
// potion of any level runs dry in far less than the time he waits at most.
constexpr int DRY_LEVEL = 25;
constexpr int DRY_AFTER_CHAINS = 3;
constexpr int DRY_FRAMES = 60 * 60 * 15;
// How long the player reads the offer to play again before he clicks its button.
constexpr int OFFER_FRAMES = 30;
// Every spell once, after the spell-free streak's medals (level 27 is the thirtieth level played); the
// level after it, a chain over fifteen for its trophy (the levels' chips rarely lie so; the recolour
// makes them).
constexpr int SPELL_LEVEL = 28;
constexpr int LONG_CHAIN_LEVEL = 29;
constexpr int LONG_CHAIN = 15;
constexpr int LONG_CHAIN_TROPHY = 1;
// From this level the player spends his mana as it comes, so that a board without a move brings the
// no-more-moves dialog (it opens only for a player who cannot pay for a swap).
constexpr int SPEND_FROM_LEVEL = 30;
constexpr int STALL_FRAMES = 60 * 60 * 15;

class PlayThroughGameTest : public GameEntryFixture {
protected:
    void SetUp() override {
        GameEntryFixture::SetUp();
        const char* seed = std::getenv("RW2_PLAYTHROUGH_SEED");
        m_seed = seed != nullptr ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : DEFAULT_SEED;
        RecordProperty("seed", std::to_string(m_seed));
    }
    void TearDown() override {
        std::printf("%s", m_ledger.Table().c_str());
        Record();
        m_ledger.Unwatch();
        GameEntryFixture::TearDown();
    }
    // With "RW2_PLAYTHROUGH_RECORD" naming a folder, the run leaves there what a change that keeps the
    // behaviour must keep byte for byte: the ledger's table and profiles.dat as the program closed it.
    // Both follow from the seed alone (no clock in them), so two builds compare with cmp.
    void Record() {
        const char* folder = std::getenv("RW2_PLAYTHROUGH_RECORD");
        if (folder == nullptr || *folder == '\0') {
            return;
        }
        std::filesystem::create_directories(folder);
        std::ofstream ledger(std::string(folder) + "/ledger.txt", std::ios::binary | std::ios::trunc);
        ledger << "seed " << m_seed << "\n" << m_ledger.Table();
        EXPECT_TRUE(ledger.good()) << "the ledger written to " << folder;
        std::error_code error;
        std::filesystem::copy_file(ProfilesPath(), std::string(folder) + "/profiles.dat",
                                   std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << "profiles.dat copied to " << folder << ": " << error.message();
    }
    void Frame() { Host()->RunFrames(1); }

    // Start-up to the main menu and a new player named by keys in the dialog it opens.
    CMainMenu* StartAsNewPlayer() {
        CGameEntry& entry = NewEntry();
        m_ledger.Watch(Host(), [this] { return m_entry != nullptr ? m_entry->GetEngine() : nullptr; });
        if (!entry.StartUp()) {
            return nullptr;
        }
        Host()->SetRandomSeed(m_seed);
        CMainMenu* menu = nullptr;
        RunUntil([&] { return (menu = Current<CMainMenu>()) != nullptr; });
        if (menu == nullptr || menu->GetNewPlayer() == nullptr) {
            return nullptr;
        }
        RunUntil([&] { return menu->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN; });
        for (int key : {'P', 'L', 'A', 'Y', 'E', 'R'}) {
            m_bot.Key(key);
        }
        m_bot.Key(HOST_KEY_ENTER);
        RunUntil([&] { return menu->GetNewPlayer() == nullptr; });
        return menu->GetNewPlayer() == nullptr ? menu : nullptr;
    }

    // ---- one step of the player, by the screen showing ----

    // Does what a player does on the current screen for a moment: plays the level, answers its windows,
    // skips a song once it has played a second, closes the trophy room, starts the next level from the
    // map. On the main menu it only waits: the test chooses there.
    void Step() {
        CFScreen* screen = Engine()->GetScreen();
        if (screen != m_screen) {
            m_screen = screen;
            m_screenFrames = 0;
            if (Current<CSongs>() != nullptr) {
                m_songs.push_back(Engine()->GetScreenQueue()->GetCurrentScreen());
            }
        }
        ++m_screenFrames;
        // The spell-free streak's medals come first; then a player stuck on a board casts a spell.
        m_bot.SetCastWhenStuck(!m_keepSpells || m_expected.medals[PlayerProfile::MEDAL_COUNT - 1]);
        if (auto* game = Current<CGameProcess>()) {
            StepGame(game);
        } else if (auto* song = Current<CSongs>()) {
            if (m_screenFrames < 60 || !m_bot.Click(song->GetSkipButton())) {
                Frame();
            }
        } else if (auto* room = Current<CTrophyRoom>()) {
            if (room->GetMessage() != nullptr) {
                if (!m_bot.Click(room->GetMessage()->GetButton(0))) {
                    Frame();
                }
            } else if (m_screenFrames < 30 || !m_bot.Click(room->GetOkButton())) {
                Frame();
            }
        } else if (auto* map = Current<CAdventureMap>()) {
            StepMap(map);
        } else if (auto* menu = Current<CMainMenu>(); menu != nullptr && m_playFromMap) {
            // Back on the main menu in the middle of the levels: the game goes on from the map.
            m_idling = false;
            m_leaving = false;
            m_stuckTurns = 0;
            menu = ReadyMenu();
            if (menu == nullptr || !m_bot.Click(menu->GetButton(CMainMenu::START_GAME))) {
                Frame();
            }
        } else {
            Frame();
        }
    }
    void StepMap(CAdventureMap* map) {
        if (map->GetQuickTour() != nullptr) {
            if (!m_bot.Click(map->GetQuickTour()->GetButton(0))) {
                Frame();
            }
            return;
        }
        CFGuiScreen* window = map->GetCongratulation();
        if (window != nullptr) {
            if (window->GetState() != CFGuiScreen::STATE_SHOWN || window->GetButtons().empty() ||
                !m_bot.Click(window->GetButtons().front())) {
                Frame();
            }
            return;
        }
        if (!m_playFromMap || map->IsRevealPending() || map->IsGliding() || !map->GetMapController()->IsEnabled() ||
            m_screenFrames < 30) {
            Frame();
            return;
        }
        m_bot.Click(map->GetPanelButton(CAdventureMap::PLAY));
        m_screenFrames = 0; // give the request its frames before another click
    }
    void StepGame(CGameProcess* game) {
        auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
        CNoMoreMoves* noMoves = parts != nullptr ? parts->GetNoMoreMoves() : nullptr;
        if (noMoves != nullptr) {
            // No chain and no spell paid for: the level is played again.
            if (noMoves->GetPhase() == CDialogLayout::PHASE_RUNNING && m_bot.Click(noMoves->GetRestartButton())) {
                ++m_restarts;
            } else {
                Frame();
            }
            return;
        }
        if (game->GetHintButton() != nullptr && !m_leaving) {
            // The potion ran dry: once the hint character's offer has shown itself the player takes it
            // and plays the level again (a game from the bonus games window goes back to the main menu).
            m_idling = false;
            m_untilDry = false;
            if (++m_offerFrames < OFFER_FRAMES || !m_bot.Click(game->GetHintButton())) {
                Frame();
            } else {
                ++m_restarts;
            }
            return;
        }
        m_offerFrames = 0;
        if (m_idling && !m_untilDry && game->GetField() != nullptr &&
            game->GetGiggle()->GetMessageId() == CGiggle::MESSAGE_POTION_LOW) {
            // The potion ran low while the player looked away: he leaves for the main menu and plays the
            // level again from the map, so the low potion counts for nothing.
            m_restarts += m_leaving ? 0 : 1;
            m_leaving = true;
        }
        if (m_leaving) {
            m_idling = false;
            StepToMainMenu(game, true);
            return;
        }
        CLevelBase* board = game->GetBoard();
        if (board == nullptr) {
            Frame();
            return;
        }
        const int state = board->GetState();
        if (state == CLevelBase::STATE_PLAY) {
            m_recorded = nullptr;
            m_duelJudged = false;
            CheckRecordAtStart();
            if (m_idleLevels.erase(CGameProcess::GetCurrentLevel()) > 0) {
                m_idling = true;
                m_idleUntil = Host()->GetFrameCount() + IDLE_FRAMES;
            }
            if (m_chainsLevel != CGameProcess::GetCurrentLevel()) {
                m_chainsLevel = CGameProcess::GetCurrentLevel();
                m_levelChains = 0;
            }
            if (m_dryLevel == m_chainsLevel && m_levelChains >= DRY_AFTER_CHAINS && CPlayerBot::IsPlayersMove(game)) {
                m_dryLevel = 0;
                m_idling = true;
                m_untilDry = true;
                m_idleUntil = Host()->GetFrameCount() + DRY_FRAMES;
            }
        }
        if (m_idling) {
            // The player looks away: the potion drains through its warning until the hint character
            // offers to play the level again (or a bonus game's ghosts catch the figure).
            if ((state != CLevelBase::STATE_PLAY && state != CLevelBase::STATE_IDLE) ||
                Host()->GetFrameCount() > m_idleUntil) {
                m_idling = false;
                m_untilDry = false;
            } else if (!m_bot.AnswerTutorial(game->GetField())) {
                Frame();
            }
            return;
        }
        if (state == CLevelBase::STATE_STATISTICS || state == CLevelBase::STATE_AFTER_LEVEL) {
            if (state == CLevelBase::STATE_STATISTICS && m_recorded != board) {
                Record(game, board);
                m_recorded = board;
            }
            if (!AnswerEndWindow(game, board)) {
                Frame();
            }
            return;
        }
        if (auto* bonus = dynamic_cast<CBonusBoard*>(board)) {
            if (state == CLevelBase::STATE_PLAY && bonus->GetTutorialStep() != 0) {
                m_bot.ClickAt(300, 100); // the lesson's window
            } else if (state == CLevelBase::STATE_PLAY) {
                EXPECT_TRUE(m_bot.PlayBonusMove(bonus)) << "a bot for bonus kind " << bonus->GetBonusKind();
            } else {
                Frame();
            }
            return;
        }
        if (auto* field = dynamic_cast<CGameField*>(board)) {
            if (field->GetState() == CGameField::STATE_DUEL_INTRO || field->GetState() == CGameField::STATE_EVENT) {
                if (!m_bot.AnswerWindow(field)) {
                    Frame();
                }
                return;
            }
        }
        if (CPlayerBot::IsPlayersMove(game) && CastPlanned(game)) {
            return;
        }
        if (m_spendFrom > 0 && CGameProcess::GetCurrentLevel() >= m_spendFrom &&
            CGameProcess::GetCurrentLevel() <= 50 && CPlayerBot::IsPlayersMove(game) &&
            m_ledger.Get("window", "no more moves") == 0 && m_chainsSinceSpell > 0 && SpendMana(game)) {
            m_chainsSinceSpell = 0;
            return;
        }
        if (CGameProcess::GetCurrentLevel() == m_longChainLevel && CPlayerBot::IsPlayersMove(game) &&
            !Player()->HasTrophy(LONG_CHAIN_TROPHY)) {
            // A chain over fifteen, built with the recolour where the board has none.
            if (m_bot.BuildLongChain(game->GetField(), CMagicScroll::GetInstance(), game->GetMana(0), LONG_CHAIN + 1)) {
                return;
            }
        }
        const CPlayerBot::Turn turn = m_bot.PlayTurn(game);
        m_chains += turn == CPlayerBot::TURN_CHAIN ? 1 : 0;
        m_levelChains += turn == CPlayerBot::TURN_CHAIN ? 1 : 0;
        m_chainsSinceSpell += turn == CPlayerBot::TURN_CHAIN ? 1 : 0;
        // Stuck while he keeps his spells: the player leaves and plays the level again from the map.
        m_stuckTurns = turn == CPlayerBot::TURN_STUCK ? m_stuckTurns + 1 : 0;
        m_leaving = m_leaving || m_stuckTurns > 60;
    }
    // The player spends his mana on a spell after each chain while he can pay for a swap (the dearest
    // spell he can pay for first), so a board without a move finds him unable to pay for one. True when
    // it cast.
    bool SpendMana(CGameProcess* game) {
        CMagicScroll* scroll = CMagicScroll::GetInstance();
        for (int spell : {CMagicScroll::SPELL_RECOLOUR, CMagicScroll::SPELL_SHUFFLE, CMagicScroll::SPELL_SWAP}) {
            const int cost = CMagicScroll::GetCost(spell);
            if (cost > 0 && game->GetMana(0) >= cost && m_bot.Cast(game->GetField(), scroll, spell)) {
                return true;
            }
        }
        return false;
    }
    // The spells planned for the level, cast as the player's first moves there. True when it cast.
    bool CastPlanned(CGameProcess* game) {
        const int level = CGameProcess::GetCurrentLevel();
        auto plan = m_spellPlan.find(level);
        CMagicScroll* scroll = CMagicScroll::GetInstance();
        if (plan != m_spellPlan.end()) {
            const int spell = plan->second.front();
            plan->second.erase(plan->second.begin());
            if (plan->second.empty()) {
                m_spellPlan.erase(plan);
            }
            if (game->GetMana(0) >= CMagicScroll::GetCost(spell) && CMagicScroll::GetCost(spell) > 0) {
                m_bot.Cast(game->GetField(), scroll, spell);
            }
            return true;
        }
        return false;
    }
    // The windows at a level's end: the statistics, rank, trophies and medals, a duel's outcome (a lost
    // duel is left, not replayed).
    bool AnswerEndWindow(CGameProcess* game, CLevelBase* board) {
        CBoardMessage* message = board->GetMessage();
        if (message == nullptr || message->GetPhase() != CBoardMessage::PHASE_WAITING) {
            return false; // no window, or one still opening or already closing
        }
        if (game->IsDuel() && !m_duelJudged) {
            m_duelJudged = true;
            JudgeDuel(game, board);
        }
        bool lostDuel = game->IsDuel() && !CDuelEndView::IsWin(m_duelOutcome);
        if (m_bot.AnswerWindow(board, lostDuel ? 1 : 0)) {
            return true;
        }
        // A bonus statistics window or award window without buttons: its OK is its object 0.
        if (m_screenFrames % 10 == 0) {
            CFAnimation* window = message->GetAnimation();
            CFVector ok = window->GetObjectPosition(0, window->GetCurrentFrame());
            m_bot.ClickAt(ok.x, ok.y);
            return true;
        }
        return false;
    }

    // ---- the account ----

    void Record(CGameProcess* game, CLevelBase* board) {
        PlayerProfile* player = Player();
        ASSERT_NE(player, nullptr);
        auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
        auto* field = dynamic_cast<CGameField*>(board);
        if (game->IsDuel()) {
            return; // judged as the player reads its end (JudgeDuel)
        }
        ExpectedRecord::Level level;
        level.number = CGameProcess::GetCurrentLevel();
        level.regular = field != nullptr;
        level.totalScore = game->GetScoreKeeper()->GetTotal(0);
        level.mana = game->GetMana(0);
        level.potionLow = parts != nullptr && parts->GetPotion() != nullptr && parts->GetPotion()->WasLowReached();
        level.spellCast = board->IsSpellCast();
        level.longestChain = field != nullptr ? field->GetLongestChain() : 0;
        level.highestCombo = player->GetLevelHighestCombo();
        level.potionFilled = player->WasPotionFilled();
        level.blastChains = PlayersBlastChains();
        level.figuresFound = player->GetSpecialFiguresFound();
        m_expected.Apply(level);
        m_levels.push_back(level.number);
        m_checkPending = true;
    }
    // A duel's end as the player reads it when its first window asks him (DuelEndView.h): the window
    // tells the outcome those figures give, and a win keeps the duel's score and the mana shown with the
    // strength's bonus, nothing else.
    void JudgeDuel(CGameProcess* game, CLevelBase* board) {
        static const int MANA_BONUS[5] = {100, 0, 150, 0, 250};
        auto* field = dynamic_cast<CGameField*>(board);
        ASSERT_NE(field, nullptr);
        const CDuelEndView view = CDuelEndView::Read(Engine(), field);
        ASSERT_TRUE(view.readable) << view.Describe();
        ASSERT_GT(view.goalsShown[0], 0) << view.Describe();
        ASSERT_GT(view.goalsShown[1], 0) << view.Describe();
        m_duelOutcome = view.Outcome(m_duelStrength);
        ASSERT_NE(m_duelOutcome, CDuelEndView::NO_OUTCOME)
            << "the duel ended for a reason the player sees: " << view.Describe();
        EXPECT_EQ(board->GetMessage()->GetAnimation()->GetModuleName(), CDuelEndView::Window(m_duelOutcome))
            << view.Describe();
        if (CDuelEndView::IsWin(m_duelOutcome)) {
            m_expected.score = game->GetScoreKeeper()->GetTotal(0);
            m_expected.mana = view.mana[0] + MANA_BONUS[m_duelStrength];
        }
    }
    // Once the next level takes moves, the player's record holds what the last level gave.
    void CheckRecordAtStart() {
        if (!m_checkPending) {
            return;
        }
        m_checkPending = false;
        SCOPED_TRACE("after level " + std::to_string(m_levels.back()));
        ExpectRecord(*Player());
    }
    // The chains the player drew through a blast item, as the ledger heard them go off.
    int PlayersBlastChains() const { return m_ledger.Sum("blast", "player: "); }
    void ExpectRecord(const PlayerProfile& player) const {
        EXPECT_EQ(player.GetBlastChains(), PlayersBlastChains());
        EXPECT_EQ(player.GetRegularLevelsCompleted(), m_expected.regularCompleted);
        EXPECT_EQ(player.GetBonusLevelsCompleted(), m_expected.bonusCompleted);
        EXPECT_EQ(player.GetTotalScore(), m_expected.score);
        EXPECT_EQ(player.GetRank(), m_expected.rank);
        EXPECT_EQ(player.GetLevelsWithoutLowPotion(), m_expected.withoutLowPotion);
        EXPECT_EQ(player.GetLevelsWithoutSpell(), m_expected.withoutSpell);
        for (int i = 0; i < PlayerProfile::TROPHY_COUNT; ++i) {
            EXPECT_EQ(player.HasTrophy(i), m_expected.trophies[i]) << "trophy " << i;
        }
        for (int i = 0; i < PlayerProfile::MEDAL_COUNT; ++i) {
            EXPECT_EQ(player.HasMedal(i), m_expected.medals[i]) << "medal " << i;
        }
    }

    // ---- the parts of the run ----

    // From the main menu's start through the first song and the map into the regular levels, played
    // until `regularLevels` are completed and the game has left the level (the next level, a song, the
    // trophy room or the map shows).
    void PlayLevels(CMainMenu* menu, int regularLevels, int frameLimit) {
        m_bot.Click(menu->GetButton(CMainMenu::START_GAME));
        m_playFromMap = true;
        const int start = Host()->GetFrameCount();
        int lastWin = start;
        std::size_t won = m_levels.size();
        while (Host()->GetFrameCount() - start < frameLimit) {
            Step();
            if (m_levels.size() != won) {
                won = m_levels.size();
                lastWin = Host()->GetFrameCount();
            }
            // A level no one wins in a quarter of an hour of play stops the run at once.
            ASSERT_LT(Host()->GetFrameCount() - lastWin, STALL_FRAMES)
                << "level " << CGameProcess::GetCurrentLevel() << " is not won; " << Summary();
            if (m_expected.regularCompleted >= regularLevels && Current<CGameProcess>() != nullptr &&
                CGameProcess::GetCurrentLevel() != regularLevels && !m_checkPending) {
                break;
            }
            if (m_expected.regularCompleted >= regularLevels && Current<CAdventureMap>() != nullptr) {
                break;
            }
            if (HasFatalFailure()) {
                return;
            }
        }
        m_playFromMap = false;
        ASSERT_EQ(m_expected.regularCompleted, regularLevels)
            << "frames: " << Host()->GetFrameCount() - start << ", levels: " << m_levels.size();
    }
    // One step from a level towards the main menu by the in-game menu: its button (once the player
    // may move, or `now`), its main menu button, the question's yes.
    void StepToMainMenu(CGameProcess* game, bool now) {
        auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
        CIngameMenu* menu = parts != nullptr ? parts->GetMenu() : nullptr;
        if (menu == nullptr) {
            if (!(now || CPlayerBot::IsPlayersMove(game)) || !m_bot.Click(game->GetMenuButton())) {
                now ? Frame() : Step();
            }
        } else if (menu->GetConfirm() != nullptr) {
            if (!m_bot.Click(menu->GetConfirm()->GetYesButton())) {
                Frame();
            }
        } else if (menu->GetPhase() != CDialogLayout::PHASE_RUNNING ||
                   !m_bot.Click(menu->GetButton(CIngameMenu::TAG_MAIN_MENU))) {
            Frame();
        }
    }
    // From a level or the map back to the main menu, by the in-game menu or the map's panel.
    CMainMenu* BackToMainMenu() {
        for (int i = 0; i < 6000 && Current<CMainMenu>() == nullptr; ++i) {
            if (auto* game = Current<CGameProcess>()) {
                StepToMainMenu(game, false);
            } else if (auto* map = Current<CAdventureMap>()) {
                if (map->GetQuickTour() != nullptr || map->GetCongratulation() != nullptr ||
                    !map->GetMapController()->IsEnabled() || m_screenFrames < 30 ||
                    !m_bot.Click(map->GetPanelButton(CAdventureMap::MAIN_MENU))) {
                    Step();
                }
            } else {
                Step();
            }
        }
        return ReadyMenu();
    }
    // The main menu once it takes clicks (each return to it builds a new one), or null; the bonus games
    // window, open again after a bonus game from it, is closed with its button.
    CMainMenu* ReadyMenu() {
        CMainMenu* menu = nullptr;
        RunUntil([&] {
            menu = Current<CMainMenu>();
            CBonusLevelSelector* selector = menu != nullptr ? menu->GetBonusSelector() : nullptr;
            if (selector != nullptr && selector->GetState() == CBonusLevelSelector::STATE_OPEN) {
                m_bot.Click(selector->GetCloseButton());
            }
            return menu != nullptr && !menu->HasChild() && menu->GetButton(CMainMenu::START_GAME) != nullptr;
        });
        // A player clicks once the buttons have come to rest: the menu's parts may still be moving in.
        float last[4] = {};
        int still = 0;
        for (int frame = 0; frame < 600 && menu != nullptr && menu == Current<CMainMenu>() && still < 10; ++frame) {
            float rect[4] = {};
            menu->GetButton(CMainMenu::START_DUEL)->GetRect(&rect[0], &rect[1], &rect[2], &rect[3]);
            still = std::equal(rect, rect + 4, last) ? still + 1 : 0;
            std::copy(rect, rect + 4, last);
            Frame();
        }
        return Current<CMainMenu>();
    }
    // Bonus game `i` (0..4) from the main menu's selector, played to its end and back to the menu;
    // with `idleFirst` the player first lets it run without him (the game times out and is played
    // again, or its ghosts end it).
    void PlayFromSelector(int i, bool idleFirst = false) {
        SCOPED_TRACE("bonus game " + std::to_string(i + 1) + " from the selector");
        CMainMenu* menu = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (menu = Current<CMainMenu>()) != nullptr; }));
        const PlayerProfile before = *Player();
        if (menu->GetBonusSelector() == nullptr) {
            ASSERT_TRUE(RunUntil([&] { return !menu->HasChild(); }));
            Host()->RunFrames(30);
            ASSERT_TRUE(m_bot.Click(menu->GetButton(CMainMenu::BONUS_GAMES)));
        }
        CBonusLevelSelector* selector = menu->GetBonusSelector();
        ASSERT_NE(selector, nullptr);
        ASSERT_TRUE(RunUntil([&] { return selector->GetState() == CBonusLevelSelector::STATE_OPEN; }));
        if (idleFirst) {
            m_idleLevels.insert(51 + i);
        }
        ASSERT_TRUE(m_bot.Click(selector->GetLevelButton(i)));
        ASSERT_TRUE(RunUntil([&] { return Current<CGameProcess>() != nullptr; }));
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), 51 + i);
        for (int frame = 0; frame < 60 * 60 * 15 && Current<CMainMenu>() == nullptr; ++frame) {
            Step();
            ASSERT_FALSE(HasFatalFailure());
        }
        m_idling = false;
        m_leaving = false;
        ASSERT_NE(Current<CMainMenu>(), nullptr) << "a bonus game from the selector returns to the menu";
        if (idleFirst && !m_checkPending) {
            // Played again after the game timed out, which leads a game from the window back to the
            // main menu: nothing changed.
            EXPECT_EQ(Player()->GetTotalScore(), before.GetTotalScore());
            ASSERT_NE(ReadyMenu(), nullptr);
            return;
        }
        EXPECT_NE(Current<CMainMenu>()->GetBonusSelector(), nullptr) << "with the bonus games window open";
        // A game from the selector adds no bonus progress.
        EXPECT_EQ(Player()->GetBonusProgress(), before.GetBonusProgress());
        ASSERT_TRUE(m_checkPending) << "the game reached its statistics";
        m_checkPending = false;
        ExpectRecord(*Player());
        Host()->RunFrames(30);
    }
    // A duel from the main menu at a computer strength, played to its end (won or left) and back to
    // the menu. True when the player won.
    bool PlayDuel(int aiLevel, float slider, int level) {
        SCOPED_TRACE("duel at strength " + std::to_string(aiLevel));
        m_duelStrength = aiLevel;
        m_duelOutcome = CDuelEndView::NO_OUTCOME;
        CMainMenu* menu = ReadyMenu();
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) {
            return false;
        }
        EXPECT_TRUE(m_bot.Click(menu->GetButton(CMainMenu::START_DUEL)));
        CDuelOptions* options = menu->GetDuelOptions();
        EXPECT_NE(options, nullptr);
        if (options == nullptr) {
            return false;
        }
        EXPECT_TRUE(RunUntil([&] { return options->GetStartButton() != nullptr; }));
        if (slider != options->GetSlider()->GetValue()) {
            m_bot.Slide(options->GetSlider(), slider);
        }
        EXPECT_EQ(options->GetSlider()->GetValue(), slider);
        m_bot.Click(options->GetStartButton());
        EXPECT_TRUE(RunUntil([&] { return Current<CGameProcess>() != nullptr; }));
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), level);
        const int chainsBefore = m_chains;
        for (int frame = 0; frame < 60 * 60 * 20 && Current<CMainMenu>() == nullptr; ++frame) {
            Step();
            if (HasFatalFailure()) {
                return false;
            }
        }
        const bool won = CDuelEndView::IsWin(m_duelOutcome);
        EXPECT_NE(m_duelOutcome, CDuelEndView::NO_OUTCOME) << "the duel's end was read";
        EXPECT_NE(Current<CMainMenu>(), nullptr) << "the duel ended and led back to the menu";
        EXPECT_GT(m_chains - chainsBefore, 3) << "the player played his side";
        EXPECT_EQ(Player()->GetTotalScore(), m_expected.score);
        EXPECT_EQ(Player()->GetLastMana(), m_expected.mana);
        Host()->RunFrames(30);
        return won;
    }
    // The end: the program closes, profiles.dat holds the account, the log holds no error and no window
    // the data set lacks.
    void CloseAndCheck() {
        Host()->RequestClose();
        EXPECT_TRUE(Host()->RunFrames(5));
        EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
        std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
        ASSERT_EQ(file.size(), ProfilesFileImage::SIZE);
        PlayerProfile saved;
        std::memcpy(saved.bytes, file.data() + ProfilesFileHeader::SIZE, PlayerProfile::SIZE);
        EXPECT_EQ(saved.GetName(), "PLAYER");
        ExpectRecord(saved);
        EXPECT_EQ(saved.GetLastMana(), m_expected.mana);
        std::string log = ReadTextFile(LogPath());
        EXPECT_EQ(log.find("[E]"), std::string::npos) << log;
        EXPECT_EQ(log.find("[Fatal"), std::string::npos) << log;
        EXPECT_EQ(log.find("no window"), std::string::npos) << "every window the game opens is in the data set\n"
                                                            << log;
    }
    std::string Summary() const {
        std::string levels;
        for (int level : m_levels) {
            levels += std::to_string(level) + " ";
        }
        std::string songs;
        for (int song : m_songs) {
            songs += std::to_string(song) + " ";
        }
        return "seed " + std::to_string(m_seed) + "\nlevels won: " + levels + "\nsongs: " + songs + "\nchains " +
               std::to_string(m_chains) + ", spells " + std::to_string(m_ledger.Sum("spell")) + ", restarts " +
               std::to_string(m_restarts) + ", frames " + std::to_string(Host()->GetFrameCount()) + ", score " +
               std::to_string(m_expected.score) + ", rank " + std::to_string(m_expected.rank) + ", mana " +
               std::to_string(m_expected.mana) + "\ntrophies " + Won(m_expected.trophies, PlayerProfile::TROPHY_COUNT) +
               ", medals " + Won(m_expected.medals, PlayerProfile::MEDAL_COUNT);
    }
    static std::string Won(const bool* won, int count) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            list += won[i] ? std::to_string(i) + " " : std::string();
        }
        return list.empty() ? "none" : list;
    }

    unsigned m_seed = DEFAULT_SEED;
    CRuleLedger m_ledger;
    ExpectedRecord m_expected;
    CFScreen* m_screen = nullptr;
    int m_screenFrames = 0;
    bool m_playFromMap = false;
    const CLevelBase* m_recorded = nullptr;
    bool m_duelJudged = false; // the duel's end was read off the screen
    int m_duelStrength = 0;
    int m_duelOutcome = CDuelEndView::NO_OUTCOME; // as the player reads it
    bool m_checkPending = false;
    std::vector<int> m_levels; // in the order they were won
    std::vector<int> m_songs;  // the songs' screen numbers, in the order they played
    int m_chains = 0;
    int m_restarts = 0;
    int m_offerFrames = 0;      // frames the offer to play the level again has been open
    std::set<int> m_idleLevels; // levels on which the player first lets the potion run dry
    bool m_idling = false;
    bool m_untilDry = false;   // he waits for the offer to play again, through the low-potion warning
    int m_dryLevel = 0;        // the regular level he loses so, once
    int m_chainsLevel = 0;     // the level being played ...
    int m_levelChains = 0;     // ... and the chains drawn on it
    int m_idleUntil = 0;       // a game that never runs out (or never ends) is played after all
    bool m_keepSpells = false; // no spell before the spell-free streak's last medal
    bool m_leaving = false;    // on the way to the main menu, to play the level again from the map
    int m_stuckTurns = 0;
    std::map<int, std::vector<int>> m_spellPlan; // level: the spells cast there first, in order
    int m_longChainLevel = 0;                    // the level on which the player builds a long chain
    int m_spendFrom = 0; // from this level on the player spends his mana until a board leaves him stuck
    int m_chainsSinceSpell = 0;
};

// Levels 1 to 5 with the first bonus level after level 4, the first bonus game again from the
// selector, and a duel at the lowest strength.
TEST_F(PlayThroughGameTest, ShortFormFromAFreshStart) {
    CMainMenu* menu = StartAsNewPlayer();
    ASSERT_NE(menu, nullptr);
    m_spellPlan = {{56, {CMagicScroll::SPELL_SHUFFLE}}}; // in the duel
    // Bonus level 1 follows level 4; it leads on to level 5.
    PlayLevels(menu, 5, 60 * 60 * 40);
    ASSERT_FALSE(HasFatalFailure()) << Summary();
    ASSERT_EQ(m_expected.bonusCompleted, 1) << Summary();
    ASSERT_NE(BackToMainMenu(), nullptr) << Summary();
    PlayFromSelector(0);
    ASSERT_FALSE(HasFatalFailure()) << Summary();
    PlayDuel(0, 0.0f, 56);
    EXPECT_EQ(m_levels, (std::vector<int>{1, 2, 3, 4, 51, 5, 51})) << Summary();
    EXPECT_EQ(m_songs, std::vector<int>{10}) << "the first song";
    CloseAndCheck();
    std::printf("%s\n", Summary().c_str());
    EXPECT_GT(m_ledger.Sum("combo"), 0) << "a combo was made";
    EXPECT_GT(m_ledger.Sum("spell"), 0) << "a spell was cast";
    EXPECT_GT(m_ledger.Sum("trophy"), 0) << "a trophy was won";
    EXPECT_TRUE(PouredEveryTime(m_ledger)) << m_ledger.Table();
}

// Every regular level from 1 to 50 in order with the five bonus levels between them (level 25 lost once
// to a dry potion and won on the offer to play it again), every song, the five bonus games from the
// selector and a duel at each strength. Run by tests/game/play-through.
TEST_F(PlayThroughGameTest, DISABLED_WholeGameFromAFreshStart) {
    CMainMenu* menu = StartAsNewPlayer();
    ASSERT_NE(menu, nullptr);
    m_idleLevels = {LOW_POTION_LEVEL};
    m_dryLevel = DRY_LEVEL;
    m_keepSpells = true;
    m_spellPlan = {
        {SPELL_LEVEL, {CMagicScroll::SPELL_SWAP, CMagicScroll::SPELL_RECOLOUR, CMagicScroll::SPELL_SHUFFLE}}};
    m_longChainLevel = LONG_CHAIN_LEVEL;
    m_spendFrom = SPEND_FROM_LEVEL;
    PlayLevels(menu, 50, 60 * 60 * 60 * 4);
    ASSERT_FALSE(HasFatalFailure()) << Summary();
    std::vector<int> order;
    for (int level = 1; level <= 50; ++level) {
        order.push_back(level);
        if (level % 10 == 4) {
            order.push_back(51 + level / 10);
        }
    }
    EXPECT_EQ(m_levels, order) << Summary();
    EXPECT_EQ(m_songs, (std::vector<int>{10, 11, 12, 13, 14, 15})) << Summary();
    EXPECT_EQ(m_expected.bonusCompleted, 5);
    EXPECT_TRUE(m_expected.trophies[5]) << "five bonus levels";
    EXPECT_TRUE(m_expected.trophies[6]) << "fifty levels";
    ASSERT_NE(BackToMainMenu(), nullptr) << Summary();
    for (int i = 0; i < CBonusLevelSelector::BONUS_GAMES; ++i) {
        PlayFromSelector(i, true);
        ASSERT_FALSE(HasFatalFailure()) << Summary();
        PlayFromSelector(i);
        ASSERT_FALSE(HasFatalFailure()) << Summary();
    }
    PlayDuel(0, 0.0f, 56);
    PlayDuel(2, 0.5f, 57);
    PlayDuel(4, 1.0f, 58);
    CloseAndCheck();
    std::printf("%s\n", Summary().c_str());
    EXPECT_EQ(Listed(MissingInWholeRun(m_ledger)), "") << "rule events that never fired";
}

} // namespace
