/*
 * Supplies what is needed to load an image from screen files: the names of its enum values, the
 * reading of a sprite from a path, and the list of its fields. The specialisations stand before
 * Image::Fields because C++ requires them to be declared before their first use.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"

template <>
struct Engine::EnumNames<Engine::Ui::Image::Type> {
    static constexpr EnumName<Engine::Ui::Image::Type> Names[] = {
        {Engine::Ui::Image::Type::Simple, "Simple"}, {Engine::Ui::Image::Type::Filled, "Filled"}};
};

template <>
struct Engine::EnumNames<Engine::Ui::Image::FillMethod> {
    using M = Engine::Ui::Image::FillMethod;
    // These strings are the spelling used in data, so renaming one affects files that contain it.
    static constexpr EnumName<M> Names[] = {
        {M::Horizontal, "Horizontal"}, {M::Vertical, "Vertical"}, {M::Radial360, "Radial360"}};
};

// A sprite is written as its resource path.
template <>
struct Engine::FieldCodec<Engine::Ui::SpriteHandle> {
    // When the string cannot be read, the handle in `out` keeps its former value.
    static bool Read(const Json& json, Engine::Ui::SpriteHandle& out, FieldReader& reader) {
        std::string path;
        if (!FieldCodec<std::string>::Read(json, path, reader)) {
            return false;
        }
        out = Engine::Ui::SpriteHandle::Of(path);
        return true;
    }
};

namespace Engine::Ui {

void Image::SetFillAmount(float amount) {
    // NaN is tested first because its comparisons are all false, so std::clamp would return it
    // unchanged.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// Graphic's fields are included first, so an image also accepts the settings of its base class.
FieldList<Image> Image::Fields() {
    return FieldList<Image>()
        .Include(Graphic::Fields())
        .Add("_sprite", &Image::_sprite)
        .Add("_type", &Image::_type)
        .Add("_fillMethod", &Image::_fillMethod)
        .Add("_fillAmount", &Image::_fillAmount)
        .Add("_fillOrigin", &Image::_fillOrigin)
        .Add("_fillClockwise", &Image::_fillClockwise)
        .Add("_cornerRadii", &Image::_cornerRadii)
        .Add("_borderWidth", &Image::_borderWidth)
        .Add("_borderColor", &Image::_borderColor);
}

namespace {
const bool kImageRegistered = ComponentRegistry::Register<Image>("Image");
}  // namespace

}  // namespace Engine::Ui
