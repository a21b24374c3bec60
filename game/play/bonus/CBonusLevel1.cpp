// Clear colour groups: the fill from the level, group removal, the collapse, the refill and the end test.
#include "game/play/bonus/CBonusLevel1.h"

#include <algorithm>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr int MOUSE_PRESSED = 2;
constexpr int RANDOM_COLOUR = -1;
// The lessons: the hint window and the player's once-only flag of each; the second follows the first.
constexpr int MESSAGE_GROUPS = 47;
constexpr int MESSAGE_CLOCK = 48;
constexpr int FLAG_GROUPS = 238;
constexpr int FLAG_CLOCK = 239;
constexpr int LAST_LESSON = 2;

} // namespace

bool CellYGreater::operator()(const CBoardCell* a, const CBoardCell* b) const {
    return a->GetY() > b->GetY();
}

CBonusLevel1::CBonusLevel1(CPlayScene& scene)
    : CBonusBoard(scene, BONUS_KIND, "Bonus_Level_1_statistics", "REGULAR_LEVELS_STATISTICS_1_", LAST_LESSON) {
    CLevelStore* store = CLevelStore::GetInstance();
    // Without a level store every goal colour is allowed. The clamp then keeps the count in
    // 1..CItemScrolls::COLOURS, so a stored 0 becomes 1 and Refill's RandomInt(0, m_colourCount -
    // 1) always has a range.
    m_colourCount = store != nullptr ? store->GetColourCount() : CItemScrolls::COLOURS;
    m_colourCount = std::max(1, std::min(m_colourCount, CItemScrolls::COLOURS));
    CreateCellAnimations(m_layer.get(), true);
    Begin();
}

// A restart while chips fall: the falling list owns them.
CBonusLevel1::~CBonusLevel1() {
    m_falling.clear();
}

void CBonusLevel1::MakeChip(CBoardCell* cell, int code) {
    LayColourChip(cell, code);
}

void CBonusLevel1::StartGame() {
    CLevelStore* store = CLevelStore::GetInstance();
    // Cells that already hold a chip keep it. Each empty one takes the code the level record gives
    // its cell number, or a random colour when there is no level store.
    for (CBoardCell* cell : m_cells) {
        if (cell->GetChip() == nullptr) {
            MakeChip(cell, store != nullptr ? store->GetRecord().GetCellCode(cell->GetNumber()) : RANDOM_COLOUR);
        }
    }
    PlayServices::PlaySound(SOUND_BOARD_FILLED);
}

void CBonusLevel1::FloodFill(CBoardCell* cell) {
    // The cell must hold a chip, since its colour is compared with its neighbours'. The mark
    // counts the cell once and keeps the recursion from coming back to it.
    cell->SetMarked(true);
    ++m_groupSize;
    for (CBoardCell* neighbour : cell->GetNeighbours()) {
        if (!neighbour->IsMarked() && neighbour->GetChip() != nullptr &&
            neighbour->GetChip()->GetColour() == cell->GetChip()->GetColour()) {
            FloodFill(neighbour);
        }
    }
}

bool CBonusLevel1::AnyGroupLeft() {
    // Marks are kept across this loop, so each group is counted in full only from the first of its
    // cells met. A later cell of the same group finds its neighbours marked and counts 1, which
    // can never reach MIN_GROUP.
    bool left = false;
    for (CBoardCell* cell : m_cells) {
        if (cell->GetChip() == nullptr) {
            continue;
        }
        m_groupSize = 0;
        FloodFill(cell);
        left = left || m_groupSize >= MIN_GROUP;
    }
    for (CBoardCell* cell : m_cells) {
        cell->SetMarked(false);
    }
    return left;
}

void CBonusLevel1::UpdateGame(float) {
    CBoardCell* clicked = m_cellUnderMouse;
    if (ButtonState() != MOUSE_PRESSED || clicked == nullptr || clicked->GetChip() == nullptr) {
        return;
    }
    // The flood fill marks the clicked group. The loop below clears each mark and removes the
    // chips only when the group reached MIN_GROUP: a group of 4 gives 4 goal collections and 4 x
    // POINTS_PER_CHIP = 20 points.
    m_groupSize = 0;
    FloodFill(clicked);
    CItemScrolls* scrolls = Scrolls();
    CScoreKeeper* keeper = Scene().GetScoreKeeper();
    for (CBoardCell* cell : m_cells) {
        if (!cell->IsMarked() || cell->GetChip() == nullptr) {
            continue;
        }
        cell->SetMarked(false);
        if (m_groupSize < MIN_GROUP) {
            continue;
        }
        if (scrolls != nullptr) {
            scrolls->Collected(cell->GetChip()->GetColour(), 0);
        }
        if (keeper != nullptr) {
            keeper->AddPoints(POINTS_PER_CHIP, 0);
        }
        PlayOnce(GetKillItem(cell->GetNumber()));
        cell->SetChip(nullptr);
    }
    if (m_groupSize >= MIN_GROUP) {
        PlayServices::PlaySound(SOUND_GROUP_REMOVED);
    }
    // Even a group too small to remove enters the falling state, where the settle, the refill and
    // the end test run.
    CollapseStep();
}

