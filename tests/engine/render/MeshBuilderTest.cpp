/*
 * Checks the meshes that MeshBuilder generates against figures worked out independently: vertex
 * and triangle counts, volume or area, bounds, winding and normals. Closed solids, flat sheets and
 * arcs each have a table of cases, and one loop per table puts every row through the same checks.
 * The shared helpers read the index buffer three entries at a time: Weld merges repeated
 * positions, DirectedEdges builds on it to judge how triangles join, and FaceNormal gives both
 * direction and area. Parameters that must be refused come last, each needing an empty mesh and
 * exactly one logged error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/log/LogCapture.h"
#include "engine/render/MeshBuilder.h"

namespace {

using Engine::LogCapture;
using Engine::LogChannel;
using Engine::Render::Mesh;
using Engine::Render::MeshAxis;
using Engine::Render::MeshBuilder;

constexpr float kPi = 3.14159265358979f;

// One solid for the closed-shape test. Three values switch checks off: a negative `vertices` skips
// both counts, a zero `volume` skips the volume range, and a zero `halfExtent` skips the
// comparison of the bounds with known sizes.
struct ClosedCase {
    std::string name;
    // Deferred, so the mesh is built inside the loop under the case's own trace.
    std::function<Mesh()> build;
    long vertices;  // -1 where the documented formula does not apply
    long triangles;
    // Exact volume of the smooth shape. Even when this is zero the mesh must still enclose a
    // positive volume.
    float volume;
    // Facets sit inside a curved surface, so volume may fall short by this fraction.
    float volumeShortfall;
    // Zero where a coarse polygon does not reach the shape's extent.
    glm::vec3 halfExtent;
};

// Splits the solid into an inner box, a slab of thickness r on each of its six faces, quarter
// cylinders along the edges (four per axis, making one whole cylinder) and eight corner pieces
// that make one sphere. For size (1, 2, 3) and r 0.25 the inner box is (0.5, 1.5, 2.5), giving
// 1.875 + 2.875 + 0.884 + 0.065, about 5.70. Needs r no larger than half the thinnest side, or
// `inner` turns negative.
float RoundedBoxVolume(glm::vec3 size, float r) {
    const glm::vec3 inner = size - 2.0f * r;
    return inner.x * inner.y * inner.z +
           2.0f * r * (inner.x * inner.y + inner.y * inner.z + inner.x * inner.z) +
           kPi * r * r * (inner.x + inner.y + inner.z) + 4.0f / 3.0f * kPi * r * r * r;
}

// Expected counts are written as products that show the tessellation. A capsule of 16 rings and 32
// segments has 2 * (16 + 1) rows of 32 + 1 vertices, the extra column being the seam. At length 0
// the middle band has no height, so its 2 * 32 triangles are left out while the vertices stay. A
// sphere has 16 bands, of which the two at the poles hold one triangle per segment instead of two,
// hence 2 * 32 * 15.
std::vector<ClosedCase> ClosedCases() {
    return {
        {"capsule Y",
         [] { return MeshBuilder::Capsule(0.5f, 1.0f, MeshAxis::Y, 16, 32); },
         34 * 33,
         4 * 16 * 32,
         kPi * 0.25f + 4.0f / 3.0f * kPi * 0.125f,
         0.02f,
         {0.5f, 1.0f, 0.5f}},
        {"capsule X",
         [] { return MeshBuilder::Capsule(0.5f, 1.0f, MeshAxis::X, 16, 32); },
         34 * 33,
         4 * 16 * 32,
         kPi * 0.25f + 4.0f / 3.0f * kPi * 0.125f,
         0.02f,
         {1.0f, 0.5f, 0.5f}},
        {"capsule Z without length",
         [] { return MeshBuilder::Capsule(0.5f, 0.0f, MeshAxis::Z, 16, 32); },
         34 * 33,
         4 * 16 * 32 - 2 * 32,
         4.0f / 3.0f * kPi * 0.125f,
         0.02f,
         {0.5f, 0.5f, 0.5f}},
        {"coarse capsule",
         [] { return MeshBuilder::Capsule(1.0f, 2.0f, MeshAxis::Y, 1, 3); },
         4 * 4,
         4 * 1 * 3,
         0.0f,
         1.0f,
         {0.0f, 0.0f, 0.0f}},
        {"sphere",
         [] { return MeshBuilder::Sphere(1.0f, 16, 32); },
         17 * 33,
         2 * 32 * 15,
         4.0f / 3.0f * kPi,
         0.02f,
         {1.0f, 1.0f, 1.0f}},
        {"coarsest sphere",
         [] { return MeshBuilder::Sphere(1.0f, 2, 3); },
         3 * 4,
         2 * 3,
         0.0f,
         1.0f,
         {0.0f, 0.0f, 0.0f}},
        {"box",
         [] {
             // 24 vertices rather than 8: a corner is repeated for each of its three faces, since
             // each face needs its own normal there.
             return MeshBuilder::Box({1.0f, 2.0f, 3.0f});
         },
         24,
         12,
         6.0f,
         1e-5f,
         {0.5f, 1.0f, 1.5f}},
        {"rounded box",
         [] {
             // With 4 corner segments a face is a grid of 2 * (4 + 1) = 10 points a side, so 9 * 9
             // cells of two triangles on each of six faces.
             return MeshBuilder::RoundedBox({1.0f, 2.0f, 3.0f}, 0.25f, 4);
         },
         6 * 10 * 10,
         12 * 9 * 9,
         RoundedBoxVolume({1.0f, 2.0f, 3.0f}, 0.25f),
         0.01f,
         {0.5f, 1.0f, 1.5f}},
        {"rounded box with radius clamped to the thinnest side",
         [] {
             // Half the thinnest side is 0.5, so that is the radius the expected volume uses,
             // about 4.88. A radius too large is clamped, unlike a negative one, which is refused.
             return MeshBuilder::RoundedBox({1.0f, 2.0f, 3.0f}, 5.0f, 8);
         },
         -1,
         -1,
         RoundedBoxVolume({1.0f, 2.0f, 3.0f}, 0.5f),
         0.01f,
         {0.5f, 1.0f, 1.5f}},
        {"rounded box with radius 0 is a box",
         [] {
             // Corner segments are asked for, yet the counts must be those of the plain box.
             return MeshBuilder::RoundedBox({1.0f, 2.0f, 3.0f}, 0.0f, 4);
         },
         24,
         12,
         6.0f,
         1e-5f,
         {0.5f, 1.0f, 1.5f}},
        {"cylinder X",
         [] { return MeshBuilder::Cylinder(0.5f, 2.0f, MeshAxis::X, 32); },
         6 * 33,
         4 * 32,
         kPi * 0.25f * 2.0f,
         0.01f,
         {1.0f, 0.5f, 0.5f}},
    };
}

// Positions within a small distance are one point: seams and hard edges repeat them.
std::vector<uint32_t> Weld(const Mesh& mesh) {
    // Maps each vertex to the index of the first vertex found at its place. Compares all pairs, so
    // the time grows with the square of the vertex count; the meshes here are small enough for
    // that.
    std::vector<uint32_t> representative(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        representative[i] = static_cast<uint32_t>(i);
        for (size_t j = 0; j < i; ++j) {
            if (glm::distance(mesh.positions[i], mesh.positions[j]) < 1e-5f) {
                // Takes over the earlier vertex's representative, not its index, so a chain of
                // repeats ends in one shared number.
                representative[i] = representative[j];
                break;
            }
        }
    }
    return representative;
}

// Directed edges of the welded mesh and how often each appears.
std::map<std::pair<uint32_t, uint32_t>, int> DirectedEdges(const Mesh& mesh) {
    // Edges are keyed by welded numbers. With raw indices, the two sides of a seam would look like
    // open borders.
    const auto weld = Weld(mesh);
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            // The remainder closes the triangle: k = 0, 1, 2 gives corners 0-1, 1-2 and 2-0. The
            // map starts a new edge at zero.
            ++edges[{weld[mesh.indices[t + k]], weld[mesh.indices[t + (k + 1) % 3]]}];
        }
    }
    return edges;
}

// `t` is the offset of the triangle's first index, not its number. The result is not normalised:
// its length is twice the triangle's area, which the flat and arc tests halve and add up, and it
// points to the side from which the corners run counter-clockwise.
glm::vec3 FaceNormal(const Mesh& mesh, size_t t) {
    const auto& p = mesh.positions;
    const glm::vec3 a = p[mesh.indices[t]];
    return glm::cross(p[mesh.indices[t + 1]] - a, p[mesh.indices[t + 2]] - a);
}

// Every triangle's vertex normals lean the same way as its counter-clockwise face.
void ExpectNormalsAgreeWithFaces(const Mesh& mesh, const std::string& name) {
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        // A triangle without area fails here too: normalising a zero vector gives NaN, and no
        // comparison with NaN holds.
        const glm::vec3 face = glm::normalize(FaceNormal(mesh, t));
        for (int k = 0; k < 3; ++k) {
            ASSERT_GT(glm::dot(face, mesh.normals[mesh.indices[t + k]]), 0.0f)
                << name << " triangle " << t / 3;
        }
    }
}

// The bounds are the tightest box round the positions.
void ExpectBoundsHoldThePositions(const Mesh& mesh) {
    // Needs at least one position. Starting from a real vertex rather than from zero keeps the
    // origin out of the box when the mesh does not reach it.
    glm::vec3 low = mesh.positions.front();
    glm::vec3 high = low;
    for (const auto& p : mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Exact equality is meant: the bounds have to be coordinates of actual vertices, not values
    // computed from the parameters.
    EXPECT_EQ(mesh.boundsMin, low);
    EXPECT_EQ(mesh.boundsMax, high);
}

// Checks that hold for closed and open meshes alike. Sizes and index range come first because the
// normal check at the end uses each index to look up both a position and a normal.
void ExpectCommonShape(const Mesh& mesh, const std::string& name) {
    ASSERT_FALSE(mesh.Empty()) << name;
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size()) << name;
    ASSERT_TRUE(mesh.uvs.empty() || mesh.uvs.size() == mesh.positions.size()) << name;
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
    for (uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.positions.size()) << name;
    for (const auto& normal : mesh.normals)
        ASSERT_NEAR(glm::length(normal), 1.0f, 1e-5f) << name;
    ExpectNormalsAgreeWithFaces(mesh, name);
}

// Puts each closed case through counts, edges, volume, normals and bounds. The edge check shows
// that the surface has no holes and one consistent winding, and the sign of the volume then shows
// that this winding faces outward.
TEST(MeshBuilderTest, ClosedShapesAreWatertightOutwardAndOfTheirVolume) {
    for (const auto& shape : ClosedCases()) {
        SCOPED_TRACE(shape.name);
        const Mesh mesh = shape.build();
        ExpectCommonShape(mesh, shape.name);
        if (shape.vertices >= 0) {
            EXPECT_EQ(static_cast<long>(mesh.VertexCount()), shape.vertices);
            EXPECT_EQ(static_cast<long>(mesh.TriangleCount()), shape.triangles);
        }
        // Each edge once in each direction: shared by exactly two triangles that
        // wind the same way round.
        const auto edges = DirectedEdges(mesh);
        for (const auto& [edge, count] : edges) {
            // Two triangles running along an edge in the same direction would wind against each
            // other or lie on top of each other.
            ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
            ASSERT_EQ(edges.count({edge.second, edge.first}), 1u)
                << "open edge " << edge.first << "-" << edge.second;
        }
        // Adds the signed volumes of the tetrahedra that each triangle forms with the origin. In
        // the 1 x 2 x 3 box the face at x = 0.5 has area 6 and gives 6 * 0.5 / 3 = 1, and each of
        // the six faces gives the same, 6 in all.
        double volume = 0.0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const auto& p = mesh.positions;
            volume += glm::dot(p[mesh.indices[t]],
                               glm::cross(p[mesh.indices[t + 1]], p[mesh.indices[t + 2]])) /
                      6.0;
        }
        // A mesh turned inside out would sum to a negative volume. This is the only volume check
        // for the coarse shapes.
        EXPECT_GT(volume, 0.0);
        if (shape.volume > 0.0f) {
            // Flat facets between points on a convex surface cannot enclose more than the surface
            // does, so the upper limit leaves room for rounding alone.
            EXPECT_LE(volume, shape.volume * (1.0 + 1e-5));
            EXPECT_GE(volume, shape.volume * (1.0 - shape.volumeShortfall));
        }
        // Centred on the origin, and convex: normals point away from the centre.
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            ASSERT_GT(glm::dot(mesh.normals[i], mesh.positions[i]), 0.0f) << "vertex " << i;
        }
        ExpectBoundsHoldThePositions(mesh);
        if (shape.halfExtent == glm::vec3{0.0f})
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh.boundsMax[axis], shape.halfExtent[axis], 1e-5f);
            EXPECT_NEAR(mesh.boundsMin[axis], -shape.halfExtent[axis], 1e-5f);
        }
    }
}

// One flat shape. It holds a finished mesh rather than a function, and its checks cannot be
// switched off. A `halfExtent.y` of 0 demands that the sheet lies exactly in the ground plane.
struct FlatCase {
    std::string name;
    Mesh mesh;
    size_t vertices;
    size_t triangles;
    float area;
    glm::vec3 halfExtent;
};

TEST(MeshBuilderTest, FlatShapesFaceUpCounterClockwiseAndCoverTheirArea) {
    // Three cells a side give 4 * 4 = 16 vertices and 3 * 3 * 2 = 18 triangles. The disc has a
    // centre, 48 rim points and one triangle per segment.
    const std::vector<FlatCase> cases{
        {"plane", MeshBuilder::Plane(2.0f, 4.0f, 3), 16, 18, 8.0f, {1.0f, 0.0f, 2.0f}},
        {"single-cell plane", MeshBuilder::Plane(1.0f, 1.0f, 1), 4, 2, 1.0f, {0.5f, 0.0f, 0.5f}},
        // A polygon inside the circle: area just short of pi r^2.
        {"disc", MeshBuilder::Disc(0.5f, 48), 49, 48, kPi * 0.25f, {0.5f, 0.0f, 0.5f}},
    };
    for (const auto& shape : cases) {
        SCOPED_TRACE(shape.name);
        const Mesh& mesh = shape.mesh;
        ExpectCommonShape(mesh, shape.name);
        EXPECT_EQ(mesh.VertexCount(), shape.vertices);
        EXPECT_EQ(mesh.TriangleCount(), shape.triangles);
        float area = 0.0f;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const glm::vec3 face = FaceNormal(mesh, t);
            ASSERT_GT(face.y, 0.0f) << "triangle " << t / 3 << " winds clockwise from above";
            area += 0.5f * glm::length(face);
        }
        EXPECT_LE(area, shape.area * 1.00001f);
        // The 48-sided polygon covers about 99.7% of its circle, well inside the 1% allowed.
        EXPECT_GE(area, shape.area * 0.99f);
        // A sheet has a border, so edges without a reverse are fine here. Only a repeated
        // direction is an error.
        for (const auto& [edge, count] : DirectedEdges(mesh))
            ASSERT_EQ(count, 1);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh.boundsMax[axis], shape.halfExtent[axis], 1e-5f);
            EXPECT_NEAR(mesh.boundsMin[axis], -shape.halfExtent[axis], 1e-5f);
        }
    }
}

// One arc, with angles in degrees. `triangles` is given per case because an inner radius of 0
// leaves one triangle per segment instead of two.
struct ArcCase {
    std::string name;
    float inner;
    float outer;
    float start;
    float end;
    int segments;
    size_t triangles;
};

TEST(MeshBuilderTest, ArcsFaceTheirViewerAndCoverTheirSector) {
    const std::vector<ArcCase> cases{
        {"gauge band", 0.5f, 1.0f, -60.0f, 60.0f, 40, 80},
        {"one segment", 0.2f, 0.3f, 10.0f, 20.0f, 1, 2},
        {"slice of a disc", 0.0f, 1.0f, 0.0f, 90.0f, 30, 30},
        {"whole ring", 0.9f, 1.0f, 0.0f, 360.0f, 64, 128},
    };
    for (const auto& arc : cases) {
        SCOPED_TRACE(arc.name);
        const Mesh mesh = MeshBuilder::Arc(arc.inner, arc.outer, arc.start, arc.end, arc.segments);
        ExpectCommonShape(mesh, arc.name);
        // An inner and an outer point at each of segments + 1 angles, even where points coincide:
        // the whole ring repeats its first pair at the end, and the disc slice repeats its centre.
        EXPECT_EQ(mesh.VertexCount(), 2u * static_cast<size_t>(arc.segments + 1));
        EXPECT_EQ(mesh.TriangleCount(), arc.triangles);
        float area = 0.0f;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const glm::vec3 face = FaceNormal(mesh, t);
            ASSERT_GT(face.z, 0.0f) << "triangle " << t / 3 << " winds clockwise from +Z";
            area += 0.5f * glm::length(face);
        }
        // Chords cut inside the circle: just short of the sector's area.
        const float sector =
            kPi * (arc.outer * arc.outer - arc.inner * arc.inner) * (arc.end - arc.start) / 360.0f;
        EXPECT_LE(area, sector * 1.00001f);
        // A chord covers sin(a) / a of its sector. The single segment of 10 degrees reaches only
        // 0.9949, just under 0.995, so it gets the looser limit; the ring's 5.625-degree steps
        // reach 0.998.
        EXPECT_GE(area, sector * (arc.segments == 1 ? 0.99f : 0.995f));
        for (const auto& p : mesh.positions) {
            ASSERT_EQ(p.z, 0.0f);
            const float r = glm::length(p);
            ASSERT_GE(r, arc.inner - 1e-5f);
            ASSERT_LE(r, arc.outer + 1e-5f);
            // The centre has no angle. A whole turn is left out because atan2 answers between -180
            // and 180, so a point at 270 degrees would read as -90.
            if (r > 1e-6f && arc.end - arc.start < 360.0f) {
                // Degrees from +Y toward +X.
                const float angle = glm::degrees(std::atan2(p.x, p.y));
                ASSERT_GE(angle, arc.start - 1e-3f);
                ASSERT_LE(angle, arc.end + 1e-3f);
            }
        }
        ExpectBoundsHoldThePositions(mesh);
    }
    // The first mark of a gauge band sits where the angle says: 60 degrees right of up.
    const Mesh band = MeshBuilder::Arc(0.5f, 1.0f, 60.0f, 90.0f, 4);
    // Index 1 is the outer point of the first pair: at radius 1 and 60 degrees it lies at (0.866,
    // 0.5), where the inner point would be at half that. This fixes the order within a pair as
    // well as the angle.
    EXPECT_NEAR(band.positions[1].x, std::sin(kPi / 3.0f), 1e-5f);
    EXPECT_NEAR(band.positions[1].y, 0.5f, 1e-5f);
}

// Each case breaks one rule of one builder function, and arguments not named take the builder's
// defaults. NaN has cases of its own because it compares false with everything, so a check such as
// `radius <= 0` alone would let it through.
TEST(MeshBuilderTest, UnsoundParametersGiveAnEmptyMeshAndOneError) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<std::string, std::function<Mesh()>>> cases{
        {"sphere of radius 0", [] { return MeshBuilder::Sphere(0.0f); }},
        {"sphere of negative radius", [] { return MeshBuilder::Sphere(-1.0f); }},
        {"sphere of NaN radius", [nan] { return MeshBuilder::Sphere(nan); }},
        {"sphere of one ring", [] { return MeshBuilder::Sphere(1.0f, 1, 8); }},
        {"sphere of no segments", [] { return MeshBuilder::Sphere(1.0f, 8, 0); }},
        {"sphere of too many segments", [] { return MeshBuilder::Sphere(1.0f, 8, 100000); }},
        {"capsule of negative length", [] { return MeshBuilder::Capsule(1.0f, -1.0f); }},
        {"capsule of infinite length", [inf] { return MeshBuilder::Capsule(1.0f, inf); }},
        {"capsule of no rings", [] { return MeshBuilder::Capsule(1.0f, 1.0f, MeshAxis::Y, 0, 8); }},
        {"flat box",
         [] {
             return MeshBuilder::Box({1.0f, 0.0f, 1.0f});
         }},
        {"box of NaN depth",
         [nan] {
             return MeshBuilder::Box({1.0f, 1.0f, nan});
         }},
        {"rounded box of negative radius",
         [] {
             return MeshBuilder::RoundedBox({1.0f, 1.0f, 1.0f}, -0.1f);
         }},
        {"rounded box of NaN radius",
         [nan] {
             return MeshBuilder::RoundedBox({1.0f, 1.0f, 1.0f}, nan);
         }},
        {"rounded box of no corner segments",
         [] {
             return MeshBuilder::RoundedBox({1.0f, 1.0f, 1.0f}, 0.1f, 0);
         }},
        {"cylinder of length 0", [] { return MeshBuilder::Cylinder(1.0f, 0.0f); }},
        {"cylinder of two segments",
         [] { return MeshBuilder::Cylinder(1.0f, 1.0f, MeshAxis::Y, 2); }},
        {"plane of no cells", [] { return MeshBuilder::Plane(1.0f, 1.0f, 0); }},
        {"plane of NaN width", [nan] { return MeshBuilder::Plane(nan, 1.0f); }},
        {"disc of negative radius", [] { return MeshBuilder::Disc(-0.5f); }},
        {"disc of two segments", [] { return MeshBuilder::Disc(0.5f, 2); }},
        {"arc with the radii swapped", [] { return MeshBuilder::Arc(1.0f, 0.5f, 0.0f, 90.0f); }},
        {"arc of negative inner radius", [] { return MeshBuilder::Arc(-0.1f, 0.5f, 0.0f, 90.0f); }},
        {"arc ending before it starts", [] { return MeshBuilder::Arc(0.5f, 1.0f, 30.0f, 10.0f); }},
        {"arc of more than a turn", [] { return MeshBuilder::Arc(0.5f, 1.0f, 0.0f, 400.0f); }},
        {"arc of NaN angle", [nan] { return MeshBuilder::Arc(0.5f, 1.0f, nan, 10.0f); }},
        {"arc of no segments", [] { return MeshBuilder::Arc(0.5f, 1.0f, 0.0f, 90.0f, 0); }},
    };
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        // Opened before the build and anew for each case, so the counts below belong to this one
        // call.
        LogCapture logs;
        const Mesh mesh = build();
        EXPECT_TRUE(mesh.Empty());
        EXPECT_TRUE(mesh.positions.empty());
        ASSERT_EQ(logs.Texts(LogChannel::Error).size(), 1u);
        EXPECT_TRUE(logs.Contains(LogChannel::Error, "refused"));
        // Together with the single error above, this rules out extra lines on other channels.
        EXPECT_EQ(logs.Lines().size(), 1u);
    }
}

}  // namespace
