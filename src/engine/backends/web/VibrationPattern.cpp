/*
 * Works out the on and off times that imitate a rumble's strength by switching the vibrator within
 * fixed periods.
 */
#include "engine/backends/web/VibrationPattern.h"

#include <algorithm>
#include <cmath>

namespace Engine {

std::vector<int> VibrationPattern::For(float strength, int milliseconds) {
    // Written as a negation so that a NaN strength also gives no pattern.
    if (!(strength > 0.0f) || milliseconds <= 0) {
        return {};
    }
    const float clamped = std::min(strength, 1.0f);
    // A strength of 0.3 gives 6 ms on and 14 off; 0.01 rounds to 0 and is raised to 1, so a weak
    // rumble still pulses.
    const int on = std::clamp(static_cast<int>(std::lround(clamped * PeriodMilliseconds)), 1,
                              PeriodMilliseconds);
    if (on == PeriodMilliseconds) {
        return {milliseconds};
    }
    std::vector<int> pattern;
    int left = milliseconds;
    while (left > 0) {
        if (!pattern.empty()) {
            pattern.push_back(PeriodMilliseconds - on);
            left -= PeriodMilliseconds - on;
            // A pause that uses up the time is dropped: at 10 on and 10 off, 15 ms gives {10} and
            // 25 ms gives {10, 10, 5}.
            if (left <= 0) {
                pattern.pop_back();
                break;
            }
        }
        pattern.push_back(std::min(on, left));
        left -= pattern.back();
    }
    return pattern;
}

}  // namespace Engine
