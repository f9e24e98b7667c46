/*
 * Ties the colour and raycast flag to field names; the tint is left out.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/FieldCodec.h"

namespace Engine::Ui {

FieldList<Graphic> Graphic::Fields() {
    return FieldList<Graphic>()
        .Add("_color", &Graphic::_color)
        .Add("_raycastTarget", &Graphic::_raycastTarget);
}

}  // namespace Engine::Ui
