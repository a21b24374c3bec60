// The level base: cells from the board layout, hover, the field's spiral walks and the common states.
#include "game/play/CLevelBase.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFMouse.h"
#include "engine/core/CFSound.h"
#include "engine/core/CScreenQueue.h"
#include "engine/core/ScreenSpace.h"
#include "game/play/CBoardCell.h"
#include "game/play/CBoardMessage.h"
#include "game/play/CChip.h"
#include "game/play/CGameProcess.h"
#include "game/play/CInGameParts.h"
#include "game/play/CLevelStore.h"
#include "game/play/CPotion.h"
#include "game/play/CProfileStore.h"
#include "game/play/CScoreKeeper.h"
#include "game/play/CPlayScene.h"
#include "game/play/PlayServices.h"
#include "game/play/PlayerProfile.h"

namespace {

constexpr int HINT_STATE_INTRO = 5;
constexpr int HINT_STATE_CHAPTER_END = 15;
constexpr int HINT_STATE_PRAISE_FIRST = 16;
constexpr int HINT_STATE_PRAISE_LAST = 17;
constexpr int HINT_STATE_BEFORE_END = 21;
constexpr int MESSAGE_ROUND = 1;
constexpr int MESSAGE_LEVEL_END = 11;
// A chapter ends on every tenth level up to 50: in SetState levels 10, 20, 30, 40 and 50 pass this
// test, while 45 and 60 do not.
constexpr int LEVELS_PER_CHAPTER = 10;
constexpr int LAST_CHAPTER_LEVEL = 50;
// Where the first runners start: the top, right, bottom and left cells, walking along the edges.
constexpr int RUNNER_START_DIRECTIONS[CLevelBase::RUNNERS] = {1, 2, 3, 0};

// Truncates toward zero (12.9 becomes 12, -0.5 becomes 0); cell positions and the pointer are
// compared as these whole numbers.
int Whole(float value) { return static_cast<int>(value); }

// Screen numbers for the screen queue; a chapter's song screen is SCREEN_SONGS_BASE plus the
// chapter, so level 30 leads to screen 13.
constexpr int SCREEN_MAIN_MENU = 2;
constexpr int SCREEN_ADVENTURE_MAP = 3;
constexpr int SCREEN_TROPHY_ROOM = 8;
constexpr int SCREEN_SONGS_BASE = 10;
// Total score needed to leave rank r (0..8).
constexpr int RANK_THRESHOLDS[CGameProcess::MAX_RANK] = {10000,  20000,  35000,  70000, 110000,
                                                         150000, 200000, 250000, 300000};
// Trophy thresholds in the order of the trophyWon table in StoreResults; the chain and blast tests
// need more than the value, and the figure and level counts need exactly the value.
constexpr int TROPHY_COMBO = 5;
constexpr int TROPHY_CHAIN = 15;
constexpr int TROPHY_BLAST_CHAINS = 100;
constexpr int TROPHY_FIGURES = 4;
constexpr int TROPHY_BONUS_LEVELS = 5;
constexpr int TROPHY_REGULAR_LEVELS = 50;
// Medal thresholds, four per group: medal k is a figure count, 4 + k a run of levels without a low
// potion, 8 + k a run without a spell.
constexpr int MEDAL_FIGURES[4] = {1, 2, 3, 4};
constexpr int MEDAL_NO_LOW_POTION[4] = {10, 20, 30, 50};
constexpr int MEDAL_NO_SPELL[4] = {10, 15, 20, 30};
// Music volume under a notice window.
constexpr int MUSIC_DUCKED = 10;
constexpr float MUSIC_DUCK_FADE = 0.5f;

// Without an engine or a screen queue the request is dropped.
void RequestScreen(int screen) {
    CFEngine* engine = CFEngine::GetExisting();
    if (engine != nullptr && engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(screen);
    }
}

// Quiets the music under a notice window.
void DuckMusic() {
    CFEngine* engine = CFEngine::GetExisting();
    CFSound* sound = engine != nullptr ? engine->GetSound() : nullptr;
    // Only lowers the volume: music already at or below MUSIC_DUCKED is left as it is, so a second
    // notice does not start another fade.
    if (sound != nullptr && sound->GetMusicVolume() > MUSIC_DUCKED) {
        sound->SetMusicVolume(MUSIC_DUCKED, MUSIC_DUCK_FADE);
    }
}

// Mana the winner of a duel takes home, by the computer's strength.
int DuelBonus(int aiLevel) {
    // Level 0 gives 100 and level 2 gives 150; any other value, 1 included, gives 250.
    switch (aiLevel) {
    case 0: return 100;
    case 2: return 150;
    default: return 250;
    }
}

// 10, 20 and 50 are chapter ends; 0, 15 and any number past LAST_REGULAR_LEVEL are not.
bool IsChapterEnd(int level) {
    return level > 0 && level <= CGameProcess::LAST_REGULAR_LEVEL && level % 10 == 0;
}

// The per-level pause switch of the potion; nothing without an in-game screen.
void SetPotionPaused(bool paused) {
    CGameProcess* game = CGameProcess::GetInstance();
    if (game != nullptr) {
        game->SetPotionPaused(paused);
    }
}

} // namespace

