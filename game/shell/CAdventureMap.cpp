// The adventure map: its layout, progress, scrolling and buttons. Its entry sequences are in
// CAdventureMapSequences.cpp.
#include "game/shell/CAdventureMap.h"

#include <cmath>
#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/CSelectSong.h"
#include "game/shell/ShellServices.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("AdventureMap");

namespace {

constexpr const char* MODULE = "ProgressMap";
constexpr int PANEL_OBJECT = 1;
constexpr int ARROWS_OBJECT = 2;
// LEVELS_OBJECT and ARROWS_OBJECT share the index 2 without clashing: level slots are looked up in
// m_map, arrows in m_panel.
constexpr int LEVELS_OBJECT = 2;
constexpr int LOCATIONS_OBJECT = 4;
constexpr int VISUAL_OBJECT = 0;
constexpr float LOCATION_FRAME = 10.0f; // the misty look of a closed location
// Size of the mouse-sensitive rectangle that BuildLocations centres on each location's anchor.
constexpr float HOT_SPOT_W = 46.0f;
constexpr float HOT_SPOT_H = 35.0f;
constexpr float MUSIC_FADE = 2.0f;

// The profile of a map built without a player: every level locked but the first.
PlayerProfile* NoPlayer() {
    // The lambda runs once, on the first call. Every map built without a player shares this one
    // record, and KeepVisit writes its scroll and first-visit flag into it.
    static PlayerProfile empty = [] {
        PlayerProfile p{};
        p.InitNew("");
        return p;
    }();
    return &empty;
}

} // namespace

