// The item-scroll panel: goals per colour and side, their icons, progress bars and texts.
#include "game/play/hud/CItemScrolls.h"

#include <cstdio>
#include <string>

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/CPlayScene.h"
#include "game/play/scene/PlayServices.h"

namespace {

// Icon frames: frame 1 shows an open goal, frame 2 a goal met.
constexpr int ICON_GOAL = 1;
constexpr int ICON_MET = 2;
// Object 2 of each background part holds its scroll; icons are scroll objects 0..5 and the
// player's progress bars objects 12..17.
constexpr int SCROLL_OBJECT = 2;
constexpr int PROGRESS_FIRST = 12;
constexpr int BONUS_ICON_OBJECT = 19;
// Hint message 19 comes the first time a goal is met; later ones queue 12 plus the number of
// colours still open, for example 3 open gives 15.
constexpr int MESSAGE_FIRST_GOAL = 19;
constexpr int MESSAGE_GOALS_LEFT_BASE = 12;
// Bonus kind 2 keeps icons and counts like a normal level; any other non-zero kind hides them.
constexpr int BONUS_KIND_GROUPS = 2;

// Without a level store the level counts as a normal one (kind 0).
int BonusKind() {
    CLevelStore* store = CLevelStore::GetInstance();
    return store != nullptr ? store->GetRecord().GetBonusKind() : 0;
}

} // namespace

CItemScrolls::CItemScrolls(CPlayScene& scene, bool isDuel)
    : m_scene(scene), m_isDuel(isDuel), m_layer(std::make_unique<CFAnimationLayer>()) {
    const char* names[SIDES] = {"item_scroll_1s", "item_scroll_2s"};
    for (int side = 0; side < SIDES; ++side) {
        SideRecord& record = m_sides[side];
        record.part = PlayServices::BackgroundPart(scene, names[side]);
        if (record.part == nullptr) {
            continue;
        }
        // Only one part shows: side 1's in a duel, side 0's in a single game.
        record.part->SetVisible((side == 1) == isDuel, true);
        record.part->SetFrame(0.0f, true, true);
        record.scroll = record.part->GetSubstituted(SCROLL_OBJECT, 0);
        if (record.scroll == nullptr) {
            continue;
        }
        record.scroll->PlayPart("none", false);
        for (int colour = 0; colour < COLOURS; ++colour) {
            record.icons[colour] = record.scroll->GetSubstituted(colour, 0);
            if (record.icons[colour] != nullptr) {
                record.icons[colour]->SetFrame(static_cast<float>(ICON_GOAL), true, true);
            }
            // Only side 0 gets progress bars.
            if (side == 0) {
                record.progress[colour] = record.scroll->GetSubstituted(PROGRESS_FIRST + colour, 0);
            }
        }
    }

    int goals[COLOURS];
    CLevelStore* store = CLevelStore::GetInstance();
    for (int colour = 0; colour < COLOURS; ++colour) {
        // Without a level store every colour starts without a goal.
        goals[colour] = store != nullptr ? store->GetRecord().GetGoal(colour) : NO_GOAL;
    }
    // Both sides start from the same goals; Reset keeps the hidden part's icons and bars out of
    // sight.
    Reset(goals, 0);
    Reset(goals, 1);

    // The particle has its own layer, starts at the origin and hidden until ShowParticle.
    m_particle = std::make_unique<CFAnimation>(m_layer.get(), 0.0f, 0.0f);
    m_particle->Load(PlayServices::Resources(), "Field", "item_particle");
    m_particle->SetVisible(false, true);

    int kind = BonusKind();
    // Runs after Reset, so it hides icons and bars that Reset made visible, and takes the bonus
    // icon from side 0's scroll.
    if (kind != 0 && kind != BONUS_KIND_GROUPS) {
        for (SideRecord& record : m_sides) {
            for (int colour = 0; colour < COLOURS; ++colour) {
                for (CFAnimation* part : {record.icons[colour], record.progress[colour]}) {
                    if (part != nullptr) {
                        part->SetVisible(false, true);
                    }
                }
            }
        }
        if (m_sides[0].scroll != nullptr) {
            m_bonusIcon = m_sides[0].scroll->GetSubstituted(BONUS_ICON_OBJECT, 0);
        }
    }
}

