/*
 * Turns a strength and a duration into a pulse pattern and copies it from the WebAssembly heap
 * into a plain array for the browser.
 */
#include "engine/backends/web/WebRumble.h"

#include <emscripten.h>

#include <vector>

#include "engine/backends/web/VibrationPattern.h"

// clang-format off
EM_JS(void, brixel_vibrate, (const int* pattern, int count), {
    if (typeof navigator.vibrate !== "function") return;
    var activation = navigator.userActivation;
    if (activation && !activation.hasBeenActive) return;
    navigator.vibrate(Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count)));
});
// clang-format on

namespace Engine {

void WebRumble::Rumble(float strength, int milliseconds) {
    const std::vector<int> pattern = VibrationPattern::For(strength, milliseconds);
    // An empty pattern is not passed on, since navigator.vibrate would take it as a cancel.
    if (!pattern.empty()) {
        brixel_vibrate(pattern.data(), static_cast<int>(pattern.size()));
    }
}

}  // namespace Engine
