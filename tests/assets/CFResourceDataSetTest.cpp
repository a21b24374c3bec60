// The real data set: the game's resource script compiles cleanly and every module it declares loads
// whole, with the names and structure the code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/CFFont.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSprite.h"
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

// The last frame of the named part, or -1 when the effect has no such part.
int LastFrameOf(const CFEffect& effect, const std::string& part) {
    for (const CFNamedPart& named : effect.namedParts) {
        if (named.name == part) {
            return named.last;
        }
    }
    return -1;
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
        {"Interface", "bonus_none", {}},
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
          "REGULAR_LEVELS_STATISTICS_1_1_00", "REGULAR_LEVELS_STATISTICS_1_2_00", "item_scroll_marks", "bonus_marks_2",
          "bonus_marks_3", "bonus_marks_4", "bonus_marks_5"}) {
        EXPECT_NE(m_resources->GetText(key), nullptr) << key;
    }
}

// The keys that an object shows over its frames (alpha above 0), each once.
std::set<std::string> KeysShown(CFResource* resources, const CFEffectObject& object) {
    std::set<std::string> keys;
    for (const CFFrameKey& key : object.keys) {
        const CFTextEntry* entry = resources->GetTextEntry(key.textIndex);
        if (key.textIndex >= 0 && entry != nullptr && key.alpha > 0) {
            keys.insert(entry->key);
        }
    }
    return keys;
}