CItemScrolls::~CItemScrolls() {
    // The particle lives on the layer.
    m_particle.reset();
    m_layer.reset();
}

// Every call rewinds both sides' scrolls and parts and marks the scrolls as not shown, whichever
// side is reset.
void CItemScrolls::Reset(const int* goals, int side) {
    for (SideRecord& record : m_sides) {
        if (record.scroll != nullptr) {
            record.scroll->PlayPart("none", false);
        }
        if (record.part != nullptr) {
            record.part->SetFrame(0.0f, true, false);
        }
    }
    m_scrollsShown = false;
    // Any side other than 1 is treated as side 0.
    SideRecord& record = m_sides[Index(side)];
    record.goalKinds = 0;
    // The scroll that is not shown (the single game's in a duel) keeps its icons and bars hidden, or they
    // would stand over the shown scroll.
    const bool shown = record.part == nullptr || record.part->IsVisible();
    for (int colour = 0; colour < COLOURS; ++colour) {
        bool hasGoal = goals[colour] != NO_GOAL;
        if (hasGoal) {
            // goalKinds counts colours with a goal, a goal of 0 included.
            ++record.goalKinds;
        }
        if (record.icons[colour] != nullptr) {
            record.icons[colour]->SetVisible(hasGoal && shown, true);
        }
        if (Index(side) == 0 && record.progress[colour] != nullptr) {
            record.progress[colour]->SetVisible(hasGoal && shown, true);
            if (hasGoal) {
                record.progress[colour]->SetFrame(0.0f, true, true);
            }
        }
        record.remaining[colour] = goals[colour];
        record.initial[colour] = goals[colour];
    }
    // The counts are written at the next Update.
    m_textsDirty = true;
}

bool CItemScrolls::Collected(int colour, int side) {
    if (colour < 0 || colour >= COLOURS) {
        return false;
    }
    SideRecord& record = m_sides[Index(side)];
    // A colour without a goal would turn its -1 into 0 and read as met, and a goal of 0 has no
    // progress to show (its bar would divide by zero).
    if (record.initial[colour] <= 0) {
        return false;
    }
    bool met = false;
    // The goal is met only on the call that brings it to exactly 0; later calls drop it to -1,
    // which is clamped back to 0 below, so it is never met twice.
    --record.remaining[colour];
    if (record.remaining[colour] == 0) {
        met = true;
        PlayServices::PlaySound(SOUND_GOAL_MET);
        if (record.icons[colour] != nullptr) {
            record.icons[colour]->SetFrame(static_cast<float>(ICON_MET), true, true);
        }
        // left counts colours of this side still above 0; only the player's side queues a hint,
        // and only while other goals remain.
        int left = 0;
        for (int remaining : record.remaining) {
            left += remaining > 0 ? 1 : 0;
        }
        if (Index(side) == 0 && left > 0) {
            PlayerProfile* profile = PlayServices::CurrentProfile();
            if (profile != nullptr && !profile->GetOneTimeFlag(PlayerProfile::FLAG_ITEM_SCROLL_NOTICE)) {
                profile->SetOneTimeFlag(PlayerProfile::FLAG_ITEM_SCROLL_NOTICE, true);
                m_scene.QueueHintMessage(MESSAGE_FIRST_GOAL);
            } else {
                m_scene.QueueHintMessage(left + MESSAGE_GOALS_LEFT_BASE);
            }
        }
    }
    // The count never shows below 0.
    if (record.remaining[colour] < 0) {
        record.remaining[colour] = 0;
    }
    CFAnimation* bar = Index(side) == 0 ? record.progress[colour] : nullptr;
    if (bar != nullptr) {
        float initial = static_cast<float>(record.initial[colour]);
        // Example: initial 8 and remaining 6 give 25 per cent; on a 40-frame bar that is frame 10.
        float percent = 100.0f / initial * (initial - static_cast<float>(record.remaining[colour]));
        bar->SetFrame(static_cast<float>(bar->GetFrameCount()) / 100.0f * percent, true, true);
    }
    m_textsDirty = true;
    return met;
}

