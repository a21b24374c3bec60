// The bonus boards' frame: states, the tutorial with its arrows, the statistics window and the result.
#include "game/play/bonus/CBonusBoard.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFMouse.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CManaIndicator.h"
#include "game/play/hud/CMover.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/LevelRecord.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/CLogger.h"

namespace {

constexpr CLogger LOG("Bonus board");

using PlayServices::Host;

constexpr int MOUSE_PRESSED = 2;
constexpr int LEFT_BUTTON = 1;
constexpr int HINT_STATE_CHEER = 16;
constexpr int MESSAGE_ROUND = 1;
// Bounds the rows array in UpdateTutorial; a larger count from GetTutorialRows is cut to this.
constexpr int MAX_TUTORIAL_ROWS = 4;
// The games whose clock is the potion, filled at the start; their tutorial pauses it.
bool RunsAgainstClock(int bonusKind) {
    // Only kinds 2, 3 and 4 run against the potion.
    return bonusKind >= 2 && bonusKind <= 4;
}

} // namespace

CBonusBoard::CBonusBoard(CPlayScene& scene, int bonusKind, const char* statisticsKey, const char* textPrefix,
                         int lastTutorialStep)
    : CLevelBase(scene), m_bonusKind(bonusKind), m_statisticsKey(statisticsKey), m_textPrefix(textPrefix),
      m_lastTutorialStep(lastTutorialStep), m_arrowLayer(std::make_unique<CFAnimationLayer>()) {
    // The field of a bonus game comes into view without the mana marks of the chain game.
    SetManaRunners(false);
    // The statistics window's module and the arrows' (loading one already loaded changes nothing).
    if (CFResource* resources = PlayServices::Resources()) {
        resources->LoadModule(statisticsKey, -1);
        resources->LoadModule(CGiggle::WINDOW_GROUP, -1);
    }
    // The check below relies on BuildCells having filled m_cells.
    BuildCells();
    // The screen's move counter would otherwise run on from wherever its animation stands.
    m_moveIndicator = std::make_unique<CMoveIndicator>(Scene(), nullptr);
    // A wrong layout does not stop construction: the board is marked unusable and the error is
    // logged.
    if (static_cast<int>(m_cells.size()) != CELL_COUNT) {
        m_usable = false;
        LOG.Error(Host(), "the field layout has %d cells, the bonus games need %d; level refused",
                  static_cast<int>(m_cells.size()), CELL_COUNT);
    }
}

// The members go in a fixed order; the arrow must be reset before the layer it was made on.
CBonusBoard::~CBonusBoard() {
    // The arrow lives on the arrow layer, so the layer goes last.
    m_arrow.reset();
    m_showItems.clear();
    m_killItems.clear();
    m_moveIndicator.reset();
    m_arrowLayer.reset();
    // The label stands on the scroll that the next level shows too, whose goals are labelled otherwise.
    PlayServices::SetText(MARKS_LABEL, "");
}

// One show animation is appended per cell in m_cells order, plus one kill animation per cell when
// `kill` is set; GetShowItem and GetKillItem index these lists by cell number.
void CBonusBoard::CreateCellAnimations(CFAnimationLayer* layer, bool kill) {
    CFResource* resources = PlayServices::Resources();
    for (CBoardCell* cell : m_cells) {
        for (const char* effect : {"show_item", "kill_item"}) {
            // The two effects are told apart by the first letter of the name.
            bool isKill = effect[0] == 'k';
            if (isKill && !kill) {
                continue;
            }
            auto animation = std::make_unique<CFAnimation>(layer, cell->GetX(), cell->GetY());
            if (resources != nullptr) {
                animation->Load(resources, "Field", effect);
            }
            // Hidden until PlayOnce shows it.
            animation->SetVisible(false, true);
            (isKill ? m_killItems : m_showItems).push_back(std::move(animation));
        }
    }
}

// A null animation is ignored; Play(false) runs it once without looping.
void CBonusBoard::PlayOnce(CFAnimation* animation) {
    if (animation != nullptr) {
        animation->SetVisible(true, true);
        animation->Play(false);
    }
}

// The cell takes ownership of the raw chip. Its chain and mark flags are reset so that a chip laid
// on a used cell does not inherit them, and the cell's show effect plays at its number.
void CBonusBoard::LayChip(CBoardCell* cell, CChip* chip) {
    chip->SetPos(cell->GetX(), cell->GetY());
    cell->SetChip(std::unique_ptr<CChip>(chip));
    cell->SetInChain(false);
    cell->SetMarked(false);
    cell->SetVisible(true);
    PlayOnce(GetShowItem(cell->GetNumber()));
}

