// Screen 3, the adventure map: a night map of the five locations that scrolls sideways, with a button
// for each of the 50 levels and 5 bonus levels whose look follows the player's progress, the lantern
// bearer standing at the current level, and a fixed panel (play, relaxed play, main menu, trophy room,
// songs, two scroll arrows). On entry it runs its timed sequences: the first visit's tour of the map and
// the quick-tour window, the reveal of levels finished since the last visit, and the congratulation
// window and opening of each location whose ten levels were just completed.
#pragma once

#include "engine/app/CFGuiScreen.h"

class CBoardMessage;
class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFEngine;
class CFObject;
class CFObjectController;
class CSelectSong;
struct PlayerProfile;

class CAdventureMap : public CFGuiScreen {
public:
    // The modules the map, its tour and its congratulation windows draw from, loaded when the map is made.
    static constexpr const char* MODULES[] = {"Common",
                                              "Tooltips",
                                              "ProgressMap",
                                              "Just_a_quick_tour",
                                              "window_of_the_congratulation_1",
                                              "window_of_the_congratulation_2",
                                              "window_of_the_congratulation_3",
                                              "window_of_the_congratulation_4",
                                              "window_of_the_congratulation_5"};
    static constexpr int LEVEL_BUTTONS = 55; // 0-49 levels 1-50, 50-54 bonus levels 1-5
    static constexpr int REGULAR_BUTTONS = 50;
    static constexpr int LOCATIONS = 5;

    // Level button states.
    static constexpr int LEVEL_LOCKED = 0;
    static constexpr int LEVEL_OPEN = 1; // finished, but not yet shown finished on the map
    static constexpr int LEVEL_FINISHED = 2;
    static constexpr int LEVEL_CURRENT = 3;
    // Location states.
    static constexpr int LOCATION_CLOSED = 0;
    static constexpr int LOCATION_OPENED = 1;
    static constexpr int LOCATION_DUE = 2;            // its congratulation is owed
    static constexpr int LOCATION_CONGRATULATING = 3; // its window is open
    static constexpr int LOCATION_OPENING = 4;        // part "open" plays

    // Scroll: the map layer's x offset runs from -474 (fraction 1, the right end) to +474 (fraction 0,
    // level 1's end).
    static constexpr float SCROLL_LIMIT = 474.0f;
    static constexpr float SCROLL_RANGE = 948.0f;
    static constexpr float FIRST_VISIT_GLIDE = 3.0f;
    static constexpr float FIRST_VISIT_HOLD = 1.0f;
    static constexpr float JUMP_GLIDE = 0.001f;
    static constexpr float VISIBLE_GLIDE = 0.5f;
    static constexpr float REVEAL_SECONDS = 0.3f; // per level to reveal
    static constexpr float VISIBLE_LEFT = 100.0f;
    static constexpr float VISIBLE_RIGHT = 700.0f;
    static constexpr float ARROW_SLOWDOWN = 1.02f;
    static constexpr int MAP_SHOW_SOUND = 32;
    static constexpr int MENU_MUSIC = 6;

    enum PanelButton { PLAY, MAIN_MENU, TROPHY_ROOM, RELAXED, SONGS, LEFT, RIGHT, PANEL_BUTTONS };

    // Builds the map from the current player's progress and sets the current level number to the next
    // playable level; input stays off until the entry glide has ended.
    CAdventureMap();
    // Deletes the quick tour, the arrows and everything the map built. When the map ran, the scroll
    // position is saved in the player's record and the first visit is over.
    ~CAdventureMap() override;

    // The state of level button i (0-54) and of location i (0-4) for a player record.
    static int LevelState(const PlayerProfile& profile, int i);
    static int LocationState(const PlayerProfile& profile, int i);
    // The level a player continues with: after the last regular level completed, in play order, skipping
    // a bonus level already played. Sets the current level number.
    static void SetNextPlayableLevel();

    // One frame (dt in seconds): scrolling and glides, the reveal or the congratulations, the layers,
    // then the quick tour, or else the buttons and the congratulation window.
    void Update(float dt) override;
    // The map, the panel, the buttons, the quick tour, then the congratulation window.
    void Render() override;

    // Scrolls to the fraction (delta 0) or by delta pixels, clamped to the scroll range; the buttons and
    // hot spots move with the map.
    void Scroll(float fraction, float delta);
    // The arrows' speed, the pending scroll and the glide, for one frame of dt seconds.
    void ScrollStep(float dt);
    // The scroll as a fraction: 1 at the right end, 0 at level 1's end.
    float CurrentFraction() const;
    // Writes what closing the map writes into the player's record (in memory): the scroll as the map's
    // position, and the end of the first visit, once the map has run a frame. The destructor calls it; so
    // does the entry when the game must end without closing its screens (the display lost).
    void KeepVisit();
    // Starts a 0.5 s glide that brings level button i between x 100 and 700; false when it is there
    // already (or the map cannot move further).
    bool EnsureVisible(int i);