// The single game's scroll: the colour goals' label lies in "bonus_none", which the game puts in the
// scroll's bonus icon on the levels with colour goals, where a bonus game puts its marks instead; the
// label of a bonus game's marks is a text of the scroll that the game writes, empty on the other levels.
TEST_F(DataSetTest, TheGoalScrollLabelsTheCountsOrABonusGamesMarks) {
    const CFEffect* scroll = m_resources->FindEffect("Interface", "item_scroll_1");
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->objects.size(), 19u);
    std::set<std::string> ownKeys;
    for (const CFEffectObject& object : scroll->objects) {
        for (const std::string& key : KeysShown(m_resources, object)) {
            ownKeys.insert(key);
        }
    }
    EXPECT_EQ(ownKeys.count("item_scroll_marks"), 1u);
    EXPECT_EQ(ownKeys.count("goals_still_needed"), 0u) << "a bonus game would show it beside its marks";
    const wchar_t* marks = m_resources->GetText("item_scroll_marks");
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(std::wstring(marks), L"");

    std::set<std::string> labels;
    for (const CFEffectObject& object : m_resources->FindEffect("Interface", "bonus_none")->objects) {
        for (const std::string& key : KeysShown(m_resources, object)) {
            labels.insert(key);
        }
    }
    EXPECT_EQ(labels, std::set<std::string>{"goals_still_needed"});
    for (int n = 2; n <= 5; ++n) {
        const wchar_t* words = m_resources->GetText(("bonus_marks_" + std::to_string(n)).c_str());
        ASSERT_NE(words, nullptr) << n;
        EXPECT_NE(std::wstring(words), L"") << n;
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
// Ink keeps clear of the edge of a picture whose frame is not in FRAME_LINES by the border of the
// parchment: a share of its width (a wide panel has a wider frame), from BORDER to MAX_BORDER pixels.
constexpr float BORDER = 6.0f;
constexpr float MAX_BORDER = 18.0f;
constexpr float BORDER_SHARE = 0.03f;
constexpr float SCREEN_WIDTH = 800.0f;
constexpr float SCREEN_HEIGHT = 600.0f;

// The innermost line that the recipe of a framed picture (content/art) draws, in pixels in from the
// picture's left, top, right and bottom sides: the ornaments a text or a widget must not touch. Ink and
// the widgets laid on such a picture keep MARGIN clear of that line at its sides, about the width of a
// letter (the recipes leave 10 px between a panel's gold band and its inner rule, and a caption 4 px from
// the rule reads as touching it), and MARGIN_Y above and below, where a frame holds its lines tight by
// design (a 40-px button face has 22.5 px inside its frame for the 17 px of a body line with its
// descenders).
struct FrameLines {
    const char* file;
    float left, top, right, bottom;
    bool holdsWidgets; // a dialog's panel, on which buttons and sliders are laid
};
const FrameLines FRAME_LINES[] = {
    // Dialog and window panels: the thin rule 10 px inside the gold band, which lies 11 px in (1.5 wide).
    {"gfx/common/dialog.png", 22, 22, 22, 22, true},
    {"gfx/profile/panel_large.png", 22, 22, 22, 22, true},
    {"gfx/profile/panel_tall.png", 22, 22, 22, 22, true},
    {"gfx/levelend/panel_tall.png", 22, 22, 22, 22, true},
    {"gfx/levelend/panel_notice.png", 22, 22, 22, 22, true},
    {"gfx/songs/replay_panel.png", 22, 22, 22, 22, true},
    // Tooltip slips: the gold edge 5.75 px in (1.5 wide), the slip one pixel up in its picture.
    {"gfx/tooltips/tooltip.png", 6.5, 5.5, 6.5, 7.5, false},
    {"gfx/tooltips/tooltip_tall.png", 6.5, 5.5, 6.5, 7.5, false},
    {"gfx/tooltips/tooltip_menu.png", 6.5, 5.5, 6.5, 7.5, false},
    {"gfx/tooltips/tooltip_level.png", 6.5, 5.5, 6.5, 7.5, false},
    {"gfx/tooltips/tooltip_bonus.png", 6.5, 5.5, 6.5, 7.5, false},
    // The hint character's bubbles: a gold band 2 px wide with a dark line inside it, the band 4 px in at
    // the sides, 3 at the top, 5 below.
    {"gfx/interface/hint_window.png", 6.5, 5.5, 6.5, 7.5, false},
    // The goal scroll's parchment: the gold band 14 px in at the sides and 8 at the top and bottom (2.5
    // wide) with a dark line inside it.
    {"gfx/interface/item_scroll.png", 16.75, 10.75, 16.75, 10.75, false},
    // Button faces: the gold band 6 px in (2.5 wide, the face half a pixel up) with a dark line inside
    // it; the studs at both ends reach 19 px in.
    {"gfx/common/button_wide.png", 19, 8.25, 19, 9.25, false},
    {"gfx/common/button_medium.png", 19, 8.25, 19, 9.25, false},
    {"gfx/common/button_long.png", 19, 8.25, 19, 9.25, false},
    {"gfx/common/button_broad.png", 19, 8.25, 19, 9.25, false},
};
constexpr float MARGIN = 6.0f;
constexpr float MARGIN_Y = 1.5f;
// Labels that share a line stand at least this far apart, so two of them never read as one.
// Two word spaces of the body font (a space is 5 px).
constexpr float LABEL_GAP = 12.0f;

// What the code writes into keys whose text the data set leaves empty, at its widest: the map's tooltip
// numbers and the trophy room's figures; and the won duel's figures at a width they reach (the data set
// starts them at 0).
const std::map<std::string, std::wstring> WRITTEN_TEXTS = {
    {"tooltips_Level00", L"50"},
    {"tooltips_Bonus00", L"5"},
    {"DUEL_LEVELS_STATISTICS_1", L"100"},
    {"DUEL_LEVELS_STATISTICS_1_2", L"100"},
    {"DUEL_LEVELS_STATISTICS_1_5", L"9,999"},
    {"DUEL_LEVELS_STATISTICS_1_6", L"9,999"},
    {"DUEL_LEVELS_STATISTICS_1_7", L"99,999"},
    {"DUEL_LEVELS_STATISTICS_1_8", L"99,999"},
    {"DUEL_LEVELS_STATISTICS_1_9", L"9:59"},
    {"Trophy room_Score00", L"9,999,999"},
    {"Trophy room_Longest cluster00", L"100"},
    {"Number of spell casts00", L"999"},
    {"Number of completed levels00", L"50"},
    {"Overall percentage of game completed00", L"100"},
};

struct Box {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float Area() const { return (right - left) * (bottom - top); }
    bool Holds(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool Meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    Box Moved(float x, float y) const { return {left + x, right + x, top + y, bottom + y}; }
};

// A picture drawn in a frame of an effect, relative to the instance position, and its frame lines when
// FRAME_LINES knows its file.
struct Picture {
    Box box;
    const FrameLines* lines = nullptr;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // The inside of the frame's innermost line; the picture's own box when it has no known frame.
    Box Inside() const {
        if (lines == nullptr) {
            return box;
        }
        return {box.left + lines->left * scaleX, box.right - lines->right * scaleX, box.top + lines->top * scaleY,
                box.bottom - lines->bottom * scaleY};
    }
};

const FrameLines* FrameLinesOf(CFResource* resources, const CFSpriteEntry& sprite) {
    const CFTextureEntry* texture = resources->GetTextureEntry(sprite.texture);
    if (texture == nullptr) {
        return nullptr;
    }
    for (const FrameLines& lines : FRAME_LINES) {
        if (texture->file == lines.file) {
            return &lines;
        }
    }
    return nullptr;
}

// The pictures drawn in `frame` of the effect.
std::vector<Picture> Pictures(CFResource* resources, const CFEffect& effect, int frame) {
    std::vector<Picture> pictures;
    for (const CFEffectObject& object : effect.objects) {
        if (object.type != OBJECT_GFX || frame >= static_cast<int>(object.keys.size())) {
            continue;
        }
        const CFFrameKey& key = object.keys[static_cast<std::size_t>(frame)];
        const CFSpriteEntry* sprite = resources->GetSpriteEntry(key.spriteIndex);
        if (key.spriteIndex < 0 || sprite == nullptr || key.alpha == 0 || key.angle != 0.0f) {
            continue;
        }
        Picture picture;
        picture.box.left = key.x - key.hotX * key.scaleX;
        picture.box.top = key.y - key.hotY * key.scaleY;
        picture.box.right = picture.box.left + sprite->width * key.scaleX;
        picture.box.bottom = picture.box.top + sprite->height * key.scaleY;
        picture.lines = FrameLinesOf(resources, *sprite);
        picture.scaleX = key.scaleX;
        picture.scaleY = key.scaleY;
        pictures.push_back(picture);
    }
    return pictures;
}

// Where an effect is shown inside another: the parent effect and the place of the child in it.
struct Placement {
    const CFEffect* parent = nullptr;
    std::string parentName;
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
                            {&effect, module.name + "/" + effect.name, object.keys.back().x, object.keys.back().y});
                    }
                }
            }
        }
    }
    return placements;
}

