// The level base: cells from the board layout, hover, the field's spiral walks and the common states.
#include "game/play/board/CLevelBase.h"

#include <cmath>
#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFMouse.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/CLevelResults.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/IInGameParts.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr int HINT_STATE_INTRO = 5;
constexpr int HINT_STATE_CHAPTER_END = 15;
constexpr int HINT_STATE_PRAISE_FIRST = 16;
constexpr int HINT_STATE_PRAISE_LAST = 17;
constexpr int HINT_STATE_BEFORE_END = 21;
constexpr int MESSAGE_ROUND = 1;
constexpr int MESSAGE_LEVEL_END = 11;
constexpr int LEVELS_PER_CHAPTER = 10;
constexpr int LAST_CHAPTER_LEVEL = 50;
constexpr int SCREEN_MAIN_MENU = 2;
constexpr int SCREEN_MAP = 3;
constexpr int SCREEN_TROPHY_ROOM = 8;
constexpr int SCREEN_SONGS_BASE = 10;
// Music louder than this is lowered to it over DUCK_SECONDS. Music already at this volume or lower
// is left as it is.
constexpr int DUCKED_MUSIC_VOLUME = 10;
constexpr float DUCK_SECONDS = 0.5f;
// Where the first runners start: the top, right, bottom and left cells, walking along the edges.
constexpr int RUNNER_START_DIRECTIONS[CLevelBase::RUNNERS] = {1, 2, 3, 0};

// Truncates toward zero: 12.7 gives 12 and -0.5 gives 0.
int Whole(float value) {
    return static_cast<int>(value);
}

// Levels 10, 20 .. 50 close a location.
bool IsChapterEnd(int level) {
    // Level 0 and level 60 both give false, the latter because it is past LAST_CHAPTER_LEVEL.
    return level > 0 && level <= LAST_CHAPTER_LEVEL && level % LEVELS_PER_CHAPTER == 0;
}

} // namespace

// The layout animation is created on the layout layer's pointer, so that layer must exist before
// it. Without resources the layout is still made, but nothing is loaded into it.
CLevelBase::CLevelBase(CPlayScene& scene)
    : m_scene(scene), m_engine(CFEngine::GetExisting()), m_layer(std::make_unique<CFAnimationLayer>()),
      m_layoutLayer(std::make_unique<CFAnimationLayer>()),
      m_layout(std::make_unique<CFAnimation>(m_layoutLayer.get(), NO_POSITION, NO_POSITION)) {
    if (CFResource* resources = PlayServices::Resources()) {
        m_layout->Load(resources, "Field", "cell");
    }
    m_layout->SetVisible(true, false);
    // The level's own figures in the profile start from zero, so the combo, chain and potion of
    // the previous level don't carry over.
    if (PlayerProfile* profile = PlayServices::CurrentProfile()) {
        profile->SetLevelHighestCombo(0);
        profile->SetLevelLongestChain(0);
        profile->SetPotionFilled(false);
    }
    ResetRunners();
}

CLevelBase::~CLevelBase() {
    if (m_engine != nullptr && m_engine->GetSound() != nullptr) {
        // Only the board's own sounds end with it: the music and the ambience belong to the stage, and
        // the next level's music choice keeps a track that is already playing.
        m_engine->GetSound()->StopEffect(-1);
    }
    // Each cell goes with the chip it holds, in board order.
    m_cells.clear();
    for (std::unique_ptr<CBoardCell>& cell : m_ownedCells) {
        cell.reset();
    }
    m_ownedCells.clear();
    // The layout lives on its layer, so it goes first; the layers after it, in the order they were made.
    m_message.reset();
    m_layout.reset();
    m_layer.reset();
    m_layoutLayer.reset();
}

// Out-of-range numbers such as -1 or the cell count give null instead of a cell.
CBoardCell* CLevelBase::GetCell(int number) const {
    return number >= 0 && number < static_cast<int>(m_cells.size()) ? m_cells[static_cast<std::size_t>(number)]
                                                                    : nullptr;
}