    float GetScroll() const { return m_scroll; }
    float GetVelocity() const { return m_velocity; }
    bool IsGliding() const { return m_gliding != 0; }
    bool IsRevealPending() const { return m_revealPending != 0; }
    int GetLevelState(int i) const;
    int GetLocationState(int i) const;
    CFButton* GetLevelButton(int i) const;
    CFButton* GetPanelButton(int button) const;
    CFObject* GetHotSpot(int i) const;
    CFAnimation* GetLocation(int i) const;
    CFAnimation* GetCharacter() const { return m_character; }
    CFAnimation* GetFirstLevelParticle() const { return m_firstLevelParticle; }
    CFAnimation* GetFinishParticle() const { return m_finishParticle; }
    CFAnimation* GetArrows() const { return m_arrows; }
    CBoardMessage* GetQuickTour() const { return m_quickTour; }
    CSelectSong* GetSongDialog() const { return m_songDialog; }
    CFGuiScreen* GetCongratulation() const { return m_congratulation; }
    CFObjectController* GetMapController() const { return m_controller; }

private:
    void OnUpdateEvent(float dt);
    void OnRenderEvent();
    void BuildLocations();
    void BuildLevelButtons();
    CFButton* NewPanelButton(int object, const char* name, const char* tooltip);
    void Glide(float dt);
    void EndGlide();
    void OpenQuickTour();
    void CloseQuickTour();
    void RevealStep(float dt);
    void CongratulationStep();
    void StartLevel(bool relaxed);
    // Logs once that a part of the map's layout is missing.
    void ReportMissing(const char* what, int index);

    void OnPlay(CFObject* sender, int button);
    void OnRelaxed(CFObject* sender, int button);
    void OnMainMenu(CFObject* sender, int button);
    void OnTrophyRoom(CFObject* sender, int button);
    void OnSongs(CFObject* sender, int button);
    void OnLeftOver(CFObject* sender, int button);
    void OnRightOver(CFObject* sender, int button);
    void OnArrowLeave(CFObject* sender, int button);
    void OnLevelClick(CFObject* sender, int button);
    void OnLevelEnter(CFObject* sender, int button);
    void OnLevelLeave(CFObject* sender, int button);
    void OnHotSpotEnter(CFObject* sender, int button);

    CFEngine* m_engine;
    PlayerProfile* m_profile;
    CBoardMessage* m_quickTour = nullptr;
    CFAnimationLayer* m_frontLayer;
    CFAnimationLayer* m_mapLayer;
    CFAnimation* m_map = nullptr;
    CFAnimation* m_panel = nullptr;
    CFAnimation* m_arrows = nullptr;
    CFObjectController* m_controller = nullptr;
    CFButton* m_panelButtons[PANEL_BUTTONS] = {};
    CFButton* m_levelButtons[LEVEL_BUTTONS] = {};
    CFAnimation* m_firstLevelParticle = nullptr;
    CFAnimation* m_finishParticle = nullptr;
    CFAnimation* m_character = nullptr;
    CFAnimation* m_locations[LOCATIONS] = {};
    CFObject* m_hotSpots[LOCATIONS] = {};
    u8 m_updateGuard = 1;
    u8 m_renderGuard = 1;
    int m_levelStates[LEVEL_BUTTONS] = {};
    int m_locationStates[LOCATIONS] = {};
    u8 m_revealPending = 0;
    float m_revealDuration = 0.0f;
    float m_revealLeft = 0.0f;
    CFGuiScreen* m_congratulation = nullptr;
    CSelectSong* m_songDialog = nullptr;
    float m_scroll = 0.0f;
    float m_pendingScroll = 0.0f;
    float m_velocity = 0.0f;
    float m_divisor = 1.0f;
    float m_glideDuration = 0.0f;
    float m_glideLeft = 0.0f;
    float m_glideStart = 0.0f;
    float m_glideTarget = 0.0f;
    u8 m_mapShowSoundDue = 0;
    // A glide runs: its time left may reach exactly 0 on its last step, so the time alone cannot say.
    u8 m_gliding = 0;
    // The map's Update ran at least once: a map built and dropped unseen leaves the player's record as
    // it was.
    u8 m_ran = 0;
    u8 m_missingLogged = 0;
};
