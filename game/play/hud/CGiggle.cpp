// The hint character: its states, idle cycle, clicks and the message windows.
#include "game/play/hud/CGiggle.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFMouse.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

// HandleClick reacts only when the mouse reports this button state; any other state leaves the
// character alone.
constexpr int MOUSE_PRESSED = 2;

// A pick of "giggle_wnd_%d" by a random number 1..n, one window number per outcome (the last one also
// takes every outcome beyond the table).
std::string PickWindow(const int* numbers, int count) {
    // Example: with the four round-end numbers {10, 13, 17, 18}, a draw of 3 picks numbers[2] and
    // gives "giggle_wnd_17".
    int r = PlayServices::RandomInt(1, count);
    char name[32];
    std::snprintf(name, sizeof(name), "giggle_wnd_%d", numbers[(r >= 1 && r <= count ? r : count) - 1]);
    return name;
}

// Fills a printf format with one number, for example ("giggle_wnd_%d", 35) gives "giggle_wnd_35";
// a longer result is cut to fit the 48-byte buffer.
std::string Numbered(const char* format, int number) {
    char name[48];
    std::snprintf(name, sizeof(name), format, number);
    return name;
}

// Windows of the ids that always load the same effect (ids 2..9, 13..17, 19..56); null for the others.
const char* FixedWindow(int id) {
    // Indexed by message id; the null entries (ids 0, 1, 10, 11 and 12) are exactly the ones
    // WindowEffect picks at random or by the board's state.
    static const char* const WINDOWS[CGiggle::MESSAGE_COUNT] = {
        nullptr,         nullptr,          "giggle_wnd_5",
        "giggle_wnd_6",  "giggle_wnd_7",   "giggle_wnd_8",
        "giggle_wnd_9",  "giggle_wnd_11",  "giggle_wnd_12",
        "giggle_wnd_14", nullptr,          nullptr,
        nullptr,         "giggle_wnd_25",  "giggle_wnd_24",
        "giggle_wnd_23", "giggle_wnd_22",  "giggle_wnd_21",
        nullptr,         "giggle_tutor_6", "giggle_tutor_potion_low",
        "giggle_yes_no", "giggle_shut_up", "giggle_tutor_7",
        "inf_wnd_5",     "inf_wnd_6",      "inf_wnd_7",
        "inf_wnd_8",     "inf_wnd_11",     "inf_wnd_19",
        "inf_wnd_16",    "inf_wnd_25",     "inf_wnd_12",
        "inf_wnd_13",    "inf_wnd_14",     "inf_wnd_15",
        "inf_wnd_17",    "inf_wnd_18",     "inf_wnd_20",
        "inf_wnd_21",    "inf_wnd_22",     "inf_wnd_23",
        "inf_wnd_24",    "inf_wnd_26",     "inf_wnd_27",
        "inf_wnd_29",    "inf_wnd_30",     "inf_wnd_36",
        "inf_wnd_37",    "inf_wnd_39",     "inf_wnd_40",
        "inf_wnd_33",    "inf_wnd_34",     "inf_wnd_35",
        "inf_wnd_31",    "inf_wnd_32",     "giggle_restart_level"};
    // An id outside 0..56 gets null, so WindowEffect falls through to its empty default.
    return id >= 0 && id < CGiggle::MESSAGE_COUNT ? WINDOWS[id] : nullptr;
}

// Message 0: no move is left on the board.
std::string NoMovesWindow(CPlayScene& scene) {
    // An empty effect makes OpenMessageWindow build a window that loads nothing and so never plays
    // "show".
    CLevelStore* store = CLevelStore::GetInstance();
    if (store == nullptr || store->GetRecord().GetBonusKind() != 0) {
        return std::string();
    }
    // When spell 0 costs more than the player's mana, the scene's no-more-moves handling opens and
    // a window 33..36 is drawn.
    if (store->GetRecord().GetSpellCost(0) > scene.GetMana(0)) {
        scene.OpenNoMoreMoves();
        return Numbered("giggle_wnd_%d", PlayServices::RandomInt(33, 36));
    }
    PlayerProfile* profile = PlayServices::CurrentProfile();
    // Once the profile has seen the first window, later cases draw from 27..31.
    if (profile != nullptr && profile->GetOneTimeFlag(PlayerProfile::FLAG_NO_MORE_MOVES_SHOWN)) {
        return Numbered("giggle_wnd_%d", PlayServices::RandomInt(27, 31));
    }
    if (profile != nullptr) {
        // Without a profile the flag is never set, so "no_more_matches_1" comes every time.
        profile->SetOneTimeFlag(PlayerProfile::FLAG_NO_MORE_MOVES_SHOWN, true);
    }
    return "no_more_matches_1";
}

