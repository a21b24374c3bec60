// The front end's part of the real data set, as the menus and dialogs read it: every module, effect,
// named part, child by index or name, object count, frame count and text key they use exists with the
// structure they expect.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFEffect.h"
#include "engine/core/TextUtils.h"
#include "game/play/dialogs/CDuelOptions.h"
#include "game/shell/CMainMenu.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Modules used by several tests are loaded once per test here; a test loads any further modules it
// needs itself.
class FrontEndContentTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        for (const char* module :
             {"Common", "Tooltips", "main_menu", "credits", "Profile", "Main_Menu_Options", "DuelOptions"}) {
            EXPECT_TRUE(Resources()->LoadModule(module, -1)) << module;
        }
    }
    // The animation is detached, with no parent and no position. It is returned even when Load
    // fails, so later lookups on it fail too and report what is missing.
    std::unique_ptr<CFAnimation> Load(const char* module, const char* effect) {
        auto animation = std::make_unique<CFAnimation>(nullptr, NO_POSITION, NO_POSITION);
        EXPECT_TRUE(animation->Load(Resources(), module, effect)) << module << "/" << effect;
        return animation;
    }
    // Parts are matched by exact name with a linear search over the effect's named parts; a
    // missing module or effect counts as no part.
    bool HasPart(const char* module, const char* effect, const char* part) {
        CFEffect* found = Resources()->FindEffect(module, effect);
        if (found == nullptr) {
            return false;
        }
        for (const CFNamedPart& named : found->namedParts) {
            if (named.name == part) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(FrontEndContentTest, DialogsHaveTheirPartsChildrenAndFrames) {
    for (const char* effect : {"delete_player", "new_player", "select_player"}) {
        EXPECT_TRUE(HasPart("Profile", effect, "show") && HasPart("Profile", effect, "hide")) << effect;
    }
    EXPECT_TRUE(HasPart("Main_Menu_Options", "main", "hide") && HasPart("DuelOptions", "main", "hide"));
    EXPECT_TRUE(HasPart("Profile", "bt_sel", "selected"));
    EXPECT_TRUE(HasPart("Common", "snd_button", "selected")) << "the click sound carries every widget part";
    EXPECT_TRUE(HasPart("credits", "list", "normal"));

    auto question = Load("Profile", "delete_player");
    // GetSubstituted takes an object index and a child index, while GetSubstitutedByName takes an
    // object index and an effect name.
    EXPECT_NE(question->GetSubstituted(2, 0), nullptr);
    EXPECT_NE(question->GetSubstituted(3, 0), nullptr);
    auto name = Load("Profile", "new_player");
    EXPECT_NE(name->GetSubstituted(1, 0), nullptr);
    EXPECT_GE(Load("Profile", "cursor")->GetFrameCount(), 3);
    auto list = Load("Profile", "select_player");
    for (const char* button : {"bt_ok", "bt_new_player", "bt_remove"}) {
        EXPECT_NE(list->GetSubstitutedByName(13, button), nullptr) << button;
    }
    // Objects 35 to 44 inclusive make ten rows, the same count as the select_player_1..10 text
    // keys checked in the next test.
    for (int object = 35; object <= 44; ++object) {
        EXPECT_NE(list->GetSubstitutedByName(object, "bt_sel"), nullptr) << object;
    }
    auto options = Load("Main_Menu_Options", "main");
    CFAnimation* controls = options->GetSubstituted(0, 0);
    ASSERT_NE(controls, nullptr);
    for (int object = 0; object <= 5; ++object) {
        EXPECT_NE(controls->GetSubstituted(object, 0), nullptr) << object;
    }
    auto duel = Load("DuelOptions", "main");
    EXPECT_NE(duel->GetSubstituted(0, 1), nullptr);
    // The strength slider's frames are bounded so that the steps below stay meaningful.
    CFAnimation* track = duel->GetSubstituted(3, 0);
    ASSERT_NE(track, nullptr);
    EXPECT_GE(track->GetFrameCount(), 10);
    EXPECT_LE(track->GetFrameCount(), 18);
    // 0.5 and 1.0 land on the middle and the last strength.
    EXPECT_EQ(&CDuelOptions::StepOfFrame((track->GetFrameCount() - 1) / 2), &CDuelOptions::STEPS[1]);
    EXPECT_EQ(&CDuelOptions::StepOfFrame(track->GetFrameCount() - 1), &CDuelOptions::STEPS[2]);
    ASSERT_NE(duel->GetSubstituted(4, 0), nullptr);
    EXPECT_EQ(duel->GetSubstituted(4, 0)->GetFrameCount(), 3);
    // Any error logged while loading or looking things up counts as a failure, even when every
    // lookup found its target.
    EXPECT_EQ(Host()->GetLog().Count("[E]"), 0);
}

TEST_F(FrontEndContentTest, MenuButtonsTooltipsAndTextsExist) {
    auto menu = Load("main_menu", "background");
    // The button named "name" is the only one not expected to have a tooltip.
    for (const char* button : CMainMenu::BUTTON_NAMES) {
        EXPECT_NE(menu->GetSubstitutedByName(0, button), nullptr) << button;
        if (std::string(button) != "name") {
            EXPECT_NE(Resources()->FindEffect("Tooltips", button), nullptr) << button;
        }
    }
    EXPECT_NE(Resources()->FindEffect("credits", "list"), nullptr);
    std::vector<std::string> keys = {"username", "Create new player", "duel_components_n", "Extra_magic_points_00"};
    // The loop adds 30 keys, select_player_, rank_ and score_ with 1 to 10, to the four fixed
    // ones.
    for (int n = 1; n <= 10; ++n) {
        for (const char* format : {"select_player_", "rank_", "score_"}) {
            keys.push_back(format + std::to_string(n));
        }
    }
    for (const std::string& key : keys) {
        EXPECT_NE(Resources()->GetText(key.c_str()), nullptr) << key;
    }
    const char* ranks[] = {"Novice",    "Apprentice", "Initiate", "Adept",  "Conjurer",
                           "Enchanter", "Sorcerer",   "Wizard",   "Master", "Archmage"};
    for (int rank = 0; rank < 10; ++rank) {
        std::string key = "16." + std::to_string(rank + 3) + " After_level_Congratulation_window";
        const wchar_t* text = Resources()->GetText(key.c_str());
        EXPECT_EQ(text != nullptr ? WideToString(text) : "<none>", ranks[rank]) << key;
    }
    EXPECT_EQ(WideToString(Resources()->GetText("delete_player_question")), "Are you sure?");
    EXPECT_EQ(WideToString(Resources()->GetText("duel_components_caption")), "Rune colours to collect");
    EXPECT_EQ(WideToString(Resources()->GetText("duel_mana_caption")), "Mana reward");
    EXPECT_EQ(Host()->GetLog().Count("[E]"), 0);
}

// The adventure map: the buttons, lands and windows it finds by name and index, the parts it plays and
// waits for (which must end: no modifiers), one bearer frame per button, and the texts of its tooltips.
TEST_F(FrontEndContentTest, AdventureMapHasItsButtonsLandsWindowsAndTexts) {
    EXPECT_TRUE(Resources()->LoadModule("ProgressMap", -1));
    auto map = Load("ProgressMap", "back");
    // The map's background is expected to be exactly 1748 px wide.
    EXPECT_EQ(map->GetObjectSize(0, 0).x, 1748.0f);
    for (int i = 0; i < 55; ++i) {
        // Indices 0..49 name level_1..level_50 and indices 50..54 name bonus_1..bonus_5, so i = 50
        // gives bonus_1.
        const std::string name = i < 50 ? "level_" + std::to_string(i + 1) : "bonus_" + std::to_string(i - 49);
        CFAnimation* level = map->GetSubstitutedByName(2, name);
        ASSERT_NE(level, nullptr) << name;
        EXPECT_NE(level->GetSubstitutedByName(0, i < 50 ? "bt_level" : "bt_bonus"), nullptr) << name;
    }
    for (const char* button : {"bt_level", "bt_bonus"}) {
        EXPECT_TRUE(HasPart("ProgressMap", button, "finished") && HasPart("ProgressMap", button, "normal"));
    }
    EXPECT_TRUE(HasPart("Common", "snd_button", "finished"));
    for (int n = 1; n <= 5; ++n) {
        const std::string land = "location_" + std::to_string(n);
        EXPECT_NE(map->GetSubstitutedByName(4, land), nullptr) << land;
        EXPECT_TRUE(HasPart("ProgressMap", land.c_str(), "open") && HasPart("ProgressMap", land.c_str(), "opened"));
        EXPECT_GT(Load("ProgressMap", land.c_str())->GetFrameCount(), 10);
        // A land's effect must have no modifiers, so that its parts end and the map's wait for
        // them finishes.
        EXPECT_EQ(Resources()->FindEffect("ProgressMap", land.c_str())->hasModifiers, 0) << land;
        const std::string window = "window_of_the_congratulation_" + std::to_string(n);
        EXPECT_TRUE(HasPart(window.c_str(), "main", "show") && HasPart(window.c_str(), "main", "hide"));
        EXPECT_NE(Resources()->FindEffect("Tooltips", ("stage_descr_" + std::to_string(n)).c_str()), nullptr);
    }
    auto panel = Load("ProgressMap", "panel");
    for (const char* button : {"bt_play", "bt_main_menu", "bt_trophy_room", "bt_relaxed", "bt_songs"}) {
        EXPECT_NE(panel->GetSubstitutedByName(1, button), nullptr) << button;
    }
    EXPECT_NE(panel->GetSubstitutedByName(2, "bt_left"), nullptr);
    EXPECT_NE(panel->GetSubstitutedByName(2, "bt_right"), nullptr);
    // 55 frames means one bearer position for each of the 50 level stones and 5 bonus stones.
    EXPECT_EQ(Load("ProgressMap", "Zudude_Videv")->GetFrameCount(), 55);
    Load("ProgressMap", "particle_fstlevel");
    Load("ProgressMap", "arrows_start");
    EXPECT_NE(Load("Just_a_quick_tour", "main")->GetSubstitutedByName(0, "bt_ok"), nullptr);
    for (const char* tip :
         {"bt_play", "bt_menu", "bt_trophy", "bt_relaxed", "bt_songs", "level_descr", "bonus_descr"}) {
        EXPECT_NE(Resources()->FindEffect("Tooltips", tip), nullptr) << tip;
    }
    for (const char* key : {"tooltips_Level00", "tooltips_Bonus00"}) {
        EXPECT_NE(Resources()->GetText(key), nullptr) << key;
    }
    EXPECT_EQ(WideToString(Resources()->GetText("map_number_50")), "50");
    EXPECT_EQ(Host()->GetLog().Count("[E]"), 0);
}

// The bonus games window, the songs, the song replay dialog and the trophy room: the children the code
// finds by index and name, the parts it plays and waits for (which must end: no modifiers), the songs'
// length, the rank's ten frames, the medals' second frame, the tooltips and the texts the room writes.
TEST_F(FrontEndContentTest, BonusGamesSongsAndTrophyRoomHaveWhatTheCodeFinds) {
    for (const char* module : {"BonusLevelWindow", "songs", "Song_replay", "TrophyRoom", "window_trophy_room"}) {
        EXPECT_TRUE(Resources()->LoadModule(module, -1)) << module;
    }
    EXPECT_TRUE(HasPart("BonusLevelWindow", "main", "show") && HasPart("BonusLevelWindow", "main", "hide"));
    EXPECT_EQ(Resources()->FindEffect("BonusLevelWindow", "main")->hasModifiers, 0);
    auto window = Load("BonusLevelWindow", "main");
    // Object 0 has seven children: the close button at 0 and the five cards at 2..6. Child 1 is
    // not checked.
    ASSERT_EQ(window->CountSubstituted(0), 7);
    EXPECT_EQ(window->GetSubstituted(0, 0)->GetEffectName(), "bt_close");
    for (int i = 2; i <= 6; ++i) {
        const std::string card = window->GetSubstituted(0, i)->GetEffectName();
        for (const char* part : {"normal", "disabled", "enter", "leave", "over", "down", "up"}) {
            EXPECT_TRUE(HasPart("BonusLevelWindow", card.c_str(), part)) << card << " " << part;
        }
    }

    // Each song is checked to last between 30000 and 45000 in the effect's duration units, and to
    // carry at least one sound object.
    for (int song = 1; song <= 6; ++song) {
        const std::string name = "main_" + std::to_string(song);
        const CFEffect* effect = Resources()->FindEffect("songs", name.c_str());
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->hasModifiers, 0) << name;
        EXPECT_GE(effect->duration, 30000) << name;
        EXPECT_LE(effect->duration, 45000) << name;
        EXPECT_FALSE(effect->soundObjects.empty()) << name << " has a soundtrack";
        auto scene = Load("songs", name.c_str());
        // The skip button sits three levels down: object 8, then object 4 of that child, then
        // object 4 again. A missing level stops the walk with nullptr.
        CFAnimation* skip = scene->GetSubstituted(8, 0);
        skip = skip != nullptr ? skip->GetSubstituted(4, 0) : nullptr;
        skip = skip != nullptr ? skip->GetSubstituted(4, 0) : nullptr;
        ASSERT_NE(skip, nullptr) << name;
        EXPECT_EQ(skip->GetEffectName(), "bt_skip");
    }
    EXPECT_TRUE(HasPart("songs", "bt_skip", "over"));

    EXPECT_TRUE(HasPart("Song_replay", "main", "show") && HasPart("Song_replay", "main", "hide"));
    EXPECT_EQ(Resources()->FindEffect("Song_replay", "main")->hasModifiers, 0);
    auto replay = Load("Song_replay", "main");
    CFAnimation* panel = replay->GetSubstituted(0, 0);
    ASSERT_NE(panel, nullptr);
    // Each of the seven panel buttons must have a disabled part.
    for (int object = 1; object <= 7; ++object) {
        CFAnimation* button = panel->GetSubstituted(object, 0);
        ASSERT_NE(button, nullptr) << object;
        EXPECT_TRUE(HasPart("Song_replay", button->GetEffectName().c_str(), "disabled")) << object;
    }

    auto hall = Load("TrophyRoom", "main");
    EXPECT_NE(hall->GetSubstitutedByName(0, "bt_ok"), nullptr);
    ASSERT_NE(hall->GetSubstitutedByName(0, "rank"), nullptr);
    EXPECT_EQ(hall->GetSubstitutedByName(0, "rank")->GetFrameCount(), 10);
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "trophy_" + std::to_string(i);
        EXPECT_NE(hall->GetSubstitutedByName(0, name), nullptr) << name;
        EXPECT_NE(Resources()->FindEffect("Tooltips", name.c_str()), nullptr) << name;
    }
    for (int j = 1; j <= 12; ++j) {
        const std::string name = "reward_medals_" + std::to_string(j);
        CFAnimation* medal = hall->GetSubstitutedByName(0, name);
        ASSERT_NE(medal, nullptr) << name;
        // Frame 0 is not checked; frame 1 must have a width, since that is where the medal is
        // drawn.
        EXPECT_GT(medal->GetObjectSize(0, 1).x, 0.0f) << name << ": frame 1 is the medal";
        const std::string tip = "m_" + std::to_string(j);
        EXPECT_NE(Resources()->FindEffect("Tooltips", tip.c_str()), nullptr) << tip;
    }
    EXPECT_TRUE(HasPart("window_trophy_room", "main", "show") && HasPart("window_trophy_room", "main", "hide"));
    EXPECT_NE(Load("window_trophy_room", "main")->GetSubstitutedByName(0, "bt_ok"), nullptr);
    for (const char* key :
         {"Trophy room_Score00", "Trophy room_Longest cluster00", "Number of spell casts00",
          "Number of completed levels00", "Overall percentage of game completed00", "You_rank_0000"}) {
        EXPECT_NE(Resources()->GetText(key), nullptr) << key;
    }
    EXPECT_EQ(Host()->GetLog().Count("[E]"), 0);
}

