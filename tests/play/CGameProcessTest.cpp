// The in-game screen on the headless host with the real data set: the level order, bonus numbers, a
// level built from the levels file (single, duel, bonus) with its background, panels, hint character
// and texts, levels that cannot be played refused, the music choice under settings of the test's own,
// the cheat keys, and the empty-potion restart through the parts' seam.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gui/CFButton.h"
#include "engine/gui/CFMouse.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/records/RecordBytes.h"
#include "game/play/scene/IInGameParts.h"
#include "game/play/scene/PlayServices.h"
#include "tests/play/PlayFixture.h"

namespace {

// The parts the screen drives, recorded.
struct CFakeParts : IInGameParts {
    // Points at the most recently built fake, so the test can reach the parts that the factory
    // creates inside the screen's constructor.
    static CFakeParts* s_last;
    bool empty = false;
    bool paused = false;
    // Mana per side: `GetMana` and `SetMana` map side 1 to slot 1 and any other side to slot 0.
    int mana[2] = {0, 0};
    int builds = 0;
    int deletes = 0;
    std::vector<int> manaAdded;
    CFakeParts() { s_last = this; }
    // Clears the pointer only if it still refers to this instance, so destroying an older fake
    // never hides a newer one.
    ~CFakeParts() override {
        if (s_last == this) {
            s_last = nullptr;
        }
    }
    void BuildPotionAndMana(bool) override { ++builds; }
    void BuildSpellPanel(bool) override {}
    void DeleteLevelParts() override { ++deletes; }
    void Update(float) override {}
    void RenderPotion() override {}
    void RenderPanels() override {}
    void RenderCursor() override {}
    CPotion* GetPotion() override { return nullptr; }
    CManaIndicator* GetManaIndicator() override { return nullptr; }
    bool IsPotionEmpty() override { return empty; }
    void SetPotionPaused(bool p) override { paused = p; }
    void TogglePotionPause() override { paused = !paused; }
    int GetMana(int side) override { return mana[side == 1 ? 1 : 0]; }
    void SetMana(int side, int m) override { mana[side == 1 ? 1 : 0] = m; }
    // Each call is recorded as side * 1000 + amount. For example, 100 added to side 1 is stored as
    // 1100, and the same to side 0 as 100.
    void AddMana(int side, int amount, float, float) override { manaAdded.push_back(side * 1000 + amount); }
    void OpenMenu() override {}
    void OpenRules() override {}
    void OpenNoMoreMoves() override {}
    bool IsDialogOpen() override { return false; }
    bool IsNoMoreMovesOpen() override { return false; }
    void UpdateDialog(float) override {}
    void RenderDialog() override {}
};
CFakeParts* CFakeParts::s_last = nullptr;

// A board that records the chips the cheat key asks for.
struct CFakeBoard : CLevelBase {
    static CFakeBoard* s_last;
    std::vector<int> replaced;
    explicit CFakeBoard(CPlayScene& scene) : CLevelBase(scene) {
        // Builds the real cells so the cheat-key test can look up a cell and hover over it, even
        // though the board never updates or draws.
        BuildCells();
        s_last = this;
    }
    void Update(float) override {}
    void Render() override {}
    // Records only the requested chip type; the cell is left unchanged.
    void ReplaceChip(CBoardCell*, int type) override { replaced.push_back(type); }
};
CFakeBoard* CFakeBoard::s_last = nullptr;

class GameProcessTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // Current level, bonus-selector flag and factories are static on `CGameProcess`, so they
        // are reset around each test to keep one test's level or fakes out of the next.
        CGameProcess::SetCurrentLevel(1);
        CGameProcess::SetFromBonusSelector(false);
    }
    void TearDown() override {
        // Puts the real factories back, because the cheat-key and restart tests install fakes.
        CGameProcess::SetPartsFactory(&CInGameParts::Create);
        CGameProcess::SetBoardFactory(&CGameProcess::CreateBoard);
        CGameProcess::SetCurrentLevel(1);
        PlayFixture::TearDown();
    }
};

