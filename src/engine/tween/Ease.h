#pragma once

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

// Eased progress for linear progress t in 0..1 (Back curves overshoot).
float ApplyEase(Ease ease, float t);

}  // namespace Engine
