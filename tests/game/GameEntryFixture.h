// A fixture for whole-game tests: the game's entry run in-process on the headless host with the real
// data set, its single-instance lock, profiles and log in a temporary folder of the test's own, and the
// resource script copied there so parallel tests never share its compiled cache. Also how a player
// answers the regular board's tutorial and tip windows with the pointer, for bots that play levels.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/CFButton.h"
#include "engine/gui/CFObject.h"
#include "game/play/CBoardCell.h"
#include "game/play/CChip.h"
#include "game/play/CGameField.h"
#include "game/play/CGameProcess.h"
#include "game/shell/CCheatKey.h"
#include "game/shell/CGameEntry.h"
#include "platform/os/COsInstanceLock.h"
#include "tests/support/TestSupport.h"

// A left click at (x, y): the pointer moves there, then presses and releases, a frame each.
inline void ClickAt(CHeadlessHost* host, float x, float y) {
    host->MoveMouse(x, y);
    host->RunFrames(1);
    host->ButtonDown(1);
    host->RunFrames(1);
    host->ButtonUp(1);
    host->RunFrames(1);
}

// Answers the board's open tutorial or tip window as a player would: the first question and the hints
// question by their buttons (`takeLesson`: yes to the lesson and to hints, else no to both), a tip by a
// click on its text. True when it clicked; the first-chain lesson is answered by drawing LessonChain.
inline bool AnswerTutorial(CHeadlessHost* host, CGameField* field, bool takeLesson = true) {
    if (field == nullptr || !field->IsPlayersTurn()) {
        return false;
    }
    int step = field->GetTutorialStep();
    if (step == CGameField::TUTORIAL_QUESTION || step == CGameField::TUTORIAL_HINTS_QUESTION) {
        // The first question's yes is its first button; the hints question's yes its second.
        bool first = (step == CGameField::TUTORIAL_QUESTION) == takeLesson;
        CFButton* button = field->GetTutorialButton(first ? 0 : 1);
        if (button == nullptr) {
            return false;
        }
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        button->GetRect(&x, &y, &w, &h);
        ClickAt(host, x + w / 2, y + h / 2);
        return true;
    }
    if (step >= 3 && step <= 9 && step != 7) {
        ClickAt(host, (CGameField::TIP_LEFT + CGameField::TIP_RIGHT) / 2,
                (CGameField::TIP_TOP + CGameField::TIP_BOTTOM) / 2);
        return true;
    }
    return false;
}

// The chain the first-chain lesson asks for: from the lesson's cell through neighbours of its colour.
inline std::vector<CBoardCell*> LessonChain(CGameField* field) {
    std::vector<CBoardCell*> chain;
    CBoardCell* at = field->GetCell(CGameField::LESSON_CELL);
    int colour = at != nullptr && at->GetChip() != nullptr ? at->GetChip()->GetColour() : -1;
    while (at != nullptr) {
        chain.push_back(at);
        CBoardCell* next = nullptr;
        for (CBoardCell* neighbour : at->GetNeighbours()) {
            const CChip* chip = neighbour->GetChip();
            bool taken = false;
            for (CBoardCell* cell : chain) {
                taken = taken || cell == neighbour;
            }
            if (!taken && chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && chip->GetColour() == colour) {
                next = neighbour;
                break;
            }
        }
        at = next;
    }
    return chain;
}

class GameEntryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        COsInstanceLock::SetLockFolder(m_folder.Path());
        std::filesystem::copy_file(std::string(RW_GAME_DIR) + "/effects/effects.as", m_folder.File("effects.as"));
    }
    void TearDown() override {
        ReleaseEntry();
        COsInstanceLock::SetLockFolder("");
        CGameProcess::SetCheatMode(false); // process-wide: the next test starts without it
    }

    // A fresh entry pointed at the test's folders, and the headless host it will use, taken first so
    // the test can script it.
    CGameEntry& NewEntry() {
        ReleaseEntry();
        m_hostRef = hgeCreate(HOST_VERSION);
        m_entry = std::make_unique<CGameEntry>();
        m_entry->SetGameFolder(RW_GAME_DIR);
        m_entry->SetLogFile(LogPath());
        m_entry->SetScriptFile(m_folder.File("effects.as"));
        return *m_entry;
    }
    // The entry (shut down when it was not) and the test's host reference go.
    void ReleaseEntry() {
        m_entry.reset();
        if (m_hostRef != nullptr) {
            m_hostRef->Release();
            m_hostRef = nullptr;
        }
    }
    CHeadlessHost* Host() const { return CHeadlessHost::Get(); }
    // Runs frames, one at a time, until `done` holds or `limit` frames have run; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i) {
            if (Host()->RunFrames(1)) {
                break;
            }
        }
        return done();
    }
    // The pointer moves to the widget's centre, and the left button goes down and up there.
    void Click(CFObject* widget) {
        ASSERT_NE(widget, nullptr);
        float x = 0, y = 0, w = 0, h = 0;
        widget->GetRect(&x, &y, &w, &h);
        ASSERT_GT(w, 0.0f);
        Host()->MoveMouse(x + w / 2, y + h / 2);
        Host()->RunFrames(2);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    void Key(int key) {
        Host()->KeyDown(key);
        Host()->RunFrames(1);
        Host()->KeyUp(key);
        Host()->RunFrames(1);
    }
    // Types the cheat code through the host's keys, one key a frame, unless cheat mode is on already;
    // the watcher made at start-up switches it on (on any screen).
    void EnableCheatMode() {
        if (CGameProcess::IsCheatMode()) {
            return;
        }
        for (const char* key = CCheatKey::CODE; *key != '\0'; ++key) {
            Key(*key);
        }
        EXPECT_TRUE(CGameProcess::IsCheatMode()) << "the cheat code was typed";
    }
    std::string LogPath() const { return m_folder.File("game.log"); }
    std::string ProfilesFolder() const { return m_folder.Path() + "/data/Hollowmere/Runeweave 2"; }
    std::string ProfilesPath() const { return ProfilesFolder() + "/profiles.dat"; }

    CTempFolder m_folder;
    CEnvironmentVariable m_data{"XDG_DATA_HOME", m_folder.Path() + "/data"};
    CEnvironmentVariable m_windowed{"RW2_WINDOWED", nullptr};
    CWorkingDirectory m_cwd{"."}; // the entry enters the game folder; the next test starts where it was
    Hge* m_hostRef = nullptr;
    std::unique_ptr<CGameEntry> m_entry;
};
