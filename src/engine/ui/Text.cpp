#include "engine/ui/Text.h"

#include "engine/assets/FieldCodec.h"

template <>
struct Engine::EnumNames<Engine::Ui::Text::Alignment> {
    using A = Engine::Ui::Text::Alignment;
    static constexpr EnumName<A> Names[] = {
        {A::UpperLeft, "UpperLeft"},       {A::UpperCenter, "UpperCenter"},
        {A::UpperRight, "UpperRight"},     {A::MiddleLeft, "MiddleLeft"},
        {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},       {A::LowerCenter, "LowerCenter"},
        {A::LowerRight, "LowerRight"}};
};

namespace Engine::Ui {

FieldList<Text> Text::Fields() {
    return FieldList<Text>()
        .Include(Graphic::Fields())
        .Add("_text", &Text::_text)
        .Add("_fontSize", &Text::_fontSize)
        .Add("_alignment", &Text::_alignment);
}

namespace {
const bool kRegistered = ComponentRegistry::Register<Text>("Text");
}  // namespace

}  // namespace Engine::Ui