CAdventureMap::CAdventureMap() {
    m_updateEvent += MakeDelegate(this, &CAdventureMap::OnUpdateEvent);
    m_renderEvent += MakeDelegate(this, &CAdventureMap::OnRenderEvent);
    m_engine = CFEngine::GetInstance();
    m_profile = PlayServices::CurrentProfile();
    if (m_profile == nullptr) {
        LOG.Error(m_hge, "no current player; the map shows a new player's progress");
        m_profile = NoPlayer();
    }
    m_frontLayer = new CFAnimationLayer();
    m_mapLayer = new CFAnimationLayer();
    ShellServices::LoadModules(MODULES);
    CFResource* resources = PlayServices::Resources();

    m_scroll = 0.0f;
    // m_scroll starts at 0, so the pending scroll is -474. The first ScrollStep applies it as a
    // delta and puts the map at its right end (fraction 1), which matches m_glideStart, the point
    // the entry glide starts from.
    m_pendingScroll = -SCROLL_LIMIT - m_scroll;
    const bool firstVisit = m_profile->IsFirstMapVisit();
    // A first visit glides for 3 s to fraction 0, level 1's end. Later visits use a 0.001 s glide,
    // which in practice jumps straight to the saved position.
    m_glideDuration = m_glideLeft = firstVisit ? FIRST_VISIT_GLIDE : JUMP_GLIDE;
    m_glideStart = 1.0f;
    m_glideTarget = firstVisit ? 0.0f : m_profile->GetMapPosition();
    m_gliding = 1;
    // The sound is only flagged here; the first Update plays it.
    m_mapShowSoundDue = firstVisit ? 1 : 0;

    m_map = new CFAnimation(m_mapLayer, NO_POSITION, NO_POSITION);
    m_map->Load(resources, MODULE, "back");
    m_map->SetVisible(true, true);
    m_map->SetChildrenFollow(false);
    m_map->Play(true);
    m_firstLevelParticle = new CFAnimation(m_frontLayer, NO_POSITION, NO_POSITION);
    m_firstLevelParticle->Load(resources, MODULE, "particle_fstlevel");
    m_firstLevelParticle->Stop(true);
    m_finishParticle = new CFAnimation(m_frontLayer, NO_POSITION, NO_POSITION);
    // This uses the same effect as the first-level particle, but it is stopped and hidden, and
    // Scroll never moves it.
    m_finishParticle->Load(resources, MODULE, "particle_fstlevel");
    m_finishParticle->Stop(true);
    m_finishParticle->SetVisible(false, true);
    m_character = new CFAnimation(m_mapLayer, NO_POSITION, NO_POSITION);
    m_character->Load(resources, MODULE, "Zudude_Videv");
    m_character->SetVisible(true, false);

    // The current level number must be set before the bearer's frame is picked. With level 12
    // next, the bearer holds frame 11.
    SetNextPlayableLevel();
    const int frame = CGameProcess::GetCurrentLevel() - 1;
    m_character->PlayFrames(frame, frame, false);

    m_panel = new CFAnimation(m_frontLayer, NO_POSITION, NO_POSITION);
    m_panel->Load(resources, MODULE, "panel");
    m_panel->SetVisible(true, true);
    m_panel->Play(true);
    m_controller = new CFObjectController(m_engine->GetMouse());

    // NewPanelButton always returns a button, even when its visual is missing, so every slot can
    // have its delegates attached. The arrows get no tooltip.
    m_panelButtons[PLAY] = NewPanelButton(PANEL_OBJECT, "bt_play", "bt_play");
    m_panelButtons[MAIN_MENU] = NewPanelButton(PANEL_OBJECT, "bt_main_menu", "bt_menu");
    m_panelButtons[TROPHY_ROOM] = NewPanelButton(PANEL_OBJECT, "bt_trophy_room", "bt_trophy");
    m_panelButtons[RELAXED] = NewPanelButton(PANEL_OBJECT, "bt_relaxed", "bt_relaxed");
    m_panelButtons[SONGS] = NewPanelButton(PANEL_OBJECT, "bt_songs", "bt_songs");
    m_panelButtons[LEFT] = NewPanelButton(ARROWS_OBJECT, "bt_left", nullptr);
    m_panelButtons[RIGHT] = NewPanelButton(ARROWS_OBJECT, "bt_right", nullptr);
    m_panelButtons[PLAY]->m_clickEvent += MakeDelegate(this, &CAdventureMap::OnPlay);
    m_panelButtons[MAIN_MENU]->m_clickEvent += MakeDelegate(this, &CAdventureMap::OnMainMenu);
    m_panelButtons[TROPHY_ROOM]->m_clickEvent += MakeDelegate(this, &CAdventureMap::OnTrophyRoom);
    m_panelButtons[RELAXED]->m_clickEvent += MakeDelegate(this, &CAdventureMap::OnRelaxed);
    m_panelButtons[SONGS]->m_clickEvent += MakeDelegate(this, &CAdventureMap::OnSongs);
    // The arrows respond to hover, not to clicks. While the mouse is over an arrow, the speed
    // builds up. Leaving an arrow sets the divisor that brakes it in ScrollStep.
    m_panelButtons[LEFT]->m_overEvent += MakeDelegate(this, &CAdventureMap::OnLeftOver);
    m_panelButtons[RIGHT]->m_overEvent += MakeDelegate(this, &CAdventureMap::OnRightOver);
    m_panelButtons[LEFT]->m_leaveEvent += MakeDelegate(this, &CAdventureMap::OnArrowLeave);
    m_panelButtons[RIGHT]->m_leaveEvent += MakeDelegate(this, &CAdventureMap::OnArrowLeave);

    // The comment below says the last added root gets the mouse first. That makes the call order
    // matter: hot spots are added first, then level buttons, then panel buttons.
    BuildLocations();
    BuildLevelButtons();
    // The last root gets the mouse first: panel buttons over level buttons over locations.
    for (int button : {LEFT, RIGHT, PLAY, MAIN_MENU, TROPHY_ROOM, SONGS, RELAXED}) {
        m_controller->AddObject(m_panelButtons[button]);
    }
    m_controller->Disable();

    // Ambience is always faded out. The menu track is restarted only when it is not already
    // playing, so arriving from another menu screen keeps it running without a jump.
    if (CFSound* sound = m_engine->GetSound()) {
        sound->StopAmbience(-1, MUSIC_FADE);
        if (!sound->IsMusicPlaying(MENU_MUSIC)) {
            sound->StopMusic(-1, MUSIC_FADE);
            sound->PlayMusic(MENU_MUSIC, true, 0, MUSIC_FADE);
        }
    }
}

