// The widget base.
#include "engine/gui/CFObject.h"

#include "engine/gui/CFTooltip.h"

CFObject::CFObject() = default;

CFObject::~CFObject() {
    // The object owns its tooltip, which is made by Update and deleted by Leave or here.
    delete m_tooltip;
    m_tooltip = nullptr;
}

void CFObject::Update(float dt) {
    // The update event runs first, then the children in order, then the hover timer.
    if (!m_updateEvent.IsEmpty()) {
        m_updateEvent.Invoke(dt);
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->Update(dt);
    }
    // Hover time builds up frame by frame; with a delay of 0.5 and frames of 0.2, the tooltip
    // appears on the third frame (0.6). A tooltip is made only after SetTooltip has turned
    // tooltips on.
    if (m_hovered != 0) {
        m_hoverTime += dt;
        if (m_hoverTime >= m_tooltipDelay && m_tooltip == nullptr && m_tooltipsOn != 0) {
            m_tooltip = new CFTooltip();
            m_tooltip->SetPosition(m_tooltipX, m_tooltipY);
            m_tooltip->Show(m_resource, m_tooltipModule.c_str(), m_tooltipEffect.c_str());
        }
    }
    if (m_tooltip != nullptr) {
        m_tooltip->Update(dt);
    }
}

void CFObject::Render() {
    // An invisible object draws nothing, neither its children nor its tooltip.
    if (m_visible == 0) {
        return;
    }
    if (!m_renderEvent.IsEmpty()) {
        m_renderEvent.Invoke();
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->Render();
    }
    if (m_tooltip != nullptr) {
        m_tooltip->Render();
    }
}

bool CFObject::HandleMouse(float x, float y, int code, int button) {
    CFObject* taker = nullptr;
    // Children are tried from last to first, so the one rendered last, on top, gets the mouse
    // first, and the first to take it stops the search.
    for (std::size_t i = m_children.size(); i-- > 0;) {
        if (m_children[i]->HandleMouse(x, y, code, button)) {
            taker = m_children[i];
            break;
        }
    }
    // Every child but the taker gets Leave, so at most one child stays hovered.
    for (CFObject* child : m_children) {
        if (child != taker) {
            child->Leave();
        }
    }
    if (taker != nullptr) {
        return true;
    }
    // A captured object takes the mouse even off its rectangle; an invisible one never does.
    if ((m_captured == 0 && !HitTest(x, y)) || m_visible == 0) {
        return false;
    }
    switch (code) {
    case 0:
    case CODE_OVER:
        Enter();
        if (!m_overEvent.IsEmpty()) {
            m_overEvent.Invoke(this, button);
        }
        break;
    // Codes 1, 2 and 3 act as release, press and double press.
    case 1:
        // A click needs a press taken here earlier: press then release on this object fires it,
        // while a release after a press elsewhere fires only "up".
        if (m_pressed != 0) {
            m_pressed = 0;
            if (!m_clickEvent.IsEmpty()) {
                m_clickEvent.Invoke(this, button);
            }
        }
        if (!m_upEvent.IsEmpty()) {
            m_upEvent.Invoke(this, button);
        }
        break;
    case 2:
        m_pressed = 1;
        if (!m_downEvent.IsEmpty()) {
            m_downEvent.Invoke(this, button);
        }
        break;
    case 3:
        if (!m_doubleClickEvent.IsEmpty()) {
            m_doubleClickEvent.Invoke(this, button);
        }
        break;
    case CODE_ENTER:
        Enter();
        break;
    case CODE_LEAVE:
        Leave();
        break;
    default:
        break;
    }
    // Any code taken within the rectangle, or under capture, counts as handled, so the parent does
    // not act on it.
    return true;
}

void CFObject::SetRect(float x, float y, float w, float h) {
    m_x = x;
    m_y = y;
    m_width = w;
    m_height = h;
}

void CFObject::SetPosition(float x, float y) {
    m_x = x;
    m_y = y;
}

void CFObject::GetPosition(float* x, float* y) const {
    *x = m_x;
    *y = m_y;
}

void CFObject::GetRect(float* x, float* y, float* w, float* h) const {
    *x = m_x;
    *y = m_y;
    *w = m_width;
    *h = m_height;
}

bool CFObject::HitTest(float x, float y) const {
    // Edges count: with x 10 and width 20, every x from 10 to 30 hits.
    return x >= m_x && x <= m_x + m_width && y >= m_y && y <= m_y + m_height;
}

void CFObject::AddChild(CFObject* child) {
    // Null and duplicate children are ignored; children are not deleted by this object.
    if (child != nullptr && !HasChild(child)) {
        m_children.push_back(child);
    }
}

CFObject* CFObject::GetChild(int i) const {
    return (i >= 0 && i < static_cast<int>(m_children.size())) ? m_children[static_cast<std::size_t>(i)] : nullptr;
}

bool CFObject::HasChild(const CFObject* child) const {
    for (const CFObject* c : m_children) {
        if (c == child) {
            return true;
        }
    }
    return false;
}

void CFObject::Enter() {
    // Enter fires its event once, with button -1, until Leave clears the hover.
    if (m_hovered == 0) {
        m_hovered = 1;
        if (!m_enterEvent.IsEmpty()) {
            m_enterEvent.Invoke(this, -1);
        }
    }
}

void CFObject::Leave() {
    if (m_hovered != 0) {
        // Leaving resets the timer and drops the tooltip, so the next hover waits the full delay
        // again.
        m_hoverTime = 0.0f;
        delete m_tooltip;
        m_tooltip = nullptr;
        m_hovered = 0;
        if (!m_leaveEvent.IsEmpty()) {
            m_leaveEvent.Invoke(this, -1);
        }
    }
}

void CFObject::SetTooltip(const char* module, const char* effect, float delay) {
    m_tooltipModule = module != nullptr ? module : "";
    m_tooltipEffect = effect != nullptr ? effect : "";
    m_tooltipDelay = delay;
    // Setting a tooltip also turns tooltips on for this object.
    m_tooltipsOn = 1;
}

void CFObject::SetTooltipPosition(float x, float y) {
    m_tooltipX = x;
    m_tooltipY = y;
}

void CFObject::SetCapture(bool on) {
    // Capture stays on until it is cleared, and the capture event hears both changes.
    m_captured = on ? 1 : 0;
    if (!m_captureEvent.IsEmpty()) {
        m_captureEvent.Invoke(this, on);
    }
}
