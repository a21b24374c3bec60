// The real data set through the animation code: every effect of every module loads into an instance,
// plays whole and part by part, seeks to every frame and draws, without a single log line; the pointer
// ("cursor"/"custom") cycles through its pictures, the loading bar follows its frame and the button click
// sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

class AnimationDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFAnimation::ResetRenderWarnings();
        // The script runs in the game folder (its paths are relative to it); its cache goes to a folder
        // of the test's own.
        m_script = m_host.Folder().File("effects.as");
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", m_script);
        m_cwd = std::make_unique<CWorkingDirectory>(RW_GAME_DIR);
        m_resources = new CFResource(m_script.c_str());
        ASSERT_TRUE(m_resources->WasScriptRun());
        for (const CModule& module : m_resources->GetModules()) {
            m_resources->LoadModule(module.name.c_str(), -1);
        }
        m_layer = std::make_unique<CFAnimationLayer>();
    }
    void TearDown() override {
        m_layer.reset();
        m_resources->Release();
        m_cwd.reset();
    }
    // Updates the layer by dt and draws it in a scene of a fresh record; returns the quads.
    std::vector<HostQuad> Frame(float dt) {
        m_layer->Update(dt);
        m_host->ClearDrawCalls();
        m_host->BeginScene();
        m_layer->Render();
        m_host->EndScene();
        return m_host->GetQuads();
    }

    CTestHost m_host;
    std::string m_script;
    std::unique_ptr<CWorkingDirectory> m_cwd;
    CFResource* m_resources = nullptr;
    std::unique_ptr<CFAnimationLayer> m_layer;
};

TEST_F(AnimationDataSetTest, EveryEffectLoadsPlaysSeeksAndDrawsWithoutALogLine) {
    int effects = 0;
    for (const CModule& module : m_resources->GetModules()) {
        for (const CFEffect& effect : module.effects) {
            ++effects;
            const std::string name = module.name + "/" + effect.name;
            CFAnimation animation(m_layer.get(), NO_POSITION, NO_POSITION);
            ASSERT_TRUE(animation.Load(m_resources, module.name.c_str(), effect.name.c_str())) << name;
            EXPECT_EQ(animation.GetFrameCount(), effect.frameCount) << name;
            animation.SetVisible(true, true);
            animation.Play(false);
            const float length = static_cast<float>(effect.duration) / 1000.0f;
            for (float t = 0.0f; t < length + 0.1f; t += FRAME) {
                Frame(FRAME);
            }
            EXPECT_FALSE(animation.IsPlaying()) << name << " has no modifiers, so a one-shot ends";
            EXPECT_EQ(animation.GetCurrentFrame(), effect.frameCount - 1) << name;
            for (const CFNamedPart& part : effect.namedParts) {
                animation.PlayPart(part.name, false);
                Frame(0.0f);
                EXPECT_EQ(animation.GetCurrentFrame(), part.first) << name << " part " << part.name;
            }
            for (int f = 0; f < effect.frameCount; ++f) {
                animation.SetFrame(static_cast<float>(f), true, true);
                EXPECT_EQ(animation.GetCurrentFrame(), f) << name;
                Frame(0.0f);
            }
            animation.Play(true);
            for (int i = 0; i < 30; ++i) {
                Frame(FRAME);
            }
        }
    }
    EXPECT_GT(effects, 0);
    for (const std::string& line : m_host->GetLog().GetLines()) {
        ADD_FAILURE() << "log: " << line;
    }
}

TEST_F(AnimationDataSetTest, TheCursorCyclesThroughItsPictures) {
    CFAnimation cursor(m_layer.get(), 120.0f, 80.0f);
    ASSERT_TRUE(cursor.Load(m_resources, "cursor", "custom"));
    cursor.SetVisible(true, true);
    cursor.Play(true);
    std::set<std::tuple<float, float>> pictures;
    std::set<int> frames;
    for (int i = 0; i < 60; ++i) { // one second: frames of 80 ms, wrapped
        const std::vector<HostQuad> quads = Frame(FRAME);
        ASSERT_EQ(quads.size(), 1u);
        // The arrow's tip (its hot spot, 5 pixels into the picture) sits at the pointer.
        EXPECT_FLOAT_EQ(quads[0].v[0].x, 115.0f);
        EXPECT_FLOAT_EQ(quads[0].v[0].y, 75.0f);
        pictures.insert(std::make_tuple(quads[0].v[0].tx, quads[0].v[0].ty));
        frames.insert(cursor.GetCurrentFrame());
    }
    // A looping range shows its last frame only at the instant it wraps, so the effect repeats its first
    // picture as a ninth frame: frames 0..7 take turns and all eight pictures show.
    EXPECT_EQ(frames.size(), 8u);
    EXPECT_EQ(pictures.size(), 8u) << "each frame shows its own picture of the sheet";
    EXPECT_TRUE(cursor.IsPlaying());
}

TEST_F(AnimationDataSetTest, TheLoadingBarFollowsItsFrameAndTheButtonClicks) {
    CFAnimation bar(m_layer.get(), NO_POSITION, NO_POSITION);
    ASSERT_TRUE(bar.Load(m_resources, "splash_screen", "loading"));
    bar.SetVisible(true, true);
    std::set<std::tuple<float, float>> pictures;
    for (int f : {0, 40, 98}) {
        bar.SetFrame(static_cast<float>(f), true, true);
        const std::vector<HostQuad> quads = Frame(0.0f);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].v[0].x, 200.0f) << "centred: 400 wide about the screen centre";
        pictures.insert(std::make_tuple(quads[0].v[0].tx, quads[0].v[0].ty));
    }
    EXPECT_EQ(pictures.size(), 3u);

    CFAnimation click(m_layer.get(), NO_POSITION, NO_POSITION);
    ASSERT_TRUE(click.Load(m_resources, "Common", "snd_button"));
    m_resources->SetSoundVolume(50);
    m_host->ClearSoundCalls();
    click.Play(false);
    Frame(FRAME);
    int plays = 0;
    for (const auto& call : m_host->GetSoundCalls()) {
        if (call.op == "PlayEffect") {
            ++plays;
            EXPECT_EQ(call.volume, 50);
        }
    }
    EXPECT_EQ(plays, 0) << "a hidden instance is not updated by its layer";
    click.Update(FRAME, ANIMATION_UPDATE_NORMAL, true);
    for (const auto& call : m_host->GetSoundCalls()) {
        if (call.op == "PlayEffect") {
            ++plays;
            EXPECT_EQ(call.volume, 50);
        }
    }
    EXPECT_EQ(plays, 1);
}

} // namespace
