// Score keeping: cluster and item points, reward bonuses, combos and the counting score text.
#include "game/play/board/CScoreKeeper.h"

#include <algorithm>
#include <string>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/TextUtils.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

// Clusters below this size score nothing for their size. The table below starts at this size, so a
// cluster of n cells (3..9) reads entry n - 3: for example, 5 cells give 30.
constexpr int MIN_CLUSTER = 3;
constexpr int CLUSTER_POINTS[] = {10, 20, 30, 50, 75, 100, 150}; // 3..9 cells
// From this size on the table is no longer used and each cell counts. For example, 12 cells give
// 20 × 12 = 240 points, more than the table's 150 for 9 cells.
constexpr int LONG_CLUSTER = 10;
constexpr int LONG_CLUSTER_POINTS_PER_CELL = 20;
constexpr int PHANTOM_POINTS = 100;
constexpr int WOODEN_SHIELD_POINTS = 10;
constexpr int METAL_SHIELD_POINTS = 50;
constexpr const char* SCORE_TEXT = "score_000";
constexpr int HINT_CHEER_STATE_A = 16;
constexpr int HINT_CHEER_STATE_B = 17;
// A combo of 3..6 shows hint message combo + 2 (5..8); a combo of 7 or more shows message 9.
constexpr int COMBO_MESSAGE_OFFSET = 2;
constexpr int MEGA_COMBO = 7;
constexpr int MEGA_COMBO_MESSAGE = 9;

// Points an item in a removed cluster is worth at once.
int ItemPoints(int type) {
    // Types not listed, plain chips among them, are worth nothing here; reward types are paid
    // later by RewardPoints in ApplyBonuses.
    switch (type) {
    case CChip::TYPE_ROLLER:
    case CChip::TYPE_SHIFT:
    case CChip::TYPE_FREEZER:
        return 50;
    case CChip::TYPE_TORNADO:
        return 100;
    case CChip::TYPE_HORN:
        return 200;
    default:
        return 0;
    }
}

// Points a collected reward item is worth.
int RewardPoints(int type) {
    switch (type) {
    case CChip::TYPE_COIN:
        return 50;
    case CChip::TYPE_STAR:
        return 75;
    case CChip::TYPE_EXPLODE:
    case CChip::TYPE_MATCH_LINE:
    case CChip::TYPE_RUNEWEAVE:
        return 100;
    default:
        return 0;
    }
}

// A level counts as a bonus level when its record has a non-zero bonus kind; with no level store
// it counts as regular.
bool IsBonusLevel() {
    CLevelStore* store = CLevelStore::GetInstance();
    return store != nullptr && store->GetRecord().GetBonusKind() != 0;
}

} // namespace

CScoreKeeper::CScoreKeeper(CPlayScene& scene, bool isDuel)
    : m_scene(scene), m_isDuel(isDuel), m_layer(std::make_unique<CFAnimationLayer>()) {
    SetStartScore(0);
}

CScoreKeeper::~CScoreKeeper() {
    // The popups live on the layer.
    m_popups.clear();
    m_layer.reset();
}

void CScoreKeeper::SetStartScore(int side) {
    // Only side 0 carries a score across levels; a call for any other side changes nothing.
    if (side != 0) {
        return;
    }
    PlayerProfile* profile = PlayServices::CurrentProfile();
    Side(0).runningTotal = profile != nullptr ? profile->GetTotalScore() : 0;
    m_shownScore = static_cast<float>(Side(0).runningTotal);
    UpdateScoreText();
}

void CScoreKeeper::ScoreCluster(bool fromMarks, int side) {
    // Both lists are rebuilt for each cluster. m_items gets the type of every chip in it, items or
    // not, so that ApplyBonuses can pay the rewards from it.
    m_cluster.clear();
    m_items.clear();
    if (fromMarks) {
        for (CBoardCell* cell : m_scene.GetCells()) {
            if (cell->GetChip() != nullptr && cell->IsMarked()) {
                m_cluster.push_back(cell);
            }
        }
    } else {
        m_cluster = m_scene.GetChain();
    }
    int n = static_cast<int>(m_cluster.size());
    SideRecord& record = Side(side);
    if (n >= LONG_CLUSTER) {
        record.pending += LONG_CLUSTER_POINTS_PER_CELL * n;
    } else if (n >= MIN_CLUSTER) {
        record.pending += CLUSTER_POINTS[n - MIN_CLUSTER];
    }
    // Cells without a chip add to the size points only. A phantom pays its item points, if any,
    // and 100 more.
    for (CBoardCell* cell : m_cluster) {
        CChip* chip = cell->GetChip();
        if (chip == nullptr) {
            continue;
        }
        m_items.push_back(chip->GetType());
        record.pending += ItemPoints(chip->GetType());
        if (chip->IsPhantom()) {
            record.pending += PHANTOM_POINTS;
        }
    }
}

void CScoreKeeper::ApplyBonuses(int side) {
    SideRecord& record = Side(side);
    for (int type : m_items) {
        record.pending += RewardPoints(type);
    }
    // A cluster's rewards are paid once: points that come later without a cluster of their own (a
    // shield's hit) must not pay them again.
    m_items.clear();
    if (IsBonusLevel()) {
        return;
    }
    ShowCombo(side);
    // The multiplier starts with the second chain of one colour in a row. For example, pending 100
    // at combo 2 becomes 100 + 50 × 3 = 250, and at combo 3 it becomes 300. An odd pending of 101
    // at combo 2 gives 252.5, which the cast cuts to 252.
    if (record.combo >= 2) {
        double pending = record.pending;
        record.pending = static_cast<int>(pending + pending / 2.0 * (record.combo + 1));
    }
}

