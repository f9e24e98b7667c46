/*
 * Drives particle systems through frames of chosen length and checks emission, motion, lifetime,
 * stopping, limits, seeding, shapes and simulation space. MakeSystem builds a quiet system with
 * fixed defaults and lets each test change only what it is about; Step and StepAll then advance
 * the clock and run frames by hand, where RunFor does it at a steady rate. Most expected values
 * are worked out from rate, time and lifetime, so the comments give the sums. The defaults matter
 * to those sums: no emission over time, a ten-second lifetime and a fixed seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/random/Random.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace {

using Engine::GameObject;
using Engine::ParticleBurst;
using Engine::ParticleSystem;

class ParticleSystemTest : public TestSupport::EngineFixture {
protected:
    // A system that has not played yet, set up by `configure` before it wakes.
    template <class F>
    ParticleSystem& MakeSystem(F&& configure, const char* name = "Effect") {
        GameObject& object = scene().CreateGameObject(name);
        // The object is inactive while the component is added and configured, so the system wakes
        // with its final settings. PlayOnAwake in particular is read on activation, which is the
        // last step here. `configure` runs after the defaults and can override each of them.
        object.SetActive(false);
        auto& system = object.AddComponent<ParticleSystem>();
        system.SetPlayOnAwake(false);
        system.SetRateOverTime(0.0f);
        system.SetStartLifetime(10.0f);
        system.SetRandomSeed(1);
        configure(system);
        object.SetActive(true);
        return system;
    }

    // One frame of `seconds`.
    void Step(double seconds) {
        // The clock moves first, so the frame that follows sees all of `seconds` as its length.
        clockPtr->Advance(seconds);
        runtime->Step();
    }
    void StepAll(const std::vector<double>& steps) {
        for (double seconds : steps) {
            Step(seconds);
        }
    }
};

using TestSupport::ExpectNear;

TEST_F(ParticleSystemTest, BurstsEmitTheirExactCountOncePerCycle) {
    auto& system = MakeSystem([](ParticleSystem& s) {
        s.SetDuration(1.0f);
        s.SetLooping(true);
        s.SetBursts({{0.0f, 30}, {0.5f, 12}});
    });
    system.Play();
    EXPECT_EQ(system.ParticleCount(), 0u);  // nothing before the first simulated frame
    Step(0.1);
    EXPECT_EQ(system.ParticleCount(), 30u);
    StepAll({0.1, 0.1, 0.1});
    EXPECT_EQ(system.ParticleCount(), 30u);
    // Playback goes from 0.4 to 0.55 and 0.7, passing the 0.5 s burst once: 30 + 12 = 42. The
    // second step must not fire it again.
    StepAll({0.15, 0.15});
    EXPECT_EQ(system.ParticleCount(), 42u);
    // One frame that crosses the end of the cycle starts the next and fires its burst.
    StepAll({0.25, 0.25});
    EXPECT_EQ(system.ParticleCount(), 72u);
    // 0.7 + 0.5 = 1.2 s, which the one-second cycle wraps to 0.2: the time past the end is carried
    // over, not lost.
    EXPECT_NEAR(system.PlaybackTime(), 0.2f, 1e-5f);
    // One more second from 0.2 passes the burst at 0.5 and the one opening the next cycle, 12 +
    // 30. The ten-second lifetime keeps all earlier particles in the count.
    RunFor(1.0);
    EXPECT_EQ(system.ParticleCount(), 72u + 42u);
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsWhatIsDueWhateverTheFrameSteps) {
    struct Case {
        const char* name;
        float rate;
        float duration;  // looping
        std::vector<double> steps;
        size_t expected;
    };
    // Each pattern adds up to whole seconds; a third of a second is the longest frame.
    std::vector<double> uneven = {0.013, 0.021, 0.0333, 0.007, 0.3, 0.1257, 0.05, 0.25, 0.2};
    std::vector<double> sixty(180, 1.0 / 60.0);
    std::vector<double> stalls(6, 1.0 / 3.0);
    std::vector<double> thirty(90, 1.0 / 30.0);
    std::vector<double> unevenTwice = uneven;
    unevenTwice.insert(unevenTwice.end(), uneven.begin(), uneven.end());
    // Expected counts are rate times total time, whatever the cycle length. At 7/s a 0.3 s cycle
    // is worth 2.1 particles, so dropping the fraction at each wrap would give 20 over ten cycles
    // instead of 21. At 33/s with 0.05 s cycles it would give 20 instead of 33.
    const Case cases[] = {
        {"uneven, 10/s", 10.0f, 5.0f, uneven, 10},
        {"uneven twice, 10/s", 10.0f, 5.0f, unevenTwice, 20},
        {"60 fps for 3 s, 7/s", 7.0f, 5.0f, sixty, 21},
        {"60 fps for 3 s, 7/s, 0.3 s cycles", 7.0f, 0.3f, sixty, 21},
        {"stalls for 2 s, 100/s", 100.0f, 5.0f, stalls, 200},
        {"uneven, 33/s, 0.05 s cycles", 33.0f, 0.05f, uneven, 33},
        // Float frame steps that add up a hair short of the due time.
        {"30 fps for 3 s, 30/s, 1 s cycles", 30.0f, 1.0f, thirty, 90},
        {"30 fps for 3 s, 7/s, 0.7 s cycles", 7.0f, 0.7f, thirty, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& system = MakeSystem([&c](ParticleSystem& s) {
            s.SetRateOverTime(c.rate);
            s.SetDuration(c.duration);
            s.SetLooping(true);
            // Long life and a high maximum keep every emitted particle alive, so the live count
            // equals the number emitted.
            s.SetStartLifetime(100.0f);
            s.SetMaxParticles(10000);
        });
        system.Play();
        StepAll(c.steps);
        EXPECT_EQ(system.ParticleCount(), c.expected);
        // Destruction happens in the frame below, so each case starts without the previous system;
        // `system` must not be used after it.
        scene().Destroy(system.GetGameObject());
        runtime->Step();
    }
}

TEST_F(ParticleSystemTest, RateEmittedParticlesAreAsOldAsTheTimeSinceTheyWereDue) {
    auto& system = MakeSystem([](ParticleSystem& s) { s.SetRateOverTime(10.0f); });
    system.Play();
    Step(0.25);  // due at 0.1 and 0.2
    ASSERT_EQ(system.ParticleCount(), 2u);
    std::vector<float> ages;
    for (const auto& particle : system.Particles()) {
        ages.push_back(particle.age);
    }
    // Sorted so the check does not depend on storage order: 0.25 - 0.2 = 0.05 and 0.25 - 0.1 =
    // 0.15.
    std::sort(ages.begin(), ages.end());
    EXPECT_NEAR(ages[0], 0.05f, 1e-5f);
    EXPECT_NEAR(ages[1], 0.15f, 1e-5f);
}

TEST_F(ParticleSystemTest, ParticlesFlyAlongTheirPathAndDieAtTheEndOfTheirLifetime) {
    auto& system = MakeSystem([](ParticleSystem& s) {
        s.SetDuration(0.2f);
        s.SetLooping(false);
        s.SetBursts({{0.0f, 10}});
        s.SetStartLifetime(0.5f);
        s.SetStartSpeed(2.0f);
        s.SetGravityModifier(1.0f);
        s.SetShape({Engine::ParticleShapeType::Point, 0.0f, 0.0f});
    });
    system.Play();
    // Uneven steps make the checks below test the exact path: z is 2 * 0.4 = 0.8 and y is -0.5 *
    // 9.81 * 0.16 = -0.785. Adding up velocity frame by frame would miss y by more than the
    // tolerance. Emission ended at 0.2 s, but the particles live to 0.5 s.
    StepAll({0.013, 0.1, 0.071, 0.216});  // 0.4 s
    ASSERT_EQ(system.ParticleCount(), 10u);
    const float t = 0.4f;
    for (const auto& particle : system.Particles()) {
        EXPECT_NEAR(particle.age, t, 1e-5f);
        EXPECT_NEAR(particle.position.z, 2.0f * t, 1e-4f);
        EXPECT_NEAR(particle.position.y, -0.5f * 9.81f * t * t, 1e-4f);
        EXPECT_NEAR(particle.velocity.y, -9.81f * t, 1e-4f);
    }
    EXPECT_TRUE(system.IsPlaying());  // past its duration, playing out its particles
    EXPECT_FALSE(system.IsEmitting());
    // Now at 0.6 s, past the 0.5 s lifetime: with emission over and no particle left, the system
    // counts as stopped.
    Step(0.2);
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_FALSE(system.IsAlive());
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsStopped());
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishAndClearRemovesThem) {
    auto make = [this] {
        return &MakeSystem([](ParticleSystem& s) {
            s.SetRateOverTime(20.0f);
            s.SetStartLifetime(1.0f);
        });
    };
    ParticleSystem* stopped = make();
    ParticleSystem* cleared = make();
    ParticleSystem* stopAndClear = make();
    for (ParticleSystem* system : {stopped, cleared, stopAndClear}) {
        system->Play();
    }
    RunFor(0.5);
    // 20 per second for half a second; the one-second lifetime means none has died yet.
    ASSERT_EQ(stopped->ParticleCount(), 10u);

    stopped->Stop();
    EXPECT_FALSE(stopped->IsPlaying());
    EXPECT_FALSE(stopped->IsEmitting());
    EXPECT_TRUE(stopped->IsAlive());
    // Between Stop and the last particle's death a system is neither playing nor stopped. Code
    // that waits for an effect to finish needs IsStopped or IsAlive, not a false IsPlaying.
    EXPECT_FALSE(stopped->IsStopped());
    cleared->Clear();
    EXPECT_EQ(cleared->ParticleCount(), 0u);
    EXPECT_TRUE(cleared->IsPlaying());
    stopAndClear->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(stopAndClear->ParticleCount(), 0u);
    EXPECT_TRUE(stopAndClear->IsStopped());
    EXPECT_FALSE(stopAndClear->IsAlive());

    RunFor(0.3);
    EXPECT_LE(stopped->ParticleCount(), 10u);
    EXPECT_GT(stopped->ParticleCount(), 0u);
    // 0.3 s at 20 per second, counted from the clear.
    EXPECT_EQ(cleared->ParticleCount(), 6u);  // emitting on after the clear
    // This brings the time since Stop to 1.05 s, longer than the one-second lifetime, so even the
    // youngest particle is gone.
    RunFor(0.75);
    EXPECT_EQ(stopped->ParticleCount(), 0u);
    EXPECT_TRUE(stopped->IsStopped());
    EXPECT_FALSE(stopped->IsAlive());
    EXPECT_EQ(stopAndClear->ParticleCount(), 0u);

    // Playing again starts a new cycle.
    stopped->Play();
    RunFor(0.5);
    EXPECT_EQ(stopped->ParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, PlayStopAndClearReachTheSystemsOfChildObjects) {
    auto& root = MakeSystem([](ParticleSystem& s) { s.SetBursts({{0.0f, 3}}); });
    auto& child = MakeSystem([](ParticleSystem& s) { s.SetBursts({{0.0f, 4}}); }, "Sparks");
    child.GetTransform().SetParent(&root.GetTransform());

    // Passing false limits the call to this system; the default includes the children. The plain
    // Play that follows must reach the child even though the root is already playing.
    root.Play(false);
    EXPECT_FALSE(child.IsPlaying());
    root.Play();
    EXPECT_TRUE(child.IsPlaying());
    Step(0.1);
    EXPECT_EQ(child.ParticleCount(), 4u);
    root.Clear(false);
    EXPECT_EQ(root.ParticleCount(), 0u);
    EXPECT_EQ(child.ParticleCount(), 4u);
    // Stops both systems but leaves the child's four particles. The root was cleared above, so it
    // is alive only when its children are counted.
    root.Stop();
    EXPECT_FALSE(root.IsAlive(false));
    EXPECT_TRUE(root.IsAlive());  // the child's particles live on
    root.Clear();
    EXPECT_FALSE(root.IsAlive());
}

TEST_F(ParticleSystemTest, StopActionRunsOnceTheSystemHasStoppedAndItsLastParticleDied) {
    struct Case {
        ParticleSystem::StopAction action;
        bool exists;
        bool active;
    };
    const Case cases[] = {{ParticleSystem::StopAction::None, true, true},
                          {ParticleSystem::StopAction::Disable, true, false},
                          {ParticleSystem::StopAction::Destroy, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        auto& system = MakeSystem([&c](ParticleSystem& s) {
            s.SetDuration(0.1f);
            s.SetLooping(false);
            s.SetBursts({{0.0f, 5}});
            s.SetStartLifetime(0.5f);
            s.SetStopAction(c.action);
        });
        // A handle turns false once its object is destroyed, which the Destroy case checks; a
        // plain reference would dangle there.
        Engine::Handle<GameObject> object = &system.GetGameObject();
        system.Play();
        // Emission ended at 0.1 s, but the particles live to about 0.5 s, so at 0.4 s the action
        // must not have run. The next 0.2 s takes the system past their death.
        RunFor(0.4);
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->ActiveSelf());
        RunFor(0.2);
        EXPECT_EQ(static_cast<bool>(object), c.exists);
        if (object) {
            EXPECT_EQ(object->ActiveSelf(), c.active);
            // Clears away the objects that outlived their case before the next one starts.
            scene().Destroy(*object);
            runtime->Step();
        }
    }
}

TEST_F(ParticleSystemTest,
       AnEffectThatDestroysItselfGoesWhenStoppedWithNothingLeftButNotBeforeItPlays) {
    auto setup = [](ParticleSystem& s) {
        s.SetStopAction(ParticleSystem::StopAction::Destroy);
        // The burst is due at 0.5 s and Stop comes at 0.25 s, so the system ends without having
        // emitted a particle.
        s.SetBursts({{0.5f, 5}});
    };
    Engine::Handle<GameObject> idle = &MakeSystem(setup).GetGameObject();
    auto& playing = MakeSystem(setup);
    Engine::Handle<GameObject> stopped = &playing.GetGameObject();
    playing.Play();
    RunFor(0.25);
    playing.Stop();  // nothing emitted yet: it is done at once
    // Stop does not remove the object itself; that takes the next frame, so the caller can still
    // use it right after the call.
    EXPECT_TRUE(stopped);
    runtime->Step();
    EXPECT_FALSE(stopped);
    RunFor(1.0);
    // Never played, so it has not stopped either, although it too has no particles and the same
    // stop action.
    EXPECT_TRUE(idle);
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheirOverLifetimeModules) {
    auto& system = MakeSystem([](ParticleSystem& s) {
        s.SetBursts({{0.0f, 1}});
        s.SetStartLifetime(1.0f);
        s.SetStartColor({0.5f, 1.0f, 1.0f, 1.0f});
        s.SetStartSize(2.0f);
        // The keys are listed latest first, and must be sorted by time before they are blended.
        s.SetColorOverLifetime(
            Engine::Gradient({{{0.0f, 0.0f, 1.0f, 0.0f}, 1.0f}, {{1.0f, 0.0f, 0.0f, 1.0f}, 0.0f}}));
        s.SetSizeOverLifetime(Engine::ParticleCurve({{0.0f, 1.0f}, {0.5f, 0.0f}}));
    });
    system.Play();
    // A quarter of the way through life the gradient gives red 0.75, blue 0.25 and alpha 0.75,
    // multiplied by the start colour, which halves red. The size curve is halfway from 1 to 0, so
    // the start size of 2 becomes 1.
    Step(0.25);
    ASSERT_EQ(system.ParticleCount(), 1u);
    const auto& particle = system.Particles()[0];
    // Red fading to clear blue; times out of order are put in order.
    ExpectNear(particle.color, {0.5f * 0.75f, 0.0f, 0.25f, 0.75f}, 1e-5f);
    EXPECT_NEAR(particle.size, 1.0f, 1e-5f);
    StepAll({0.25, 0.25});
    ExpectNear(system.Particles()[0].color, {0.5f * 0.25f, 0.0f, 0.75f, 0.25f}, 1e-5f);
    EXPECT_NEAR(system.Particles()[0].size, 0.0f, 1e-5f);  // held after the last key
}

TEST(GradientTest, HoldsBeyondItsEndsAndIsWhiteWithoutKeys) {
    Engine::Gradient gradient({{{1, 0, 0, 1}, 0.2f}, {{0, 1, 0, 1}, 0.8f}});
    EXPECT_EQ(gradient.Evaluate(0.0f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(gradient.Evaluate(1.0f), glm::vec4(0, 1, 0, 1));
    ExpectNear(gradient.Evaluate(0.5f), {0.5f, 0.5f, 0.0f, 1.0f}, 1e-5f);
    // Both results are the neutral factor, so an empty module leaves the start colour and size as
    // they are.
    EXPECT_EQ(Engine::Gradient().Evaluate(0.3f), glm::vec4(1.0f));
    EXPECT_EQ(Engine::ParticleCurve().Evaluate(0.3f), 1.0f);
}

TEST_F(ParticleSystemTest, NoSystemHoldsMoreThanItsMaximum) {
    auto& bursting = MakeSystem([](ParticleSystem& s) {
        s.SetMaxParticles(50);
        // The second burst asks for a billion, so the count has to be cut to the free room before
        // particles are made.
        s.SetBursts({{0.0f, 80}, {0.1f, 1000000000}});
    });
    auto& streaming = MakeSystem([](ParticleSystem& s) {
        s.SetMaxParticles(50);
        s.SetRateOverTime(1000.0f);
        s.SetStartLifetime(0.2f);
    });
    // 3e38 is close to the largest float, and the particles due in one frame exceed the range of
    // any integer type. The 1000 expected below is the default maximum, as none is set here.
    auto& flooding = MakeSystem([](ParticleSystem& s) { s.SetRateOverTime(3.0e38f); });
    bursting.Play();
    streaming.Play();
    flooding.Play();
    Step(0.05);
    EXPECT_EQ(bursting.ParticleCount(), 50u);
    EXPECT_EQ(streaming.ParticleCount(), 50u);
    EXPECT_EQ(flooding.ParticleCount(), 1000u);
    // One second is five of the streaming system's lifetimes. Uncapped it would hold about 1000 *
    // 0.2 = 200 particles.
    for (int i = 0; i < 20; ++i) {
        Step(0.05);
        EXPECT_LE(streaming.ParticleCount(), 50u);
    }
    EXPECT_EQ(streaming.ParticleCount(), 50u);  // refilled as the old ones die
    EXPECT_EQ(bursting.ParticleCount(), 50u);

    // The setter clamps to the range from 0 to MaxParticlesLimit instead of refusing the value.
    bursting.SetMaxParticles(2000000000);
    EXPECT_EQ(bursting.MaxParticles(), ParticleSystem::MaxParticlesLimit);
    bursting.SetMaxParticles(-5);
    EXPECT_EQ(bursting.MaxParticles(), 0);
}

// A copy, so it can still be compared after the system has been cleared and played again.
std::vector<Engine::Particle> Snapshot(const ParticleSystem& system) {
    return {system.Particles().begin(), system.Particles().end()};
}

// Compares exactly and in order, with no tolerance: equal seeds must give identical values, not
// close ones.
bool Same(const std::vector<Engine::Particle>& a, const std::vector<Engine::Particle>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position || a[i].velocity != b[i].velocity ||
            a[i].size != b[i].size || a[i].lifetime != b[i].lifetime) {
            return false;
        }
    }
    return true;
}

TEST_F(ParticleSystemTest, ASeedGivesTheSameParticlesEveryTime) {
    auto setup = [](uint32_t seed) {
        return [seed](ParticleSystem& s) {
            s.SetShape({Engine::ParticleShapeType::Sphere, 1.0f, 0.0f});
            s.SetStartSpeed({1.0f, 3.0f});
            s.SetStartSize({0.1f, 0.4f});
            s.SetStartLifetime({1.0f, 2.0f});
            s.SetRateOverTime(40.0f);
            s.SetBursts({{0.0f, 20}});
            s.SetRandomSeed(seed);
        };
    };
    auto& a = MakeSystem(setup(7));
    auto& b = MakeSystem(setup(7));
    auto& c = MakeSystem(setup(8));
    for (ParticleSystem* system : {&a, &b, &c}) {
        system->Play();
    }
    RunFor(0.5);
    auto first = Snapshot(a);
    // 20 from the burst and 40 * 0.5 = 20 from the rate; the shortest lifetime is 1 s, so none has
    // died.
    ASSERT_EQ(first.size(), 40u);
    EXPECT_TRUE(Same(first, Snapshot(b)));
    EXPECT_FALSE(Same(first, Snapshot(c)));

    a.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    // Playing again must restart the random sequence from the seed, not carry on where the first
    // run left off.
    a.Play();
    RunFor(0.5);
    EXPECT_TRUE(Same(first, Snapshot(a)));
}

TEST_F(ParticleSystemTest, AnAutomaticSeedComesFromTheEngineRandomSource) {
    auto setup = [](ParticleSystem& s) {
        s.SetShape({Engine::ParticleShapeType::Sphere, 1.0f, 0.0f});
        s.SetBursts({{0.0f, 10}});
        s.UseAutoRandomSeed();
    };
    auto& a = MakeSystem(setup);
    auto& b = MakeSystem(setup);
    // The source is reseeded before each Play and no frame runs in between, so the systems match
    // only if each draws its seed inside Play. Drawing at the first emission would give them
    // different seeds.
    Engine::Random::Seed(99);
    a.Play();
    Engine::Random::Seed(99);
    b.Play();
    Step(0.1);
    EXPECT_TRUE(Same(Snapshot(a), Snapshot(b)));
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimNewParticles) {
    auto& sphere = MakeSystem([](ParticleSystem& s) {
        s.SetShape({Engine::ParticleShapeType::Sphere, 2.0f, 0.0f});
        s.SetBursts({{0.0f, 200}});
        // Slow enough that particles are still at their starting points after 0.01 s, yet not
        // zero, so the velocity shows the direction.
        s.SetStartSpeed(0.0001f);
    });
    auto& cone = MakeSystem([](ParticleSystem& s) {
        s.SetShape({Engine::ParticleShapeType::Cone, 0.5f, 30.0f});
        s.SetBursts({{0.0f, 200}});
        s.SetStartSpeed(1.0f);
    });
    sphere.Play();
    cone.Play();
    Step(0.01);
    for (const auto& particle : sphere.Particles()) {
        EXPECT_LE(glm::length(particle.position), 2.0f + 1e-4f);
        // Flying outwards from the centre.
        EXPECT_GT(glm::dot(particle.position, particle.velocity), -1e-9f);
    }
    for (const auto& particle : cone.Particles()) {
        // Goes back along the straight path to where the particle began: on the disc of radius 0.5
        // at z = 0, aimed within 30 degrees of +z.
        glm::vec3 start = particle.position - particle.velocity * particle.age;
        EXPECT_NEAR(start.z, 0.0f, 1e-5f);
        EXPECT_LE(glm::length(glm::vec2(start)), 0.5f + 1e-4f);
        EXPECT_LE(Engine::MathUtil::Angle(particle.velocity, {0, 0, 1}), 30.0f + 1e-3f);
    }
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheEmitterAndWorldParticlesStayBehind) {
    auto setup = [](ParticleSystem::SimulationSpace space) {
        return [space](ParticleSystem& s) {
            s.SetShape({Engine::ParticleShapeType::Point, 0.0f, 0.0f});
            s.SetBursts({{0.0f, 1}});
            // With no speed and a point shape the particle stays at its spawn point, so the
            // positions can be compared exactly.
            s.SetStartSpeed(0.0f);
            s.SetSimulationSpace(space);
        };
    };
    auto& local = MakeSystem(setup(ParticleSystem::SimulationSpace::Local));
    auto& world = MakeSystem(setup(ParticleSystem::SimulationSpace::World));
    for (ParticleSystem* system : {&local, &world}) {
        system->GetTransform().SetPosition({1, 2, 3});
        system->Play();
    }
    Step(0.1);
    for (ParticleSystem* system : {&local, &world}) {
        // The emitters move after emission and no frame follows, so the difference comes from
        // SimulationToWorld alone: local space uses the emitter's present transform, world space
        // ignores it.
        system->GetTransform().SetPosition({5, 0, 0});
    }
    auto worldOf = [](const ParticleSystem& system) {
        return glm::vec3(system.SimulationToWorld() * glm::vec4(system.Particles()[0].position, 1));
    };
    EXPECT_EQ(worldOf(local), glm::vec3(5, 0, 0));
    EXPECT_EQ(worldOf(world), glm::vec3(1, 2, 3));
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsTheSystemWhenItsObjectIsActivated) {
    auto& system = MakeSystem([](ParticleSystem& s) {
        s.SetPlayOnAwake(true);
        s.SetBursts({{0.0f, 3}});
    });
    // Activation at the end of MakeSystem has already started it, before a single frame has run.
    EXPECT_TRUE(system.IsPlaying());
    Step(0.1);
    EXPECT_EQ(system.ParticleCount(), 3u);
}

}  // namespace
