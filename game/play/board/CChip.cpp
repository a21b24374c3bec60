// Chips and items: rule table, pictures per type, hits, phantoms and the wobble.
#include "game/play/board/CChip.h"

#include <cmath>
#include <string>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

constexpr const char* FIELD_MODULE = "Field";
constexpr float TWO_PI = 6.28318530717958647692f;
constexpr float PI = 3.14159265358979323846f;
// Turns a start distance into an amplitude: with a distance 40 short of WOBBLE_REACH, the
// amplitude is 40 / 20 = 2.
constexpr float WOBBLE_DIVISOR = 20.0f;
// A kept wobble swings at this fixed amplitude and never decays.
constexpr float KEPT_WOBBLE_AMPLITUDE = 1.0f;

// Flags 0..3 per type: may start a chain, may join a chain, may slide, may be swapped.
constexpr std::uint8_t RULES[CChip::TYPE_COUNT][CChip::RULE_COUNT] = {
    {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
    {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1},
    {1, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
};

// The looping picture that replaces the main picture, for the types that have one; else null.
const char* MainItemEffect(int type) {
    // For these types SetType replaces the main picture with a looping one and skips the shield,
    // freezer and rip pictures.
    switch (type) {
    case CChip::TYPE_COIN:
        return "item_coin";
    case CChip::TYPE_STAR:
        return "item_star";
    case CChip::TYPE_EXPLODE:
        return "item_explode";
    case CChip::TYPE_MATCH_LINE:
        return "item_match_line";
    case CChip::TYPE_RUNEWEAVE:
        return "item_runeweave";
    case CChip::TYPE_ROLLER:
        return "item_roller";
    case CChip::TYPE_SHIFT:
        return "item_shift";
    case CChip::TYPE_TORNADO:
        return "item_tornado";
    case CChip::TYPE_HORN:
        return "item_horn";
    case CChip::TYPE_WALL:
        return "item_wall";
    default:
        return nullptr;
    }
}

} // namespace

namespace {
// Pre-incremented in the constructor, so the first chip gets serial 1 and no serial is 0.
std::uint64_t s_chipsMade = 0;
} // namespace

CChip::CChip(CPlayScene& scene)
    : m_scene(scene), m_serial(++s_chipsMade), m_layer(std::make_unique<CFAnimationLayer>()) {}

// Every picture goes before the layer that holds them.
CChip::~CChip() {
    // The pictures live on the layer.
    for (std::unique_ptr<CFAnimation>* picture : PictureSlots()) {
        picture->reset();
    }
    m_layer.reset();
}

// The single list of picture holders that the destructor and ApplyPosition walk; a picture kept
// outside it would be neither freed before the layer nor moved.
std::array<std::unique_ptr<CFAnimation>*, 7> CChip::PictureSlots() {
    return {&m_main, &m_woodenShield, &m_metalShield, &m_freezer, &m_rip, &m_phantomPicture, &m_collectedStar};
}

// Out-of-range types or rules read as false.
bool CChip::TableRule(int type, int rule) {
    if (type < 0 || type >= TYPE_COUNT || rule < 0 || rule >= RULE_COUNT) {
        return false;
    }
    return RULES[type][rule] != 0;
}

// The chip's own copy, which SetRule and SetType's slide override can make differ from the table.
bool CChip::GetRule(int rule) const {
    return rule >= 0 && rule < RULE_COUNT && m_rules[rule];
}

void CChip::SetRule(int rule, bool on) {
    if (rule >= 0 && rule < RULE_COUNT) {
        m_rules[rule] = on;
    }
}

// Made at the chip's current draw position on its own layer and already visible.
std::unique_ptr<CFAnimation> CChip::MakePicture(const char* module, const char* effect) {
    auto picture = std::make_unique<CFAnimation>(m_layer.get(), GetDrawX(), GetDrawY());
    picture->Load(PlayServices::Resources(), module, effect);
    picture->SetVisible(true, true);
    return picture;
}

// An existing picture is reused, but it is made visible again each time.
CFAnimation* CChip::EnsurePicture(std::unique_ptr<CFAnimation>& picture, const char* effect) {
    if (picture == nullptr) {
        picture = MakePicture(FIELD_MODULE, effect);
    }
    picture->SetVisible(true, true);
    return picture.get();
}

void CChip::ReplaceMain(const char* module, const char* effect) {
    // The old picture goes before the new one takes its place on the layer.
    m_main.reset();
    m_main = MakePicture(module, effect);
}

// The previous type is kept only to choose the freezer's part below.
void CChip::SetType(int type, bool flag) {
    int previous = m_type;
    m_type = type;
    m_typeFlag = flag;
    // Any SetRule change is lost: every rule is reloaded from the table for the new type.
    for (int rule = 0; rule < RULE_COUNT; ++rule) {
        m_rules[rule] = TableRule(type, rule);
    }
    // Every chip may slide when it is first given its type; the board applies the table's rule at the
    // start of each turn.
    m_rules[RULE_SLIDE] = true;

    // Item types return here, so their shield or freezer pictures are left as they are.
    if (const char* effect = MainItemEffect(type)) {
        ReplaceMain(FIELD_MODULE, effect);
        m_main->Play(true);
        return;
    }
    switch (type) {
    case TYPE_WOODEN_SHIELD:
        EnsurePicture(m_woodenShield, "item_wooden_shield")->SetFrame(0.0f, true, true);
        break;
    case TYPE_METAL_SHIELD:
        EnsurePicture(m_metalShield, "item_metal_shield")->PlayPart("normal", true);
        break;
    case TYPE_FREEZER_LIGHT:
        EnsurePicture(m_freezer, "item_freezer")->PlayPart("start_light", false);
        PlayServices::PlaySound(SOUND_FREEZER);
        break;
    case TYPE_FREEZER:
        EnsurePicture(m_freezer, "item_freezer")
            ->PlayPart(previous == TYPE_FREEZER_LIGHT ? "light_normal" : "start_normal", false);
        PlayServices::PlaySound(SOUND_FREEZER);
        break;
    case TYPE_RIP:
        EnsurePicture(m_rip, "item_rip")->PlayPart("normal", true);
        break;
    default:
        break;
    }
}

// Colour 0 loads "item_1" and colour 4 loads "item_5", from the store's chip-set group or from
// "Items_1" without a store.
void CChip::SetColour(int colour) {
    m_colour = colour;
    CLevelStore* store = CLevelStore::GetInstance();
    std::string group = store != nullptr ? store->GetChipSetGroup() : std::string("Items_1");
    std::string effect = "item_" + std::to_string(colour + 1);
    ReplaceMain(group.c_str(), effect.c_str());
    m_main->SetFrame(0.0f, true, true);
}

// While the chip wobbles only the resting position is stored. Update keeps drawing the wobble and
// snaps to the new position when it ends.
void CChip::SetPos(float x, float y) {
    m_x = x;
    m_y = y;
    if (!m_wobbling) {
        ApplyPosition(x, y);
    }
}

void CChip::ApplyPosition(float x, float y) {
    for (std::unique_ptr<CFAnimation>* picture : PictureSlots()) {
        if (*picture != nullptr) {
            (*picture)->SetPosition(x, y, true);
        }
    }
}

// The wobble moves WOBBLE_SPEED * dt along the unit direction and swings around the rest point
// taken at its start, not the latest SetPos.
void CChip::Update(float dt) {
    if (m_wobbling) {
        m_wobbleX += WOBBLE_SPEED * dt * m_directionX;
        m_wobbleY += WOBBLE_SPEED * dt * m_directionY;
        float dx = m_wobbleX - m_restX;
        float dy = m_wobbleY - m_restY;
        // An axis the chip does not move along cannot carry it further out.
        bool backX = m_directionX == 0.0f || (dx < 0.0f && m_directionX > 0.0f) || (dx > 0.0f && m_directionX < 0.0f);
        bool backY = m_directionY == 0.0f || (dy < 0.0f && m_directionY > 0.0f) || (dy > 0.0f && m_directionY < 0.0f);
        // A turn needs the chip to be at least the amplitude away and not already heading back on
        // both axes. That stops a second turn on the frame after a turn, while it is still out but
        // returning.
        if (std::sqrt(dx * dx + dy * dy) >= m_amplitude && !(backX && backY)) {
            if (!m_wobbleKeep) {
                // Each turn of an ordinary wobble costs 1: a start amplitude of 3 turns at 3, 2
                // and 1, then ends at 0.
                m_amplitude -= 1.0f;
            }
            // Adding PI reverses the direction; the wrap keeps the angle at or below TWO_PI.
            m_angle += PI;
            if (m_angle > TWO_PI) {
                m_angle -= TWO_PI;
            }
            AimWobble();
        }
        // When the amplitude is used up, the chip ends exactly on its stored position.
        if (m_amplitude <= 0.0f) {
            m_wobbling = false;
            ApplyPosition(m_x, m_y);
        } else {
            ApplyPosition(m_wobbleX, m_wobbleY);
        }
    } else {
        ApplyPosition(m_x, m_y);
    }
    m_layer->Update(dt);
    // Re-armed each frame, so an unforced PlayKill acts at most once between two updates.
    m_hittable = true;
}

void CChip::Render() {
    m_layer->Render();
}

// Returns false only for an unforced hit on a chip already hit since the last update. Types
// without a shield are only marked as hit and return true.
bool CChip::PlayKill(bool force, bool award) {
    if (!m_hittable && !force) {
        return false;
    }
    m_hittable = false;
    CScoreKeeper* keeper = m_scene.GetScoreKeeper();
    switch (m_type) {
    case TYPE_WOODEN_SHIELD:
        if (m_woodenShield != nullptr) {
            m_woodenShield->Play(false);
        }
        if (award && keeper != nullptr) {
            // Points come only on the final break, and only when asked for and a score keeper
            // exists.
            keeper->AddShieldPoints(TYPE_WOODEN_SHIELD, m_scene.GetSideInTurn());
        }
        SetType(TYPE_PLAIN, true);
        PlayServices::PlaySound(SOUND_WOODEN_SHIELD_BREAKS);
        break;
    case TYPE_METAL_SHIELD:
        if (m_metalShield != nullptr) {
            m_metalShield->PlayPart("half_kill", false);
        }
        // The metal shield takes two hits: the first turns it into TYPE_METAL_SHIELD_HIT, and the
        // second breaks it and scores.
        SetType(TYPE_METAL_SHIELD_HIT, false);
        PlayServices::PlaySound(SOUND_SHIELD_HIT);
        break;
    case TYPE_METAL_SHIELD_HIT:
        if (m_metalShield != nullptr) {
            m_metalShield->PlayPart("kill", false);
        }
        if (award && keeper != nullptr) {
            keeper->AddShieldPoints(TYPE_METAL_SHIELD, m_scene.GetSideInTurn());
        }
        SetType(TYPE_PLAIN, true);
        PlayServices::PlaySound(SOUND_SHIELD_BREAKS);
        break;
    case TYPE_RIP:
        if (m_rip != nullptr) {
            m_rip->PlayPart("half", false);
        }
        // The rip also takes two hits but never scores.
        SetType(TYPE_RIP_HIT, false);
        PlayServices::PlaySound(SOUND_SHIELD_HIT);
        break;
    case TYPE_RIP_HIT:
        if (m_rip != nullptr) {
            m_rip->PlayPart("kill", false);
        }
        SetType(TYPE_PLAIN, true);
        PlayServices::PlaySound(SOUND_SHIELD_BREAKS);
        break;
    default:
        break;
    }
    return true;
}

// Only the two freezer types play a break part; any type still becomes plain with the melting
// sound.
void CChip::PlayFreezerKill() {
    if (m_freezer != nullptr) {
        if (m_type == TYPE_FREEZER_LIGHT) {
            m_freezer->PlayPart("kill_light", false);
        } else if (m_type == TYPE_FREEZER) {
            m_freezer->PlayPart("kill_normal", false);
        }
    }
    SetType(TYPE_PLAIN, true);
    PlayServices::PlaySound(SOUND_FREEZER_MELTS);
}

void CChip::MakePhantom() {
    m_phantom = true;
    if (m_phantomPicture == nullptr) {
        m_phantomPicture = MakePicture(FIELD_MODULE, "item_phantom");
        m_phantomPicture->Play(true);
    }
}

// Without a store, 5 colours are assumed.
void CChip::RerollColour() {
    CLevelStore* store = CLevelStore::GetInstance();
    int colours = store != nullptr ? store->GetColourCount() : 5;
    int colour = m_colour;
    if (colour >= 0 && colour < colours) {
        // One draw among the other colours: the change always shows.
        if (colours > 1) {
            // With 5 colours and current colour 2, the draw is taken from 0..3 and values 2 and 3
            // shift to 3 and 4, so colour 2 cannot come back, reading RandomInt's bounds as
            // inclusive. With one colour, the chip keeps its colour.
            colour = PlayServices::RandomInt(0, colours - 2);
            if (colour >= m_colour) {
                ++colour;
            }
        }
    } else {
        // A colour outside the valid range is drawn afresh from all colours.
        colour = PlayServices::RandomInt(0, colours - 1);
    }
    SetColour(colour);
    SetType(TYPE_PLAIN, true);
    PlayServices::PlaySound(SOUND_PHANTOM_CHANGES);
}

// The picture is made once and replayed once on every call.
void CChip::ShowCollectedStar() {
    if (m_collectedStar == nullptr) {
        m_collectedStar = MakePicture(FIELD_MODULE, "item_collected_star");
    }
    m_collectedStar->SetVisible(true, true);
    m_collectedStar->Play(false);
}

void CChip::AimWobble() {
    m_directionX = std::cos(m_angle);
    m_directionY = std::sin(m_angle);
}

// The rest point is the current position; the start distance gives the amplitude through
// WOBBLE_DIVISOR.
void CChip::StartWobbleAt(float distance, float angle) {
    m_wobbling = true;
    m_wobbleKeep = false;
    m_amplitude = (WOBBLE_REACH - distance) / WOBBLE_DIVISOR;
    m_angle = angle;
    m_wobbleX = m_x;
    m_wobbleY = m_y;
    m_restX = m_x;
    m_restY = m_y;
    AimWobble();
}

// Points at or beyond WOBBLE_REACH do nothing. The direction is random, not away from the point,
// and a wobble already running is restarted.
void CChip::StartWobble(float px, float py) {
    float dx = px - m_x;
    float dy = py - m_y;
    float distance = std::sqrt(dx * dx + dy * dy);
    if (distance < WOBBLE_REACH) {
        StartWobbleAt(distance, PlayServices::RandomFloat(0.0f, TWO_PI));
    }
}

// Ignored while a wobble runs. A kept wobble swings at amplitude 1 until StopWobble; an ordinary
// one starts from the fixed random distance and decays.
void CChip::StartRandomWobble(bool keep) {
    if (m_wobbling) {
        return;
    }
    StartWobbleAt(std::sqrt(RANDOM_WOBBLE_DISTANCE_SQUARED), PlayServices::RandomFloat(0.0f, TWO_PI));
    m_wobbleKeep = keep;
    if (keep) {
        m_amplitude = KEPT_WOBBLE_AMPLITUDE;
    }
}

// The pictures snap back to the stored position at once.
void CChip::StopWobble() {
    m_wobbling = false;
    ApplyPosition(m_x, m_y);
}
