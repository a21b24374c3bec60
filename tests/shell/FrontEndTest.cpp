// The front end on the real data set, driven by the scripted pointer and keys through the main menu as
// the game builds it: the exit question, the duel options' strength steps and what starting or
// cancelling them asks for, the menu music, the new-player dialog's keys and caret, the options'
// volumes, and the player list and its limits.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFFont.h"
#include "engine/core/CFSound.h"
#include "engine/core/TextUtils.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFEdit.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/dialogs/CDuelOptions.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/records/CProfileStore.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CNewPlayer.h"
#include "game/shell/COptions.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/CSelectPlayer.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Fixture for the main menu on the real data set. Every module is loaded, tracks 0 to 7 are filled
// with the click sound, and the profile store starts empty in a temporary data folder. The queue
// constructs only the main menu and returns nullptr for any other id, so the tests see other
// screens only as ids in m_queue->created.
class FrontEndTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Each module the resources list is loaded before any screen is built, so the Text and
        // GetFont lookups in the tests read the data set's entries.
        for (const CModule& module : Resources()->GetModules()) {
            Resources()->LoadModule(module.name.c_str(), -1);
        }
        // The same short sound is loaded under every track index from 0 to 7, so PlayMusic and
        // IsMusicPlaying work for the menu and credits tracks alike.
        for (int track = 0; track < 8; ++track) {
            Engine()->GetSound()->LoadMusic(track, "sfx/sounds/click.ogg");
        }
        // The store must exist before the menu is requested, because OpenMenu fills it and the
        // menu reads the current player.
        NewStore();
        // Only the main-menu id yields a screen. A request for any other id builds nothing, and
        // the tests check it only through the queue's list of created ids.
        m_queue->build = [](int id) -> CFScreen* {
            return id == CScreenFactory::SCREEN_MAIN_MENU ? new CMainMenu() : nullptr;
        };
        // The current level is static on CGameProcess and outlives a test, so it is reset here;
        // the duel tests change it.
        CGameProcess::SetCurrentLevel(1);
    }
    void TearDown() override {
        // The builder is swapped for one that makes nothing before the shell fixture tears down,
        // so no request served during teardown constructs a menu.
        m_queue->build = [](int) -> CFScreen* { return nullptr; };
        ShellFixture::TearDown();
    }
    // An empty profile store in place of the last one (the next OpenMenu replaces the menu too).
    void NewStore() {
        // The old store is destroyed before its file is removed. The new store, made after the
        // removal, then finds no players.
        m_profiles.reset();
        // XDG_DATA_HOME points at m_data, so this is the store's file inside the temporary folder.
        std::filesystem::remove(m_data.Path() + "/Hollowmere/Runeweave 2/profiles.dat");
        m_profiles = std::make_unique<CProfileStore>();
        // With saving at exit off, destroying this store in the next NewStore or at teardown
        // writes no file back.
        m_profiles->SetSaveAtExit(false);
    }
    // Opens the menu with the given players and lets its "show"s end.
    CMainMenu* OpenMenu(const std::vector<std::string>& players) {
        // Players are created in the order given, so the first name becomes index 0.
        for (const std::string& name : players) {
            m_profiles->CreateProfile(name);
        }
        // With no names there is no current player. The first test relies on this to make the menu
        // open the new-player dialog by itself.
        if (!players.empty()) {
            m_profiles->SetCurrentProfile(0);
        }
        m_queue->RequestScreen(CScreenFactory::SCREEN_MAIN_MENU);
        // The request is served during these frames. If the engine's screen is not a CMainMenu,
        // the cast gives nullptr and only a non-fatal expectation fails, so callers still assert
        // on the result.
        Host()->RunFrames(2);
        auto* menu = dynamic_cast<CMainMenu*>(Engine()->GetScreen());
        EXPECT_NE(menu, nullptr);
        Settle();
        // Ids the menu requested while opening are dropped, so the tests compare only what their
        // own clicks asked for.
        m_queue->created.clear();
        return menu;
    }
    // Lets "show" or "hide" parts end (well under a second).
    void Settle() {
        // The pointer is parked at (1,1), away from the widgets, so no hover state is left over
        // before the next click.
        Host()->MoveMouse(1, 1);
        Host()->RunFrames(60);
    }
    // Centre of the widget's rectangle. For example, left 100 and width 40 give x 120.
    static void Centre(CFObject* widget, float* x, float* y) {
        float left = 0, top = 0, w = 0, h = 0;
        widget->GetRect(&left, &top, &w, &h);
        *x = left + w / 2;
        *y = top + h / 2;
    }
    // Button 1 is the left button and 2 the right. Move, press and release each get their own
    // frames, so the screen sees the pointer arrive before the press and the release in a later
    // update.
    void Click(CFObject* widget, int button = 1) {
        ASSERT_NE(widget, nullptr);
        float x = 0, y = 0;
        Centre(widget, &x, &y);
        Host()->MoveMouse(x, y);
        Host()->RunFrames(2);
        Host()->ButtonDown(button);
        Host()->RunFrames(1);
        Host()->ButtonUp(button);
        Host()->RunFrames(1);
    }
    // Each key is held for one frame and released in the next, so the screen handles down and up
    // as separate events.
    void Key(int key) {
        Host()->KeyDown(key);
        Host()->RunFrames(1);
        Host()->KeyUp(key);
        Host()->RunFrames(1);
    }
    std::string Text(const char* key) const {
        const wchar_t* text = Resources()->GetText(key);
        return text != nullptr ? WideToString(text) : std::string("<none>");
    }

    CTempFolder m_data;
    // Declared after m_data, so the folder exists when the variable is set to its path, and the
    // variable is restored before the folder goes.
    CEnvironmentVariable m_dataFolder{"XDG_DATA_HOME", m_data.Path()};
    // Declared last, so the store is destroyed before the environment variable and the folder.
    std::unique_ptr<CProfileStore> m_profiles;
};

