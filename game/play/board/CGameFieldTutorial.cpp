// The regular board's hints: the blinking of possible chains, the one-time tips of single levels shown
// through the hint character, and level 1's guided tutorial with its buttons and pointing mouse.
#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CCellBlink.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CStarSequencer.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"

namespace {

// A left-button state equal to this value counts as the click that closes a tip in UpdateTips.
constexpr int BUTTON_PRESSED = 2;
constexpr int HINT_STATE_CHEER = 16;
constexpr int MESSAGE_CHEER = 1;
constexpr int MESSAGE_POTION_LOW = 20;
constexpr int MESSAGE_LESSON = 23;
constexpr int MESSAGE_POTION_TIP = 25;
// In Tip.set and Tip.marks this means no flag. FlagSet counts it as set, and UpdateTips marks
// nothing for it.
constexpr int NO_FLAG = -1;
// Window objects the tutorial buttons are built on.
constexpr int OBJECT_FIRST_BUTTON = 2;
constexpr int OBJECT_SECOND_BUTTON = 3;
constexpr int OBJECT_REPLAY_BUTTON = 6;
// The resource module and effect that UpdateTips loads for the lesson's pointing mouse animation.
constexpr const char* MOUSE_MODULE = "DoviveZezuv";
constexpr const char* MOUSE_EFFECT = "mouse_anim";

// One-time flags of the player record that the tutorial reads and writes.
constexpr int FLAG_TUTORIAL = PlayerProfile::FLAG_TUTORIAL_ENABLED;
// Set by either lesson answer button in OnTutorialButton. It is the first level-1 row's clear
// flag, so the question stops appearing once answered.
constexpr int FLAG_QUESTION_ANSWERED = 209;
// Set only by EndFirstChainLesson. Until then the lesson row keeps reopening, because its marks is
// NO_FLAG.
constexpr int FLAG_FIRST_CHAIN = 210;
constexpr int FLAG_POTION_TIP = PlayerProfile::FLAG_POTION_LOW_TIP;

// Selects which buttons UpdateTips adds to the opened tip window.
enum TipButtons { NO_BUTTONS, QUESTION_BUTTONS, HINTS_BUTTONS, LESSON_BUTTON };

// A tip of a level: shown when `clear` is clear, both `set` flags (where given) are set and, with
// afterChain, a chain was resolved in this level; it sets `marks` (where given) when shown. The first
// row of a level that applies is the one shown.
struct Tip {
    int level;
    int clear;
    int set[2];
    bool afterChain;
    // Passed to ShowMessage. MESSAGE_LESSON is the one message opened without deactivating the
    // character.
    int message;
    // Becomes m_tutorialStep once the tip opens. A click in the tip text closes only steps 3 to 9
    // other than 7, while question steps wait for their buttons.
    int step;
    int marks;
    TipButtons buttons;
};

// Scanned in order every frame, and at most one row opens per frame. On level 2, row 218 shows
// first and marks 218. Row 213 still needs 219, so row 219 shows next. After a resolved chain, row
// 213 shows.
const Tip TIPS[] = {
    {1, FLAG_QUESTION_ANSWERED, {FLAG_TUTORIAL, NO_FLAG}, false, 21, CGameField::TUTORIAL_QUESTION, NO_FLAG,
     QUESTION_BUTTONS},
    {1, FLAG_FIRST_CHAIN, {FLAG_TUTORIAL, NO_FLAG}, false, MESSAGE_LESSON, CGameField::TUTORIAL_FIRST_CHAIN, NO_FLAG,
     LESSON_BUTTON},
    {1, 211, {FLAG_TUTORIAL, NO_FLAG}, false, 24, 3, 211, NO_BUTTONS},
    {2, 218, {NO_FLAG, NO_FLAG}, false, 22, CGameField::TUTORIAL_HINTS_QUESTION, 218, HINTS_BUTTONS},
    {2, 213, {219, FLAG_TUTORIAL}, true, 26, 5, 213, NO_BUTTONS},
    {2, 219, {NO_FLAG, NO_FLAG}, false, 28, 8, 219, NO_BUTTONS},
    {3, 214, {221, FLAG_TUTORIAL}, true, 27, 6, 214, NO_BUTTONS},
    {3, 221, {NO_FLAG, NO_FLAG}, false, 33, 8, 221, NO_BUTTONS},
    {7, 227, {NO_FLAG, NO_FLAG}, false, 29, 8, 227, NO_BUTTONS},
    {10, 220, {NO_FLAG, NO_FLAG}, false, 32, 8, 220, NO_BUTTONS},
    {13, 228, {NO_FLAG, NO_FLAG}, false, 38, 8, 228, NO_BUTTONS},
    {17, 225, {NO_FLAG, NO_FLAG}, false, 36, 8, 225, NO_BUTTONS},
    {20, 222, {NO_FLAG, NO_FLAG}, false, 34, 8, 222, NO_BUTTONS},
    {22, 224, {NO_FLAG, NO_FLAG}, false, 30, 8, 224, NO_BUTTONS},
    {23, 233, {NO_FLAG, NO_FLAG}, false, 31, 9, 233, NO_BUTTONS},
    {27, 226, {NO_FLAG, NO_FLAG}, false, 37, 8, 226, NO_BUTTONS},
    {30, 223, {NO_FLAG, NO_FLAG}, false, 35, 8, 223, NO_BUTTONS},
    {33, 229, {NO_FLAG, NO_FLAG}, false, 39, 8, 229, NO_BUTTONS},
    {37, 230, {NO_FLAG, NO_FLAG}, false, 40, 8, 230, NO_BUTTONS},
    {40, 231, {NO_FLAG, NO_FLAG}, false, 41, 8, 231, NO_BUTTONS},
    {40, 232, {NO_FLAG, NO_FLAG}, false, 42, 8, 232, NO_BUTTONS},
};

// Null when no game process exists.
CFObjectController* Widgets() {
    CGameProcess* game = CGameProcess::GetInstance();
    return game != nullptr ? game->GetWidgets() : nullptr;
}

// NO_FLAG counts as set, so an empty requirement always passes.
bool FlagSet(const PlayerProfile& profile, int flag) { return flag == NO_FLAG || profile.GetOneTimeFlag(flag); }

// The bounds are strict, so a click exactly on an edge does not close the tip.
bool InTipText(float x, float y) {
    return x > CGameField::TIP_LEFT && x < CGameField::TIP_RIGHT && y > CGameField::TIP_TOP &&
           y < CGameField::TIP_BOTTOM;
}

} // namespace

