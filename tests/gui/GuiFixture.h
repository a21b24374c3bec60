// A fixture for the widget suites: the engine on the headless host with a resource manager built from a
// tiny script of the test's own, and one current screen whose widget root the tests fill. Frames run
// through the engine, so the mouse manager turns scripted input into button states as in the game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFObjectController.h"
#include "tests/support/TestSupport.h"

// A 64 x 64 picture of the data set, for sprites.
inline const std::string GUI_TEST_PICTURE = std::string(RW_GAME_DIR) + "/gfx/icon.png";

class GuiFixture : public ::testing::Test {
protected:
    // Starts the engine with the script LoadAnimations(r) { body } and a current screen.
    void Start(const std::string& body) {
        m_engine.Folder().Write("effects/effects.as", "void LoadAnimations(CFResource@ r)\n{\n" + body + "\n}\n");
        m_cwd = std::make_unique<CWorkingDirectory>(m_engine.Folder().Path());
        Engine()->InitResources("effects/effects.as");
        for (const CModule& module : Resources()->GetModules()) {
            Resources()->LoadModule(module.name.c_str(), -1);
        }
        auto* queue = new CTestScreenQueue();
        Engine()->SetScreenQueue(queue);
        queue->RequestScreen(0);
        Host()->RunFrames(1);
    }
    void TearDown() override {
        if (Engine()->GetScreen() != nullptr) {
            Engine()->GetScreen()->GetController()->RemoveAll();
        }
    }

    CFEngine* Engine() const { return m_engine.Engine(); }
    CHeadlessHost* Host() const { return m_engine.Host(); }
    CFResource* Resources() const { return Engine()->GetResources(); }
    CFObjectController* Controller() const { return Engine()->GetScreen()->GetController(); }

    // Moves the pointer and runs one frame; then the same with a left press or release.
    void MoveTo(float x, float y) {
        Host()->MoveMouse(x, y);
        Host()->RunFrames(1);
    }
    void Press(float x, float y, int button = 1) {
        Host()->MoveMouse(x, y);
        Host()->ButtonDown(button);
        Host()->RunFrames(1);
    }
    void Release(float x, float y, int button = 1) {
        Host()->MoveMouse(x, y);
        Host()->ButtonUp(button);
        Host()->RunFrames(1);
    }
    int CountLog(const std::string& text) const { return Host()->GetLog().Count(text); }

    CTestEngine m_engine;
    std::unique_ptr<CWorkingDirectory> m_cwd;
};