// Walks down three levels of substitutes of the background: the second one of part 0, then its
// first, then that one's first. It returns null as soon as any level has too few.
CFAnimation* CLevelBase::FramePart(CFAnimation* background) {
    if (background == nullptr || background->CountSubstituted(0) < 2) {
        return nullptr;
    }
    CFAnimation* frame = background->GetSubstituted(0, 1);
    if (frame == nullptr || frame->CountSubstituted(0) < 1) {
        return nullptr;
    }
    CFAnimation* inner = frame->GetSubstituted(0, 0);
    return inner != nullptr && inner->CountSubstituted(0) >= 1 ? inner->GetSubstituted(0, 0) : nullptr;
}

// Both runner sets go back to no cell with their starting directions. The step counts and phases
// restart at the first spiral phase, and the step timer is set to zero.
void CLevelBase::ResetRunners() {
    for (int k = 0; k < RUNNERS; ++k) {
        m_runners[k] = Runner{nullptr, RUNNER_START_DIRECTIONS[k]};
        m_manaRunners[k] = Runner{nullptr, RUNNER_START_DIRECTIONS[k]};
    }
    m_stepsLeft = SPIRAL_STEPS[0];
    m_manaStepsLeft = SPIRAL_STEPS[0];
    m_phase = 0;
    m_manaPhase = 0;
    m_stepTimer = 0.0f;
}

// One cell is made per layout object, at that object's top-left. The four extreme cells are
// remembered as the runners' starting points. Neighbours are linked afterwards, once every cell
// exists.
void CLevelBase::BuildCells() {
    m_topCell = m_bottomCell = m_leftCell = m_rightCell = nullptr;
    ResetRunners();
    int parts = m_layout->GetObjectCount();
    for (int i = 0; i < parts; ++i) {
        m_ownedCells.push_back(std::make_unique<CBoardCell>());
        CBoardCell* cell = m_ownedCells.back().get();
        CFVector at = m_layout->GetObjectTopLeft(i, 0);
        cell->SetPosition(at.x, at.y);
        CFAnimation* animation = m_layout->CountSubstituted(i) > 0 ? m_layout->GetSubstituted(i, 0) : nullptr;
        if (animation != nullptr) {
            animation->SetVisible(false, true);
        }
        cell->SetAnimation(animation);
        // On ties, top and left keep the earliest cell because the test is strict, while bottom
        // and right take the latest because the test uses >=.
        if (m_topCell == nullptr || at.y < m_topCell->GetY()) {
            m_topCell = cell;
        }
        if (m_bottomCell == nullptr || at.y >= m_bottomCell->GetY()) {
            m_bottomCell = cell;
        }
        if (m_rightCell == nullptr || at.x >= m_rightCell->GetX()) {
            m_rightCell = cell;
        }
        if (m_leftCell == nullptr || at.x < m_leftCell->GetX()) {
            m_leftCell = cell;
        }
        int x = Whole(at.x);
        int y = Whole(at.y);
        // A diamond of four points, OUTLINE_HALF from the position: left, top, right and bottom.
        CellPoint outline[CBoardCell::OUTLINE_POINTS] = {
            {x - OUTLINE_HALF, y}, {x, y - OUTLINE_HALF}, {x + OUTLINE_HALF, y}, {x, y + OUTLINE_HALF}};
        cell->SetOutline(outline);
        cell->SetNumber(i);
        m_cells.push_back(cell);
    }

    // Pairs are linked when they are closer than LINK_DISTANCE on both axes, and a cell stops
    // taking links at MAX_NEIGHBOURS. With a at (100, 100) and b at (130, 80), dx is -30 and dy is
    // 20, so b gets direction 0 if DIRECTION_SLACK is under 30. A pair within the slack on x, or
    // with equal y, is still linked, but with NO_DIRECTION.
    for (CBoardCell* a : m_cells) {
        for (CBoardCell* b : m_cells) {
            if (static_cast<int>(a->GetNeighbours().size()) >= MAX_NEIGHBOURS) {
                break;
            }
            if (b == a || a->HasNeighbour(b)) {
                continue;
            }
            int dx = Whole(a->GetX()) - Whole(b->GetX());
            int dy = Whole(a->GetY()) - Whole(b->GetY());
            if (std::abs(dx) >= LINK_DISTANCE || std::abs(dy) >= LINK_DISTANCE) {
                continue;
            }
            int direction = CBoardCell::NO_DIRECTION;
            if (dx < -DIRECTION_SLACK && dy > 0) {
                direction = 0;
            } else if (dx < -DIRECTION_SLACK && dy < 0) {
                direction = 1;
            } else if (dx > DIRECTION_SLACK && dy < 0) {
                direction = 2;
            } else if (dx > DIRECTION_SLACK && dy > 0) {
                direction = 3;
            }
            a->AddNeighbour(b, direction);
        }
    }
}