// The innermost picture of the effect that holds (x, y) in any of its frames, taken at full size (a
// panel that grows in is measured grown); false when none holds it.
bool InnermostPicture(CFResource* resources, const CFEffect& effect, float x, float y, Picture* found) {
    bool framed = false;
    for (int f = 0; f < effect.frameCount; ++f) {
        for (const Picture& picture : Pictures(resources, effect, f)) {
            const Box& box = picture.box;
            if (box.Holds(x, y) && (!framed || box.Area() < found->box.Area() ||
                                    (box.Area() > found->box.Area() && box.Holds(found->box.left, found->box.top)))) {
                *found = picture;
                framed = true;
            }
        }
    }
    return framed;
}

// The picture that frames a point of an effect: its own innermost picture, or for a page or note without
// a panel of its own, the innermost picture of an effect that shows it (moved into the effect's place).
bool FramingPicture(CFResource* resources, const CFEffect& effect, const std::vector<Placement>* shownIn, float x,
                    float y, Picture* found) {
    if (InnermostPicture(resources, effect, x, y, found)) {
        return true;
    }
    bool framed = false;
    for (const Placement& place : shownIn != nullptr ? *shownIn : std::vector<Placement>()) {
        Picture outer;
        if (InnermostPicture(resources, *place.parent, x + place.x, y + place.y, &outer) &&
            (!framed || outer.box.Area() < found->box.Area())) {
            outer.box = outer.box.Moved(-place.x, -place.y);
            *found = outer;
            framed = true;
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

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "x " << box.left << ".." << box.right << ", y " << box.top << ".." << box.bottom;
}

// One line of a text key as the font draws it: its ink from the left of its first glyph's advance to the
// end of its last, and from the highest glyph top to the lowest glyph bottom.
struct InkLine {
    std::wstring text;
    Box ink;
};

std::vector<InkLine> InkLines(CFFont* font, const CFTextEntry& entry, const std::wstring& text, float x, float y) {
    std::vector<InkLine> lines;
    std::wstringstream stream(text);
    std::wstring line;
    float baseline = y;
    while (std::getline(stream, line, L'\n')) {
        const float width = static_cast<float>(font->GetStringWidthW(line.c_str()));
        float left = x;
        if (entry.alignment == 0) {
            left -= static_cast<float>(static_cast<int>(width) / 2);
        } else if (entry.alignment == 1) {
            left -= width;
        }
        Box ink{left, left + width, baseline, baseline};
        for (wchar_t c : line) {
            const CFFont::Glyph* glyph = font->GetGlyph(static_cast<u32>(c));
            if (glyph != nullptr && glyph->sprite != nullptr && c != L' ') {
                ink.top = std::min(ink.top, baseline - static_cast<float>(glyph->top));
                ink.bottom =
                    std::max(ink.bottom, baseline - static_cast<float>(glyph->top) + glyph->sprite->GetHeight());
            }
        }
        lines.push_back({line, ink});
        baseline += static_cast<float>(font->GetLineHeight() + entry.lineSpacing);
    }
    return lines;
}

// Every text of every effect, line by line, with the frame of the key and where it was found.
struct PlacedText {
    std::string where;
    const CFEffect* effect = nullptr;
    std::size_t frame = 0;
    std::string key;
    bool centred = false;
    InkLine line;
    bool framed = false;
    Picture frameOf;
};

class DataSetLayoutTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        ASSERT_TRUE(m_resources->WasScriptRun());
        for (const CModule& module : m_resources->GetModules()) {
            m_resources->LoadModule(module.name.c_str(), -1);
        }
        m_placements = Placements(m_resources);
    }

    // Calls `visit` for each line of each text key (alpha above 0) of each object, frame by frame.
    void ForEachText(const std::function<void(const PlacedText&)>& visit) {
        for (const CModule& module : m_resources->GetModules()) {
            for (const CFEffect& effect : module.effects) {
                ForEachTextOf(module.name, effect, visit);
            }
        }
    }

    // The same for the texts of one effect of module `moduleName`.
    void ForEachTextOf(const std::string& moduleName, const CFEffect& effect,
                       const std::function<void(const PlacedText&)>& visit) {
        const auto shownIn = m_placements.find(moduleName + "/" + effect.name);
        for (const CFEffectObject& object : effect.objects) {
            if (object.type != OBJECT_GFX) {
                continue;
            }
            for (std::size_t f = 0; f < object.keys.size(); ++f) {
                const CFFrameKey& key = object.keys[f];
                const CFTextEntry* entry = m_resources->GetTextEntry(key.textIndex);
                if (key.textIndex < 0 || entry == nullptr || key.alpha == 0) {
                    continue;
                }
                CFFont* font = m_resources->GetFontByIndex(entry->font);
                ASSERT_NE(font, nullptr) << entry->key;
                font->SetSpacing(entry->spacing);
                const auto written = WRITTEN_TEXTS.find(entry->key);
                const std::wstring& text = written != WRITTEN_TEXTS.end() ? written->second : entry->text;
                PlacedText placed;
                placed.where =
                    moduleName + "/" + effect.name + " object " + object.name + " frame " + std::to_string(f);
                placed.effect = &effect;
                placed.frame = f;
                placed.key = entry->key;
                placed.centred = entry->alignment == 0;
                placed.framed =
                    FramingPicture(m_resources, effect, shownIn != m_placements.end() ? &shownIn->second : nullptr,
                                   key.x, key.y, &placed.frameOf);
                for (const InkLine& line : InkLines(font, *entry, text, key.x, key.y)) {
                    placed.line = line;
                    visit(placed);
                }
                font->SetSpacing(0);
            }
        }
    }

    // The same for the texts of an effect shown at (x, y) and of every effect it shows in turn, each
    // line's ink moved to where it is drawn.
    void ForEachTextWithin(const std::string& moduleName, const CFEffect& effect, float x, float y,
                           const std::function<void(const PlacedText&)>& visit) {
        ForEachTextOf(moduleName, effect, [&](const PlacedText& text) {
            PlacedText moved = text;
            moved.line.ink = text.line.ink.Moved(x, y);
            visit(moved);
        });
        for (const CFEffectObject& object : effect.objects) {
            for (const CFEffectObject::Substitution& child : object.substitutions) {
                const CFEffect* shown = m_resources->FindEffect(child.module.c_str(), child.effect.c_str());
                if (shown != nullptr && !object.keys.empty()) {
                    ForEachTextWithin(child.module, *shown, x + object.keys.back().x, y + object.keys.back().y, visit);
                }
            }
        }
    }

    std::map<std::string, std::vector<Placement>> m_placements;
};

