// A counting number of a statistics window.
#include "game/play/board/StatisticsRow.h"

#include <cstdio>

#include "engine/core/TextUtils.h"

namespace {

constexpr int SECONDS_PER_MINUTE = 60;

} // namespace

StatisticsRow StatisticsRow::Make(int startFrame, float countTime, int target) {
    StatisticsRow row;
    row.startFrame = startFrame;
    row.countTime = countTime;
    row.target = target;
    return row;
}

void StatisticsRow::Advance(float step, int windowFrame) {
    if (windowFrame + 1 < startFrame) {
        return;
    }
    elapsed += step;
    // A row without counting time shows its target at once rather than dividing by zero.
    shown = countTime > 0.0f ? static_cast<float>(target) * elapsed / countTime : static_cast<float>(target);
    if (shown > static_cast<float>(target)) {
        shown = static_cast<float>(target);
    }
}

std::string StatisticsRow::Text(bool asTime) const {
    int value = static_cast<int>(shown);
    return asTime ? FormatTime(value) : FormatNumber(value, -1);
}

std::string StatisticsRow::FormatTime(int seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d:%.2d", seconds / SECONDS_PER_MINUTE, seconds % SECONDS_PER_MINUTE);
    return text;
}