// Message 11: the end of a round.
std::string RoundEndWindow(CPlayScene& scene) {
    // In a duel, outcome 0 or 1 draws from 12..16 and any other outcome from 17..21; for example r
    // = 2 with outcome 1 gives "giggle_10_14".
    if (scene.IsDuel()) {
        int r = PlayServices::RandomInt(0, 4);
        int outcome = scene.GetDuelOutcome();
        return Numbered("giggle_10_%d", (outcome == 0 || outcome == 1) ? r + 12 : r + 17);
    }
    static const int NUMBERS[] = {10, 13, 17, 18};
    return PickWindow(NUMBERS, 4);
}

} // namespace

// Counts windows built by every character in the process, never reset; OpenMessageWindow raises it
// once per window, loaded or not.
int CGiggle::s_windowsOpened = 0;

// m_state starts at -1, so entering the opening here does not mark the character ready.
CGiggle::CGiggle(CPlayScene& scene, CFAnimation* owner)
    : m_scene(scene), m_owner(owner), m_layer(std::make_unique<CFAnimationLayer>()) {
    BuildParts();
    ApplyNextState(STATE_OPENING);
}

CGiggle::~CGiggle() {
    // The window lives on the layer.
    m_window.reset();
    // The window is reset directly, so the window-gone handler is not called on destruction.
    m_layer.reset();
}

void CGiggle::BuildParts() {
    // States beyond the owner's substituted count get no part; such a state shows nothing and ends
    // as soon as its idle timer allows.
    int count = m_owner != nullptr ? m_owner->CountSubstituted(0) : 0;
    for (int i = 0; i < STATE_COUNT; ++i) {
        // Every part starts hidden and stopped; only ApplyNextState shows one.
        m_stateParts[i] = i < count ? m_owner->GetSubstituted(0, i) : nullptr;
        if (m_stateParts[i] != nullptr) {
            m_stateParts[i]->SetVisible(false, true);
            m_stateParts[i]->Stop(true);
        }
    }
    // The background was loaded silent so that its parts do not all sound at once.
    if (CFAnimation* background = m_scene.GetBackground()) {
        background->UnmuteSound(true);
    }
}

CFAnimation* CGiggle::GetStatePart(int state) const {
    // Out-of-range states read as null, not past the array.
    return state >= 0 && state < STATE_COUNT ? m_stateParts[state] : nullptr;
}

// Applies a state without SetState's guards; SetState and the idle cycle both end here.
void CGiggle::ApplyNextState(int state) {
    if (state < 0 || state >= STATE_COUNT) {
        return;
    }
    // Boards wait for the opening to end; an opening cut short (the potion ran low at once) must not
    // leave them waiting for ever.
    if (m_state == STATE_OPENING && state != STATE_OPENING) {
        m_ready = true;
    }
    m_state = state;
    // A non-rest state starts with no wait, so the idle cycle moves on as soon as its part stops
    // playing; rest keeps the wait its caller drew.
    if (state != STATE_REST) {
        m_idleTimer = 0.0f;
    }
    // Hiding the previous part keeps only one state animation on screen.
    if (m_currentPart != nullptr) {
        m_currentPart->SetVisible(false, true);
    }
    m_currentPart = m_stateParts[state];
    if (m_currentPart != nullptr) {
        m_currentPart->SetVisible(true, true);
        m_currentPart->Play(false);
    }
}

// Out-of-range requests are dropped, like in ApplyNextState.
void CGiggle::SetState(int state) {
    if (state < 0 || state >= STATE_COUNT) {
        return;
    }
    // The rest wait (8..16 s) is drawn before ApplyNextState, which leaves the timer alone for
    // rest.
    if (state == STATE_REST) {
        m_idleTimer = PlayServices::RandomFloat(REST_MIN_SECONDS, REST_MAX_SECONDS);
    }
    // A click reaction (12..14) is refused while another reaction, the stuck state 20 or the
    // opening is showing.
    if (state >= STATE_CLICKED_FIRST && state <= STATE_SIDE_CLICKED &&
        ((m_state >= STATE_CLICKED_FIRST && m_state <= STATE_SIDE_CLICKED) || m_state == STATE_STUCK ||
         m_state == STATE_OPENING)) {
        return;
    }
    // Re-entering 20 would restart its animation.
    if (state == STATE_STUCK && m_state == STATE_STUCK) {
        return;
    }
    ApplyNextState(state);
}