// A missing visual is logged and otherwise ignored; the button exists but has no animation
// attached.
CFButton* CAdventureMap::NewPanelButton(int object, const char* name, const char* tooltip) {
    auto* button = new CFButton(PlayServices::Resources());
    if (CFAnimation* visual = m_panel->GetSubstitutedByName(object, name)) {
        button->AttachAnimation(visual);
    } else {
        ReportMissing(name, object);
    }
    button->AddClickSound();
    if (tooltip != nullptr) {
        button->SetTooltip("Tooltips", tooltip, 0.0f);
    }
    return button;
}

// Each location gets a hot spot even when its animation is missing. Such a spot gets no rect here,
// and Scroll keeps only its stored x and y. Only LOCATION_OPENED plays "opened" here; closed and
// due locations stay on the misty frame 10.
void CAdventureMap::BuildLocations() {
    char name[32];
    for (int i = 0; i < LOCATIONS; ++i) {
        m_locationStates[i] = LocationState(*m_profile, i);
        // Names are 1-based: i = 0 looks up "location_1" and the tooltip key "stage_descr_1".
        std::snprintf(name, sizeof(name), "location_%d", i + 1);
        CFAnimation* location = m_map->GetSubstitutedByName(LOCATIONS_OBJECT, name);
        m_locations[i] = location;
        auto* spot = new CFObject();
        spot->SetTag(i);
        spot->SetResource(m_engine->GetResources());
        spot->m_enterEvent += MakeDelegate(this, &CAdventureMap::OnHotSpotEnter);
        if (location != nullptr) {
            location->Stop(true);
            location->SetFrame(LOCATION_FRAME, false, false);
            const CFVector centre = location->GetObjectTopLeft(0, 0);
            // The rect is 46×35, centred on the anchor. An anchor at (300, 200) gives a rect at x
            // 277, y 182.5.
            spot->SetRect(centre.x - HOT_SPOT_W / 2, centre.y - HOT_SPOT_H / 2, HOT_SPOT_W, HOT_SPOT_H);
            if (m_locationStates[i] == LOCATION_OPENED) {
                location->PlayPart("opened", true);
            }
        } else {
            ReportMissing(name, LOCATIONS_OBJECT);
        }
        std::snprintf(name, sizeof(name), "stage_descr_%d", i + 1);
        spot->SetTooltip("Tooltips", name, 0.0f);
        m_hotSpots[i] = spot;
        m_controller->AddObject(spot);
    }
}

void CAdventureMap::BuildLevelButtons() {
    char name[32];
    for (int i = 0; i < LEVEL_BUTTONS; ++i) {
        const bool regular = i < REGULAR_BUTTONS;
        // Regular slots are named level_1 to level_50 (i + 1), bonus slots bonus_1 to bonus_5 (i −
        // 49, so i = 50 gives bonus_1). Each visual is found two levels down: map slot first, then
        // its bt_level or bt_bonus part.
        std::snprintf(name, sizeof(name), regular ? "level_%d" : "bonus_%d", regular ? i + 1 : i - 49);
        CFAnimation* level = m_map->GetSubstitutedByName(LEVELS_OBJECT, name);
        CFAnimation* visual =
            level != nullptr ? level->GetSubstitutedByName(VISUAL_OBJECT, regular ? "bt_level" : "bt_bonus") : nullptr;
        auto* button = new CFButton(PlayServices::Resources());
        button->SetTag(i);
        button->DeleteAnimations();
        if (visual != nullptr) {
            visual->SetChildrenFollow(false);
            button->AttachAnimation(visual);
        } else {
            ReportMissing(name, LEVELS_OBJECT);
        }
        button->m_clickEvent += MakeDelegate(this, &CAdventureMap::OnLevelClick);
        button->m_leaveEvent += MakeDelegate(this, &CAdventureMap::OnLevelLeave);
        button->m_enterEvent += MakeDelegate(this, &CAdventureMap::OnLevelEnter);
        if (visual != nullptr) {
            visual->Stop(true);
        }
        button->AddClickSound();
        // Every level button starts hidden and is kept in the controller.
        button->SetVisible(false);
        m_controller->AddObject(button);
        // Each level finished since the last visit adds 0.3 s to the reveal. Three such levels
        // make 0.9 s. m_revealLeft is reset to the running total each time, so it ends equal to
        // the whole sum.
        m_levelStates[i] = LevelState(*m_profile, i);
        if (m_levelStates[i] == LEVEL_OPEN) {
            m_revealPending = 1;
            m_revealDuration += REVEAL_SECONDS;
            m_revealLeft = m_revealDuration;
        }
        button->SetTooltip("Tooltips", regular ? "level_descr" : "bonus_descr", 0.0f);
        m_levelButtons[i] = button;
    }
}

