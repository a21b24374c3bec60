// The bonus games in the whole game on the headless host with the real data set: a new player plays
// bonus levels 51 and 53, or all five in order, with bots that use only the pointer and the left button,
// through the tutorial windows and the statistics windows to the level's end; the profiles file then
// holds the completed bonus levels, the progress, the mana won and the score; a replay teaches nothing
// again, 51 leads on to level 5, and the fifth bonus level completed wins its trophy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFRenderEntry.h"
#include "engine/assets/CFResource.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/bonus/CBonusLevel1.h"
#include "game/play/bonus/CBonusLevel2.h"
#include "game/play/bonus/CBonusLevel3.h"
#include "game/play/bonus/CBonusLevel4.h"
#include "game/play/bonus/CBonusLevel5.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMover.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CScreenFactory.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/game/PlayerBots.h"
#include "tests/support/TestSupport.h"

namespace {

// Where the player's record lies in the profiles file (the header first).
constexpr std::size_t FIRST_RECORD = 20;

class BonusGameTest : public GameEntryFixture {
protected:
    void SetUp() override {
        GameEntryFixture::SetUp();
        std::string script = ReadTextFile(m_folder.File("effects.as"));
        EditScript(script);
        m_folder.Write("effects.as", script);
        ASSERT_TRUE(NewEntry().StartUp());
        Host()->SetRandomSeed(12345);
        Host()->RunFrames(900); // splash pictures and loading
        Host()->SetDefaultDelta(0.05f);
        CProfileStore::GetInstance()->CreateProfile("Bot");
    }
    // The test's copy of the resource script, before the game starts with it.
    virtual void EditScript(std::string&) {}
    CBonusBoard* Bonus() const { return Game() != nullptr ? dynamic_cast<CBonusBoard*>(Game()->GetBoard()) : nullptr; }

    // As the front end will: the level chosen, the in-game screen asked for.
    void OpenLevel(int level) {
        CGameProcess::SetCurrentLevel(level);
        Engine()->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
        Host()->RunFrames(2);
    }

    // Plays the bonus level now open to its end: closes tutorial windows, makes a move with `move`
    // whenever the game waits for one, and closes the statistics window. Returns the result the
    // statistics window counted up to (its last row), or -1 when the level did not end.
    int Play(const std::function<void(CBonusBoard*)>& move, int* tutorialSteps, int* points = nullptr) {
        int result = -1;
        for (int frame = 0; frame < 20000; ++frame) {
            CBonusBoard* board = Bonus();
            if (board == nullptr) {
                return result; // the next level is built
            }
            // An award window after the statistics (a trophy): its OK button is its object 0.
            if (board->GetState() == CLevelBase::STATE_AFTER_LEVEL && board->GetMessage() != nullptr &&
                frame % 10 == 0) {
                CFAnimation* window = board->GetMessage()->GetAnimation();
                CFVector ok = window->GetObjectPosition(0, window->GetCurrentFrame());
                TapAt(ok.x, ok.y);
                continue;
            }
            if (board->GetState() == CLevelBase::STATE_PLAY) {
                if (board->GetTutorialStep() != 0) {
                    ++*tutorialSteps;
                    TapAt(300, 100); // the hint window
                } else {
                    move(board);
                }
                continue;
            }
            if (board->GetState() == CLevelBase::STATE_STATISTICS && board->GetMessage() != nullptr) {
                const CLevelStatistics& statistics = board->GetStatistics();
                result = statistics.GetRow(statistics.GetRowCount() - 1).target;
                if (points != nullptr) {
                    *points = Game()->GetScoreKeeper()->GetTotal(0);
                }
                if (frame % 10 == 0) {
                    TapAt(400, 410); // the window's OK button
                    continue;
                }
            }
            Host()->RunFrames(1);
        }
        return result;
    }