void CScoreKeeper::AddPoints(int points, int side) {
    Side(side).pending += points;
}

void CScoreKeeper::AddShieldPoints(int kind, int side) {
    if (kind == CChip::TYPE_WOODEN_SHIELD) {
        Side(side).pending += WOODEN_SHIELD_POINTS;
    } else if (kind == CChip::TYPE_METAL_SHIELD) {
        Side(side).pending += METAL_SHIELD_POINTS;
    }
}

void CScoreKeeper::ShowCombo(int side) {
    SideRecord& record = Side(side);
    // With combos off for a side, its combo and last colour stay as they were.
    if (!record.comboEnabled) {
        return;
    }
    int colour = m_scene.GetChainColour();
    // A blast's chain has had its colour cleared: it neither continues a combo nor starts one that the
    // next chain could continue.
    if (colour != NO_COLOUR && colour == record.lastColour) {
        ++record.combo;
        // Cheers start at the fourth chain in a row, hint messages at the third.
        if (record.combo > 3) {
            m_scene.SetHintState(PlayServices::RandomInt(HINT_CHEER_STATE_A, HINT_CHEER_STATE_B));
        }
        if (record.combo > 2) {
            m_scene.QueueHintMessage(record.combo < MEGA_COMBO ? record.combo + COMBO_MESSAGE_OFFSET
                                                               : MEGA_COMBO_MESSAGE);
        }
        if (side == 0) {
            PlayerProfile* profile = PlayServices::CurrentProfile();
            // The player's record goes to the profile; the computer's stays in the keeper.
            if (profile != nullptr && record.combo > profile->GetLevelHighestCombo()) {
                profile->SetLevelHighestCombo(record.combo);
            }
        } else {
            m_computerHighestCombo = std::max(m_computerHighestCombo, record.combo);
        }
        PlayServices::PlaySound(SOUND_COMBO);
        // Each combo gets its own popup on the keeper's layer; Update deletes it once it stops
        // playing.
        auto popup = std::make_unique<CFAnimation>(m_layer.get(), 0.0f, 0.0f);
        popup->Load(PlayServices::Resources(), "Field", "combo");
        popup->SetVisible(true, true);
        CBoardCell* end = m_scene.GetChainEnd();
        if (end != nullptr) {
            // The chain end's position is cut to whole pixels before it places the popup.
            popup->SetPosition(static_cast<float>(static_cast<int>(end->GetX())),
                               static_cast<float>(static_cast<int>(end->GetY())), true);
        }
        std::string part = record.combo <= MEGA_COMBO ? "combo_" + std::to_string(record.combo) : "mega_combo";
        popup->PlayPart(part, false);
        m_popups.push_back(std::move(popup));
    } else {
        // Reset to 1, not 0, so that the next chain of the same colour makes 2, where the
        // multiplier begins.
        record.combo = 1;
    }
    // Stored even when it is NO_COLOUR, so a blast also ends the run for the chain after it.
    record.lastColour = colour;
}

void CScoreKeeper::Update(float dt, int sideInTurn) {
    for (int side = 0; side < SIDES; ++side) {
        SideRecord& record = m_sides[side];
        // Sides with nothing pending are skipped, so bonuses are applied only in a frame that
        // brings points.
        if (record.pending <= 0) {
            continue;
        }
        // A count-up still in progress jumps at once to the old total before the new points start
        // their own count.
        if (side == 0 && static_cast<float>(record.runningTotal) > m_shownScore) {
            m_shownScore = static_cast<float>(record.runningTotal);
        }
        ApplyBonuses(sideInTurn);
        record.runningTotal += record.pending;
        // The speed is twice the new points per second, so the shown score covers them in half a
        // second. For example, 300 points count at 600 a second and stand at 150 after 0.25 s.
        m_countSpeed = 2 * record.pending;
        record.pending = 0;
    }
    SideRecord& player = m_sides[0];
    if (m_shownScore != static_cast<float>(player.runningTotal)) {
        // std::min stops the count exactly at the total, however long the frame is.
        m_shownScore =
            std::min(m_shownScore + static_cast<float>(m_countSpeed) * dt, static_cast<float>(player.runningTotal));
        UpdateScoreText();
    }
    for (SideRecord& record : m_sides) {
        // total is set to the running total after every frame; it is what GetTotal reports.
        record.total = record.runningTotal;
    }
    m_layer->Update(dt);
    for (std::unique_ptr<CFAnimation>& popup : m_popups) {
        // Finished popups are reset in place, then all the null entries are erased in one pass.
        if (!popup->IsPlaying()) {
            popup.reset();
        }
    }
    m_popups.erase(std::remove(m_popups.begin(), m_popups.end(), nullptr), m_popups.end());
}

void CScoreKeeper::Render() {
    m_layer->Render();
}

void CScoreKeeper::UpdateScoreText() {
    // The fraction of the count-up is cut off for display.
    PlayServices::SetText(SCORE_TEXT, FormatNumber(static_cast<int>(m_shownScore)).c_str());
}