// Mouse coordinates are truncated, and the first cell in board order that contains the point wins.
// Without a mouse, or with no cell under it, the hover is null.
void CLevelBase::UpdateHover() {
    m_cellUnderMouse = nullptr;
    CFMouse* mouse = CFMouse::GetInstance();
    if (mouse == nullptr) {
        return;
    }
    int x = Whole(mouse->m_x);
    int y = Whole(mouse->m_y);
    for (CBoardCell* cell : m_cells) {
        if (cell->Contains(x, y)) {
            m_cellUnderMouse = cell;
            return;
        }
    }
}

// A runner on a cell moves to that cell's neighbour in its direction. A runner that has never
// started enters at its edge cell, in the order top, right, bottom, left, matching
// RUNNER_START_DIRECTIONS. Each runner's new cell, which may be null, is written to reached.
void CLevelBase::StepRunners(Runner* runners, CBoardCell** reached) {
    CBoardCell* starts[RUNNERS] = {m_topCell, m_rightCell, m_bottomCell, m_leftCell};
    for (int k = 0; k < RUNNERS; ++k) {
        Runner& runner = runners[k];
        // A runner that stepped off a board of another shape stays off rather than starting over.
        CBoardCell* next = nullptr;
        if (runner.cell != nullptr) {
            next = runner.cell->NeighbourAt(runner.direction);
        } else if (!runner.started) {
            next = starts[k];
        }
        runner.started = true;
        runner.cell = next;
        reached[k] = next;
    }
}

// When a phase's steps run out, every runner turns by one direction and the next phase's length is
// loaded. Example: stepsLeft 1 drops to 0, direction 3 turns to 0, phase goes from 0 to 1, and
// stepsLeft becomes SPIRAL_STEPS[1]. After the last phase stepsLeft stays 0, which stops the
// walks.
void CLevelBase::CountStep(Runner* runners, int& stepsLeft, int& phase) {
    if (--stepsLeft != 0) {
        return;
    }
    for (int k = 0; k < RUNNERS; ++k) {
        runners[k].direction = (runners[k].direction + 1) % 4;
    }
    ++phase;
    if (phase < SPIRAL_PHASES) {
        stepsLeft = SPIRAL_STEPS[phase];
    }
}

CFAnimation* CLevelBase::TileOf(const CBoardCell* cell) {
    CFAnimation* animation = cell != nullptr ? cell->GetAnimation() : nullptr;
    return animation != nullptr && animation->CountSubstituted(0) > 0 ? animation->GetSubstituted(0, 0) : nullptr;
}

// At most one step per STEP_SECONDS. The frame that finishes the wait is spent on the step, and
// its overshoot of dt is dropped. The mana runners walk the same spiral, but only once the normal
// runners have reached phase MANA_RUNNER_DELAY, and they also start their tile's second substitute
// looping.
void CLevelBase::PlayFieldAppear(float dt) {
    if (m_stepTimer > 0.0f) {
        m_stepTimer -= dt;
        return;
    }
    m_stepTimer = STEP_SECONDS;
    if (m_stepsLeft != 0) {
        CBoardCell* reached[RUNNERS];
        StepRunners(m_runners, reached);
        for (CBoardCell* cell : reached) {
            CFAnimation* animation = cell != nullptr ? cell->GetAnimation() : nullptr;
            CFAnimation* tile = TileOf(cell);
            if (tile != nullptr) {
                animation->SetVisible(true, false);
                tile->SetVisible(true, false);
                tile->PlayPart("normal_blink", false);
            }
        }
        CountStep(m_runners, m_stepsLeft, m_phase);
    }
    if (m_manaRunnersOn && m_manaStepsLeft != 0 && m_phase >= MANA_RUNNER_DELAY) {
        CBoardCell* reached[RUNNERS];
        StepRunners(m_manaRunners, reached);
        for (CBoardCell* cell : reached) {
            CFAnimation* animation = cell != nullptr ? cell->GetAnimation() : nullptr;
            CFAnimation* tile = TileOf(cell);
            if (tile == nullptr) {
                continue;
            }
            animation->SetVisible(true, false);
            tile->SetVisible(true, false);
            tile->PlayPart("mana_blink", false);
            if (tile->CountSubstituted(0) > 1) {
                CFAnimation* marker = tile->GetSubstituted(0, 1);
                marker->SetVisible(true, false);
                marker->Play(true);
            }
        }
        CountStep(m_manaRunners, m_manaStepsLeft, m_manaPhase);
    }
}