// One thing, one name: a bonus game's card in the bonus games window, its results window and the README
// call it alike, and the trophy room labels its record of the longest chain as the level statistics do.
TEST_F(FrontEndContentTest, EachThingGoesByOneNameWhereverItIsShown) {
    // A missing key turns into a placeholder naming the key, so a failed comparison shows which
    // text is absent.
    auto text = [&](const std::string& key) {
        const wchar_t* found = Resources()->GetText(key.c_str());
        return found != nullptr ? WideToString(found) : "<no text " + key + ">";
    };
    // The README is read from the source tree, so the bonus game names must also appear there in
    // bold.
    const std::string readme = ReadTextFile(std::string(RW_SOURCE_DIR) + "/README.md");
    std::set<std::string> names;
    // Card n starts bonus level 50 + n, whose board shows "Bonus_Level_n_statistics" with title n.
    for (int n = 1; n <= 5; ++n) {
        const std::string name = text("bonus_game_" + std::to_string(n));
        EXPECT_EQ(text("bonus_statistics_" + std::to_string(n) + "_title"), name) << "game " << n;
        EXPECT_NE(readme.find("**" + name + "**"), std::string::npos) << name << " in the README";
        names.insert(name);
    }
    // Five distinct entries in the set show that no two bonus games share a name.
    EXPECT_EQ(names.size(), 5u) << "five games, five names";
    const std::string longest = text("regular_statistics_label_1");
    EXPECT_EQ(text("duel_statistics_label_1"), longest);
    EXPECT_EQ(text("trophy_room_label_1"), longest);
}

} // namespace

