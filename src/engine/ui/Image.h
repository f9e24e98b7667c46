#pragma once

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/assets/FieldListFwd.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteHandle.h"

namespace Engine::Ui {

// A sprite on the screen, whole or, as a filled image, partly shown (health
// bars, radial timers). The fill settings matter only for Type::Filled.
class Image : public Graphic {
public:
    // The fields that screen files set.
    static FieldList<Image> Fields();

    enum class Type { Simple, Filled };
    // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    // The sprite's resource path; empty draws a plain rectangle of the colour.
    const std::string& Sprite() const { return _sprite.Path(); }
    void SetSprite(std::string_view sprite) { _sprite = SpriteHandle::Of(sprite); }
    SpriteHandle GetSpriteHandle() const { return _sprite; }
    Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    // The shown share of a filled image, 0...1.
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0...1; a value that is not a number (0 / 0 health) shows nothing.
    void SetFillAmount(float amount);
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }

    // Rounded corners in canvas units: x bottom left, y bottom right, z top
    // right, w top left.
    const glm::vec4& CornerRadii() const { return _cornerRadii; }
    void SetCornerRadii(const glm::vec4& radii) { _cornerRadii = radii; }
    // A line inside the edge, in canvas units; 0 draws none.
    float BorderWidth() const { return _borderWidth; }
    void SetBorderWidth(float width) { _borderWidth = width; }
    const glm::vec4& BorderColor() const { return _borderColor; }
    void SetBorderColor(const glm::vec4& color) { _borderColor = color; }

private:
    SpriteHandle _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1.0f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    glm::vec4 _cornerRadii{0.0f};
    float _borderWidth = 0.0f;
    glm::vec4 _borderColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Engine::Ui