// The layout animation is built on m_layoutLayer, so that member has to be initialised before
// m_layout. Its objects are the board's cell places, which BuildCells reads later. The profile's
// per-level combo, chain and potion-filled records are zeroed here so that the trophy tests in
// StoreResults see this level only.
CLevelBase::CLevelBase()
    : m_engine(CFEngine::GetExisting()), m_layer(new CFAnimationLayer()), m_layoutLayer(new CFAnimationLayer()),
      m_layout(new CFAnimation(m_layoutLayer, NO_POSITION, NO_POSITION)) {
    if (CFResource* resources = PlayServices::Resources()) {
        m_layout->Load(resources, "Field", "cell");
    }
    m_layout->SetVisible(true, false);
    if (PlayerProfile* profile = PlayServices::CurrentProfile()) {
        profile->SetLevelHighestCombo(0);
        profile->SetLevelLongestChain(0);
        profile->SetPotionFilled(false);
    }
    ResetRunners();
}

// Stops every sound when the board goes. Each cell owns its chip, which is deleted just before the
// cell; the layout animation goes before the layers it was made on.
CLevelBase::~CLevelBase() {
    if (m_engine != nullptr && m_engine->GetSound() != nullptr) {
        m_engine->GetSound()->StopAll();
    }
    for (CBoardCell* cell : m_cells) {
        delete cell->GetChip();
        delete cell;
    }
    m_cells.clear();
    delete m_message;
    delete m_layout;
    delete m_layer;
    delete m_layoutLayer;
}

CBoardCell* CLevelBase::GetCell(int number) const {
    // Any number outside 0..size-1, negatives included, gives null instead of reaching past the
    // vector.
    return number >= 0 && number < static_cast<int>(m_cells.size()) ? m_cells[static_cast<std::size_t>(number)]
                                                                      : nullptr;
}

// Digs three levels into part 0 of the background: its second sub-animation, that one's first, and
// that one's first again. The result is null as soon as any level is missing or has too few
// sub-animations.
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

