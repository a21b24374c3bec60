// The star sweep and the column timing of sweeps over cells.
#include "game/play/board/CStarSequencer.h"

#include <algorithm>

#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/TimedSweep.h"

std::vector<SweepStep> CStarSequencer::SweepByColumns(std::vector<CBoardCell*> cells) {
    std::stable_sort(cells.begin(), cells.end(),
                     [](const CBoardCell* a, const CBoardCell* b) { return a->GetX() < b->GetX(); });
    std::vector<SweepStep> steps;
    steps.reserve(cells.size());
    // The delay starts one column early so that the first column opened gets 0; for cells at x 10,
    // 10 and 30 the delays come out 0, 0 and 0.1.
    float delay = -COLUMN_SECONDS;
    float lastX = 0.0f;
    for (CBoardCell* cell : cells) {
        // Since the cells are sorted by x, x never falls here; a cell with the same x as the last
        // column shares its delay, and only a strictly greater x opens the next column.
        if (cell->GetX() > lastX) {
            delay += COLUMN_SECONDS;
            lastX = cell->GetX();
        }
        steps.push_back(SweepStep{cell, delay});
    }
    return steps;
}

void CStarSequencer::Start(const std::vector<CBoardCell*>& cells) {
    // Clearing the flag makes IsPending false from now on.
    m_start = false;
    // Entries are appended, so entries left from an earlier Start stay in the list beside the new
    // ones.
    for (const SweepStep& step : SweepByColumns(cells)) {
        Entry entry;
        entry.delay = step.delay;
        entry.cell = step.cell;
        m_entries.push_back(entry);
    }
}

void CStarSequencer::Update(float dt) {
    // Every started entry counts as over and nothing is dropped, so an entry starts in one frame
    // and leaves the list in the next; when the last one leaves, the timer is set to
    // AFTER_SWEEP_SECONDS.
    TimedSweep::Advance(
        m_entries, m_timer, AFTER_SWEEP_SECONDS, dt, [](const Entry&) { return true; }, [](Entry&) {},
        [](Entry& entry) {
            // Hidden cells and cells without a chip are started and removed like the others, but
            // show nothing.
            if (entry.cell->IsVisible() && entry.cell->GetChip() != nullptr) {
                entry.cell->GetChip()->ShowCollectedStar();
            }
        });
}
