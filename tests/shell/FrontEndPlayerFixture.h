// A fixture for the front end's screens with one player, "Ada", current: the shell fixture's engine and
// data set, a profile store of the test's own, the music tracks loaded (so what plays can be asked), and
// a screen queue that builds the game's own screens for the menu, the map, the trophy room and the songs
// (a plain screen for the others). The pointer reaches the screens through the host.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/CFSound.h"
#include "engine/core/TextUtils.h"
#include "engine/gui/CFObject.h"
#include "game/play/CGameProcess.h"
#include "game/play/records/CProfileStore.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/CSongs.h"
#include "game/shell/CTrophyRoom.h"
#include "tests/shell/ShellFixture.h"

class FrontEndPlayerFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        for (int track = 0; track < 8; ++track) {
            Engine()->GetSound()->LoadMusic(track, "sfx/sounds/click.ogg");
        }
        EmptyStore();
        m_profiles->CreateProfile("Ada");
        m_profiles->SetCurrentProfile(0);
        m_queue->build = [](int id) -> CFScreen* {
            switch (id) {
            case CScreenFactory::SCREEN_MAIN_MENU:
                return new CMainMenu();
            case CScreenFactory::SCREEN_MAP:
                return new CAdventureMap();
            case CScreenFactory::SCREEN_TROPHIES:
                return new CTrophyRoom();
            default:
                if (id >= CScreenFactory::SCREEN_SONGS_FIRST && id <= CScreenFactory::SCREEN_SONGS_LAST) {
                    return new CSongs(id - CScreenFactory::SCREEN_SONGS_FIRST);
                }
                return new CFScreen();
            }
        };
        ResetPlayFlags();
    }
    void TearDown() override {
        // The screens write into the player's record as they go: they go before the store.
        Engine()->ReleaseScreen();
        m_queue->build = [](int) -> CFScreen* { return nullptr; };
        Host()->SetDefaultDelta(1.0f / 60.0f);
        ResetPlayFlags();
        ShellFixture::TearDown();
    }
    static void ResetPlayFlags() {
        CGameProcess::SetCurrentLevel(1);
        CGameProcess::SetRelaxedMode(false);
        CGameProcess::SetFromBonusSelector(false);
        CSongs::SetReturnToTrophyRoom(false);
    }
    // A store without any player in place of the last one.
    void EmptyStore() {
        m_profiles.reset();
        std::filesystem::remove(m_data.Path() + "/Hollowmere/Runeweave 2/profiles.dat");
        m_profiles = std::make_unique<CProfileStore>();
        m_profiles->SetSaveAtExit(false);
    }
    PlayerProfile* Player() const { return m_profiles->GetCurrentProfile(); }

    // Asks for screen `id` as the game does and runs the frame that builds it; the screens built are
    // forgotten.
    template <typename Screen>
    Screen* Open(int id) {
        m_queue->RequestScreen(id);
        Host()->RunFrames(1);
        m_queue->created.clear();
        return dynamic_cast<Screen*>(Engine()->GetScreen());
    }
    // Lets "show" or "hide" parts end (well under a second), the pointer out of the way.
    void Settle() {
        Host()->MoveMouse(1, 1);
        Host()->RunFrames(60);
    }
    // The pointer to the widget's centre, the left button down and up there, and the frame after.
    void Click(CFObject* widget) {
        ASSERT_NE(widget, nullptr);
        float x = 0, y = 0, w = 0, h = 0;
        widget->GetRect(&x, &y, &w, &h);
        ClickAt(x + w / 2, y + h / 2);
    }
    void ClickAt(float x, float y) {
        Host()->MoveMouse(x, y);
        Host()->RunFrames(2);
        Host()->ButtonDown(1);
        Host()->RunFrames(1);
        Host()->ButtonUp(1);
        Host()->RunFrames(1);
    }
    std::string Text(const char* key) const {
        const wchar_t* text = Resources()->GetText(key);
        return text != nullptr ? WideToString(text) : std::string("<none>");
    }

    CTempFolder m_data;
    CEnvironmentVariable m_dataFolder{"XDG_DATA_HOME", m_data.Path()};
    std::unique_ptr<CProfileStore> m_profiles;
};
