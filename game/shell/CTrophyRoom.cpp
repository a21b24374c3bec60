// The trophy room.
#include "game/shell/CTrophyRoom.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/TextUtils.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/ShellServices.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Trophy room");

namespace {

// The hall's places are the children of its object 0.
constexpr int PLACES_OBJECT = 0;
constexpr int TROPHY_FRAME = 0;
constexpr int MEDAL_FRAME = 1; // frame 0 of a medal place is empty
// Rank r (0..9) is named by text "16.<r + 3> After_level_Congratulation_window".
constexpr int RANK_TEXT_OFFSET = 3;
constexpr int MAX_RANK = 9;

// The record of a room built without a player: nothing won, nothing counted.
PlayerProfile* NoPlayer() {
    // A single record shared by every room built without a player. The welcome window opens only
    // for a real player, so the notice is never written here.
    static PlayerProfile empty{};
    return &empty;
}

} // namespace

CTrophyRoom::CTrophyRoom() {
    m_updateEvent += MakeDelegate(this, &CTrophyRoom::Update);
    m_renderEvent += MakeDelegate(this, &CTrophyRoom::Render);
    m_engine = CFEngine::GetInstance();
    PlayerProfile* current = PlayServices::CurrentProfile();
    m_profile = current != nullptr ? current : NoPlayer();
    m_layer = new CFAnimationLayer();
    ShellServices::LoadModules(MODULES);
    CFResource* resources = PlayServices::Resources();
    m_room = new CFAnimation(m_layer, NO_POSITION, NO_POSITION);
    m_room->Load(resources, "TrophyRoom", "main");
    m_room->SetVisible(true, true);
    m_room->Play(true);
    m_controller = new CFObjectController(m_engine->GetMouse());

    // OK is made before Fill but handed to the controller after it, for the reason given below.
    if (CFAnimation* visual = Place("bt_ok")) {
        m_okButton = new CFButton(PlayServices::Resources());
        m_okButton->AttachAnimation(visual);
        m_okButton->AddClickSound();
        m_okButton->m_clickEvent += MakeDelegate(this, &CTrophyRoom::OnOk);
    }
    Fill();
    // The last root takes the mouse first: OK is added after the hot spots, so a place lying under it
    // never takes its clicks.
    if (m_okButton != nullptr) {
        m_controller->AddObject(m_okButton);
    }

    // The test uses `current`, not m_profile, so the empty record never opens the welcome window.
    if (current != nullptr && current->IsTrophyNoticeDue()) {
        m_message = new CBoardMessage("window_trophy_room", "main");
        m_noticeOpened = 1;
    }
    ShellServices::StartMenuMusic();
}

CTrophyRoom::~CTrophyRoom() {
    // The welcome window goes first. RemoveAll then clears the controller before the spots and OK
    // it holds are deleted.
    delete m_message;
    m_controller->RemoveAll();
    for (CFObject*& spot : m_trophySpots) {
        delete spot;
        spot = nullptr;
    }
    for (CFObject*& spot : m_medalSpots) {
        delete spot;
        spot = nullptr;
    }
    delete m_okButton;
    delete m_controller;
    delete m_room;
    delete m_layer;
}

void CTrophyRoom::ReportMissing(const char* what) {
    // Only the first missing part in a room is logged. Later missing names are left out silently.
    if (m_missingLogged == 0) {
        m_missingLogged = 1;
        LOG.Error(m_hge, "the hall lacks %s; it is left out", what);
    }
}

CFAnimation* CTrophyRoom::Place(const char* name) {
    // The first child under object 0 whose effect name matches is returned. Children of other
    // objects with the same name are passed over.
    for (CFAnimation* child : m_room->GetChildren()) {
        if (child->GetParentObjectIndex() == PLACES_OBJECT && child->GetEffectName() == name) {
            return child;
        }
    }
    ReportMissing(name);
    return nullptr;
}

CFObject* CTrophyRoom::NewHotSpot(CFAnimation* place, int frame, const char* tooltip) {
    // The spot is made and handed to the controller even with a null place. The controller then
    // holds it without a rect.
    auto* spot = new CFObject();
    spot->SetResource(m_engine->GetResources());
    spot->SetTooltip("Tooltips", tooltip, 0.0f);
    if (place != nullptr) {
        const CFVector topLeft = place->GetObjectTopLeft(0, frame);
        const CFVector size = place->GetObjectSize(0, frame);
        // The tooltip keeps the widget's unset position: its effect places the slip below its place.
        spot->SetRect(topLeft.x, topLeft.y, size.x, size.y);
    }
    m_controller->AddObject(spot);
    return spot;
}

