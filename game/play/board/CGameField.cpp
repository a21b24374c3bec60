// The regular board: states and turn flow, fill and reveal, chip creation, chain input, resolution,
// collapse, refill, the spreading between turns and the blinking of hints; the spells, the computer, the
// moving items and the tutorial are handed to the parts the board owns.
#include "game/play/board/CGameField.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFMouse.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CBoardTutorial.h"
#include "game/play/board/CCellBlink.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CDuelOpponent.h"
#include "game/play/board/CItemMotion.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/board/CSpellCaster.h"
#include "game/play/board/CStarSequencer.h"
#include "game/play/board/SpecialFigures.h"
#include "game/play/hud/CCpuMouse.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/CLevelResults.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/LevelNumbers.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/IInGameParts.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/CLogger.h"

namespace {

// Mouse button states as GetLeftState and GetRightState report them.
constexpr int BUTTON_RELEASED = 1;
constexpr int BUTTON_PRESSED = 2;
// Chain input: idle; drawing after a left press on a cell while the button is held; released for
// the one frame in which the chain may resolve.
constexpr int INPUT_IDLE = 0;
constexpr int INPUT_DRAWING = 1;
constexpr int INPUT_RELEASED = 2;
// Colour codes run 0..5; a level code's colour of 6 or more is rejected, and only colours below
// this are reported to the goal scrolls.
constexpr int COLOURS = 6;
// Chains of five cells or more leave a reward item where they ended.
constexpr int SHORTEST_REWARD = 5;
// A blast chain of seven cells or more shows hint message 12.
constexpr int LONG_BLAST = 6;
// Hint states: 18 after a chain of 7 to 9 cells, a random one of 16 and 17 after 10 or more.
constexpr int HINT_STATE_PRAISE = 18;
constexpr int HINT_STATE_CHEER_FIRST = 16;
constexpr int HINT_STATE_CHEER_LAST = 17;
// Hint message shown after IDLE_HINT_SECONDS without a press while hints are active.
constexpr int MESSAGE_IDLE = 10;
constexpr int MESSAGE_LONG_BLAST = 12;
// A click on the statistics window runs its animation this much faster.
constexpr float CLICKED_WINDOW_SPEED = 100.0f;
// Cell codes of a level: -1 a random plain chip; 0..5 a plain chip of that colour; 6..16 type code
// - 6; 17 and 18 type code - 4 (horn 13, wall 14); 31 a freezer of random colour; 32..62 a freezer
// of colour code - 32; 63 a phantom of random colour; 64 and up a phantom of colour code - 64.
// Code 35 gives a freezer of colour 3; code 70 a phantom whose colour 6 is rejected.
constexpr int CELL_CODE_RANDOM = -1;
constexpr int CODE_FIRST_TYPE = 6;
constexpr int CODE_LAST_TYPE = 16;
constexpr int CODE_HORN = 17;
constexpr int CODE_WALL = 18;
constexpr int CODE_FREEZER_RANDOM = 31;
constexpr int CODE_FREEZER_FIRST = 32;
constexpr int CODE_FREEZER_LAST = 62;
constexpr int CODE_PHANTOM_RANDOM = 63;
constexpr int CODE_PHANTOM_FIRST = 64;

// Light and full freezers alike; null is no freezer.
bool IsFreezer(const CChip* chip) {
    return chip != nullptr && (chip->GetType() == CChip::TYPE_FREEZER_LIGHT || chip->GetType() == CChip::TYPE_FREEZER);
}

// Only these types get a colour on creation; every other type keeps the -1 a new chip starts with.
bool TakesColour(int type) {
    return type == CChip::TYPE_PLAIN || type == CChip::TYPE_WOODEN_SHIELD || type == CChip::TYPE_METAL_SHIELD ||
           type == CChip::TYPE_FREEZER;
}

// The chips freezers may take: plain and not phantom; null is none.
bool IsPlainChip(const CChip* chip) {
    return chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && !chip->IsPhantom();
}

int Sign(float value) {
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// Does nothing on a scene without a score keeper.
void SetComboEnabled(CPlayScene& scene, int side, bool enabled) {
    if (CScoreKeeper* keeper = scene.GetScoreKeeper()) {
        keeper->SetComboEnabled(side, enabled);
    }
}

// Lines of the level's chip codes carry no component name.
constexpr CLogger LOG;

void LogWrongCode(int code, int cell) {
    LOG.Error(PlayServices::Host(), "Wrong chip code [%d] in cell [%d]", code, cell);
}

} // namespace

// ---- construction ----

CGameField::CGameField(CPlayScene& scene, bool isDuel, int aiLevel)
    : CLevelBase(scene), m_duel(isDuel), m_boardLayer(std::make_unique<CFAnimationLayer>()),
      m_random(&PlayServices::RandomInt), m_spells(std::make_unique<CSpellCaster>(*this, scene)),
      m_opponent(std::make_unique<CDuelOpponent>(*this)), m_items(std::make_unique<CItemMotion>(*this)),
      m_tutorial(std::make_unique<CBoardTutorial>(*this, scene)), m_cellBlink(std::make_unique<CCellBlink>()),
      m_stars(std::make_unique<CStarSequencer>()) {
    // The level's colour count must lie in 1..6; missing or out of range it is 5, and new chips
    // draw colours 0..count - 1.
    SetAiLevel(aiLevel);
    CLevelStore* store = CLevelStore::GetInstance();
    m_colourCount = store != nullptr ? store->GetColourCount() : 5;
    if (m_colourCount < 1 || m_colourCount > COLOURS) {
        m_colourCount = 5;
    }
    // Cells are built before their animations, which are placed at the cells' positions.
    BuildCells();
    BuildCellAnimations();
    m_moveIndicator = std::make_unique<CMoveIndicator>(Scene(), this);
    // A level with an event number opens on that event; otherwise a duel opens on its intro
    // message and a single level starts in STATE_WAIT_CHARACTER.
    int event = store != nullptr ? store->GetRecord().GetEventNumber() : 0;
    if (event != 0) {
        SetState(STATE_EVENT);
    } else {
        SetState(isDuel ? STATE_DUEL_INTRO : STATE_WAIT_CHARACTER);
    }
}

// The order is written out: the tutorial's mouse and the cell animations live on the board's layer,
// which goes last; the open message goes before the move indicator, as the base expects it gone.
CGameField::~CGameField() {
    m_tutorial.reset();
    m_items.reset();
    m_stars.reset();
    m_cellBlink.reset();
    // Chips still flying between cells belong to m_moving, not to any cell, and are deleted here.
    m_moving.clear();
    m_cellAnimations.clear();
    CloseLevelMessage();
    m_moveIndicator.reset();
    m_boardLayer.reset();
}

// Only bonus kind 0 is this board; any other kind gets null.
CLevelBase* CGameField::Create(CPlayScene& scene, int bonusKind, bool isDuel, int aiLevel) {
    return bonusKind == 0 ? new CGameField(scene, isDuel, aiLevel) : nullptr;
}

// An empty source falls back to the service's generator, so m_random is never empty.
void CGameField::SetRandomSource(RandomSource source) {
    m_random = source ? std::move(source) : RandomSource(&PlayServices::RandomInt);
}

// CELL_ANIMATIONS hidden animations per cell on the board layer, stored by the cell's index in
// m_cells and looked up later by its number, so the two must agree. Without resources they are
// made but load nothing.
void CGameField::BuildCellAnimations() {
    CFResource* resources = PlayServices::Resources();
    m_cellAnimations.resize(m_cells.size());
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        CBoardCell* cell = m_cells[i];
        for (int k = 0; k < CELL_ANIMATIONS; ++k) {
            auto animation = std::make_unique<CFAnimation>(m_boardLayer.get(), cell->GetX(), cell->GetY());
            if (resources != nullptr) {
                animation->Load(resources, "Field", CELL_EFFECTS[k]);
            }
            animation->SetPosition(cell->GetX(), cell->GetY(), true);
            animation->SetVisible(false, true);
            m_cellAnimations[i][static_cast<std::size_t>(k)] = std::move(animation);
        }
    }
}

// Null for a null cell, an animation number outside 0..CELL_ANIMATIONS - 1 or a cell number with
// no slot.
CFAnimation* CGameField::GetCellAnimation(const CBoardCell* cell, int which) const {
    if (cell == nullptr || which < 0 || which >= CELL_ANIMATIONS || cell->GetNumber() < 0 ||
        cell->GetNumber() >= static_cast<int>(m_cellAnimations.size())) {
        return nullptr;
    }
    return m_cellAnimations[static_cast<std::size_t>(cell->GetNumber())][static_cast<std::size_t>(which)].get();
}

void CGameField::ShowOnce(CBoardCell* cell, int which) {
    if (CFAnimation* animation = GetCellAnimation(cell, which)) {
        animation->SetVisible(true, true);
        animation->Play(false);
    }
}

void CGameField::HideAnimation(CBoardCell* cell, int which) {
    if (CFAnimation* animation = GetCellAnimation(cell, which)) {
        animation->SetVisible(false, true);
        animation->Stop(true);
    }
}

// Puts every chip's four rules back to the table's values, undoing the slide SetType always grants
// and any rule changed since.
void CGameField::RestoreRules() {
    for (CBoardCell* cell : m_cells) {
        if (CChip* chip = cell->GetChip()) {
            for (int rule = 0; rule < CChip::RULE_COUNT; ++rule) {
                chip->SetRule(rule, CChip::TableRule(chip->GetType(), rule));
            }
        }
    }
}