// ---- blinking ----

void CGameField::BlinkNextCandidate() {
    // Shows one candidate per call and cycles through them. An index past the end, for example 3
    // of 3, or one left stale after FindMoves shrank the list, wraps to 0. Cells are queued in
    // SweepByColumns order with their delays.
    const std::vector<MoveRecord>& candidates = m_moveIndicator->GetCandidates();
    if (candidates.empty()) {
        return;
    }
    if (m_hintIndex < 0 || m_hintIndex >= static_cast<int>(candidates.size())) {
        m_hintIndex = 0;
    }
    const MoveRecord& candidate = candidates[static_cast<std::size_t>(m_hintIndex)];
    for (const SweepStep& step : CStarSequencer::SweepByColumns(candidate.cells)) {
        m_cellBlink->Add(step.cell->GetX(), step.cell->GetY(), step.delay);
    }
    ++m_hintIndex;
}

// ---- tips ----

bool CGameField::TipsAllowed() const {
    // No tips in a duel, after a restart request, or while a screen is queued. A missing engine or
    // screen queue counts as empty.
    CGameProcess* game = CGameProcess::GetInstance();
    if (IsDuel() || (game != nullptr && game->IsRestartRequested())) {
        return false;
    }
    CFEngine* engine = CFEngine::GetExisting();
    return engine == nullptr || engine->GetScreenQueue() == nullptr || engine->GetScreenQueue()->IsEmpty();
}