// Runs the same stepping as the appearing spiral. Each reached cell is hidden, and its tile plays
// the out part that matches its mana mark.
void CLevelBase::PlayFieldDisappear(float dt) {
    if (m_stepTimer > 0.0f) {
        m_stepTimer -= dt;
        return;
    }
    m_stepTimer = STEP_SECONDS;
    if (m_stepsLeft == 0) {
        return;
    }
    CBoardCell* reached[RUNNERS];
    StepRunners(m_runners, reached);
    for (CBoardCell* cell : reached) {
        if (cell == nullptr) {
            continue;
        }
        cell->SetVisible(false);
        CFAnimation* tile = TileOf(cell);
        if (tile != nullptr) {
            tile->SetVisible(true, false);
            tile->PlayPart(cell->HasManaMark() ? "mana_out" : "normal_out", false);
        }
    }
    CountStep(m_runners, m_stepsLeft, m_phase);
}

// With mana runners on, the field counts as shown only when those later runners have finished.
// Otherwise it is shown when the normal runners have walked every phase.
bool CLevelBase::IsFieldInView() const {
    return m_manaRunnersOn ? m_manaStepsLeft == 0 && m_manaPhase == SPIRAL_PHASES
                           : m_stepsLeft == 0 && m_phase == SPIRAL_PHASES;
}

// The base board does nothing here.
void CLevelBase::ReplaceChip(CBoardCell*, int) {}

void CLevelBase::RestartSpiral() {
    ResetRunners();
}

void CLevelBase::SetState(int state) {
    m_state = state;
    CPlayScene& scene = Scene();
    CFAnimation* framePart = FramePart(m_frameAnimation);
    switch (state) {
    case STATE_INTRO:
        scene.SetHintState(HINT_STATE_INTRO);
        m_stepTimer = STEP_SECONDS;
        break;
    case STATE_HIDE_FRAME:
        if (framePart != nullptr) {
            framePart->SetVisible(false, true);
        }
        break;
    case STATE_PLAY:
        scene.SetPotionPaused(false);
        if (m_greetingOwed) {
            m_greetingOwed = false;
            scene.SetHintState(HINT_STATE_PRAISE_FIRST);
            scene.QueueHintMessage(MESSAGE_ROUND);
        }
        break;
    case STATE_LEVEL_END: {
        scene.SetPotionPaused(true);
        scene.SetHintState(HINT_STATE_BEFORE_END);
        scene.CloseHintWindow();
        scene.QueueHintMessage(MESSAGE_LEVEL_END);
        if (IsChapterEnd(scene.GetLevelNumber())) {
            scene.SetHintState(HINT_STATE_CHAPTER_END);
        } else {
            scene.SetHintState(PlayServices::RandomInt(HINT_STATE_PRAISE_FIRST, HINT_STATE_PRAISE_LAST));
        }
        if (framePart != nullptr) {
            framePart->SetVisible(true, true);
        }
        PlayServices::PlaySound(SOUND_FIELD_DISAPPEARS);
        // The disappearing spiral starts from the edges again. Its first step waits
        // DISAPPEAR_DELAY instead of a normal step.
        RestartSpiral();
        m_stepTimer = DISAPPEAR_DELAY;
        break;
    }
    case STATE_EVENT: {
        CLevelStore* store = CLevelStore::GetInstance();
        char module[32];
        // The name is built as "Event_Before_" followed by the event number, or 0 without a store.
        // snprintf truncates it to the 32-byte buffer.
        std::snprintf(module, sizeof(module), "Event_Before_%d",
                      store != nullptr ? static_cast<int>(store->GetRecord().GetEventNumber()) : 0);
        OpenLevelMessage(module, "main");
        break;
    }
    case STATE_AFTER_LEVEL:
        // A lost duel leaves nothing in the record.
        if (!(scene.IsDuel() && m_duelOutcome != 0)) {
            StoreResults();
        }
        break;
    default:
        break;
    }
}

