// The screen base: flags, children with their results, and transitions.
#include "engine/app/CFScreen.h"

#include "engine/app/CFEngine.h"
#include "engine/core/CFSprite.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFObjectController.h"

namespace {

// The running pass of one kind (update or render): its number, and how many screen calls of that kind
// are under way. The outermost call (the engine's, once per frame) starts a new pass.
struct Pass {
    u32 frame = 0;
    int depth = 0;
};

Pass s_updatePass;
Pass s_renderPass;

// Counts a call into the pass and stamps the screen with the pass's number.
class CPassScope {
public:
    // Only the outermost call starts a new number; e.g. the engine's call raises the frame from 5
    // to 6, and a child updated inside it is stamped 6 as well.
    CPassScope(Pass& pass, u32* stamp) : m_pass(pass) {
        if (m_pass.depth++ == 0) {
            ++m_pass.frame;
        }
        *stamp = m_pass.frame;
    }
    // The pass ends when the outermost call returns and depth is back to 0.
    ~CPassScope() { --m_pass.depth; }
    CPassScope(const CPassScope&) = delete;
    CPassScope& operator=(const CPassScope&) = delete;

private:
    Pass& m_pass;
};

} // namespace

bool CFScreen::HasUpdatedThisFrame() const {
    // Outside any running pass this is false even when the stamps match, so a call made outside
    // the engine's walk always runs the base.
    return s_updatePass.depth > 0 && m_updateStamp == s_updatePass.frame;
}

bool CFScreen::HasRenderedThisFrame() const {
    return s_renderPass.depth > 0 && m_renderStamp == s_renderPass.frame;
}

CFScreen::CFScreen() {
    // GetInstance creates the engine if none exists; the controller uses the engine's mouse.
    CFEngine* engine = CFEngine::GetInstance();
    m_controller = new CFObjectController(engine->GetMouse());
    m_hge = engine->GetHge();
}

CFScreen::~CFScreen() {
    // The screen owns its children and deletes them before its controller.
    for (CFScreen* child : m_children) {
        delete child;
    }
    m_children.clear();
    m_active = true;
    delete m_controller;
    m_controller = nullptr;
}

void CFScreen::StartTransition(int mode, float duration, CFSprite* snapshot) {
    m_snapshot = snapshot;
    m_mode = mode;
    m_duration = duration;
    m_timeLeft = duration;
    m_phase = 0;
    m_phaseCount = 0;
    // FADE has one phase, BLACK two and any other mode none; BLACK also builds an untextured
    // full-screen quad whose vertex colours start at 0.
    if (mode == TRANSITION_FADE) {
        m_phaseCount = 1;
    } else if (mode == TRANSITION_BLACK) {
        m_phaseCount = 2;
        const float corners[4][2] = {
            {0.0f, 0.0f}, {SCREEN_WIDTH, 0.0f}, {SCREEN_WIDTH, SCREEN_HEIGHT}, {0.0f, SCREEN_HEIGHT}};
        for (int i = 0; i < 4; ++i) {
            m_quad.v[i] = HostVertex{corners[i][0], corners[i][1], 1.0f, 0u, 0.0f, 0.0f};
        }
        m_quad.tex = 0;
        m_quad.blend = HOST_BLEND_DEFAULT;
    }
}

bool CFScreen::StepTransition(float dt) {
    // A zero time left means no transition is running; this also keeps a zero duration away from
    // the division below.
    if (m_timeLeft == 0.0f) {
        return true;
    }
    m_timeLeft -= dt;
    // When a phase runs out, the next one restarts at the full duration; after the last one the
    // mode returns to none.
    if (m_timeLeft <= 0.0f) {
        m_timeLeft = 0.0f;
        ++m_phase;
        if (m_phase < m_phaseCount) {
            m_timeLeft = m_duration;
        } else {
            m_mode = TRANSITION_NONE;
        }
        return true;
    }
    // t is the elapsed fraction, e.g. duration 0.5 with 0.2 left gives t = 0.6 and a fade alpha of
    // (1 - 0.6) * 255 = 102.
    float t = 1.0f - m_timeLeft / m_duration;
    bool hold = false;
    if (m_mode == TRANSITION_FADE) {
        m_alpha = static_cast<int>((1.0f - t) * 255.0f);
    } else if (m_mode == TRANSITION_BLACK) {
        if (m_phase == 0) {
            m_alpha = static_cast<int>(t * 255.0f);
            // Returning false holds the screen's own update during the darkening phase.
            hold = true;
        } else {
            m_alpha = static_cast<int>((1.0f - t) * 255.0f);
        }
        for (HostVertex& v : m_quad.v) {
            // Only the alpha byte is set, so the quad stays black and darkens or clears the
            // picture beneath it.
            v.col = static_cast<u32>(m_alpha) << 24;
        }
    }
    return !hold;
}

