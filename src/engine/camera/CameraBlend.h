#pragma once

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldList.h"

namespace Engine {

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

template <>
struct EnumNames<CameraBlendStyle> {
    static constexpr EnumName<CameraBlendStyle> Names[] = {
        {CameraBlendStyle::Cut, "Cut"},
        {CameraBlendStyle::EaseInOut, "EaseInOut"},
        {CameraBlendStyle::Linear, "Linear"}};
};

// How the main camera goes over to a newly live virtual camera: a curve and
// its length in game seconds (0 or less is a cut).
struct CameraBlend {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f;

    // The share of the way done after `elapsed` seconds, 0..1.
    float Weight(float elapsed) const;
    bool IsCut() const { return style == CameraBlendStyle::Cut || !(time > 0.0f); }

    static FieldList<CameraBlend> Fields();
};

}  // namespace Engine