bool CGameField::OpenTip(int message, int step, bool deactivate) {
    CGiggle* giggle = CGameProcess::GetCurrentGiggle();
    if (giggle == nullptr) {
        return false;
    }
    // The character refuses most windows while it is stuck (no move left, potion low) or offers the
    // restart: the tip waits for a later frame rather than freezing play with no window to answer.
    giggle->ShowMessage(message, true);
    if (giggle->GetMessageId() != message) {
        return false;
    }
    if (deactivate) {
        giggle->SetActive(false);
    }
    // The step is set only when the window really opened. After a refusal the caller retries on a
    // later frame with nothing marked.
    m_tutorialStep = step;
    return true;
}

void CGameField::UpdateTips(float) {
    // Steps run in order: re-show the lesson's replay button, let a click close an open closable
    // tip, offer the potion tip, then scan TIPS. Levels from FIRST_BONUS_LEVEL on get no tips.
    CGiggle* giggle = CGameProcess::GetCurrentGiggle();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    int level = CGameProcess::GetCurrentLevel();
    if (giggle == nullptr || profile == nullptr || level >= CGameProcess::FIRST_BONUS_LEVEL) {
        return;
    }
    // The replay button is added hidden during the lesson and shown here once the mouse animation
    // has stopped or been deleted.
    if (m_tutorialStep == TUTORIAL_FIRST_CHAIN && m_tutorialButtons[0] != nullptr &&
        !m_tutorialButtons[0]->IsVisible() && (m_mouseAnimation == nullptr || !m_mouseAnimation->IsPlaying())) {
        m_tutorialButtons[0]->SetVisible(true);
    }
    if (m_tutorialStep != TUTORIAL_NONE) {
        CFMouse* mouse = CFMouse::GetInstance();
        bool closes = m_tutorialStep >= 3 && m_tutorialStep <= 9 && m_tutorialStep != 7;
        if (!closes || mouse == nullptr || mouse->GetLeftState() != BUTTON_PRESSED ||
            !InTipText(mouse->m_x, mouse->m_y)) {
            return;
        }
        giggle->CloseWindow();
        giggle->SetActive(true);
        DeleteMouseAnimation();
        // Steps 3, 8 and 9 end in a cheer. The potion step is followed by its low-potion message.
        if (m_tutorialStep == 3 || m_tutorialStep == 8 || m_tutorialStep == 9) {
            giggle->SetState(HINT_STATE_CHEER);
            giggle->ShowMessage(MESSAGE_CHEER, false);
        } else if (m_tutorialStep == TUTORIAL_POTION_LOW) {
            giggle->ShowMessage(MESSAGE_POTION_LOW, false);
        }
        m_tutorialStep = TUTORIAL_NONE;
        return;
    }
    CPotion* potion = Potion();
    // Offered once, only with the tutorial on. The flag is set only if the window actually opened.
    if (!profile->GetOneTimeFlag(FLAG_POTION_TIP) && profile->GetOneTimeFlag(FLAG_TUTORIAL) && potion != nullptr &&
        potion->IsLow()) {
        if (OpenTip(MESSAGE_POTION_TIP, TUTORIAL_POTION_LOW, true)) {
            profile->SetOneTimeFlag(FLAG_POTION_TIP, true);
        }
        return;
    }
    for (const Tip& tip : TIPS) {
        if (tip.level != level || profile->GetOneTimeFlag(tip.clear) || !FlagSet(*profile, tip.set[0]) ||
            !FlagSet(*profile, tip.set[1]) || (tip.afterChain && !IsChainResolved())) {
            continue;
        }
        // On refusal the loop stops, so the same row is tried again next frame and its marks stay
        // unset.
        if (!OpenTip(tip.message, tip.step, tip.message != MESSAGE_LESSON)) {
            return;
        }
        // The level-1 question and lesson rows mark nothing. Their clear flags come from
        // OnTutorialButton and EndFirstChainLesson.
        if (tip.marks != NO_FLAG) {
            profile->SetOneTimeFlag(tip.marks, true);
        }
        switch (tip.buttons) {
        case QUESTION_BUTTONS:
            AddTutorialButton(0, OBJECT_FIRST_BUTTON, BUTTON_LESSON_YES, true);
            AddTutorialButton(1, OBJECT_SECOND_BUTTON, BUTTON_LESSON_NO, true);
            break;
        case HINTS_BUTTONS:
            AddTutorialButton(0, OBJECT_FIRST_BUTTON, BUTTON_HINTS_OFF, true);
            AddTutorialButton(1, OBJECT_SECOND_BUTTON, BUTTON_HINTS_ON, true);
            break;
        case LESSON_BUTTON: {
            AddTutorialButton(0, OBJECT_REPLAY_BUTTON, BUTTON_LESSON_REPLAY, false);
            // Deleting the old mouse first means a reopened lesson replaces the animation instead
            // of stacking a second one.
            DeleteMouseAnimation();
            CBoardCell* cell = GetCell(LESSON_CELL);
            // The mouse points at LESSON_CELL, or at the origin if that cell is missing.
            float x = cell != nullptr ? cell->GetX() : 0.0f;
            float y = cell != nullptr ? cell->GetY() : 0.0f;
            m_mouseAnimation = new CFAnimation(m_boardLayer, x, y);
            if (CFResource* resources = PlayServices::Resources()) {
                m_mouseAnimation->Load(resources, MOUSE_MODULE, MOUSE_EFFECT);
            }
            m_mouseAnimation->SetPosition(x, y, true);
            m_mouseAnimation->SetVisible(true, true);
            m_mouseAnimation->Play(false);
            break;
        }
        case NO_BUTTONS:
            break;
        }
        return;
    }
}

