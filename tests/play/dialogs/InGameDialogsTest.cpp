// The dialogs over the play, in the in-game screen on the headless host with the real data set and the
// game's own parts: the in-game menu (widgets only after "show", what each one does, the quit questions,
// the volumes), the no-more-moves dialog (duel or restart, one overlay at a time) and the rules with the
// tutorial screen. Everything is clicked through the host's pointer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFFont.h"
#include "engine/core/CFSound.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFSlider.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/dialogs/CDuelOptions.h"
#include "game/play/dialogs/CIngameMenu.h"
#include "game/play/dialogs/CNoMoreMoves.h"
#include "game/play/dialogs/CRules.h"
#include "game/play/dialogs/CTutorialScreen.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/hud/CGiggle.h"
#include "game/shell/CCheatKey.h"
#include "tests/play/PlayFixture.h"

namespace {

constexpr int SCREEN_GAME = 7;

class InGameDialogsTest : public PlayFixture {
protected:
    // Every music slot from 0 to 7 and every ambience slot from 0 to 4 gets the same short file.
    // Whatever track the game picks, and the ambience the quit test looks up, then has a sound
    // entry, and the FindMusic and FindAmbience checks need that entry.
    void SetUp() override {
        PlayFixture::SetUp();
        for (int track = 0; track < 8; ++track) {
            Engine()->GetSound()->LoadMusic(track, "sfx/sounds/click.ogg");
        }
        for (int track = 0; track < 5; ++track) {
            Engine()->GetSound()->LoadAmbience(track, "sfx/sounds/click.ogg");
        }
        // The current level and the duel-from-no-moves flag are static on CGameProcess, so they
        // outlive a test. They are reset here and again in TearDown because the no-more-moves test
        // changes both.
        CGameProcess::SetCurrentLevel(1);
        CGameProcess::SetDuelFromNoMoves(false);
        m_queue = new CTestScreenQueue(); // owned by the engine
        // The build callback makes a game screen only for SCREEN_GAME and returns null for any
        // other id. A later request for the main menu therefore builds nothing, and it is only
        // seen in the queue's created list.
        m_queue->build = [](int id) -> CFScreen* { return id == SCREEN_GAME ? new CGameProcess(false, 0) : nullptr; };
        Engine()->SetScreenQueue(m_queue);
        m_queue->RequestScreen(SCREEN_GAME);
        // Two frames let the queue serve the request and make the new screen current before the
        // engine is asked for it.
        Host()->RunFrames(2);
        m_game = dynamic_cast<CGameProcess*>(Engine()->GetScreen());
        ASSERT_NE(m_game, nullptr);
        m_parts = dynamic_cast<CInGameParts*>(m_game->GetParts());
        ASSERT_NE(m_parts, nullptr);
        // The ids and log lines that start-up produced are cleared here. Later checks on created
        // and on the log then see only what the test itself causes.
        m_queue->created.clear();
        Host()->GetLog().ClearLines();
    }
    void TearDown() override {
        CGameProcess::SetCurrentLevel(1);
        CGameProcess::SetDuelFromNoMoves(false);
        PlayFixture::TearDown();
    }
    // Lets "show" or "hide" parts end (well under a second), the pointer out of the way.
    void Settle() {
        // The pointer is parked in the lower-left corner so that no widget is hovered or pressed
        // while the 40 frames run.
        Host()->MoveMouse(1, 599);
        Host()->RunFrames(40);
    }
    void Click(CFObject* widget) {
        // An ASSERT in a void helper returns only from the helper. The calling test keeps running,
        // with the failure recorded.
        ASSERT_NE(widget, nullptr);
        float left = 0, top = 0, w = 0, h = 0;
        widget->GetRect(&left, &top, &w, &h);
        ClickAt(left + w / 2, top + h / 2);
    }
    void ClickAt(float x, float y) {
        Host()->MoveMouse(x, y);
        // Two frames after the move let the widget see the pointer over it before the press. The
        // press and the release each get their own frame, so they arrive in separate updates.
        Host()->RunFrames(2);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    CIngameMenu* OpenMenu() {
        Click(m_game->GetMenuButton());
        // Settle runs only when a menu appeared. The returned menu has then finished "show" and
        // built its widgets. Otherwise null comes back with the failure already recorded.
        CIngameMenu* menu = m_parts->GetMenu();
        EXPECT_NE(menu, nullptr);
        if (menu != nullptr) {
            Settle();
        }
        return menu;
    }
    int Errors() const {
        // Each error line is reported as its own failure with its text. The count is also
        // returned, so the caller's check against zero fails as well.
        for (const std::string& line : Host()->GetLog().GetLines()) {
            if (line.find("[E]") != std::string::npos) {
                ADD_FAILURE() << "log: " << line;
            }
        }
        return CountLog("[E]");
    }

    // The engine owns the queue. m_game and m_parts point at the current game screen, and the quit
    // test replaces them after it re-enters a level.
    CTestScreenQueue* m_queue = nullptr;
    CGameProcess* m_game = nullptr;
    CInGameParts* m_parts = nullptr;
};

TEST_F(InGameDialogsTest, MenuWidgetsWaitForShowThenEachDoesItsJob) {
    Click(m_game->GetMenuButton());
    CIngameMenu* menu = m_parts->GetMenu();
    ASSERT_NE(menu, nullptr);
    // Button 1 and slider 0 only probe for widgets: nothing exists until Settle lets "show"
    // finish.
    EXPECT_EQ(menu->GetButton(1), nullptr) << "no widgets while \"show\" plays";
    EXPECT_EQ(menu->GetSlider(0), nullptr);
    Settle();
    ASSERT_EQ(menu->GetPhase(), CDialogLayout::PHASE_RUNNING);

    // Hints on and a windowed host give a known start: the hints box and the full-screen box are
    // both unticked, so a click must tick them. The checks below expect exactly that.
    Profile()->SetHintsOn(true);
    Host()->SetStateBool(HOST_BOOL_WINDOWED, true);
    struct Case {
        const char* name;
        // The widget is fetched anew through the menu on every use instead of being stored. The
        // check runs after the click and the settle.
        std::function<CFObject*(CIngameMenu*)> widget;
        std::function<void(CIngameMenu*)> check;
    } cases[] = {
        {"next track", [](CIngameMenu* m) { return m->GetButton(0); },
         [this](CIngameMenu* m) {
             // The track display has one frame a track (the data-set test checks this), so its
             // current frame must equal the game's track.
             EXPECT_EQ(m->GetTrackDisplay()->GetCurrentFrame(), m_game->GetMusicTrack());
             EXPECT_TRUE(Engine()->GetSound()->IsMusicPlaying(m_game->GetMusicTrack()));
         }},
        {"cursor", [](CIngameMenu* m) { return m->GetCursorBox(); },
         [this](CIngameMenu* m) {
             // The cursor box holds no fixed direction. The profile header and the engine mouse
             // must both mirror whatever state the click left it in.
             EXPECT_EQ(m_profiles->GetHeader()->IsCustomCursor(), m->GetCursorBox()->IsChecked());
             EXPECT_EQ(Engine()->GetMouse()->IsCustomCursor(), m->GetCursorBox()->IsChecked());
         }},
        {"full screen", [](CIngameMenu* m) { return m->GetFullScreenBox(); },
         [this](CIngameMenu* m) {
             EXPECT_TRUE(m->GetFullScreenBox()->IsChecked());
             EXPECT_FALSE(Host()->GetStateBool(HOST_BOOL_WINDOWED)) << "ticked is full screen";
             EXPECT_FALSE(m_profiles->GetHeader()->IsWindowed());
         }},
        {"hints", [](CIngameMenu* m) { return m->GetHintsBox(); },
         [this](CIngameMenu* m) {
             EXPECT_TRUE(m->GetHintsBox()->IsChecked());
             EXPECT_FALSE(Profile()->AreHintsOn()) << "ticked switches hints off";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The before-state is recorded only for check boxes. The next-track button is a plain
        // button and skips the flip check.
        bool wasChecked = false;
        if (auto* box = dynamic_cast<CFCheckBox*>(c.widget(menu))) {
            wasChecked = box->IsChecked();
        }
        Click(c.widget(menu));
        Settle();
        // After each click and settle, the parts must still hold the same menu object in the
        // running phase.
        ASSERT_EQ(m_parts->GetMenu(), menu) << "the menu stays open";
        EXPECT_EQ(menu->GetPhase(), CDialogLayout::PHASE_RUNNING);
        if (auto* box = dynamic_cast<CFCheckBox*>(c.widget(menu))) {
            EXPECT_NE(box->IsChecked(), wasChecked);
        }
        c.check(menu);
    }
    // The music track steps on with every click.
    int before = m_game->GetMusicTrack();
    Click(menu->GetButton(0));
    EXPECT_NE(m_game->GetMusicTrack(), before);

    // Button 1 is back. The menu enters its closing phase within the click's own frames, and after
    // Settle the screen no longer holds it.
    Click(menu->GetButton(1));
    EXPECT_EQ(menu->GetPhase(), CDialogLayout::PHASE_CLOSING);
    Settle();
    EXPECT_EQ(m_parts->GetMenu(), nullptr) << "back closes and the screen deletes the menu";
    EXPECT_EQ(Errors(), 0);
}

// Alt+Enter while the menu is open: the full-screen box follows the host in the next frame, and a click
// switches away from what the screen shows.
TEST_F(InGameDialogsTest, MenuFullScreenBoxFollowsTheHostAndAClickTogglesIt) {
    // The test starts in full screen, so the box starts ticked.
    Host()->SetStateBool(HOST_BOOL_WINDOWED, false);
    Click(m_game->GetMenuButton());
    CIngameMenu* menu = m_parts->GetMenu();
    ASSERT_NE(menu, nullptr);
    Settle();
    ASSERT_NE(menu->GetFullScreenBox(), nullptr);
    EXPECT_TRUE(menu->GetFullScreenBox()->IsChecked());
    // Each change of the host state must show in the box after a single frame. The sequence ends
    // windowed, so the click below goes from a window to full screen.
    for (bool windowed : {true, false, true}) {
        SCOPED_TRACE(windowed);
        Host()->SetStateBool(HOST_BOOL_WINDOWED, windowed);
        Host()->RunFrames(1);
        EXPECT_EQ(menu->GetFullScreenBox()->IsChecked(), !windowed);
    }
    Click(menu->GetFullScreenBox());
    EXPECT_FALSE(Host()->GetStateBool(HOST_BOOL_WINDOWED)) << "from a window to full screen";
    EXPECT_TRUE(menu->GetFullScreenBox()->IsChecked());
    EXPECT_FALSE(m_profiles->GetHeader()->IsWindowed());
}

TEST_F(InGameDialogsTest, BothQuitsAskFirstAndYesFadesOutThenLeaves) {
    for (bool quitGame : {false, true}) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(quitGame ? "quit game" : "main menu") + (yes ? ", yes" : ", no"));
            // After a "no" the menu stays open and running, so the next case reuses it instead of
            // clicking the menu button again.
            CIngameMenu* menu = m_parts->GetMenu() != nullptr ? m_parts->GetMenu() : OpenMenu();
            ASSERT_NE(menu, nullptr);
            // Button 2 leads to the quit-game question and button 3 to the main-menu question.
            Click(menu->GetButton(quitGame ? 2 : 3));
            // The question appears at once and nothing has quit yet.
            ASSERT_NE(menu->GetConfirm(), nullptr) << "asks first";
            EXPECT_FALSE(Engine()->IsQuitting());
            Settle();
            CYesNo* question = menu->GetConfirm();
            CFButton* answer = yes ? question->GetYesButton() : question->GetNoButton();
            ASSERT_NE(answer, nullptr);
            float left = 0, top = 0, w = 0, h = 0;
            answer->GetRect(&left, &top, &w, &h);
            // The click is done by hand, without the frame Click runs after the release. The loop
            // below is then what lets the release take effect.
            Host()->MoveMouse(left + w / 2, top + h / 2);
            Host()->RunFrames(2);
            Host()->ButtonDown(1);
            Host()->RunFrames(1);
            Host()->ButtonUp(1);
            // Frame by frame until the question is gone: the answer acts in that same update.
            for (int i = 0; i < 60 && menu->GetConfirm() != nullptr; ++i) {
                Host()->RunFrames(1);
            }
            ASSERT_EQ(menu->GetConfirm(), nullptr);
            const CFSoundEntry* music = Engine()->GetSound()->FindMusic(m_game->GetMusicTrack());
            ASSERT_NE(music, nullptr);
            if (!yes) {
                EXPECT_FALSE(Engine()->IsQuitting());
                EXPECT_TRUE(m_queue->created.empty());
                EXPECT_EQ(menu->GetPhase(), CDialogLayout::PHASE_RUNNING) << "no keeps the menu running";
                continue;
            }
            // The ambience slot is the stage number minus one; stage 1, for example, reads slot 0
            // of the five loaded in SetUp.
            const CFSoundEntry* ambience = Engine()->GetSound()->FindAmbience(m_game->GetStageNumber() - 1);
            ASSERT_NE(ambience, nullptr);
            for (const CFSoundEntry* stream : {music, ambience}) {
                // Both streams must carry the menu's quit fade length and a negative end action.
                // The message reads that as fade out, then stop.
                EXPECT_EQ(stream->fadeDuration, CIngameMenu::QUIT_FADE_SECONDS);
                EXPECT_LT(stream->endAction, 0.0f) << "music and ambience fade out and stop";
            }
            // Only "quit game" puts the engine into quitting. "Main menu" leaves it running and
            // leaves a screen request pending instead.
            EXPECT_EQ(Engine()->IsQuitting(), quitGame);
            if (!quitGame) {
                EXPECT_EQ(m_queue->GetCurrentScreen(), SCREEN_GAME);
                EXPECT_FALSE(m_queue->IsEmpty()) << "the main menu is asked for";
                // A zero time step serves the pending request. The build callback returns null for
                // the main-menu id, but the id still shows in created.
                Engine()->GetScreenQueue()->ProcessRequests(0.0f);
                EXPECT_EQ(m_queue->created, std::vector<int>{CIngameMenu::SCREEN_MAIN_MENU});
                // Back in a level for the next case.
                m_queue->RequestScreen(SCREEN_GAME);
                Host()->RunFrames(2);
                m_game = dynamic_cast<CGameProcess*>(Engine()->GetScreen());
                ASSERT_NE(m_game, nullptr);
                m_parts = dynamic_cast<CInGameParts*>(m_game->GetParts());
                // created is cleared so that the next "no" case can expect it to be empty.
                m_queue->created.clear();
            }
        }
    }
}

TEST_F(InGameDialogsTest, MenuKeepsUnmovedVolumesAndFullVolumeShowsTheLastFrame) {
    // Each volume is set in both the engine and the profile. Opening the menu and leaving by back,
    // with no slider moved, must leave both values as they were.
    for (int volume : {53, 59, 100}) {
        SCOPED_TRACE(volume);
        Engine()->GetSound()->SetMusicVolume(volume);
        Engine()->GetSound()->SetEffectsVolume(volume);
        Profile()->SetMusicVolume(volume);
        Profile()->SetEffectsVolume(volume);
        CIngameMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        CFAnimation* track = menu->GetVolumeTrack(1);
        ASSERT_NE(track, nullptr);
        // Only at 100 is the volume track's frame checked: it must be the last frame, frame count
        // minus one.
        if (volume == 100) {
            EXPECT_EQ(track->GetCurrentFrame(), track->GetFrameCount() - 1);
        }
        Click(menu->GetButton(1));
        Settle();
        EXPECT_EQ(Profile()->GetMusicVolume(), volume) << "a slider that was not moved changes nothing";
        EXPECT_EQ(Profile()->GetEffectsVolume(), volume);
        EXPECT_EQ(Engine()->GetSound()->GetMusicVolume(), volume);
    }
}

TEST_F(InGameDialogsTest, NoMoreMovesOffersADuelOrARestartOnce) {
    CGiggle* giggle = m_game->GetGiggle();
    // No move and no mana for the first spell: the hint character's first "no moves" opens the overlay;
    // the two requests that wait behind it must not open it again later.
    ASSERT_GT(Levels()->GetRecord().GetSpellCost(0), 0);
    m_parts->SetMana(0, 0);
    // Three identical requests are sent. The first opens the overlay in the next frame, and the
    // two waiting behind it must be dropped from the hint character's queue.
    for (int i = 0; i < 3; ++i) {
        giggle->ShowMessage(CGiggle::MESSAGE_NO_MOVES, false);
    }
    Host()->RunFrames(1);
    CNoMoreMoves* dialog = m_parts->GetNoMoreMoves();
    ASSERT_NE(dialog, nullptr);
    for (int message : giggle->GetQueue()) {
        EXPECT_NE(message, CGiggle::MESSAGE_NO_MOVES) << "the waiting requests are dropped";
    }
    // A direct second open while the dialog exists must return the same dialog and make no new
    // one.
    m_game->OpenNoMoreMoves();
    EXPECT_EQ(m_parts->GetNoMoreMoves(), dialog) << "a second request keeps the open dialog";
    EXPECT_EQ(dialog->GetDuelButton(), nullptr) << "no buttons while \"show\" plays";
    Settle();
    ASSERT_NE(dialog->GetDuelButton(), nullptr);
    ASSERT_NE(dialog->GetRestartButton(), nullptr);

    // Level 3 is set before the duel, so after the cancel and the restart the test can see the
    // level stay the same.
    CGameProcess::SetCurrentLevel(3);
    Click(dialog->GetDuelButton());
    ASSERT_NE(dialog->GetDuelOptions(), nullptr);
    // The duel button opens the duel options and sets the static flag. A cancel later leaves the
    // flag and the level as they are, and asks for no screen.
    EXPECT_TRUE(CGameProcess::IsDuelFromNoMoves());
    Settle();
    Click(dialog->GetDuelOptions()->GetCancelButton());
    Settle();
    EXPECT_EQ(dialog->GetDuelOptions(), nullptr) << "cancel returns to this dialog";
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 3);
    EXPECT_TRUE(CGameProcess::IsDuelFromNoMoves());
    EXPECT_TRUE(m_queue->created.empty());