// Returns true for a state handled here. Any other state returns false and is left to the caller.
bool CLevelBase::UpdateCommonState(float dt) {
    switch (m_state) {
    case STATE_INTRO:
        // The appear sound plays once, on the first intro frame that still owes it.
        if (m_appearSoundOwed) {
            m_appearSoundOwed = false;
            PlayServices::PlaySound(SOUND_FIELD_APPEARS);
        }
        PlayFieldAppear(dt);
        if (IsFieldInView()) {
            SetState(StateAfterIntro());
        }
        return true;
    case STATE_WAIT_CHARACTER: {
        CGiggle* giggle = Scene().GetGiggle();
        if (giggle == nullptr || giggle->IsReady()) {
            SetState(STATE_INTRO);
        }
        return true;
    }
    case STATE_EVENT:
    case STATE_DUEL_INTRO:
        if (m_message != nullptr) {
            m_message->Update(dt);
        }
        // A missing window is treated like a closed one, so the level never waits on a window that
        // failed to open.
        if (m_message == nullptr || m_message->IsClosed()) {
            CloseLevelMessage();
            SetState(STATE_WAIT_CHARACTER);
        }
        return true;
    case STATE_LEVEL_END: {
        PlayFieldDisappear(dt);
        CFAnimation* tile = TileOf(m_runners[0].cell);
        // The level waits until the spiral has ended and the first runner's last tile has stopped
        // playing. A runner that left the board has no tile and does not hold the level up.
        if (m_stepsLeft == 0 && (tile == nullptr || !tile->IsPlaying())) {
            SetState(STATE_STATISTICS);
        }
        return true;
    }
    case STATE_STATISTICS:
        if (m_message == nullptr) {
            // No window could be opened (logged when it was asked for): the level goes on as if the
            // player had closed it.
            SetState(STATE_AFTER_LEVEL);
            return true;
        }
        UpdateAfterMessage(dt);
        // UpdateAfterMessage may already have moved the level on, so the statistics only advance
        // while their state is kept.
        if (m_state == STATE_STATISTICS) {
            UpdateStatistics(dt);
        }
        return true;
    case STATE_AFTER_LEVEL:
        UpdateAfterLevel(dt);
        return true;
    default:
        return false;
    }
}

// ---- the level's end ----

void CLevelBase::StoreResults() {
    // Award flags from an earlier level are cleared first. Without a profile nothing is stored,
    // and no award window follows.
    for (bool& entry : m_newTrophies) {
        entry = false;
    }
    for (bool& entry : m_newMedals) {
        entry = false;
    }
    PlayerProfile* profile = PlayServices::CurrentProfile();
    if (profile == nullptr) {
        return;
    }
    CPlayScene& scene = Scene();
    CScoreKeeper* keeper = scene.GetScoreKeeper();
    IInGameParts* parts = scene.GetParts();
    CPotion* potion = Potion();
    CLevelStore* store = CLevelStore::GetInstance();

    LevelFigures figures;
    figures.levelNumber = scene.GetLevelNumber();
    figures.isDuel = scene.IsDuel();
    figures.duelOutcome = m_duelOutcome;
    figures.aiLevel = m_aiLevel;
    figures.bonusKind = store != nullptr ? store->GetRecord().GetBonusKind() : 0;
    figures.fromBonusSelector = scene.StartedFromBonusSelector();
    // Without a score keeper, the profile's own total is used as the level's score.
    figures.totalScore = keeper != nullptr ? keeper->GetTotal(0) : profile->GetTotalScore();
    // Without the screen's parts there is no mana to take over: the player's stays as it was.
    figures.mana = parts != nullptr ? parts->GetMana(0) : profile->GetLastMana();
    figures.potionLow = potion != nullptr && potion->WasLowReached();
    figures.spellCast = m_spellCast;
    figures.spellsCast = m_spellsCast;
    figures.longestChain = m_longestChain;

    LevelAwards awards;
    CLevelResults::Apply(*profile, figures, awards);
    // These flags are only ever raised here and never lowered. UpdateAfterLevel and
    // RequestSongOnce consume them later.
    if (awards.rankChanged) {
        m_rankChanged = true;
    }
    if (awards.noticePending) {
        m_noticePending = true;
    }
    for (int i = 0; i < PlayerProfile::TROPHY_COUNT; ++i) {
        m_newTrophies[i] = awards.newTrophies[i];
    }
    for (int i = 0; i < PlayerProfile::MEDAL_COUNT; ++i) {
        m_newMedals[i] = awards.newMedals[i];
    }
    // A won duel keeps its score and mana in memory until the next save.
    if (!figures.isDuel && CProfileStore::GetInstance() != nullptr) {
        CProfileStore::GetInstance()->Save();
    }
}

