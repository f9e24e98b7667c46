#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/MeshBuilder.h"

namespace {

using Engine::Render::Mesh;
using Engine::Render::MeshAxis;
using Engine::Render::MeshBuilder;

struct Kind {
    const char* name;
    std::function<Mesh()> build;
};

// Sizes the game draws: a fighter's limbs and head, a crate, the arena floor, a shadow.
const std::array<Kind, 7> kKinds{{
    {"capsule", [] { return MeshBuilder::Capsule(0.2f, 0.6f, MeshAxis::Y, 8, 16); }},
    {"sphere", [] { return MeshBuilder::Sphere(0.3f, 12, 16); }},
    {"box",
     [] {
         return MeshBuilder::Box({1.0f, 1.0f, 1.0f});
     }},
    {"rounded box",
     [] {
         return MeshBuilder::RoundedBox({1.0f, 0.5f, 0.8f}, 0.1f, 4);
     }},
    {"cylinder", [] { return MeshBuilder::Cylinder(0.3f, 1.0f, MeshAxis::Y, 16); }},
    {"plane", [] { return MeshBuilder::Plane(20.0f, 20.0f, 16); }},
    {"disc", [] { return MeshBuilder::Disc(0.5f, 24); }},
}};

// Building one mesh of a kind, from parameters to finished bounds.
void BM_BuildMesh(benchmark::State& state) {
    const Kind& kind = kKinds[static_cast<size_t>(state.range(0))];
    state.SetLabel(kind.name);
    size_t vertices = 0;
    for (auto _ : state) {
        Mesh mesh = kind.build();
        vertices = mesh.VertexCount();
        benchmark::DoNotOptimize(mesh.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertices));
}
BENCHMARK(BM_BuildMesh)->DenseRange(0, static_cast<int>(kKinds.size()) - 1);

// The floor for each build above: the same number of positions, normals, UVs and
// indices pushed into fresh vectors, with no trigonometry or triangle checks.
void BM_FillMeshVectors(benchmark::State& state) {
    const Kind& kind = kKinds[static_cast<size_t>(state.range(0))];
    state.SetLabel(kind.name);
    const Mesh shape = kind.build();
    const size_t vertices = shape.VertexCount();
    const size_t indices = shape.indices.size();
    for (auto _ : state) {
        Mesh mesh;
        for (size_t i = 0; i < vertices; ++i) {
            const float f = static_cast<float>(i);
            mesh.positions.push_back({f, f, f});
            mesh.normals.push_back({0.0f, 1.0f, 0.0f});
            mesh.uvs.push_back({f, f});
        }
        for (size_t i = 0; i < indices; ++i)
            mesh.indices.push_back(static_cast<uint32_t>(i));
        benchmark::DoNotOptimize(mesh.positions.data());
        benchmark::DoNotOptimize(mesh.indices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertices));
}
BENCHMARK(BM_FillMeshVectors)->DenseRange(0, static_cast<int>(kKinds.size()) - 1);

}  // namespace
