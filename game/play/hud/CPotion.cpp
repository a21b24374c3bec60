// The potion timer: drain with its slow-down near empty, refills, alerts and the warning of the hint
// character.
#include "game/play/hud/CPotion.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

// Substitute indexes in the bottle: the liquid and the alert are children 0 and 1 of object 0, and
// the two flashes are child 0 of objects 3 and 2.
constexpr int LIQUID_OBJECT = 0;
constexpr int LIQUID_CHILD = 0;
constexpr int ALERT_CHILD = 1;
constexpr int FLASH_OBJECTS[2] = {3, 2};
// With this many colours in the level store, IncreaseDrain scales the increase by 5/6.
constexpr int SIX_COLOURS = 6;
// The bonus kind that SetFull gives the slower drain of 1.75 instead of 3.5.
constexpr int SLOW_BONUS_KIND = 3;
constexpr float SLOW_BONUS_DRAIN = 1.75f;
constexpr float BONUS_DRAIN = 3.5f;

// The current level record, or an all-zero one without a level store.
const LevelRecord& Record() {
    static const LevelRecord s_none = {};
    CLevelStore* store = CLevelStore::GetInstance();
    return store != nullptr ? store->GetRecord() : s_none;
}

} // namespace

CPotion::CPotion(CPlayScene& scene, bool isDuel)
    : m_scene(scene), m_layer(std::make_unique<CFAnimationLayer>()), m_isDuel(isDuel) {
    m_bottle = std::make_unique<CFAnimation>(m_layer.get(), NO_POSITION, NO_POSITION);
    m_bottle->Load(PlayServices::Resources(), "Potion", "main");
    m_bottle->SetVisible(true, true);
    // Substitutes are read only if the bottle has more than 3 objects; otherwise the liquid, alert
    // and flashes stay null and every use skips them.
    if (m_bottle->GetObjectCount() > FLASH_OBJECTS[0]) {
        m_liquid = m_bottle->GetSubstituted(LIQUID_OBJECT, LIQUID_CHILD);
        m_alert = m_bottle->GetSubstituted(LIQUID_OBJECT, ALERT_CHILD);
        for (int i = 0; i < 2; ++i) {
            m_flashes[i] = m_bottle->GetSubstituted(FLASH_OBJECTS[i], 0);
        }
    }
    if (m_alert != nullptr) {
        m_alert->SetVisible(false, true);
    }
    // The alert starts hidden and the flashes on "normal"; Update switches both while the potion
    // is low.
    PlayOnFlashes("normal");

    // The low mark, colour count and starting drain are read once; in the shown code only
    // IncreaseDrain and SetFull change the drain later.
    const LevelRecord& record = Record();
    m_lowMark = record.GetPotionLowMark();
    CLevelStore* store = CLevelStore::GetInstance();
    m_colourCount = store != nullptr ? store->GetColourCount() : 0;
    m_drain = record.GetPotionDrain();
}

CPotion::~CPotion() {
    // The bottle lives on the layer.
    m_bottle.reset();
    m_layer.reset();
}

bool CPotion::IsRelaxed() const {
    return m_scene.IsRelaxedMode();
}

void CPotion::PlayOnFlashes(const char* part) {
    for (CFAnimation* flash : m_flashes) {
        if (flash != nullptr) {
            flash->PlayPart(part, false);
        }
    }
}

