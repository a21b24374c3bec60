// The regular board's tutorial and one-time tips: which tip is due on which level, the buttons built on
// the hint character's window and the lesson's pointing mouse.
#include "game/play/board/CBoardTutorial.h"

#include <cstdio>

#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CGameField.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/LevelNumbers.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/CLogger.h"

namespace {

// The channel under which AddButton warns about a window that lacks a button object.
constexpr CLogger LOG("Board");

// The mouse's left-button state that Update counts as a press on the tip text.
constexpr int BUTTON_PRESSED = 2;
constexpr int HINT_STATE_CHEER = 16;
constexpr int MESSAGE_CHEER = 1;
constexpr int MESSAGE_POTION_LOW = 20;
constexpr int MESSAGE_LESSON = 23;
constexpr int MESSAGE_POTION_TIP = 25;
// Marks an unused flag slot: FlagSet treats it as set, and a row whose marks is NO_FLAG sets
// nothing when shown.
constexpr int NO_FLAG = -1;
// Window objects the tutorial buttons are built on.
constexpr int OBJECT_FIRST_BUTTON = 2;
// The object for the second button of both questions, next to OBJECT_FIRST_BUTTON.
constexpr int OBJECT_SECOND_BUTTON = 3;
// The object the lesson's single replay button is built on.
constexpr int OBJECT_REPLAY_BUTTON = 6;
constexpr const char* MOUSE_MODULE = "DoviveZezuv";
constexpr const char* MOUSE_EFFECT = "mouse_anim";

// One-time flags of the player record that the tutorial reads and writes.
constexpr int FLAG_TUTORIAL = PlayerProfile::FLAG_TUTORIAL_ENABLED;
// Set by OnButton for either answer to the level 1 question, which ends that row.
constexpr int FLAG_QUESTION_ANSWERED = 209;
// Set only by EndFirstChainLesson; until then the lesson row stays due, so a replay brings the
// lesson back.
constexpr int FLAG_FIRST_CHAIN = 210;
constexpr int FLAG_POTION_TIP = PlayerProfile::FLAG_POTION_LOW_TIP;

// Which buttons Update builds once a tip's window is open.
enum TipButtons { NO_BUTTONS, QUESTION_BUTTONS, HINTS_BUTTONS, LESSON_BUTTON };

// A tip of a level: shown when `clear` is clear, both `set` flags (where given) are set and, with
// afterChain, a chain was resolved in this level; it sets `marks` (where given) when shown. The first
// row of a level that applies is the one shown.
struct Tip {
    // Compared against the scene's level number.
    int level;
    // The tip is due only while this flag is off.
    int clear;
    // Flags that must both be on; NO_FLAG in a slot counts as on.
    int set[2];
    // When true, the row also waits for the field to report a resolved chain.
    bool afterChain;
    // The message id passed to the hint character.
    int message;
    // Stored in m_step when the tip opens; it decides how the tip closes in Update.
    int step;
    // Set as soon as the tip opens; a row whose marks equals its clear flag is therefore shown at
    // most once.
    int marks;
    // Buttons built after the window opens.
    TipButtons buttons;
};

// Row order matters, because Update opens at most one row per frame: the first due row of the
// level. On level 2, 218 clear opens the hints question and marks 218. The 213 row needs 219,
// which the 219 row marks only after its own tip has opened. Each frame the 213 row is tried
// before the 219 row. Both level 1 rows without marks end through OnButton and
// EndFirstChainLesson.
const Tip TIPS[] = {
    {1,
     FLAG_QUESTION_ANSWERED,
     {FLAG_TUTORIAL, NO_FLAG},
     false,
     21,
     CGameField::TUTORIAL_QUESTION,
     NO_FLAG,
     QUESTION_BUTTONS},
    {1,
     FLAG_FIRST_CHAIN,
     {FLAG_TUTORIAL, NO_FLAG},
     false,
     MESSAGE_LESSON,
     CGameField::TUTORIAL_FIRST_CHAIN,
     NO_FLAG,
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

// A NO_FLAG slot passes, so a row needs up to two real flags.
bool FlagSet(const PlayerProfile& profile, int flag) {
    return flag == NO_FLAG || profile.GetOneTimeFlag(flag);
}

// The bounds are strict, so a press exactly on an edge of the tip text is outside.
bool InTipText(float x, float y) {
    return x > CGameField::TIP_LEFT && x < CGameField::TIP_RIGHT && y > CGameField::TIP_TOP &&
           y < CGameField::TIP_BOTTOM;
}

} // namespace

CBoardTutorial::CBoardTutorial(CGameField& field, CPlayScene& scene) : m_field(field), m_scene(scene) {}

// The handler goes first: dropping the buttons must not call back into a tutorial on its way out. The
// mouse goes before the board's layer it is drawn on (the board deletes its tutorial first).
CBoardTutorial::~CBoardTutorial() {
    if (CGiggle* giggle = m_scene.GetGiggle()) {
        giggle->SetWindowGoneHandler(nullptr);
    }
    for (int slot = 0; slot < 2; ++slot) {
        RetireButton(slot);
    }
    // Both slots are retired first, so they leave the widget list before the shared delete frees
    // every retired button.
    DeleteRetiredButtons();
    DeleteMouseAnimation();
}

// ---- tips ----

bool CBoardTutorial::TipsAllowed() const {
    // Duels, a requested restart or a queued screen all stop tips.
    if (m_field.IsDuel() || m_scene.IsRestartRequested()) {
        return false;
    }
    return !PlayServices::IsScreenRequestPending();
}

// Comparing the character's current message id with the one asked for is how a refusal shows here.
// m_step changes only on success, so a refused tip leaves its flags untouched and is tried again
// on a later frame.
bool CBoardTutorial::OpenTip(int message, int step, bool deactivate) {
    CGiggle* giggle = m_scene.GetGiggle();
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
    m_step = step;
    return true;
}

void CBoardTutorial::Update(float) {
    CGiggle* giggle = m_scene.GetGiggle();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    int level = m_scene.GetLevelNumber();
    // Nothing runs on bonus levels, that is, at or above FIRST_BONUS_LEVEL, or without a character
    // or profile.
    if (giggle == nullptr || profile == nullptr || level >= LevelNumbers::FIRST_BONUS_LEVEL) {
        return;
    }
    // The lesson's replay button is built hidden. It appears once the pointing mouse is gone or
    // has finished its single play.
    if (m_step == CGameField::TUTORIAL_FIRST_CHAIN && m_buttons[0] != nullptr && !m_buttons[0]->IsVisible() &&
        (m_mouseAnimation == nullptr || !m_mouseAnimation->IsPlaying())) {
        m_buttons[0]->SetVisible(true);
    }
    if (m_step != CGameField::TUTORIAL_NONE) {
        CFMouse* mouse = CFMouse::GetInstance();
        // Only steps 3 to 9, leaving out 7, close on a press in the tip text. Every other open
        // step returns here and waits for its buttons or its own end call, so no new tip opens
        // meanwhile.
        bool closes = m_step >= 3 && m_step <= 9 && m_step != 7;
        if (!closes || mouse == nullptr || mouse->GetLeftState() != BUTTON_PRESSED ||
            !InTipText(mouse->m_x, mouse->m_y)) {
            return;
        }
        giggle->CloseWindow();
        // Undoes the SetActive(false) that OpenTip applied to every tip except the lesson.
        giggle->SetActive(true);
        DeleteMouseAnimation();
        // Steps 3, 8 and 9 close with the cheer, the potion-low step with its follow-up message,
        // and the other closing steps with nothing more.
        if (m_step == 3 || m_step == 8 || m_step == 9) {
            giggle->SetState(HINT_STATE_CHEER);
            giggle->ShowMessage(MESSAGE_CHEER, false);
        } else if (m_step == CGameField::TUTORIAL_POTION_LOW) {
            giggle->ShowMessage(MESSAGE_POTION_LOW, false);
        }
        // With the step back to none, the next due tip may open on a later frame.
        m_step = CGameField::TUTORIAL_NONE;
        return;
    }
    // The potion tip is checked before the table, so it takes the frame whenever it is due. Its
    // flag is set only if the window really opened, and the table waits either way.
    CPotion* potion = m_field.Potion();
    if (!profile->GetOneTimeFlag(FLAG_POTION_TIP) && profile->GetOneTimeFlag(FLAG_TUTORIAL) && potion != nullptr &&
        potion->IsLow()) {
        if (OpenTip(MESSAGE_POTION_TIP, CGameField::TUTORIAL_POTION_LOW, true)) {
            profile->SetOneTimeFlag(FLAG_POTION_TIP, true);
        }
        return;
    }
    for (const Tip& tip : TIPS) {
        if (tip.level != level || profile->GetOneTimeFlag(tip.clear) || !FlagSet(*profile, tip.set[0]) ||
            !FlagSet(*profile, tip.set[1]) || (tip.afterChain && !m_field.IsChainResolved())) {
            continue;
        }
        // The lesson is the only tip that leaves the character active.
        if (!OpenTip(tip.message, tip.step, tip.message != MESSAGE_LESSON)) {
            // On a refusal nothing is marked and the frame ends, so the same row is tried again
            // next frame.
            return;
        }
        if (tip.marks != NO_FLAG) {
            profile->SetOneTimeFlag(tip.marks, true);
        }
        switch (tip.buttons) {
        case QUESTION_BUTTONS:
            AddButton(0, OBJECT_FIRST_BUTTON, CGameField::BUTTON_LESSON_YES, true);
            AddButton(1, OBJECT_SECOND_BUTTON, CGameField::BUTTON_LESSON_NO, true);
            break;
        case HINTS_BUTTONS:
            AddButton(0, OBJECT_FIRST_BUTTON, CGameField::BUTTON_HINTS_OFF, true);
            AddButton(1, OBJECT_SECOND_BUTTON, CGameField::BUTTON_HINTS_ON, true);
            break;
        case LESSON_BUTTON:
            // Built hidden on the replay object; the check at the top of Update reveals it once
            // the mouse has pointed.
            AddButton(0, OBJECT_REPLAY_BUTTON, CGameField::BUTTON_LESSON_REPLAY, false);
            ShowLessonMouse();
            break;
        case NO_BUTTONS:
            break;
        }
        return;
    }
}

// Any earlier mouse is dropped first. Without the lesson cell the mouse stands at (0, 0). Without
// resources it is made but never loaded.
void CBoardTutorial::ShowLessonMouse() {
    DeleteMouseAnimation();
    CBoardCell* cell = m_field.GetCell(CGameField::LESSON_CELL);
    float x = cell != nullptr ? cell->GetX() : 0.0f;
    float y = cell != nullptr ? cell->GetY() : 0.0f;
    m_mouseAnimation = std::make_unique<CFAnimation>(m_field.GetBoardLayer(), x, y);
    if (CFResource* resources = PlayServices::Resources()) {
        m_mouseAnimation->Load(resources, MOUSE_MODULE, MOUSE_EFFECT);
    }
    m_mouseAnimation->SetPosition(x, y, true);
    m_mouseAnimation->SetVisible(true, true);
    m_mouseAnimation->Play(false);
}

// ---- the tutorial's buttons ----

void CBoardTutorial::AddButton(int slot, int object, int id, bool visible) {
    // The slot is retired before anything is checked, so a failed build still leaves the slot
    // empty rather than holding an old button.
    CGiggle* giggle = m_scene.GetGiggle();
    CFAnimation* window = giggle != nullptr ? giggle->GetWindow() : nullptr;
    CFObjectController* widgets = m_scene.GetWidgets();
    RetireButton(slot);
    if (window == nullptr || widgets == nullptr || window->CountSubstituted(object) == 0) {
        LOG.Warning(PlayServices::Host(), "tutorial window \"%s\" has no button object %d",
                    window != nullptr ? window->GetEffectName().c_str() : "", object);
        return;
    }
    auto button = std::make_unique<CFButton>(PlayServices::Resources());
    // The button stands on the first substituted animation of the window object.
    button->AttachAnimation(window->GetSubstituted(object, 0));
    button->AddClickSound();
    button->SetTag(id);
    // The board answers its buttons' clicks and hands them back here.
    button->m_clickEvent += MakeDelegate(&m_field, &CGameField::OnTutorialButton);
    button->SetVisible(visible);
    // The widget list only gets the raw pointer; the unique_ptr in m_buttons keeps ownership,
    // which is why RetireButton removes it from the list first.
    widgets->AddObject(button.get());
    m_buttons[slot] = std::move(button);
    // Installed again with every button, replacing the character's earlier handler with one that
    // retires this tutorial's buttons.
    giggle->SetWindowGoneHandler([this]() { OnHintWindowGone(); });
}

// Deletion is deferred because this may run inside the button's own click handler. An empty slot
// is a no-op, so repeated calls are harmless.
void CBoardTutorial::RetireButton(int slot) {
    if (m_buttons[slot] == nullptr) {
        return;
    }
    if (CFObjectController* widgets = m_scene.GetWidgets()) {
        widgets->RemoveObject(m_buttons[slot].get());
    }
    m_retiredButtons.push_back(std::move(m_buttons[slot]));
}

void CBoardTutorial::DeleteRetiredButtons() {
    m_retiredButtons.clear();
}

// Both slots are retired, not deleted; DeleteRetiredButtons frees them at the start of the board's
// next frame.
void CBoardTutorial::OnHintWindowGone() {
    RetireButton(0);
    RetireButton(1);
}

void CBoardTutorial::DeleteMouseAnimation() {
    m_mouseAnimation.reset();
}

// A null button gives id -1, which matches no case, so nothing happens.
void CBoardTutorial::OnButton(CFObject* button, int) {
    CGiggle* giggle = m_scene.GetGiggle();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    int id = button != nullptr ? button->GetTag() : -1;
    switch (id) {
    // FLAG_FIRST_CHAIN stays clear, so the lesson row is due again. The character is not
    // reactivated here, because the lesson never deactivated it.
    case CGameField::BUTTON_LESSON_REPLAY:
        // Only closes the window: the lesson opens again, mouse and all, until the first chain is drawn.
        if (giggle != nullptr) {
            giggle->CloseWindow();
        }
        m_step = CGameField::TUTORIAL_NONE;
        DeleteMouseAnimation();
        RetireButton(0);
        break;
    // Both answers take the same path; only BUTTON_HINTS_ON leaves hints on.
    case CGameField::BUTTON_HINTS_OFF:
    case CGameField::BUTTON_HINTS_ON:
        if (giggle != nullptr) {
            giggle->CloseWindow();
            giggle->SetActive(true);
        }
        m_step = CGameField::TUTORIAL_NONE;
        if (profile != nullptr) {
            profile->SetHintsOn(id == CGameField::BUTTON_HINTS_ON);
        }
        DeleteMouseAnimation();
        RetireButton(0);
        RetireButton(1);
        break;
    // Either answer sets FLAG_QUESTION_ANSWERED, so the question row ends. Only "no" also turns
    // the tutorial off and plays the cheer.
    case CGameField::BUTTON_LESSON_YES:
    case CGameField::BUTTON_LESSON_NO:
        RetireButton(0);
        RetireButton(1);
        m_step = CGameField::TUTORIAL_NONE;
        if (profile != nullptr) {
            profile->SetOneTimeFlag(FLAG_QUESTION_ANSWERED, true);
            if (id == CGameField::BUTTON_LESSON_NO) {
                profile->SetTutorialEnabled(false);
            }
        }
        if (giggle != nullptr) {
            giggle->CloseWindow();
            // Answered: the character takes input again before it cheers the answer.
            giggle->SetActive(true);
            if (id == CGameField::BUTTON_LESSON_NO) {
                giggle->SetState(HINT_STATE_CHEER);
                giggle->ShowMessage(MESSAGE_CHEER, false);
            }
        }
        break;
    default:
        break;
    }
}

// Setting FLAG_FIRST_CHAIN stops the lesson row from matching again, unlike the replay button,
// which leaves it due.
void CBoardTutorial::EndFirstChainLesson() {
    if (PlayerProfile* profile = PlayServices::CurrentProfile()) {
        profile->SetOneTimeFlag(FLAG_FIRST_CHAIN, true);
    }
    if (CGiggle* giggle = m_scene.GetGiggle()) {
        giggle->CloseWindow();
    }
    m_step = CGameField::TUTORIAL_NONE;
    DeleteMouseAnimation();
    RetireButton(0);
}

// Only the two recolour steps are closed, so a call while another step is open leaves that window
// alone.
void CBoardTutorial::EndRecolourLesson() {
    if (m_step != CGameField::TUTORIAL_RECOLOUR && m_step != CGameField::TUTORIAL_RECOLOUR_CHOSEN) {
        return;
    }
    if (CGiggle* giggle = m_scene.GetGiggle()) {
        giggle->CloseWindow();
    }
    m_step = CGameField::TUTORIAL_NONE;
}
