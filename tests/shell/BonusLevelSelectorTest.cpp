// The bonus games window opened from the main menu on the real data set: which cards a player's
// completed levels open, that nothing can be clicked while the window shows itself, that close hides it
// and gives the menu back, that a card starts its bonus level from here, and that the menu opens the
// window again when the player comes back from such a level.
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "game/shell/CBonusLevelSelector.h"
#include "tests/shell/FrontEndPlayerFixture.h"

namespace {

class BonusLevelSelectorTest : public FrontEndPlayerFixture {
protected:
    // The menu with the bonus games window opened by its button, and its "show" ended.
    CBonusLevelSelector* OpenWindow(CMainMenu** menuOut = nullptr) {
        CMainMenu* menu = Open<CMainMenu>(CScreenFactory::SCREEN_MAIN_MENU);
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) {
            return nullptr;
        }
        Settle();
        Click(menu->GetButton(CMainMenu::BONUS_GAMES));
        Settle();
        if (menuOut != nullptr) {
            *menuOut = menu;
        }
        return menu->GetBonusSelector();
    }
};

TEST_F(BonusLevelSelectorTest, CardsOpenByCompletedLevelsAndLockedOnesDoNothing) {
    struct Case {
        int completed;
        int open; // cards usable, from the first
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {13, 1}, {14, 2}, {43, 4}, {44, 5}, {50, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        Player()->SetRegularLevelsCompleted(c.completed);
        CBonusLevelSelector* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->GetState(), CBonusLevelSelector::STATE_OPEN);
        for (int i = 0; i < CBonusLevelSelector::BONUS_GAMES; ++i) {
            ASSERT_NE(window->GetLevelButton(i), nullptr) << i;
            EXPECT_EQ(window->GetLevelButton(i)->IsEnabled(), i < c.open) << i;
        }
        if (c.open < CBonusLevelSelector::BONUS_GAMES) {
            Click(window->GetLevelButton(c.open));
            Host()->RunFrames(1);
            EXPECT_TRUE(m_queue->created.empty()) << "a locked card starts nothing";
            EXPECT_EQ(CGameProcess::GetCurrentLevel(), 1);
        }
    }
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(BonusLevelSelectorTest, ACardStartsItsBonusLevelMarkedAsFromTheWindow) {
    for (int k = 1; k <= CBonusLevelSelector::BONUS_GAMES; ++k) {
        SCOPED_TRACE(k);
        Player()->SetRegularLevelsCompleted(44);
        CGameProcess::SetRelaxedMode(true);
        CGameProcess::SetFromBonusSelector(false);
        CBonusLevelSelector* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(CGameProcess::IsRelaxedModeOn()) << "no bonus level starts relaxed from here";
        Click(window->GetLevelButton(k - 1));
        Host()->RunFrames(1);
        EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_GAME});
        EXPECT_EQ(CGameProcess::GetCurrentLevel(), 50 + k);
        EXPECT_TRUE(CGameProcess::IsFromBonusSelector());
        m_queue->created.clear();
    }
    // Back from the level: the menu opens the window at once.
    CMainMenu* menu = Open<CMainMenu>(CScreenFactory::SCREEN_MAIN_MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->GetBonusSelector(), nullptr);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(BonusLevelSelectorTest, NothingIsClickableWhileShowingAndCloseGivesTheMenuBack) {
    Player()->SetRegularLevelsCompleted(44);
    CMainMenu* menu = Open<CMainMenu>(CScreenFactory::SCREEN_MAIN_MENU);
    ASSERT_NE(menu, nullptr);
    Settle();
    Click(menu->GetButton(CMainMenu::BONUS_GAMES));
    CBonusLevelSelector* window = menu->GetBonusSelector();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetState(), CBonusLevelSelector::STATE_SHOWING);
    // A click on the first card's place while the window still shows itself.
    CFAnimation* card = window->GetLevelVisual(0);
    ASSERT_NE(card, nullptr);
    const CFVector topLeft = card->GetObjectTopLeft(0, 0);
    const CFVector size = card->GetObjectSize(0, 0);
    ClickAt(topLeft.x + size.x / 2, topLeft.y + size.y / 2);
    EXPECT_EQ(window->GetLevelButton(0), nullptr) << "the buttons come when \"show\" has ended";
    Host()->RunFrames(1);
    EXPECT_TRUE(m_queue->created.empty());

    Settle();
    ASSERT_EQ(window->GetState(), CBonusLevelSelector::STATE_OPEN);
    Click(window->GetCloseButton());
    EXPECT_EQ(window->GetState(), CBonusLevelSelector::STATE_HIDING);
    Settle();
    EXPECT_EQ(menu->GetBonusSelector(), nullptr) << "closed once \"hide\" has ended, and deleted";
    Click(menu->GetButton(CMainMenu::OPTIONS));
    EXPECT_NE(menu->GetOptions(), nullptr) << "the menu's buttons work again";
    EXPECT_TRUE(m_queue->created.empty());
    EXPECT_EQ(ErrorLines(), 0);
}

// Without a player (an empty store) every card is locked and the window still opens and closes.
TEST_F(BonusLevelSelectorTest, WithoutAPlayerEveryCardIsLocked) {
    EmptyStore();
    ASSERT_EQ(Player(), nullptr);
    Open<CFScreen>(CScreenFactory::SCREEN_LOADING);
    CBonusLevelSelector window;
    for (int frame = 0; frame < 60; ++frame) {
        window.Update(1.0f / 60.0f);
    }
    ASSERT_EQ(window.GetState(), CBonusLevelSelector::STATE_OPEN);
    for (int i = 0; i < CBonusLevelSelector::BONUS_GAMES; ++i) {
        ASSERT_NE(window.GetLevelButton(i), nullptr);
        EXPECT_FALSE(window.GetLevelButton(i)->IsEnabled()) << i;
    }
    window.OnButton(window.GetCloseButton(), 1);
    for (int frame = 0; frame < 60 && !window.IsClosed(); ++frame) {
        window.Update(1.0f / 60.0f);
    }
    EXPECT_TRUE(window.IsClosed());
    EXPECT_EQ(ErrorLines(), 0);
}

} // namespace