// ---- the tutorial's buttons ----

void CGameField::AddTutorialButton(int slot, int object, int id, bool visible) {
    CGiggle* giggle = CGameProcess::GetCurrentGiggle();
    CFAnimation* window = giggle != nullptr ? giggle->GetWindow() : nullptr;
    CFObjectController* widgets = Widgets();
    // The slot's previous button is retired first. If the window lacks the object, a warning is
    // logged and the slot stays empty.
    RetireTutorialButton(slot);
    if (window == nullptr || widgets == nullptr || window->CountSubstituted(object) == 0) {
        char line[128];
        std::snprintf(line, sizeof(line), "[W] Board: tutorial window \"%s\" has no button object %d",
                      window != nullptr ? window->GetEffectName().c_str() : "", object);
        if (CFEngine* engine = CFEngine::GetExisting(); engine != nullptr && engine->GetHge() != nullptr) {
            engine->GetHge()->Log("%s", line);
        }
        return;
    }
    auto* button = new CFButton(PlayServices::Resources());
    button->AttachAnimation(window->GetSubstituted(object, 0));
    button->AddClickSound();
    button->SetTag(id);
    // The tag tells OnTutorialButton which choice was clicked. The window-gone handler retires
    // both slots when the window disappears.
    button->m_clickEvent += MakeDelegate(this, &CGameField::OnTutorialButton);
    button->SetVisible(visible);
    widgets->AddObject(button);
    m_tutorialButtons[slot] = button;
    giggle->SetWindowGoneHandler([this]() { OnHintWindowGone(); });
}

// The button is only unlisted here and deleted later by DeleteRetiredButtons. OnTutorialButton
// retires the very button whose click event is running.
void CGameField::RetireTutorialButton(int slot) {
    CFButton* button = m_tutorialButtons[slot];
    if (button == nullptr) {
        return;
    }
    if (CFObjectController* widgets = Widgets()) {
        widgets->RemoveObject(button);
    }
    m_retiredButtons.push_back(button);
    m_tutorialButtons[slot] = nullptr;
}