int CItemScrolls::GetRemaining(int colour, int side) const {
    // Colours outside 0..5 read as NO_GOAL.
    return colour >= 0 && colour < COLOURS ? m_sides[Index(side)].remaining[colour] : NO_GOAL;
}

int CItemScrolls::TotalRemaining(int side) const {
    int total = 0;
    // Colours with NO_GOAL (-1) add nothing, so a side without any goal counts as all done.
    for (int remaining : m_sides[Index(side)].remaining) {
        if (remaining > 0) {
            total += remaining;
        }
    }
    return total;
}

int CItemScrolls::HitTest(float x, float y, int side) const {
    const SideRecord& record = m_sides[Index(side)];
    for (int colour = 0; colour < COLOURS; ++colour) {
        if (record.remaining[colour] == NO_GOAL) {
            return -1;
        }
        CFAnimation* icon = record.icons[colour];
        if (icon == nullptr) {
            continue;
        }
        // The icon's area is object 0 of its current frame.
        CFAnimation::Rect rect = icon->GetObjectRect(0, icon->GetCurrentFrame());
        if (x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height) {
            return colour;
        }
    }
    return -1;
}

// Both sides roll down, the hidden part included, so both stay in step.
void CItemScrolls::ShowScrolls() {
    PlayServices::PlaySound(SOUND_SCROLLS);
    for (SideRecord& record : m_sides) {
        if (record.scroll != nullptr) {
            record.scroll->PlayPart("down", false);
        }
        if (record.part != nullptr) {
            record.part->PlayPart("show", false);
        }
    }
    m_scrollsShown = true;
}

void CItemScrolls::HideScrolls() {
    for (SideRecord& record : m_sides) {
        if (record.scroll != nullptr) {
            record.scroll->PlayPart("top", false);
        }
        if (record.part != nullptr) {
            record.part->PlayPart("hide", false);
        }
    }
    m_scrollsShown = false;
}

bool CItemScrolls::IsScrollAtRest() const {
    // Only the player's part is watched; without one the scroll counts as at rest.
    return m_sides[0].part == nullptr || !m_sides[0].part->IsPlaying();
}

void CItemScrolls::ShowParticle(int colour) {
    // Without an icon the particle shows wherever it last was.
    CFAnimation* icon = GetIcon(colour, 0);
    if (icon != nullptr) {
        CFAnimation::Rect rect = icon->GetObjectRect(0, icon->GetCurrentFrame());
        m_particle->SetPosition(static_cast<float>(rect.x) + static_cast<float>(rect.width) / 2.0f,
                                static_cast<float>(rect.y) + static_cast<float>(rect.height) / 2.0f, true);
    }
    m_particle->SetVisible(true, true);
    m_particle->Play(true);
}

void CItemScrolls::HideParticle() {
    m_particle->SetVisible(false, true);
    m_particle->Stop(true);
}

void CItemScrolls::WriteTexts() {
    int kind = BonusKind();
    // Counts are written only on normal and kind-2 levels; other kinds clear the texts.
    bool showCounts = kind == 0 || kind == BONUS_KIND_GROUPS;
    for (int colour = 0; colour < COLOURS; ++colour) {
        for (int side = 0; side < SIDES; ++side) {
            // Side 1's texts are left alone outside a duel.
            if (side == 1 && !m_isDuel) {
                continue;
            }
            int remaining = m_sides[side].remaining[colour];
            std::string text = showCounts && remaining != NO_GOAL ? std::to_string(remaining) : std::string();
            // For example colour 0 gives "item_scroll_text_1" for the player and "duel_1" for the
            // computer.
            std::string key = (side == 0 ? "item_scroll_text_" : "duel_") + std::to_string(colour + 1);
            PlayServices::SetText(key.c_str(), text.c_str());
        }
    }
}

void CItemScrolls::Update(float dt) {
    // Texts are rewritten at most once per frame, however many chips were counted.
    if (m_textsDirty) {
        m_textsDirty = false;
        WriteTexts();
    }
    m_layer->Update(dt);
}

void CItemScrolls::Render() {
    m_layer->Render();
}