CBoardCell* CBonusLevel1::CellAbove(const CBoardCell* cell) const {
    // First and last are the upper neighbours (smaller y) in neighbour order. With fewer than two
    // distinct ones, as on an upper edge of the diamond, nothing lies straight above, and only
    // Refill fills the cell.
    CBoardCell* first = nullptr;
    CBoardCell* last = nullptr;
    for (CBoardCell* neighbour : cell->GetNeighbours()) {
        if (neighbour->GetY() < cell->GetY()) {
            if (first == nullptr) {
                first = neighbour;
            }
            last = neighbour;
        }
    }
    if (first == nullptr || first == last) {
        return nullptr;
    }
    // The cell above is the other cell next to both upper neighbours; `cell` itself is next to
    // both and is skipped.
    for (CBoardCell* candidate : first->GetNeighbours()) {
        if (candidate != cell && last->HasNeighbour(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

bool CBonusLevel1::CollapseStep() {
    std::vector<CBoardCell*> order = m_cells;
    // Lowest cells come first, so gaps near the bottom take their chips before higher cells are
    // looked at; each falling chip moves one cell per pass.
    std::stable_sort(order.begin(), order.end(), CellYGreater());
    bool moved = false;
    for (CBoardCell* cell : order) {
        if (cell->GetChip() != nullptr) {
            continue;
        }
        CBoardCell* above = CellAbove(cell);
        if (above != nullptr && above->GetChip() != nullptr) {
            m_falling.push_back(FallingChip{above->TakeChip(), cell});
            moved = true;
        }
    }
    // The state is entered whether or not anything moved; UpdateFalling decides what follows.
    SetState(STATE_FALLING);
    return moved;
}

void CBonusLevel1::Refill() {
    // With more than one colour, two distinct colours are drawn, and each empty cell takes either
    // of them with even odds.
    int a = PlayServices::RandomInt(0, m_colourCount - 1);
    int b = a;
    // One colour only cannot give two; the refill then uses it alone.
    while (m_colourCount > 1 && b == a) {
        b = PlayServices::RandomInt(0, m_colourCount - 1);
    }
    for (CBoardCell* cell : m_cells) {
        if (cell->GetChip() == nullptr) {
            MakeChip(cell, PlayServices::RandomInt(0, 1) == 0 ? a : b);
        }
    }
}

void CBonusLevel1::UpdateFalling(float dt) {
    // Entries whose chip landed in an earlier frame are dropped first.
    m_falling.erase(std::remove_if(m_falling.begin(), m_falling.end(),
                                   [](const FallingChip& falling) { return falling.chip == nullptr; }),
                    m_falling.end());
    if (!m_falling.empty()) {
        // At 300 px/s and dt = 0.02 s a chip moves 6 px a frame. In the frame where that step
        // would pass the target cell's y, the chip is put in the cell and snapped to the cell's
        // place.
        float step = FALL_SPEED * dt;
        for (FallingChip& falling : m_falling) {
            CChip* chip = falling.chip.get();
            if (chip->GetY() + step <= falling.target->GetY()) {
                chip->SetPos(chip->GetX(), chip->GetY() + step);
            } else {
                falling.target->SetChip(std::move(falling.chip));
                chip->SetPos(falling.target->GetX(), falling.target->GetY());
            }
        }
        return;
    }
    // Another pass is made only once every chip has landed. When it moves nothing, the board has
    // settled and the refill and the end test run.
    if (CollapseStep()) {
        return;
    }
    if (m_groupSize >= MIN_GROUP) {
        PlayServices::PlaySound(SOUND_BOARD_FILLED);
    }
    Refill();
    CItemScrolls* scrolls = Scrolls();
    bool goalsMet = scrolls != nullptr && scrolls->AllDone(0);
    // The game ends when the refilled board has no removable group or the goal panel reports every
    // goal met; otherwise play resumes.
    SetState(!AnyGroupLeft() || goalsMet ? STATE_LEVEL_END : STATE_PLAY);
}

void CBonusLevel1::UpdateOwnState(float dt) {
    if (m_state == STATE_FALLING) {
        UpdateFalling(dt);
    }
}

void CBonusLevel1::UpdateLayers(float dt) {
    for (CBoardCell* cell : m_cells) {
        if (cell->GetChip() != nullptr) {
            cell->GetChip()->Update(dt);
        }
    }
    for (FallingChip& falling : m_falling) {
        if (falling.chip != nullptr) {
            falling.chip->Update(dt);
        }
    }
    CBonusBoard::UpdateLayers(dt);
}

void CBonusLevel1::RenderPieces() {
    for (CBoardCell* cell : m_cells) {
        if (cell->IsVisible() && cell->GetChip() != nullptr) {
            cell->GetChip()->Render();
        }
    }
    for (FallingChip& falling : m_falling) {
        if (falling.chip != nullptr) {
            falling.chip->Render();
        }
    }
    m_layer->Render();
}

int CBonusLevel1::FillStatistics() {
    int seconds = SecondsLeft();
    // Two mana per second left on the potion: 40 seconds give 80, shown in row 1, while row 0
    // counts the seconds as a time.
    int result = std::max(0, 2 * seconds);
    SetRow(0, COUNT_SECONDS, seconds, true);
    SetRow(1, COUNT_SECONDS, result, false);
    return result;
}

void CBonusLevel1::GetTutorialRows(TutorialRow* rows, int* count) {
    PlayerProfile* profile = PlayServices::CurrentProfile();
    // The second lesson is due only once the profile shows the first as seen. The first is always
    // due and points its arrow at cell ARROW_CELL.
    bool firstShown = profile != nullptr && profile->GetOneTimeFlag(FLAG_GROUPS);
    rows[0] = TutorialRow{MESSAGE_GROUPS, FLAG_GROUPS, true, "arrow_tutorial", ARROW_CELL};
    rows[1] = TutorialRow{MESSAGE_CLOCK, FLAG_CLOCK, firstShown, nullptr, 0};
    *count = 2;
}