TEST_F(DataSetLayoutTest, EveryTextLineFitsThePictureThatShowsIt) {
    int checked = 0;
    std::set<std::string> reported; // one report per text key and object: the first frame it overflows in
    ForEachText([&](const PlacedText& text) {
        ++checked;
        const std::string what = text.where.substr(0, text.where.rfind(" frame ")) + " " + text.key;
        if (reported.count(what) != 0 || text.line.text.empty()) {
            return;
        }
        const Box& ink = text.line.ink;
        const Picture& frame = text.frameOf;
        bool fits = true;
        Box room;
        if (!text.framed) {
            fits = ink.right - ink.left <= SCREEN_WIDTH - 2 * BORDER;
            room = {BORDER, SCREEN_WIDTH - BORDER, 0, SCREEN_HEIGHT};
        } else if (frame.lines != nullptr) {
            // Within the frame's innermost line, MARGIN clear of it on every side.
            const Box inside = frame.Inside();
            room = {inside.left + MARGIN, inside.right - MARGIN, inside.top + MARGIN_Y, inside.bottom - MARGIN_Y};
            fits = ink.left >= room.left && ink.right <= room.right && ink.top >= room.top && ink.bottom <= room.bottom;
        } else {
            const float border = std::clamp(BORDER_SHARE * (frame.box.right - frame.box.left), BORDER, MAX_BORDER);
            room = {frame.box.left + border, frame.box.right - border, frame.box.top, frame.box.bottom};
            fits = ink.left >= room.left && ink.right <= room.right;
        }
        if (!fits) {
            ADD_FAILURE() << text.where << ": \"" << Narrow(text.line.text) << "\" (" << text.key << ") inks " << ink
                          << ", its room " << room << (text.framed ? "" : " (no picture holds it)");
            reported.insert(what);
        }
    });
    EXPECT_GT(checked, 500) << "the walk reached the texts of the data set";
}

