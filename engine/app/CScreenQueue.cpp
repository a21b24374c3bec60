// The screen request queue.
#include "engine/app/CScreenQueue.h"

void CScreenQueue::ProcessRequests(float dt) {
    (void)dt;
    while (!m_ids.empty()) {
        int id = m_ids.front();
        CreateScreen(id);
        // Popped only after CreateScreen returns; ids queued while a screen is built run later in
        // this same loop.
        m_ids.pop_front();
        m_current = id;
    }
}
