// A fixture for the animation suites: a resource manager built from a tiny resource script of the
// test's own (through the real script interface), a layer, and instances created on it that the
// fixture deletes before the layer and the manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "tests/support/TestSupport.h"

// A 64 x 64 picture of the data set, for sprites.
inline const std::string TEST_PICTURE = std::string(RW_GAME_DIR) + "/gfx/icon.png";

class AnimationFixture : public ::testing::Test {
protected:
    void SetUp() override { CFAnimation::ResetRenderWarnings(); }

    // Writes effects/effects.as with LoadAnimations(r) { body } (plus global script code) and builds a
    // manager from it; every module is loaded, so sprites exist before the first draw.
    CFResource* Make(const std::string& body, const std::string& extra = std::string(), bool loadModules = true) {
        m_host.Folder().Write("effects/effects.as",
                              extra + "\nvoid LoadAnimations(CFResource@ r)\n{\n" + body + "\n}\n");
        m_resources = new CFResource("effects/effects.as");
        EXPECT_TRUE(m_resources->WasScriptRun());
        if (loadModules) {
            for (const CModule& module : m_resources->GetModules()) {
                m_resources->LoadModule(module.name.c_str(), -1);
            }
        }
        m_host->GetLog().ClearLines();
        return m_resources;
    }

    // A new instance on the fixture's layer (or the one given), loaded from module/effect; the fixture
    // deletes it.
    CFAnimation* Anim(const char* module, const char* effect, float x = 0.0f, float y = 0.0f,
                      CFAnimationLayer* layer = nullptr) {
        CFAnimation* animation = New(layer != nullptr ? layer : m_layer.get(), x, y);
        animation->Load(m_resources, module, effect);
        return animation;
    }
    CFAnimation* New(CFAnimationLayer* layer, float x, float y) {
        m_animations.push_back(std::make_unique<CFAnimation>(layer, x, y));
        return m_animations.back().get();
    }
    // Deletes one of the fixture's instances now.
    void Delete(CFAnimation* animation) {
        for (auto it = m_animations.begin(); it != m_animations.end(); ++it) {
            if (it->get() == animation) {
                m_animations.erase(it);
                return;
            }
        }
    }

    void TearDown() override {
        m_animations.clear();
        m_layer.reset();
        if (m_resources != nullptr) {
            m_resources->Release();
            m_resources = nullptr;
        }
    }

    int CountLog(const std::string& text) const { return m_host->GetLog().Count(text); }
    int CountErrors() const { return CountLog("[E]") + CountLog("[Fatal Error]"); }
    std::string LogText() const {
        std::string text;
        for (const std::string& line : m_host->GetLog().GetLines()) {
            text += line + "\n";
        }
        return text;
    }

    // Renders the layer (the fixture's, or the one given) in a scene of a fresh draw record; returns the
    // quads drawn.
    std::vector<HostQuad> Draw(CFAnimationLayer* layer = nullptr) {
        m_host->ClearDrawCalls();
        m_host->BeginScene();
        (layer != nullptr ? layer : m_layer.get())->Render();
        m_host->EndScene();
        return m_host->GetQuads();
    }
    // Updates the layer n times by dt.
    void Run(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            m_layer->Update(dt);
        }
    }

    CTestHost m_host;
    CWorkingDirectory m_cwd{m_host.Folder().Path()};
    CFResource* m_resources = nullptr;
    std::unique_ptr<CFAnimationLayer> m_layer = std::make_unique<CFAnimationLayer>();
    std::vector<std::unique_ptr<CFAnimation>> m_animations;
};

// Script code shared by the suites: the picture as sprite 0 and small key writers.
inline const std::string SCRIPT_HELPERS = R"(
int Picture(CFResource@ r)
{
    int t = r.AddTexture("picture", ")" + TEST_PICTURE +
                                          R"(");
    return r.AddSprite("picture", t, 0, 0, 64, 32);
}
// A sprite key: sprite s at (x, y), colour (a, red, g, b), scale in per cent, angle in degrees.
void Key(CFResource@ r, int s, int a, int red, int g, int b, float x, float y, float scale, float angle, int type,
         int depth)
{
    r.AddFrameGfx(-1, s, a, red, g, b, x, y, scale, scale, angle, 32, 16, type, depth, 0);
}
// n plain keys of sprite s: x grows by 10 per frame, held (not interpolated), at depth.
void Keys(CFResource@ r, int s, int n, int depth)
{
    for (int f = 0; f < n; f++)
        Key(r, s, 255, 255, 255, 255, f * 10, 0, 100, 0, 0, depth);
}
// An effect of n frames over ms milliseconds with one object of n held keys.
void Simple(CFResource@ r, string@ name, int s, int n, int ms, int depth)
{
    r.CreateEffect(name, n, ms);
    r.CreateObjectGfx("o", 0);
    Keys(r, s, n, depth);
}
)";
