// The mana indicator: mana per side, flies in flight and the panel texts.
#include "game/play/hud/CManaIndicator.h"

#include <algorithm>
#include <string>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/hud/CManaFly.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr const char* SINGLE_PANEL = "mana_indicator";
constexpr const char* DUEL_PANEL = "mana_indicator_2";
// Text keys indexed by side; UpdateTexts writes both, even on a level with a single panel.
constexpr const char* TEXT_KEYS[CManaIndicator::SIDES] = {"mana_indicator", "mana_indicator_2"};

} // namespace

CManaIndicator::CManaIndicator(CPlayScene& scene, bool isDuel)
    : m_layer(std::make_unique<CFAnimationLayer>()), m_isDuel(isDuel) {
    // Both panels are looked up and the unused one is hidden, so only one shows.
    CFAnimation* single = PlayServices::BackgroundPart(scene, SINGLE_PANEL);
    CFAnimation* duel = PlayServices::BackgroundPart(scene, DUEL_PANEL);
    m_indicator = isDuel ? duel : single;
    CFAnimation* other = isDuel ? single : duel;
    if (other != nullptr) {
        other->SetVisible(false, true);
    }
    if (m_indicator != nullptr) {
        m_indicator->SetVisible(true, true);
        m_indicator->PlayPart("normal", false);
    }
    // Starts both sides at 0 and writes both texts.
    SetMana(0, 0);
    SetMana(0, 1);
}

CManaIndicator::~CManaIndicator() {
    DeleteFlies();
    m_layer.reset();
}

void CManaIndicator::DeleteFlies() {
    // Destroys every fly with its spark; their mana is dropped, not added.
    m_flies.clear();
}

void CManaIndicator::SetMana(int amount, int side) {
    m_mana[Index(side)] = amount;
    // Drops the flies of both sides, not only this side's.
    DeleteFlies();
    UpdateTexts();
}

int CManaIndicator::Add(float x, float y, int side, int amount, bool animate) {
    if (!animate) {
        m_mana[Index(side)] += amount;
        // The panel shows the mana as it is, not as it was before this gain.
        UpdateTexts();
        return m_mana[Index(side)];
    }
    auto fly = std::make_unique<CManaFly>();
    fly->SetAmount(amount);
    fly->SetSide(side);
    // A fly is marked first only when none is in flight, so a burst of gains flashes the panel
    // once.
    fly->SetFirst(m_flies.empty());
    fly->SetPos(x, y);
    // Without a panel the target is the start point, so the fly lands where the mana was won.
    CFVector target = fly->GetPos();
    if (m_indicator != nullptr) {
        // Where the panel is drawn: the background places its parts, so the panel's own keys alone
        // would aim at the background's centre.
        CFAnimation::Rect panel = m_indicator->GetObjectRect(0, 0);
        target = CFVector(static_cast<float>(panel.x), static_cast<float>(panel.y));
    }
    // No dwell: the fly is done in the update in which it reaches the panel.
    fly->SetTarget(target.x, target.y, false);
    m_flies.push_back(std::move(fly));
    return m_mana[Index(side)];
}

int CManaIndicator::GetManaInFlight(int side) const {
    int amount = 0;
    for (const std::unique_ptr<CManaFly>& fly : m_flies) {
        if (fly != nullptr && fly->GetSide() == Index(side)) {
            amount += fly->GetAmount();
        }
    }
    return amount;
}

void CManaIndicator::Spend(int amount, int side) {
    // The mana is not floored here; OnSpellClick checks the cost before a spell is chosen.
    m_mana[Index(side)] -= amount;
    UpdateTexts();
}

void CManaIndicator::Update(float dt) {
    m_layer->Update(dt);
    for (std::unique_ptr<CManaFly>& fly : m_flies) {
        fly->Update(dt);
        if (!fly->IsDone()) {
            continue;
        }
        // Side 1 counts as 1 and any other side as 0, so a fly's mana always lands in one of the
        // two slots.
        m_mana[Index(fly->GetSide())] += fly->GetAmount();
        if (fly->IsFirst() && m_indicator != nullptr) {
            m_indicator->PlayPart("add", false);
        }
        fly.reset();
        UpdateTexts();
    }
    // Landed flies were nulled in place inside the loop; they are removed only here, so the vector
    // is not resized while it is iterated.
    m_flies.erase(std::remove(m_flies.begin(), m_flies.end(), nullptr), m_flies.end());
}

void CManaIndicator::Render() {
    m_layer->Render();
    for (const std::unique_ptr<CManaFly>& fly : m_flies) {
        fly->Render();
    }
}

void CManaIndicator::UpdateTexts() {
    for (int side = 0; side < SIDES; ++side) {
        // Each side's mana is written as a decimal number, e.g. 7 shows "7"; mana in flight is
        // left out.
        PlayServices::SetText(TEXT_KEYS[side], std::to_string(m_mana[side]).c_str());
    }
}