// Hidden cells and cells without a chip are skipped.
void CBonusBoard::UpdateCellChips(float dt) {
    for (CBoardCell* cell : m_cells) {
        if (cell->IsVisible() && cell->GetChip() != nullptr) {
            cell->GetChip()->Update(dt);
        }
    }
}

void CBonusBoard::RenderCellChips() {
    for (CBoardCell* cell : m_cells) {
        if (cell->IsVisible() && cell->GetChip() != nullptr) {
            cell->GetChip()->Render();
        }
    }
}

// Each listed cell must exist and, when a level store exists, have record code -1. The first cell
// that fails logs its error and stops the check. Once the board is unusable the whole check is
// skipped, so only the first refusal is logged.
void CBonusBoard::RequireClearCells(const int* cells, int count) {
    if (!m_usable) {
        return;
    }
    CLevelStore* store = CLevelStore::GetInstance();
    for (int i = 0; i < count; ++i) {
        bool exists = GetCell(cells[i]) != nullptr;
        // With no level store, it is enough for the cell to exist.
        if (exists && (store == nullptr || store->GetRecord().GetCellCode(cells[i]) == -1)) {
            continue;
        }
        m_usable = false;
        LOG.Error(Host(), "cell %d, where bonus kind %d starts its pieces, is %s; level refused", cells[i], m_bonusKind,
                  exists ? "not left clear" : "missing");
        return;
    }
}

// The picture is made at (0, 0), and the caller places it; with no part the whole animation plays,
// and `loop` applies in both cases.
std::unique_ptr<CFAnimation> CBonusBoard::MakePicture(CFAnimationLayer* layer, const char* module, const char* effect,
                                                      const char* part, bool loop) {
    auto animation = std::make_unique<CFAnimation>(layer, 0.0f, 0.0f);
    animation->Load(PlayServices::Resources(), module, effect);
    animation->SetVisible(true, true);
    if (part != nullptr) {
        animation->PlayPart(part, loop);
    } else {
        animation->Play(loop);
    }
    return animation;
}

void CBonusBoard::AddScore(int points) const {
    if (CScoreKeeper* keeper = Scene().GetScoreKeeper()) {
        // Without a score keeper the points are lost.
        keeper->AddPoints(points, 0);
    }
}

CItemScrolls* CBonusBoard::Scrolls() const {
    return Scene().GetItemScrolls();
}

CFAnimation* CBonusBoard::BonusIcon() const {
    CItemScrolls* scrolls = Scrolls();
    return scrolls != nullptr ? scrolls->GetBonusIcon() : nullptr;
}

// Code -1 asks for a random colour. The level's colour count is clamped to 1..COLOURS, so a store
// reporting 0 colours gives only colour 0. With 4 colours, code 5 logs a warning and becomes
// random in 0..3.
void CBonusBoard::LayColourChip(CBoardCell* cell, int code) {
    CLevelStore* store = CLevelStore::GetInstance();
    int colours = store != nullptr ? store->GetColourCount() : CItemScrolls::COLOURS;
    colours = std::max(1, std::min(colours, CItemScrolls::COLOURS));
    int colour = code;
    // A chip of no colour of the level would have no picture at all.
    if (code < -1 || code >= colours) {
        // The warning is logged once per board, however many cells are bad.
        if (!m_colourWarned) {
            m_colourWarned = true;
            LOG.Warning(Host(), "cell %d has colour code %d, the level has colours 0..%d; a random colour instead",
                        cell->GetNumber(), code, colours - 1);
        }
        colour = -1;
    }
    if (colour == -1) {
        colour = PlayServices::RandomInt(0, colours - 1);
    }
    // Ownership passes to the cell in LayChip.
    auto* chip = new CChip(Scene());
    chip->SetType(CChip::TYPE_PLAIN, false);
    chip->SetColour(colour);
    LayChip(cell, chip);
}

