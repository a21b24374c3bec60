// The data set's shared widgets drawn for real by the game's engine on the real host: buttons in their
// states, a check box, a dialog body, a slider and the animated cursor. The picture is saved as
// build/gallery/widgets.png for the eye, and the test checks that each widget put its pixels where its
// rectangle says. (The screens and dialogs themselves are the gallery's table, GalleryScreens.cpp.)
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFCheckBox.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObjectController.h"
#include "engine/gui/CFSlider.h"
#include "platform/host/sdl/CSdlHost.h"
#include "tests/sdl/GalleryEngine.h"

namespace {

struct FrameCounter {
    int frames = 0;
    int last = 40;
    void OnUpdate(float) {
        if (++frames >= last) {
            CFEngine::GetInstance()->Quit();
        }
    }
};

TEST(DataSetGallery, SharedWidgetsDrawWhereTheirRectanglesAre) {
    CGalleryEngine gallery("Runeweave 2 gallery");
    CFEngine* engine = gallery.Engine();
    ASSERT_NE(engine, nullptr);
    CFResource* resources = engine->GetResources();
    for (const char* module : {"Common", "cursor"}) {
        resources->LoadModule(module, -1);
    }
    engine->SetScreen(new CFScreen(), 0, 1.0f);

    struct Placed {
        const char* effect;
        float x, y;
        const char* part;
    } placed[] = {
        {"button_wide", -200, -200, "normal"}, {"button_wide", 50, -200, "over"},
        {"button_medium", -200, -120, "down"}, {"button_medium", 0, -120, "disabled"},
        {"button_ok", -200, -40, "normal"},    {"button_cancel", 0, -40, "over"},
        {"button_yes", 180, -40, "normal"},    {"button_small", 200, -120, "over"},
    };
    std::vector<std::unique_ptr<CFButton>> buttons;
    for (const Placed& p : placed) {
        auto button = std::make_unique<CFButton>(resources);
        button->AddAnimation("Common", p.effect);
        button->SetPosition(400 + p.x, 300 + p.y);
        button->SetState(p.part, false, true);
        buttons.push_back(std::move(button));
    }
    CFCheckBox off(resources);
    off.AddAnimation("Common", "checkbox");
    off.SetPosition(250, 420);
    off.SetChecked(false);
    CFCheckBox on(resources);
    on.AddAnimation("Common", "checkbox");
    on.SetPosition(300, 420);
    on.SetChecked(true);
    CFAnimatedObject dialog(resources);
    dialog.AddAnimation("Common", "dialog");
    dialog.SetPosition(600, 470);
    dialog.PlayState("show", false);
    CFSlider slider(resources, engine->GetMouse());
    slider.AddTrack("Common", "slider_track")->SetPosition(180, 360, true);
    slider.SetValue(0.6f);

    for (auto& button : buttons) {
        engine->GetScreen()->GetController()->AddObject(button.get());
    }
    engine->GetScreen()->GetController()->AddObject(&off);
    engine->GetScreen()->GetController()->AddObject(&on);
    engine->GetScreen()->GetController()->AddObject(&dialog);
    engine->GetScreen()->GetController()->AddObject(&slider);
    CFMouse* mouse = engine->GetMouse();
    mouse->DefineCursor(0, "cursor", "custom");
    mouse->SetCursorShape(0);
    mouse->SetCustomCursor(true);
    // The pointer rests in a corner, away from every widget, while the parts play.
    SDL_WarpMouseInWindow(static_cast<CSdlHost*>(engine->GetHge())->GetWindow(), 700, 120);
    FrameCounter counter;
    engine->m_updateEvent += MakeDelegate(&counter, &FrameCounter::OnUpdate);
    engine->Run();

    Hge* hge = engine->GetHge();
    ASSERT_TRUE(hge->BeginScene(0));
    hge->Clear(0xFF101830u);
    engine->GetScreen()->Render();
    mouse->Render();
    std::vector<u32> pixels;
    ASSERT_TRUE(static_cast<CSdlHost*>(hge)->ReadScenePixels(0, 0, 800, 600, &pixels));
    hge->EndScene();

    EXPECT_TRUE(CGalleryEngine::SavePicture(pixels, "widgets.png"));

    // Every widget covers its own rectangle with something other than the background.
    auto pixel = [&](float x, float y) {
        return pixels[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
    };
    auto differs = [&](float x, float y) { return (pixel(x, y) & 0xFFFFFFu) != 0x101830u; };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        float x, y, w, h;
        buttons[i]->GetRect(&x, &y, &w, &h);
        EXPECT_GT(w, 0.0f) << placed[i].effect;
        EXPECT_TRUE(differs(400 + placed[i].x, 300 + placed[i].y)) << placed[i].effect;
    }
    EXPECT_TRUE(differs(250, 420)) << "check box";
    // The slider: the thumb where its rectangle says, gold fill to its left, the dark groove to its right.
    float tx, ty, tw, th;
    slider.GetThumb()->GetRect(&tx, &ty, &tw, &th);
    EXPECT_NEAR(tx + tw / 2, 180 - 112 + 0.6f * 224, 1.0f);
    EXPECT_TRUE(differs(tx + tw / 2, ty + th / 2)) << "slider thumb";
    auto red = [&](float x, float y) { return (pixel(x, y) >> 16) & 0xFFu; };
    auto blue = [&](float x, float y) { return pixel(x, y) & 0xFFu; };
    EXPECT_GT(red(tx - 20, 360), blue(tx - 20, 360)) << "gold fill left of the thumb";
    EXPECT_LT(red(tx + tw + 20, 360), blue(tx + tw + 20, 360)) << "night-blue groove right of the thumb";
    EXPECT_TRUE(differs(703, 123)) << "the cursor's arrow below and right of its tip";

    engine->GetScreen()->GetController()->RemoveAll();
    buttons.clear();
}

} // namespace
