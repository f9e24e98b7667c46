#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/particles/ParticleSystem.h"

namespace {

constexpr int kParticles = 1'000;

// One frame of a scene whose only object is a particle system with 1,000 live
// particles under gravity, with colour and size over lifetime (none dies, none is born).
void BM_ParticleSystemFrame1k(benchmark::State& state) {
    auto clock = std::make_unique<Engine::FakeClock>();
    Engine::FakeClock* fake = clock.get();
    Engine::Runtime runtime(std::move(clock));
    Engine::GameObject& object = runtime.GetScene().CreateGameObject("Effect");
    object.SetActive(false);
    auto& system = object.AddComponent<Engine::ParticleSystem>();
    system.SetMaxParticles(kParticles);
    system.SetRateOverTime(0.0f);
    system.SetBursts({{0.0f, kParticles}});
    system.SetStartLifetime(1.0e9f);
    system.SetGravityModifier(1.0f);
    system.SetShape({Engine::ParticleShapeType::Sphere, 1.0f, 0.0f});
    system.SetColorOverLifetime(Engine::Gradient({{{1, 1, 1, 1}, 0.0f}, {{1, 0, 0, 0}, 1.0f}}));
    system.SetSizeOverLifetime(Engine::ParticleCurve({{0.0f, 1.0f}, {1.0f, 0.0f}}));
    system.SetRandomSeed(1);
    object.SetActive(true);
    fake->Advance(1.0 / 60.0);
    runtime.Step();
    if (system.ParticleCount() != static_cast<size_t>(kParticles)) {
        state.SkipWithError("the burst did not fill the system");
    }
    for (auto _ : state) {
        fake->Advance(1.0 / 60.0);
        runtime.Step();
        benchmark::DoNotOptimize(system.Particles().data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleSystemFrame1k);

struct BareParticle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
};

// The floor for the frame above: 1,000 plain structs moved under gravity and aged,
// with no lifetime, colour, size or frame around them.
void BM_BareParticleLoop1k(benchmark::State& state) {
    std::vector<BareParticle> particles(kParticles,
                                        BareParticle{glm::vec3(0.0f), glm::vec3(1.0f), 0.0f});
    const glm::vec3 gravity(0.0f, -9.81f, 0.0f);
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (BareParticle& particle : particles) {
            particle.age += dt;
            particle.position += particle.velocity * dt + 0.5f * gravity * dt * dt;
            particle.velocity += gravity * dt;
        }
        benchmark::DoNotOptimize(particles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_BareParticleLoop1k);

}  // namespace