// The figure's picture and its arrow play the same part name. Direction -1 marks a figure that has
// not stepped yet, and the arrow stays hidden until the first step.
void CBonusBoard::CreateFigure(WalkingFigure& figure, CBoardCell* cell, const char* part, float speed) {
    figure.cell = cell;
    figure.direction = -1;
    figure.animation = MakePicture(m_layer.get(), "Field", "item_giggles", part, true);
    figure.animation->SetPosition(cell->GetX(), cell->GetY(), true);
    figure.arrow = MakePicture(m_layer.get(), "Field", "arrow_big", part, true);
    figure.arrow->SetPosition(cell->GetX(), cell->GetY(), true);
    figure.arrow->SetVisible(false, true);
    figure.mover = std::make_unique<CMover>();
    // A dwell of 0 lets the figure move on as soon as it arrives.
    figure.mover->SetSpeed(speed, 0.0f);
    figure.mover->SetPos(cell->GetX(), cell->GetY());
}

void CBonusBoard::DeleteFigure(WalkingFigure& figure) {
    figure.animation.reset();
    figure.arrow.reset();
    figure.mover.reset();
    // Assigning a fresh figure also clears the cell and the direction after the pointers are
    // released.
    figure = WalkingFigure();
}

void CBonusBoard::AdvanceFigure(WalkingFigure& figure, float dt) {
    // This needs a figure made by CreateFigure, since its mover and pictures are used without a
    // null check.
    figure.mover->Update(dt);
    CFVector at = figure.mover->GetPos();
    figure.animation->SetPosition(at.x, at.y, true);
    figure.arrow->SetPosition(at.x, at.y, true);
}

CBoardCell* CBonusBoard::PointedNeighbour(const WalkingFigure& figure, int* quarter) const {
    CFMouse* mouse = CFMouse::GetInstance();
    // Null when there is no mouse or when the pointer is over the figure's own cell; `quarter` is
    // then left untouched.
    if (mouse == nullptr || m_cellUnderMouse == figure.cell) {
        return nullptr;
    }
    *quarter = Quarter(figure.cell, mouse->m_x, mouse->m_y);
    // `quarter` has been written even when no neighbour lies in that direction and null is
    // returned.
    return figure.cell->NeighbourAt(*quarter);
}

// `next` must not be null. The arrow is shown from the first step on.
void CBonusBoard::StepFigure(WalkingFigure& figure, CBoardCell* next, int direction) {
    figure.direction = direction;
    figure.cell = next;
    figure.mover->SetTarget(next->GetX(), next->GetY(), false);
    figure.arrow->SetVisible(true, true);
}

// For a cell at (100, 200), a point at (120, 180) gives 0 and (120, 200) gives 1; a point at (80,
// 200) gives 2 and (80, 190) gives 3. The result is used as a NeighbourAt direction.
int CBonusBoard::Quarter(const CBoardCell* cell, float x, float y) {
    if (x >= cell->GetX()) {
        return y < cell->GetY() ? 0 : 1;
    }
    return y >= cell->GetY() ? 2 : 3;
}

void CBonusBoard::SetMarks(int gold, int red) const {
    CItemScrolls* scrolls = Scrolls();
    CFAnimation* marks = scrolls != nullptr ? scrolls->GetBonusIcon() : nullptr;
    if (marks == nullptr) {
        return;
    }
    // With gold 2 and red 1, slots 0 and 1 show frame 0, slot 2 shows frame 1, and the rest are
    // hidden; a slot without a substituted animation is skipped but still keeps its index.
    for (int i = 0; i < MARK_SLOTS; ++i) {
        if (marks->CountSubstituted(i) < 1) {
            continue;
        }
        CFAnimation* slot = marks->GetSubstituted(i, 0);
        if (i < gold + red) {
            int frame = i < gold ? 0 : 1;
            slot->SetVisible(true, true);
            slot->PlayFrames(frame, frame, false);
        } else {
            slot->SetVisible(false, true);
        }
    }
}

void CBonusBoard::LabelMarks(const char* source) {
    PlayServices::SetTextFrom(MARKS_LABEL, source);
}

bool CBonusBoard::IsPlayHeld() const {
    CGiggle* giggle = Giggle();
    // With no character at all, play is not held.
    return Scene().IsRestartRequested() || IsScreenRequestPending() || (giggle != nullptr && !giggle->IsActive());
}

CFAnimation* CBonusBoard::GetShowItem(int cell) const {
    // Out-of-range numbers give null rather than failing.
    return cell >= 0 && cell < static_cast<int>(m_showItems.size()) ? m_showItems[static_cast<std::size_t>(cell)].get()
                                                                    : nullptr;
}

CFAnimation* CBonusBoard::GetKillItem(int cell) const {
    return cell >= 0 && cell < static_cast<int>(m_killItems.size()) ? m_killItems[static_cast<std::size_t>(cell)].get()
                                                                    : nullptr;
}

