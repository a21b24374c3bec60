// The songs and the map's song replay dialog on the real data set: a song marks itself seen even when
// skipped, leads on once whether skipped, ended or both in one frame, goes where the level's end asked
// (the trophy room or the map) and only for that one song, brings the menu music back, and the replay
// dialog offers the songs a player has heard.
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "game/shell/CSelectSong.h"
#include "tests/shell/FrontEndPlayerFixture.h"

namespace {

constexpr int MENU_MUSIC = 6;

class SongsTest : public FrontEndPlayerFixture {
protected:
    // Plays song `song` to its end with long frames; the screens asked for meanwhile.
    std::vector<int> PlayToTheEnd(int song) {
        CSongs* screen = Open<CSongs>(CScreenFactory::SCREEN_SONGS_FIRST + song);
        EXPECT_NE(screen, nullptr);
        Host()->SetDefaultDelta(0.5f);
        for (int frame = 0; frame < 200 && m_queue->created.empty(); ++frame) {
            Host()->RunFrames(1);
        }
        Host()->SetDefaultDelta(1.0f / 60.0f);
        std::vector<int> created = m_queue->created;
        m_queue->created.clear();
        return created;
    }
};

TEST_F(SongsTest, ASkippedSongIsSeenAndTheMenuMusicComesBackAfterIt) {
    Engine()->GetSound()->PlayMusic(MENU_MUSIC, true);
    CSongs* song = Open<CSongs>(CScreenFactory::SCREEN_SONGS_FIRST + 3);
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(Player()->IsSongSeen(3)) << "seen as soon as it starts";
    EXPECT_FALSE(Player()->IsSongSeen(0));
    Host()->RunFrames(180); // the music fades out under the song
    EXPECT_FALSE(Engine()->GetSound()->IsMusicPlaying(MENU_MUSIC));
    ASSERT_NE(song->GetSkipButton(), nullptr);
    Click(song->GetSkipButton());
    Host()->RunFrames(1);
    EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_MAP});
    EXPECT_TRUE(Engine()->GetSound()->IsMusicPlaying(MENU_MUSIC));
    EXPECT_EQ(ErrorLines(), 0);
}

// Where a song leads, in the order the cases run: the level's end asks for the trophy room (a notice
// is due) or the map; a song nobody asked about (the first, a replay) goes to the map, even right after
// one that went to the trophy room. Skipping and ending lead to the same screen.
TEST_F(SongsTest, ASongGoesWhereTheLevelsEndAskedAndOnlyThatSongDoes) {
    enum Wish { NONE, TO_TROPHY_ROOM, TO_MAP };
    struct Case {
        Wish wish;
        int song;
        int screen;
    } cases[] = {
        {TO_TROPHY_ROOM, 1, CScreenFactory::SCREEN_TROPHIES},
        {NONE, 0, CScreenFactory::SCREEN_MAP},
        {TO_MAP, 2, CScreenFactory::SCREEN_MAP},
        {TO_TROPHY_ROOM, 5, CScreenFactory::SCREEN_TROPHIES},
        {NONE, 5, CScreenFactory::SCREEN_MAP},
    };
    for (bool skip : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "song " << c.song << (skip ? " skipped" : " ended"));
            if (c.wish != NONE) {
                CSongs::SetReturnToTrophyRoom(c.wish == TO_TROPHY_ROOM);
            }
            std::vector<int> created;
            if (skip) {
                CSongs* song = Open<CSongs>(CScreenFactory::SCREEN_SONGS_FIRST + c.song);
                ASSERT_NE(song, nullptr);
                EXPECT_EQ(song->GetNextScreen(), c.screen);
                Click(song->GetSkipButton());
                Host()->RunFrames(1);
                created = m_queue->created;
                m_queue->created.clear();
            } else {
                created = PlayToTheEnd(c.song);
            }
            EXPECT_EQ(created, std::vector<int>{c.screen});
        }
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// A skip released in the very frame the song ends asks for the next screen once: a second request would
// build a screen that is dropped unseen.
TEST_F(SongsTest, SkipInTheFrameTheSongEndsAsksOnce) {
    CSongs* song = Open<CSongs>(CScreenFactory::SCREEN_SONGS_FIRST + 1);
    ASSERT_NE(song, nullptr);
    float x = 0, y = 0, w = 0, h = 0;
    song->GetSkipButton()->GetRect(&x, &y, &w, &h);
    Host()->MoveMouse(x + w / 2, y + h / 2);
    Host()->RunFrames(2);
    Host()->ButtonDown(1);
    Host()->RunFrames(1);
    ASSERT_TRUE(song->GetSong()->IsPlaying());
    Host()->SetDefaultDelta(60.0f); // the song ends within the frame of the release
    Host()->ButtonUp(1);
    Host()->RunFrames(1);
    Host()->SetDefaultDelta(1.0f / 60.0f);
    Host()->RunFrames(2);
    EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_MAP});
}

TEST_F(SongsTest, ReplayDialogOffersTheSongsHeardAndPlaysTheChosenOne) {
    Player()->SetFirstMapVisit(false);
    Player()->SetMapTourDue(false);
    for (int song : {0, 2}) {
        Player()->SetSongSeen(song, true);
    }
    CAdventureMap* map = Open<CAdventureMap>(CScreenFactory::SCREEN_MAP);
    ASSERT_NE(map, nullptr);
    Settle();
    Click(map->GetPanelButton(CAdventureMap::SONGS));
    CSelectSong* dialog = map->GetSongDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetSongButton(0), nullptr) << "no buttons while \"show\" plays";
    Settle();
    ASSERT_EQ(dialog->GetState(), CSelectSong::STATE_OPEN);
    for (int i = 0; i < CSelectSong::SONG_COUNT; ++i) {
        ASSERT_NE(dialog->GetSongButton(i), nullptr) << i;
        EXPECT_EQ(dialog->GetSongButton(i)->IsEnabled(), i == 0 || i == 2) << i;
    }
    Click(dialog->GetSongButton(1));
    Host()->RunFrames(1);
    EXPECT_TRUE(m_queue->created.empty()) << "a song not heard yet does not play";
    EXPECT_EQ(dialog->GetState(), CSelectSong::STATE_OPEN);

    // Close hides the dialog without a song.
    Click(dialog->GetCloseButton());
    Settle();
    EXPECT_EQ(map->GetSongDialog(), nullptr);
    EXPECT_TRUE(m_queue->created.empty());

    // A song heard plays again, and returns to the map even after a song that went to the trophy room.
    CSongs::SetReturnToTrophyRoom(true);
    Open<CSongs>(CScreenFactory::SCREEN_SONGS_FIRST + 1);
    map = Open<CAdventureMap>(CScreenFactory::SCREEN_MAP);
    ASSERT_NE(map, nullptr);
    Settle();
    Click(map->GetPanelButton(CAdventureMap::SONGS));
    Settle();
    dialog = map->GetSongDialog();
    ASSERT_NE(dialog, nullptr);
    Click(dialog->GetSongButton(2));
    EXPECT_EQ(dialog->GetState(), CSelectSong::STATE_HIDING);
    Host()->RunFrames(1);
    EXPECT_EQ(m_queue->created, std::vector<int>{CScreenFactory::SCREEN_SONGS_FIRST + 2});
    auto* song = dynamic_cast<CSongs*>(Engine()->GetScreen());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->GetNextScreen(), CScreenFactory::SCREEN_MAP);
    EXPECT_EQ(ErrorLines(), 0);
}

} // namespace