void CFScreen::Update(float dt) {
    // The stamp is set before the suspended check, so a suspended screen still counts as updated
    // in this pass.
    CPassScope pass(s_updatePass, &m_updateStamp);
    if (m_suspended) {
        return;
    }
    if (!StepTransition(dt)) {
        return;
    }
    if (m_active) {
        m_controller->Update(dt);
    }
    std::size_t i = 0;
    while (i < m_children.size()) {
        CFScreen* child = m_children[i];
        // After a removal the walk restarts, so the children before i are updated again in the
        // same call; a CFGuiScreen then skips its base through HasUpdatedThisFrame.
        child->Update(dt);
        if (!child->IsClosed()) {
            ++i;
            continue;
        }
        // The result is copied before the child is deleted; an existing entry of that name is
        // overwritten and marked ready with state 0, otherwise the copy is appended.
        CFScreenResult copy = child->m_result;
        copy.name = child->m_name;
        bool filed = false;
        for (CFScreenResult& result : m_results) {
            if (result.name == copy.name) {
                result = copy;
                result.state = 0;
                filed = true;
                break;
            }
        }
        if (!filed) {
            m_results.push_back(copy);
        }
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        delete child;
        bool anyActive = false;
        for (CFScreen* other : m_children) {
            anyActive = anyActive || other->IsActive();
        }
        if (!anyActive) {
            m_active = true;
        }
        i = 0; // the walk starts again from the first child
    }
    if (!m_updateEvent.IsEmpty()) {
        m_updateEvent.Invoke(dt);
    }
}

void CFScreen::RenderContent() {
    // Widgets draw first, then the children on top, then the render event.
    m_controller->Render();
    for (CFScreen* child : m_children) {
        child->Render();
    }
    if (!m_renderEvent.IsEmpty()) {
        m_renderEvent.Invoke();
    }
}

void CFScreen::Render() {
    // The render stamp is set before the visibility check, so a hidden screen still counts as
    // rendered.
    CPassScope pass(s_renderPass, &m_renderStamp);
    if (!m_visible) {
        return;
    }
    if (m_mode == TRANSITION_FADE) {
        RenderContent();
        if (m_snapshot != nullptr) {
            // White colour bits with the transition alpha, so the snapshot keeps its colours and
            // fades from opaque to clear over the new content.
            m_snapshot->SetColor((static_cast<u32>(m_alpha) << 24) | 0xFFFFFFu);
            m_snapshot->Render(0.0f, 0.0f);
        }
    } else if (m_mode == TRANSITION_BLACK) {
        if (m_phase == 0) {
            // The darkening phase shows only the old picture, the brightening phase the new
            // content, each under the black quad.
            if (m_snapshot != nullptr) {
                m_snapshot->SetColor(0xFFFFFFFFu);
                m_snapshot->Render(0.0f, 0.0f);
            }
        } else {
            RenderContent();
        }
        if (m_hge != nullptr) {
            m_hge->RenderQuad(&m_quad);
        }
    } else {
        RenderContent();
    }
}

void CFScreen::AddChild(CFScreen* child) {
    if (child == nullptr) {
        return;
    }
    m_children.push_back(child);
    std::string name = child->m_name;
    // Any earlier result under the child's name is dropped, and a running entry (state 1, value
    // -1) is added, so IsResultReady stays false until the child closes.
    for (auto it = m_results.begin(); it != m_results.end();) {
        it = (it->name == name) ? m_results.erase(it) : it + 1;
    }
    CFScreenResult running;
    running.state = 1;
    running.name = name;
    running.value = -1;
    m_results.push_back(running);
}

bool CFScreen::IsResultReady(const char* name) const {
    // A null name is looked up as ""; the first entry of that name decides, and an unknown name is
    // not ready.
    std::string key = name != nullptr ? name : "";
    for (const CFScreenResult& result : m_results) {
        if (result.name == key) {
            return result.state == 0;
        }
    }
    return false;
}

CFScreenResult CFScreen::TakeResult(const char* name) {
    std::string key = name != nullptr ? name : "";
    for (auto it = m_results.begin(); it != m_results.end(); ++it) {
        if (it->name == key) {
            // The first matching entry is removed and returned; without a match a default result
            // comes back.
            CFScreenResult copy = *it;
            m_results.erase(it);
            return copy;
        }
    }
    return CFScreenResult();
}