    std::vector<std::uint8_t> Record() const {
        std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
        if (file.size() < FIRST_RECORD + PlayerProfile::SIZE) {
            return {};
        }
        return std::vector<std::uint8_t>(file.begin() + FIRST_RECORD,
                                         file.begin() + FIRST_RECORD + PlayerProfile::SIZE);
    }
};

TEST_F(BonusGameTest, ABotPlaysBothBonusGamesThroughTutorialsAndStatisticsAndTheProfileKeepsTheResults) {
    int removed = 0;
    auto groups = [this, &removed](CBonusBoard* board) { removed += m_bot.ClearGroup(board); };
    auto catcher = [this](CBonusBoard* board) { m_bot.CatchItems(board); };

    // Bonus level 51: clear the colour groups.
    int mana = Player()->GetLastMana();
    int steps = 0;
    OpenLevel(51);
    ASSERT_NE(dynamic_cast<CBonusLevel1*>(Game()->GetBoard()), nullptr);
    int result51 = Play(groups, &steps);
    EXPECT_GT(result51, 0) << "the goals were met with time left";
    EXPECT_EQ(steps, 2) << "both lessons of the game";
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 5) << "bonus level 51 leads on to level 5";
    std::vector<std::uint8_t> record = Record();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_BONUS_LEVELS_COMPLETED), 1);
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_BONUS_PROGRESS), 1);
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_LAST_MANA), mana + result51);
    int score = RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_TOTAL_SCORE);
    EXPECT_EQ(score, removed * CBonusLevel1::POINTS_PER_CHIP) << "five points a chip";
    EXPECT_EQ(record[238], 1);
    EXPECT_EQ(record[239], 1);

    // Bonus level 53: catch the real items.
    mana = mana + result51;
    steps = 0;
    OpenLevel(53);
    ASSERT_NE(dynamic_cast<CBonusLevel3*>(Game()->GetBoard()), nullptr);
    int result53 = Play(catcher, &steps);
    EXPECT_EQ(result53, 5 * 20) << "every real item caught, no fake clicked";
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 25);
    record = Record();
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_BONUS_LEVELS_COMPLETED), 2);
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_BONUS_PROGRESS), 2);
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_LAST_MANA), mana + result53);
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_TOTAL_SCORE),
              score + 20 * CBonusLevel3::POINTS_PER_CATCH);
    EXPECT_EQ(record[236], 1);
    EXPECT_EQ(record[237], 1);

    // A replay teaches nothing again and adds no progress.
    steps = 0;
    OpenLevel(51);
    EXPECT_GT(Play(groups, &steps), 0);
    EXPECT_EQ(steps, 0);
    record = Record();
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_BONUS_LEVELS_COMPLETED), 2);
    EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_BONUS_PROGRESS), 2);

    std::string log = ReadTextFile(LogPath());
    for (const char* line : {"[E] In-game", "[E] Bonus", "[W] Bonus", "[E] Resource", "CModule"}) {
        EXPECT_EQ(log.find(line), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("Animation"), std::string::npos) << log;
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

TEST_F(BonusGameTest, ABotPlaysAllFiveBonusLevelsInOrderToTheirEndsAndWinsTheTrophy) {
    auto groups = [this](CBonusBoard* board) { m_bot.ClearGroup(board); };
    struct Step {
        int level;
        int kind;
        std::function<void(CBonusBoard*)> bot;
        int lessons;
        int nextLevel; // 0: the trophy's notice leads elsewhere
    };
    const Step steps[] = {
        {51, 2, groups, 2, 5},
        {52, 3, [this](CBonusBoard* b) { m_bot.SteerTrain(b); }, 2, 15},
        {53, 1, [this](CBonusBoard* b) { m_bot.CatchItems(b); }, 2, 25},
        {54, 4, [this](CBonusBoard* b) { m_bot.CollectChips(b); }, 3, 35},
        {55, 5, [this](CBonusBoard* b) { m_bot.ShootGhosts(b); }, 2, 0},
    };
    int mana = Player()->GetLastMana();
    int score = Player()->GetTotalScore();
    int completed = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        OpenLevel(step.level);
        ASSERT_NE(Bonus(), nullptr);
        ASSERT_EQ(Bonus()->GetBonusKind(), step.kind);
        int lessons = 0;
        int points = -1;
        int result = Play(step.bot, &lessons, &points);
        ASSERT_GE(result, 0) << "the level reached its statistics";
        EXPECT_EQ(lessons, step.lessons);
        if (step.nextLevel != 0) {
            EXPECT_EQ(CGameProcess::GetCurrentLevel(), step.nextLevel);
        }
        ++completed;
        mana += result;
        // The score keeper counts on from the player's score.
        int before = score;
        score = points;
        std::vector<std::uint8_t> record = Record();
        ASSERT_FALSE(record.empty());
        EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_BONUS_LEVELS_COMPLETED), completed);
        EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_BONUS_PROGRESS), completed);
        EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_LAST_MANA), mana);
        EXPECT_EQ(RecordBytes::ReadI32(record.data(), PlayerProfile::OFFSET_TOTAL_SCORE), score);
        EXPECT_EQ(record[PlayerProfile::OFFSET_TROPHIES + 5], step.level == 55 ? 1 : 0);
        if (step.level >= 52) {
            EXPECT_GT(points, before) << "the bot scored";
        }
    }
    std::string log = ReadTextFile(LogPath());
    for (const char* line : {"[E] In-game", "[E] Bonus", "[W] Bonus", "[E] Resource", "CModule"}) {
        EXPECT_EQ(log.find(line), std::string::npos) << log;
    }
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// The texts that an animation and its shown children draw in their current frames.
void ShownTexts(const CFAnimation* animation, CFResource* resources, std::vector<std::wstring>* texts) {
    if (animation == nullptr || !animation->IsVisible()) {
        return;
    }
    for (const CFRenderEntry& entry : animation->GetRenderEntries()) {
        if (entry.object == nullptr || entry.alpha == 0 || entry.object->keys.empty()) {
            continue;
        }
        const std::size_t frame =
            std::min(static_cast<std::size_t>(animation->GetCurrentFrame()), entry.object->keys.size() - 1);
        const CFTextEntry* text = resources->GetTextEntry(entry.object->keys[frame].textIndex);
        if (text != nullptr && !text->text.empty()) {
            texts->push_back(text->text);
        }
    }
    for (const CFAnimation* child : animation->GetChildren()) {
        ShownTexts(child, resources, texts);
    }
}