    Click(dialog->GetRestartButton());
    EXPECT_EQ(dialog->GetPhase(), CDialogLayout::PHASE_CLOSING);
    // Restart only marks a request and starts closing the dialog. The board pointer is kept so
    // that an early restart would show as a new board.
    EXPECT_TRUE(m_game->IsRestartRequested());
    CLevelBase* board = m_game->GetBoard();
    Host()->RunFrames(1);
    EXPECT_EQ(m_game->GetBoard(), board) << "no restart while the dialog is open";
    for (int i = 0; i < 60 && m_parts->GetNoMoreMoves() != nullptr; ++i) {
        Host()->RunFrames(1);
        // In every frame in which the dialog still exists, the board must be the old one.
        EXPECT_TRUE(m_parts->GetNoMoreMoves() == nullptr || m_game->GetBoard() == board);
    }
    ASSERT_EQ(m_parts->GetNoMoreMoves(), nullptr);
    Host()->RunFrames(1);
    // One frame after the dialog is deleted, the request is served and the flag cleared.
    EXPECT_FALSE(m_game->IsRestartRequested()) << "served once, after the dialog was deleted";
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 3) << "the same level again";
    for (int message : giggle->GetQueue()) {
        EXPECT_NE(message, CGiggle::MESSAGE_NO_MOVES) << "no stale request reopens the dialog";
    }
    // Thirty more frames check that nothing reopens the overlay.
    Host()->RunFrames(30);
    EXPECT_EQ(m_parts->GetNoMoreMoves(), nullptr);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(InGameDialogsTest, RulesPagesWrapAndTheTutorialHoldsThemStill) {
    Click(m_game->GetRulesButton());
    CRules* rules = m_parts->GetRules();
    ASSERT_NE(rules, nullptr);
    Settle();
    // Returns the 1-based numbers of the page animations that are visible.
    auto shownPages = [rules]() {
        std::vector<int> shown;
        for (int i = 0; i < CRules::PAGE_COUNT; ++i) {
            CFAnimation* page = rules->GetPageAnimation(i);
            if (page != nullptr && page->IsVisible()) {
                shown.push_back(i + 1);
            }
        }
        return shown;
    };
    EXPECT_EQ(shownPages(), std::vector<int>{1});
    const struct {
        int tag;
        int page;
    } steps[] = {{CRules::TAG_PREVIOUS, 11},
                 {CRules::TAG_PREVIOUS, 10},
                 {CRules::TAG_NEXT, 11},
                 {CRules::TAG_NEXT, 1},
                 {CRules::TAG_NEXT, 2}};
    for (const auto& step : steps) {
        Click(rules->GetButton(step.tag));
        EXPECT_EQ(rules->GetPage(), step.page);
        EXPECT_EQ(shownPages(), std::vector<int>{step.page}) << "only the page itself is shown";
    }

    // The next button is taken before the tutorial opens, so it can be clicked while the tutorial
    // covers it. The rules page must then stay at 2.
    CFButton* next = rules->GetButton(CRules::TAG_NEXT);
    Click(rules->GetButton(CRules::TAG_TUTORIAL));
    CTutorialScreen* tutorial = rules->GetTutorial();
    ASSERT_NE(tutorial, nullptr);
    Settle();
    Click(next);
    EXPECT_EQ(rules->GetPage(), 2) << "the rules stand still under the tutorial";
    // The old draw calls are dropped so that only one new frame is searched. The match is a clear
    // with colour 0 and an all-zero clip, which the message reads as the whole screen.
    Host()->ClearDrawCalls();
    Host()->RunFrames(1);
    bool cleared = false;
    for (const CHeadlessHost::DrawCall& call : Host()->GetDrawCalls()) {
        if (call.type == CHeadlessHost::DrawCall::CLEAR && call.color == 0 && call.clip[0] == 0 && call.clip[1] == 0 &&
            call.clip[2] == 0 && call.clip[3] == 0) {
            cleared = true;
        }
    }
    EXPECT_TRUE(cleared) << "the tutorial clears the whole screen before it draws";
    // Closing the tutorial must leave the rules on the page they held, with only that page
    // visible.
    Click(tutorial->GetCloseButton());
    Settle();
    EXPECT_EQ(rules->GetTutorial(), nullptr);
    EXPECT_EQ(rules->GetPage(), 2) << "closing the tutorial keeps the page";
    EXPECT_EQ(shownPages(), std::vector<int>{2});
    Click(rules->GetButton(CRules::TAG_CLOSE));
    Settle();
    EXPECT_EQ(m_parts->GetRules(), nullptr);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(InGameDialogsTest, DataSetHoldsWhatTheDialogsAndTheCheatNoticeName) {
    auto load = [this](const char* module, const char* effect) {
        // The animation has no parent and no position. The check reports the module and effect
        // when a load fails.
        auto animation = std::make_unique<CFAnimation>(nullptr, NO_POSITION, NO_POSITION);
        EXPECT_TRUE(animation->Load(Resources(), module, effect)) << module << "/" << effect;
        return animation;
    };
    auto menu = load(CIngameMenu::MODULE, CIngameMenu::EFFECT);
    // Every listed object number in the menu layout must have exactly one substitute; 6 and 8 are
    // not checked.
    for (int object : {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12}) {
        EXPECT_EQ(menu->CountSubstituted(object), 1) << object;
    }
    ASSERT_EQ(menu->CountSubstituted(9), 1);
    // Object 9 must have one frame for each selectable track, which the track display in the first
    // test relies on.
    EXPECT_EQ(menu->GetSubstituted(9, 0)->GetFrameCount(), CGameProcess::MUSIC_SELECTABLE) << "one frame a track";
    auto noMoves = load(CNoMoreMoves::MODULE, CNoMoreMoves::EFFECT);
    EXPECT_EQ(noMoves->CountSubstituted(CNoMoreMoves::BUTTONS_OBJECT), 2);
    auto rules = load(CRules::MODULE, CRules::EFFECT);
    EXPECT_EQ(rules->CountSubstituted(CRules::PAGES_OBJECT), CRules::PAGE_COUNT);
    ASSERT_GE(rules->CountSubstituted(CRules::BUTTONS_HOLDER_OBJECT), 1);
    EXPECT_EQ(rules->GetSubstituted(CRules::BUTTONS_HOLDER_OBJECT, 0)->CountSubstituted(CRules::BUTTONS_OBJECT),
              CRules::BUTTON_COUNT);
    auto tutorial = load(CTutorialScreen::MODULE, CTutorialScreen::EFFECT);
    EXPECT_EQ(tutorial->CountSubstituted(CTutorialScreen::CLOSE_OBJECT), 1);
    EXPECT_EQ(tutorial->CountSubstituted(CTutorialScreen::HIDDEN_OBJECT), 1);
    CFFont* font = Resources()->GetFont(CCheatKey::FONT);
    ASSERT_NE(font, nullptr);
    // Every character of both cheat notices, except spaces, must have a non-zero width in the
    // cheat font, so none of them draws as nothing.
    for (const std::string text : {CCheatKey::ENABLED, CCheatKey::DISABLED}) {
        for (char c : text) {
            EXPECT_TRUE(c == ' ' || font->GetStringWidth(std::string(1, c)) > 0) << text << ": " << c;
        }
    }
    // The settings file the game ships: every location names all seven "Select" keys.
    std::string ini = ReadTextFile(std::string(RW_GAME_DIR) + "/config.ini");
    for (int stage = 1; stage <= CGameProcess::STAGE_COUNT; ++stage) {
        std::string section = "[Music_" + std::to_string(stage) + "]";
        std::size_t begin = ini.find(section);
        ASSERT_NE(begin, std::string::npos) << section;
        // The section body runs up to the next line that starts with '['. For the last section
        // find returns npos, the subtraction wraps to a huge length, and substr takes the rest of
        // the file.
        std::string body = ini.substr(begin, ini.find("\n[", begin + 1) - begin);
        int enabled = 0;
        for (int i = 1; i <= CGameProcess::MUSIC_SELECTABLE; ++i) {
            // The leading newline makes the key match only at the start of a line. Keys Select1 up
            // to MUSIC_SELECTABLE must all be present.
            std::string key = "\nSelect" + std::to_string(i) + "=";
            std::size_t at = body.find(key);
            ASSERT_NE(at, std::string::npos) << section << key;
            // A value whose first character is not '0' counts as enabled. More than one enabled
            // track is needed so the next-track button can move.
            enabled += body[at + key.size()] != '0' ? 1 : 0;
        }
        EXPECT_GT(enabled, 1) << section << ": the next-track button has somewhere to go";
    }
    EXPECT_EQ(Errors(), 0);
}

// Without a data set every layout is empty: each missing part is reported where it is looked up, and
// the dialogs run, draw and take clicks on what they lack without touching it.
TEST(InGameDialogsWithoutData, RunDrawAndTakeClicksWithoutTheirParts) {
    // A bare test engine with no data set is used, so every layout lookup made by the dialogs
    // below fails.
    CTestEngine engine;
    CPlayScene scene;
    CIngameMenu menu(scene);
    CNoMoreMoves noMoves(scene);
    CRules rules;
    CTutorialScreen tutorial;
    CYesNo question;
    // The failed lookups are counted right after construction. The last check expects the count to
    // stay the same through updates, clicks and rendering.
    const int lookups = engine.Host()->GetLog().Count("[E] Can't find substituted animation");
    EXPECT_GT(lookups, 0);
    // Three updates of 0.1 seconds each run on every dialog.
    for (int frame = 0; frame < 3; ++frame) {
        menu.Update(0.1f);
        noMoves.Update(0.1f);
        rules.Update(0.1f);
        tutorial.Update(0.1f);
        question.Update(0.1f);
    }
    // A question nothing can answer answers no at once, so its owner is not held for ever.
    EXPECT_TRUE(question.IsFinished());
    EXPECT_EQ(question.GetAnswer(), CYesNo::ANSWER_NO);
    // Exactly one error line is logged for the unanswerable question.
    EXPECT_EQ(engine.Host()->GetLog().Count("[E] Yes/no question:"), 1);
    EXPECT_EQ(menu.GetButton(0), nullptr);
    EXPECT_EQ(menu.GetSlider(1), nullptr);
    EXPECT_EQ(rules.GetButton(CRules::TAG_NEXT), nullptr);
    // The handlers are called directly with a null sender, since no widgets exist to click.
    menu.OnClick(nullptr, 1);
    menu.OnFullScreen(nullptr, 1);
    menu.OnHints(nullptr, 1);
    rules.OnClick(nullptr, 1);
    tutorial.OnClick(nullptr, 1);
    for (int frame = 0; frame < 3; ++frame) {
        menu.Update(0.1f);
        rules.Update(0.1f);
        tutorial.Update(0.1f);
    }
    // The dialogs render inside a scene begun and ended on the host, drawing with none of their
    // parts.
    engine.Host()->BeginScene(0);
    menu.Render();
    noMoves.Render();
    rules.Render();
    tutorial.Render();
    engine.Host()->EndScene();
    EXPECT_TRUE(menu.IsFinished() && rules.IsFinished() && tutorial.IsFinished()) << "back and close still close";
    // The count matching the one taken after construction shows that no missing part was looked up
    // again.
    EXPECT_EQ(engine.Host()->GetLog().Count("[E] Can't find substituted animation"), lookups)
        << "each missing part is reported once, when the dialog is built";
}

} // namespace
