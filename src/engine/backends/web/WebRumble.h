#pragma once

#include "engine/haptics/Rumble.h"

namespace Engine {

// A phone's vibrator through the browser's navigator.vibrate, strength as a pulse
// pattern (VibrationPattern). Where the browser has no vibrate call (iOS Safari, a
// desktop browser) it does nothing, and nothing is asked before the page has been
// touched once (browsers refuse it then, with a line on the console).
class WebRumble final : public RumbleDevice {
public:
    void Rumble(float strength, int milliseconds) override;
};

}  // namespace Engine
