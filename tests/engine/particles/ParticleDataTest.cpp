/*
 * Loads effect templates from data files and checks both what a good one turns into and how bad
 * ones are turned away. The fixture points Assets at the test data, Instantiate builds the object,
 * and the first test then reads its settings, plays it and follows it until it destroys itself.
 * The second test relies on the captured log, since a refused template leaves only a null result
 * and its error line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Assets;
using Engine::LogChannel;
using Engine::ParticleSystem;

class ParticleDataTest : public TestSupport::EngineFixture {
protected:
    ParticleDataTest() {
        // Set in the constructor, which runs before the test body, so the root is in place for the
        // first Instantiate.
        Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            "data");
    }
};

TEST_F(ParticleDataTest, AHitEffectTemplatePlaysOnceWhereItIsPutAndRemovesItself) {
    Engine::GameObject* effect = Assets::Instantiate("Effects/HitEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(logs.Texts(LogChannel::Error).empty());
    auto* system = effect->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->Duration(), 0.3f);
    EXPECT_FALSE(system->Looping());
    EXPECT_FALSE(system->IsPlaying());  // not on awake: the fighter plays it
    EXPECT_FLOAT_EQ(system->StartLifetime().max, 0.4f);
    EXPECT_FLOAT_EQ(system->StartSpeed().min, 2.0f);
    EXPECT_EQ(system->StartColor(), glm::vec4(1.0f, 0xD0 / 255.0f, 0x80 / 255.0f, 1.0f));
    EXPECT_EQ(system->GetSimulationSpace(), ParticleSystem::SimulationSpace::World);
    EXPECT_EQ(system->MaxParticles(), 64);
    ASSERT_EQ(system->Bursts().size(), 2u);
    EXPECT_EQ(system->Bursts()[1].count, 8);
    EXPECT_EQ(system->Shape().type, Engine::ParticleShapeType::Sphere);
    EXPECT_FLOAT_EQ(system->Shape().angle, 25.0f);  // left out: the default
    EXPECT_EQ(system->ColorOverLifetime().ColorKeys().size(), 2u);
    EXPECT_FLOAT_EQ(system->SizeOverLifetime().Evaluate(0.5f), 0.6f);
    EXPECT_EQ(system->GetStopAction(), ParticleSystem::StopAction::Destroy);
    EXPECT_FLOAT_EQ(system->StartRotation().max, 360.0f);
    EXPECT_FLOAT_EQ(system->RotationSpeed().min, 90.0f);
    EXPECT_EQ(system->Blend(), ParticleSystem::BlendMode::Additive);

    // Moved before Play, since world-space particles stay where they were emitted and the
    // distances below are measured from this point.
    effect->GetTransform().SetPosition({2, 1, 0});
    system->Play();
    RunFor(0.2);
    EXPECT_EQ(system->ParticleCount(), 32u);
    for (const auto& particle : system->Particles()) {
        // At a speed of 4.0 a particle flies 0.8 in 0.2 s, so the whole bound is 0.1 + 0.8 + 0.1 =
        // 1.0.
        EXPECT_LT(glm::length(particle.position - glm::vec3(2, 1, 0)),
                  0.1f + 4.0f * 0.2f + 0.1f);  // shape, speed, gravity
        // The start colour has alpha 1, so a lower value shows that the colour over lifetime has
        // been applied.
        EXPECT_LT(particle.color.a, 1.0f);
        // Each starts somewhere in its turn and has turned a quarter a second since.
        EXPECT_GE(particle.rotation, glm::radians(90.0f) * particle.age - 1e-4f);
        // A particle 0.2 s old has turned 18 degrees, so its angle lies between 18 and 378; the
        // check allows for angles that are not wrapped at 360.
        EXPECT_LE(particle.rotation, glm::radians(360.0f + 90.0f * particle.age) + 1e-4f);
    }
    Engine::Handle<Engine::GameObject> handle = effect;
    // Emission ends at 0.3 s and the longest lifetime is 0.4 s, so the last particle is gone by
    // 0.7 s. This runs on to 0.8 s, which leaves the stop action time to remove the object.
    RunFor(0.6);
    EXPECT_FALSE(handle);
}

TEST_F(ParticleDataTest, FaultyParticleDataIsRefusedWithOneLine) {
    struct Case {
        const char* path;
        const char* fragment;
    };
    const Case cases[] = {
        {"Effects/Bad/GradientTime",
         "field \"_colorOverLifetime.colorKeys[1].time\": a key's time lies in 0..1"},
        {"Effects/Bad/GradientColor",
         "field \"_colorOverLifetime.colorKeys[0].color\": expected a colour"},
        {"Effects/Bad/ManyKeys", "field \"_sizeOverLifetime.keys\": more than 16 keys"},
        {"Effects/Bad/Shape", "field \"_shape.type\": expected one of Point, Sphere, Cone"},
        {"Effects/Bad/BurstCount", "field \"_bursts[0].count\""},
        {"Effects/Bad/Blend", "field \"_blend\": expected one of Alpha, Additive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so the count below covers this template alone.
        logs.Clear();
        EXPECT_EQ(Assets::Instantiate(c.path), nullptr);
        auto errors = logs.Texts(LogChannel::Error);
        // Guards the access to errors[0]; a wrong count ends the test here and the later cases do
        // not run.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
    }
}

}  // namespace