void CBonusBoard::Begin() {
    CLevelStore* store = CLevelStore::GetInstance();
    int event = store != nullptr ? store->GetRecord().GetEventNumber() : 0;
    // A record with an event number opens the event state first.
    SetState(event != 0 ? STATE_EVENT : STATE_WAIT_CHARACTER);
    if (RunsAgainstClock(m_bonusKind)) {
        if (CPotion* potion = Potion()) {
            // The clock games fill the potion, passing the bonus kind.
            potion->SetFull(m_bonusKind);
        }
    }
}

CGiggle* CBonusBoard::Giggle() const {
    return Scene().GetGiggle();
}

int CBonusBoard::SecondsLeft() const {
    CPotion* potion = Potion();
    // The potion's remaining steps are read as seconds; with no potion this is 0.
    return potion != nullptr ? potion->StepsLeft() : 0;
}

int CBonusBoard::ButtonState() {
    CFMouse* mouse = CFMouse::GetInstance();
    return mouse != nullptr ? mouse->GetButtonState() : 0;
}

bool CBonusBoard::IsScreenRequestPending() {
    return PlayServices::IsScreenRequestPending();
}

// ---- states ----

void CBonusBoard::SetState(int state) {
    // The base class changes the state first; the extras below follow it.
    CLevelBase::SetState(state);
    switch (state) {
    case STATE_OPEN_PANELS:
        if (CItemScrolls* scrolls = Scrolls()) {
            scrolls->ShowScrolls();
        }
        break;
    case STATE_STATISTICS: {
        OpenLevelMessage(m_statisticsKey, "main");
        // The window has to be open first, because UpdateStatistics does nothing without
        // m_message.
        BeginStatistics();
        if (CItemScrolls* scrolls = Scrolls()) {
            scrolls->HideScrolls();
        }
        for (CBoardCell* cell : m_cells) {
            if (cell->GetAnimation() != nullptr) {
                cell->GetAnimation()->SetVisible(false, true);
            }
        }
        break;
    }
    default:
        break;
    }
}

void CBonusBoard::UpdateState(float dt) {
    // When the shared states have handled this frame, the board's own states wait.
    if (UpdateCommonState(dt)) {
        return;
    }
    switch (m_state) {
    case STATE_OPEN_PANELS: {
        CItemScrolls* scrolls = Scrolls();
        // Without scrolls, play starts at once.
        if (scrolls == nullptr || scrolls->IsScrollAtRest()) {
            SetState(STATE_PLAY);
            StartGame();
        }
        break;
    }
    case STATE_PLAY: {
        // Under the time-out window (the character inactive) the game stands still, so it cannot be
        // finished behind the offer to restart.
        if (IsPlayHeld()) {
            break;
        }
        // The press that closes a tutorial window is spent on it, not on the game.
        bool closed = UpdateTutorial(dt);
        // The game runs only while no tutorial window is open and no window closed in this frame.
        if (m_tutorialStep == 0 && !closed) {
            UpdateGame(dt);
        }
        break;
    }
    default:
        // All other states go to UpdateOwnState, which does nothing here.
        UpdateOwnState(dt);
        break;
    }
}

void CBonusBoard::UpdateOwnState(float) {}

// ---- frame ----

void CBonusBoard::Update(float dt) {
    // The hover is updated first, then the state, and the layers last.
    UpdateHover();
    UpdateState(dt);
    UpdateLayers(dt);
}

void CBonusBoard::UpdateLayers(float dt) {
    m_layoutLayer->Update(dt);
    m_layer->Update(dt);
    m_arrowLayer->Update(dt);
}

void CBonusBoard::Render() {
    // The arrows are drawn last, on top of the layout, the pieces and the message.
    m_layoutLayer->Render();
    RenderPieces();
    if (m_message != nullptr) {
        m_message->Render();
    }
    m_arrowLayer->Render();
}

// ---- tutorial ----

