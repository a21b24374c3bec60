// A ledger of the rule events a player sees or hears in a whole-game run, counted from outside the game
// logic after every frame: the sounds played through the host, the effects and named parts started,
// the hint windows opened, the tutorial windows, the spells cast, item kinds created and set off,
// shields and ice broken, combos by size (their popups), the chains that set off a blast item (heard
// as the blast, by the side that drew them), the potion poured or not as chips leave the board, a
// potion run dry, the offer to play the level again and the level started again from it, trophies,
// medals and rank changes as the player's record shows them, each bonus game's end and each duel's
// outcome. The boards and the record are only read. It prints as a table; a run checks that the
// events it must reach are there.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/bonus/CBonusBoard.h"
#include "game/play/bonus/CBonusLevel1.h"
#include "game/play/bonus/CBonusLevel2.h"
#include "game/play/bonus/CBonusLevel3.h"
#include "game/play/bonus/CBonusLevel4.h"
#include "game/play/bonus/CBonusLevel5.h"
#include "game/play/dialogs/CNoMoreMoves.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/headless/CHeadlessHost.h"

class CRuleLedger {
public:
    using Key = std::pair<std::string, std::string>; // (kind of event, event)

    // Watches every frame of the host from now on, the engine's screens through `engine` (null while
    // there is none).
    void Watch(CHeadlessHost* host, std::function<CFEngine*()> engine) {
        m_host = host;
        m_engine = std::move(engine);
        s_current = this;
        CGameProcess::SetBoardFactory(&CRuleLedger::MakeBoard);
        CFAnimation::SetStartObserver(&CRuleLedger::OnEffectStart);
        host->SetFrameObserver([this] { Observe(); });
    }
    void Unwatch() {
        if (m_host != nullptr) {
            m_host->SetFrameObserver(nullptr);
        }
        CFAnimation::SetStartObserver(nullptr);
        CGameProcess::SetBoardFactory(&CGameProcess::CreateBoard);
        s_current = nullptr;
        m_host = nullptr;
    }
    ~CRuleLedger() {
        if (s_current == this) {
            Unwatch();
        }
    }

    void Count(const std::string& kind, const std::string& event) {
        if (++m_counts[Key(kind, event)] == 1) {
            m_first[Key(kind, event)] = CGameProcess::GetCurrentLevel();
        }
    }
    int Get(const std::string& kind, const std::string& event) const {
        auto it = m_counts.find(Key(kind, event));
        return it != m_counts.end() ? it->second : 0;
    }
    // The events of a kind whose names start with `prefix`, summed.
    int Sum(const std::string& kind, const std::string& prefix = std::string()) const {
        int sum = 0;
        for (const auto& entry : m_counts) {
            if (entry.first.first == kind && entry.first.second.compare(0, prefix.size(), prefix) == 0) {
                sum += entry.second;
            }
        }
        return sum;
    }
    const std::map<Key, int>& GetCounts() const { return m_counts; }

    // The ledger as a table, one event a line, grouped by kind; effects and sounds last (they are many).
    std::string Table() const {
        std::string table = "rule ledger\n";
        char line[160];
        std::snprintf(line, sizeof line, "  %-10s %-44s %8s  %s\n", "kind", "event", "count", "first at level");
        table += line;
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& entry : m_counts) {
                bool bulk = entry.first.first == "effect" || entry.first.first == "sound";
                if (bulk != (pass == 1)) {
                    continue;
                }
                std::snprintf(line, sizeof line, "  %-10s %-44s %8d  %d\n", entry.first.first.c_str(),
                              entry.first.second.c_str(), entry.second, m_first.at(entry.first));
                table += line;
            }
        }
        return table;
    }

    // Numbers in names padded, so they sort in order.
    static std::string Number(int n) {
        char text[16];
        std::snprintf(text, sizeof text, "%2d", n);
        return text;
    }
    static std::string ItemName(int type) {
        static const char* const NAMES[CChip::TYPE_COUNT] = {
            "plain",   "coin",  "star",    "explode",          "match line",   "runeweave",
            "roller",  "shift", "tornado", "wooden shield",    "metal shield", "light freezer",
            "freezer", "horn",  "wall",    "hit metal shield", "rip",          "hit rip"};
        return type >= 0 && type < CChip::TYPE_COUNT ? NAMES[type] : "type " + std::to_string(type);
    }
    static std::string DuelOutcomeName(int outcome) {
        static const char* const NAMES[6] = {"won",          "won, no moves left", "lost, no moves left",
                                             "lost on mana", "lost on goals",      "lost on either"};
        return outcome >= 0 && outcome < 6 ? NAMES[outcome] : "outcome " + std::to_string(outcome);
    }

