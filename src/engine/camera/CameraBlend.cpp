/*
 * Turns elapsed blend time into a 0..1 weight.
 */
#include "engine/camera/CameraBlend.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"

namespace Engine {

float CameraBlend::Weight(float elapsed) const {
    // Leaves early so that a zero time never reaches the division.
    if (IsCut()) {
        return 1.0f;
    }
    float t = std::clamp(elapsed / time, 0.0f, 1.0f);
    // Smoothstep: t = 0.25 gives 0.0625 * 2.5, about 0.16.
    return style == CameraBlendStyle::Linear ? t : t * t * (3.0f - 2.0f * t);
}

FieldList<CameraBlend> CameraBlend::Fields() {
    return FieldList<CameraBlend>()
        .Add("style", &CameraBlend::style)
        .Add("time", &CameraBlend::time);
}

}  // namespace Engine