void CPotion::Update(float dt) {
    m_layer->Update(dt);
    // Refreshed before the drain, so it reflects the level left by the previous frame.
    m_isLow = m_level <= static_cast<float>(m_lowMark);
    const LevelRecord& record = Record();
    if (!m_paused) {
        // A duel or relaxed mode stops the drain, but run time still counts while not paused.
        if (!m_isDuel && !IsRelaxed()) {
            if (m_isLow) {
                // The divisor grows from 1 at the low mark to the slow-down value at empty, so the last
                // stretch of a level lasts longer. The level store keeps the mark within 1..149.
                float mark = static_cast<float>(std::max(m_lowMark, 1));
                // With slow-down 3 and mark 40, level 20 gives |50 - 100| = 50 and a divisor of
                // 2/100 * 50 + 1 = 2, which halves the drain; level 40 gives 1, and level 0 gives
                // 3.
                float divisor =
                    (record.GetPotionSlowDown() - 1.0f) / 100.0f * std::fabs(m_level * 100.0f / mark - 100.0f) + 1.0f;
                m_level -= dt * m_drain / divisor;
            } else {
                m_level -= dt * m_drain;
            }
        }
        m_runTime += dt;
    }
    // The shown level climbs at the display speed, but the min below drops it at once, so refills
    // animate and losses do not.
    if (m_shown < m_level) {
        m_shown += dt * record.GetPotionDisplaySpeed();
    }
    m_level = std::max(m_level, MIN_LEVEL);
    m_shown = std::min(m_shown, m_level);
    if (m_liquid != nullptr) {
        // The liquid's frame is the shown fraction of capacity, e.g. 30 of 120 gives 0.25.
        m_liquid->SetFrame(m_shown / static_cast<float>(m_capacity), false, false);
    }

    // IsLow runs every frame here and also raises or withdraws the character's warning.
    if (IsLow()) {
        if (!m_paused) {
            PlayServices::PlaySound(SOUND_ALERT, true);
        }
        // The "alert" part restarts only after its previous run ends, not on every frame.
        if (m_alert != nullptr && !m_alert->IsPlaying()) {
            m_alert->SetVisible(true, true);
            m_alert->PlayPart("alert", false);
        }
        for (CFAnimation* flash : m_flashes) {
            if (flash != nullptr && !flash->IsPlaying()) {
                flash->PlayPart("alert", false);
            }
        }
    } else {
        PlayServices::StopSound(SOUND_ALERT);
        // The alert is hidden only once its current run has finished.
        if (m_alert != nullptr && m_alert->IsVisible() && !m_alert->IsPlaying()) {
            m_alert->SetVisible(false, true);
            m_alert->Stop(true);
        }
        for (CFAnimation* flash : m_flashes) {
            if (flash != nullptr && !flash->IsPlaying()) {
                flash->PlayPart("normal", false);
            }
        }
    }
}

void CPotion::Render() {
    // In a duel the potion still updates but is never drawn.
    if (!m_isDuel) {
        m_layer->Render();
    }
}

void CPotion::SetPaused(bool paused) {
    m_paused = paused;
    if (paused) {
        PlayServices::StopSound(SOUND_ALERT);
    }
}

void CPotion::Refill(int points) {
    // Relaxed mode takes no refill and plays no add animations.
    if (IsRelaxed()) {
        return;
    }
    // Adds points percent of capacity times the refill factor: capacity 200, 10 points and factor
    // 1.5 add 30.
    m_level += static_cast<float>(m_capacity) / 100.0f * static_cast<float>(points) * Record().GetPotionRefillFactor();
    if (m_level >= static_cast<float>(m_capacity)) {
        m_level = static_cast<float>(m_capacity);
        PlayerProfile* profile = PlayServices::CurrentProfile();
        if (profile != nullptr) {
            profile->SetPotionFilled(true);
        }
    }
    if (m_liquid != nullptr) {
        m_liquid->PlayPart("add", false);
    }
    PlayOnFlashes("add");
}

void CPotion::IncreaseDrain() {
    float increase = Record().GetPotionDrainIncrease();
    // With six colours an increase of 0.6 adds 0.5.
    m_drain += m_colourCount == SIX_COLOURS ? increase * 5.0f / 6.0f : increase;
}

bool CPotion::IsLow() {
    if (m_level <= static_cast<float>(m_lowMark)) {
        // Asked every frame: the warning is raised once, not restarted while it shows.
        if (m_scene.GetHintState() != HINT_STATE_LOW) {
            m_scene.SetHintState(HINT_STATE_LOW);
            m_scene.ShowHintMessage(HINT_MESSAGE_LOW);
        }
        // m_lowReached stays true once set; nothing here clears it.
        m_lowReached = true;
        return true;
    }
    // Above the mark a raised warning is withdrawn, except on a regular level (bonus kind 0) while
    // the board holds the hint.
    if (m_scene.GetHintState() == HINT_STATE_LOW) {
        bool regular = Record().GetBonusKind() == 0;
        if (!regular || !m_scene.IsHintHeldByBoard()) {
            m_scene.SetHintState(HINT_STATE_CLOSE);
            m_scene.CloseHintWindow();
        }
    }
    return false;
}

bool CPotion::IsEmpty() {
    // IsLow, and so its warning, runs only once the shown level is at or below EMPTY_SHOWN.
    return m_shown <= EMPTY_SHOWN && IsLow();
}

void CPotion::SetFull(int bonusKind) {
    m_level = static_cast<float>(m_capacity);
    // The level record's drain is set aside: bonus kind 3 drains at 1.75, any other kind at 3.5.
    m_drain = bonusKind == SLOW_BONUS_KIND ? SLOW_BONUS_DRAIN : BONUS_DRAIN;
}

int CPotion::StepsLeft() const {
    // Counts the whole drain steps left: level 10 with drain 3.5 gives 2; a drain of 0 or less
    // gives 0 instead of dividing by it.
    if (m_drain <= 0.0f) {
        return 0;
    }
    return static_cast<int>(std::floor(static_cast<double>(m_level) / static_cast<double>(m_drain)));
}
