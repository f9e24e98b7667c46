#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshAxis.h"

namespace Engine {

class Scene;

// A solid part drawn at its object's world pose: a fighter's limb, the arena's
// floor, a band of the gauge. The shape is made by code from the sizes below
// (each shape reads only its own); `_center` moves it within its object.
//
// With `_stretchTo` set, the part runs from its object to that transform
// instead: its local +Y along the line, its height scaled so that it spans it
// exactly from its base, its +Z kept as close to the object's as the line
// allows (a gauge's arrow from its pivot to its tip).
class ShapeRenderer : public Component {
public:
    enum class Shape { Capsule, Sphere, Box, RoundedBox, Cylinder, Disc, Plane, Arc };

    // What the mesh is made from: parts with equal keys share one mesh. The
    // sizes a shape does not read are zero, and values are compared by their
    // bits, so every value (even one a builder refuses) has its place.
    struct MeshKey {
        Shape shape = Shape::Box;
        std::array<uint32_t, 6> values{};
        auto operator<=>(const MeshKey&) const = default;
    };

    static FieldList<ShapeRenderer> Fields();

    // The enabled renderers of active objects in that scene, in the order
    // they were enabled: drawing reads these instead of walking the scene.
    static const std::vector<ShapeRenderer*>& Enabled(const Scene& scene);

    Shape GetShape() const { return _shape; }
    void SetShape(Shape shape) { _shape = shape; }
    // Capsule, sphere, cylinder, disc; the arc's outer radius.
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    // The straight part of a capsule (caps excluded), a cylinder's length.
    float Length() const { return _length; }
    void SetLength(float length) { _length = length; }
    // Boxes' full edges; a plane's width and depth are x and z.
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size) { _size = size; }
    Render::MeshAxis Axis() const { return _axis; }
    void SetAxis(Render::MeshAxis axis) { _axis = axis; }
    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius; }
    // The arc band, in XY facing +Z: angles in degrees from +Y toward +X.
    float InnerRadius() const { return _innerRadius; }
    void SetInnerRadius(float radius) { _innerRadius = radius; }
    float StartAngle() const { return _startAngle; }
    float EndAngle() const { return _endAngle; }
    void SetAngles(float startDegrees, float endDegrees);
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center) { _center = center; }
    // Straight RGBA; a part of alpha 0 is not drawn.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    // Whether the part casts a shadow from the sun (a fighter's limbs do).
    bool CastsShadow() const { return _castsShadow; }
    void SetCastsShadow(bool casts) { _castsShadow = casts; }
    Transform* StretchTo() const { return _stretchTo.Get(); }
    void SetStretchTo(Transform* target) { _stretchTo = target; }

    MeshKey Key() const;
    // The mesh for that key: empty (after one error line) when its builder
    // refuses the sizes.
    static Render::Mesh Build(const MeshKey& key);
    // Where its mesh is drawn; stretching reads the mesh's bounds.
    glm::mat4 World(const glm::vec3& boundsMin, const glm::vec3& boundsMax) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Shape _shape = Shape::Box;
    float _radius = 0.5f;
    float _length = 1.0f;
    glm::vec3 _size{1.0f};
    Render::MeshAxis _axis = Render::MeshAxis::Y;
    float _cornerRadius = 0.1f;
    float _innerRadius = 0.4f;
    float _startAngle = -60.0f;
    float _endAngle = 60.0f;
    glm::vec3 _center{0.0f};
    glm::vec4 _color{1.0f};
    bool _castsShadow = false;
    Handle<Transform> _stretchTo;
};

template <>
struct EnumNames<ShapeRenderer::Shape> {
    using S = ShapeRenderer::Shape;
    static constexpr EnumName<S> Names[] = {
        {S::Capsule, "Capsule"},   {S::Sphere, "Sphere"},
        {S::Box, "Box"},           {S::RoundedBox, "RoundedBox"},
        {S::Cylinder, "Cylinder"}, {S::Disc, "Disc"},
        {S::Plane, "Plane"},       {S::Arc, "Arc"}};
};

template <>
struct EnumNames<Render::MeshAxis> {
    using A = Render::MeshAxis;
    static constexpr EnumName<A> Names[] = {{A::X, "X"}, {A::Y, "Y"}, {A::Z, "Z"}};
};

}  // namespace Engine
