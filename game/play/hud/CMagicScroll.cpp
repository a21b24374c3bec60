// The spell panel: spell levels, buttons and rubies, the cost texts, the selection rules and the spell
// cursor.
#include "game/play/hud/CMagicScroll.h"

#include <cstdio>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CManaIndicator.h"
#include "game/play/hud/CPotion.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/IInGameParts.h"
#include "game/play/scene/PlayServices.h"

namespace {

// OnSpellClick drops every click whose button code is not this one.
constexpr int LEFT_BUTTON = 1;
constexpr int INDICATOR_OBJECT = 0;
// Object indexes on the scroll animation: the indicator is child 0 of object 0, and object 2's
// children 0..2 are the button pictures while children 3..5 are the rubies, one per spell in
// order.
constexpr int BUTTON_OBJECT = 2;
// The level numbers from which each spell is raised once and twice.
constexpr int RAISED_AT[CMagicScroll::SPELLS][2] = {{3, 23}, {13, 33}, {42, 48}};
// Text keys of the cost labels, indexed by spell; the constructor writes each spell's cost into
// its key.
constexpr const char* COST_TEXTS[CMagicScroll::SPELLS] = {"mana_cost_1", "mana_cost_2", "mana_cost_3"};

// The scene's potion, or null while the scene has no in-game parts; OnSpellClick only reads
// whether it is low.
CPotion* Potion(CPlayScene& scene) {
    IInGameParts* parts = scene.GetParts();
    return parts != nullptr ? parts->GetPotion() : nullptr;
}

} // namespace

// Set by the constructor and cleared by the destructor only while it still points at that panel,
// so a newer panel built before the old one dies stays registered.
CMagicScroll* CMagicScroll::s_instance = nullptr;

int CMagicScroll::SpellLevelAt(int spell, int levelNumber) {
    if (spell < 0 || spell >= SPELLS) {
        return 0;
    }
    int level = 0;
    for (int threshold : RAISED_AT[spell]) {
        level += levelNumber >= threshold ? 1 : 0;
    }
    return level;
}

// Reads the level store each call rather than a cached value; with no store or a bad index it
// returns 0, which the constructor takes as a level without the recolour spell.
int CMagicScroll::GetCost(int spell) {
    CLevelStore* store = CLevelStore::GetInstance();
    if (store == nullptr || spell < 0 || spell >= SPELLS) {
        return 0;
    }
    return store->GetRecord().GetSpellCost(spell);
}