private:
    static void OnEffectStart(const std::string& effect, const std::string& part) {
        if (s_current == nullptr) {
            return;
        }
        s_current->Count("effect", part.empty() ? effect : effect + ":" + part);
        // The potion's liquid shows each pour.
        s_current->m_poured = s_current->m_poured || (effect == "liquid" && part == "add");
        if (effect == "combo") {
            // The combo popup: part "combo_<n>" up to its largest size, "mega_combo" beyond.
            s_current->Count("combo", part == "mega_combo" ? "mega" : part.substr(part.find('_') + 1));
        }
    }

    // The real boards, each counted as it is made.
    static CLevelBase* MakeBoard(CPlayScene& scene, int bonusKind, bool isDuel, int aiLevel) {
        ++s_boardsMade;
        return CGameProcess::CreateBoard(scene, bonusKind, isDuel, aiLevel);
    }

    void Observe() {
        ObserveSounds();
        m_pouredInFrame = m_poured;
        m_poured = false;
        CFEngine* engine = m_engine ? m_engine() : nullptr;
        ObserveProfile();
        auto* game = engine != nullptr ? dynamic_cast<CGameProcess*>(engine->GetScreen()) : nullptr;
        CLevelBase* board = game != nullptr ? game->GetBoard() : nullptr;
        // A board is new by its making, not by its address: the next level's board may be made where the
        // last one was freed.
        if (board != m_board || s_boardsMade != m_boardNumber) {
            // A board made again for the level whose potion ran dry, on the offer to play it again.
            if (board != nullptr && !m_offer.empty() && CGameProcess::GetCurrentLevel() == m_offerLevel) {
                Count("restart", "taken: " + m_offer);
            }
            m_offer.clear();
            m_board = board;
            m_boardNumber = s_boardsMade;
            m_chips.clear();
            m_boardEnded = false;
            m_timeOutCounted = false;
            m_placed = false;
            m_tip = 0;
            m_dryCounted = false;
            m_chainItem = -1;
        }
        ObserveHints(game);
        if (board == nullptr) {
            m_noMoves = false;
            return;
        }
        ObservePotion(game, board);
        auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
        bool noMoves = parts != nullptr && parts->GetNoMoreMoves() != nullptr;
        if (noMoves && !m_noMoves) {
            Count("window", "no more moves");
        }
        m_noMoves = noMoves;
        if (auto* field = dynamic_cast<CGameField*>(board)) {
            ObserveField(field);
        } else if (auto* bonus = dynamic_cast<CBonusBoard*>(board)) {
            ObserveBonus(game, bonus);
        }
        if (!m_boardEnded && board->GetState() == CLevelBase::STATE_STATISTICS && game->IsDuel()) {
            m_boardEnded = true;
            Count("duel",
                  "strength " + std::to_string(board->GetAiLevel()) + ": " + DuelOutcomeName(board->GetDuelOutcome()));
        }
    }
    // Sounds by file: the host's record names the file where a sample is loaded and the handle where it
    // is played. The record is emptied as it is read, so a long run stays small.
    void ObserveSounds() {
        m_frameSounds.clear();
        for (const CHeadlessHost::SoundCall& call : m_host->GetSoundCalls()) {
            // Effects and streams number their handles apart: a stream's handle may equal an effect's.
            const bool stream = call.op == "LoadStream" || call.op == "PlayStream";
            if (call.op == "LoadEffect" || call.op == "LoadStream") {
                m_samples[{stream, call.result}] = call.file.substr(call.file.find_last_of('/') + 1);
            } else if (call.op == "PlayEffect" || call.op == "PlayStream") {
                auto it = m_samples.find({stream, call.handle});
                const std::string sample = it != m_samples.end() ? it->second : "handle " + std::to_string(call.handle);
                Count("sound", sample);
                m_frameSounds.insert(sample);
                // A spell is heard as it takes effect, the computer's in a duel as well as the player's.
                for (const auto& spell : SPELL_SOUNDS) {
                    if (sample == spell.first) {
                        Count("spell", spell.second);
                    }
                }
            }
        }
        m_host->ClearSoundCalls();
    }
    void ObserveProfile() {
        const PlayerProfile* player = PlayServices::CurrentProfile();
        if (player == nullptr) {
            m_player = PlayerProfile();
            return;
        }
        for (int i = 0; i < PlayerProfile::TROPHY_COUNT; ++i) {
            if (player->HasTrophy(i) && !m_player.HasTrophy(i)) {
                Count("trophy", std::to_string(i));
            }
        }
        for (int i = 0; i < PlayerProfile::MEDAL_COUNT; ++i) {
            if (player->HasMedal(i) && !m_player.HasMedal(i)) {
                Count("medal", std::to_string(i));
            }
        }
        if (player->GetRank() != m_player.GetRank() && player->GetName() == m_player.GetName()) {
            Count("rank", std::to_string(m_player.GetRank()) + " to " + std::to_string(player->GetRank()));
        }
        m_player = *player;
    }
    // A hint window opens when the character shows a new window or another message in it.
    void ObserveHints(CGameProcess* game) {
        CGiggle* giggle = game != nullptr ? game->GetGiggle() : nullptr;
        CFAnimation* window = giggle != nullptr ? giggle->GetWindow() : nullptr;
        int id = giggle != nullptr ? giggle->GetMessageId() : -1;
        const int opened = CGiggle::GetWindowsOpened();
        if (window != nullptr && id >= 0 && (opened != m_hintWindows || id != m_hintId)) {
            Count("hint", Number(id));
            auto* bonus = dynamic_cast<CBonusBoard*>(game->GetBoard());
            // One loss a board: the offer may be built again for a frame while the board is replaced.
            if (id == CGiggle::MESSAGE_RESTART && !m_timeOutCounted) {
                m_timeOutCounted = true;
                if (bonus != nullptr) {
                    Count("bonus end", "kind " + std::to_string(bonus->GetBonusKind()) + " lost: time out");
                } else {
                    Count("level end", "lost: time out");
                }
            }
        }
        m_hintWindows = opened;
        m_hintId = id;
    }
    void ObserveField(CGameField* field) {
        int tip = field->GetTutorialStep();
        if (tip != m_tip && tip != 0) {
            Count("tutorial", Number(tip));
        }
        m_tip = tip;
        ObserveChainSounds(field);
        // Chips by their serial, never by address (a new chip may take a freed one's memory): a new item, a chip whose
        // type changed (a shield hit or broken, ice melted), an item gone while the board plays on (set off, or taken
        // in a chain or a blast).
        std::map<std::uint64_t, int> now;
        for (const CBoardCell* cell : field->GetCells()) {
            const CChip* chip = cell->GetChip();
            if (chip != nullptr) {
                now[chip->GetSerial()] = chip->GetType();
            }
        }
        const int state = field->GetState();
        const bool playing = state == CLevelBase::STATE_PLAY || state == CGameField::STATE_COMPUTER ||
                             state == CGameField::STATE_COLLAPSE || state == CGameField::STATE_REFILL ||
                             state == CGameField::STATE_ITEM_EFFECT || state == CGameField::STATE_ITEM_MOTION ||
                             state == CGameField::STATE_WAIT_CHARACTER;
        if (!playing) {
            m_chips = std::move(now); // the board filling, or going at the level's end
            return;
        }
        if (!m_placed) {
            // What the level placed, as the board first takes moves.
            m_placed = true;
            for (const auto& entry : now) {
                if (entry.second != CChip::TYPE_PLAIN) {
                    Count("item", ItemName(entry.second) + " placed");
                }
            }
            m_chips = std::move(now);
            return;
        }
        for (const auto& entry : now) {
            auto before = m_chips.find(entry.first);
            const int was = before != m_chips.end() ? before->second : CChip::TYPE_PLAIN;
            if (entry.second == was) {
                continue;
            }
            if (was == CChip::TYPE_PLAIN) {
                Count("item", ItemName(entry.second) + " created"); // new, or a reward in a chip's place
            } else {
                Count("item", ItemName(was) + " became " + ItemName(entry.second));
            }
        }
        for (const auto& entry : m_chips) {
            if (now.count(entry.first) == 0 && entry.second != CChip::TYPE_PLAIN) {
                Count("item", ItemName(entry.second) + " gone");
            }
        }
        m_chips = std::move(now);
    }
    // What the player hears as a chain or a blast takes chips off the board: every time, the potion on
    // the screen pours (in relaxed mode it stands still, and a duel shows none); a blast item's sound,
    // the chain just released held it (the chain as drawn the frame before), by the side that drew it.
    void ObserveChainSounds(CGameField* field) {
        if (m_frameSounds.count(CHIPS_TAKEN_SOUND) != 0 && !field->IsDuel() && !CGameProcess::IsRelaxedModeOn()) {
            Count("potion", m_pouredInFrame ? "chips taken, poured" : "chips taken, not poured");
        }
        for (const auto& blast : BLAST_SOUNDS) {
            if (m_frameSounds.count(blast.first) != 0) {
                Count("blast", std::string(field->GetSide() == 0 ? "player: " : "computer: ") +
                                   (m_chainItem >= 0 ? ItemName(m_chainItem) : blast.second));
            }
        }
        m_chainItem = -1;
        for (const CBoardCell* cell : field->GetChain()) {
            const CChip* chip = cell->GetChip();
            if (m_chainItem < 0 && chip != nullptr && chip->IsBlastItem()) {
                m_chainItem = chip->GetType();
            }
        }
    }
    // The potion on the screen (regular levels and the bonus games against the clock) drawn empty, and
    // the hint character's offer to play the level again, once a board each.
    void ObservePotion(CGameProcess* game, CLevelBase* board) {
        auto* parts = dynamic_cast<CInGameParts*>(game->GetParts());
        const CPotion* potion = parts != nullptr ? parts->GetPotion() : nullptr;
        auto* bonus = dynamic_cast<CBonusBoard*>(board);
        const std::string where =
            bonus != nullptr ? "bonus kind " + std::to_string(bonus->GetBonusKind()) : "regular level";
        if (!m_dryCounted && potion != nullptr && potion->GetLevel() <= CPotion::EMPTY_SHOWN &&
            potion->GetShown() <= CPotion::EMPTY_SHOWN) {
            m_dryCounted = true;
            Count("potion", "ran dry: " + where);
        }
        if (game->GetHintButton() != nullptr && m_offer.empty()) {
            m_offer = where;
            m_offerLevel = CGameProcess::GetCurrentLevel();
            Count("restart", "offered: " + where);
        }
    }
    void ObserveBonus(CGameProcess* game, CBonusBoard* bonus) {
        const std::string kind = "kind " + std::to_string(bonus->GetBonusKind());
        int tip = bonus->GetTutorialStep();
        if (tip != m_tip && tip != 0) {
            Count("tutorial", "bonus " + kind + " step " + std::to_string(tip));
        }
        m_tip = tip;
        if (m_boardEnded || bonus->GetState() != CLevelBase::STATE_LEVEL_END) {
            return;
        }
        m_boardEnded = true;
        std::string reason = "won";
        if (dynamic_cast<CBonusLevel1*>(bonus) != nullptr) {
            CItemScrolls* scrolls = game->GetItemScrolls();
            reason = scrolls != nullptr && scrolls->AllDone(0) ? "won: goals met" : "won: no group left";
        } else if (auto* collect = dynamic_cast<CBonusLevel4*>(bonus)) {
            reason = collect->GetCollected() >= collect->GetTotal() ? "won: all collected" : "lost: caught";
        } else if (auto* ghosts = dynamic_cast<CBonusLevel5*>(bonus)) {
            reason = ghosts->GetWavesLeft() == 0 && ghosts->GetGhosts().empty() ? "won: every wave" : "lost: caught";
        } else if (auto* train = dynamic_cast<CBonusLevel2*>(bonus)) {
            // The games without a way to fail end when their items are through: nothing earned is lost.
            reason = train->GetCarried() > 0 ? "won: every item" : "lost: nothing carried";
        } else if (auto* catcher = dynamic_cast<CBonusLevel3*>(bonus)) {
            reason = catcher->GetHits() > catcher->GetMisses() ? "won: every item" : "lost: nothing caught";
        }
        Count("bonus end", kind + " " + reason);
    }

    // The sound of chips taken by a chain or a blast, and of the blast items going off.
    static constexpr const char* CHIPS_TAKEN_SOUND = "collapse.ogg";
    static constexpr std::pair<const char*, const char*> BLAST_SOUNDS[2] = {{"explode.ogg", "explode"},
                                                                            {"ml_rw.ogg", "match line or runeweave"}};
    static constexpr std::pair<const char*, const char*> SPELL_SOUNDS[CMagicScroll::SPELLS] = {
        {"spell_swap.ogg", "swap"}, {"spell_shuffle.ogg", "shuffle"}, {"spell_transform.ogg", "recolour"}};
    static inline CRuleLedger* s_current = nullptr;
    static inline int s_boardsMade = 0;
    CHeadlessHost* m_host = nullptr;
    std::function<CFEngine*()> m_engine;
    std::map<Key, int> m_counts;
    std::map<Key, int> m_first;                            // the level being played when the event first fired
    std::map<std::pair<bool, u32>, std::string> m_samples; // (stream, handle) -> file
    PlayerProfile m_player;
    const CLevelBase* m_board = nullptr;
    int m_boardNumber = 0;
    bool m_boardEnded = false;
    bool m_timeOutCounted = false;
    bool m_placed = false;
    bool m_noMoves = false;
    int m_tip = 0;
    int m_hintWindows = 0; // hint windows opened when last looked
    int m_hintId = -1;
    std::map<std::uint64_t, int> m_chips; // serial -> type
    std::set<std::string> m_frameSounds;  // the samples played in the last frame
    bool m_poured = false;                // the potion poured in the frame running
    bool m_pouredInFrame = false;         // ... in the last frame
    int m_chainItem = -1;                 // the blast item in the chain as last seen, or -1
    bool m_dryCounted = false;
    std::string m_offer; // where the offer to play again shows, empty when none does
    int m_offerLevel = 0;
};