void CLevelBase::RequestScreen(int screen) {
    // Without an engine or a screen queue the request is dropped.
    if (m_engine != nullptr && m_engine->GetScreenQueue() != nullptr) {
        m_engine->GetScreenQueue()->RequestScreen(screen);
    }
}

void CLevelBase::DuckMusic() {
    CFSound* sound = m_engine != nullptr ? m_engine->GetSound() : nullptr;
    if (sound != nullptr && sound->GetMusicVolume() > DUCKED_MUSIC_VOLUME) {
        sound->SetMusicVolume(DUCKED_MUSIC_VOLUME, DUCK_SECONDS);
    }
}

CPotion* CLevelBase::Potion() const {
    IInGameParts* parts = Scene().GetParts();
    return parts != nullptr ? parts->GetPotion() : nullptr;
}

CManaIndicator* CLevelBase::ManaIndicator() const {
    IInGameParts* parts = Scene().GetParts();
    return parts != nullptr ? parts->GetManaIndicator() : nullptr;
}

void CLevelBase::CloseLevelMessage() {
    m_message.reset();
}

void CLevelBase::AdvanceStatistics(float step) {
    if (m_message == nullptr) {
        return;
    }
    // Uses the message animation's current frame to step the figures, then writes them into the
    // window's texts.
    m_statistics.Advance(step, m_message->GetAnimation()->GetCurrentFrame());
    m_statistics.WriteTexts();
}

void CLevelBase::OpenLevelMessage(const char* module, const char* effect) {
    // At most one window exists at a time, because any open one is closed first. When the effect
    // is not found, m_message stays null, and the states above treat that as closed.
    CloseLevelMessage();
    CFResource* resources = PlayServices::Resources();
    if (resources != nullptr && resources->FindEffect(module, effect) != nullptr) {
        // Each window is a module of its own that nothing else loads; loading a loaded one changes nothing.
        resources->LoadModule(module, -1);
        m_message = std::make_unique<CBoardMessage>(module, effect);
        return;
    }
    if (m_engine != nullptr && m_engine->GetHge() != nullptr) {
        char line[160];
        // The 160-byte buffer truncates a very long module name.
        std::snprintf(line, sizeof(line), "[W] Board: no window \"%s\"; the level goes on without it", module);
        m_engine->GetHge()->Log("%s", line);
    }
}

// Asks for a song screen only outside duels, only at a chapter end, and only when that song is not
// marked seen. For example, level 30 is chapter 3, which asks for screen SCREEN_SONGS_BASE + 3. A
// true result tells the caller to stop for this frame.
bool CLevelBase::RequestSongOnce() {
    int level = Scene().GetLevelNumber();
    PlayerProfile* profile = PlayServices::CurrentProfile();
    if (Scene().IsDuel() || profile == nullptr || !IsChapterEnd(level) ||
        profile->IsSongSeen(level / LEVELS_PER_CHAPTER)) {
        return false;
    }
    RequestScreen(level / LEVELS_PER_CHAPTER + SCREEN_SONGS_BASE);
    Scene().SetTrophyRoomAfterSongs(m_noticePending);
    return true;
}