CMagicScroll::CMagicScroll(CPlayScene& scene, CManaIndicator* mana)
    : m_scene(scene), m_layer(std::make_unique<CFAnimationLayer>()),
      m_controller(std::make_unique<CFObjectController>(CFMouse::GetInstance())), m_mana(mana) {
    s_instance = this;
    // The spell levels are fixed for the panel's life from the level number at construction.
    for (int spell = 0; spell < SPELLS; ++spell) {
        m_spellLevel[spell] = SpellLevelAt(spell, m_scene.GetLevelNumber());
    }
    // Without this background part the buttons are still built, but with no picture, indicator or
    // rubies; the null checks here and in Open, Close and Reset cover that.
    m_scroll = PlayServices::BackgroundPart(m_scene, "magic_scroll");
    if (m_scroll != nullptr) {
        m_scroll->SetVisible(true, true);
        m_scroll->Stop(false);
        m_scroll->SetChildrenFollow(false);
        if (m_scroll->CountSubstituted(INDICATOR_OBJECT) > 0) {
            m_indicator = m_scroll->GetSubstituted(INDICATOR_OBJECT, 0);
            m_indicator->PlayPart("none", false);
        }
    }
    // Counts the substitutes of object 2: with fewer than 3 some buttons stay without a picture,
    // and with fewer than 6 some spells get no ruby.
    int parts = m_scroll != nullptr ? m_scroll->CountSubstituted(BUTTON_OBJECT) : 0;
    for (int spell = 0; spell < SPELLS; ++spell) {
        m_buttons[spell] = std::make_unique<CFButton>(PlayServices::Resources());
        if (spell < parts) {
            m_buttons[spell]->AttachAnimation(m_scroll->GetSubstituted(BUTTON_OBJECT, spell));
        }
        // All three buttons report to one handler; OnSpellClick tells them apart by comparing the
        // sender with m_buttons.
        m_buttons[spell]->m_clickEvent += MakeDelegate(this, &CMagicScroll::OnSpellClick);
        // The controller passes mouse input to the buttons; Reset disables it at the end of
        // construction, and Update enables it again once the scroll is open and still.
        m_controller->AddObject(m_buttons[spell].get());
        if (spell + SPELLS < parts) {
            m_rubies[spell] = m_scroll->GetSubstituted(BUTTON_OBJECT, spell + SPELLS);
            char part[24];
            // The ruby part is one above the spell level: level 0 plays "ruby_1" and level 2 plays
            // "ruby_3".
            std::snprintf(part, sizeof(part), "ruby_%d", m_spellLevel[spell] + 1);
            m_rubies[spell]->PlayPart(part, false);
        }
        char cost[16];
        // The cost is written as a decimal number, e.g. 12 shows "12"; the recolour text is
        // blanked below if its cost is 0.
        std::snprintf(cost, sizeof(cost), "%d", GetCost(spell));
        PlayServices::SetText(COST_TEXTS[spell], cost);
    }
    if (GetCost(SPELL_RECOLOUR) == 0) {
        // The level has no third spell: no button, no ruby, and no cost beside the empty seat.
        PlayServices::SetText(COST_TEXTS[SPELL_RECOLOUR], "");
        m_buttons[SPELL_RECOLOUR]->SetVisible(false);
        if (m_rubies[SPELL_RECOLOUR] != nullptr) {
            m_rubies[SPELL_RECOLOUR]->SetVisible(false, true);
        }
    }
    // Leaves the scroll rolled up on frame 0 with input off and no spell chosen, so the panel
    // ignores clicks until Open.
    Reset();
}

