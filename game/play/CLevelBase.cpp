// The level base: cells from the board layout, hover, the field's spiral walks and the common states.
#include "game/play/CLevelBase.h"

#include <cmath>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/CFEngine.h"
#include "engine/core/CFMouse.h"
#include "engine/core/CFSound.h"
#include "engine/core/ScreenSpace.h"
#include "game/play/CBoardCell.h"
#include "game/play/CChip.h"
#include "game/play/CGameProcess.h"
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
constexpr int LEVELS_PER_CHAPTER = 10;
constexpr int LAST_CHAPTER_LEVEL = 50;
// Where the first runners start: the top, right, bottom and left cells, walking along the edges.
constexpr int RUNNER_START_DIRECTIONS[CLevelBase::RUNNERS] = {1, 2, 3, 0};

int Whole(float value) { return static_cast<int>(value); }

// The per-level pause switch of the potion; nothing without an in-game screen.
void SetPotionPaused(bool paused) {
    CGameProcess* game = CGameProcess::GetInstance();
    if (game != nullptr) {
        game->SetPotionPaused(paused);
    }
}

} // namespace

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

CLevelBase::~CLevelBase() {
    if (m_engine != nullptr && m_engine->GetSound() != nullptr) {
        m_engine->GetSound()->StopAll();
    }
    for (CBoardCell* cell : m_cells) {
        delete cell->GetChip();
        delete cell;
    }
    m_cells.clear();
    delete m_layout;
    delete m_layer;
    delete m_layoutLayer;
}

CBoardCell* CLevelBase::GetCell(int number) const {
    return number >= 0 && number < static_cast<int>(m_cells.size()) ? m_cells[static_cast<std::size_t>(number)]
                                                                      : nullptr;
}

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
            if (tile->CountSubstituted(0) > 1) {
                CFAnimation* marker = tile->GetSubstituted(0, 1);
                marker->SetVisible(true, false);
                marker->Play(true);
            }
        }
        CountStep(m_manaRunners, m_manaStepsLeft, m_manaPhase);
    }
}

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

void CLevelBase::ReplaceChip(CBoardCell*, int) {}

void CLevelBase::RestartSpiral() { ResetRunners(); }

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
    case STATE_AFTER_LEVEL:
        // The results of the level (statistics, rank, awards) are stored by the end-of-level flow.
        break;
    default:
        break;
    }
}
