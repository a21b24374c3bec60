// The real data set: the game's resource script compiles cleanly and every module it declares loads
// whole, with the names and structure the code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/CFFont.h"
#include "engine/assets/CFResource.h"
#include "tests/support/TestSupport.h"

namespace {

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The script runs in the game folder (its paths are relative to it); its cache goes to a folder
        // of the test's own, so parallel tests never share one.
        m_script = m_host.Folder().File("effects.as");
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", m_script);
        m_cwd = std::make_unique<CWorkingDirectory>(RW_GAME_DIR);
        m_resources = new CFResource(m_script.c_str());
    }
    void TearDown() override {
        m_resources->Release();
        m_cwd.reset();
    }

    CTestHost m_host;
    std::string m_script;
    std::unique_ptr<CWorkingDirectory> m_cwd;
    CFResource* m_resources = nullptr;
};

TEST_F(DataSetTest, ScriptCompilesWithoutAnyMessageAndEveryModuleLoads) {
    for (const std::string& line : m_host->GetLog().GetLines()) {
        ADD_FAILURE() << "log: " << line;
    }
    ASSERT_TRUE(m_resources->WasScriptRun());
    for (const CModule& module : m_resources->GetModules()) {
        EXPECT_TRUE(m_resources->LoadModule(module.name.c_str(), -1)) << module.name;
        EXPECT_TRUE(m_resources->IsModuleLoaded(module.name.c_str())) << module.name;
    }
    for (const std::string& line : m_host->GetLog().GetLines()) {
        ADD_FAILURE() << "while loading: " << line;
    }
    for (int i = 0; i < m_resources->GetTextureCount(); ++i) {
        m_resources->PreloadTexture(i);
        const CFTextureEntry* texture = m_resources->GetTextureEntry(i);
        EXPECT_NE(texture->texture, 0u) << texture->file;
    }
}

bool HasPart(const CFEffect& effect, const std::string& part) {
    for (const CFNamedPart& named : effect.namedParts) {
        if (named.name == part) {
            return true;
        }
    }
    return false;
}