void CTrophyRoom::Fill() {
    // The stored rank is held to 0..9, so 12 shows as 9 and -1 as 0. The insignia then plays only
    // that frame, once.
    const int rank = std::clamp(static_cast<int>(m_profile->GetRank()), 0, MAX_RANK);
    if (CFAnimation* insignia = Place("rank")) {
        insignia->PlayFrames(rank, rank, false);
    }
    char name[32];
    for (int i = 0; i < TROPHIES; ++i) {
        std::snprintf(name, sizeof(name), "trophy_%d", i + 1);
        CFAnimation* trophy = Place(name);
        // A spot is made before the null check, so every trophy index has one even when its place
        // is missing. Its tooltip key is the effect name, for example "trophy_3".
        m_trophySpots[i] = NewHotSpot(trophy, TROPHY_FRAME, name);
        if (trophy == nullptr) {
            continue;
        }
        if (m_profile->HasTrophy(i)) {
            trophy->SetVisible(true, true);
            trophy->Play(true);
        } else {
            // A trophy not won is hidden and stopped, but its spot stays, so its tooltip still
            // shows.
            trophy->SetVisible(false, true);
            trophy->Stop(true);
        }
    }
    for (int j = 0; j < MEDALS; ++j) {
        std::snprintf(name, sizeof(name), "reward_medals_%d", j + 1);
        CFAnimation* medal = Place(name);
        // Medal tooltips use a different key from the effect name: "reward_medals_4" gets "m_4".
        std::snprintf(name, sizeof(name), "m_%d", j + 1);
        m_medalSpots[j] = NewHotSpot(medal, MEDAL_FRAME, name);
        if (medal == nullptr) {
            continue;
        }
        if (m_profile->HasMedal(j)) {
            medal->SetVisible(true, true);
            // Frame 1 is held, because frame 0 of a medal place is empty.
            medal->PlayFrames(MEDAL_FRAME, MEDAL_FRAME, false);
        } else {
            medal->SetVisible(false, true);
            medal->Stop(true);
        }
    }

    const int completed = m_profile->GetRegularLevelsCompleted();
    PlayServices::SetText("Trophy room_Score00", FormatNumber(m_profile->GetTotalScore()).c_str());
    PlayServices::SetText("Trophy room_Longest cluster00", FormatNumber(m_profile->GetLongestChain()).c_str());
    PlayServices::SetText("Number of spell casts00", FormatNumber(m_profile->GetSpellsCast()).c_str());
    PlayServices::SetText("Number of completed levels00", FormatNumber(completed).c_str());
    // 17 completed levels give 17 * 100 / 50 = 34 per cent. The integer division rounds down.
    PlayServices::SetText("Overall percentage of game completed00", FormatNumber(CompletedPercent(completed)).c_str());
    CFResource* resources = PlayServices::Resources();
    if (resources == nullptr) {
        return;
    }
    char key[64];
    // Rank 4 reads the text "16.7 After_level_Congratulation_window".
    std::snprintf(key, sizeof(key), "16.%d After_level_Congratulation_window", rank + RANK_TEXT_OFFSET);
    const wchar_t* rankName = resources->GetText(key);
    if (rankName == nullptr) {
        LOG.Error(m_hge, "no text %s; the rank stays unnamed", key);
    }
    // A missing rank text leaves "You_rank_0000" empty rather than showing an old name.
    resources->SetTextW("You_rank_0000", rankName != nullptr ? rankName : L"");
}

void CTrophyRoom::Update(float dt) {
    m_layer->Update(dt);
    // The notice is cleared on the first frame rather than in the constructor. A room that is
    // never updated leaves the notice due.
    if (m_noticeOpened == 1) {
        m_noticeOpened = 2;
        m_profile->SetTrophyNoticeDue(false);
    }
    // While the welcome window is open it takes the frame alone: OK, the hot spots and the way-out
    // key wait until it closes.
    if (m_message != nullptr) {
        m_message->Update(dt);
        if (m_message->IsClosed()) {
            delete m_message;
            m_message = nullptr;
        }
        return;
    }
    m_controller->Update(dt);
    // The way-out key leaves the room only when no OK button could be made.
    if (m_okButton == nullptr && ShellServices::IsWayOutPressed()) {
        LeaveRoom();
    }
}

void CTrophyRoom::Render() {
    m_layer->Render();
    m_controller->Render();
    if (m_message != nullptr) {
        m_message->Render();
    }
}

void CTrophyRoom::OnOk(CFObject*, int) {
    LeaveRoom();
}

void CTrophyRoom::LeaveRoom() {
    // The map is asked for once, even if OK and the way-out key come in the same or later frames.
    // With no queue, a later try can still ask.
    if (m_requested != 0 || m_engine->GetScreenQueue() == nullptr) {
        return;
    }
    m_requested = 1;
    m_engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_MAP);
}