// ---- counters ----

int CGameField::CounterOf(int type) {
    switch (type) {
    case CChip::TYPE_STAR:
        return COUNT_STAR;
    case CChip::TYPE_EXPLODE:
        return COUNT_EXPLODE;
    case CChip::TYPE_MATCH_LINE:
        return COUNT_LINE;
    case CChip::TYPE_RUNEWEAVE:
        return COUNT_COLOUR_CLEAR;
    case CChip::TYPE_WOODEN_SHIELD:
        return COUNT_WOODEN_SHIELD;
    case CChip::TYPE_METAL_SHIELD:
    case CChip::TYPE_METAL_SHIELD_HIT:
        return COUNT_METAL_SHIELD;
    case CChip::TYPE_HORN:
        return COUNT_HORN;
    case CChip::TYPE_FREEZER:
        return COUNT_SPREADING_FREEZER;
    case CChip::TYPE_ROLLER:
        return COUNT_ROLLER;
    case CChip::TYPE_SHIFT:
        return COUNT_SHIFT;
    case CChip::TYPE_TORNADO:
        return COUNT_TORNADO;
    default:
        return -1;
    }
}

// A phantom counts in its own counter as well as in its type's.
void CGameField::Count(const CChip* chip, int delta) {
    if (chip == nullptr) {
        return;
    }
    int counter = CounterOf(chip->GetType());
    if (counter >= 0) {
        m_counters[counter] += delta;
    }
    if (chip->IsPhantom()) {
        m_counters[COUNT_PHANTOM] += delta;
    }
}

// The chip is uncounted before the hit and counted after, since the hit may change its type: a
// wooden shield (9) that breaks becomes plain and leaves COUNT_WOODEN_SHIELD one lower; a metal
// shield going 10 -> 15 stays in the same counter. A refused hit leaves the counts as they were.
bool CGameField::HitChip(CChip* chip, bool award) {
    Count(chip, -1);
    bool taken = chip->PlayKill(false, award);
    Count(chip, +1);
    return taken;
}

// Without a level store every cap is 0, so no capped item can be created while the counters are 0
// or above.
int CGameField::RecordCap(int counter) const {
    CLevelStore* store = CLevelStore::GetInstance();
    if (store == nullptr) {
        return 0;
    }
    const LevelRecord& record = store->GetRecord();
    switch (counter) {
    case COUNT_STAR:
        return record.GetStarCap();
    case COUNT_EXPLODE:
        return record.GetExplodeCap();
    case COUNT_LINE:
        return record.GetLineCap();
    case COUNT_COLOUR_CLEAR:
        return record.GetColourClearCap();
    case COUNT_WOODEN_SHIELD:
        return record.GetWoodenShieldCap();
    case COUNT_METAL_SHIELD:
        return record.GetMetalShieldCap();
    case COUNT_PHANTOM:
        return record.GetPhantomCap();
    case COUNT_HORN:
        return record.GetHornCap();
    case COUNT_SPREADING_FREEZER:
        return record.GetSpreadingFreezerCap();
    case COUNT_ROLLER:
        return record.GetRollerCap();
    case COUNT_SHIFT:
        return record.GetShiftCap();
    case COUNT_TORNADO:
        return record.GetTornadoCap();
    default:
        return 0;
    }
}

// ---- chips ----

int CGameField::CheckedColour(int colour, int code, int cell) {
    if (colour < COLOURS) {
        return colour;
    }
    LogWrongCode(code, cell);
    return -1;
}

// Takes ownership of the raw chip. A cell still in the chain leaves it with its marks hidden; only
// that cell goes, not the cells after it. The old chip is uncounted before the cell receives the
// new one, and the cell's mark and explosion flags start clear.
void CGameField::PlaceChip(CBoardCell* cell, CChip* chip) {
    chip->SetPos(cell->GetX(), cell->GetY());
    if (cell->IsInChain()) {
        std::vector<CBoardCell*>::iterator at = m_chain.begin();
        while (at != m_chain.end() && *at != cell) {
            ++at;
        }
        if (at != m_chain.end()) {
            RemoveFromChain(cell, false);
            m_chain.erase(at);
        }
    }
    Count(cell->GetChip(), -1);
    cell->SetChip(std::unique_ptr<CChip>(chip));
    cell->SetMarked(false);
    cell->SetExplosionCentre(false);
}

void CGameField::CreateChip(CBoardCell* cell, bool noRandomItems, int type, int colour) {
    if (cell == nullptr) {
        return;
    }
    CLevelStore* store = CLevelStore::GetInstance();
    // Drawn on every call, even when the type is given, so each creation takes one draw from the
    // source.
    int r = Random(0, 99);
    if (type == -1) {
        type = CChip::TYPE_PLAIN;
        if (!noRandomItems && store != nullptr) {
            const LevelRecord& record = store->GetRecord();
            const struct {
                int type;
                int chance;
            } kinds[] = {{CChip::TYPE_WOODEN_SHIELD, record.GetWoodenShieldChance()},
                         {CChip::TYPE_METAL_SHIELD, record.GetMetalShieldChance()},
                         {CChip::TYPE_ROLLER, record.GetRollerChance()},
                         {CChip::TYPE_SHIFT, record.GetShiftChance()},
                         {CChip::TYPE_TORNADO, record.GetTornadoChance()},
                         {CChip::TYPE_HORN, record.GetHornChance()}};
            // Consecutive ranges [low, low + chance] on one 0..99 scale; a shared boundary goes to the
            // earlier kind, and a kind of chance 0 still owns its single value.
            int low = 0;
            // With wooden chance 3, metal 2 and the rest 0: r 0..3 gives a wooden shield, 4..5 a
            // metal shield, 6 and up a plain chip. A range that is hit but whose counter is at its
            // cap gives a plain chip and ends the search; later kinds are not tried.
            for (const auto& kind : kinds) {
                int high = low + kind.chance;
                if (r >= low && r <= high) {
                    int counter = CounterOf(kind.type);
                    if (m_counters[counter] < RecordCap(counter)) {
                        type = kind.type;
                    }
                    break;
                }
                low = high;
            }
        }
    }
    auto* chip = new CChip(Scene());
    chip->SetType(type, true);
    if (!IsDuel() && store != nullptr) {
        // Single levels only: a second draw of 0..99 at or below the level's phantom chance makes
        // a plain chip a phantom while the phantom count is under its cap.
        int r2 = Random(0, 99);
        if (r2 <= store->GetRecord().GetPhantomChance() && type == CChip::TYPE_PLAIN &&
            m_counters[COUNT_PHANTOM] < RecordCap(COUNT_PHANTOM)) {
            chip->MakePhantom();
        }
    }
    // A given colour of 0 or more is used; -1 draws one of the level's colours.
    if (TakesColour(type)) {
        chip->SetColour(colour >= 0 ? colour : Random(0, m_colourCount - 1));
    }
    // Placed before counting, since PlaceChip uncounts the chip it replaces.
    PlaceChip(cell, chip);
    Count(chip, +1);
}

// No random items and a random colour; the cell is shown at once.
void CGameField::ReplaceChip(CBoardCell* cell, int type) {
    if (cell != nullptr) {
        CreateChip(cell, true, type, -1);
        cell->SetVisible(true);
    }
}

// Only empty cells are filled; codes are read only when asked for, with a store, and for cell
// numbers below LevelRecord::CELL_COUNT; otherwise the chip is random and plain.
void CGameField::FillFromLevel(bool useCodes) {
    CLevelStore* store = CLevelStore::GetInstance();
    for (CBoardCell* cell : m_cells) {
        if (cell->GetChip() != nullptr) {
            continue;
        }
        int code = useCodes && store != nullptr && cell->GetNumber() < LevelRecord::CELL_COUNT
                       ? store->GetRecord().GetCellCode(cell->GetNumber())
                       : CELL_CODE_RANDOM;
        int number = cell->GetNumber();
        bool phantom = false;
        int type = CChip::TYPE_PLAIN;
        int colour = -1;
        if (code == CELL_CODE_RANDOM) {
        } else if (code >= 0 && code < CODE_FIRST_TYPE) {
            colour = code;
        } else if (code >= CODE_FIRST_TYPE && code <= CODE_LAST_TYPE) {
            type = code - CODE_FIRST_TYPE;
        } else if (code == CODE_HORN || code == CODE_WALL) {
            // Maps 17 to the horn (13) and 18 to the wall (14).
            type = code - 4;
        } else if (code == CODE_FREEZER_RANDOM) {
            type = CChip::TYPE_FREEZER;
        } else if (code >= CODE_FREEZER_FIRST && code <= CODE_FREEZER_LAST) {
            type = CChip::TYPE_FREEZER;
            colour = CheckedColour(code - CODE_FREEZER_FIRST, code, number);
        } else if (code == CODE_PHANTOM_RANDOM) {
            phantom = true;
        } else if (code >= CODE_PHANTOM_FIRST) {
            phantom = true;
            colour = CheckedColour(code - CODE_PHANTOM_FIRST, code, number);
        } else {
            // No row of the code table: a cell left without a chip would stall the reveal and leave a hole
            // that every later step reads, so it takes a random plain chip.
            LogWrongCode(code, number);
        }
        CreateChip(cell, true, type, colour);
        CChip* chip = cell->GetChip();
        // A chip that CreateChip already made a phantom by its own draw is left alone, so it is
        // not counted twice.
        if (phantom && chip != nullptr && !chip->IsPhantom()) {
            // Codes make phantoms whatever the cap; counted once like every other.
            chip->MakePhantom();
            m_counters[COUNT_PHANTOM] += 1;
        }
    }
    // Combos are switched on for the side whose turn it is.
    SetComboEnabled(Scene(), m_side, true);
}