// The lines that an object's text keys draw over its frames, moved by (x, y); `text` stands for the
// entry's own text when given.
std::vector<Box> TextInks(CFResource* resources, const CFEffectObject& object, float x, float y,
                          const std::wstring* text = nullptr) {
    std::vector<Box> inks;
    for (const CFFrameKey& key : object.keys) {
        const CFTextEntry* entry = resources->GetTextEntry(key.textIndex);
        CFFont* font = entry != nullptr ? resources->GetFontByIndex(entry->font) : nullptr;
        if (key.textIndex < 0 || font == nullptr || key.alpha == 0) {
            continue;
        }
        font->SetSpacing(entry->spacing);
        for (const InkLine& line :
             InkLines(font, *entry, text != nullptr ? *text : entry->text, key.x + x, key.y + y)) {
            if (!line.text.empty()) {
                inks.push_back(line.ink);
            }
        }
        font->SetSpacing(0);
    }
    return inks;
}

// What an effect draws in all its frames, moved by (x, y): its pictures, its texts, and what the effects
// its objects stand in for draw where the objects hold them.
std::vector<Box> DrawnBoxes(CFResource* resources, const CFEffect& effect, float x, float y) {
    std::vector<Box> boxes;
    for (int f = 0; f < effect.frameCount; ++f) {
        for (const Picture& picture : Pictures(resources, effect, f)) {
            boxes.push_back(picture.box.Moved(x, y));
        }
    }
    for (const CFEffectObject& object : effect.objects) {
        for (const Box& ink : TextInks(resources, object, x, y)) {
            boxes.push_back(ink);
        }
        for (const CFEffectObject::Substitution& child : object.substitutions) {
            const CFEffect* inner = resources->FindEffect(child.module.c_str(), child.effect.c_str());
            if (inner != nullptr && !object.keys.empty()) {
                for (const Box& box :
                     DrawnBoxes(resources, *inner, x + object.keys.back().x, y + object.keys.back().y)) {
                    boxes.push_back(box);
                }
            }
        }
    }
    return boxes;
}

// The single game's goal scroll as each bonus game fills it: the game's label of its marks, as the game
// writes it, and what the game puts in the scroll's bonus icon, its marks (on the other levels the colour
// goals' label), lie inside the parchment's frame as the texts of every panel do, the label LABEL_GAP
// clear of the marks.
TEST_F(DataSetLayoutTest, EachBonusGamesMarksLabelFitsTheScrollBesideItsMarks) {
    const struct {
        const char* words; // the text the game writes into the label; null: none
        const char* module;
        const char* icon;
    } games[] = {
        {"bonus_marks_2", "BonusLevel1", "diamond_list"},
        {"bonus_marks_3", "BonusLevel1", "diamond_list"},
        {"bonus_marks_4", "BonusLevel4", "scroll"},
        {"bonus_marks_5", "BonusLevel5", "scroll"},
        {nullptr, "Interface", "bonus_none"},
    };
    const CFEffect* scroll = m_resources->FindEffect("Interface", "item_scroll_1");
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->objects.size(), 19u);
    Picture parchment;
    ASSERT_TRUE(InnermostPicture(m_resources, *scroll, 0.0f, 0.0f, &parchment));
    ASSERT_NE(parchment.lines, nullptr) << "the frame of the scroll's parchment is known";
    const Box inside = parchment.Inside();
    const Box room{inside.left + MARGIN, inside.right - MARGIN, inside.top + MARGIN_Y, inside.bottom - MARGIN_Y};
    auto inRoom = [&](const Box& box) {
        return box.left >= room.left && box.right <= room.right && box.top >= room.top && box.bottom <= room.bottom;
    };
    const CFFrameKey& place = scroll->objects[19].keys.back();
    for (const auto& game : games) {
        SCOPED_TRACE(game.words != nullptr ? game.words : game.icon);
        const CFEffect* icon = m_resources->FindEffect(game.module, game.icon);
        ASSERT_NE(icon, nullptr);
        const std::vector<Box> marks = DrawnBoxes(m_resources, *icon, place.x, place.y);
        ASSERT_FALSE(marks.empty());
        for (const Box& mark : marks) {
            EXPECT_TRUE(inRoom(mark)) << game.module << "/" << game.icon << " draws at " << mark << ", the room "
                                      << room;
        }
        const wchar_t* written = game.words != nullptr ? m_resources->GetText(game.words) : L"";
        ASSERT_NE(written, nullptr);
        const std::wstring words = written;
        int lines = 0;
        for (const CFEffectObject& object : scroll->objects) {
            if (KeysShown(m_resources, object).count("item_scroll_marks") == 0) {
                continue;
            }
            for (const Box& line : TextInks(m_resources, object, 0.0f, 0.0f, &words)) {
                ++lines;
                EXPECT_TRUE(inRoom(line)) << "the label's line at " << line << ", the room " << room;
                const Box widened{line.left - LABEL_GAP, line.right + LABEL_GAP, line.top, line.bottom};
                for (const Box& mark : marks) {
                    EXPECT_FALSE(widened.Meets(mark)) << "the label's line at " << line << " and a mark at " << mark;
                }
            }
        }
        EXPECT_EQ(lines > 0, game.words != nullptr) << "the scroll shows the label";
    }
}