bool CBonusBoard::UpdateTutorial(float) {
    CGiggle* giggle = Giggle();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    // Without a character or a profile there is no tutorial, and the game runs.
    if (giggle == nullptr || profile == nullptr) {
        return false;
    }
    CFMouse* mouse = CFMouse::GetInstance();
    if (m_tutorialStep != 0) {
        // Only a left-button press strictly inside the hint rectangle closes the window; anything
        // else leaves the game held.
        if (mouse == nullptr || mouse->GetButton() != LEFT_BUTTON || mouse->GetButtonState() != MOUSE_PRESSED ||
            !(mouse->m_x > HINT_LEFT && mouse->m_x < HINT_RIGHT && mouse->m_y > HINT_TOP && mouse->m_y < HINT_BOTTOM)) {
            return false;
        }
        giggle->CloseWindow();
        if (RunsAgainstClock(m_bonusKind)) {
            Scene().SetPotionPaused(false);
        }
        m_arrow.reset();
        // Closing the last step also makes the character cheer and show the round message.
        if (m_tutorialStep == m_lastTutorialStep) {
            giggle->SetState(HINT_STATE_CHEER);
            giggle->ShowMessage(MESSAGE_ROUND, false);
        }
        // Step 0 lets the game run again from the next frame.
        m_tutorialStep = 0;
        return true;
    }

    TutorialRow rows[MAX_TUTORIAL_ROWS];
    int count = 0;
    GetTutorialRows(rows, &count);
    for (int i = 0; i < count && i < MAX_TUTORIAL_ROWS; ++i) {
        const TutorialRow& row = rows[i];
        // Rows already flagged in the profile and rows not yet due are passed over.
        if (profile->GetOneTimeFlag(row.profileByte) || !row.due) {
            continue;
        }
        // The character may refuse the window (it does while stuck in its potion-low state): the step
        // then opens once the window is really shown, asked for again in a later frame.
        bool queued = false;
        // Looking in the queue first keeps the same message from being asked for again in each
        // frame while it waits.
        for (int id : giggle->GetQueue()) {
            queued = queued || id == row.message;
        }
        if (!queued && giggle->GetMessageId() != row.message) {
            giggle->ShowMessage(row.message, true);
        }
        if (giggle->GetMessageId() != row.message) {
            return false;
        }
        // Steps count from 1, so row 0 becomes step 1 and 0 can mean no open step.
        m_tutorialStep = i + 1;
        // The flag is set only once the window really shows, so a refused window is asked for
        // again later.
        profile->SetOneTimeFlag(row.profileByte, true);
        if (RunsAgainstClock(m_bonusKind)) {
            Scene().SetPotionPaused(true);
        }
        CBoardCell* cell = GetCell(row.arrowCell);
        // The arrow appears when the row names one, either at an existing cell or at (0, 0) for
        // ARROW_AT_DEFAULT.
        if (row.arrow != nullptr && (cell != nullptr || row.arrowCell == ARROW_AT_DEFAULT)) {
            m_arrow = std::make_unique<CFAnimation>(m_arrowLayer.get(), cell != nullptr ? cell->GetX() : 0.0f,
                                                    cell != nullptr ? cell->GetY() : 0.0f);
            m_arrow->Load(PlayServices::Resources(), CGiggle::WINDOW_GROUP, row.arrow);
            m_arrow->SetVisible(true, true);
            m_arrow->Play(true);
        }
        // At most one row opens per frame.
        return false;
    }
    return false;
}

// ---- statistics ----

void CBonusBoard::SetRow(int i, float countTime, int target, bool asTime) {
    // Indices outside 0..MAX_ROWS-1 are ignored.
    if (i < 0 || i >= MAX_ROWS) {
        return;
    }
    StatisticsRow row = StatisticsRow::Make(ROW_START_FRAMES[i], countTime, target);
    row.asTime = asTime;
    char key[64];
    // The text key numbers rows from 1: with prefix P, row 2 writes into "P3_00".
    std::snprintf(key, sizeof(key), "%s%d_00", m_textPrefix, i + 1);
    row.key = key;
    m_statistics.SetRow(i, row);
}

void CBonusBoard::BeginStatistics() {
    int result = FillStatistics();
    // A negative result is passed on as 0.
    if (result < 0) {
        result = 0;
    }
    if (CManaIndicator* mana = ManaIndicator()) {
        mana->Add(0.0f, 0.0f, 0, result, false);
    }
}

void CBonusBoard::UpdateStatistics(float dt) {
    // Nothing counts until the statistics window is open.
    if (m_message == nullptr) {
        return;
    }
    float step = dt;
    // A press counts a long stretch at once in this frame only, and hurries the window for good.
    if (ButtonState() == MOUSE_PRESSED) {
        m_message->GetAnimation()->SetSpeed(ROW_PRESS_SPEED);
        // The counting step replaces dt only in the frame of the press, while the window's
        // animation keeps the faster speed.
        step = ROW_PRESS_SECONDS;
    }
    AdvanceStatistics(step);
}