// KeepVisit reads only m_scroll and m_profile, which survive this destructor. The controller drops
// its objects before the buttons and hot spots it holds are deleted. The layers go last, after the
// animations placed on them.
CAdventureMap::~CAdventureMap() {
    delete m_quickTour;
    delete m_arrows;
    delete m_songDialog;
    KeepVisit();
    delete m_firstLevelParticle;
    delete m_finishParticle;
    delete m_character;
    m_controller->RemoveAll();
    for (CFButton*& button : m_panelButtons) {
        delete button;
        button = nullptr;
    }
    for (CFButton*& button : m_levelButtons) {
        delete button;
        button = nullptr;
    }
    for (CFObject*& spot : m_hotSpots) {
        delete spot;
        spot = nullptr;
    }
    delete m_controller;
    delete m_map;
    delete m_panel;
    delete m_frontLayer;
    delete m_mapLayer;
}

// Only the first missing part of a map is named in the log; any later ones are silent.
void CAdventureMap::ReportMissing(const char* what, int index) {
    if (m_missingLogged == 0) {
        m_missingLogged = 1;
        LOG.Error(m_hge, "the map's layout lacks %s (object %d); it is left out", what, index);
    }
}

// Location i opens after 10·i + 10 regular levels are completed. For i = 0 with 9 completed, 11 >
// 10, so it stays closed. With 10 completed it is open, and it is due if the record still owes its
// congratulation. Location 4 needs all 50.
int CAdventureMap::LocationState(const PlayerProfile& profile, int i) {
    if (10 * i + 11 > profile.GetRegularLevelsCompleted() + 1) {
        return LOCATION_CLOSED;
    }
    return profile.IsCongratulationDue(i) ? LOCATION_DUE : LOCATION_OPENED;
}

// With progress 12 and 9 levels shown: buttons 0–8 are finished, 9–10 are open (waiting for the
// reveal), 11 is current, and 12–49 are locked. Button 49 is never current once all 50 are
// completed. Bonus button i stays locked until bonus progress exceeds i − 50.
int CAdventureMap::LevelState(const PlayerProfile& profile, int i) {
    const int current = profile.GetRegularProgress();
    const int shown = profile.GetLevelsShownOnMap();
    const int byShown = i < shown ? LEVEL_FINISHED : LEVEL_OPEN;
    if (i < current - 1) {
        return byShown;
    }
    if (i == REGULAR_BUTTONS - 1 && profile.GetRegularLevelsCompleted() == REGULAR_BUTTONS) {
        return byShown;
    }
    if (i == current - 1) {
        return LEVEL_CURRENT;
    }
    if (i < REGULAR_BUTTONS || i - REGULAR_BUTTONS >= profile.GetBonusProgress()) {
        return LEVEL_LOCKED;
    }
    return byShown;
}

// Being static, this reads the current record itself rather than m_profile; with no player both
// counts are 0. The level after the last completed one is taken in play order. If that is the k-th
// bonus level and at least k bonus levels are done, it advances once more (only once).
void CAdventureMap::SetNextPlayableLevel() {
    PlayerProfile* profile = PlayServices::CurrentProfile();
    const int completed = profile != nullptr ? profile->GetRegularLevelsCompleted() : 0;
    CGameProcess::SetCurrentLevel(completed);
    CGameProcess::NextLevelNumber();
    const int level = CGameProcess::GetCurrentLevel();
    const int bonusCompleted = profile != nullptr ? profile->GetBonusLevelsCompleted() : 0;
    if (level > CGameProcess::LAST_REGULAR_LEVEL && bonusCompleted >= level - CGameProcess::LAST_REGULAR_LEVEL) {
        CGameProcess::NextLevelNumber();
    }
}

