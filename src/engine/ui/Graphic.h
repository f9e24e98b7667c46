#pragma once

#include <glm/vec4.hpp>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"

namespace Engine::Ui {

// A screen element that will be drawn: its colour and whether it catches
// pointers. Only an enabled graphic of an active element catches them, over its
// whole rectangle, whatever its colour (an invisible catcher still catches).
class Graphic : public Component {
public:
    // The fields that screen files set.
    static FieldList<Graphic> Fields();

    // RGBA, each 0...1.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool catches) { _raycastTarget = catches; }

    // The colour a button lays over this graphic for its state; white when
    // none. Kept apart from Color so that game code and buttons do not
    // overwrite each other.
    const glm::vec4& Tint() const { return _tint; }
    void SetTint(const glm::vec4& tint) { _tint = tint; }
    // What drawing shows: the colour times the tint.
    glm::vec4 EffectiveColor() const { return _color * _tint; }

protected:
    Graphic() = default;

private:
    glm::vec4 _color{1.0f};
    bool _raycastTarget = true;
    glm::vec4 _tint{1.0f};
};

}  // namespace Engine::Ui