// What the code names: fonts, modules, effects with the parts played on them, and text keys.
TEST_F(DataSetTest, NamesTheCodeUsesExist) {
    const std::vector<std::string> widgetParts = {"normal", "disabled", "enter", "leave", "over", "down", "up"};
    const std::vector<std::string> checkBoxParts = {"on", "off"};
    struct Named {
        const char* module;
        const char* effect;
        std::vector<std::string> parts;
    } effects[] = {
        {"splash_screen", "background", {}},
        {"splash_screen", "loading", {}},
        {"cursor", "custom", {}},
        // Click sounds are widget visuals: every part a widget plays must exist on them.
        {"Common", "snd_button", widgetParts},
        {"Common", "snd_button", checkBoxParts},
        {"Common", "button_wide", widgetParts},
        {"Common", "button_ok", widgetParts},
        {"Common", "checkbox", widgetParts},
        {"Common", "checkbox", checkBoxParts},
        {"Common", "dialog", {"show", "hide"}},
        {"Common", "slider_track", widgetParts},
    };
    for (const Named& n : effects) {
        const CFEffect* effect = m_resources->FindEffect(n.module, n.effect);
        ASSERT_NE(effect, nullptr) << n.module << "/" << n.effect;
        for (const std::string& part : n.parts) {
            EXPECT_TRUE(HasPart(*effect, part)) << n.module << "/" << n.effect << " part " << part;
        }
    }
    for (const char* font : {"DATA/FONTS/font1.hmchst11", "DATA/FONTS/font2.hmchst11"}) {
        CFFont* loaded = m_resources->GetFont(font);
        ASSERT_NE(loaded, nullptr) << font;
        EXPECT_GT(loaded->GetStringWidthW(L"Runeweave"), 0) << font << ": read from its file";
    }
    EXPECT_NE(m_resources->FindModule("Tooltips"), nullptr);
    const CFEffect* loading = m_resources->FindEffect("splash_screen", "loading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->frameCount, 99);
    EXPECT_EQ(loading->objects.size(), 1u);
    // Every gfx object carries one key per frame; every sound object one sound key per frame.
    for (const CModule& module : m_resources->GetModules()) {
        for (const CFEffect& effect : module.effects) {
            for (const CFEffectObject& object : effect.objects) {
                EXPECT_EQ(static_cast<int>(object.keys.size()), effect.frameCount)
                    << module.name << "/" << effect.name << "/" << object.name;
            }
            for (const CFSoundObject& sound : effect.soundObjects) {
                EXPECT_EQ(static_cast<int>(sound.keys.size()), effect.frameCount)
                    << module.name << "/" << effect.name << "/" << sound.name;
            }
        }
    }
    // The click: the first key of the first sound object starts the click sample.
    const CFEffect* click = m_resources->FindEffect("Common", "snd_button");
    ASSERT_NE(click, nullptr);
    ASSERT_FALSE(click->soundObjects.empty());
    EXPECT_EQ(click->soundObjects[0].keys[0].type, 1);
    const CFSampleEntry* sample = m_resources->GetSampleEntry(click->soundObjects[0].keys[0].sample);
    ASSERT_NE(sample, nullptr);
    EXPECT_NE(sample->sample, 0u);
    // A slider track: at least two frames, the thumb (object 0) moving from left to right, the body.
    const CFEffect* track = m_resources->FindEffect("Common", "slider_track");
    ASSERT_NE(track, nullptr);
    EXPECT_GE(track->frameCount, 2);
    ASSERT_GE(track->objects.size(), 2u);
    EXPECT_LT(track->objects[0].keys.front().x, track->objects[0].keys.back().x);
    EXPECT_EQ(track->objects[0].keys.front().y, track->objects[0].keys.back().y);
    ASSERT_NE(m_resources->GetText("common_ok"), nullptr);
    EXPECT_EQ(std::wstring(m_resources->GetText("common_ok")), L"OK");
}

// What the level's pieces name: the chips of every location's chip set, the items and effects of the
// board, the panels and the potion with the parts the code plays on them, the children the code reaches
// by position, and the text keys the panels write.
TEST_F(DataSetTest, NamesThePlayPiecesUseExist) {
    struct Named {
        std::string module;
        std::string effect;
        std::vector<std::string> parts;
    };
    std::vector<Named> effects = {
        {"Field", "item_coin", {}},
        {"Field", "item_star", {}},
        {"Field", "item_explode", {}},
        {"Field", "item_match_line", {}},
        {"Field", "item_runeweave", {}},
        {"Field", "item_roller", {}},
        {"Field", "item_shift", {}},
        {"Field", "item_tornado", {}},
        {"Field", "item_horn", {}},
        {"Field", "item_wall", {}},
        {"Field", "item_wooden_shield", {}},
        {"Field", "item_metal_shield", {"normal", "half_kill", "kill"}},
        {"Field", "item_freezer", {"start_light", "start_normal", "light_normal", "kill_light", "kill_normal"}},
        {"Field", "item_rip", {"normal", "half", "kill"}},
        {"Field", "item_phantom", {}},
        {"Field", "item_collected_star", {}},
        {"Field", "combo", {"combo_2", "combo_3", "combo_4", "combo_5", "combo_6", "combo_7", "mega_combo"}},
        {"Field", "item_particle", {}},
        {"Field", "item_tornado_big", {}},
        {"Field", "item_tornado_get", {}},
        {"cells", "cell_blink", {}},
        {"DoviveZezuv", "mouse_anim", {}},
        {"DoviveZezuv", "giggle_yes_no", {"show", "hide"}},
        {"DoviveZezuv", "giggle_shut_up", {"show", "hide"}},
        {"DoviveZezuv", "giggle_tutor_7", {"show", "hide"}},
        {"Interface", "mana_fly", {}},
        {"Interface", "cpu_mouse", {}},
        {"Interface", "mana_indicator", {"normal", "add"}},
        {"Interface", "mana_indicator_2", {"normal", "add"}},
        {"Interface", "item_scroll_1", {"none", "down", "top"}},
        {"Interface", "item_scroll_2", {"none", "down", "top"}},
        {"Interface", "item_scroll_1s", {"show", "hide"}},
        {"Interface", "item_scroll_2s", {"show", "hide"}},
        {"Interface", "progress", {}},
        {"Interface", "panels", {}},
        {"Potion", "main", {}},
        {"Potion", "liquid", {"add"}},
        {"Potion", "alert", {"alert"}},
        {"Potion", "potion_flash", {"normal", "alert", "add"}},
    };
    for (int location = 1; location <= 5; ++location) {
        for (int colour = 1; colour <= 6; ++colour) {
            effects.push_back({"Items_" + std::to_string(location), "item_" + std::to_string(colour), {}});
        }
    }
    for (const Named& n : effects) {
        const CFEffect* effect = m_resources->FindEffect(n.module.c_str(), n.effect.c_str());
        ASSERT_NE(effect, nullptr) << n.module << "/" << n.effect;
        for (const std::string& part : n.parts) {
            EXPECT_TRUE(HasPart(*effect, part)) << n.module << "/" << n.effect << " part " << part;
        }
        // Chips: 0 on the board, 1 the goal icon, 2 the goal met.
        if (n.module.rfind("Items_", 0) == 0) {
            EXPECT_EQ(effect->frameCount, 3) << n.module << "/" << n.effect;
        }
    }

    // Children the code reaches by position: the potion's liquid and alert (object 0), its two flashes
    // (objects 2 and 3); the scroll in object 2 of each scroll part; the four panels of "panels".
    struct Held {
        const char* module;
        const char* effect;
        int object;
        std::vector<std::string> children;
    } held[] = {
        {"Potion", "main", 0, {"liquid", "alert"}},
        {"Potion", "main", 2, {"potion_flash"}},
        {"Potion", "main", 3, {"potion_flash"}},
        {"Interface", "item_scroll_1s", 2, {"item_scroll_1"}},
        {"Interface", "item_scroll_2s", 2, {"item_scroll_2"}},
        // The tutorial's buttons: the lesson's yes and no, hints off and on, the lesson again.
        {"DoviveZezuv", "giggle_yes_no", 2, {"bt_hint_yes"}},
        {"DoviveZezuv", "giggle_yes_no", 3, {"bt_hint_no"}},
        {"DoviveZezuv", "giggle_shut_up", 2, {"bt_hint_no"}},
        {"DoviveZezuv", "giggle_shut_up", 3, {"bt_hint_yes"}},
        {"DoviveZezuv", "giggle_tutor_7", 6, {"bt_hint_replay"}},
        {"Field", "item_tornado_get", 0, {"tornado_swirl"}},
    };
    for (const Held& h : held) {
        const CFEffect* effect = m_resources->FindEffect(h.module, h.effect);
        ASSERT_NE(effect, nullptr) << h.module << "/" << h.effect;
        ASSERT_GT(static_cast<int>(effect->objects.size()), h.object) << h.module << "/" << h.effect;
        std::vector<std::string> children;
        for (const CFEffectObject::Substitution& child : effect->objects[h.object].substitutions) {
            children.push_back(child.effect);
        }
        EXPECT_EQ(children, h.children) << h.module << "/" << h.effect << " object " << h.object;
    }
    const CFEffect* scroll = m_resources->FindEffect("Interface", "item_scroll_1");
    ASSERT_NE(scroll, nullptr);
    ASSERT_GE(scroll->objects.size(), 20u) << "icons 0..5, texts 6..11, bars 12..17, parchment, bonus icon";
    EXPECT_EQ(scroll->objects[19].name, "bonus") << "the bonus icon is object 19; the row's label follows it";
    // In a duel the recolour spell's colour is picked on the player's icons, hidden under the duel's
    // scroll: each must lie where the duel scroll shows the same colour.
    const CFEffect* duelScroll = m_resources->FindEffect("Interface", "item_scroll_2");
    ASSERT_NE(duelScroll, nullptr);
    ASSERT_GE(duelScroll->objects.size(), 6u);
    for (std::size_t colour = 0; colour < 6; ++colour) {
        const CFFrameKey& mine = scroll->objects[colour].keys.front();
        const CFFrameKey& shown = duelScroll->objects[colour].keys.front();
        EXPECT_EQ(mine.x, shown.x) << "colour " << colour;
        EXPECT_LE(std::abs(mine.y - shown.y), 12.0f) << "colour " << colour;
    }
    for (int colour = 0; colour < 6; ++colour) {
        ASSERT_EQ(scroll->objects[static_cast<std::size_t>(colour)].substitutions.size(), 1u);
        EXPECT_EQ(scroll->objects[static_cast<std::size_t>(colour)].substitutions[0].effect,
                  "item_" + std::to_string(colour + 1));
        ASSERT_EQ(scroll->objects[static_cast<std::size_t>(12 + colour)].substitutions.size(), 1u);
        EXPECT_EQ(scroll->objects[static_cast<std::size_t>(12 + colour)].substitutions[0].effect, "progress");
    }
    std::vector<std::string> panels;
    for (const CFEffectObject& object : m_resources->FindEffect("Interface", "panels")->objects) {
        for (const CFEffectObject::Substitution& child : object.substitutions) {
            panels.push_back(child.effect);
        }
    }
    EXPECT_EQ(panels,
              std::vector<std::string>({"mana_indicator", "mana_indicator_2", "item_scroll_1s", "item_scroll_2s"}));

    std::vector<std::string> keys = {"score_000", "mana_indicator", "mana_indicator_2"};
    for (int colour = 1; colour <= 6; ++colour) {
        keys.push_back("item_scroll_text_" + std::to_string(colour));
        keys.push_back("duel_" + std::to_string(colour));
    }
    for (const std::string& key : keys) {
        EXPECT_NE(m_resources->GetText(key.c_str()), nullptr) << key;
    }
}

TEST_F(DataSetTest, NamesTheBonusGamesUseExist) {
    const struct {
        const char* module;
        const char* effect;
        std::vector<std::string> parts;
    } effects[] = {
        {"Field", "show_item", {}},
        {"Field", "kill_item", {}},
        {"DoviveZezuv", "arrow_tutorial", {}},
        {"DoviveZezuv", "arrow_tutorial_2", {}},
        {"DoviveZezuv", "inf_wnd_29", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_30", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_36", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_37", {"show", "hide"}},
        {"BonusLevel1", "item_normal", {"show", "hide", "destroy"}},
        {"BonusLevel1", "item_fake", {"show", "hide", "destroy"}},
        {"BonusLevel1", "diamond", {}},
        {"BonusLevel1", "diamond_list", {}},
        {"Bonus_Level_3_statistics", "main", {"show", "hide"}},
        {"Bonus_Level_1_statistics", "main", {"show", "hide"}},
        {"Field", "item_giggles", {"top_right", "bottom_right", "bottom_left", "top_left", "fire", "zbor"}},
        {"Field", "arrow_big", {"top_right", "bottom_right", "bottom_left", "top_left"}},
        {"Field", "item_wall", {}},
        {"Field", "item_rip", {"normal", "half", "kill"}},
        {"DoviveZezuv", "inf_wnd_39", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_40", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_33", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_34", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_35", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_31", {"show", "hide"}},
        {"DoviveZezuv", "inf_wnd_32", {"show", "hide"}},
        {"BonusLevel3", "item_0", {"show", "hide", "destroy"}},
        {"BonusLevel3", "item_5", {"show", "hide", "destroy"}},
        {"BonusLevel4", "ghost", {}},
        {"BonusLevel4", "scroll", {}},
        {"BonusLevel5", "ghost_0", {"normal", "kill"}},
        {"BonusLevel5", "ghost_5", {"normal", "kill"}},
        {"BonusLevel5", "ammo", {}},
        {"BonusLevel5", "scroll", {}},
        {"Bonus_Level_2_statistics", "main", {"show", "hide"}},
        {"Bonus_Level_4_statistics", "main", {"show", "hide"}},
        {"Bonus_Level_5_statistics", "main", {"show", "hide"}},
    };
    for (const auto& n : effects) {
        const CFEffect* effect = m_resources->FindEffect(n.module, n.effect);
        ASSERT_NE(effect, nullptr) << n.module << "/" << n.effect;
        for (const std::string& part : n.parts) {
            EXPECT_TRUE(HasPart(*effect, part)) << n.module << "/" << n.effect << " part " << part;
        }
    }
    // Marks: frame 0 a catch, frame 1 a fake clicked; twenty slots, each standing in for a mark.
    EXPECT_EQ(m_resources->FindEffect("BonusLevel1", "diamond")->frameCount, 2);
    const CFEffect* list = m_resources->FindEffect("BonusLevel1", "diamond_list");
    ASSERT_EQ(list->objects.size(), 20u);
    for (const CFEffectObject& slot : list->objects) {
        ASSERT_EQ(slot.substitutions.size(), 1u);
        EXPECT_EQ(slot.substitutions[0].effect, "diamond");
    }
    // Statistics windows: rows start at frames 12, 18 and 24 of "show"; object 0 is the OK button.
    // The counter of "collect the chips": ten objects, each standing in for a mark with a frame per chip.
    const CFEffect* counter = m_resources->FindEffect("BonusLevel4", "scroll");
    ASSERT_EQ(counter->objects.size(), 10u);
    for (const CFEffectObject& slot : counter->objects) {
        ASSERT_EQ(slot.substitutions.size(), 1u);
    }
    // The shot ends (no loop is asked of it, and its end is waited for).
    EXPECT_GT(m_resources->FindEffect("BonusLevel5", "ammo")->frameCount, 1);
    for (const char* module : {"Bonus_Level_3_statistics", "Bonus_Level_1_statistics", "Bonus_Level_2_statistics",
                               "Bonus_Level_4_statistics", "Bonus_Level_5_statistics"}) {
        const CFEffect* window = m_resources->FindEffect(module, "main");
        for (const CFNamedPart& part : window->namedParts) {
            if (part.name == "show") {
                EXPECT_GE(part.last - part.first + 1, 24) << module;
            }
        }
        ASSERT_FALSE(window->objects.empty());
        ASSERT_EQ(window->objects[0].substitutions.size(), 1u) << module;
        EXPECT_EQ(window->objects[0].substitutions[0].effect, "bt_ok") << module;
        const CFEffect* ok = m_resources->FindEffect(module, "bt_ok");
        ASSERT_NE(ok, nullptr) << module;
        for (const char* part : {"normal", "disabled", "enter", "leave", "over", "down", "up"}) {
            EXPECT_TRUE(HasPart(*ok, part)) << module << " bt_ok " << part;
        }
    }
    for (const char* key :
         {"REGULAR_LEVELS_STATISTICS_3_1_00", "REGULAR_LEVELS_STATISTICS_3_2_00", "REGULAR_LEVELS_STATISTICS_3_3_00",
          "REGULAR_LEVELS_STATISTICS_1_1_00", "REGULAR_LEVELS_STATISTICS_1_2_00"}) {
        EXPECT_NE(m_resources->GetText(key), nullptr) << key;
    }
}

// The level's end: the award notices, the statistics windows with their rows' keys and the level
// pictures, the duel's end windows with the buttons the message looks for, and the move counter.
TEST_F(DataSetTest, NamesTheLevelEndUsesExist) {
    struct Window {
        std::string module;
        std::string effect;
        std::vector<std::string> buttons; // the children of object 0, in order
        int rowsFrom;                     // the last frame a row starts counting at (0: no rows)
    };
    std::vector<Window> windows = {
        {"Regular_levels_Statistics", "main", {"bt_ok"}, 36},
        {"Duel_levels_statistics", "main", {"bt_ok"}, 65},
        {"end_duel_w1", "continue_game", {"bt_ok"}, 0},
    };
    for (int w = 2; w <= 5; ++w) {
        std::string name = "end_duel_w" + std::to_string(w);
        windows.push_back({name, name, {"bt_try_again", "bt_continue"}, 0});
    }
    for (int n = 1; n <= 9; ++n) {
        windows.push_back({"Get_Rank_Before_" + std::to_string(n), "main", {"bt_ok"}, 0});
    }
    for (int n = 1; n <= 7; ++n) {
        windows.push_back({"Get_Trophy_Before_" + std::to_string(n), "main", {"bt_ok"}, 0});
    }
    for (int n = 1; n <= 12; ++n) {
        windows.push_back({"Get_Medal_After_" + std::to_string(n), "main", {"bt_ok"}, 0});
    }
    const std::vector<std::string> widgetParts = {"normal", "disabled", "enter", "leave", "over", "down", "up"};
    for (const Window& w : windows) {
        const std::string where = w.module + "/" + w.effect;
        const CFEffect* effect = m_resources->FindEffect(w.module.c_str(), w.effect.c_str());
        ASSERT_NE(effect, nullptr) << where;
        ASSERT_FALSE(effect->objects.empty()) << where;
        int showFrames = 0;
        for (const CFNamedPart& part : effect->namedParts) {
            if (part.name == "show") {
                showFrames = part.last - part.first + 1;
            }
        }
        EXPECT_TRUE(HasPart(*effect, "hide")) << where;
        // A window whose "show" ends before a row's frame never counts that row.
        EXPECT_GT(showFrames, w.rowsFrom) << where;
        // "show" and "hide" are waited for: an object with modifiers would never let them end.
        for (const CFEffectObject& object : effect->objects) {
            EXPECT_TRUE(object.modifiers.empty()) << where << "/" << object.name;
        }
        std::vector<std::string> buttons;
        for (const CFEffectObject::Substitution& child : effect->objects[0].substitutions) {
            buttons.push_back(child.effect);
            const CFEffect* visual = m_resources->FindEffect(child.module.c_str(), child.effect.c_str());
            ASSERT_NE(visual, nullptr) << where << " " << child.effect;
            for (const std::string& part : widgetParts) {
                EXPECT_TRUE(HasPart(*visual, part)) << where << " " << child.effect << " " << part;
            }
        }
        EXPECT_EQ(buttons, w.buttons) << where;
    }
    // Object 12 of the regular window holds the nine level pictures, each with the frames the code holds.
    const CFEffect* regular = m_resources->FindEffect("Regular_levels_Statistics", "main");
    ASSERT_GT(regular->objects.size(), 12u);
    const auto& pictures = regular->objects[12].substitutions;
    ASSERT_EQ(pictures.size(), 9u);
    const int pictureFrames[9] = {11, 1, 1, 1, 1, 5, 5, 5, 2};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const CFEffect* picture = m_resources->FindEffect(pictures[i].module.c_str(), pictures[i].effect.c_str());
        ASSERT_NE(picture, nullptr) << pictures[i].effect;
        EXPECT_GE(picture->frameCount, pictureFrames[i]) << pictures[i].effect;
    }
    // The counter: frames 0..10 count up, 10..20 count down, each with the label beside the count. The
    // counter rests on frame 0 before a board's first count and all through a bonus game, which counts
    // no moves: there it claims none, neither a count nor its label.
    const CFEffect* moves = m_resources->FindEffect("Interface", "move_indicator");
    ASSERT_NE(moves, nullptr);
    EXPECT_GE(moves->frameCount, 21);
    auto written = [&](int frame) {
        std::vector<std::string> keys;
        for (const CFEffectObject& object : moves->objects) {
            const CFFrameKey& key = object.keys[static_cast<std::size_t>(frame)];
            const CFTextEntry* entry = key.textIndex >= 0 ? m_resources->GetTextEntry(key.textIndex) : nullptr;
            if (entry != nullptr && key.alpha > 0) {
                keys.push_back(entry->key);
            }
        }
        return keys;
    };
    EXPECT_EQ(written(0), std::vector<std::string>{});
    for (int frame = 1; frame <= 20; ++frame) {
        const int count = frame <= 10 ? frame : 20 - frame;
        EXPECT_EQ(written(frame), (std::vector<std::string>{"move_count_" + std::to_string(count), "move_count_label"}))
            << "frame " << frame;
    }
    std::vector<std::string> keys = {"REGULAR_LEVELS_STATISTICS_1",    "REGULAR_LEVELS_STATISTICS_2",
                                     "REGULAR_LEVELS_STATISTICS_3",    "REGULAR_LEVELS_STATISTICS_4",
                                     "REGULAR_LEVELS_STATISTICS_5_00", "DUEL_LEVELS_STATISTICS_1",
                                     "DUEL_LEVELS_STATISTICS_1_12"};
    for (int k = 2; k <= 9; ++k) {
        keys.push_back("DUEL_LEVELS_STATISTICS_1_" + std::to_string(k));
    }
    for (const std::string& key : keys) {
        EXPECT_NE(m_resources->GetText(key.c_str()), nullptr) << key;
    }
    // The rank notices name the rank the player reached, as the player list does.
    for (int rank = 1; rank <= 9; ++rank) {
        const wchar_t* shown = m_resources->GetText(("get_rank_name_" + std::to_string(rank)).c_str());
        const wchar_t* listed =
            m_resources->GetText(("16." + std::to_string(rank + 3) + " After_level_Congratulation_window").c_str());
        ASSERT_NE(shown, nullptr) << rank;
        ASSERT_NE(listed, nullptr) << rank;
        EXPECT_EQ(std::wstring(shown), std::wstring(listed)) << rank;
    }
}

// The real data set's texts against the pictures that carry them. Fonts break lines only at a line feed,
// so a line too wide for its panel runs past the panel's edge. Every text key of every effect is laid out
// with the font and spacing of its text entry, line by line, aligned at the key's x as the font draws it,
// and must lie inside the innermost picture of the same effect and frame that holds the key's position
// (the panel, slip or bubble that shows it), less a margin for the panel's border. A text that no picture
// holds must at least fit the screen.
// Ink keeps clear of the edge of the picture it is written on, by the border of the parchment: a share of
// its width (a wide panel has a wider frame), from BORDER to MAX_BORDER pixels.
constexpr float BORDER = 6.0f;
constexpr float MAX_BORDER = 18.0f;
constexpr float BORDER_SHARE = 0.03f;
constexpr float SCREEN_WIDTH = 800.0f;

struct Box {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float Area() const { return (right - left) * (bottom - top); }
    bool Holds(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The pictures drawn in `frame` of the effect, as boxes relative to the instance position.
std::vector<Box> Pictures(CFResource* resources, const CFEffect& effect, int frame) {
    std::vector<Box> boxes;
    for (const CFEffectObject& object : effect.objects) {
        if (object.type != OBJECT_GFX || frame >= static_cast<int>(object.keys.size())) {
            continue;
        }
        const CFFrameKey& key = object.keys[static_cast<std::size_t>(frame)];
        const CFSpriteEntry* sprite = resources->GetSpriteEntry(key.spriteIndex);
        if (key.spriteIndex < 0 || sprite == nullptr || key.alpha == 0 || key.angle != 0.0f) {
            continue;
        }
        Box box;
        box.left = key.x - key.hotX * key.scaleX;
        box.top = key.y - key.hotY * key.scaleY;
        box.right = box.left + sprite->width * key.scaleX;
        box.bottom = box.top + sprite->height * key.scaleY;
        boxes.push_back(box);
    }
    return boxes;
}

// Where an effect is shown inside another: the parent effect and the place of the child in it.
struct Placement {
    const CFEffect* parent = nullptr;
    float x = 0.0f;
    float y = 0.0f;
};

// Every placement of every effect as a substitution, keyed "module/effect".
std::map<std::string, std::vector<Placement>> Placements(CFResource* resources) {
    std::map<std::string, std::vector<Placement>> placements;
    for (const CModule& module : resources->GetModules()) {
        for (const CFEffect& effect : module.effects) {
            for (const CFEffectObject& object : effect.objects) {
                for (const CFEffectObject::Substitution& child : object.substitutions) {
                    if (!object.keys.empty()) {
                        placements[child.module + "/" + child.effect].push_back(
                            {&effect, object.keys.back().x, object.keys.back().y});
                    }
                }
            }
        }
    }
    return placements;
}

// The innermost picture of the effect that holds (x, y) in any of its frames, taken at full size (a
// panel that grows in is measured grown); false when none holds it.
bool InnermostPicture(CFResource* resources, const CFEffect& effect, float x, float y, Box* found) {
    bool framed = false;
    for (int f = 0; f < effect.frameCount; ++f) {
        for (const Box& box : Pictures(resources, effect, f)) {
            if (box.Holds(x, y) && (!framed || box.Area() < found->Area() ||
                                    (box.Area() > found->Area() && box.Holds(found->left, found->top)))) {
                *found = box;
                framed = true;
            }
        }
    }
    return framed;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out += (c < 128) ? static_cast<char>(c) : '?';
    }
    return out;
}

TEST_F(DataSetTest, EveryTextLineFitsThePictureThatShowsIt) {
    ASSERT_TRUE(m_resources->WasScriptRun());
    for (const CModule& module : m_resources->GetModules()) {
        m_resources->LoadModule(module.name.c_str(), -1);
    }
    const std::map<std::string, std::vector<Placement>> placements = Placements(m_resources);
    int checked = 0;
    for (const CModule& module : m_resources->GetModules()) {
        for (const CFEffect& effect : module.effects) {
            const auto shownIn = placements.find(module.name + "/" + effect.name);
            for (const CFEffectObject& object : effect.objects) {
                if (object.type != OBJECT_GFX) {
                    continue;
                }
                // One report per text key and object: the first frame it overflows in.
                bool reported = false;
                for (std::size_t f = 0; f < object.keys.size() && !reported; ++f) {
                    const CFFrameKey& key = object.keys[f];
                    const CFTextEntry* entry = m_resources->GetTextEntry(key.textIndex);
                    if (key.textIndex < 0 || entry == nullptr || key.alpha == 0) {
                        continue;
                    }
                    CFFont* font = m_resources->GetFontByIndex(entry->font);
                    ASSERT_NE(font, nullptr) << entry->key;
                    font->SetSpacing(entry->spacing);
                    Box frame{0.0f, SCREEN_WIDTH, 0.0f, 0.0f};
                    bool framed = InnermostPicture(m_resources, effect, key.x, key.y, &frame);
                    // A page or note without a panel of its own is written on the panel of the effect
                    // that shows it.
                    if (!framed && shownIn != placements.end()) {
                        for (const Placement& place : shownIn->second) {
                            Box outer;
                            if (InnermostPicture(m_resources, *place.parent, key.x + place.x, key.y + place.y,
                                                 &outer) &&
                                (!framed || outer.Area() < frame.Area())) {
                                frame = {outer.left - place.x, outer.right - place.x, outer.top - place.y,
                                         outer.bottom - place.y};
                                framed = true;
                            }
                        }
                    }
                    std::wstringstream lines(entry->text);
                    std::wstring line;
                    while (std::getline(lines, line, L'\n')) {
                        const float width = static_cast<float>(font->GetStringWidthW(line.c_str()));
                        float left = key.x;
                        if (entry->alignment == 0) {
                            left -= static_cast<float>(static_cast<int>(width) / 2);
                        } else if (entry->alignment == 1) {
                            left -= width;
                        }
                        ++checked;
                        if (framed) {
                            const float border =
                                std::clamp(BORDER_SHARE * (frame.right - frame.left), BORDER, MAX_BORDER);
                            if (left < frame.left + border || left + width > frame.right - border) {
                                ADD_FAILURE()
                                    << module.name << "/" << effect.name << " object " << object.name << " frame " << f
                                    << ": \"" << Narrow(line) << "\" (" << entry->key << ") spans " << left << ".."
                                    << left + width << ", its picture " << frame.left << ".." << frame.right << " ("
                                    << width << " px in " << frame.right - frame.left << ")";
                                reported = true;
                            }
                        } else if (width > SCREEN_WIDTH - 2 * BORDER) {
                            ADD_FAILURE() << module.name << "/" << effect.name << ": \"" << Narrow(line) << "\" ("
                                          << entry->key << ") is " << width << " px, wider than the screen";
                            reported = true;
                        }
                    }
                    font->SetSpacing(0);
                }
            }
        }
    }
    EXPECT_GT(checked, 500) << "the walk reached the texts of the data set";
}

} // namespace
