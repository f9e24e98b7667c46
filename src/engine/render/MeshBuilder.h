#pragma once

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshAxis.h"

namespace Engine::Render {

// Procedural meshes centred on the origin. Closed shapes are watertight once
// coincident positions are merged (seams and hard edges duplicate vertices for
// their UVs and normals). Sizes must be finite and positive, counts at least
// the stated minimum and at most MaxSegments; otherwise the builder logs one
// error line and returns an empty mesh.
class MeshBuilder {
public:
    static constexpr int MaxSegments = 1024;

    // Rings per hemisphere (>= 1), segments around (>= 3); `length` (>= 0) is
    // the straight part between the hemispheres' centres.
    // Vertices (2 rings + 2)(segments + 1); triangles 4 rings segments, less
    // 2 segments when length is 0.
    static Mesh Capsule(float radius, float length, MeshAxis axis = MeshAxis::Y, int rings = 8,
                        int segments = 16);
    // Rings pole to pole (>= 2), segments around (>= 3).
    // Vertices (rings + 1)(segments + 1); triangles 2 segments (rings - 1).
    static Mesh Sphere(float radius, int rings = 12, int segments = 16);
    // Full edge lengths. Vertices 24, triangles 12.
    static Mesh Box(const glm::vec3& size);
    // Corner radius clamped to half the smallest edge; 0 gives Box. With n
    // corner segments (>= 1) and a radius below half the smallest edge:
    // vertices 6 (2n + 2)^2, triangles 12 (2n + 1)^2.
    static Mesh RoundedBox(const glm::vec3& size, float cornerRadius, int cornerSegments = 4);
    // Capped, flat-shaded caps. Vertices 6 (segments + 1), triangles 4 segments.
    static Mesh Cylinder(float radius, float length, MeshAxis axis = MeshAxis::Y,
                         int segments = 16);
    // In XZ facing +Y, `subdivisions` cells a side (>= 1).
    // Vertices (subdivisions + 1)^2, triangles 2 subdivisions^2.
    static Mesh Plane(float width, float depth, int subdivisions = 1);
    // In XZ facing +Y, for blob shadows. Vertices segments + 1, triangles segments.
    static Mesh Disc(float radius, int segments = 24);
    // A flat band in XY facing +Z, as a gauge faces its viewer: between the
    // radii (inner >= 0, outer above it), from `startDegrees` to `endDegrees`
    // measured from +Y toward +X (end above start, at most 360 further), in
    // `segments` steps (>= 1). Vertices 2 (segments + 1), triangles
    // 2 segments; with inner radius 0 a slice of a disc, triangles segments.
    static Mesh Arc(float innerRadius, float outerRadius, float startDegrees, float endDegrees,
                    int segments = 32);
};

}  // namespace Engine::Render
