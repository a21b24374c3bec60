// The hint blinking: timed highlights of a candidate chain's cells.
#include "game/play/board/CCellBlink.h"

#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "game/play/board/TimedSweep.h"
#include "game/play/scene/PlayServices.h"

CCellBlink::CCellBlink() : m_layer(std::make_unique<CFAnimationLayer>()) {}

CCellBlink::~CCellBlink() {
    // The highlights live on the layer.
    m_entries.clear();
    m_layer.reset();
}

// The stored delay is what TimedSweep::Advance counts down before the start lambda shows and plays
// the highlight. Without resources the picture is made but not loaded.
void CCellBlink::Add(float x, float y, float delay) {
    Entry entry;
    entry.delay = delay;
    entry.blink = std::make_unique<CFAnimation>(m_layer.get(), x, y);
    if (CFResource* resources = PlayServices::Resources()) {
        entry.blink->Load(resources, MODULE, EFFECT);
    }
    entry.blink->SetPosition(x, y, true);
    entry.blink->SetVisible(false, true);
    entry.blink->Stop(true);
    m_entries.push_back(std::move(entry));
}

void CCellBlink::Update(float dt) {
    // The lambdas tell the sweep when an entry is done (its highlight no longer plays), how to
    // drop its picture and how to start it.
    TimedSweep::Advance(
        m_entries, m_timer, PAUSE_SECONDS, dt, [](const Entry& entry) { return !entry.blink->IsPlaying(); },
        [](Entry& entry) { entry.blink.reset(); },
        [](Entry& entry) {
            entry.blink->SetVisible(true, true);
            entry.blink->Play(false);
        });
    // The layer is updated after the sweep, so a highlight started this frame is updated in the
    // same frame.
    m_layer->Update(dt);
}

void CCellBlink::Render() {
    m_layer->Render();
}
