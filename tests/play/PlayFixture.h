// A fixture for the level's pieces: the engine on the headless host in the real game folder with the
// real data set (its script copied to a folder of the test's own, so parallel tests never share its
// compiled cache), the level store over the real levels file, a profile store with one player in a
// temporary data folder, a sound under every number the pieces play, and a play scene of the test's
// own that stands in for the in-game screen and records what the pieces ask of the hint character; and
// a board of the test's own on the real cell layout.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/core/TextUtils.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CManaIndicator.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/PlayProgress.h"
#include "game/play/scene/CPlayScene.h"
#include "tests/support/TestSupport.h"

class CTestScene : public CPlayScene {
public:
    CFAnimation* background = nullptr;
    CScoreKeeper* keeper = nullptr;
    int side = 0;
    int chainColour = -1;
    CBoardCell* chainEnd = nullptr;
    std::vector<CBoardCell*> chain;
    std::vector<CBoardCell*> cells;
    bool hintHeld = false;
    bool relaxed = false;
    // The regular board whose turn the spell panel serves, as the in-game screen answers from its board.
    CGameField* field = nullptr;
    // The goal scrolls and the mana of both sides, when the test gives them (a duel's end reads them).
    CItemScrolls* itemScrolls = nullptr;
    CManaIndicator* mana = nullptr;
    int hintState = 0;
    std::vector<int> hintStates;
    std::vector<int> queued;
    std::vector<int> shown;
    int closed = 0;

    CFAnimation* GetBackgroundMain() override { return background; }
    CScoreKeeper* GetScoreKeeper() override { return keeper; }
    int GetSideInTurn() override { return side; }
    int GetChainColour() override { return chainColour; }
    CBoardCell* GetChainEnd() override { return chainEnd; }
    const std::vector<CBoardCell*>& GetChain() override { return chain; }
    const std::vector<CBoardCell*>& GetCells() override { return cells; }
    bool IsHintHeldByBoard() override { return hintHeld; }
    int GetHintState() override { return hintState; }
    void SetHintState(int state) override {
        hintState = state;
        hintStates.push_back(state);
    }
    void QueueHintMessage(int message) override { queued.push_back(message); }
    void ShowHintMessage(int message) override { shown.push_back(message); }
    void CloseHintWindow() override { ++closed; }
    bool IsRelaxedMode() override { return relaxed; }
    int GetLevelNumber() override { return PlayProgress::CurrentLevel(); }
    int GetTutorialStep() override { return field != nullptr ? field->GetTutorialStep() : 0; }
    void SetTutorialStep(int step) override {
        if (field != nullptr) {
            field->SetTutorialStep(step);
        }
    }
    bool IsPlayersTurn() override { return field != nullptr && field->IsPlayersTurn(); }
    bool IsAnyMoveLeft() override { return field == nullptr || !field->GetMoveIndicator()->GetCandidates().empty(); }
    CItemScrolls* GetItemScrolls() override { return itemScrolls; }
    int GetMana(int side) override { return mana != nullptr ? mana->GetMana(side) : 0; }
    int GetManaInFlight(int side) override { return mana != nullptr ? mana->GetManaInFlight(side) : 0; }
};

// A level of the test's own on the real board layout: the cells with their neighbours, nothing played.
class CTestBoard : public CLevelBase {
public:
    explicit CTestBoard(CPlayScene& scene) : CLevelBase(scene) { BuildCells(); }
    void Update(float) override {}
    void Render() override {}
};

class PlayFixture : public ::testing::Test {
protected:
    static constexpr int SOUNDS[] = {5, 15, 16, 17, 18, 19, 20, 22, 23, 24};

    void SetUp() override {
        std::string script = m_engine.Folder().File("effects.as");
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", script);
        m_cwd = std::make_unique<CWorkingDirectory>(RW_GAME_DIR);
        Engine()->InitResources(script.c_str());
        for (const CModule& module : Resources()->GetModules()) {
            Resources()->LoadModule(module.name.c_str(), -1);
        }
        for (int id : SOUNDS) {
            Engine()->GetSound()->LoadEffect(id, "sfx/sounds/click.ogg");
        }
        m_profiles = std::make_unique<CProfileStore>();
        m_profiles->SetSaveAtExit(false);
        m_profiles->CreateProfile("Tester");
        m_levels = std::make_unique<CLevelStore>();
        Host()->GetLog().ClearLines();
        Host()->ClearSoundCalls();
    }
    void TearDown() override {
        m_levels.reset();
        m_profiles.reset();
    }

    CFEngine* Engine() const { return m_engine.Engine(); }
    CHeadlessHost* Host() const { return m_engine.Host(); }
    CFResource* Resources() const { return Engine()->GetResources(); }
    PlayerProfile* Profile() const { return m_profiles->GetCurrentProfile(); }
    CLevelStore* Levels() const { return m_levels.get(); }

    // How often effect `id` was started since the last ClearSoundCalls.
    int CountSound(int id) const {
        const CFSoundEntry* entry = Engine()->GetSound()->FindEffect(id);
        int count = 0;
        for (const CHeadlessHost::SoundCall& call : Host()->GetSoundCalls()) {
            if (entry != nullptr && call.op == "PlayEffect" && call.handle == entry->handle) {
                ++count;
            }
        }
        return count;
    }
    int CountLog(const std::string& text) const { return Host()->GetLog().Count(text); }
    std::string Text(const char* key) const {
        const wchar_t* text = Resources()->GetText(key);
        return text != nullptr ? WideToString(text) : std::string("<none>");
    }

    CTestEngine m_engine;
    CTempFolder m_data;
    CEnvironmentVariable m_dataFolder{"XDG_DATA_HOME", m_data.Path()};
    std::unique_ptr<CWorkingDirectory> m_cwd;
    std::unique_ptr<CProfileStore> m_profiles;
    std::unique_ptr<CLevelStore> m_levels;
    CTestScene m_scene;
};

// The fixture with the in-game panels laid out as the background does ("Interface", "panels") standing
// in for the scene's background "main".
class PanelsFixture : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        m_panels = std::make_unique<CFAnimation>(nullptr, NO_POSITION, NO_POSITION);
        m_panels->Load(Resources(), "Interface", "panels");
        m_scene.background = m_panels.get();
    }
    void TearDown() override {
        m_scene.background = nullptr;
        m_panels.reset();
        PlayFixture::TearDown();
    }
    // The panel part of that effect name, or null.
    CFAnimation* Panel(const char* name) const {
        for (CFAnimation* child : m_panels->GetChildren()) {
            if (child->GetEffectName() == name) {
                return child;
            }
        }
        return nullptr;
    }

    std::unique_ptr<CFAnimation> m_panels;
};