TEST(LevelOrder, NextAndPreviousFollowThePlayOrder) {
    std::vector<int> forward;
    CGameProcess::SetCurrentLevel(1);
    // 56 steps cover the 50 normal levels, the 5 bonus levels and the wrap back to 1.
    for (int i = 0; i < 56; ++i) {
        forward.push_back(CGameProcess::GetCurrentLevel());
        CGameProcess::NextLevelNumber();
    }
    std::vector<int> expected;
    for (int level = 1; level <= 50; ++level) {
        expected.push_back(level);
        // A bonus level follows each level ending in 4. For 4 that is 51 + 0 = 51, for 24 it is 51
        // + 2 = 53, and for 44 it is 55.
        if (level % 10 == 4) {
            expected.push_back(51 + level / 10);
        }
    }
    expected.push_back(1);
    EXPECT_EQ(forward, expected) << "4 -> 51 -> 5 ... 44 -> 55 -> 45, 50 -> 1";
    // Walks the order backwards from the last entry, the wrapped 1, down to index 1. Previous of 1
    // must be 50, and previous of a bonus level is the 4-level that leads to it.
    for (std::size_t i = expected.size() - 1; i > 0; --i) {
        CGameProcess::SetCurrentLevel(expected[i]);
        CGameProcess::PrevLevelNumber();
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), expected[i] == 1 ? 50 : expected[i - 1]) << expected[i];
    }
    // Pairs of {argument, expected bonus number}, taken as the table states; -1 maps to -1.
    const int bonus[][2] = {{0, 0}, {1, 3}, {2, 1}, {3, 2}, {4, 4}, {5, 5}, {7, 7}, {-1, -1}};
    for (const auto& b : bonus) {
        EXPECT_EQ(CGameProcess::GetBonusNumber(b[0]), b[1]) << b[0];
    }
    // Restores level 1, because this plain TEST has no fixture TearDown to do it.
    CGameProcess::SetCurrentLevel(1);
}

