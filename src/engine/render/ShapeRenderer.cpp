/*
 * Turns a part's shape settings into a mesh and the matrix it is drawn with. Key packs the sizes
 * that the current shape reads into fixed slots, and Build unpacks the same slots to call the
 * matching mesh builder, so the two switches must agree on the slot order. World then places the
 * mesh, and for a stretched part it needs the bounds of the mesh built from the current key.
 * Enabling and disabling keep the component in the per-scene list that Enabled returns.
 */
#include "engine/render/ShapeRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/EnabledList.h"
#include "engine/render/MeshBuilder.h"

namespace Engine {

namespace {

using Render::MeshBuilder;
using Live = EnabledList<ShapeRenderer>;

// The constant exists for its initialiser, which registers the type under this name during static
// initialisation.
const bool kShapeRendererRegistered = ComponentRegistry::Register<ShapeRenderer>("ShapeRenderer");
// Round parts are seen from every side at fighter size: enough facets that the
// outline stays round in a 720-pixel frame, few enough for a software renderer.
constexpr int kRings = 6;
constexpr int kSphereRings = 10;
constexpr int kSegments = 16;
constexpr int kCornerSegments = 3;
constexpr int kDiscSegments = 32;
// One facet per few degrees of an arc.
constexpr float kArcDegreesPerSegment = 3.0f;

// Comparing bits lets a NaN size equal itself, which a float comparison would not; the price is
// that 0.0 and -0.0 make different keys.
uint32_t FloatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}
float FloatFromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

}  // namespace

FieldList<ShapeRenderer> ShapeRenderer::Fields() {
    return FieldList<ShapeRenderer>()
        .Add("_shape", &ShapeRenderer::_shape)
        .Add("_radius", &ShapeRenderer::_radius)
        .Add("_length", &ShapeRenderer::_length)
        .Add("_size", &ShapeRenderer::_size)
        .Add("_axis", &ShapeRenderer::_axis)
        .Add("_cornerRadius", &ShapeRenderer::_cornerRadius)
        .Add("_innerRadius", &ShapeRenderer::_innerRadius)
        .Add("_startAngle", &ShapeRenderer::_startAngle)
        .Add("_endAngle", &ShapeRenderer::_endAngle)
        .Add("_center", &ShapeRenderer::_center)
        .Add("_color", &ShapeRenderer::_color)
        .Add("_castsShadow", &ShapeRenderer::_castsShadow)
        .Add("_stretchTo", &ShapeRenderer::_stretchTo);
}

const std::vector<ShapeRenderer*>& ShapeRenderer::Enabled(const Scene& scene) {
    return Live::In(scene);
}

void ShapeRenderer::OnEnable() {
    Live::Add(*this);
}

void ShapeRenderer::OnDisable() {
    Live::Remove(*this);
}

void ShapeRenderer::SetAngles(float startDegrees, float endDegrees) {
    _startAngle = startDegrees;
    _endAngle = endDegrees;
}

// Centre, colour, shadow and stretch target stay out, so parts differing only in those share a
// mesh. A capsule of radius 0.5 and length 1 along Y fills slots 0 to 2 with the bits of 0.5, the
// bits of 1.0 and the integer 1.
ShapeRenderer::MeshKey ShapeRenderer::Key() const {
    MeshKey key{_shape, {}};
    // Writes from slot 0 without a bounds check, so a list may not exceed the six slots.
    auto put = [&key](std::initializer_list<float> values) {
        std::transform(values.begin(), values.end(), key.values.begin(), FloatBits);
    };
    const auto axis = static_cast<uint32_t>(_axis);
    switch (_shape) {
        case Shape::Capsule:
        case Shape::Cylinder:
            put({_radius, _length});
            // Stored as a plain integer, not as float bits, because Build casts it straight back
            // to the enum.
            key.values[2] = axis;
            break;
        case Shape::Sphere:
        case Shape::Disc:
            put({_radius});
            break;
        case Shape::Box:
            put({_size.x, _size.y, _size.z});
            break;
        case Shape::RoundedBox:
            put({_size.x, _size.y, _size.z, _cornerRadius});
            break;
        case Shape::Plane:
            // Depth goes into slot 1; the unread height is left out so that changing it does not
            // make a new mesh.
            put({_size.x, _size.z});
            break;
        case Shape::Arc:
            put({_innerRadius, _radius, _startAngle, _endAngle});
            break;
    }
    return key;
}

