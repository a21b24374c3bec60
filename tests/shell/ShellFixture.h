// A fixture for the shell's screens: the engine on the headless host running in the real game folder
// with the real data set (its resource script copied to a folder of the test's own, so parallel tests
// never share its compiled cache), and a screen queue that records every request and builds nothing
// until a test says what.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/app/CFScreen.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFResource.h"
#include "tests/support/TestSupport.h"

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string script = m_engine.Folder().File("effects.as");
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", script);
        m_cwd = std::make_unique<CWorkingDirectory>(RW_GAME_DIR);
        Engine()->InitResources(script.c_str());
        Resources()->LoadModule("splash_screen", -1);
        m_queue = new CTestScreenQueue();
        m_queue->build = [](int) -> CFScreen* { return nullptr; };
        Engine()->SetScreenQueue(m_queue);
        CFResource::ClearPreloadSkips();
    }
    void TearDown() override { CFResource::ClearPreloadSkips(); }

    CFEngine* Engine() const { return m_engine.Engine(); }
    CHeadlessHost* Host() const { return m_engine.Host(); }
    CFResource* Resources() const { return Engine()->GetResources(); }
    // The error lines logged so far, each reported as a failure.
    int ErrorLines() const {
        for (const std::string& line : Host()->GetLog().GetLines()) {
            if (line.find("[E]") != std::string::npos) {
                ADD_FAILURE() << "log: " << line;
            }
        }
        return Host()->GetLog().Count("[E]");
    }

    CTestEngine m_engine;
    std::unique_ptr<CWorkingDirectory> m_cwd;
    CTestScreenQueue* m_queue = nullptr;
};