TEST_F(FrontEndTest, EmptyStoreOpensTheNewPlayerDialogAndTheButtonsWaitForIt) {
    // No players, so the menu opens with the new-player dialog already up.
    CMainMenu* menu = OpenMenu({});
    ASSERT_NE(menu, nullptr);
    // With no current player the "username" text is empty.
    EXPECT_EQ(Text("username"), "");
    ASSERT_NE(menu->GetNewPlayer(), nullptr);
    // A click on Options under the dialog must open no options dialog.
    Click(menu->GetButton(CMainMenu::OPTIONS));
    EXPECT_EQ(menu->GetOptions(), nullptr) << "the menu's buttons are inert under the dialog";
    Key(HOST_KEY_ESCAPE);
    EXPECT_NE(menu->GetNewPlayer(), nullptr) << "the first player cannot be cancelled";
    // Blanks are typed at both ends, giving " MIRA ", to check trimming on confirm.
    for (int key : {' ', 'M', 'I', 'R', 'A', ' '}) {
        Key(key);
    }
    // Alt is held across a full Enter press, so Enter arrives while Alt is down.
    Host()->KeyDown(HOST_KEY_ALT);
    Key(HOST_KEY_ENTER);
    Host()->KeyUp(HOST_KEY_ALT);
    Host()->RunFrames(1);
    EXPECT_EQ(m_profiles->GetProfileCount(), 0) << "Alt+Enter switches the display and confirms nothing";
    // A plain Enter confirms. The X typed just after must not reach the edit box while the dialog
    // closes.
    Key(HOST_KEY_ENTER);
    Key('X');
    EXPECT_EQ(Text("Create new player"), " MIRA ") << "the edit box takes no keys once confirmed";
    Settle();
    EXPECT_EQ(menu->GetNewPlayer(), nullptr);
    ASSERT_EQ(m_profiles->GetProfileCount(), 1);
    EXPECT_EQ(m_profiles->GetProfile(0)->GetName(), "MIRA") << "blanks around the name are trimmed";
    EXPECT_EQ(Text("username"), "MIRA");
    // The shell fixture counts error lines logged during the test; none may appear.
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(FrontEndTest, ExitQuestionQuitsOnlyOnYesAndIgnoresClicksWhileShowing) {
    struct Case {
        bool yes;
        int answer;
        bool quits;
    } cases[] = {{false, CYesNo::ANSWER_NO, false}, {true, CYesNo::ANSWER_YES, true}};
    CMainMenu* menu = OpenMenu({"Ada"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yes ? "yes" : "no");
        Click(menu->GetButton(CMainMenu::EXIT));
        CYesNo* question = menu->GetExitQuestion();
        ASSERT_NE(question, nullptr);
        // The question's buttons do not exist until its "show" has ended.
        EXPECT_EQ(question->GetYesButton(), nullptr) << "no buttons while \"show\" plays";
        EXPECT_EQ(question->GetAnswer(), CYesNo::ANSWER_NONE);
        Settle();
        CFButton* first = c.yes ? question->GetYesButton() : question->GetNoButton();
        CFButton* other = c.yes ? question->GetNoButton() : question->GetYesButton();
        // The first click sets the answer. The second click lands while the question is hiding and
        // must not replace it.
        Click(first);
        EXPECT_EQ(question->GetAnswer(), c.answer);
        Click(other);
        EXPECT_EQ(question->GetAnswer(), c.answer) << "a second click during \"hide\" changes nothing";
        Settle();
        EXPECT_EQ(menu->GetExitQuestion(), nullptr);
        // Only a Yes answer makes the engine quit once the question has gone.
        EXPECT_EQ(Engine()->IsQuitting(), c.quits);
    }
}

TEST_F(FrontEndTest, DuelOptionsSnapToTheirStepsAndOnlyStartTakesTheLevel) {
    CMainMenu* menu = OpenMenu({"Ada"});
    // The menu music is started here so each case can check whether starting the duel ended it.
    Engine()->GetSound()->PlayMusic(CMainMenu::MENU_MUSIC);
    struct Case {
        int frame;     // the track frame the thumb is released on
        float snapped; // the slider's value afterwards
        bool start;    // start (else cancel)
        int level;     // the level number afterwards
        int screen;    // the screen requested, -1 none
        const char* mana;
    } cases[] = {
        {2, 0.0f, true, 56, 4, "100"}, {3, 0.5f, false, 7, -1, "150"},  {8, 0.5f, true, 57, 5, "150"},
        {9, 1.0f, true, 58, 6, "250"}, {10, 1.0f, false, 7, -1, "250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        // Level 7 before each case shows that only Start changes the level.
        CGameProcess::SetCurrentLevel(7);
        // A started duel in the previous case stopped the menu music, so it is restarted here.
        if (!Engine()->GetSound()->IsMusicPlaying(CMainMenu::MENU_MUSIC)) {
            Engine()->GetSound()->PlayMusic(CMainMenu::MENU_MUSIC);
        }
        Click(menu->GetButton(CMainMenu::START_DUEL));
        CDuelOptions* duel = menu->GetDuelOptions();
        ASSERT_NE(duel, nullptr);
        Settle();
        ASSERT_NE(duel->GetSlider(), nullptr);
        // Each opening resets the dialog to the middle strength, so the slider starts at 0.5
        // whatever the previous case chose.
        EXPECT_EQ(Text("Extra_magic_points_00"), "150") << "the dialog opens on the middle strength";
        EXPECT_EQ(Text("duel_components_n"), "5");
        // Drag the thumb to where the track shows the frame, and let go.
        CFAnimation* track = duel->GetTrack();
        // Index of the track's last frame.
        const int last = track->GetFrameCount() - 1;
        float x0 = 0, y0 = 0;
        Centre(duel->GetSlider()->GetThumb(), &x0, &y0);
        float left = track->GetObjectPosition(0, 0).x;
        float right = track->GetObjectPosition(0, last).x;
        // The target sits half a frame past the frame's share of the distance between the x of
        // frame 0 and the x of the last frame. For example, with left 100, right 300 and last 10,
        // frame 3 gives 100 + 200 × 3.5 / 10 = 170.
        float target = left + (right - left) * (static_cast<float>(c.frame) + 0.5f) / static_cast<float>(last);
        // For the last frame the pointer goes 40 pixels beyond the track's end, to check that the
        // drag stops at the last frame.
        if (c.frame == last) {
            target = right + 40;
        }
        Host()->MoveMouse(x0, y0);
        Host()->RunFrames(1);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->MoveMouse(target, y0);
        Host()->RunFrames(2);
        // While the button is still down, the track's frame follows the pointer.
        EXPECT_EQ(track->GetCurrentFrame(), c.frame);
        Host()->ButtonUp(1);
        Host()->RunFrames(2);
        // On release the value snaps to one of 0, 0.5 or 1. Frames 2 and 3 fall on different
        // sides, giving 0 and 0.5.
        EXPECT_EQ(duel->GetSlider()->GetValue(), c.snapped);
        EXPECT_EQ(Text("Extra_magic_points_00"), c.mana);
        Click(c.start ? duel->GetStartButton() : duel->GetCancelButton());
        Settle();
        EXPECT_EQ(menu->GetDuelOptions(), nullptr);
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), c.level);
        // An empty list stands for "no screen requested", which is the cancel case.
        std::vector<int> expected;
        if (c.screen >= 0) {
            expected.push_back(c.screen);
        }
        EXPECT_EQ(m_queue->created, expected);
        m_queue->created.clear();
        // 120 frames let the music's fade finish before its state is read.
        Host()->RunFrames(120); // past the music's fade
        EXPECT_EQ(Engine()->GetSound()->IsMusicPlaying(CMainMenu::MENU_MUSIC), !c.start)
            << "a started duel ends the menu music";
    }
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(FrontEndTest, OptionsKeepUnmovedVolumesAndTheMiddleOfTheTrackIsFifty) {
    CMainMenu* menu = OpenMenu({"Ada"});
    // Values between round steps, such as 53 and 59, check that OK with untouched sliders writes
    // back exactly what was set.
    for (int volume : {0, 25, 53, 59, 100}) {
        SCOPED_TRACE(volume);
        m_profiles->GetCurrentProfile()->SetMusicVolume(volume);
        m_profiles->GetCurrentProfile()->SetEffectsVolume(volume);
        // The engine's volume is brought in line with the profile before the dialog opens, so the
        // last check compares like with like.
        m_profiles->ApplyVolumes();
        Click(menu->GetButton(CMainMenu::OPTIONS));
        COptions* options = menu->GetOptions();
        ASSERT_NE(options, nullptr);
        Settle();
        Click(options->GetOkButton());
        Settle();
        EXPECT_EQ(menu->GetOptions(), nullptr);
        EXPECT_EQ(m_profiles->GetCurrentProfile()->GetMusicVolume(), volume);
        EXPECT_EQ(m_profiles->GetCurrentProfile()->GetEffectsVolume(), volume);
        EXPECT_EQ(Engine()->GetSound()->GetMusicVolume(), volume);
    }
    // The music slider dragged to the middle of its groove.
    Click(menu->GetButton(CMainMenu::OPTIONS));
    Settle();
    COptions* options = menu->GetOptions();
    // Slider 1 is the music slider.
    CFSlider* music = options->GetSlider(1);
    ASSERT_NE(music, nullptr);
    CFAnimation* track = music->GetTracks().front();
    float x0 = 0, y0 = 0;
    Centre(music->GetThumb(), &x0, &y0);
    // The shared track's thumb travels 224 pixels from 0 to 1.
    float middle = x0 + (0.5f - music->GetValue()) * 224.0f;
    (void)track;
    Host()->MoveMouse(x0, y0);
    Host()->RunFrames(1);
    Host()->ButtonDown(1);
    Host()->RunFrames(1);
    Host()->MoveMouse(middle, y0);
    Host()->RunFrames(1);
    Host()->ButtonUp(1);
    Host()->RunFrames(1);
    // The middle of the groove gives volume 50.
    EXPECT_EQ(m_profiles->GetCurrentProfile()->GetMusicVolume(), 50);
    // The cursor box is shared by every player.
    Click(options->GetCursorBox());
    // The cursor choice is stored in the store's header, not in the player's profile.
    EXPECT_TRUE(m_profiles->GetHeader()->IsCustomCursor());
    EXPECT_EQ(ErrorLines(), 0);
}

// Alt+Enter while the dialog is open switches the host behind the box's back: the box follows the host,
// and a click then switches away from what the screen shows, never to it.
TEST_F(FrontEndTest, FullScreenBoxFollowsTheHostAndAClickTogglesIt) {
    CMainMenu* menu = OpenMenu({"Ada"});
    // The host starts windowed, so the box opens unchecked.
    Host()->SetStateBool(HOST_BOOL_WINDOWED, true);
    Click(menu->GetButton(CMainMenu::OPTIONS));
    Settle();
    COptions* options = menu->GetOptions();
    ASSERT_FALSE(options->GetFullScreenBox()->IsChecked());
    // This stands for the host switching to full screen by itself while the dialog is open.
    Host()->SetStateBool(HOST_BOOL_WINDOWED, false); // Alt+Enter while the dialog is open
    Host()->RunFrames(1);
    // One frame later the box shows the host's new state.
    EXPECT_TRUE(options->GetFullScreenBox()->IsChecked()) << "the box shows the full screen";
    // From full screen, a click switches the host to a window and records that in the header.
    Click(options->GetFullScreenBox());
    EXPECT_FALSE(options->GetFullScreenBox()->IsChecked());
    EXPECT_TRUE(Host()->GetStateBool(HOST_BOOL_WINDOWED)) << "the click switched to a window";
    EXPECT_TRUE(m_profiles->GetHeader()->IsWindowed());
    // A second click switches back to full screen.
    Click(options->GetFullScreenBox());
    EXPECT_TRUE(options->GetFullScreenBox()->IsChecked());
    EXPECT_FALSE(Host()->GetStateBool(HOST_BOOL_WINDOWED));
    EXPECT_FALSE(m_profiles->GetHeader()->IsWindowed());
}

TEST_F(FrontEndTest, PlayerListRemovesTheCurrentPlayerAndShowsWhoIsCurrentThen) {
    // Three players. Cy, at index 2, gets a seven-digit score, and Bo, at index 1, becomes
    // current.
    CMainMenu* menu = OpenMenu({"Ada", "Bo", "Cy"});
    m_profiles->GetProfile(2)->SetTotalScore(1234567);
    m_profiles->SetCurrentProfile(1);
    Click(menu->GetButton(CMainMenu::PLAYER));
    CSelectPlayer* list = menu->GetSelectPlayer();
    ASSERT_NE(list, nullptr);
    // The third row's score has thousands separators.
    EXPECT_EQ(Text("score_3"), "1,234,567");
    EXPECT_EQ(Text("rank_1"), "Novice");
    Settle();
    // No is answered first and must keep all three players; Yes then removes the current player.
    for (bool yes : {false, true}) {
        Click(list->GetRemoveButton());
        ASSERT_NE(list->GetQuestion(), nullptr);
        Settle();
        Click(yes ? list->GetQuestion()->GetYesButton() : list->GetQuestion()->GetNoButton());
        Settle();
        EXPECT_EQ(list->GetQuestion(), nullptr);
        EXPECT_EQ(m_profiles->GetProfileCount(), yes ? 2 : 3);
    }
    // After the removal a remaining player is current, and the menu's name shows that player.
    EXPECT_EQ(Text("username"), m_profiles->GetCurrentProfile()->GetName()) << "not the removed player";
    EXPECT_EQ(Text("select_player_2"), "Cy") << "the rows move up";
    EXPECT_EQ(Text("select_player_3"), "");
    EXPECT_EQ(list->GetRow(2), nullptr);
    // The row of the new current player is pinned.
    EXPECT_TRUE(list->GetRow(m_profiles->GetCurrentIndex())->IsPinned());
    // Two players are below the limit of ten, so a new player can still be made.
    EXPECT_TRUE(list->GetNewPlayerButton()->IsEnabled());
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(FrontEndTest, StartGameLeadsToTheFirstSongThenToTheMap) {
    CMainMenu* menu = OpenMenu({"Ada"});
    struct Case {
        bool songSeen;
        int screen;
    } cases[] = {{false, CScreenFactory::SCREEN_SONGS_FIRST}, {true, CScreenFactory::SCREEN_MAP}};
    for (const Case& c : cases) {
        // Whether song 0 has been seen decides the screen that Start Game asks for.
        m_profiles->GetCurrentProfile()->SetSongSeen(0, c.songSeen);
        m_queue->created.clear();
        Click(menu->GetButton(CMainMenu::START_GAME));
        // One more frame lets the request reach the queue before the check.
        Host()->RunFrames(1);
        EXPECT_EQ(m_queue->created, std::vector<int>{c.screen}) << c.songSeen;
    }
}

// The new-player dialog opened from the player list, where players exist: Escape cancels, blanks around
// a name go, a known name selects that player, a name of blanks cannot be confirmed and a right click on
// OK confirms nothing.
TEST_F(FrontEndTest, NewPlayerDialogConfirmsOnlyARealNameAndSelectsAKnownOne) {
    // OK is clicked with the left or right button; Enter and Escape are key presses.
    enum Finish { ENTER, ESCAPE, LEFT_CLICK_OK, RIGHT_CLICK_OK };
    struct Case {
        const char* typed;
        Finish finish;
        bool closes;
        int players;         // afterwards (two before)
        const char* current; // afterwards
    } cases[] = {
        {"CY", ESCAPE, true, 2, "Ada"},       {" CY ", ENTER, true, 3, "CY"},  {"BO", ENTER, true, 2, "BO"},
        {"BO", LEFT_CLICK_OK, true, 2, "BO"}, {"   ", ENTER, false, 2, "Ada"}, {"CY", RIGHT_CLICK_OK, false, 2, "Ada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\" finish " + std::to_string(c.finish));
        // Each case starts from a new store with Ada and BO, Ada current.
        NewStore();
        CMainMenu* menu = OpenMenu({"Ada", "BO"});
        ASSERT_NE(menu, nullptr);
        Click(menu->GetButton(CMainMenu::PLAYER));
        CSelectPlayer* list = menu->GetSelectPlayer();
        ASSERT_NE(list, nullptr);
        Settle();
        Click(list->GetNewPlayerButton());
        CNewPlayer* dialog = list->GetNewPlayer();
        ASSERT_NE(dialog, nullptr);
        Settle();
        for (const char* key = c.typed; *key != '\0'; ++key) {
            Key(*key);
        }
        if (c.finish == ENTER || c.finish == ESCAPE) {
            Key(c.finish == ENTER ? HOST_KEY_ENTER : HOST_KEY_ESCAPE);
        } else {
            Click(dialog->GetOkButton(), c.finish == LEFT_CLICK_OK ? 1 : 2);
        }
        Settle();
        EXPECT_EQ(list->GetNewPlayer() == nullptr, c.closes);
        // A dialog left open must still be in its open state, and Escape must close it now that
        // players exist.
        if (!c.closes) {
            EXPECT_EQ(dialog->GetState(), CNewPlayer::STATE_OPEN);
            Key(HOST_KEY_ESCAPE);
            Settle();
            EXPECT_EQ(list->GetNewPlayer(), nullptr) << "Escape closes it while players exist";
        }
        EXPECT_EQ(m_profiles->GetProfileCount(), c.players);
        EXPECT_EQ(m_profiles->GetCurrentProfile()->GetName(), c.current);
        EXPECT_EQ(Text("username"), c.current);
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// The caret stands after the caret's character of the name drawn centred on x 401, on the baseline.
TEST_F(FrontEndTest, NewPlayerCaretFollowsTheCaretCharacterOfTheCentredName) {
    // An empty store, so the menu opens the new-player dialog directly.
    CMainMenu* menu = OpenMenu({});
    ASSERT_NE(menu, nullptr);
    CNewPlayer* dialog = menu->GetNewPlayer();
    ASSERT_NE(dialog, nullptr);
    CFFont* font = Resources()->GetFont("DATA/FONTS/font1.hmchst11");
    ASSERT_NE(font, nullptr);
    // With spacing 0, the expected x is a plain sum of GetStringWidth results.
    font->SetSpacing(0);
    struct Case {
        int key;
        const char* name;
        const char* beforeCaret;
    } cases[] = {
        {'W', "W", "W"},           {'I', "WI", "WI"}, {HOST_KEY_LEFT, "WI", "W"},
        {HOST_KEY_LEFT, "WI", ""}, {'M', "MWI", "M"}, {HOST_KEY_BACKSPACE, "WI", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Key(c.key);
        Host()->RunFrames(1);
        EXPECT_EQ(Text("Create new player"), c.name);
        // Expected x is 401 minus half the name's width plus the width of the text before the
        // caret. For example, name "WI" with caret after "W" gives 401 − width("WI")/2 +
        // width("W").
        const float expected = 401.0f - static_cast<float>(font->GetStringWidth(c.name)) * 0.5f +
                               static_cast<float>(font->GetStringWidth(c.beforeCaret));
        ASSERT_NE(dialog->GetCursor(), nullptr);
        EXPECT_FLOAT_EQ(dialog->GetCursor()->GetX(), expected);
        // The caret sits on the baseline at y 299.
        EXPECT_FLOAT_EQ(dialog->GetCursor()->GetY(), 299.0f);
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// With one player nobody can be removed; with ten no one more can be made.
TEST_F(FrontEndTest, PlayerListButtonsFollowTheLimitsOfOneAndTenPlayers) {
    struct Case {
        int players;
        bool remove;
        bool newPlayer;
    } cases[] = {{1, false, true}, {2, true, true}, {9, true, true}, {10, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        NewStore();
        std::vector<std::string> names;
        for (int i = 0; i < c.players; ++i) {
            names.push_back("P" + std::to_string(i));
        }
        CMainMenu* menu = OpenMenu(names);
        ASSERT_NE(menu, nullptr);
        Click(menu->GetButton(CMainMenu::PLAYER));
        CSelectPlayer* list = menu->GetSelectPlayer();
        ASSERT_NE(list, nullptr);
        Settle();
        EXPECT_EQ(list->GetRemoveButton()->IsEnabled(), c.remove);
        EXPECT_EQ(list->GetNewPlayerButton()->IsEnabled(), c.newPlayer);
        // Exactly one row exists per player: the last index has a row and the next index has none.
        EXPECT_EQ(list->GetRow(c.players - 1) != nullptr, true);
        EXPECT_EQ(list->GetRow(c.players), nullptr);
        // A disabled button opens nothing.
        Click(list->GetRemoveButton());
        // The remove question opens only when the remove button is enabled.
        EXPECT_EQ(list->GetQuestion() != nullptr, c.remove);
        Click(list->GetNewPlayerButton());
        // The dialog opens only when its button is enabled and no remove question is open. Of
        // these cases, only the single-player one meets both.
        EXPECT_EQ(list->GetNewPlayer() != nullptr, c.newPlayer && !c.remove);
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// The menu music and the credits music are started only when they are not already playing: not by a
// menu opened over music 6, not by credits opened over music 7, not by credits closed over music 6.
TEST_F(FrontEndTest, MenuAndCreditsMusicAreNotRestartedWhilePlaying) {
    CFSound* sound = Engine()->GetSound();
    // Counts the streams started since the last count, then clears the log, so each call reports
    // only new starts.
    auto starts = [&] {
        int n = 0;
        for (const auto& call : Host()->GetSoundCalls()) {
            n += call.op == "PlayStream" ? 1 : 0;
        }
        Host()->ClearSoundCalls();
        return n;
    };
    // Stops all music (-1), starts at most the given track and runs one frame. It then clears the
    // log, so the starts that follow are counted from here.
    auto only = [&](int track) {
        sound->StopMusic(-1);
        if (track >= 0) {
            sound->PlayMusic(track);
        }
        Host()->RunFrames(1);
        Host()->ClearSoundCalls();
    };
    struct Case {
        int playing; // the only track playing before the menu opens, -1 none
        bool menuStarts;
    } opening[] = {{-1, true}, {CMainMenu::MENU_MUSIC, false}, {CMainMenu::CREDITS_MUSIC, true}};
    CMainMenu* menu = nullptr;
    for (const Case& c : opening) {
        SCOPED_TRACE(c.playing);
        // A new store makes the next OpenMenu build a fresh menu, so each case starts the menu
        // from scratch.
        NewStore();
        only(c.playing);
        menu = OpenMenu({"Ada"});
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(starts(), c.menuStarts ? 1 : 0);
        EXPECT_TRUE(sound->IsMusicPlaying(CMainMenu::MENU_MUSIC));
    }
    struct Toggle {
        int playing; // the only track playing before the credits button or the roll is pressed
        bool opens;  // the press opens the roll (else closes it)
        bool starts;
    } toggles[] = {
        {CMainMenu::MENU_MUSIC, true, true},
        {CMainMenu::MENU_MUSIC, false, false},
        {CMainMenu::CREDITS_MUSIC, true, false},
        {CMainMenu::CREDITS_MUSIC, false, true},
        {-1, true, true},
        {-1, false, true},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(std::to_string(t.playing) + (t.opens ? " open" : " close"));
        only(t.playing);
        // While the roll is open it covers the screen: a press anywhere closes it.
        Click(menu->GetButton(CMainMenu::CREDITS));
        // The roll's state after the press is the one that row expects.
        EXPECT_EQ(menu->AreCreditsOpen(), t.opens);
        EXPECT_EQ(starts(), t.starts ? 1 : 0);
        // The music that matches the roll's new state is playing, whether it was just started or
        // was already playing.
        EXPECT_TRUE(sound->IsMusicPlaying(t.opens ? CMainMenu::CREDITS_MUSIC : CMainMenu::MENU_MUSIC));
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// Above 50 the duel starts from the level before in play order (a bonus level's is the level it follows).
TEST_F(FrontEndTest, DuelAboveLevelFiftyStartsFromThePreviousLevel) {
    CMainMenu* menu = OpenMenu({"Ada"});
    struct Case {
        int level;
        int after;
    } cases[] = {{50, 50}, {51, 4}, {53, 24}, {55, 44}, {57, 56}, {12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CGameProcess::SetCurrentLevel(c.level);
        Click(menu->GetButton(CMainMenu::START_DUEL));
        ASSERT_NE(menu->GetDuelOptions(), nullptr);
        // The level is already changed when the dialog opens, before any button is pressed.
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), c.after);
        Settle();
        Click(menu->GetDuelOptions()->GetCancelButton());
        Settle();
        EXPECT_EQ(menu->GetDuelOptions(), nullptr);
        // Cancelling keeps the changed level rather than restoring the one set before.
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), c.after);
    }
    EXPECT_EQ(ErrorLines(), 0);
}

} // namespace