TEST_F(GameProcessTest, BuildsTheLevelWithBackgroundPanelsCharacterAndTexts) {
    struct Case {
        int level;
        bool duel;
        const char* module;
        const char* levelText;
        const char* levelNumber;
        const char* levelName;
    } cases[] = {
        {1, false, "Background_1", "Level", "1", "1"},
        {23, false, "Background_3", "Level", "23", "23"},
        {51, false, "Background_1", "Bonus level", "1", "bonus 1"},
        {56, true, "Background_1", "Duel", "", "56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CGameProcess::SetCurrentLevel(c.level);
        CGameProcess game(c.duel, 0);
        ASSERT_TRUE(game.IsPlayable());
        ASSERT_NE(game.GetBackground(), nullptr);
        EXPECT_EQ(game.GetBackground()->GetModuleName(), c.module);
        ASSERT_NE(game.GetBackgroundMain(), nullptr);
        for (const char* part : {"item_scroll_1s", "item_scroll_2s", "mana_indicator", "mana_indicator_2",
                                 "magic_scroll", "move_indicator"}) {
            EXPECT_NE(PlayServices::FindChild(game.GetBackgroundMain(), part), nullptr) << part;
        }
        ASSERT_NE(game.GetStagePart(), nullptr);
        EXPECT_EQ(game.GetStagePart()->IsVisible(), !c.duel);
        ASSERT_NE(CLevelBase::FramePart(game.GetBackground()), nullptr);
        for (int s = 0; s < CGiggle::STATE_COUNT; ++s) {
            EXPECT_NE(game.GetGiggle()->GetStatePart(s), nullptr) << s;
        }
        EXPECT_TRUE(game.GetGiggle()->GetStatePart(0)->IsVisible());
        EXPECT_NE(game.GetItemScrolls(), nullptr);
        EXPECT_NE(game.GetScoreKeeper(), nullptr);
        auto* parts = dynamic_cast<CInGameParts*>(game.GetParts());
        ASSERT_NE(parts, nullptr);
        EXPECT_NE(parts->GetPotion(), nullptr);
        // A duel starts both sides at `DUEL_START_MANA`. A single game takes side 0 from the
        // profile's last mana and starts side 1 at 0.
        EXPECT_EQ(parts->GetMana(0), c.duel ? CGameProcess::DUEL_START_MANA : Profile()->GetLastMana());
        EXPECT_EQ(parts->GetMana(1), c.duel ? CGameProcess::DUEL_START_MANA : 0);
        EXPECT_EQ(Text("level"), c.levelText);
        EXPECT_EQ(Text("level_N"), c.levelNumber);
        EXPECT_EQ(Text("Level_00"), c.levelName);
        // Building a playable level must log no error lines.
        EXPECT_EQ(CountLog("[E] "), 0);
        // One update runs before drawing, and more than five quads must be drawn once the scene is
        // rendered.
        static_cast<CFScreen&>(game).Update(0.016f);
        Host()->ClearDrawCalls();
        ASSERT_TRUE(Host()->BeginScene());
        static_cast<CFScreen&>(game).Render();
        Host()->EndScene();
        EXPECT_GT(Host()->GetQuads().size(), 5u);
    }
}

// A level that cannot be played is refused with one line and the main menu is asked for; the screen
// then neither updates nor draws a level.
TEST_F(GameProcessTest, LevelsThatCannotBePlayedAreRefused) {
    // Records requested screen ids instead of building screens, so a refused level's request for
    // the main menu can be counted.
    struct CRecordingQueue : CScreenQueue {
        std::vector<int> created;
        void CreateScreen(int id) override { created.push_back(id); }
    };
    auto* queue = new CRecordingQueue(); // owned by the engine
    Engine()->SetScreenQueue(queue);
    // A levels file of the test's own: record 1 with bonus kind 7, record 2 with stage 9, record 3 zeros.
    std::vector<std::uint8_t> file = ReadBinaryFile(std::string(RW_GAME_DIR) + "/data/levels/levels.dat");
    // The file must hold three whole records after the header before they are patched.
    ASSERT_GT(file.size(), CLevelStore::HEADER_SIZE + 3 * LevelRecord::SIZE);
    std::uint8_t* records = file.data() + CLevelStore::HEADER_SIZE;
    RecordBytes::WriteI32(records, LevelRecord::OFFSET_BONUS_KIND, 7);
    records[LevelRecord::SIZE + LevelRecord::OFFSET_STAGE] = 8;
    std::memset(records + 2 * LevelRecord::SIZE, 0, LevelRecord::SIZE);
    CTempFolder folder;
    folder.Write("data/levels/levels.dat", file);
    m_levels.reset();
    {
        CWorkingDirectory there(folder.Path());
        m_levels = std::make_unique<CLevelStore>();
    }
    Host()->GetLog().ClearLines();
    const struct {
        int level;
        const char* reason;
    } cases[] = {
        {1, "unknown bonus kind 7"}, {2, "stage 9 outside 1..5"}, {3, "no goal to reach"},
        {0, "usable records"},       {99, "usable records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Host()->GetLog().ClearLines();
        CGameProcess::SetCurrentLevel(c.level);
        CGameProcess game(false, 0);
        EXPECT_FALSE(game.IsPlayable());
        // Each refusal logs exactly one error line, and that line names its reason. Levels 0 and
        // 99 lie outside the records and fail on the same check.
        EXPECT_EQ(CountLog("[E] "), 1);
        EXPECT_EQ(CountLog(c.reason), 1);
        EXPECT_EQ(game.GetBackground(), nullptr);
        EXPECT_EQ(game.GetItemScrolls(), nullptr);
        static_cast<CFScreen&>(game).Update(0.1f);
        static_cast<CFScreen&>(game).Render();
    }
    // Requests are served only when the queue processes them: one for screen 2 for each of the
    // five refused levels.
    queue->ProcessRequests(0.0f);
    EXPECT_EQ(queue->created, std::vector<int>(5, 2));
}

TEST_F(GameProcessTest, MusicChoiceFollowsTheSettingsAndAlwaysEnds) {
    CGameProcess game(false, 0);
    struct Case {
        const char* settings;
        int started;
        std::vector<int> next;
    } cases[] = {
        {"", -1, {1, 2, 3}},
        {"Random1=0\nRandom2=0\nRandom3=0\nRandom4=0\nRandom5=0\nRandom6=0\n"
         "Select1=0\nSelect2=0\nSelect3=0\nSelect4=0\nSelect5=0\nSelect6=0\nSelect7=0\n",
         0,
         {0, 0}},
        {"Random1=0\nRandom2=0\nRandom3=0\nRandom4=1\nRandom5=0\nRandom6=0\n"
         "Select1=0\nSelect2=1\nSelect3=0\nSelect4=0\nSelect5=0\nSelect6=0\nSelect7=1\n",
         3,
         {6, 1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Each case writes the settings under a `[Music_1]` section. The host is restarted because
        // it reads that file only when it starts.
        std::string ini = m_data.Write("music.ini", std::string("[Music_1]\n") + c.settings);
        // The host reads its settings file when it starts.
        Host()->Shutdown();
        Host()->SetStateString(HOST_STRING_INI, ini.c_str());
        ASSERT_TRUE(Host()->Initiate());
        // Twenty starts check the choice every time. With no settings the track only has to fall
        // within 0..5; with fixed settings it must be the same track each time.
        for (int round = 0; round < 20; ++round) {
            game.StartMusic();
            if (c.started >= 0) {
                EXPECT_EQ(game.GetMusicTrack(), c.started);
            } else {
                EXPECT_GE(game.GetMusicTrack(), 0);
                EXPECT_LE(game.GetMusicTrack(), 5);
            }
        }
        // The empty-settings case leaves `NextMusicTrack` unchecked, since its track is random.
        if (c.started < 0) {
            continue;
        }
        // The next-track answers are checked in order. With everything off, the next track stays
        // at 0.
        for (int track : c.next) {
            EXPECT_EQ(game.NextMusicTrack(), track);
        }
    }
}

TEST_F(GameProcessTest, CheatKeysMoveLevelsChangeChipsAndFeedTheParts) {
    CGameProcess::SetPartsFactory([](CPlayScene&) -> IInGameParts* { return new CFakeParts(); });
    CGameProcess::SetBoardFactory(
        [](CPlayScene& scene, int, bool, int) -> CLevelBase* { return new CFakeBoard(scene); });
    CGameProcess game(false, 0);
    CFakeParts* parts = CFakeParts::s_last;
    ASSERT_NE(parts, nullptr);
    ASSERT_NE(CFakeBoard::s_last, nullptr);

    // From level 1 set in SetUp, digit 3 jumps to 21 and asks for a restart. Comma then steps back
    // one level, and two periods step forward to 22.
    game.CheckCheatKey(HOST_KEY_0 + 3);
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 21);
    EXPECT_TRUE(game.IsRestartRequested());
    game.CheckCheatKey(HOST_KEY_COMMA);
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 20);
    game.CheckCheatKey(HOST_KEY_PERIOD);
    game.CheckCheatKey(HOST_KEY_PERIOD);
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 22);

    game.CheckCheatKey(HOST_KEY_A + ('T' - 'A'));
    EXPECT_TRUE(parts->paused);
    game.CheckCheatKey(HOST_KEY_A + ('M' - 'A'));
    // M adds 100 mana to each side: 0 * 1000 + 100 and 1 * 1000 + 100 in the fake's recording.
    EXPECT_EQ(parts->manaAdded, (std::vector<int>{100, 1100}));

    game.CheckCheatKey(HOST_KEY_END);
    // END marks every item scroll of side 0 as done.
    EXPECT_TRUE(game.GetItemScrolls()->AllDone(0));
    int rank = Profile()->GetRank();
    game.CheckCheatKey(HOST_KEY_A + ('R' - 'A'));
    EXPECT_EQ(Profile()->GetRank(), rank + 1);
    // R raises the profile's rank by one and flags the board that the rank changed.
    EXPECT_TRUE(CFakeBoard::s_last->IsRankChanged());

    // B on chips of types 8 (wraps to 1), 3 and 17 (left alone: no kind follows it).
    CFakeBoard* board = CFakeBoard::s_last;
    CBoardCell* cell = board->GetCell(45);
    // The fake mouse is moved onto cell 45, and the hover is refreshed so that B acts on that
    // cell.
    CFMouse::GetInstance()->m_x = cell->GetX();
    CFMouse::GetInstance()->m_y = cell->GetY();
    board->UpdateHover();
    ASSERT_EQ(board->GetCellUnderMouse(), cell);
    // Each chip replaces the previous one on the same cell. Type 8 asks for 1 and type 3 asks for
    // 4, while 17 asks for nothing, giving {1, 4}.
    for (int type : {8, 3, 17}) {
        auto chip = std::make_unique<CChip>(game);
        chip->SetType(type, false);
        cell->SetChip(std::move(chip));
        game.CheckCheatKey(HOST_KEY_A + ('B' - 'A'));
    }
    EXPECT_EQ(board->replaced, (std::vector<int>{1, 4}));
}

// The potion runs dry: the character offers the restart in window 56 and stops; its button asks for the
// restart, which builds the level again and lets the character go on.
TEST_F(GameProcessTest, EmptyPotionOffersTheRestart) {
    CGameProcess::SetPartsFactory([](CPlayScene&) -> IInGameParts* { return new CFakeParts(); });
    CGameProcess game(false, 0);
    CFakeParts* parts = CFakeParts::s_last;
    // The character first shows another message, so the empty potion has to replace it with the
    // restart offer.
    game.GetGiggle()->ShowMessage(3, true);
    parts->empty = true;
    static_cast<CFScreen&>(game).Update(0.016f);
    CGiggle* giggle = game.GetGiggle();
    EXPECT_EQ(giggle->GetMessageId(), CGiggle::MESSAGE_RESTART);
    ASSERT_NE(giggle->GetWindow(), nullptr);
    EXPECT_EQ(giggle->GetWindow()->GetEffectName(), "giggle_restart_level");
    EXPECT_FALSE(giggle->IsActive());
    EXPECT_TRUE(parts->paused);
    ASSERT_NE(game.GetHintButton(), nullptr);
    EXPECT_EQ(game.GetHintButton()->GetTag(), CGiggle::MESSAGE_RESTART);
    // The hint button carries the restart tag and is attached to the window's substituted part (2,
    // 0).
    EXPECT_EQ(game.GetHintButton()->GetAttached().front(), giggle->GetWindow()->GetSubstituted(2, 0));

    parts->empty = false;
    // Invoking the click directly, with 1 as its argument, asks for the restart; the rebuild waits
    // for the next update.
    game.GetHintButton()->m_clickEvent.Invoke(game.GetHintButton(), 1);
    EXPECT_TRUE(game.IsRestartRequested());
    // The button goes on playing its states on the window's part once its click handlers return.
    EXPECT_NE(giggle->GetWindow(), nullptr);
    int builds = parts->builds;
    static_cast<CFScreen&>(game).Update(0.016f);
    // That update deletes the level parts once and builds potion and mana again. It then frees the
    // character and clears the button and window.
    EXPECT_EQ(parts->builds, builds + 1);
    EXPECT_EQ(parts->deletes, 1);
    EXPECT_TRUE(giggle->IsActive());
    EXPECT_EQ(game.GetHintButton(), nullptr);
    EXPECT_EQ(giggle->GetWindow(), nullptr);
}

} // namespace