// Out-of-range indices give locked, closed or null, so an index taken from a tag needs no separate
// check.
int CAdventureMap::GetLevelState(int i) const {
    return i >= 0 && i < LEVEL_BUTTONS ? m_levelStates[i] : LEVEL_LOCKED;
}

int CAdventureMap::GetLocationState(int i) const {
    return i >= 0 && i < LOCATIONS ? m_locationStates[i] : LOCATION_CLOSED;
}

CFButton* CAdventureMap::GetLevelButton(int i) const {
    return i >= 0 && i < LEVEL_BUTTONS ? m_levelButtons[i] : nullptr;
}

CFButton* CAdventureMap::GetPanelButton(int button) const {
    return button >= 0 && button < PANEL_BUTTONS ? m_panelButtons[button] : nullptr;
}

// Only a map whose Update has run writes anything. A scroll of 0 is saved as position 0.5.
void CAdventureMap::KeepVisit() {
    if (m_ran != 0) {
        m_profile->SetMapPosition(CurrentFraction());
        m_profile->SetFirstMapVisit(false);
    }
}

CFObject* CAdventureMap::GetHotSpot(int i) const {
    return i >= 0 && i < LOCATIONS ? m_hotSpots[i] : nullptr;
}

CFAnimation* CAdventureMap::GetLocation(int i) const {
    return i >= 0 && i < LOCATIONS ? m_locations[i] : nullptr;
}

// ---- scrolling ----

void CAdventureMap::Scroll(float fraction, float delta) {
    const float old = m_scroll;
    if (delta != 0.0f) {
        m_scroll += delta;
    } else {
        // The fraction is used only when delta is 0. Fraction 1 gives −474, fraction 0 gives +474.
        m_scroll = (1.0f - fraction) * SCROLL_RANGE - SCROLL_LIMIT;
    }
    if (m_scroll < -SCROLL_LIMIT) {
        m_scroll = -SCROLL_LIMIT;
    } else if (m_scroll >= SCROLL_LIMIT) {
        m_scroll = SCROLL_LIMIT;
    }
    // The buttons and hot spots move by the shift that actually happened, after clamping, so they
    // stay in step with the layer. At −470, a delta of −10 clamps to −474 and moves them by only
    // −4.
    const float shift = m_scroll - old;
    m_mapLayer->SetOffset(m_scroll, 0.0f);
    float x = 0, y = 0, w = 0, h = 0;
    for (CFButton* button : m_levelButtons) {
        if (button != nullptr) {
            button->GetRect(&x, &y, &w, &h);
            button->SetRect(x + shift, y, w, h);
        }
    }
    if (m_levelButtons[0] != nullptr) {
        m_levelButtons[0]->GetRect(&x, &y, &w, &h);
        // The particle is recentred on button 0 after that button moves.
        m_firstLevelParticle->SetPosition(x + w / 2, y + h / 2, true);
    }
    for (CFObject* spot : m_hotSpots) {
        if (spot != nullptr) {
            spot->GetRect(&x, &y, &w, &h);
            spot->SetRect(x + shift, y, HOT_SPOT_W, HOT_SPOT_H);
        }
    }
}

float CAdventureMap::CurrentFraction() const {
    // This is the inverse of the fraction form of Scroll: −474 gives 1, +474 gives 0, 0 gives 0.5.
    return 1.0f - (m_scroll + SCROLL_LIMIT) / SCROLL_RANGE;
}

void CAdventureMap::ScrollStep(float dt) {
    // After the mouse leaves an arrow, the speed is divided by 1.02 each frame. From 1 it drops
    // below 0.01 after about 233 frames, then stops. The speed is counted in pixels per frame, not
    // scaled by dt.
    if (m_divisor != 1.0f) {
        m_velocity /= m_divisor;
        if (std::fabs(m_velocity) < 0.01f) {
            m_divisor = 1.0f;
            m_velocity = 0.0f;
        }
    }
    if (m_velocity != 0.0f) {
        m_pendingScroll += m_velocity;
    }
    // This pending delta also carries the constructor's initial −474.
    if (m_pendingScroll != 0.0f) {
        Scroll(0.0f, m_pendingScroll);
        m_pendingScroll = 0.0f;
    }
    Glide(dt);
}

