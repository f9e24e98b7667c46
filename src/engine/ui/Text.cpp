#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"

namespace Engine::Ui {

FieldList<Text> Text::Fields() {
    return FieldList<Text>()
        .Include(Graphic::Fields())
        .Add("_text", &Text::_text)
        .Add("_fontSize", &Text::_fontSize)
        .Add("_alignment", &Text::_alignment)
        .Add("_outlineColor", &Text::_outlineColor)
        .Add("_outlineWidth", &Text::_outlineWidth)
        .Add("_bestFit", &Text::_bestFit)
        .Add("_minSize", &Text::_minSize)
        .Add("_maxSize", &Text::_maxSize);
}

int Text::MinSize() const {
    return std::max(_minSize, 1);
}

int Text::MaxSize() const {
    return std::max(_maxSize, MinSize());
}

float Text::OutlineWidth() const {
    // Past half the measured distance the rim would run into the next glyph's quad.
    constexpr float kWidest = 0.45f;
    return std::isfinite(_outlineWidth) ? std::clamp(_outlineWidth, 0.0f, kWidest) : 0.0f;
}

namespace {
const bool kTextRegistered = ComponentRegistry::Register<Text>("Text");
}  // namespace

}  // namespace Engine::Ui