void CGiggle::ShowMessage(int id, bool now) {
    if (id < 0 || id >= MESSAGE_COUNT) {
        return;
    }
    int current = m_messageId;
    // The restart window blocks every request until CloseWindow or DeleteWindow resets the id.
    if (current == MESSAGE_RESTART) {
        return;
    }
    // The low-potion notice does not push aside the tutorial window 25.
    if (id == MESSAGE_POTION_LOW && current == MESSAGE_TUTORIAL_SWAP) {
        return;
    }
    if (id == MESSAGE_TUTORIAL_SWAP && current == MESSAGE_POTION_LOW) {
        // Built at once: the requested window, not whatever waited longest.
        m_messages.push_front(id);
        m_messageId = -1;
        OpenMessageWindow();
        return;
    }
    // Low potion is not queued again over a shown no-moves or low-potion window.
    if (id == MESSAGE_POTION_LOW && (current == MESSAGE_NO_MOVES || current == MESSAGE_POTION_LOW)) {
        return;
    }
    // In the stuck state only 0, 20 and 56 get through.
    if (id != MESSAGE_POTION_LOW && m_state == STATE_STUCK && id != MESSAGE_NO_MOVES && id != MESSAGE_RESTART) {
        return;
    }
    if (now) {
        // The caller builds on this window's parts at once (the restart button on window 56): it must be
        // the requested one.
        m_messages.push_front(id);
        // The id is cleared so OpenMessageWindow's guard for information windows (21 and up) lets
        // the shown one be discarded.
        m_messageId = -1;
        OpenMessageWindow();
    } else {
        // The request waits at the back; Update opens it while the character is active.
        m_messages.push_back(id);
        CloseWindow();
    }
}

// Keeps the front request; for example the queue {18, 25, 18} with id 18 becomes {18, 25}; a queue
// of one or none is left as is.
void CGiggle::DropWaiting(int id) {
    if (m_messages.size() > 1) {
        m_messages.erase(std::remove(m_messages.begin() + 1, m_messages.end(), id), m_messages.end());
    }
}

// m_closing lets Update replace the window once "hide" ends; clearing the id lifts the restart and
// information-window guards.
void CGiggle::CloseWindow() {
    if (m_window == nullptr) {
        return;
    }
    m_window->PlayPart("hide", false);
    m_closing = true;
    m_messageId = -1;
}

void CGiggle::DeleteWindow() {
    if (m_window == nullptr) {
        return;
    }
    m_messageId = -1;
    DiscardWindow();
}

// The handler runs while the window still exists, so its users can let go of its parts first.
void CGiggle::DiscardWindow() {
    if (m_windowGone) {
        m_windowGone();
    }
    m_window.reset();
}

void CGiggle::SetActive(bool active) {
    // An inactive character also pauses the scene's potion.
    m_active = active;
    m_scene.SetPotionPaused(!active);
}

std::string CGiggle::WindowEffect(CPlayScene& scene, int id) {
    if (const char* fixed = FixedWindow(id)) {
        return fixed;
    }
    // Ids without a fixed window are chosen by the board's state or a random draw.
    switch (id) {
    case MESSAGE_NO_MOVES:
        return NoMovesWindow(scene);
    case 1:
        return Numbered("giggle_wnd_%d", PlayServices::RandomInt(1, 4));
    case 10:
        return Numbered("giggle_wnd_%d", PlayServices::RandomInt(15, 16));
    case 11:
        return RoundEndWindow(scene);
    case 12: {
        static const int NUMBERS[] = {8, 9, 11, 17, 18, 19};
        return PickWindow(NUMBERS, 6);
    }
    case MESSAGE_CLICKED:
        return Numbered("giggle_wnd_%d", PlayServices::RandomInt(37, 44));
    default:
        return std::string();
    }
}