bool CAdventureMap::EnsureVisible(int i) {
    CFButton* button = GetLevelButton(i);
    if (button == nullptr) {
        return false;
    }
    float x = 0, y = 0;
    button->GetPosition(&x, &y);
    float d = 0.0f;
    // d is how far the button overshoots the 100–700 window. A button at x 760 gives d = 60, so
    // the target fraction rises by 60/948 ≈ 0.063. That scrolls the map left and brings the button
    // in.
    if (x < VISIBLE_LEFT) {
        d = x - VISIBLE_LEFT;
    } else if (x > VISIBLE_RIGHT) {
        d = x - VISIBLE_RIGHT;
    }
    // Less than half a pixel maps back to the same scroll: such a glide would move nothing, and the same
    // button would ask for it again in every frame.
    if (std::fabs(d) < 0.5f) {
        return false;
    }
    m_glideStart = CurrentFraction();
    m_glideTarget = m_glideStart + d / SCROLL_RANGE;
    if (m_glideTarget > 1.0f) {
        m_glideTarget = 1.0f;
    } else if (m_glideTarget < 0.0f) {
        m_glideTarget = 0.0f;
    }
    // At either end of the map, clamping can leave the target equal to the start; then no glide is
    // started.
    if (m_glideTarget == m_glideStart) {
        return false;
    }
    m_glideDuration = m_glideLeft = VISIBLE_GLIDE;
    m_gliding = 1;
    // Input is switched off while the glide runs.
    m_controller->Disable();
    return true;
}

// ---- frame ----

void CAdventureMap::OnUpdateEvent(float dt) {
    Update(dt);
}

void CAdventureMap::OnRenderEvent() {
    Render();
}

void CAdventureMap::Update(float dt) {
    // m_updateGuard is 0 only while CFGuiScreen::Update runs. Any call back into Update from
    // inside it, such as through the m_updateEvent delegate hooked up in the constructor, returns
    // at once.
    if (m_updateGuard == 0) {
        return;
    }
    m_ran = 1;
    ScrollStep(dt);
    // The reveal waits for any glide to end. Until then, and after the reveal is done, the
    // congratulation sequence is stepped instead.
    if (m_revealPending != 0 && m_gliding == 0) {
        RevealStep(dt);
    } else {
        CongratulationStep();
    }
    m_mapLayer->Update(dt);
    m_frontLayer->Update(dt);
    if (m_mapShowSoundDue != 0) {
        m_mapShowSoundDue = 0;
        PlayServices::PlaySound(MAP_SHOW_SOUND);
    }
    // The quick tour and the song dialog take over the frame. They return before the controller,
    // the base screen and the congratulation are updated. The guard was never cleared on these
    // paths, so it stays 1.
    if (m_quickTour != nullptr) {
        m_quickTour->Update(dt);
        if (m_quickTour->IsClosed()) {
            CloseQuickTour();
        }
        return;
    }
    if (m_songDialog != nullptr) {
        m_songDialog->Update(dt);
        if (m_songDialog->IsClosed()) {
            delete m_songDialog;
            m_songDialog = nullptr;
        }
        return;
    }
    // While a congratulation window is open, the map's buttons receive no input.
    if (m_congratulation == nullptr) {
        m_controller->Update(dt);
    }
    m_updateGuard = 0;
    CFGuiScreen::Update(dt);
    if (m_congratulation != nullptr) {
        m_congratulation->Update(dt);
        // Once closed, the screen base deletes the dialog in its next children walk: forget it now.
        if (m_congratulation->IsClosed()) {
            m_congratulation = nullptr;
        }
    }
    m_updateGuard = 1;
}

void CAdventureMap::Render() {
    // The same re-entry guard as in Update. Nothing returns early here, so the map stays drawn
    // under any dialog, and the congratulation window is drawn last, on top.
    if (m_renderGuard == 0) {
        return;
    }
    m_mapLayer->Render();
    m_frontLayer->Render();
    m_controller->Render();
    if (m_quickTour != nullptr) {
        m_quickTour->Render();
    }
    if (m_songDialog != nullptr) {
        m_songDialog->Render();
    }
    m_renderGuard = 0;
    CFGuiScreen::Render();
    if (m_congratulation != nullptr) {
        m_congratulation->Render();
    }
    m_renderGuard = 1;
}

