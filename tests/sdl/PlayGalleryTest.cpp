// The level's pieces drawn for real by the game's engine on the real host: the chips of all five chip
// sets (on the board, as goal icons, as met goals), the board's items and effects, and the panels of a
// single game (mana, item scroll with its goals and bars, potion, combo popup). The picture is saved as
// build/gallery/play.png for the eye, and the test checks that each piece put its pixels where it stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "platform/host/sdl/CSdlHost.h"
#include "tests/sdl/GalleryEngine.h"

namespace {

constexpr u32 BACKGROUND = 0xFF101830u;

struct Gallery {
    CFAnimationLayer layer;
    std::vector<std::unique_ptr<CFAnimation>> pieces;
    int frames = 0;

    CFAnimation* Add(const char* module, const std::string& effect, float x, float y) {
        auto piece = std::make_unique<CFAnimation>(&layer, x, y);
        piece->Load(CFEngine::GetInstance()->GetResources(), module, effect.c_str());
        piece->SetVisible(true, true);
        pieces.push_back(std::move(piece));
        return pieces.back().get();
    }
    void OnUpdate(float dt) {
        layer.Update(dt);
        if (++frames >= 40) {
            CFEngine::GetInstance()->Quit();
        }
    }
    void OnRender() { layer.Render(); }
};

// The first child of `parent` standing in for an effect of that name, or null.
CFAnimation* Child(CFAnimation* parent, const char* effect) {
    for (CFAnimation* child : parent->GetChildren()) {
        if (child->GetEffectName() == effect) {
            return child;
        }
    }
    return nullptr;
}

TEST(PlayGallery, ChipsItemsAndPanelsDrawWhereTheyStand) {
    CGalleryEngine gallery("Runeweave 2 play gallery");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    CFResource* resources = engine->GetResources();
    for (const CModule& module : resources->GetModules()) {
        resources->LoadModule(module.name.c_str(), -1);
    }
    engine->SetScreen(new CFScreen(), 0, 1.0f);
    auto pieces = std::make_unique<Gallery>();

    // Chips: one row per chip set, six colours; the first set also as goal icons and met goals.
    struct Spot {
        float x, y;
    };
    std::vector<Spot> chips;
    for (int location = 1; location <= 5; ++location) {
        for (int colour = 1; colour <= 6; ++colour) {
            float x = 160.0f + 56.0f * static_cast<float>(colour - 1);
            float y = 150.0f + 50.0f * static_cast<float>(location - 1);
            pieces->Add(("Items_" + std::to_string(location)).c_str(), "item_" + std::to_string(colour), x, y)
                ->SetFrame(0.0f, true, true);
            chips.push_back({x, y});
        }
    }
    for (int frame = 1; frame <= 2; ++frame) {
        for (int colour = 1; colour <= 6; ++colour) {
            pieces
                ->Add("Items_1", "item_" + std::to_string(colour), 500.0f + 48.0f * static_cast<float>(colour - 1),
                      frame == 1 ? 150.0f : 200.0f)
                ->SetFrame(static_cast<float>(frame), true, true);
        }
    }
    // Items and effects of the board, in two rows.
    const char* items[] = {"item_coin",      "item_star",   "item_explode",       "item_match_line",
                           "item_runeweave", "item_roller", "item_shift",         "item_tornado",
                           "item_horn",      "item_wall",   "item_wooden_shield", "item_metal_shield",
                           "item_freezer",   "item_rip",    "item_phantom",       "item_collected_star"};
    std::vector<Spot> itemSpots;
    for (int i = 0; i < 16; ++i) {
        float x = 160.0f + 60.0f * static_cast<float>(i % 8);
        float y = 420.0f + 60.0f * static_cast<float>(i / 8);
        CFAnimation* item = pieces->Add("Field", items[i], x, y);
        // Held on a frame, so the picture does not depend on how fast the window's frames ran: each at
        // its resting look, the freezer frozen over (the end of "start_normal").
        item->SetFrame(std::string(items[i]) == "item_freezer" ? 7.0f : 0.0f, true, true);
        itemSpots.push_back({x, y});
    }
    // A chip under its phantom veil and a combo popup over the board.
    pieces->Add("Items_2", "item_3", 560.0f, 280.0f)->SetFrame(0.0f, true, true);
    pieces->Add("Field", "item_phantom", 560.0f, 280.0f)->SetFrame(0.0f, true, true);
    pieces->Add("Field", "combo", 680.0f, 300.0f)->SetFrame(10.0f, true, true); // within "combo_3"

    // The panels of a single game with goals and mana, and the potion half full.
    resources->SetText("mana_indicator", "125");
    resources->SetText("score_000", "12,450");
    const char* goals[] = {"12", "0", "7", "25", "3", ""};
    for (int colour = 1; colour <= 6; ++colour) {
        resources->SetText(("item_scroll_text_" + std::to_string(colour)).c_str(), goals[colour - 1]);
    }
    CFAnimation* panels = pieces->Add("Interface", "panels", NO_POSITION, NO_POSITION);
    Child(panels, "mana_indicator_2")->SetVisible(false, true);
    Child(panels, "item_scroll_2s")->SetVisible(false, true);
    CFAnimation* scroll = Child(panels, "item_scroll_1s")->GetSubstituted(2, 0);
    scroll->PlayPart("none", false);
    for (int colour = 0; colour < 6; ++colour) {
        scroll->GetSubstituted(colour, 0)->SetFrame(colour == 1 ? 2.0f : 1.0f, true, true);
        CFAnimation* bar = scroll->GetSubstituted(12 + colour, 0);
        bar->SetFrame(static_cast<float>(colour * 2), true, true);
    }
    scroll->GetSubstituted(5, 0)->SetVisible(false, true);
    scroll->GetSubstituted(17, 0)->SetVisible(false, true);
    CFAnimation* potion = pieces->Add("Potion", "main", NO_POSITION, NO_POSITION);
    potion->GetSubstituted(0, 1)->SetVisible(false, true);
    for (int object : {2, 3}) {
        potion->GetSubstituted(object, 0)->PlayPart("normal", false);
    }

    engine->m_updateEvent += MakeDelegate(pieces.get(), &Gallery::OnUpdate);
    engine->m_renderEvent += MakeDelegate(pieces.get(), &Gallery::OnRender);
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 790, 590);
    engine->Run();
    // The liquid is held at half after the frames ran (its effect only follows the code).
    potion->GetSubstituted(0, 0)->SetFrame(0.5f, false, false);

