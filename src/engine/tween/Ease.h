#pragma once

#include <cmath>
#include <numbers>

namespace Engine {

// Easing curves (Robert Penner's formulas). Default is what a tween uses when
// nobody chose one.
enum class Ease {
    Linear,
    InSine,
    OutQuad,
    OutCubic,
    InExpo,
    InBack,
    OutBack,
    Default = OutQuad,
};

inline constexpr float kEaseBackOvershoot = 1.70158f;

// Eased progress for linear progress t in 0..1 (Back curves overshoot).
// Inline: every tween calls it every frame.
inline float ApplyEase(Ease ease, float t) {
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
            return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
        case Ease::InBack:
            return t * t * ((kEaseBackOvershoot + 1.0f) * t - kEaseBackOvershoot);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((kEaseBackOvershoot + 1.0f) * u + kEaseBackOvershoot) + 1.0f;
        }
    }
    return t;
}

}  // namespace Engine
