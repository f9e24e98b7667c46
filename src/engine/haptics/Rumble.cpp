/*
 * Passes rumble requests, checked and clamped, to the one installed device, which is borrowed and
 * not owned.
 */
#include "engine/haptics/Rumble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StaticState.h"

namespace Engine {

namespace {

RumbleDevice* device = nullptr;

const bool kRumbleReset = StaticState::RegisterReset([] { device = nullptr; });

}  // namespace

void Rumble::Play(float strength, int milliseconds) {
    // NaN would pass the comparison with zero, hence isfinite. A request of 1.5 for 3000 goes out
    // as 1.0 for 1000.
    if (device == nullptr || !std::isfinite(strength) || strength <= 0.0f || milliseconds <= 0) {
        return;
    }
    device->Rumble(std::min(strength, 1.0f), std::min(milliseconds, MaxMilliseconds));
}

void Rumble::Install(RumbleDevice& rumbleDevice) {
    device = &rumbleDevice;
}

void Rumble::Uninstall() {
    device = nullptr;
}

}  // namespace Engine