CMagicScroll::~CMagicScroll() {
    // The buttons go before the controller that lists them, the layer last.
    for (std::unique_ptr<CFButton>& button : m_buttons) {
        button.reset();
    }
    m_controller.reset();
    m_layer.reset();
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void CMagicScroll::Update(float dt) {
    m_layer->Update(dt);
    m_controller->Update(dt);
    // Input comes on only after Open and once the show animation has stopped, so clicks during the
    // unroll are not taken.
    if (m_open && !m_controller->IsEnabled() && IsIdle()) {
        m_controller->Enable();
    }
}

void CMagicScroll::Render() {
    m_layer->Render();
}

void CMagicScroll::Open() {
    PlayServices::PlaySound(SOUND_SCROLL);
    if (m_indicator != nullptr) {
        m_indicator->PlayPart("down", false);
    }
    if (m_scroll != nullptr) {
        m_scroll->PlayPart("show", false);
    }
    m_open = true;
}

void CMagicScroll::Close() {
    if (m_indicator != nullptr) {
        m_indicator->PlayPart("top", false);
    }
    if (m_scroll != nullptr) {
        m_scroll->PlayPart("hide", false);
    }
    m_open = false;
    m_controller->Disable();
}

void CMagicScroll::Reset() {
    if (m_indicator != nullptr) {
        m_indicator->PlayPart("none", false);
    }
    if (m_scroll != nullptr) {
        // Frame 0 plus a stop rolls the scroll up at once, without playing "hide".
        m_scroll->SetFrame(0.0f, true, false);
        m_scroll->Stop(false);
    }
    m_open = false;
    m_controller->Disable();
    ClearSelection();
}

// The spell cursor is the scene's mouse particle; it may be null, and every use checks it.
CFAnimation* CMagicScroll::SpellCursor() const {
    return m_scene.GetMouseParticle();
}

void CMagicScroll::ClearSelection() {
    if (CFAnimation* cursor = SpellCursor()) {
        cursor->SetVisible(false, true);
        cursor->Stop(true);
    }
    m_selected = -1;
    for (const std::unique_ptr<CFButton>& button : m_buttons) {
        // Clears the "over" look that OnSpellClick gave the chosen button.
        button->ResetState(true);
    }
}

bool CMagicScroll::IsIdle() const {
    // A panel without a scroll counts as idle, so Update can still enable its buttons after Open.
    return m_scroll == nullptr || !m_scroll->IsPlaying();
}

void CMagicScroll::GetButtonCentre(int spell, float& x, float& y) const {
    float w = 0.0f;
    float h = 0.0f;
    // An out-of-range spell is clamped to 0 or 2. The half sizes are cut to whole pixels: a button
    // at (100, 50) sized 41 x 25 gives (120, 62).
    m_buttons[Clamp(spell)]->GetRect(&x, &y, &w, &h);
    x += static_cast<float>(static_cast<int>(w / 2.0f));
    y += static_cast<float>(static_cast<int>(h / 2.0f));
}

int CMagicScroll::PlayerMana() const {
    // Only side 0 is checked; mana still in flight is not counted, and no indicator counts as 0
    // mana.
    return m_mana != nullptr ? m_mana->GetMana(0) : 0;
}

void CMagicScroll::OnSpellClick(CFObject* sender, int button) {
    CGiggle* giggle = m_scene.GetGiggle();
    // A click is ignored while a spell is already chosen, during any tutorial step, when the
    // scene's giggle exists but is inactive, or outside the player's turn.
    if (m_selected != -1 || m_scene.GetTutorialStep() != 0 || (giggle != nullptr && !giggle->IsActive()) ||
        !m_scene.IsPlayersTurn()) {
        return;
    }
    // With no move left on the board and less mana than the swap costs, no spell may be chosen,
    // not even one whose own cost the mana covers.
    if (!m_scene.IsAnyMoveLeft() && PlayerMana() < GetCost(SPELL_SWAP)) {
        return;
    }
    if (button != LEFT_BUTTON) {
        return;
    }
    int spell = -1;
    // A sender that is none of the three buttons leaves spell at -1, and the click is dropped.
    for (int i = 0; i < SPELLS; ++i) {
        if (sender == m_buttons[i].get()) {
            spell = i;
        }
    }
    // The spell's own cost must be covered: with 5 mana and a cost of 8 nothing happens. No mana
    // is spent here; only the choice is recorded.
    if (spell < 0 || PlayerMana() < GetCost(spell)) {
        return;
    }
    m_selected = spell;
    PlayerProfile* profile = PlayServices::CurrentProfile();
    // A character stuck on the no-moves offer ignores every other message: the notice keeps its flag for
    // a later choice instead of being spent unseen.
    if (spell == SPELL_RECOLOUR && profile != nullptr &&
        !profile->GetOneTimeFlag(PlayerProfile::FLAG_SPELL_PANEL_NOTICE) &&
        m_scene.GetHintState() != HINT_STATE_STUCK) {
        // Setting the tutorial step also keeps this message up, since the CloseHintWindow call
        // below runs only at step 0.
        m_scene.ShowHintMessage(MESSAGE_RECOLOUR_NOTICE);
        m_scene.SetTutorialStep(TUTORIAL_RECOLOUR_NOTICE);
        profile->SetOneTimeFlag(PlayerProfile::FLAG_SPELL_PANEL_NOTICE, true);
    }
    PlayServices::PlaySound(SOUND_SELECT);
    CPotion* potion = Potion(m_scene);
    // With no potion, low is false. Choosing a spell moves the stuck hint state on only while the
    // potion is not low.
    bool low = potion != nullptr && potion->IsLow();
    if (!low && m_scene.GetHintState() == HINT_STATE_STUCK) {
        m_scene.SetHintState(HINT_STATE_BEFORE_END);
    }
    if (m_scene.GetTutorialStep() == 0) {
        m_scene.CloseHintWindow();
    }
    for (int i = 0; i < SPELLS; ++i) {
        // The chosen button shows "over" and the others "normal" until ClearSelection resets them.
        m_buttons[i]->SetState(i == spell ? "over" : "normal", false, true);
    }
    if (CFAnimation* cursor = SpellCursor()) {
        cursor->SetVisible(true, true);
        cursor->Play(false);
    }
}