void CGiggle::OpenMessageWindow() {
    // A shown information window (21 and up) stays; any other is discarded before the next is
    // built.
    if (m_window != nullptr) {
        if (m_messageId >= MESSAGE_FIRST_INFO) {
            return;
        }
        DiscardWindow();
    }
    // With nothing queued no window is built, and Update tries again next frame.
    if (m_messages.empty()) {
        return;
    }
    m_window = std::make_unique<CFAnimation>(m_layer.get(), NO_POSITION, NO_POSITION);
    ++s_windowsOpened;
    m_messageId = m_messages.front();
    std::string effect = WindowEffect(m_scene, m_messageId);
    CFResource* resources = PlayServices::Resources();
    // With no effect or no resources the window stays empty, has no frames, and skips "show".
    if (!effect.empty() && resources != nullptr) {
        m_window->Load(resources, WINDOW_GROUP, effect.c_str());
    }
    // Window 0 gets no timer; the others count 3 s, but Update closes only ids 1..19 by it.
    m_closeTimer = m_messageId != MESSAGE_NO_MOVES ? CLOSE_SECONDS : 0.0f;
    m_messages.pop_front();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    // With hints off the window still shows but is muted.
    if (profile != nullptr && !profile->AreHintsOn()) {
        m_window->MuteSound(false);
    }
    m_window->SetVisible(true, true);
    if (m_window->GetFrameCount() > 0) {
        m_window->PlayPart("show", false);
    }
    m_closing = false;
}

void CGiggle::HandleClick() {
    CFMouse* mouse = CFMouse::GetInstance();
    // Clicks on the character are ignored while an information window is shown.
    if (m_messageId >= MESSAGE_FIRST_INFO || mouse == nullptr || mouse->GetButtonState() != MOUSE_PRESSED) {
        return;
    }
    float x = mouse->m_x;
    float y = mouse->m_y;
    // Example: a press at (100, 100) hits the body and picks reaction 12 or 13, then queues
    // message 18.
    if (x > 56 && x < 164 && y > 52 && y < 232) {
        SetState(PlayServices::RandomInt(STATE_CLICKED_FIRST, STATE_CLICKED_LAST));
        ShowMessage(MESSAGE_CLICKED, false);
    } else if (((x > 165 && x < 204) || (x > 16 && x < 55)) && y > 132 && y < 187) {
        SetState(STATE_SIDE_CLICKED);
        ShowMessage(MESSAGE_CLICKED, false);
    }
}

void CGiggle::Update(float dt) {
    // Without a window the first queued request is built at once.
    if (m_window == nullptr) {
        OpenMessageWindow();
    } else {
        if (m_closeTimer > 0.0f) {
            m_closeTimer -= dt;
            // Only messages 1..19 close by timer; 0 and 20..56 wait for another call.
            if (m_closeTimer <= 0.0f && m_messageId >= 1 && m_messageId <= LAST_TIMED_MESSAGE) {
                CloseWindow();
            }
        }
        // When "hide" has ended the closed window is discarded, and the next request, if any, is
        // built.
        if (m_closing && m_active && !m_window->IsPlaying()) {
            OpenMessageWindow();
        }
        // While active, a waiting request replaces the window at once unless it is a shown
        // information window, even if "hide" has not ended.
        if (m_active && !m_messages.empty()) {
            OpenMessageWindow();
        }
    }
    m_layer->Update(dt);
    // The idle timer counts down and stops at 0.
    m_idleTimer -= dt;
    if (m_idleTimer < 0.0f) {
        m_idleTimer = 0.0f;
    }
    HandleClick();
    // Outside state 20, a new state starts once the current part has stopped and the wait is over.
    if (m_state != STATE_STUCK && (m_currentPart == nullptr || !m_currentPart->IsPlaying()) && m_idleTimer == 0.0f) {
        // The opening running to its end also marks the character ready.
        if (m_state == STATE_OPENING) {
            m_ready = true;
        }
        int next = STATE_REST;
        // Rest is followed by a random gesture 2..11; any other state returns to rest with a new
        // 8..16 s wait.
        if (m_state == STATE_REST) {
            next = PlayServices::RandomInt(STATE_GESTURE_FIRST, STATE_GESTURE_LAST);
        } else {
            m_idleTimer = PlayServices::RandomFloat(REST_MIN_SECONDS, REST_MAX_SECONDS);
        }
        // The drawn wait is kept across the switch, so rest lasts 8..16 s; a gesture instead
        // starts with no wait.
        float rest = m_idleTimer;
        ApplyNextState(next);
        if (next == STATE_REST) {
            m_idleTimer = rest;
        }
    }
}

void CGiggle::Render() {
    // Only the window layer is drawn here; the state parts belong to the owner.
    m_layer->Render();
}
