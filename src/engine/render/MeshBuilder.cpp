/*
 * Builds triangle meshes for basic shapes from their dimensions. Each public builder first checks
 * its parameters and returns an empty mesh through Refuse when one is out of range. Capsules,
 * spheres and cylinders become a profile that Lathe turns about an axis, both boxes come from
 * BoxGrid, and planes, discs and arcs lay out their own vertices. Triangles pass through
 * AddTriangle, which drops collapsed ones, and Finish sets the bounds last.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

#include "engine/log/Log.h"

namespace Engine::Render {
namespace {

constexpr float kPi = 3.14159265358979f;

// Logs the reason and returns a mesh without indices, so a caller detects the refusal with
// Empty().
Mesh Refuse(std::string_view shape, std::string_view reason) {
    Log::Error(fmt::format("Mesh: {} refused: {}", shape, reason));
    return {};
}

bool Positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}
// The refusal messages write the upper limit out as 1024, so they have to change along with
// MaxSegments. The limit also keeps vertex numbers within 32 bits, since grids grow with the
// square of the count.
bool CountInRange(int count, int minimum) {
    return count >= minimum && count <= MeshBuilder::MaxSegments;
}

// Adds a triangle unless two of its corners coincide: poles and zero-height
// bands of a lathe produce such slivers, and they would break the edge pairing.
void AddTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    // The comparison is exact, with no tolerance, so it works only because the builders give
    // coinciding corners identical coordinates. Vertices of a dropped triangle stay in the mesh.
    const auto& p = mesh.positions;
    if (p[a] == p[b] || p[b] == p[c] || p[a] == p[c])
        return;
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

Mesh Finish(Mesh mesh) {
    // Needs at least one position. Starting from a real vertex rather than zero keeps the origin
    // out of the bounds of shapes that don't reach it: an arc over 0..30 degrees with inner radius
    // 1 has its lowest y near 0.87.
    mesh.boundsMin = mesh.boundsMax = mesh.positions.front();
    for (const auto& p : mesh.positions) {
        mesh.boundsMin = glm::min(mesh.boundsMin, p);
        mesh.boundsMax = glm::max(mesh.boundsMax, p);
    }
    return mesh;
}

// A point of a profile turned about +Y: distance from the axis, height, and the
// normal in the profile's plane (outward, up).
struct ProfilePoint {
    float radius;
    float height;
    glm::vec2 normal;
};

// Maps +Y onto the axis by a proper rotation, so winding survives.
glm::mat3 AxisRotation(MeshAxis axis) {
    // glm reads each braced triple as a column, so the second triple is where +Y lands: +X for
    // MeshAxis::X, +Z for MeshAxis::Z. Both matrices have determinant 1; a mirroring one would
    // turn the triangles inside out.
    switch (axis) {
        case MeshAxis::X:
            return glm::mat3{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
        case MeshAxis::Z:
            return glm::mat3{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
        case MeshAxis::Y:
            break;
    }
    return glm::mat3{1.0f};
}

// Rows top to bottom; the seam column is repeated for its UVs, and its angle is
// taken from column 0 so both share exact positions.
Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments, MeshAxis axis) {
    // Needs a profile of at least two rows, ordered from top to bottom, since the winding below
    // and the division by rows - 1 depend on it.
    const glm::mat3 rotate = AxisRotation(axis);
    const auto rows = static_cast<uint32_t>(profile.size());
    const auto columns = static_cast<uint32_t>(segments) + 1;
    Mesh mesh;
    mesh.positions.reserve(rows * columns);
    mesh.normals.reserve(rows * columns);
    mesh.uvs.reserve(rows * columns);
    for (uint32_t row = 0; row < rows; ++row) {
        const ProfilePoint& point = profile[row];
        for (uint32_t column = 0; column < columns; ++column) {
            // The remainder brings the last column back to angle 0. With 8 segments, column 8 has
            // the position of column 0 but u = 1 instead of 0.
            const float angle =
                2.0f * kPi * static_cast<float>(column % segments) / static_cast<float>(segments);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            mesh.positions.push_back(rotate *
                                     glm::vec3{point.radius * c, point.height, point.radius * s});
            mesh.normals.push_back(
                rotate *
                glm::normalize(glm::vec3{point.normal.x * c, point.normal.y, point.normal.x * s}));
            // v follows the row number, not the distance along the surface: a cylinder's six rows
            // get 1, 0.8, 0.6, 0.4, 0.2 and 0, so its side covers only 0.6 to 0.4.
            mesh.uvs.push_back({static_cast<float>(column) / static_cast<float>(segments),
                                1.0f - static_cast<float>(row) / static_cast<float>(rows - 1)});
        }
    }
    for (uint32_t row = 0; row + 1 < rows; ++row) {
        for (uint32_t column = 0; column < columns - 1; ++column) {
            // a and b are neighbours on the upper row, c and d lie below them. Columns turn from
            // +X towards +Z, so a, b, c is counter-clockwise from outside. At the top pole a and b
            // coincide and only the second triangle remains; at the bottom pole c and d coincide
            // and only the first does.
            const uint32_t a = row * columns + column;
            const uint32_t b = a + 1;
            const uint32_t c = a + columns;
            const uint32_t d = c + 1;
            AddTriangle(mesh, a, b, c);
            AddTriangle(mesh, b, d, c);
        }
    }
    return Finish(std::move(mesh));
}

// Quarter arc from the pole (step 0) to the equator (step `steps`), exact at both ends.
ProfilePoint ArcPoint(float radius, float centre, int step, int steps, float side) {
    // The ends are written out because float sine and cosine miss zero slightly at a quarter turn.
    // `side` is 1 for the upper cap and -1 for the lower. Halfway up a cap of radius 1 centred at
    // 0.5, the point has radius and height offset 0.707, so its height is 1.207.
    if (step == 0)
        return {0.0f, centre + side * radius, {0.0f, side}};
    if (step == steps)
        return {radius, centre, {1.0f, 0.0f}};
    const float angle = 0.5f * kPi * static_cast<float>(step) / static_cast<float>(steps);
    return {radius * std::sin(angle),
            centre + side * radius * std::cos(angle),
            {std::sin(angle), side * std::cos(angle)}};
}

std::vector<ProfilePoint> CapsuleProfile(float radius, float halfLength, int rings) {
    std::vector<ProfilePoint> profile;
    // The upper cap runs from pole to equator and the lower one back from equator to pole, which
    // keeps the rows in Lathe's order. The straight side is the band between the two equators;
    // when halfLength is 0 they coincide and AddTriangle drops the band.
    for (int step = 0; step <= rings; ++step)
        profile.push_back(ArcPoint(radius, halfLength, step, rings, 1.0f));
    for (int step = rings; step >= 0; --step)
        profile.push_back(ArcPoint(radius, -halfLength, step, rings, -1.0f));
    return profile;
}

// Grid coordinates along one axis of a box: flat between the inner corners,
// `steps` cells across each rounded edge, outer ends exact.
std::vector<float> BoxCoordinates(float half, float radius, int steps) {
    // Half 1, radius 0.25 and 2 steps give -1, -0.875, -0.75, 0.75, 0.875, 1. When the radius
    // equals half, the two middle values coincide and the cells between them are dropped as
    // collapsed.
    std::vector<float> coordinates{-half};
    for (int step = 1; step <= steps; ++step)
        coordinates.push_back(-half +
                              radius * static_cast<float>(step) / static_cast<float>(steps));
    for (int step = 0; step < steps; ++step)
        coordinates.push_back(half - radius +
                              radius * static_cast<float>(step) / static_cast<float>(steps));
    coordinates.push_back(half);
    return coordinates;
}

// A face: the axis it faces along, its sign, and the two in-plane axes whose
// cross product is the face's normal.
struct Face {
    int normal;
    float sign;
    int u;
    int v;
};
// The order of u and v carries the winding: Y cross Z is +X, so the -X face lists Z before Y.
// Swapping a pair would turn that face inward.
constexpr std::array<Face, 6> kFaces{{{0, 1.0f, 1, 2},
                                      {0, -1.0f, 2, 1},
                                      {1, 1.0f, 2, 0},
                                      {1, -1.0f, 0, 2},
                                      {2, 1.0f, 0, 1},
                                      {2, -1.0f, 1, 0}}};

// Each face is a grid over the cube's surface pushed onto the rounded shape:
// a point moves to its nearest point on the inner box plus `radius` along the
// way out. With radius 0 the faces stay flat.
Mesh BoxGrid(const glm::vec3& half, float radius, int steps) {
    std::array<std::vector<float>, 3> axes;
    for (int axis = 0; axis < 3; ++axis)
        axes[axis] = steps == 0 ? std::vector<float>{-half[axis], half[axis]}
                                : BoxCoordinates(half[axis], radius, steps);
    // The radius must not exceed half on any axis, or the clamp below would get a lower limit
    // above its upper one. RoundedBox sees to that.
    const glm::vec3 inner = half - radius;
    Mesh mesh;
    for (const Face& face : kFaces) {
        const auto& us = axes[face.u];
        const auto& vs = axes[face.v];
        // Each face starts its own vertices, so edges of a flat box keep separate normals: 24
        // vertices for 12 triangles. Faces that meet still agree exactly on position, as they
        // share the same coordinate lists and outer ends.
        const auto first = static_cast<uint32_t>(mesh.positions.size());
        const auto width = static_cast<uint32_t>(us.size());
        glm::vec3 faceNormal{0.0f};
        faceNormal[face.normal] = face.sign;
        for (size_t j = 0; j < vs.size(); ++j) {
            for (size_t i = 0; i < us.size(); ++i) {
                glm::vec3 onCube;
                onCube[face.normal] = face.sign * half[face.normal];
                onCube[face.u] = us[i];
                onCube[face.v] = vs[j];
                // In the flat middle the nearest point differs only along the face's axis, which
                // gives the face's own normal. On an edge both axes count: with half 1 and radius
                // 0.25, (1, 1, 0) has its nearest point at (0.75, 0.75, 0), the normal (0.707,
                // 0.707, 0), and moves to about (0.927, 0.927, 0).
                const glm::vec3 nearest = glm::clamp(onCube, -inner, inner);
                const glm::vec3 normal =
                    radius > 0.0f ? glm::normalize(onCube - nearest) : faceNormal;
                mesh.positions.push_back(radius > 0.0f ? nearest + radius * normal : onCube);
                mesh.normals.push_back(normal);
                mesh.uvs.push_back({static_cast<float>(i) / static_cast<float>(us.size() - 1),
                                    static_cast<float>(j) / static_cast<float>(vs.size() - 1)});
            }
        }
        for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
            for (uint32_t i = 0; i + 1 < width; ++i) {
                // Rows run along u and follow each other along v, so a + 1 is one step in u and a
                // + width one step in v. Going u first winds counter-clockwise around u cross v,
                // the face's normal.
                const uint32_t a = first + j * width + i;
                AddTriangle(mesh, a, a + 1, a + width + 1);
                AddTriangle(mesh, a, a + width + 1, a + width);
            }
        }
    }
    return Finish(std::move(mesh));
}

bool PositiveSize(const glm::vec3& size) {
    return Positive(size.x) && Positive(size.y) && Positive(size.z);
}

}  // namespace

Mesh MeshBuilder::Capsule(float radius, float length, MeshAxis axis, int rings, int segments) {
    if (!Positive(radius))
        return Refuse("capsule", "radius must be finite and positive");
    if (!std::isfinite(length) || length < 0.0f)
        return Refuse("capsule", "length must be finite and not negative");
    if (!CountInRange(rings, 1) || !CountInRange(segments, 3))
        return Refuse("capsule", "needs 1..1024 rings and 3..1024 segments");
    // `length` is the straight part between the caps: radius 0.5 and length 1 make a capsule 2
    // long. `rings` counts the bands of each cap, whereas Sphere's counts them from pole to pole.
    return Lathe(CapsuleProfile(radius, 0.5f * length, rings), segments, axis);
}

Mesh MeshBuilder::Sphere(float radius, int rings, int segments) {
    if (!Positive(radius))
        return Refuse("sphere", "radius must be finite and positive");
    // One ring would join the two poles directly and leave no surface, hence the minimum of 2.
    if (!CountInRange(rings, 2) || !CountInRange(segments, 3))
        return Refuse("sphere", "needs 2..1024 rings and 3..1024 segments");
    std::vector<ProfilePoint> profile;
    for (int row = 0; row <= rings; ++row) {
        // The poles are set exactly, since the float sine of a half turn is not quite zero. The
        // columns would otherwise end at slightly different points and AddTriangle would keep the
        // slivers.
        if (row == 0 || row == rings) {
            const float side = row == 0 ? 1.0f : -1.0f;
            profile.push_back({0.0f, side * radius, {0.0f, side}});
            continue;
        }
        const float angle = kPi * static_cast<float>(row) / static_cast<float>(rings);
        profile.push_back({radius * std::sin(angle),
                           radius * std::cos(angle),
                           {std::sin(angle), std::cos(angle)}});
    }
    return Lathe(profile, segments, MeshAxis::Y);
}

Mesh MeshBuilder::Box(const glm::vec3& size) {
    if (!PositiveSize(size))
        return Refuse("box", "size must be finite and positive");
    return BoxGrid(0.5f * size, 0.0f, 0);
}

Mesh MeshBuilder::RoundedBox(const glm::vec3& size, float cornerRadius, int cornerSegments) {
    if (!PositiveSize(size))
        return Refuse("rounded box", "size must be finite and positive");
    if (!std::isfinite(cornerRadius) || cornerRadius < 0.0f)
        return Refuse("rounded box", "corner radius must be finite and not negative");
    if (!CountInRange(cornerSegments, 1))
        return Refuse("rounded box", "needs 1..1024 corner segments");
    const glm::vec3 half = 0.5f * size;
    // Limited to the smallest half size: a box of 2 by 1 by 4 with corner radius 0.8 gets 0.5.
    const float radius = std::min({cornerRadius, half.x, half.y, half.z});
    // A zero radius takes Box's path with two coordinates per axis, instead of a grid full of
    // zero-width cells.
    if (radius == 0.0f)
        return BoxGrid(half, 0.0f, 0);
    return BoxGrid(half, radius, cornerSegments);
}

Mesh MeshBuilder::Cylinder(float radius, float length, MeshAxis axis, int segments) {
    if (!Positive(radius) || !Positive(length))
        return Refuse("cylinder", "radius and length must be finite and positive");
    if (!CountInRange(segments, 3))
        return Refuse("cylinder", "needs 3..1024 segments");
    const float top = 0.5f * length;
    // Each rim is listed twice, once with the cap's normal and once with the side's, which keeps
    // the edge sharp. The zero-height band between the twins is dropped, leaving four triangles
    // per segment.
    const std::vector<ProfilePoint> profile{
        {0.0f, top, {0.0f, 1.0f}},    {radius, top, {0.0f, 1.0f}},   {radius, top, {1.0f, 0.0f}},
        {radius, -top, {1.0f, 0.0f}}, {radius, -top, {0.0f, -1.0f}}, {0.0f, -top, {0.0f, -1.0f}}};
    return Lathe(profile, segments, axis);
}

Mesh MeshBuilder::Plane(float width, float depth, int subdivisions) {
    if (!Positive(width) || !Positive(depth))
        return Refuse("plane", "width and depth must be finite and positive");
    if (!CountInRange(subdivisions, 1))
        return Refuse("plane", "needs 1..1024 subdivisions");
    const auto cells = static_cast<uint32_t>(subdivisions);
    // One more vertex than cells in each direction. With 2 subdivisions side is 3, and the first
    // cell makes the triangles 0, 3, 4 and 0, 4, 1.
    const uint32_t side = cells + 1;
    Mesh mesh;
    for (uint32_t j = 0; j < side; ++j) {
        for (uint32_t i = 0; i < side; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            const float v = static_cast<float>(j) / static_cast<float>(cells);
            mesh.positions.push_back({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth});
            mesh.normals.push_back({0.0f, 1.0f, 0.0f});
            mesh.uvs.push_back({u, v});
        }
    }
    // Along +Z then +X turns counter-clockwise seen from +Y.
    for (uint32_t j = 0; j < cells; ++j) {
        for (uint32_t i = 0; i < cells; ++i) {
            const uint32_t a = j * side + i;
            AddTriangle(mesh, a, a + side, a + side + 1);
            AddTriangle(mesh, a, a + side + 1, a + 1);
        }
    }
    return Finish(std::move(mesh));
}

Mesh MeshBuilder::Disc(float radius, int segments) {
    if (!Positive(radius))
        return Refuse("disc", "radius must be finite and positive");
    if (!CountInRange(segments, 3))
        return Refuse("disc", "needs 3..1024 segments");
    Mesh mesh;
    mesh.positions.push_back({0.0f, 0.0f, 0.0f});
    mesh.normals.push_back({0.0f, 1.0f, 0.0f});
    mesh.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s < segments; ++s) {
        const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(angle);
        // Negated so that growing angles turn from +X towards -Z, which is counter-clockwise seen
        // from +Y, the side the normals face.
        const float n = -std::sin(angle);
        mesh.positions.push_back({radius * c, 0.0f, radius * n});
        mesh.normals.push_back({0.0f, 1.0f, 0.0f});
        mesh.uvs.push_back({0.5f + 0.5f * c, 0.5f + 0.5f * n});
    }
    const auto count = static_cast<uint32_t>(segments);
    for (uint32_t s = 0; s < count; ++s)
        AddTriangle(mesh, 0, 1 + s, 1 + (s + 1) % count);
    return Finish(std::move(mesh));
}

Mesh MeshBuilder::Arc(float innerRadius, float outerRadius, float startDegrees, float endDegrees,
                      int segments) {
    if (!std::isfinite(innerRadius) || innerRadius < 0.0f || !Positive(outerRadius) ||
        outerRadius <= innerRadius)
        return Refuse("arc", "needs radii with 0 <= inner < outer, finite");
    // Only the difference is limited, so 270 to 450 degrees is accepted.
    const float span = endDegrees - startDegrees;
    if (!std::isfinite(startDegrees) || !std::isfinite(endDegrees) || !(span > 0.0f) ||
        span > 360.0f)
        return Refuse("arc", "needs finite angles with the end 0..360 degrees after the start");
    if (!CountInRange(segments, 1))
        return Refuse("arc", "needs 1..1024 segments");
    Mesh mesh;
    for (int s = 0; s <= segments; ++s) {
        const float share = static_cast<float>(s) / static_cast<float>(segments);
        const float angle = glm::radians(startDegrees + span * share);
        // Angle 0 points along +Y and 90 degrees along +X.
        const glm::vec3 out{std::sin(angle), std::cos(angle), 0.0f};
        mesh.positions.push_back(innerRadius * out);
        mesh.positions.push_back(outerRadius * out);
        mesh.normals.insert(mesh.normals.end(), 2, {0.0f, 0.0f, 1.0f});
        mesh.uvs.push_back({share, 0.0f});
        mesh.uvs.push_back({share, 1.0f});
    }
    // Angles grow clockwise seen from +Z, so inner, next inner, outer winds
    // the other way round.
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Vertices come in pairs, inner at even and outer at odd numbers, so a segment spans 2s to
        // 2s + 3. With an inner radius of 0 the inner points coincide, the first triangle is
        // dropped, and the second ones form a pie slice.
        const uint32_t inner = 2 * s;
        AddTriangle(mesh, inner, inner + 2, inner + 1);
        AddTriangle(mesh, inner + 2, inner + 3, inner + 1);
    }
    return Finish(std::move(mesh));
}

}  // namespace Engine::Render
