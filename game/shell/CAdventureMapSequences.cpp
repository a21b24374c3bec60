// The adventure map's entry sequences: the glide of the scroll (the first visit's three-second tour, or
// a jump to the saved position) during which the level buttons appear, the quick-tour window and the
// arrows after the tour, the reveal of newly finished levels one after another, and the congratulation
// window and opening of each location just completed.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CAdventureMap.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("AdventureMap");

namespace {

constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;
// On the first visit the buttons appear from the last to level 1 as the tour proceeds: one per 1/55 of
// it.
constexpr float BUTTON_STEP = 0.018181818f;

const char* StatePart(int state) {
    return state == CAdventureMap::LEVEL_FINISHED ? "finished" : "normal";
}

} // namespace

void CAdventureMap::Glide(float dt) {
    if (m_gliding == 0) {
        if (!m_controller->IsEnabled()) {
            m_controller->Enable();
        }
        return;
    }
    const bool firstVisit = m_profile->IsFirstMapVisit();
    m_glideLeft -= dt;
    if (m_glideLeft <= 0.0f && !m_controller->IsEnabled()) {
        if (m_glideLeft < (firstVisit ? -FIRST_VISIT_HOLD : 0.0f)) {
            EndGlide();
        }
        if (firstVisit && !m_firstLevelParticle->IsVisible()) {
            m_firstLevelParticle->SetVisible(true, true);
            m_firstLevelParticle->Play(false);
        }
    }
    const float t = m_glideLeft > 0.0f ? m_glideLeft : 0.0f;
    const float p = 1.0f - t / m_glideDuration;
    const float e = std::sin(p * PI - HALF_PI) / 2.0f + 0.5f;
    for (int k = static_cast<int>((1.0f - p) / BUTTON_STEP); k < LEVEL_BUTTONS; ++k) {
        CFButton* button = k >= 0 ? m_levelButtons[k] : nullptr;
        if (button != nullptr && !button->IsVisible()) {
            button->SetVisible(true);
            button->SetState(StatePart(m_levelStates[k]), false, false);
        }
    }
    float f = (m_glideTarget - m_glideStart) * e + m_glideStart;
    if (f < 0.0f) {
        f = 0.0f;
    } else if (f >= 1.0f) {
        f = 1.0f;
    }
    Scroll(f, 0.0f);
}

void CAdventureMap::EndGlide() {
    m_glideLeft = 0.0f;
    m_gliding = 0;
    m_controller->Enable();
    if (m_profile->IsMapTourDue()) {
        m_profile->SetMapTourDue(false);
        OpenQuickTour();
    }
}

void CAdventureMap::OpenQuickTour() {
    m_quickTour = new CBoardMessage("Just_a_quick_tour", "main");
    if (m_quickTour->GetButtonPart(0) == nullptr && m_quickTour->GetButtonPart(1) == nullptr) {
        // A window without a button never closes, and the map would wait for it forever.
        LOG.Error(m_hge, "the quick tour window has no button; it is closed at once");
        CloseQuickTour();
    }
}

void CAdventureMap::CloseQuickTour() {
    delete m_quickTour;
    m_quickTour = nullptr;
    delete m_arrows;
    m_arrows = new CFAnimation(m_frontLayer, NO_POSITION, NO_POSITION);
    m_arrows->Load(PlayServices::Resources(), "ProgressMap", "arrows_start");
    m_arrows->SetVisible(true, true);
    m_arrows->Play(true);
}

void CAdventureMap::RevealStep(float dt) {
    if (m_revealLeft == 0.0f) {
        return;
    }
    m_revealLeft -= dt;
    const int completed = m_profile->GetRegularLevelsCompleted();
    if (m_revealLeft <= 0.0f) {
        m_revealLeft = 0.0f;
        m_revealPending = 0;
        m_profile->SetLevelsShownOnMap(completed);
        return;
    }
    const float p = 1.0f - m_revealLeft / m_revealDuration;
    const int shown = m_profile->GetLevelsShownOnMap();
    const float u = static_cast<float>(shown) + static_cast<float>(completed - shown) * p;
    // The record's counts are not trusted to stay within the buttons.
    const int last = std::min(static_cast<int>(std::max(u, -1.0f)), LEVEL_BUTTONS - 1);
    for (int k = 0; k <= last; ++k) {
        if (m_levelStates[k] != LEVEL_OPEN) {
            continue;
        }
        if (EnsureVisible(k)) {
            return;
        }
        m_levelStates[k] = LEVEL_FINISHED;
        CFButton* button = m_levelButtons[k];
        if (button == nullptr) {
            continue;
        }
        button->SetState("finished", false, false);
        float x = 0, y = 0, w = 0, h = 0;
        button->GetRect(&x, &y, &w, &h);
        m_finishParticle->SetPosition(x + w / 2, y + h / 2, true);
        m_finishParticle->SetVisible(true, true);
        m_finishParticle->Play(false);
    }
}

void CAdventureMap::CongratulationStep() {
    if (m_congratulation != nullptr) {
        // Its own Update, which alone can close it, forgets it once closed.
        return;
    }
    char module[48];
    for (int i = 0; i < LOCATIONS; ++i) {
        CFAnimation* location = m_locations[i];
        const bool playing = location != nullptr && location->IsPlaying();
        if (m_locationStates[i] == LOCATION_DUE && m_revealPending == 0) {
            m_locationStates[i] = LOCATION_CONGRATULATING;
            SetResource(m_engine->GetResources());
            m_profile->SetCongratulationDue(i, false);
            std::snprintf(module, sizeof(module), "window_of_the_congratulation_%d", i + 1);
            m_congratulation = ShowMessage(module);
        } else if (m_locationStates[i] == LOCATION_CONGRATULATING && !playing) {
            m_locationStates[i] = LOCATION_OPENING;
            if (location != nullptr) {
                location->PlayPart("open", false);
            }
        } else if (m_locationStates[i] == LOCATION_OPENING && !playing) {
            m_locationStates[i] = LOCATION_OPENED;
            if (location != nullptr) {
                location->PlayPart("opened", true);
            }
        }
        if (m_congratulation != nullptr) {
            break;
        }
    }
}