// ---- buttons ----

void CAdventureMap::StartLevel(bool relaxed) {
    // Relaxed play keeps the bonus-selector flag as it was; normal play clears it. The next level
    // is worked out from the record at click time.
    if (!relaxed) {
        CGameProcess::SetFromBonusSelector(false);
    }
    CGameProcess::SetRelaxedMode(relaxed);
    SetNextPlayableLevel();
    // Without a screen queue the flags are still set, but no screen change is asked for.
    if (m_engine->GetScreenQueue() != nullptr) {
        m_engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
    }
}

void CAdventureMap::OnPlay(CFObject*, int) {
    StartLevel(false);
}

void CAdventureMap::OnRelaxed(CFObject*, int) {
    StartLevel(true);
}

void CAdventureMap::OnMainMenu(CFObject*, int) {
    if (m_engine->GetScreenQueue() != nullptr) {
        m_engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_MAIN_MENU);
    }
}

void CAdventureMap::OnTrophyRoom(CFObject*, int) {
    if (m_engine->GetScreenQueue() != nullptr) {
        m_engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_TROPHIES);
    }
}

void CAdventureMap::OnSongs(CFObject*, int) {
    if (m_songDialog == nullptr) {
        m_songDialog = new CSelectSong();
    }
}

void CAdventureMap::OnLeftOver(CFObject*, int) {
    m_divisor = 1.0f;
    // Each hover event adds the frame time while the speed is under 1, so it can overshoot 1 by at
    // most one frame's delta. A positive speed raises the scroll and moves the map right, showing
    // more of the level-1 end.
    if (m_velocity < 1.0f) {
        m_velocity += m_hge->GetDelta();
    }
}

void CAdventureMap::OnRightOver(CFObject*, int) {
    m_divisor = 1.0f;
    if (m_velocity > -1.0f) {
        m_velocity -= m_hge->GetDelta();
    }
}

// Both arrows share this handler: leaving either one starts the braking in ScrollStep.
void CAdventureMap::OnArrowLeave(CFObject*, int) {
    m_divisor = ARROW_SLOWDOWN;
}

void CAdventureMap::OnLevelClick(CFObject* sender, int) {
    const int i = sender->GetTag();
    const int state = GetLevelState(i);
    // Open (not yet revealed) and locked levels ignore clicks.
    if (state != LEVEL_FINISHED && state != LEVEL_CURRENT) {
        return;
    }
    CGameProcess::SetFromBonusSelector(false);
    CGameProcess::SetRelaxedMode(false);
    m_profile->SetLastMapButton(i);
    // Tags are 0-based: button 50, the first bonus, starts level 51.
    CGameProcess::SetCurrentLevel(i + 1);
    if (m_engine->GetScreenQueue() != nullptr) {
        m_engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_GAME);
    }
}

void CAdventureMap::OnLevelEnter(CFObject* sender, int) {
    float x = 0, y = 0;
    sender->GetPosition(&x, &y);
    sender->SetTooltipPosition(x + 17.0f, y - 14.0f);
    const int i = sender->GetTag();
    // The tooltip number follows the button naming: button 0 shows 1, button 50 shows bonus 1.
    const std::string number = std::to_string(i >= REGULAR_BUTTONS ? i - 49 : i + 1);
    PlayServices::SetText(i >= REGULAR_BUTTONS ? "tooltips_Bonus00" : "tooltips_Level00", number.c_str());
}

void CAdventureMap::OnLevelLeave(CFObject* sender, int) {
    // The cast holds because this handler is attached only to the CFButtons built in
    // BuildLevelButtons.
    static_cast<CFButton*>(sender)->RestoreState();
}

void CAdventureMap::OnHotSpotEnter(CFObject* sender, int) {
    float x = 0, y = 0;
    sender->GetPosition(&x, &y);
    // Hot-spot tooltips sit 22 px right and 14 px above the spot's position, compared with 17 px
    // for level buttons.
    sender->SetTooltipPosition(x + 22.0f, y - 14.0f);
}