// Every REVEAL_SECONDS one group appears: items first (group -1) when the level has item codes,
// then plain chips of colour 0, 1 and so on; group 5 shows all that remain, and cells without a
// chip appear in the first group. With item codes the groups are -1..5, seven ticks, and an eighth
// finds the list empty and opens the panels.
void CGameField::RevealStep(float dt) {
    m_revealTimer -= dt;
    if (m_revealTimer > 0.0f) {
        return;
    }
    m_revealTimer = REVEAL_SECONDS;
    if (m_revealList.empty()) {
        SetState(STATE_OPEN_PANELS);
        return;
    }
    bool last = m_revealGroup >= COLOURS - 1;
    for (std::size_t i = 0; i < m_revealList.size();) {
        CBoardCell* cell = m_revealList[i];
        CChip* chip = cell->GetChip();
        bool inGroup = chip == nullptr || last ||
                       (m_revealGroup < 0 ? chip->GetType() != CChip::TYPE_PLAIN
                                          : chip->GetType() == CChip::TYPE_PLAIN && chip->GetColour() == m_revealGroup);
        if (!inGroup) {
            ++i;
            continue;
        }
        PlayServices::PlaySound(SOUND_CHIP_APPEARS);
        cell->SetVisible(true);
        ShowOnce(cell, ANIM_SHOW);
        // The entry is erased without advancing i, so the next entry moves into its place.
        m_revealList.erase(m_revealList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ++m_revealGroup;
}

// ---- states ----

void CGameField::SetState(int state) {
    // The base handles the state first; the cases below add this board's work.
    CLevelBase::SetState(state);
    switch (state) {
    case STATE_FILL: {
        FillFromLevel(true);
        m_revealTimer = REVEAL_SECONDS;
        CLevelStore* store = CLevelStore::GetInstance();
        // Group -1 reveals items first only when the level has item codes; otherwise the reveal
        // starts with colour 0.
        m_revealGroup = store != nullptr && store->HasItemCodes() ? -1 : 0;
        m_revealList = m_cells;
        break;
    }
    case STATE_OPEN_PANELS:
        if (CMagicScroll* scroll = CMagicScroll::GetInstance(); scroll != nullptr && !scroll->IsOpen()) {
            scroll->Open();
        }
        if (CItemScrolls* scrolls = Scene().GetItemScrolls()) {
            scrolls->ShowScrolls();
        }
        break;
    case STATE_PLAY:
        // A single level won by its last chain ends before anything ages the chips or looks for moves
        // (a board left without moves would otherwise offer its way out over the won level). A duel
        // tests each side's goals in the frames of that side's turn: the computer still takes the turn
        // that follows the player's last chain.
        if (!IsDuel() && GoalsDone(0)) {
            EndLevel();
            return;
        }
        // The player's chain has settled in a duel: the state becomes STATE_COMPUTER directly,
        // after the base handled STATE_PLAY, and the side turns to 1 before ChooseMove, which
        // starts the opponent only on the computer's side in that state.
        if (IsDuel() && m_side == 0) {
            m_state = STATE_COMPUTER;
            SetComboEnabled(Scene(), 1, true);
            if (CCpuMouse* cursor = CCpuMouse::GetInstance()) {
                cursor->SetVisible(true, true);
            }
            m_side = 1;
            ChooseMove();
            break;
        }
        SetComboEnabled(Scene(), 0, true);
        if (IsDuel()) {
            if (CCpuMouse* cursor = CCpuMouse::GetInstance()) {
                cursor->SetVisible(false, true);
            }
        } else {
            // Single levels only: phantoms change colour and freezers spread before the moves are
            // searched, so the hints see the changed board.
            Spread();
        }
        m_side = 0;
        m_cellBlink->Reset();
        // Last: with no move left in a duel the field may already be on its way out.
        ChooseMove();
        break;
    case STATE_COLLAPSE:
        m_collapseTimer = COLLAPSE_STEP_SECONDS;
        break;
    case STATE_REFILL:
        m_refillTimer = REFILL_SECONDS;
        break;
    case STATE_ITEM_EFFECT:
        // A tornado's effect switches combos off for the side that played it.
        if (m_pendingItem == CChip::TYPE_TORNADO) {
            SetComboEnabled(Scene(), m_side, false);
        }
        break;
    case STATE_STATISTICS:
        OpenStatistics();
        break;
    case STATE_LEVEL_END:
        if (CMagicScroll* scroll = CMagicScroll::GetInstance()) {
            scroll->ClearSelection();
            scroll->Close();
        }
        break;
    case STATE_DUEL_INTRO:
        // Computer level 0 opens Duel_Before_2, level 2 Duel_Before_1, any other level
        // Duel_Before_4.
        OpenMessage("Duel_Before_%d", GetAiLevel() == 0 ? 2 : (GetAiLevel() == 2 ? 1 : 4));
        break;
    default:
        break;
    }
}

void CGameField::OpenMessage(const char* format, int number) {
    char module[48];
    // The name is formatted into 48 chars; snprintf cuts anything longer.
    std::snprintf(module, sizeof(module), format, number);
    OpenLevelMessage(module, "main");
}

bool CGameField::HintActive() const {
    CGiggle* giggle = Scene().GetGiggle();
    // Without a CGiggle, hints count as active.
    return giggle == nullptr || giggle->IsActive();
}

bool CGameField::GoalsDone(int side) const {
    CItemScrolls* scrolls = Scene().GetItemScrolls();
    // Without item scrolls no side's goals are ever done.
    return scrolls != nullptr && scrolls->AllDone(side);
}

void CGameField::EndLevel() {
    // A duel's outcome is decided before the chain is dropped and the level ends.
    if (IsDuel()) {
        DecideDuelOutcome();
    }
    DropChain();
    SetState(STATE_LEVEL_END);
}

void CGameField::DropChain() {
    StepBackTo(nullptr, false);
    m_inputState = INPUT_IDLE;
}

void CGameField::UpdatePlay(float dt) {
    if (m_tutorial->TipsAllowed()) {
        UpdateTips(dt);
    }
    if (m_stars->IsPending()) {
        m_stars->Start(m_cells);
    }
    // While the spell caster takes the frame, input, hints and the goal check wait.
    if (m_spells->Update(dt)) {
        return;
    }
    // The idle timer runs only while hints are active; a left press resets it in HandleChainInput
    // and each message restarts it.
    if (HintActive()) {
        m_idleTimer += dt;
        if (m_idleTimer >= IDLE_HINT_SECONDS) {
            Scene().ShowHintMessage(MESSAGE_IDLE);
            m_idleTimer = 0.0f;
        }
        HandleChainInput();
        // A new candidate starts blinking only when the last sweep has finished.
        if (m_state == STATE_PLAY && m_cellBlink->IsIdle() && !m_moveIndicator->GetCandidates().empty()) {
            BlinkNextCandidate();
        }
    }
    // Checked after input: a chain released in this frame has already moved the state on, so its
    // goals are checked once the board is back in play.
    if (m_state == STATE_PLAY && GoalsDone(0)) {
        EndLevel();
    }
}

void CGameField::Update(float dt) {
    m_tutorial->DeleteRetiredButtons();
    UpdateHover();
    switch (m_state) {
    case STATE_FILL:
        RevealStep(dt);
        break;
    case STATE_OPEN_PANELS:
        // Play starts once the spell panel has unrolled (at once without one).
        if (CMagicScroll* scroll = CMagicScroll::GetInstance(); scroll == nullptr || scroll->IsIdle()) {
            SetState(STATE_PLAY);
        }
        break;
    case STATE_PLAY:
        UpdatePlay(dt);
        break;
    case STATE_COMPUTER:
        UpdateComputer(dt);
        break;
    case STATE_COLLAPSE:
        Collapse(dt);
        break;
    case STATE_REFILL:
        Refill(dt);
        break;
    case STATE_ITEM_EFFECT:
        StartItemEffect();
        break;
    case STATE_ITEM_MOTION:
        UpdateItemMotion(dt);
        break;
    default:
        // The field coming and going, the windows before and after the level: the level base's frame.
        UpdateCommonState(dt);
        break;
    }
    // Layers, blinks, chips, stars and the board layer update every frame whatever the state; each
    // chip's Update also lets it be hit again.
    GetLayer(0)->Update(dt);
    GetLayer(1)->Update(dt);
    m_cellBlink->Update(dt);
    for (CBoardCell* cell : m_cells) {
        // Only chips in cells; chips in flight are updated by MoveChips.
        if (CChip* chip = cell->GetChip()) {
            chip->Update(dt);
        }
    }
    m_stars->Update(dt);
    m_boardLayer->Update(dt);
}

void CGameField::Render() {
    GetLayer(0)->Render();
    // The tiles lie under the chips.
    GetLayer(1)->Render();
    // Chips in cells not yet made visible are not drawn.
    for (CBoardCell* cell : m_cells) {
        if (cell->IsVisible() && cell->GetChip() != nullptr) {
            cell->GetChip()->Render();
        }
    }
    // Flying chips draw after the cells, over them.
    for (MovingChip& moving : m_moving) {
        moving.chip->Render();
    }
    m_cellBlink->Render();
    m_items->Render();
    if (m_message != nullptr) {
        m_message->Render();
    }
    // The cell animations and the tutorial's mouse on the board layer draw last, above everything.
    m_boardLayer->Render();
}

// ---- the chain ----

void CGameField::HandleChainInput() {
    CFMouse* mouse = CFMouse::GetInstance();
    if (mouse == nullptr) {
        return;
    }
    CBoardCell* under = m_cellUnderMouse;
    // A right press drops the whole chain at any time.
    if (mouse->GetRightState() == BUTTON_PRESSED) {
        m_inputState = INPUT_IDLE;
        StepBackTo(nullptr, false);
    }
    int left = mouse->GetLeftState();
    if (left == BUTTON_PRESSED) {
        // Any left press restarts the idle timer.
        m_idleTimer = 0.0f;
        if (under != nullptr) {
            // The first-chain lesson lets only its own cell start the chain.
            if (m_inputState == INPUT_IDLE &&
                (m_tutorial->GetStep() != TUTORIAL_FIRST_CHAIN || under->GetNumber() == LESSON_CELL)) {
                m_inputState = INPUT_DRAWING;
            }
            m_pressedCell = under;
        }
    }
    if (left == BUTTON_RELEASED) {
        if (under != nullptr) {
            if (under == m_pressedCell) {
                // A release is confirmed when it lands on the pressed cell and that cell also took
                // the previous release, i.e. a second click on the same cell; a release off the
                // board confirms too.
                m_confirm = under == m_lastReleaseCell;
                m_lastReleaseCell = under;
            } else {
                m_lastReleaseCell = nullptr;
                m_confirm = false;
            }
        } else {
            m_lastReleaseCell = m_pressedCell;
            m_confirm = true;
        }
        m_inputState = m_inputState == INPUT_DRAWING ? INPUT_RELEASED : INPUT_IDLE;
    }
    // While drawing, the cell under the pointer is tried first; the neighbour search runs only
    // when that fails and the cell is not already in the chain.
    if (m_inputState == INPUT_DRAWING && under != nullptr) {
        if (!TryAddToChain(nullptr, false) && !under->IsInChain()) {
            // The pointer may have skipped a cell: a neighbour of it can join and bridge the gap; a chain
            // cell other than the last stops the search (the pointer came back over the chain).
            CBoardCell* stop = nullptr;
            for (CBoardCell* neighbour : under->GetNeighbours()) {
                if (neighbour->IsInChain() && neighbour != m_chain.back()) {
                    stop = neighbour;
                    break;
                }
                if (!m_chain.empty() && TryAddToChain(neighbour, false)) {
                    break;
                }
            }
            // The chain steps back to the crossed cell only when the pointer is no longer next to
            // the chain's last cell.
            if (stop != nullptr && !m_chain.empty() && !m_chain.back()->HasNeighbour(under)) {
                StepBackTo(stop, false);
            }
        }
    }
    if (m_inputState == INPUT_RELEASED) {
        // Press and release on cell A with no release on A before: not confirmed, nothing
        // resolves; a second click on A confirms. Press on A and release on another cell:
        // confirmed at once. Either way the chain needs MIN_CHAIN cells and a colour.
        bool confirmed = under != m_pressedCell || m_confirm;
        if (static_cast<int>(m_chain.size()) >= MIN_CHAIN && !m_chainColours.empty() && confirmed) {
            ResolveReleasedChain();
        }
        m_inputState = INPUT_IDLE;
    }
}

// With a null cell the cell under the pointer is used; the result is true only when the cell joins
// the chain.
bool CGameField::TryAddToChain(CBoardCell* cell, bool silent) {
    if (cell == nullptr) {
        cell = m_cellUnderMouse;
    }
    if (cell == nullptr) {
        return false;
    }
    CChip* chip = cell->GetChip();
    if (m_chain.empty()) {
        if (chip != nullptr && chip->GetRule(CChip::RULE_START_CHAIN)) {
            m_chainColours.clear();
            AddToChain(cell, silent);
            return true;
        }
        // A cell that cannot start a chain ends the drawing, so dragging on cannot start one later
        // in the same drag.
        m_inputState = INPUT_IDLE;
        return false;
    }
    // Touching a chain cell other than the last steps the chain back to it, unless silent.
    if (cell->IsInChain()) {
        if (cell != m_chain.back() && !silent) {
            StepBackTo(cell, silent);
        }
        return false;
    }
    // A chain holds at most one active item (types 3..8): a second one is refused.
    bool activeInChain = false;
    for (CBoardCell* member : m_chain) {
        activeInChain = activeInChain || (member->GetChip() != nullptr && member->GetChip()->IsActiveItem());
    }
    if (chip != nullptr && chip->GetRule(CChip::RULE_JOIN_CHAIN) && ColourFits(chip->GetColour()) &&
        m_chain.back()->HasNeighbour(cell) && !(activeInChain && chip->IsActiveItem())) {
        AddToChain(cell, silent);
        return true;
    }
    // Pressing on a cell that cannot join but could start a chain drops the current chain.
    if (!silent && chip != nullptr && chip->GetRule(CChip::RULE_START_CHAIN) && cell == m_pressedCell) {
        StepBackTo(nullptr, silent);
    }
    return false;
}

namespace {

// Walking back from chain[count - 1]: true when a star comes before any coloured chip (or neither
// comes), so the chain may go on in another colour.
bool StarBeforeColour(const std::vector<CBoardCell*>& chain, std::size_t count) {
    // i-- > 0 walks count - 1 down to 0 and stops without wrapping below zero.
    for (std::size_t i = count; i-- > 0;) {
        const CChip* chip = chain[i]->GetChip();
        if (chip == nullptr) {
            continue;
        }
        if (chip->GetType() == CChip::TYPE_STAR) {
            return true;
        }
        if (chip->GetColour() != -1) {
            return false;
        }
    }
    return true;
}

} // namespace

// Colourless chips always fit, as does the first colour or the last colour again; another colour
// fits only after a star with no coloured chip since. Red, star, coin, blue fits (the coin is
// colourless); red then blue does not.
bool CGameField::ColourFits(int colour) const {
    if (colour == -1 || m_chainColours.empty() || colour == m_chainColours.back()) {
        return true;
    }
    return StarBeforeColour(m_chain, m_chain.size());
}

namespace {

// Whether a chip of a new colour after chain[0..count-1] starts a new colour of the chain: after a
// coloured chip always; after colourless ones only when a star comes before any coloured chip.
bool OpensColour(const std::vector<CBoardCell*>& chain, std::size_t count) {
    if (count == 0) {
        return true;
    }
    const CChip* last = chain[count - 1]->GetChip();
    if (last != nullptr && last->GetColour() != -1) {
        return true;
    }
    return StarBeforeColour(chain, count);
}

void AddColour(std::vector<int>& colours, const std::vector<CBoardCell*>& chain, std::size_t count, int colour) {
    // m_chainColours holds one entry per stretch of colour, in chain order: red, red, star, blue
    // gives [red, blue]. `count` is the chain length before the new cell, so the test looks at the
    // chip before it.
    if (colour == -1 || (!colours.empty() && colour == colours.back())) {
        return;
    }
    if (OpensColour(chain, count)) {
        colours.push_back(colour);
    }
}

} // namespace

void CGameField::AddToChain(CBoardCell* cell, bool silent) {
    if (!silent) {
        if (!m_chain.empty()) {
            CBoardCell* last = m_chain.back();
            // The previous last cell's arrow turns to the new cell: its direction number is the
            // frame, held still; a cell in no direction hides it.
            if (CFAnimation* arrow = GetCellAnimation(last, ANIM_ARROW)) {
                int direction = last->DirectionOf(cell);
                arrow->SetVisible(direction >= 0, true);
                arrow->SetFrame(static_cast<float>(direction >= 0 ? direction : 0), true, true);
                arrow->Stop(true);
            }
        }
        for (int which : {ANIM_SELECTED, ANIM_STAR_MOVE}) {
            if (CFAnimation* animation = GetCellAnimation(cell, which)) {
                animation->SetVisible(true, true);
                animation->Play(true);
            }
        }
        PlayServices::PlaySound(SOUND_CHAIN_STEP);
    }
    // The colour is added before the push, since AddColour reads the chain as it was before this
    // cell.
    if (cell->GetChip() != nullptr) {
        AddColour(m_chainColours, m_chain, m_chain.size(), cell->GetChip()->GetColour());
    }
    m_chain.push_back(cell);
    cell->SetInChain(true);
}

void CGameField::RemoveFromChain(CBoardCell* cell, bool silent) {
    if (!silent) {
        if (m_chain.size() > 1) {
            // The arrow hidden is the one of the cell before the last, which pointed at the last.
            HideAnimation(m_chain[m_chain.size() - 2], ANIM_ARROW);
        }
        HideAnimation(cell, ANIM_SELECTED);
        HideAnimation(cell, ANIM_STAR_MOVE);
    }
    cell->SetInChain(false);
}

// A null cell, or one not in the chain, empties it; otherwise the cells after it go and the
// colours are rebuilt from what is left.
void CGameField::StepBackTo(CBoardCell* cell, bool silent) {
    while (!m_chain.empty() && m_chain.back() != cell) {
        RemoveFromChain(m_chain.back(), silent);
        m_chain.pop_back();
    }
    if (cell == nullptr) {
        m_chainColours.clear();
    } else {
        RebuildColours();
    }
}

void CGameField::PopCells(int n, bool silent) {
    // Nothing happens for n outside 1..chain size; the colour list is left as it is.
    if (n <= 0 || n > static_cast<int>(m_chain.size())) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        RemoveFromChain(m_chain.back(), silent);
        m_chain.pop_back();
    }
}

void CGameField::RebuildColours() {
    m_chainColours.clear();
    for (std::size_t i = 0; i < m_chain.size(); ++i) {
        if (const CChip* chip = m_chain[i]->GetChip()) {
            AddColour(m_chainColours, m_chain, i, chip->GetColour());
        }
    }
}

// Reads the chain before it resolves and needs it non-empty, as its last cell becomes m_chainEnd.
// The first active item decides: a blast item (3..5) makes the result true; a roller, shift or
// tornado becomes the pending item for STATE_ITEM_EFFECT, with m_itemCell the first cell holding a
// blast item or tornado, or null.
bool CGameField::TakeChainItems() {
    int active = -1;
    CBoardCell* itemCell = nullptr;
    for (CBoardCell* cell : m_chain) {
        const CChip* chip = cell->GetChip();
        if (chip == nullptr) {
            continue;
        }
        if (active < 0 && chip->IsActiveItem()) {
            active = chip->GetType();
        }
        int type = chip->GetType();
        if (itemCell == nullptr && (chip->IsBlastItem() || type == CChip::TYPE_TORNADO)) {
            itemCell = cell;
        }
    }
    m_pendingItem = -1;
    m_chainEnd = m_chain.back();
    bool blast = active >= CChip::TYPE_EXPLODE && active <= CChip::TYPE_RUNEWEAVE;
    if (active >= CChip::TYPE_ROLLER && active <= CChip::TYPE_TORNADO) {
        m_pendingItem = active;
        m_itemCell = itemCell;
    }
    return blast;
}

void CGameField::ResolveReleasedChain() {
    bool blast = TakeChainItems();
    int length = static_cast<int>(m_chain.size());
    if (length > m_longestChain) {
        m_longestChain = length;
    }
    m_chainResolved = true;
    // The figure is checked before resolution, while m_chain still holds the cells.
    CheckSpecialFigure();
    if (blast) {
        if (PlayerProfile* profile = PlayServices::CurrentProfile()) {
            profile->SetBlastChains(profile->GetBlastChains() + 1);
        }
        if (length > LONG_BLAST) {
            Scene().ShowHintMessage(MESSAGE_LONG_BLAST);
        }
        ResolveBlastChain();
    } else {
        ResolveChain();
        // Only an ordinary chain ends the first-chain lesson.
        if (m_tutorial->GetStep() == TUTORIAL_FIRST_CHAIN) {
            EndFirstChainLesson();
        }
    }
    m_inputState = INPUT_IDLE;
}

// ---- resolution ----

void CGameField::CollectChips(bool blast) {
    // Must run before the chips are killed: it reads their types, colours and marks.
    int side = m_side;
    PlayServices::PlaySound(SOUND_CHAIN_RESOLVED);
    if (CScoreKeeper* keeper = Scene().GetScoreKeeper()) {
        keeper->ScoreCluster(blast, side);
    }
    CItemScrolls* scrolls = Scene().GetItemScrolls();
    CPotion* potion = Potion();
    int counted = 0;
    auto countColour = [&](int colour) {
        if (colour < 0 || colour >= COLOURS || scrolls == nullptr) {
            return;
        }
        if (scrolls->Collected(colour, side) && potion != nullptr) {
            potion->IncreaseDrain();
        }
    };
    // A blast counts every marked cell with a chip but reports colours only for plain chips; an
    // ordinary chain counts each non-freezer cell in the chain's colour. A five-cell chain with
    // one freezer refills the potion by 4 and reports the colour 4 times.
    if (blast) {
        for (CBoardCell* cell : m_cells) {
            CChip* chip = cell->GetChip();
            if (chip == nullptr || !cell->IsMarked()) {
                continue;
            }
            ++counted;
            if (chip->GetType() == CChip::TYPE_PLAIN) {
                countColour(chip->GetColour());
            }
        }
    } else {
        for (CBoardCell* cell : m_chain) {
            if (IsFreezer(cell->GetChip())) {
                continue;
            }
            ++counted;
            countColour(ChainColour());
        }
    }
    if (potion != nullptr) {
        potion->Refill(counted);
    }
}

void CGameField::ExtendFlowPath() {
    // The flow path is the chain plus the slidable chips behind its first cell, against its first
    // step, stopped by an empty cell, a chain cell, a chip that may not slide or the board's edge.
    // For a chain A, B, C going right with slidable chips W then V left of A, the path is V, W, A,
    // B, C.
    m_flowPath = m_chain;
    if (m_chain.size() < 2) {
        return;
    }
    int direction = m_chain[0]->DirectionOf(m_chain[1]);
    if (direction < 0) {
        return;
    }
    CBoardCell* at = m_chain[0]->OppositeNeighbour(direction);
    while (at != nullptr && !at->IsInChain() && at->GetChip() != nullptr && at->GetChip()->GetRule(CChip::RULE_SLIDE)) {
        m_flowPath.insert(m_flowPath.begin(), at);
        at = at->OppositeNeighbour(direction);
    }
}

void CGameField::GiveRewardItem() {
    int n = static_cast<int>(m_chain.size());
    // The coin is drawn even when no reward follows.
    int coin = Random(0, 1);
    CBoardCell* target = nullptr;
    for (auto at = m_chain.rbegin(); at != m_chain.rend(); ++at) {
        if (!IsFreezer((*at)->GetChip())) {
            target = *at;
            break;
        }
    }
    // Freezers cannot hold the reward but do count in the length; a chain of only freezers gets
    // nothing.
    if (target == nullptr || n < SHORTEST_REWARD) {
        return;
    }
    auto below = [this](int counter) { return m_counters[counter] < RecordCap(counter); };
    int type = CChip::TYPE_COIN;
    // Five cells: star or coin on the coin; 6..7: explode or star on the coin, the other when one
    // is capped, a coin when both are; 8..9: line; 10 or more: runeweave; each falls back to a
    // coin at its cap.
    if (n == SHORTEST_REWARD) {
        type = coin == 1 && below(COUNT_STAR) ? CChip::TYPE_STAR : CChip::TYPE_COIN;
    } else if (n <= 7) {
        bool explode = below(COUNT_EXPLODE);
        bool star = below(COUNT_STAR);
        if (explode || star) {
            if (coin == 1) {
                type = explode ? CChip::TYPE_EXPLODE : CChip::TYPE_STAR;
            } else {
                type = star ? CChip::TYPE_STAR : CChip::TYPE_EXPLODE;
            }
        }
    } else if (n <= 9) {
        type = below(COUNT_LINE) ? CChip::TYPE_MATCH_LINE : CChip::TYPE_COIN;
    } else {
        type = below(COUNT_COLOUR_CLEAR) ? CChip::TYPE_RUNEWEAVE : CChip::TYPE_COIN;
    }
    // The target's chip goes with its effects, hitting its neighbours like any killed chip.
    KillChip(target, false, true);
    // CreateChip takes the cell out of the chain; the reward stays where the chain ended.
    CreateChip(target, true, type, -1);
    PlayServices::PlaySound(SOUND_REWARD);
    // The reward leaves the flow path as it left the chain, so the two still end alike when
    // ResolveChain trims trailing freezers; the kill loop no longer reaches it.
    for (auto at = m_flowPath.begin(); at != m_flowPath.end(); ++at) {
        if (*at == target) {
            m_flowPath.erase(at);
            break;
        }
    }
}

// Only freezers melt; the recount drops the full freezer's counter, while a light freezer had
// none.
void CGameField::HitFreezer(CBoardCell* cell) {
    CChip* chip = cell->GetChip();
    if (!IsFreezer(chip)) {
        return;
    }
    Count(chip, -1);
    chip->PlayFreezerKill();
    Count(chip, +1);
}

void CGameField::KillChip(CBoardCell* cell, bool fromBlast, bool withEffects) {
    CChip* chip = cell->GetChip();
    if (chip == nullptr) {
        return;
    }
    if (chip->GetType() == CChip::TYPE_COIN) {
        PlayServices::PlaySound(SOUND_COIN);
    } else if (chip->GetType() == CChip::TYPE_STAR) {
        PlayServices::PlaySound(SOUND_STAR);
    }
    if (chip->IsPhantom()) {
        PlayServices::PlaySound(SOUND_PHANTOM_GONE);
    }
    // A spell changes only the chips it names: nothing beside them takes a hit, and no shield of its
    // own wears down.
    CMagicScroll* scroll = CMagicScroll::GetInstance();
    const bool spellSelected = scroll != nullptr && scroll->GetSelected() >= 0;
    // Each neighbour takes at most one hit a frame: a metal shield beside three chips killed in
    // one resolution goes from 10 to 15 only once.
    if (!spellSelected) {
        for (CBoardCell* neighbour : cell->GetNeighbours()) {
            if (CChip* other = neighbour->GetChip()) {
                HitChip(other, true);
            }
        }
    }
    if (fromBlast && !spellSelected) {
        // A shield in a blast wears down hit by hit; a refused hit (one a frame) ends it, so a metal
        // shield can never hold the loop.
        while (chip->GetType() == CChip::TYPE_WOODEN_SHIELD || chip->GetType() == CChip::TYPE_METAL_SHIELD ||
               chip->GetType() == CChip::TYPE_METAL_SHIELD_HIT) {
            if (!HitChip(chip, true)) {
                break;
            }
        }
    }
    if (withEffects) {
        ShowOnce(cell, ANIM_KILL);
        if (cell->IsExplosionCentre()) {
            ShowOnce(cell, ANIM_EXPLODE);
        }
    }
    // Uncounted before the cell lets the chip go.
    Count(chip, -1);
    cell->SetChip(nullptr);
    // A mana mark pays one mana to the side in turn at the cell, returns the tile to its normal
    // part, hides the tile's second child and is then cleared.
    if (withEffects && cell->HasManaMark()) {
        if (IInGameParts* parts = Scene().GetParts()) {
            parts->AddMana(m_side, 1, cell->GetX(), cell->GetY());
        }
        CFAnimation* tile = TileOf(cell);
        if (tile != nullptr) {
            tile->PlayPart("normal", false);
            if (tile->CountSubstituted(0) > 1) {
                tile->GetSubstituted(0, 1)->SetVisible(false, true);
            }
        }
        cell->SetManaMark(false);
    }
}

void CGameField::ResolveChain() {
    // Chains of 7..9 set the praise state; 10 or more a random cheer and hint message 2 for
    // 10..11, 3 for 12..13, 4 beyond.
    int n = static_cast<int>(m_chain.size());
    CPlayScene& scene = Scene();
    if (n >= 7 && n <= 9) {
        scene.SetHintState(HINT_STATE_PRAISE);
    } else if (n >= 10) {
        scene.SetHintState(Random(HINT_STATE_CHEER_FIRST, HINT_STATE_CHEER_LAST));
    }
    if (n >= 10) {
        scene.QueueHintMessage(n <= 11 ? 2 : (n <= 13 ? 3 : 4));
    }
    // Collect first, while every chain chip is still in place; then the flow path and the reward,
    // which changes the chain.
    CollectChips(false);
    m_lastReleaseCell = nullptr;
    m_pressedCell = nullptr;
    m_confirm = false;
    ExtendFlowPath();
    GiveRewardItem();
    // Freezers at the chain's end stay where they are: the flow stops before them.
    std::vector<CBoardCell*> flowing = m_chain;
    while (!flowing.empty() && !m_flowPath.empty() && IsFreezer(flowing.back()->GetChip())) {
        flowing.pop_back();
        m_flowPath.pop_back();
    }
    // Kills run from the chain's end back to its start; freezers melt in place instead of going.
    while (!m_chain.empty()) {
        CBoardCell* cell = m_chain.back();
        RemoveFromChain(cell, false);
        m_chain.pop_back();
        if (IsFreezer(cell->GetChip())) {
            HitFreezer(cell);
        } else {
            KillChip(cell, false, true);
        }
    }
    // The colours stay until a new chain starts: the score keeper reads the chain's colour in the next
    // frame to count a combo.
    SetState(STATE_COLLAPSE);
}

void CGameField::ResolveBlastChain() {
    m_lastReleaseCell = nullptr;
    m_pressedCell = nullptr;
    m_confirm = false;
    CBoardCell* centre = nullptr;
    int type = -1;
    // The first active item gives the blast's type and the first blast item or tornado its centre;
    // with one active item per chain they are the same cell.
    for (CBoardCell* cell : m_chain) {
        const CChip* chip = cell->GetChip();
        if (chip == nullptr) {
            continue;
        }
        if (type < 0 && chip->IsActiveItem()) {
            type = chip->GetType();
        }
        if (centre == nullptr && (chip->IsBlastItem() || chip->GetType() == CChip::TYPE_TORNADO)) {
            centre = cell;
        }
    }
    // Every chain cell is marked except freezers, which melt and stay.
    for (CBoardCell* cell : m_chain) {
        if (IsFreezer(cell->GetChip())) {
            HitFreezer(cell);
        } else {
            cell->SetMarked(true);
        }
    }
    auto markable = [](CBoardCell* cell) {
        return cell != nullptr && (cell->GetChip() == nullptr || cell->GetChip()->GetType() != CChip::TYPE_WALL);
    };
    // Explode: the ring around its cell, walls excepted, is marked, and every unmarked chip left
    // on the board wobbles away from the centre.
    if (centre != nullptr && type == CChip::TYPE_EXPLODE) {
        centre->SetExplosionCentre(true);
        PlayServices::PlaySound(SOUND_EXPLODE);
        for (CBoardCell* cell : RingAround(centre)) {
            if (markable(cell)) {
                cell->SetMarked(true);
            }
        }
        for (CBoardCell* cell : m_cells) {
            if (!cell->IsMarked() && cell->GetChip() != nullptr) {
                cell->GetChip()->StartWobble(centre->GetX(), centre->GetY());
            }
        }
    } else if (centre != nullptr && type == CChip::TYPE_MATCH_LINE) {
        // Match line: a ray from the centre through each neighbour, on to the board's edge.
        PlayServices::PlaySound(SOUND_BLAST);
        for (CBoardCell* neighbour : centre->GetNeighbours()) {
            int direction = centre->DirectionOf(neighbour);
            // The ray passes through walls without taking them.
            for (CBoardCell* at = neighbour; at != nullptr;
                 at = direction >= 0 ? at->NeighbourAt(direction) : nullptr) {
                if (markable(at)) {
                    at->SetMarked(true);
                }
            }
        }
    } else if (type == CChip::TYPE_RUNEWEAVE) {
        // Runeweave: every plain chip of ChainColour() anywhere on the board.
        PlayServices::PlaySound(SOUND_BLAST);
        int colour = ChainColour();
        for (CBoardCell* cell : m_cells) {
            const CChip* chip = cell->GetChip();
            if (chip != nullptr && chip->GetType() == CChip::TYPE_PLAIN && chip->GetColour() == colour) {
                cell->SetMarked(true);
            }
        }
    }
    // A blast leaves holes with no flow: the board refills them instead of collapsing.
    RemoveMarkedChips();
    SetState(STATE_REFILL);
}

void CGameField::RemoveMarkedChips() {
    // The chain is dropped first, hiding its marks and clearing its colours; every cell's mark and
    // centre flag is cleared after.
    StepBackTo(nullptr, false);
    CollectChips(true);
    for (CBoardCell* cell : m_cells) {
        if (cell->IsMarked() && cell->GetChip() != nullptr) {
            KillChip(cell, true, true);
        }
        cell->SetMarked(false);
        cell->SetExplosionCentre(false);
    }
}

// ---- collapse and refill ----

void CGameField::Collapse(float dt) {
    // Done when nothing is left to flow or fly: on to the pending item's effect, or back to play.
    if (m_flowPath.empty() && m_moving.empty()) {
        SetState(m_pendingItem >= 0 ? STATE_ITEM_EFFECT : STATE_PLAY);
        return;
    }
    m_collapseTimer -= dt;
    if (m_collapseTimer < 0.0f) {
        m_collapseTimer = 0.0f;
    }
    int gaps = 0;
    // Walks the path from its end, `gaps` counting the empty cells met so far. The first chip met
    // with no gap behind it ends this path's collapse. A chip with a gap behind it leaves its cell
    // and flies along the rest of the path, and the path loses its last cell, which that chip will
    // fill. An empty first cell takes a new chip, random items allowed, once per
    // COLLAPSE_STEP_SECONDS.
    for (std::size_t i = m_flowPath.size(); i-- > 0;) {
        CBoardCell* cell = m_flowPath[i];
        CChip* chip = cell->GetChip();
        if (chip != nullptr && gaps == 0) {
            m_flowPath.clear();
            break;
        }
        if (chip != nullptr) {
            MovingChip moving;
            moving.from = cell;
            // For a path A, B, C, D with C and D emptied: B flies to C then D and the path becomes
            // A, B, C; then A flies to B then C and the path becomes A, B.
            moving.path.assign(m_flowPath.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_flowPath.end());
            moving.to = moving.path.front();
            moving.path.erase(moving.path.begin());
            moving.chip = cell->TakeChip();
            moving.dirX = Sign(moving.to->GetX() - cell->GetX());
            moving.dirY = Sign(moving.to->GetY() - cell->GetY());
            m_flowPath.pop_back();
            cell->SetVisible(false);
            m_moving.push_back(std::move(moving));
            continue;
        }
        ++gaps;
        if (i == 0 && m_collapseTimer <= 0.0f) {
            m_collapseTimer = COLLAPSE_STEP_SECONDS;
            CreateChip(cell, false, -1, -1);
            PlayServices::PlaySound(SOUND_CHIP_ENTERS);
            cell->SetVisible(true);
            break;
        }
    }
    MoveChips(dt);
}

void CGameField::MoveChips(float dt) {
    for (MovingChip& moving : m_moving) {
        // Each leg covers the distance between its two cells in COLLAPSE_STEP_SECONDS, both axes
        // together: cells 60 pixels apart, a step of 0.2 s and dt 0.05 give 15 pixels a frame,
        // four frames.
        float speedX = std::fabs(moving.from->GetX() - moving.to->GetX()) * dt / COLLAPSE_STEP_SECONDS;
        float speedY = std::fabs(moving.from->GetY() - moving.to->GetY()) * dt / COLLAPSE_STEP_SECONDS;
        float x = moving.chip->GetX() + static_cast<float>(moving.dirX) * speedX;
        float y = moving.chip->GetY() + static_cast<float>(moving.dirY) * speedY;
        // Each axis stops on its target and its direction drops to 0; a leg is done when both are
        // 0.
        if ((moving.dirX > 0 && x >= moving.to->GetX()) || (moving.dirX < 0 && x <= moving.to->GetX())) {
            x = moving.to->GetX();
            moving.dirX = 0;
        }
        if ((moving.dirY > 0 && y >= moving.to->GetY()) || (moving.dirY < 0 && y <= moving.to->GetY())) {
            y = moving.to->GetY();
            moving.dirY = 0;
        }
        moving.chip->SetPos(x, y);
        // Flying chips are in no cell, so this is their only Update.
        moving.chip->Update(dt);
    }
    for (std::size_t i = 0; i < m_moving.size();) {
        MovingChip& moving = m_moving[i];
        if (moving.dirX != 0 || moving.dirY != 0) {
            ++i;
            continue;
        }
        // At the path's end the chip enters its cell; otherwise the next leg starts from the
        // reached cell.
        if (moving.path.empty()) {
            moving.chip->SetPos(moving.to->GetX(), moving.to->GetY());
            moving.to->SetChip(std::move(moving.chip));
            moving.to->SetVisible(true);
            m_moving.erase(m_moving.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        moving.from = moving.to;
        moving.to = moving.path.front();
        moving.path.erase(moving.path.begin());
        moving.dirX = Sign(moving.to->GetX() - moving.from->GetX());
        moving.dirY = Sign(moving.to->GetY() - moving.from->GetY());
        ++i;
    }
}

// Once REFILL_SECONDS pass, every empty cell gets a chip without random items, possibly a phantom
// in single levels, shown with its appearing animation.
void CGameField::Refill(float dt) {
    m_refillTimer -= dt;
    if (m_refillTimer > 0.0f) {
        return;
    }
    PlayServices::PlaySound(SOUND_CHIP_APPEARS);
    for (CBoardCell* cell : m_cells) {
        if (cell->GetChip() == nullptr) {
            CreateChip(cell, true, -1, -1);
            cell->SetVisible(true);
            ShowOnce(cell, ANIM_SHOW);
        }
    }
    SetState(m_pendingItem >= 0 ? STATE_ITEM_EFFECT : STATE_PLAY);
}

// ---- spreading ----

void CGameField::Spread() {
    // First phantoms take new colours and light freezers become full ones, which are now counted.
    for (CBoardCell* cell : m_cells) {
        CChip* chip = cell->GetChip();
        if (chip == nullptr) {
            continue;
        }
        if (chip->IsPhantom()) {
            chip->RerollColour();
        } else if (chip->GetType() == CChip::TYPE_FREEZER_LIGHT) {
            Count(chip, -1);
            chip->SetType(CChip::TYPE_FREEZER, true);
            Count(chip, +1);
        }
    }
    // Spreaders: non-phantom full freezers with at least one plain, non-phantom neighbour.
    std::vector<CBoardCell*> spreaders;
    for (CBoardCell* cell : m_cells) {
        CChip* chip = cell->GetChip();
        if (chip == nullptr || chip->IsPhantom() || chip->GetType() != CChip::TYPE_FREEZER) {
            continue;
        }
        for (CBoardCell* neighbour : cell->GetNeighbours()) {
            if (IsPlainChip(neighbour->GetChip())) {
                spreaders.push_back(cell);
                break;
            }
        }
    }
    CLevelStore* store = CLevelStore::GetInstance();
    int period = store != nullptr ? store->GetRecord().GetSpreadPeriod() : 0;
    // The counter runs over consecutive turns with a spreader and resets on a turn without; on
    // reaching the level's period a random spreader turns a random plain neighbour into a light
    // freezer. With period 3 that is every third such turn; a period below 1 is never reached.
    if (spreaders.empty()) {
        m_spreadCounter = 0;
    } else if (++m_spreadCounter == period) {
        m_spreadCounter = 0;
        CBoardCell* spreader = spreaders[static_cast<std::size_t>(Random(0, static_cast<int>(spreaders.size()) - 1))];
        std::vector<CBoardCell*> targets;
        for (CBoardCell* neighbour : spreader->GetNeighbours()) {
            if (IsPlainChip(neighbour->GetChip())) {
                targets.push_back(neighbour);
            }
        }
        // Never empty: the chosen spreader had a plain neighbour when it was listed and nothing
        // changed since.
        CBoardCell* target = targets[static_cast<std::size_t>(Random(0, static_cast<int>(targets.size()) - 1))];
        // A light freezer has no counter, so nothing is counted until it hardens on the next turn.
        target->GetChip()->SetType(CChip::TYPE_FREEZER_LIGHT, true);
    }
    // Every TURNS_PER_NEW_FREEZER turns a full freezer appears on a random plain cell while under
    // its cap.
    if (++m_turnCounter < TURNS_PER_NEW_FREEZER) {
        return;
    }
    m_turnCounter = 0;
    if (m_counters[COUNT_SPREADING_FREEZER] >= RecordCap(COUNT_SPREADING_FREEZER)) {
        return;
    }
    // The draw gives up when no plain chip is left to freeze.
    bool anyPlain = false;
    for (CBoardCell* cell : m_cells) {
        anyPlain = anyPlain || IsPlainChip(cell->GetChip());
    }
    if (!anyPlain) {
        return;
    }
    for (;;) {
        // Draws cell numbers until one holds a plain chip; numbers without a cell are drawn again.
        CBoardCell* cell = GetCell(Random(0, LevelRecord::CELL_COUNT - 1));
        if (cell != nullptr && IsPlainChip(cell->GetChip())) {
            cell->GetChip()->SetType(CChip::TYPE_FREEZER, true);
            // The chip was plain and uncounted, so only the +1 is needed.
            Count(cell->GetChip(), +1);
            return;
        }
    }
}

// ---- special figures ----

void CGameField::CheckSpecialFigure() {
    // Single levels below the first bonus level only; each level's figure is rewarded once per
    // profile.
    int level = Scene().GetLevelNumber();
    if (IsDuel() || level >= LevelNumbers::FIRST_BONUS_LEVEL) {
        return;
    }
    int figure = SpecialFigures::FigureOfLevel(level);
    PlayerProfile* profile = PlayServices::CurrentProfile();
    if (figure < 0 || profile == nullptr || profile->IsSpecialFigureFound(figure) ||
        !SpecialFigures::Matches(m_chain, figure)) {
        return;
    }
    profile->SetSpecialFigureFound(figure, true);
    profile->SetSpecialFiguresFound(profile->GetSpecialFiguresFound() + 1);
    CFMouse* mouse = CFMouse::GetInstance();
    if (IInGameParts* parts = Scene().GetParts(); parts != nullptr && mouse != nullptr) {
        // The mana rises from the pointer's position to side 0, and the points go to side 0 too.
        parts->AddMana(0, SpecialFigures::MANA, mouse->m_x, mouse->m_y);
    }
    if (CScoreKeeper* keeper = Scene().GetScoreKeeper()) {
        keeper->AddPoints(SpecialFigures::POINTS, 0);
    }
    for (CBoardCell* cell : m_chain) {
        ShowOnce(cell, ANIM_SPECIFIC);
        PlayServices::PlaySound(SpecialFigures::SOUND_FOUND);
    }
}

// ---- the level's end ----

int CGameField::DuelOutcomeFor(int aiLevel, int m0, int m1, int g0, int g1) {
    // Ties lose. Level 0 is lost when the computer's mana reaches the player's, level 2 when the
    // player has at least as many goals left as the computer, level 4 on either; any other level
    // is won. Level 4 with mana 10 against 8 and goals left 2 against 3 is won.
    switch (aiLevel) {
    case 0:
        return m1 >= m0 ? DUEL_LOST_ON_MANA : DUEL_WON;
    case 2:
        return g0 >= g1 ? DUEL_LOST_ON_GOALS : DUEL_WON;
    case 4:
        return m1 >= m0 || g0 >= g1 ? DUEL_LOST_ON_EITHER : DUEL_WON;
    default:
        return DUEL_WON;
    }
}

void CGameField::DecideDuelOutcome() {
    if (CCpuMouse* cursor = CCpuMouse::GetInstance()) {
        cursor->SetVisible(false, true);
    }
    CItemScrolls* scrolls = Scene().GetItemScrolls();
    // Mana still flying to the panel has been won: it lands before the outcome's window opens, and the
    // outcome must agree with the figures the panel and the window show.
    int m0 = Scene().GetMana(0) + Scene().GetManaInFlight(0);
    int m1 = Scene().GetMana(1) + Scene().GetManaInFlight(1);
    int g0 = scrolls != nullptr ? scrolls->TotalRemaining(0) : 0;
    int g1 = scrolls != nullptr ? scrolls->TotalRemaining(1) : 0;
    SetDuelOutcome(DuelOutcomeFor(GetAiLevel(), m0, m1, g0, g1));
}

void CGameField::OpenStatistics() {
    CPlayScene* game = &Scene();
    CScoreKeeper* keeper = Scene().GetScoreKeeper();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    CPotion* potion = Potion();
    int outcome = GetDuelOutcome();
    // A duel with no move left and no win yet: with the computer on turn the player wins on no
    // moves; otherwise the player, stuck, loses.
    if (IsDuel() && outcome != DUEL_WON && outcome != DUEL_WON_NO_MOVES && m_moveIndicator->GetCandidates().empty()) {
        outcome = m_side == 1 ? DUEL_WON_NO_MOVES : DUEL_NO_MOVES_LOST;
        SetDuelOutcome(outcome);
    }
    static constexpr const char* DUEL_WINDOWS[] = {"end_duel_w1", "end_duel_w2", "end_duel_w3", "end_duel_w4",
                                                   "end_duel_w5"};
    if (!IsDuel()) {
        OpenLevelMessage("Regular_levels_Statistics", "main");
    } else if (outcome == DUEL_WON) {
        OpenLevelMessage("Duel_levels_statistics", "main");
    } else if (outcome == DUEL_WON_NO_MOVES) {
        OpenLevelMessage(DUEL_WINDOWS[0], "continue_game");
    } else if (outcome >= DUEL_NO_MOVES_LOST && outcome <= DUEL_LOST_ON_EITHER) {
        // Lost outcomes index the window table at outcome - 1, so they must stay within 1..5 in
        // table order.
        OpenLevelMessage(DUEL_WINDOWS[outcome - 1], DUEL_WINDOWS[outcome - 1]);
    }

    int levelScore = profile != nullptr ? profile->GetTotalScore() : 0;
    int points = keeper != nullptr ? keeper->GetTotal(0) - levelScore : 0;
    int seconds = potion != nullptr ? static_cast<int>(potion->GetRunTime()) : 0;
    int combo = profile != nullptr ? profile->GetLevelHighestCombo() : 0;
    int mana = game != nullptr ? game->GetMana(0) : 0;
    m_statisticsFast = false;
    if (IsDuel()) {
        m_statistics.Fill(true,
                          {m_longestChain, m_opponent->GetLongestChain(), combo,
                           keeper != nullptr ? keeper->GetComputerHighestCombo() : 0, mana,
                           game != nullptr ? game->GetMana(1) : 0, points, keeper != nullptr ? keeper->GetTotal(1) : 0,
                           seconds, CLevelResults::DuelManaBonus(GetAiLevel())});
    } else {
        m_statistics.Fill(false, {m_longestChain, combo, mana, seconds, points});
        ShowLevelPicture();
    }
    m_statistics.WriteTexts();

    if (CItemScrolls* scrolls = Scene().GetItemScrolls()) {
        scrolls->HideScrolls();
    }
    // The board is emptied once the statistics are written: every chip is uncounted and removed,
    // and each tile's second child is hidden.
    for (CBoardCell* cell : m_cells) {
        if (CChip* chip = cell->GetChip()) {
            Count(chip, -1);
            cell->SetChip(nullptr);
        }
        CFAnimation* tile = TileOf(cell);
        if (tile != nullptr && tile->CountSubstituted(0) > 1) {
            tile->GetSubstituted(0, 1)->SetVisible(false, true);
        }
    }
}

void CGameField::ShowLevelPicture() {
    CFAnimation* layout = m_message != nullptr ? m_message->GetAnimation() : nullptr;
    if (layout == nullptr) {
        return;
    }
    // Every level picture is hidden first, so a level without one, or whose child is out of range,
    // shows none.
    layout->SetChildrenFollow(false);
    int pictures = layout->CountSubstituted(CLevelStatistics::PICTURE_OBJECT);
    for (int i = 0; i < pictures; ++i) {
        layout->GetSubstituted(CLevelStatistics::PICTURE_OBJECT, i)->SetVisible(false, true);
    }
    int child = 0;
    int frame = 0;
    int mana = 0;
    if (!CLevelStatistics::LevelPicture(Scene().GetLevelNumber(), child, frame, mana) || child >= pictures) {
        return;
    }
    CFAnimation* picture = layout->GetSubstituted(CLevelStatistics::PICTURE_OBJECT, child);
    picture->SetVisible(true, true);
    picture->SetChildrenFollow(true);
    picture->SetFrame(static_cast<float>(frame), true, false);
    CPlayScene* game = &Scene();
    // A picture that carries mana adds it to side 0's mana.
    if (mana > 0 && game != nullptr && game->GetParts() != nullptr) {
        game->GetParts()->SetMana(0, game->GetMana(0) + mana);
    }
}

void CGameField::UpdateStatistics(float dt) {
    if (m_message == nullptr) {
        return;
    }
    CFMouse* mouse = CFMouse::GetInstance();
    if (mouse != nullptr && mouse->GetLeftState() == BUTTON_PRESSED) {
        // Once clicked the rows stay fast; the window itself only hurries when it shows the statistics.
        m_statisticsFast = true;
        if (!IsDuel() || GetDuelOutcome() == DUEL_WON) {
            m_message->GetAnimation()->SetSpeed(CLICKED_WINDOW_SPEED);
        }
    }
    float step = dt;
    // Fast rows advance by a fixed step instead of the frame's time.
    if (m_statisticsFast) {
        step = IsDuel() ? CLevelStatistics::DUEL_FAST_STEP : CLevelStatistics::REGULAR_FAST_STEP;
    }
    AdvanceStatistics(step);
}

// ---- the spells, cast by the spell caster ----

void CGameField::CastSpell(int spell) {
    // The spells live in CSpellCaster; these calls pass straight through to it.
    m_spells->Cast(spell);
}
void CGameField::ResetSpellState() {
    m_spells->Reset();
}
void CGameField::ChargeSpell(int spell, int side) {
    m_spells->Charge(spell, side);
}
void CGameField::ChooseSpellColour(int colour) {
    m_spells->ChooseColour(colour);
}
CBoardCell* CGameField::BlockCell(int i) const {
    return m_spells->BlockCell(i);
}
CBoardCell* CGameField::BlockAt(const CBoardCell* cell, int i) {
    return CSpellCaster::BlockAt(cell, i);
}
float CGameField::GetSpellTimer() const {
    return m_spells->GetTimer();
}
bool CGameField::IsSpellDone() const {
    return m_spells->IsDone();
}
CBoardCell* CGameField::GetSpellFirstCell() const {
    return m_spells->GetFirstCell();
}
const std::vector<CBoardCell*>& CGameField::GetShuffleList() const {
    return m_spells->GetShuffleList();
}

// ---- the computer opponent ----

void CGameField::ChooseMove() {
    // Rules are restored before the search, so the moves follow the table and not the slide
    // SetType forces or rules changed earlier.
    m_flowPath.clear();
    RestoreRules();
    m_moveIndicator->FindMoves();
    // On the player's side the candidates only serve the hints.
    if (m_side == 0 || m_state != STATE_COMPUTER) {
        return;
    }
    m_opponent->StartTurn();
}

void CGameField::UpdateComputer(float dt) {
    // The spell caster's timer runs only while the opponent casts; the duel ends once side 1's
    // goals are done.
    if (m_opponent->IsCasting()) {
        m_spells->Tick(dt);
    }
    ComputerTurn(dt);
    if (m_state == STATE_COMPUTER && GoalsDone(1)) {
        EndLevel();
    }
}

void CGameField::ComputerTurn(float dt) {
    m_opponent->Turn(dt);
}
bool CGameField::FindSwap() {
    return m_opponent->FindSwap();
}
CBoardCell* CGameField::GetSwapCell(int i) const {
    return m_opponent->GetSwapCell(i);
}

// ---- roller, shift and tornado ----

void CGameField::StartItemEffect() {
    m_items->Start();
}
void CGameField::UpdateItemMotion(float dt) {
    m_items->Update(dt);
}

std::vector<CBoardCell*> CGameField::RingAround(const CBoardCell* centre) const {
    std::vector<CBoardCell*> ring;
    if (centre == nullptr) {
        return ring;
    }
    // The ring is the centre's neighbours plus every other cell touching at least two of them, the
    // centre itself excluded.
    const std::vector<CBoardCell*>& neighbours = centre->GetNeighbours();
    ring = neighbours;
    for (CBoardCell* cell : m_cells) {
        if (cell == centre || centre->HasNeighbour(cell)) {
            continue;
        }
        int touching = 0;
        for (const CBoardCell* neighbour : neighbours) {
            touching += neighbour->HasNeighbour(cell) ? 1 : 0;
        }
        if (touching >= 2) {
            ring.push_back(cell);
        }
    }
    return ring;
}

// ---- hints, the tutorial and the tips ----

void CGameField::BlinkNextCandidate() {
    const std::vector<MoveRecord>& candidates = m_moveIndicator->GetCandidates();
    if (candidates.empty()) {
        return;
    }
    // Candidates blink in turn; the index wraps to 0 when the list shrank or ran out.
    if (m_hintIndex < 0 || m_hintIndex >= static_cast<int>(candidates.size())) {
        m_hintIndex = 0;
    }
    const MoveRecord& candidate = candidates[static_cast<std::size_t>(m_hintIndex)];
    // The candidate's cells blink in a sweep by columns, each with its own delay.
    for (const SweepStep& step : CStarSequencer::SweepByColumns(candidate.cells)) {
        m_cellBlink->Add(step.cell->GetX(), step.cell->GetY(), step.delay);
    }
    ++m_hintIndex;
}

void CGameField::UpdateTips(float dt) {
    m_tutorial->Update(dt);
}
void CGameField::OnTutorialButton(CFObject* button, int mouseButton) {
    m_tutorial->OnButton(button, mouseButton);
}
void CGameField::EndFirstChainLesson() {
    m_tutorial->EndFirstChainLesson();
}
void CGameField::EndRecolourLesson() {
    m_tutorial->EndRecolourLesson();
}
int CGameField::GetTutorialStep() const {
    return m_tutorial->GetStep();
}
void CGameField::SetTutorialStep(int step) {
    m_tutorial->SetStep(step);
}
CFButton* CGameField::GetTutorialButton(int which) const {
    return m_tutorial->GetButton(which);
}