// The lantern bearer by each stone (frame n by button n) hides no stone or shrine and keeps clear of the
// scroll arrows at the map's ends: his body is the 33 x 50 px above his feet (x -13..20), his feet the
// bottom middle of his picture; a stone's hexagon covers 36 px around its centre (inside its 40 px
// picture), a shrine 44 px.
TEST_F(FrontEndContentTest, TheLanternBearerHidesNoStoneAndStaysClearOfTheArrows) {
    constexpr float BODY_LEFT = -13.0f;
    constexpr float BODY_RIGHT = 20.0f;
    constexpr float BODY_HEIGHT = 50.0f;
    // The bearer's body box must keep at least this many pixels from each end of the map.
    constexpr float ARROW_MARGIN = 52.0f; // the scroll arrows' reach from each end of the map
    EXPECT_TRUE(Resources()->LoadModule("ProgressMap", -1));
    auto map = Load("ProgressMap", "back");
    auto bearer = Load("ProgressMap", "Zudude_Videv");
    const CFVector picture = bearer->GetObjectSize(0, 0);
    const CFVector mapSize = map->GetObjectSize(0, 0);
    const float mapLeft = map->GetObjectTopLeft(0, 0).x;
    struct Stone {
        std::string name;
        float x, y, half;
    };
    std::vector<Stone> stones;
    for (int i = 0; i < 55; ++i) {
        const std::string name = i < 50 ? "level_" + std::to_string(i + 1) : "bonus_" + std::to_string(i - 49);
        const CFAnimation::Rect centre = Load("ProgressMap", name.c_str())->GetObjectRect(0, 0);
        // Half-width 18 gives the 36 px hexagon of a level stone and 22 gives the 44 px of a bonus
        // shrine, both measured around the centre read from the stone's own effect.
        stones.push_back({name, static_cast<float>(centre.x), static_cast<float>(centre.y), i < 50 ? 18.0f : 22.0f});
    }
    for (int frame = 0; frame < 55; ++frame) {
        const CFVector corner = bearer->GetObjectTopLeft(0, frame);
        // The feet are the bottom middle of the bearer's picture. A 40 × 60 picture at (100, 200)
        // has its feet at (120, 260), a body from x 107 to 140, and a top at 210.
        const float feetX = corner.x + picture.x / 2;
        const float feetY = corner.y + picture.y;
        const float left = feetX + BODY_LEFT;
        const float right = feetX + BODY_RIGHT;
        const float top = feetY - BODY_HEIGHT;
        // Frame n stands by stone n, so the trace names the stone the bearer is placed beside.
        SCOPED_TRACE("by " + stones[static_cast<std::size_t>(frame)].name);
        EXPECT_GE(left, mapLeft + ARROW_MARGIN);
        EXPECT_LE(right, mapLeft + mapSize.x - ARROW_MARGIN);
        for (const Stone& stone : stones) {
            // This is an overlap test for two axis-aligned boxes. The comparisons are strict, so
            // boxes that only touch at an edge do not count as hiding a stone.
            const bool hides = right > stone.x - stone.half && left < stone.x + stone.half &&
                               feetY > stone.y - stone.half && top < stone.y + stone.half;
            EXPECT_FALSE(hides) << stone.name;
        }
    }
}
