// Screen 8, the trophy room: the current player's rank insignia, the seven trophies and twelve medals
// won so far (each place tells, when hovered, what it is and how it is won, earned or not), and the
// player's score, longest cluster, spells cast, completed levels and share of the game completed. A
// player's first visit opens a welcome window first. OK returns to the adventure map.
#pragma once

#include <cstdint>

#include "engine/app/CFScreen.h"
#include "game/play/records/PlayerProfile.h"

class CBoardMessage;
class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFEngine;
class CFObject;
class CFObjectController;

class CTrophyRoom : public CFScreen {
public:
    // The modules the hall, its tooltips and its welcome window draw from, loaded when the room is made.
    static constexpr const char* MODULES[] = {"Common", "Tooltips", "TrophyRoom", "window_trophy_room"};
    static constexpr int TROPHIES = PlayerProfile::TROPHY_COUNT;
    static constexpr int MEDALS = PlayerProfile::MEDAL_COUNT;
    static constexpr int REGULAR_LEVELS = 50;

    // Builds the hall ("TrophyRoom", "main", looping) from the current player's record (none: an empty
    // record), opens the welcome window when the player's first-visit notice is due, and starts the menu
    // music (the player's volume) unless it plays.
    CTrophyRoom();
    // Deletes the welcome window, the hot spots, the OK button, the widget root, the hall and the layer.
    ~CTrophyRoom() override;

    // Once per frame (dt in seconds): the hall; the welcome window while it is open (the first frame
    // also marks the notice seen in the record), else the OK button and the tooltips.
    void Update(float dt);
    // The hall, the OK button and the tooltips, then the welcome window when open.
    void Render();
    // OK's click: back to the adventure map.
    void OnOk(CFObject* sender, int button);
    // Shows the rank, the trophies and medals won, places their hot spots and writes the five figures.
    void Fill();

    // The share of the game completed, in per cent (0 to 100 in steps of 2), for a count of completed
    // regular levels.
    static int CompletedPercent(int completedLevels) { return completedLevels * 100 / REGULAR_LEVELS; }

    CFAnimation* GetRoom() const { return m_room; }
    CBoardMessage* GetMessage() const { return m_message; }
    CFButton* GetOkButton() const { return m_okButton; }
    CFObject* GetTrophySpot(int i) const { return i >= 0 && i < TROPHIES ? m_trophySpots[i] : nullptr; }
    CFObject* GetMedalSpot(int i) const { return i >= 0 && i < MEDALS ? m_medalSpots[i] : nullptr; }
    CFObjectController* GetRoomController() const { return m_controller; }

private:
    // A hot spot over object 0 of `place` at `frame`, with the tooltip ("Tooltips", tooltip); null place:
    // an empty spot that still carries the tooltip, out of reach.
    CFObject* NewHotSpot(CFAnimation* place, int frame, const char* tooltip);
    // A child of the hall's object 0 by effect name, or null (logged once for the hall).
    CFAnimation* Place(const char* name);
    void ReportMissing(const char* what);
    void LeaveRoom();

    CFEngine* m_engine;
    CFAnimation* m_room;
    CFAnimationLayer* m_layer;
    CBoardMessage* m_message = nullptr;
    CFObjectController* m_controller;
    CFButton* m_okButton = nullptr;
    CFObject* m_trophySpots[TROPHIES] = {};
    CFObject* m_medalSpots[MEDALS] = {};
    PlayerProfile* m_profile;
    // The welcome window was opened for a due notice: the record forgets the notice at the first frame,
    // so a room built and dropped unseen leaves it to the next one.
    std::uint8_t m_noticeOpened = 0;
    std::uint8_t m_requested = 0;
    std::uint8_t m_missingLogged = 0;
};