// Centred labels of one effect that stand on one line in the same frame keep LABEL_GAP apart: a row of
// names under a picture reads as separate names. (A word and the figure the code writes beside it, as
// "Level" and its number, are one phrase, aligned towards each other, and are not compared.)
TEST_F(DataSetLayoutTest, LabelsOnOneLineStandApart) {
    std::map<std::pair<const CFEffect*, std::size_t>, std::vector<PlacedText>> byFrame;
    ForEachText([&](const PlacedText& text) {
        if (!text.line.text.empty()) {
            byFrame[{text.effect, text.frame}].push_back(text);
        }
    });
    std::set<std::string> reported;
    for (const auto& [frame, texts] : byFrame) {
        for (std::size_t a = 0; a < texts.size(); ++a) {
            for (std::size_t b = a + 1; b < texts.size(); ++b) {
                const Box& one = texts[a].line.ink;
                const Box& other = texts[b].line.ink;
                const bool sameLine = one.top < other.bottom && other.top < one.bottom;
                const Box widened{one.left - LABEL_GAP, one.right + LABEL_GAP, one.top, one.bottom};
                const std::string pair = texts[a].key + " / " + texts[b].key;
                if (texts[a].centred && texts[b].centred && texts[a].key != texts[b].key && sameLine &&
                    widened.Meets(other) && reported.insert(pair).second) {
                    ADD_FAILURE() << texts[a].where << ": \"" << Narrow(texts[a].line.text) << "\" (" << one
                                  << ") and \"" << Narrow(texts[b].line.text) << "\" (" << other
                                  << ") stand closer than " << LABEL_GAP << " px";
                }
            }
        }
    }
}

// A widget (a child effect with a picture of its own) laid on a framed panel keeps inside the panel's
// innermost line, MARGIN clear of it, as the texts do. A widget picture's own margin for its shadow and
// glow is taken off first: a button face is drawn 6 px inside its cell. Hint bubbles and tooltips hold
// only their own small buttons and are not checked.
constexpr float WIDGET_SHADOW = 6.0f;

TEST_F(DataSetLayoutTest, WidgetsOnAFramedPanelKeepInsideItsFrame) {
    int checked = 0;
    for (const auto& [child, places] : m_placements) {
        const std::size_t slash = child.find('/');
        const CFEffect* effect =
            m_resources->FindEffect(child.substr(0, slash).c_str(), child.substr(slash + 1).c_str());
        if (effect == nullptr) {
            continue;
        }
        std::vector<Picture> own = Pictures(m_resources, *effect, 0);
        if (own.empty()) {
            continue;
        }
        Box body = own[0].box;
        for (const Picture& picture : own) {
            body = {std::min(body.left, picture.box.left), std::max(body.right, picture.box.right),
                    std::min(body.top, picture.box.top), std::max(body.bottom, picture.box.bottom)};
        }
        if (own[0].lines != nullptr && !own[0].lines->holdsWidgets) {
            body = {body.left + WIDGET_SHADOW, body.right - WIDGET_SHADOW, body.top + WIDGET_SHADOW,
                    body.bottom - WIDGET_SHADOW};
        }
        for (const Placement& place : places) {
            const Box placed = body.Moved(place.x, place.y);
            Picture panel;
            if (!InnermostPicture(m_resources, *place.parent, (placed.left + placed.right) / 2,
                                  (placed.top + placed.bottom) / 2, &panel) ||
                panel.lines == nullptr || !panel.lines->holdsWidgets) {
                continue;
            }
            ++checked;
            const Box inside = panel.Inside();
            const Box room{inside.left + MARGIN, inside.right - MARGIN, inside.top + MARGIN_Y,
                           inside.bottom - MARGIN_Y};
            EXPECT_TRUE(placed.left >= room.left && placed.right <= room.right && placed.top >= room.top &&
                        placed.bottom <= room.bottom)
                << child << " in " << place.parentName << " spans " << placed << ", its room " << room;
        }
    }
    EXPECT_GT(checked, 20) << "the walk reached the dialogs' widgets";
}

