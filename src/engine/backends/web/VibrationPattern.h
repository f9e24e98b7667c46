#pragma once

#include <vector>

namespace Engine {

// A phone's vibrator has one strength, so a rumble's strength becomes its duty cycle:
// a full-strength rumble is one pulse, a weaker one short pulses in each period, the
// way a motor driven at part power feels. The pattern alternates on and off times in
// milliseconds (the browser's vibrate pattern), starts and ends on a pulse and never
// lasts longer than asked.
class VibrationPattern {
public:
    static constexpr int PeriodMilliseconds = 20;

    // Empty when there is nothing to feel (no strength or no time).
    static std::vector<int> For(float strength, int milliseconds);
};

}  // namespace Engine