    Hge* hge = engine->GetHge();
    ASSERT_TRUE(hge->BeginScene(0));
    hge->Clear(BACKGROUND);
    pieces->OnRender();
    std::vector<u32> pixels;
    ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, &pixels));
    hge->EndScene();

    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, "play.png"));

    auto differs = [&](float x, float y) {
        return (pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)] & 0xFFFFFFu) !=
               (BACKGROUND & 0xFFFFFFu);
    };
    for (std::size_t i = 0; i < chips.size(); ++i) {
        EXPECT_TRUE(differs(chips[i].x, chips[i].y)) << "chip " << i;
    }
    // Items may be open in the middle (the phantom's veil): something of them lies within a few pixels
    // of their centre.
    auto near = [&](float x, float y) {
        for (float dy = -6.0f; dy <= 6.0f; dy += 3.0f) {
            for (float dx = -6.0f; dx <= 6.0f; dx += 3.0f) {
                if (differs(x + dx, y + dy)) {
                    return true;
                }
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < itemSpots.size(); ++i) {
        EXPECT_TRUE(near(itemSpots[i].x, itemSpots[i].y)) << items[i];
    }
    CFAnimation::Rect mana = Child(panels, "mana_indicator")->GetObjectRect(0, 0);
    EXPECT_TRUE(differs(static_cast<float>(mana.x + 20), static_cast<float>(mana.y + 20))) << "mana panel";
    EXPECT_TRUE(differs(400.0f + 40.0f, 300.0f - 250.0f)) << "item scroll";
    EXPECT_TRUE(differs(400.0f - 340.0f, 300.0f + 100.0f)) << "potion's liquid";

    pieces.reset();
}

} // namespace