// The won duel's results stand in two columns headed "You" and "Opponent". Each figure stands under the
// heading of the side it counts for: its ink overlaps that heading's and keeps clear of the other's. The
// potion's time is the player's, and so is the extra mana, which the win pays to the player's side.
TEST_F(DataSetLayoutTest, DuelResultsStandUnderTheirSidesHeading) {
    const std::string you = "duel_statistics_you";
    const std::string opponent = "duel_statistics_opponent";
    const std::map<std::string, std::string> figures = {
        {"DUEL_LEVELS_STATISTICS_1", you},    {"DUEL_LEVELS_STATISTICS_1_2", opponent}, // longest chain
        {"DUEL_LEVELS_STATISTICS_1_3", you},  {"DUEL_LEVELS_STATISTICS_1_4", opponent}, // highest combo
        {"DUEL_LEVELS_STATISTICS_1_5", you},  {"DUEL_LEVELS_STATISTICS_1_6", opponent}, // mana
        {"DUEL_LEVELS_STATISTICS_1_7", you},  {"DUEL_LEVELS_STATISTICS_1_8", opponent}, // points
        {"DUEL_LEVELS_STATISTICS_1_9", you},                                            // the potion's time
        {"DUEL_LEVELS_STATISTICS_1_12", you},                                           // the extra mana
    };
    const CModule* module = m_resources->FindModule("Duel_levels_statistics");
    const CFEffect* window = m_resources->FindEffect("Duel_levels_statistics", "main");
    ASSERT_NE(module, nullptr);
    ASSERT_NE(window, nullptr);
    // Every row is shown from the last frame of "show" on, until "hide".
    const int shown = LastFrameOf(*window, "show");
    ASSERT_GE(shown, 0);
    std::map<std::string, Box> ink;
    ForEachTextOf(module->name, *window, [&](const PlacedText& text) {
        if (text.frame == static_cast<std::size_t>(shown)) {
            ink[text.key] = text.line.ink;
        }
    });
    ASSERT_EQ(ink.count(you), 1u);
    ASSERT_EQ(ink.count(opponent), 1u);
    auto sharesColumns = [](const Box& one, const Box& other) {
        return one.left < other.right && other.left < one.right;
    };
    for (const auto& [key, side] : figures) {
        ASSERT_EQ(ink.count(key), 1u) << key << " is shown";
        const std::string& other = side == you ? opponent : you;
        EXPECT_TRUE(sharesColumns(ink[key], ink[side]) && !sharesColumns(ink[key], ink[other]))
            << key << " inks " << ink[key] << ": under " << side << " (" << ink[side] << "), not " << other << " ("
            << ink[other] << ")";
    }
}

// The move counter ("8 moves found") stands among the panels of the play screen. Its count and its label
// keep LABEL_GAP clear, on every side, of every text of the other panels laid out with it (the mana
// figures with the duel's "You" and "Opponent" beside them, the goals' scroll, the spells' costs), so
// that it never reads as one with them.
TEST_F(DataSetLayoutTest, MoveCounterKeepsClearOfThePanelsTexts) {
    const CFEffect* panels = m_resources->FindEffect("Interface", "main");
    ASSERT_NE(panels, nullptr);
    std::vector<PlacedText> counter;
    std::vector<PlacedText> others;
    for (const CFEffectObject& object : panels->objects) {
        for (const CFEffectObject::Substitution& child : object.substitutions) {
            const CFEffect* panel = m_resources->FindEffect(child.module.c_str(), child.effect.c_str());
            ASSERT_NE(panel, nullptr) << child.effect;
            ASSERT_FALSE(object.keys.empty()) << child.effect;
            ForEachTextWithin(child.module, *panel, object.keys.back().x, object.keys.back().y,
                              [&](const PlacedText& text) {
                                  if (!text.line.text.empty()) {
                                      (child.effect == "move_indicator" ? counter : others).push_back(text);
                                  }
                              });
        }
    }
    ASSERT_FALSE(counter.empty()) << "the move counter is one of the panels";
    ASSERT_FALSE(others.empty());
    std::set<std::string> reported;
    for (const PlacedText& mine : counter) {
        const Box& ink = mine.line.ink;
        const Box clear{ink.left - LABEL_GAP, ink.right + LABEL_GAP, ink.top - LABEL_GAP, ink.bottom + LABEL_GAP};
        for (const PlacedText& theirs : others) {
            const std::string pair = mine.where.substr(0, mine.where.rfind(" frame ")) + " / " + theirs.key;
            if (clear.Meets(theirs.line.ink) && reported.insert(pair).second) {
                ADD_FAILURE() << mine.where << ": \"" << Narrow(mine.line.text) << "\" (" << ink
                              << ") stands closer than " << LABEL_GAP << " px to \"" << Narrow(theirs.line.text)
                              << "\" of " << theirs.where << " (" << theirs.line.ink << ")";
            }
        }
    }
}

