/*
 * Ties a label's text, size and alignment to field names, after the shared graphic ones, and
 * registers the component as "Text".
 */
#include "engine/ui/Text.h"

#include "engine/assets/FieldCodec.h"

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