// The goal scroll of the bonus games, as the screen draws it: each game that counts with marks names what
// they count from before the first mark, on through the game as the bot earns marks, and never shows the
// colour goals' "Still needed"; the colour groups game, played after them, shows that label and none of
// theirs.
TEST_F(BonusGameTest, TheGoalScrollSaysWhatEachGamesMarksCount) {
    const struct {
        int level;
        const wchar_t* word; // null: the colour goals' label, and no marks
    } steps[] = {{52, L"train"}, {53, L"Hits"}, {54, L"Gems"}, {55, L"caught"}, {51, nullptr}};
    auto scrollTexts = [this] {
        std::vector<std::wstring> texts;
        CFAnimation* icon = Game()->GetItemScrolls()->GetIcon(0, 0);
        ShownTexts(icon != nullptr ? icon->GetParent() : nullptr, Engine()->GetResources(), &texts);
        return texts;
    };
    auto shows = [](const std::vector<std::wstring>& texts, const wchar_t* word) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::wstring& text) { return text.find(word) != std::wstring::npos; });
    };
    auto anyMarkShown = [this] {
        CFAnimation* marks = Game()->GetItemScrolls()->GetBonusIcon();
        if (marks == nullptr || !marks->IsVisible()) {
            return false;
        }
        const std::vector<CFAnimation*>& slots = marks->GetChildren();
        return slots.empty() ||
               std::any_of(slots.begin(), slots.end(), [](const CFAnimation* slot) { return slot->IsVisible(); });
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        OpenLevel(step.level);
        ASSERT_NE(Bonus(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return Bonus()->GetState() == CLevelBase::STATE_PLAY; }));
        ASSERT_TRUE(Game()->GetItemScrolls()->IsShown());
        EXPECT_FALSE(anyMarkShown()) << "nothing counted yet";
        const std::vector<std::wstring> first = scrollTexts();
        EXPECT_EQ(shows(first, L"Still needed"), step.word == nullptr);
        for (const auto& other : steps) {
            if (other.word != nullptr) {
                EXPECT_EQ(shows(first, other.word), other.word == step.word) << other.level << "'s words";
            }
        }
        int lessons = 0;
        int marked = 0;
        int unlabelled = 0;
        ASSERT_GE(Play(
                      [&](CBonusBoard* board) {
                          if (anyMarkShown() && step.word != nullptr) {
                              ++marked;
                              const std::vector<std::wstring> texts = scrollTexts();
                              unlabelled += !shows(texts, step.word) || shows(texts, L"Still needed") ? 1 : 0;
                          }
                          m_bot.PlayBonusMove(board);
                      },
                      &lessons),
                  0);
        EXPECT_EQ(marked > 0, step.word != nullptr) << "the bot earned marks";
        EXPECT_EQ(unlabelled, 0) << "frames with marks but without their label";
    }
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// The in-game screen's move counter counts the chains of the regular boards; a bonus game has none, so
// from the first frame of its board to the game under way the counter stands at zero.
TEST_F(BonusGameTest, TheMoveCounterStandsAtZeroThroughABonusGame) {
    OpenLevel(51);
    ASSERT_NE(Bonus(), nullptr);
    CFAnimation* counter = PlayServices::BackgroundPart(*Game(), "move_indicator");
    ASSERT_NE(counter, nullptr);
    std::set<int> frames;
    for (int frame = 0; frame < 600; ++frame) {
        frames.insert(counter->GetCurrentFrame());
        Host()->RunFrames(1);
    }
    EXPECT_EQ(Bonus()->GetState(), CLevelBase::STATE_PLAY);
    EXPECT_EQ(frames, std::set<int>{0});
    EXPECT_TRUE(counter->IsVisible());
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

// A data set without the pieces the game waits on: bonus level 53's statistics window is gone, and the
// shared question has neither of its buttons.
class BonusGameWithoutPiecesTest : public BonusGameTest {
protected:
    void EditScript(std::string& script) override {
        Replace(script, "StatisticsWindow(r, \"Bonus_Level_3_statistics\"",
                "StatisticsWindow(r, \"Bonus_Level_3_gone\"");
        Replace(script, "    DialogChild(r, \"yes\", \"Common\", \"button_yes\", -90, 80, 3002);\n", "");
        Replace(script, "    DialogChild(r, \"no\", \"Common\", \"button_no\", 90, 80, 3002);\n", "");
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
};

// The bonus level ends, says what it misses, and goes on to level 25 as though the window had been
// closed; the main menu's exit question, with nothing to click, says so and answers no: the game stays.
TEST_F(BonusGameWithoutPiecesTest, NeitherAMissingStatisticsWindowNorAQuestionWithoutButtonsHoldsTheGame) {
    int steps = 0;
    OpenLevel(53);
    ASSERT_NE(dynamic_cast<CBonusLevel3*>(Game()->GetBoard()), nullptr);
    Play([this](CBonusBoard* board) { m_bot.CatchItems(board); }, &steps);
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 25) << "the level went on past its statistics";
    EXPECT_EQ(RecordBytes::ReadI32(Record().data(), PlayerProfile::OFFSET_BONUS_LEVELS_COMPLETED), 1);
    std::string log = ReadTextFile(LogPath());
    EXPECT_NE(log.find("[W] Board: no window \"Bonus_Level_3_statistics\""), std::string::npos) << log;

    Engine()->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_MAIN_MENU);
    CMainMenu* menu = nullptr;
    for (int frame = 0; frame < 600 && menu == nullptr; ++frame) {
        Host()->RunFrames(1);
        menu = dynamic_cast<CMainMenu*>(Engine()->GetScreen());
    }
    ASSERT_NE(menu, nullptr);
    Host()->RunFrames(120); // the menu's buttons come in
    ASSERT_TRUE(m_bot.Click(menu->GetButton(CMainMenu::EXIT)));
    ASSERT_NE(menu->GetExitQuestion(), nullptr);
    for (int frame = 0; frame < 600 && menu->GetExitQuestion() != nullptr; ++frame) {
        Host()->RunFrames(1);
    }
    EXPECT_EQ(menu->GetExitQuestion(), nullptr) << "the question finished";
    EXPECT_FALSE(Host()->RunFrames(60)) << "answered no: the game goes on";
    EXPECT_EQ(Engine()->GetScreen(), menu);
    log = ReadTextFile(LogPath());
    EXPECT_NE(log.find("[E] Yes/no question: \"Profile\"/\"delete_player\" has no buttons; answered no"),
              std::string::npos)
        << log;
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
}

} // namespace
