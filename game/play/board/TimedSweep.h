// The timing that the hint blinking and the star sweep share: a list of entries that each wait out their
// own delay, start once, and leave the list when they are over; a timer counts down while the list is
// empty and is reloaded when the last entry has left.
#pragma once

#include <cstddef>
#include <vector>

namespace TimedSweep {

// One frame of dt seconds over `entries` (each with `delay` and `started`): while the list is empty the
// timer counts down; started entries whose delay has run out and that `isOver` leave (`drop` runs on each
// first), and the timer becomes `rest` when that empties the list; then every delay counts down and an
// entry whose delay has run out starts once (`start` runs on it).
template <typename Entry, typename IsOver, typename Drop, typename Start>
void Advance(std::vector<Entry>& entries, float& timer, float rest, float dt, IsOver isOver, Drop drop, Start start) {
    if (entries.empty()) {
        timer -= dt;
    }
    bool removed = false;
    for (std::size_t i = 0; i < entries.size();) {
        Entry& entry = entries[i];
        if (entry.delay <= 0.0f && entry.started != 0 && isOver(entry)) {
            drop(entry);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        ++i;
    }
    if (removed && entries.empty()) {
        timer = rest;
    }
    for (Entry& entry : entries) {
        entry.delay -= dt;
        if (entry.delay <= 0.0f && entry.started == 0) {
            entry.started = 1;
            start(entry);
        }
    }
}

} // namespace TimedSweep