void CGameField::DeleteRetiredButtons() {
    for (CFButton* button : m_retiredButtons) {
        delete button;
    }
    m_retiredButtons.clear();
}

void CGameField::OnHintWindowGone() {
    RetireTutorialButton(0);
    RetireTutorialButton(1);
}

void CGameField::DeleteMouseAnimation() {
    delete m_mouseAnimation;
    m_mouseAnimation = nullptr;
}

// A null sender gives id -1, which falls to the default case and does nothing.
void CGameField::OnTutorialButton(CFObject* button, int) {
    CGiggle* giggle = CGameProcess::GetCurrentGiggle();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    int id = button != nullptr ? button->GetTag() : -1;
    switch (id) {
    case BUTTON_LESSON_REPLAY:
        // Only closes the window: the lesson opens again, mouse and all, until the first chain is drawn.
        if (giggle != nullptr) {
            giggle->CloseWindow();
        }
        m_tutorialStep = TUTORIAL_NONE;
        DeleteMouseAnimation();
        RetireTutorialButton(0);
        break;
    case BUTTON_HINTS_OFF:
    // The choice is stored in the profile, and the character takes input again.
    case BUTTON_HINTS_ON:
        if (giggle != nullptr) {
            giggle->CloseWindow();
            giggle->SetActive(true);
        }
        m_tutorialStep = TUTORIAL_NONE;
        if (profile != nullptr) {
            profile->SetHintsOn(id == BUTTON_HINTS_ON);
        }
        DeleteMouseAnimation();
        RetireTutorialButton(0);
        RetireTutorialButton(1);
        break;
    case BUTTON_LESSON_YES:
    // Both answers mark the question as answered. No also turns the tutorial off, so level-1 rows
    // needing FLAG_TUTORIAL stop applying and the lesson never opens.
    case BUTTON_LESSON_NO:
        RetireTutorialButton(0);
        RetireTutorialButton(1);
        m_tutorialStep = TUTORIAL_NONE;
        if (profile != nullptr) {
            profile->SetOneTimeFlag(FLAG_QUESTION_ANSWERED, true);
            if (id == BUTTON_LESSON_NO) {
                profile->SetTutorialEnabled(false);
            }
        }
        if (giggle != nullptr) {
            giggle->CloseWindow();
            // Answered: the character takes input again before it cheers the answer.
            giggle->SetActive(true);
            if (id == BUTTON_LESSON_NO) {
                giggle->SetState(HINT_STATE_CHEER);
                giggle->ShowMessage(MESSAGE_CHEER, false);
            }
        }
        break;
    default:
        break;
    }
}

// Setting FLAG_FIRST_CHAIN stops the lesson row from reopening. The window, the mouse and the
// replay button are removed.
void CGameField::EndFirstChainLesson() {
    if (PlayerProfile* profile = PlayServices::CurrentProfile()) {
        profile->SetOneTimeFlag(FLAG_FIRST_CHAIN, true);
    }
    if (CGiggle* giggle = CGameProcess::GetCurrentGiggle()) {
        giggle->CloseWindow();
    }
    m_tutorialStep = TUTORIAL_NONE;
    DeleteMouseAnimation();
    RetireTutorialButton(0);
}

void CGameField::EndRecolourLesson() {
    // Does nothing outside the two recolour steps, so it can be called at any point.
    if (m_tutorialStep != TUTORIAL_RECOLOUR && m_tutorialStep != TUTORIAL_RECOLOUR_CHOSEN) {
        return;
    }
    if (CGiggle* giggle = CGameProcess::GetCurrentGiggle()) {
        giggle->CloseWindow();
    }
    m_tutorialStep = TUTORIAL_NONE;
}
