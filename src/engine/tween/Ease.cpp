/*
 * Turns linear progress into eased progress with one formula per curve; each gives 0 at 0 and 1 at
 * 1, up to rounding.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Engine {

namespace {
// Sets how far the Back curves leave 0..1: InBack at t = 0.42 gives about -0.1.
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float ApplyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InExpo:
            // The formula alone gives 2^-10 at t = 0, so the start is pinned to 0.
            return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
        case Ease::InBack:
            return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
        }
    }
    return t;
}

}  // namespace Engine
