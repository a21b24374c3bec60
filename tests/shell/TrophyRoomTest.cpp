// The trophy room on the real data set: the figures, the rank's name, the trophies and medals a player
// has won (each place with its tooltip, won or not), the welcome window once per player (also when a
// room is built and dropped unseen), OK dead under the welcome and never taken by a place beneath it,
// and a room for no player at all.
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/board/CBoardMessage.h"
#include "tests/shell/FrontEndPlayerFixture.h"

namespace {

class TrophyRoomTest : public FrontEndPlayerFixture {
protected:
    // The room for the current player, past its welcome window when one was due.
    CTrophyRoom* OpenRoom() {
        Player()->SetTrophyNoticeDue(false);
        CTrophyRoom* room = Open<CTrophyRoom>(CScreenFactory::SCREEN_TROPHIES);
        EXPECT_NE(room, nullptr);
        return room;
    }
    CFAnimation* Place(CTrophyRoom* room, const std::string& name) {
        return room->GetRoom()->GetSubstitutedByName(0, name);
    }
};

TEST_F(TrophyRoomTest, FiguresRankAndAwardsFollowTheRecord) {
    struct Case {
        int completed, score, rank;
        std::vector<int> trophies, medals;
        const char* scoreText;
        const char* percent;
        const char* rankName;
    } cases[] = {
        {0, 0, 0, {}, {}, "0", "0", "Novice"},
        {25, 1234567, 4, {0, 6}, {0, 11}, "1,234,567", "50", "Conjurer"},
        {49, 999, 8, {3}, {5}, "999", "98", "Master"},
        {50,
         12000000,
         9,
         {0, 1, 2, 3, 4, 5, 6},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         "12,000,000",
         "100",
         "Archmage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        PlayerProfile* p = Player();
        p->SetRegularLevelsCompleted(c.completed);
        p->SetTotalScore(c.score);
        p->SetRank(c.rank);
        p->SetLongestChain(1000 + c.completed);
        p->SetSpellsCast(c.completed);
        for (int i = 0; i < CTrophyRoom::TROPHIES; ++i) {
            p->SetTrophy(i, false);
        }
        for (int j = 0; j < CTrophyRoom::MEDALS; ++j) {
            p->SetMedal(j, false);
        }
        for (int i : c.trophies) {
            p->SetTrophy(i, true);
        }
        for (int j : c.medals) {
            p->SetMedal(j, true);
        }
        CTrophyRoom* room = OpenRoom();
        ASSERT_NE(room, nullptr);
        Host()->RunFrames(2);
        EXPECT_EQ(Text("Trophy room_Score00"), c.scoreText);
        EXPECT_EQ(Text("Overall percentage of game completed00"), c.percent);
        EXPECT_EQ(Text("Number of completed levels00"), std::to_string(c.completed));
        EXPECT_EQ(Text("Trophy room_Longest cluster00"), FormatNumber(1000 + c.completed));
        EXPECT_EQ(Text("Number of spell casts00"), std::to_string(c.completed));
        EXPECT_EQ(Text("You_rank_0000"), c.rankName);
        EXPECT_EQ(Place(room, "rank")->GetCurrentFrame(), c.rank);
        for (int i = 0; i < CTrophyRoom::TROPHIES; ++i) {
            const bool won = p->HasTrophy(i);
            CFAnimation* trophy = Place(room, "trophy_" + std::to_string(i + 1));
            ASSERT_NE(trophy, nullptr);
            EXPECT_EQ(trophy->IsVisible(), won) << "trophy " << i;
            EXPECT_EQ(trophy->IsPlaying(), won) << "trophy " << i << " glints";
        }
        for (int j = 0; j < CTrophyRoom::MEDALS; ++j) {
            const bool won = p->HasMedal(j);
            CFAnimation* medal = Place(room, "reward_medals_" + std::to_string(j + 1));
            ASSERT_NE(medal, nullptr);
            EXPECT_EQ(medal->IsVisible(), won) << "medal " << j;
            if (won) {
                EXPECT_EQ(medal->GetCurrentFrame(), 1) << "medal " << j << " stands on its picture";
            }
        }
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// Every place carries its tooltip, won or not: the pointer over an empty trophy place and an empty medal
// place brings up the award's tooltip.
TEST_F(TrophyRoomTest, EmptyPlacesShowTheirTooltips) {
    CTrophyRoom* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    for (CFObject* spot : {room->GetTrophySpot(6), room->GetMedalSpot(0), room->GetMedalSpot(11)}) {
        ASSERT_NE(spot, nullptr);
        float x = 0, y = 0, w = 0, h = 0;
        spot->GetRect(&x, &y, &w, &h);
        EXPECT_GT(w * h, 100.0f);
        Host()->MoveMouse(x + w / 2, y + h / 2);
        Host()->RunFrames(3);
        EXPECT_NE(spot->GetTooltip(), nullptr);
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// The welcome window opens on a player's first visit only, and OK is dead while it shows. A room built
// and dropped unseen (the room asked for twice in one frame) leaves the welcome to the room shown.
TEST_F(TrophyRoomTest, WelcomeOncePerPlayerEvenWhenARoomIsDroppedUnseen) {
    ASSERT_TRUE(Player()->IsTrophyNoticeDue()) << "a new player";
    m_queue->RequestScreen(CScreenFactory::SCREEN_TROPHIES);
    m_queue->RequestScreen(CScreenFactory::SCREEN_TROPHIES);
    Host()->RunFrames(1);
    ASSERT_EQ(m_queue->created.size(), 2u);
    m_queue->created.clear();
    auto* room = dynamic_cast<CTrophyRoom*>(Engine()->GetScreen());
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->GetMessage(), nullptr) << "the room shown welcomes the player";
    EXPECT_FALSE(Player()->IsTrophyNoticeDue());
    Settle();
    Click(room->GetOkButton());
    Host()->RunFrames(1);
    EXPECT_TRUE(m_queue->created.empty()) << "OK is dead under the welcome";
    ASSERT_NE(room->GetMessage(), nullptr);
    ASSERT_NE(room->GetMessage()->GetButton(0), nullptr);
    Click(room->GetMessage()->GetButton(0));
    Settle();
    EXPECT_EQ(room->GetMessage(), nullptr);
    Click(room->GetOkButton());
    Host()->RunFrames(1);
    EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_MAP});

    room = Open<CTrophyRoom>(CScreenFactory::SCREEN_TROPHIES);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetMessage(), nullptr) << "once per player";
    m_profiles->CreateProfile("Cy");
    room = Open<CTrophyRoom>(CScreenFactory::SCREEN_TROPHIES);
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room->GetMessage(), nullptr) << "and once for the next player";
    EXPECT_EQ(ErrorLines(), 0);
}

// A place that reaches under OK never takes OK's click: OK is served first.
TEST_F(TrophyRoomTest, OkIsServedBeforeAPlaceBeneathIt) {
    CTrophyRoom* room = OpenRoom();
    ASSERT_NE(room, nullptr);
    float x = 0, y = 0, w = 0, h = 0;
    room->GetOkButton()->GetRect(&x, &y, &w, &h);
    room->GetMedalSpot(11)->SetRect(x - 10, y - 10, w + 20, h + 20);
    Click(room->GetOkButton());
    Host()->RunFrames(1);
    EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_MAP});
}

// Without a player the room shows nothing won and no welcome, and OK still leads back.
TEST_F(TrophyRoomTest, WithoutAPlayerTheRoomIsEmptyAndStillLeads) {
    EmptyStore();
    ASSERT_EQ(Player(), nullptr);
    auto* room = Open<CTrophyRoom>(CScreenFactory::SCREEN_TROPHIES);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetMessage(), nullptr);
    EXPECT_EQ(Text("Trophy room_Score00"), "0");
    EXPECT_EQ(Text("Overall percentage of game completed00"), "0");
    EXPECT_EQ(Text("You_rank_0000"), "Novice");
    m_queue->build = [](int) { return new CFScreen(); }; // the map would complain of no player
    Click(room->GetOkButton());
    Host()->RunFrames(1);
    EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_MAP});
    EXPECT_EQ(ErrorLines(), 0);
}

} // namespace