void CLevelBase::UpdateAfterLevel(float dt) {
    CPlayScene& scene = Scene();
    // Duels skip the award windows entirely. A duel begun from having no moves returns to the map,
    // a won one goes to the main menu, and any other outcome restarts.
    if (scene.IsDuel()) {
        SetState(STATE_IDLE);
        if (scene.DuelStartedFromNoMoves()) {
            RequestScreen(SCREEN_MAP);
        } else if (m_duelOutcome == DUEL_WON || m_duelOutcome == DUEL_WON_NO_MOVES) {
            RequestScreen(SCREEN_MAIN_MENU);
        } else {
            scene.RequestRestart();
            SetState(STATE_IDLE);
        }
        return;
    }
    // While a window is open it runs alone. Its close takes effect the frame it happens, but the
    // next window waits for the following frame.
    if (m_message != nullptr) {
        m_message->Update(dt);
        if (m_message->IsClosed()) {
            m_message.reset();
        }
        return;
    }
    PlayerProfile* profile = PlayServices::CurrentProfile();
    char module[48];
    // One window a frame: each award window opens the frame after the previous one closed, and the
    // level only moves on once none is owed.
    if (m_rankChanged) {
        DuckMusic();
        m_rankChanged = false;
        // Rank 1 is used when there is no profile.
        std::snprintf(module, sizeof(module), "Get_Rank_Before_%d", profile != nullptr ? profile->GetRank() : 1);
        OpenLevelMessage(module, "main");
        return;
    }
    // Awards open in a fixed order: the rank first, then trophies, then medals, each in index
    // order. Trophy index 1, for example, opens "Get_Trophy_Before_2".
    for (int i = 0; i < PlayerProfile::TROPHY_COUNT; ++i) {
        if (m_newTrophies[i]) {
            DuckMusic();
            m_newTrophies[i] = false;
            std::snprintf(module, sizeof(module), "Get_Trophy_Before_%d", i + 1);
            OpenLevelMessage(module, "main");
            return;
        }
    }
    for (int j = 0; j < PlayerProfile::MEDAL_COUNT; ++j) {
        if (m_newMedals[j]) {
            DuckMusic();
            m_newMedals[j] = false;
            std::snprintf(module, sizeof(module), "Get_Medal_After_%d", j + 1);
            OpenLevelMessage(module, "main");
            return;
        }
    }
    if (RequestSongOnce()) {
        return;
    }
    SetState(STATE_IDLE);
    // A pending notice sends the player to the trophy room instead of the next level.
    if (!m_noticePending) {
        scene.RequestRestart();
        scene.MoveToNextLevel();
    } else {
        RequestScreen(SCREEN_TROPHY_ROOM);
    }
}

void CLevelBase::UpdateAfterMessage(float dt) {
    if (m_message == nullptr) {
        return;
    }
    m_message->Update(dt);
    if (!m_message->IsClosed()) {
        return;
    }
    CPlayScene& scene = Scene();
    bool duel = scene.IsDuel();
    // The result is read before the window is destroyed, since it cannot be read afterwards.
    int result = m_message->GetResult();
    m_message.reset();
    if (duel) {
        // A duel won with no moves shows its statistics window next. The outcome is turned into
        // DUEL_WON, so the close of that window takes the ordinary won path.
        if (m_duelOutcome == DUEL_WON_NO_MOVES) {
            OpenLevelMessage("Duel_levels_statistics", "main");
            m_duelOutcome = DUEL_WON;
            // The statistics of the win show next; nothing else may end them in this frame.
            return;
        }
        if (m_duelOutcome != DUEL_WON) {
            // In a lost duel, a nonzero result leaves for the map or the main menu, and a zero
            // result restarts the duel.
            if (result != 0) {
                RequestScreen(scene.DuelStartedFromNoMoves() ? SCREEN_MAP : SCREEN_MAIN_MENU);
            } else {
                scene.RequestRestart();
            }
        }
    }
    // Closing the statistics leads to the award windows of the after-level state, not straight to
    // the next level.
    if (m_state == STATE_STATISTICS) {
        SetState(STATE_AFTER_LEVEL);
        return;
    }
    if (RequestSongOnce()) {
        return;
    }
    SetState(STATE_IDLE);
    scene.RequestRestart();
    if (!duel) {
        scene.MoveToNextLevel();
    } else if (scene.DuelStartedFromNoMoves()) {
        RequestScreen(SCREEN_MAP);
    } else if (m_duelOutcome != DUEL_WON && m_duelOutcome != DUEL_WON_NO_MOVES) {
        SetState(STATE_IDLE);
    } else {
        RequestScreen(SCREEN_MAIN_MENU);
    }
}
