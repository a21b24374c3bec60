// One counting number of a level's statistics window: it waits until the window's animation has
// reached its start frame, then counts from 0 up to its target over a fixed time, and is written as a
// count or as minutes and seconds into its text variable.
#pragma once

#include <string>

struct StatisticsRow {
    // Rows start once the window's current frame + 1 reaches this.
    int startFrame = 0;
    // Seconds over which the row counts from 0 to its target.
    float countTime = 1.0f;
    int target = 0;
    float shown = 0.0f;
    // Seconds counted so far.
    float elapsed = 0.0f;
    // Written as minutes and seconds rather than as a count.
    bool asTime = false;
    // The text variable the row is written into.
    std::string key;

    // A row of `target` that starts at `startFrame` and counts over `countTime` seconds.
    static StatisticsRow Make(int startFrame, float countTime, int target);
    // Counts on by `step` seconds when the window's current frame + 1 has reached the start frame; the
    // shown value never passes the target.
    void Advance(float step, int windowFrame);
    // The shown value as the window writes it: a count with thousands separators, or minutes and
    // seconds ("%d:%.2d") with asTime.
    std::string Text(bool asTime) const;
    // "%d:%.2d" of whole seconds.
    static std::string FormatTime(int seconds);
};