Render::Mesh ShapeRenderer::Build(const MeshKey& key) {
    auto v = [&key](size_t i) { return FloatFromBits(key.values[i]); };
    // Only the shapes along an axis hold one, as 0, 1 or 2.
    auto axis = [&key] {
        return static_cast<Render::MeshAxis>(std::clamp<uint32_t>(key.values[2], 0, 2));
    };
    switch (key.shape) {
        case Shape::Capsule:
            return MeshBuilder::Capsule(v(0), v(1), axis(), kRings, kSegments);
        case Shape::Cylinder:
            return MeshBuilder::Cylinder(v(0), v(1), axis(), kSegments);
        case Shape::Sphere:
            return MeshBuilder::Sphere(v(0), kSphereRings, kSegments);
        case Shape::Disc:
            return MeshBuilder::Disc(v(0), kDiscSegments);
        case Shape::Box:
            return MeshBuilder::Box({v(0), v(1), v(2)});
        case Shape::RoundedBox:
            return MeshBuilder::RoundedBox({v(0), v(1), v(2)}, v(3), kCornerSegments);
        case Shape::Plane:
            return MeshBuilder::Plane(v(0), v(1));
        case Shape::Arc: {
            const float span = v(3) - v(2);
            // A span the builder refuses keeps one segment and gets its error line.
            const float steps =
                std::isfinite(span) ? std::ceil(span / kArcDegreesPerSegment) : 1.0f;
            // Clamping before the cast keeps a huge span within int range and within the builder's
            // limit. From -60 to 60 degrees gives 120 / 3 = 40 segments; a zero or negative span
            // gives 1.
            const int segments = static_cast<int>(
                std::clamp(steps, 1.0f, static_cast<float>(MeshBuilder::MaxSegments)));
            return MeshBuilder::Arc(v(0), v(1), v(2), v(3), segments);
        }
    }
    return {};
}

glm::mat4 ShapeRenderer::World(const glm::vec3& boundsMin, const glm::vec3& boundsMax) const {
    const Transform& transform = GetTransform();
    Transform* target = _stretchTo.Get();
    if (target == nullptr) {
        return glm::translate(transform.LocalToWorldMatrix(), _center);
    }
    const glm::vec3 base = transform.TransformPoint(_center);
    const glm::vec3 line = target->Position() - base;
    const float length = glm::length(line);
    const float height = boundsMax.y - boundsMin.y;
    // The negated tests also catch NaN. A mesh without height, such as a plane or disc, ends here
    // too, which avoids dividing by zero below.
    if (!(length > 1e-6f) || !(height > 0.0f)) {
        // Nothing to span: flat, so that it shows nowhere.
        return glm::scale(glm::translate(glm::mat4(1.0f), base), glm::vec3(0.0f));
    }
    const glm::vec3 up = line / length;
    // The cross product nears zero when the line runs along the object's forward axis; its up axis
    // then serves as the reference, so normalising stays defined.
    glm::vec3 right = glm::cross(up, transform.Forward());
    if (glm::length(right) < 1e-4f) {
        right = glm::cross(up, transform.Up());
    }
    right = glm::normalize(right);
    const glm::vec3 forward = glm::cross(right, up);
    const glm::vec3 scale = transform.LossyScale();
    glm::mat4 world(1.0f);
    world[0] = glm::vec4(right * scale.x, 0.0f);
    // Length replaces the object's own Y scale: a mesh 0.5 high spanning a distance of 2 is scaled
    // by 4.
    world[1] = glm::vec4(up * (length / height), 0.0f);
    world[2] = glm::vec4(forward * scale.z, 0.0f);
    world[3] = glm::vec4(base, 1.0f);
    // This shift applies to the vertices before the scaling, putting the mesh's lowest point on
    // the base: a bottom at -0.25 moves to 0.
    return glm::translate(world, glm::vec3(0.0f, -boundsMin.y, 0.0f));
}

}  // namespace Engine