// The hint character's slips: a tip that waits for a click says "Click here to go on", and only a press
// strictly inside this box of the screen takes it. Every slip of every hint window, of one, two or three
// lines, lies strictly inside the box, so that a click anywhere on a slip goes on.
constexpr float TIP_BOX_LEFT = 150.0f;
constexpr float TIP_BOX_RIGHT = 420.0f;
constexpr float TIP_BOX_TOP = 60.0f;
constexpr float TIP_BOX_BOTTOM = 145.0f;

TEST_F(DataSetLayoutTest, EveryHintSlipLiesInsideTheTipsClickBox) {
    const CModule* module = m_resources->FindModule("DoviveZezuv");
    ASSERT_NE(module, nullptr);
    std::set<std::string> withSlip;
    std::set<std::string> reported; // one report a window: the first frame its slip leaves the box in
    for (const CFEffect& effect : module->effects) {
        for (int f = 0; f < effect.frameCount; ++f) {
            for (const Picture& picture : Pictures(m_resources, effect, f)) {
                if (picture.lines == nullptr ||
                    std::string(picture.lines->file).rfind("gfx/interface/hint_window", 0) != 0) {
                    continue;
                }
                withSlip.insert(effect.name);
                // The windows are built at the screen's centre.
                const Box slip = picture.box.Moved(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
                const bool inside = slip.left > TIP_BOX_LEFT && slip.right < TIP_BOX_RIGHT && slip.top > TIP_BOX_TOP &&
                                    slip.bottom < TIP_BOX_BOTTOM;
                if (!inside && reported.insert(effect.name).second) {
                    ADD_FAILURE() << effect.name << " frame " << f << ": the slip spans " << slip << ", the box x "
                                  << TIP_BOX_LEFT << ".." << TIP_BOX_RIGHT << ", y " << TIP_BOX_TOP << ".."
                                  << TIP_BOX_BOTTOM;
                }
            }
        }
    }
    // One line over the restart button, two lines, a question with its buttons, three lines of a tip that
    // waits for a click, and the bonus games' tips.
    for (const char* window : {"giggle_restart_level", "giggle_wnd_1", "giggle_10_12", "giggle_yes_no",
                               "giggle_tutor_7", "inf_wnd_5", "inf_wnd_24", "inf_wnd_29", "inf_wnd_32"}) {
        EXPECT_EQ(withSlip.count(window), 1u) << window << " shows a slip";
    }
}

// The main menu's title stands above the menu, and the menu's dialogs open over it. Each dialog's panel,
// once shown, covers the title whole (within the frame's inner line) or keeps clear of it: the title is
// never cut through by a dialog's edge.
TEST_F(DataSetLayoutTest, MenuDialogsCoverTheTitleWholeOrKeepClearOfIt) {
    const CModule* menu = m_resources->FindModule("main_menu");
    const CFEffect* background = m_resources->FindEffect("main_menu", "background");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(background, nullptr);
    std::vector<Box> title;
    ForEachTextOf(menu->name, *background, [&](const PlacedText& text) {
        if (text.key == "main_menu_title" && !text.line.text.empty()) {
            title.push_back(text.line.ink);
        }
    });
    ASSERT_FALSE(title.empty()) << "the menu shows its title";
    // The menu and its dialogs are all drawn about the screen's centre.
    const struct {
        const char* module;
        const char* effect;
    } dialogs[] = {
        {"BonusLevelWindow", "main"}, {"Main_Menu_Options", "main"}, {"Profile", "select_player"},
        {"Profile", "new_player"},    {"DuelOptions", "main"},       {"Profile", "delete_player"},
    };
    for (const auto& dialog : dialogs) {
        const CFEffect* effect = m_resources->FindEffect(dialog.module, dialog.effect);
        ASSERT_NE(effect, nullptr) << dialog.module << "/" << dialog.effect;
        const int shown = LastFrameOf(*effect, "show");
        ASSERT_GE(shown, 0) << dialog.module << "/" << dialog.effect;
        const std::vector<Picture> pictures = Pictures(m_resources, *effect, shown);
        ASSERT_FALSE(pictures.empty()) << dialog.module << "/" << dialog.effect;
        const Picture& panel =
            *std::max_element(pictures.begin(), pictures.end(),
                              [](const Picture& a, const Picture& b) { return a.box.Area() < b.box.Area(); });
        const Box inside = panel.Inside();
        for (const Box& ink : title) {
            const bool covered = ink.left >= inside.left && ink.right <= inside.right && ink.top >= inside.top &&
                                 ink.bottom <= inside.bottom;
            EXPECT_TRUE(covered || !panel.box.Meets(ink))
                << dialog.module << "/" << dialog.effect << ": its panel spans " << panel.box << " (inside its frame "
                << inside << ") and cuts the title's ink " << ink;
        }
    }
}

} // namespace