void CLevelBase::ResetRunners() {
    // Each walk starts over with no cell and its edge direction, and the step count and phase
    // restart from the first spiral leg; a zero m_stepTimer lets the next frame step at once.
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

// Makes one cell per layout object at that object's top-left, with its tile hidden, and notes the
// extreme cells the runners start from. Ties keep the first top or left cell (strict <) but the
// last bottom or right cell (>=). Each outline is a diamond reaching OUTLINE_HALF out from the
// position along both axes.
void CLevelBase::BuildCells() {
    m_topCell = m_bottomCell = m_leftCell = m_rightCell = nullptr;
    ResetRunners();
    int parts = m_layout->GetObjectCount();
    for (int i = 0; i < parts; ++i) {
        CBoardCell* cell = new CBoardCell();
        CFVector at = m_layout->GetObjectTopLeft(i, 0);
        cell->SetPosition(at.x, at.y);
        CFAnimation* animation = m_layout->CountSubstituted(i) > 0 ? m_layout->GetSubstituted(i, 0) : nullptr;
        if (animation != nullptr) {
            animation->SetVisible(false, true);
        }
        cell->SetAnimation(animation);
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
        CellPoint outline[CBoardCell::OUTLINE_POINTS] = {
            {x - OUTLINE_HALF, y}, {x, y - OUTLINE_HALF}, {x + OUTLINE_HALF, y}, {x, y + OUTLINE_HALF}};
        cell->SetOutline(outline);
        cell->SetNumber(i);
        m_cells.push_back(cell);
    }

    // Links every pair closer than LINK_DISTANCE on both axes, up to MAX_NEIGHBOURS per cell. The
    // direction comes from b's offset: 0 when b has larger x and smaller y, 1 larger x and larger
    // y, 2 smaller x and larger y, 3 smaller x and smaller y. An x offset within DIRECTION_SLACK
    // or a zero y offset links with NO_DIRECTION. Example: a at (100,100) and b at (130,80) give
    // dx -30 and dy 20, so direction 0, provided the slack is below 30 and the link distance above
    // 30.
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

void CLevelBase::UpdateHover() {
    m_cellUnderMouse = nullptr;
    CFMouse* mouse = CFMouse::GetInstance();
    if (mouse == nullptr) {
        return;
    }
    // The first cell in m_cells order whose outline holds the pointer wins; with no mouse, or no
    // such cell, the hover stays null.
    int x = Whole(mouse->m_x);
    int y = Whole(mouse->m_y);
    for (CBoardCell* cell : m_cells) {
        if (cell->Contains(x, y)) {
            m_cellUnderMouse = cell;
            return;
        }
    }
}

void CLevelBase::StepRunners(Runner* runners, CBoardCell** reached) {
    // Start cells pair with RUNNER_START_DIRECTIONS by index: top, right, bottom, left.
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

// Counts one step of a walk. When a leg's steps run out, every runner turns to the next direction
// (3 wraps to 0) and the next leg's length is loaded. After the last leg stepsLeft stays 0, which
// the callers test to stop walking. Example: a leg of 2 steps turns on the second call.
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

// A cell's tile is the first sub-animation of its layout part; the result is null for a null cell
// or an empty part.
CFAnimation* CLevelBase::TileOf(const CBoardCell* cell) {
    CFAnimation* animation = cell != nullptr ? cell->GetAnimation() : nullptr;
    return animation != nullptr && animation->CountSubstituted(0) > 0 ? animation->GetSubstituted(0, 0) : nullptr;
}

// Steps at most once per STEP_SECONDS: while the timer is positive it only counts down, and any
// time left over past zero is dropped. The second walk, over the mana cells, waits until the first
// has finished MANA_RUNNER_DELAY legs, then runs on its own counters in the same tick.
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
    if (m_manaRunnersOn != 0 && m_manaStepsLeft != 0 && m_phase >= MANA_RUNNER_DELAY) {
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
            // The tile's second sub-animation is the mana marker; it is shown and started only
            // when present.
            if (tile->CountSubstituted(0) > 1) {
                CFAnimation* marker = tile->GetSubstituted(0, 1);
                marker->SetVisible(true, false);
                marker->Play(true);
            }
        }
        CountStep(m_manaRunners, m_manaStepsLeft, m_manaPhase);
    }
}

// Walks the same runners as the appearing walk, which ends with m_stepsLeft at 0, so ResetRunners
// or RestartSpiral has to run in between or this returns at once. Each reached cell is hidden, and
// its tile plays the out part that matches its mana mark.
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

// Does nothing on the base board.
void CLevelBase::ReplaceChip(CBoardCell*, int) {}

void CLevelBase::RestartSpiral() { ResetRunners(); }

// Stores the state first, then runs that state's entry work; states not listed only change
// m_state.
void CLevelBase::SetState(int state) {
    m_state = state;
    CPlayScene* scene = CPlayScene::GetCurrent();
    CFAnimation* framePart = FramePart(m_frameAnimation);
    switch (state) {
    case STATE_INTRO:
        if (scene != nullptr) {
            scene->SetHintState(HINT_STATE_INTRO);
        }
        m_stepTimer = STEP_SECONDS;
        break;
    case STATE_HIDE_FRAME:
        if (framePart != nullptr) {
            framePart->SetVisible(false, true);
        }
        break;
    case STATE_PLAY:
        SetPotionPaused(false);
        // The round greeting is given once per flag, which is cleared before the hint message is
        // queued.
        if (m_greetingOwed != 0) {
            m_greetingOwed = 0;
            if (scene != nullptr) {
                scene->SetHintState(HINT_STATE_PRAISE_FIRST);
                scene->QueueHintMessage(MESSAGE_ROUND);
            }
        }
        break;
    case STATE_LEVEL_END: {
        SetPotionPaused(true);
        if (scene != nullptr) {
            // The before-end state is in force while the window is closed and the level-end
            // message queued. It is then replaced by the chapter-end state on levels 10, 20 and so
            // on up to 50, or else by a random state between the two praise bounds.
            scene->SetHintState(HINT_STATE_BEFORE_END);
            scene->CloseHintWindow();
            scene->QueueHintMessage(MESSAGE_LEVEL_END);
            int level = CGameProcess::GetCurrentLevel();
            if (level > 0 && level <= LAST_CHAPTER_LEVEL && level % LEVELS_PER_CHAPTER == 0) {
                scene->SetHintState(HINT_STATE_CHAPTER_END);
            } else {
                scene->SetHintState(PlayServices::RandomInt(HINT_STATE_PRAISE_FIRST, HINT_STATE_PRAISE_LAST));
            }
        }
        if (framePart != nullptr) {
            framePart->SetVisible(true, true);
        }
        break;
    }
    case STATE_AFTER_LEVEL: {
        CGameProcess* game = CGameProcess::GetInstance();
        // A duel with a nonzero outcome stores nothing; every other case records the results.
        if (!(game != nullptr && game->IsDuel() && m_duelOutcome != 0)) {
            StoreResults();
        }
        break;
    }
    default:
        break;
    }
}

// ---- the end of the level ----

CPotion* CLevelBase::Potion() {
    // Null when there is no screen or when its parts are not CInGameParts, as happens in a game
    // with another parts builder.
    CGameProcess* game = CGameProcess::GetInstance();
    auto* parts = game != nullptr ? dynamic_cast<CInGameParts*>(game->GetParts()) : nullptr;
    return parts != nullptr ? parts->GetPotion() : nullptr;
}

CManaIndicator* CLevelBase::ManaIndicator() {
    CGameProcess* game = CGameProcess::GetInstance();
    auto* parts = game != nullptr ? dynamic_cast<CInGameParts*>(game->GetParts()) : nullptr;
    return parts != nullptr ? parts->GetManaIndicator() : nullptr;
}

// Takes the new message and deletes the old one; passing the current one again keeps it alive, and
// passing null just deletes it.
void CLevelBase::SetMessage(CBoardMessage* message) {
    if (message != m_message) {
        delete m_message;
        m_message = message;
    }
}

bool CLevelBase::IsNewTrophy(int trophy) const {
    return trophy >= 0 && trophy < TROPHY_COUNT && m_newTrophies[trophy] != 0;
}

bool CLevelBase::IsNewMedal(int medal) const { return medal >= 0 && medal < MEDAL_COUNT && m_newMedals[medal] != 0; }

// Clears the previous level's new-trophy and new-medal flags first, so without a profile nothing
// is announced. Score and mana come from side 0 of the score keeper and the parts, falling back on
// the profile's stored values.
void CLevelBase::StoreResults() {
    for (std::uint8_t& flag : m_newTrophies) {
        flag = 0;
    }
    for (std::uint8_t& flag : m_newMedals) {
        flag = 0;
    }
    PlayerProfile* p = PlayServices::CurrentProfile();
    if (p == nullptr) {
        return;
    }
    CGameProcess* game = CGameProcess::GetInstance();
    CScoreKeeper* keeper = game != nullptr ? game->GetScoreKeeper() : nullptr;
    int score = keeper != nullptr ? keeper->GetTotal(0) : p->GetTotalScore();
    int mana = game != nullptr ? game->GetMana(0) : p->GetLastMana();
    if (game != nullptr && game->IsDuel()) {
        // Duel outcomes 0 and 1 store the mana plus the bonus, so 40 mana against level 2 stores
        // 190; other outcomes store nothing.
        if (m_duelOutcome == 0 || m_duelOutcome == 1) {
            p->SetLastMana(mana + DuelBonus(m_aiLevel));
            p->SetTotalScore(score);
        }
        return;
    }
    int level = CGameProcess::GetCurrentLevel();
    CLevelStore* store = CLevelStore::GetInstance();
    bool regular = store == nullptr || store->GetRecord().GetBonusKind() == 0;
    int bonusNumber = level - CGameProcess::LAST_REGULAR_LEVEL;
    bool countsBonus = !regular && !CGameProcess::IsFromBonusSelector();
    // A level counts as first finished while the profile has completed fewer levels than its
    // number: with 7 completed, level 8 counts and level 5 does not. A bonus level is counted the
    // same way by its number past LAST_REGULAR_LEVEL, and never when it was started from the bonus
    // selector.
    bool firstRegular = regular && p->GetRegularLevelsCompleted() < level;
    bool firstBonus = countsBonus && p->GetBonusLevelsCompleted() < bonusNumber;
    if (firstRegular) {
        p->SetLastFirstCompletion(level - 1);
        p->SetRegularProgress(p->GetRegularProgress() + 1);
    } else if (firstBonus) {
        p->SetLastFirstCompletion(level - 1);
        p->SetBonusProgress(p->GetBonusProgress() + 1);
    }
    p->SetTotalScore(score);
    p->SetLastMana(mana);
    // May climb several ranks at once: rank 0 with 40000 points passes 10000, 20000 and 35000 and
    // ends at rank 3. MAX_RANK stops the climb before RANK_THRESHOLDS runs out.
    while (p->GetRank() < CGameProcess::MAX_RANK && p->GetTotalScore() >= RANK_THRESHOLDS[p->GetRank()]) {
        p->SetRank(p->GetRank() + 1);
        m_rankChanged = 1;
        m_noticePending = 1;
    }
    // The completed counts grow only after the first-completion tests above, which read the old
    // counts.
    if (firstRegular) {
        p->SetRegularLevelsCompleted(p->GetRegularLevelsCompleted() + 1);
    } else if (firstBonus) {
        p->SetBonusLevelsCompleted(p->GetBonusLevelsCompleted() + 1);
    }
    // The run without a low potion is tracked only on regular levels; the run without a spell is
    // tracked on every level.
    if (regular) {
        CPotion* potion = Potion();
        bool low = potion != nullptr && potion->WasLowReached();
        p->SetLevelsWithoutLowPotion(low ? 0 : p->GetLevelsWithoutLowPotion() + 1);
    }
    p->SetLevelsWithoutSpell(m_spellCast != 0 ? 0 : p->GetLevelsWithoutSpell() + 1);
    // The level's chain is folded into the profile's level record first, then the level record
    // into the lifetime one.
    if (m_longestChain > p->GetLevelLongestChain()) {
        p->SetLevelLongestChain(m_longestChain);
    }
    if (p->GetLevelLongestChain() > p->GetLongestChain()) {
        p->SetLongestChain(p->GetLevelLongestChain());
    }
    p->SetSpellsCast(p->GetSpellsCast() + m_spellsCast);

    // Each trophy is given once: an owned trophy is skipped even when its test holds again.
    const bool trophyWon[TROPHY_COUNT] = {
        p->GetLevelHighestCombo() >= TROPHY_COMBO,        p->GetLevelLongestChain() > TROPHY_CHAIN,
        p->WasPotionFilled(),                             p->GetBlastChains() > TROPHY_BLAST_CHAINS,
        p->GetSpecialFiguresFound() == TROPHY_FIGURES,    p->GetBonusLevelsCompleted() == TROPHY_BONUS_LEVELS,
        p->GetRegularLevelsCompleted() == TROPHY_REGULAR_LEVELS};
    for (int i = 0; i < TROPHY_COUNT; ++i) {
        if (!p->HasTrophy(i) && trophyWon[i]) {
            p->SetTrophy(i, true);
            m_newTrophies[i] = 1;
            m_noticePending = 1;
        }
    }
    // Medals come only from regular levels, and the equality tests award each one when its count
    // reaches the threshold exactly. MEDAL_COUNT has to cover the twelve entries filled below.
    if (regular) {
        bool medalWon[MEDAL_COUNT] = {};
        for (int k = 0; k < 4; ++k) {
            medalWon[k] = p->GetSpecialFiguresFound() == MEDAL_FIGURES[k];
            medalWon[4 + k] = p->GetLevelsWithoutLowPotion() == MEDAL_NO_LOW_POTION[k];
            medalWon[8 + k] = p->GetLevelsWithoutSpell() == MEDAL_NO_SPELL[k];
        }
        for (int i = 0; i < MEDAL_COUNT; ++i) {
            if (!p->HasMedal(i) && medalWon[i]) {
                p->SetMedal(i, true);
                m_newMedals[i] = 1;
                m_noticePending = 1;
            }
        }
    }
    // The profile store saves after every stored level.
    if (CProfileStore* profiles = CProfileStore::GetInstance()) {
        profiles->Save();
    }
}

// The module name is formatted into 48 characters and cut short if longer: "Get_Trophy_Before_%d"
// with 3 gives "Get_Trophy_Before_3". The music is ducked before the notice opens.
void CLevelBase::OpenNotice(const char* format, int number) {
    char module[48];
    std::snprintf(module, sizeof(module), format, number);
    DuckMusic();
    SetMessage(new CBoardMessage(module, "main"));
}

bool CLevelBase::RequestSongScreen() {
    int level = CGameProcess::GetCurrentLevel();
    PlayerProfile* p = PlayServices::CurrentProfile();
    CGameProcess* game = CGameProcess::GetInstance();
    // Only at a chapter end, with a profile, outside duels and while the chapter's song is unseen:
    // level 20 requests screen 12. Nothing here marks the song as seen.
    if (!IsChapterEnd(level) || p == nullptr || p->IsSongSeen(level / 10) || (game != nullptr && game->IsDuel())) {
        return false;
    }
    RequestScreen(SCREEN_SONGS_BASE + level / 10);
    return true;
}

void CLevelBase::GoOn(bool nextLevel) {
    // The restart is only requested here and is carried out later by the screen, so the level
    // number moved just after it is the one the rebuilt level uses.
    SetState(STATE_IDLE);
    if (CGameProcess* game = CGameProcess::GetInstance()) {
        game->RequestRestart();
    }
    if (nextLevel) {
        CGameProcess::NextLevelNumber();
    }
}

void CLevelBase::UpdateAfterLevel(float dt) {
    CGameProcess* game = CGameProcess::GetInstance();
    // A duel leaves at once: started from the no-moves offer it goes back to the map, outcomes 0
    // and 1 go to the main menu, and any other outcome replays the same level.
    if (game != nullptr && game->IsDuel()) {
        SetState(STATE_IDLE);
        if (CGameProcess::IsDuelFromNoMoves()) {
            RequestScreen(SCREEN_ADVENTURE_MAP);
        } else if (m_duelOutcome == 0 || m_duelOutcome == 1) {
            RequestScreen(SCREEN_MAIN_MENU);
        } else {
            GoOn(false);
        }
        return;
    }
    // An open notice runs until it closes; the next notice is considered on a later call.
    if (m_message != nullptr) {
        m_message->Update(dt);
        if (m_message->IsClosed()) {
            SetMessage(nullptr);
        }
        return;
    }
    PlayerProfile* p = PlayServices::CurrentProfile();
    // Shows one notice per call in a fixed order: the rank, then trophies from the lowest index,
    // then medals, each flag cleared as its notice opens.
    if (m_rankChanged != 0) {
        m_rankChanged = 0;
        OpenNotice("Get_Rank_Before_%d", p != nullptr ? p->GetRank() : 0);
        return;
    }
    for (int i = 0; i < TROPHY_COUNT; ++i) {
        if (m_newTrophies[i] != 0) {
            m_newTrophies[i] = 0;
            OpenNotice("Get_Trophy_Before_%d", i + 1);
            return;
        }
    }
    for (int j = 0; j < MEDAL_COUNT; ++j) {
        if (m_newMedals[j] != 0) {
            m_newMedals[j] = 0;
            OpenNotice("Get_Medal_After_%d", j + 1);
            return;
        }
    }
    // At a chapter end the song screen takes over while its song is unseen; otherwise the board
    // goes idle before the usual ending.
    if (IsChapterEnd(CGameProcess::GetCurrentLevel())) {
        if (RequestSongScreen()) {
            return;
        }
        SetState(STATE_IDLE);
    }
    // Any notice raised while storing sends play to the trophy room; a level with none goes
    // straight on to the next one.
    if (m_noticePending == 0) {
        GoOn(true);
    } else {
        RequestScreen(SCREEN_TROPHY_ROOM);
    }
}

void CLevelBase::UpdateAfterMessage(float dt) {
    // Runs the board's open message until it closes, then decides where play goes next.
    if (m_message == nullptr) {
        return;
    }
    m_message->Update(dt);
    if (!m_message->IsClosed()) {
        return;
    }
    CGameProcess* game = CGameProcess::GetInstance();
    bool duel = game != nullptr && game->IsDuel();
    if (!duel) {
        SetMessage(nullptr);
    } else if (m_duelOutcome == 0) {
        SetMessage(nullptr);
    } else if (m_duelOutcome == 1) {
        // Outcome 1 chains the duel statistics message and sets the outcome to 0, so when that
        // message closes the outcome-0 branch runs.
        SetMessage(new CBoardMessage("Duel_levels_statistics", "main"));
        m_duelOutcome = 0;
        return;
    } else {
        // Other duel outcomes read the closed message's result: nonzero leaves for the map or the
        // main menu, and zero restarts the level.
        int result = m_message->GetResult();
        SetMessage(nullptr);
        if (result != 0) {
            RequestScreen(CGameProcess::IsDuelFromNoMoves() ? SCREEN_ADVENTURE_MAP : SCREEN_MAIN_MENU);
        } else if (game != nullptr) {
            game->RequestRestart();
        }
    }
    // From the statistics state, the after-level state follows: it stores the results, and its
    // updates then run the notices.
    if (m_state == STATE_STATISTICS) {
        SetState(STATE_AFTER_LEVEL);
        return;
    }
    if (!duel && RequestSongScreen()) {
        return;
    }
    if (!duel) {
        GoOn(true);
    } else if (CGameProcess::IsDuelFromNoMoves()) {
        RequestScreen(SCREEN_ADVENTURE_MAP);
    } else if (m_duelOutcome != 0 && m_duelOutcome != 1) {
        GoOn(false);
    } else {
        RequestScreen(SCREEN_MAIN_MENU);
    }
}
