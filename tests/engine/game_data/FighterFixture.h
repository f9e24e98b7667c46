#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/EnumNames.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

// The fighter's real files under the repository's assets/, played the way the
// match drives them.
namespace GameDataTest {

// The six places a hit lands, by the names the clips give them.
enum class ParticlePoint { RightPunch, LeftPunch, RightKnee, LeftKnee, RightKick, LeftKick };

// Stands in for the match's model driver: keeps the clip events' hit points.
class HitWitness : public Engine::Component {
public:
    void OnHit(ParticlePoint point) { hits.push_back(point); }

    std::vector<ParticlePoint> hits;
};

// Counts a state's enter and exit callbacks: where the back-up and death
// moments hang.
class MomentCounter : public Engine::StateMachineBehaviour {
public:
    void OnStateEnter(Engine::Animator& /*animator*/,
                      const Engine::AnimatorStateInfo& /*state*/) override {
        ++enters;
    }
    void OnStateExit(Engine::Animator& /*animator*/,
                     const Engine::AnimatorStateInfo& /*state*/) override {
        ++exits;
    }

    int enters = 0;
    int exits = 0;
};

// One fighter in the scene and the states it has been through, in order.
struct Fighter {
    Engine::GameObject* object = nullptr;
    Engine::Animator* animator = nullptr;
    HitWitness* witness = nullptr;
    std::vector<std::string> states;

    void Record() {
        std::string now(animator->CurrentStateName());
        if (states.empty() || states.back() != now) {
            states.push_back(now);
        }
    }
};

class FighterFixture : public TestSupport::EngineFixture {
protected:
    static constexpr double kFps = 60.0;

    FighterFixture();

    // A fighter from Models/Fighter at `position`, turned `yaw` degrees.
    Fighter Spawn(const glm::vec3& position, float yaw);

    // Frames of 1/60 s, recording each fighter's state after every one.
    void Run(double seconds, std::vector<Fighter*> fighters);

    // A static 20 x 1 x 20 m slab whose top is at y = 0.
    void Floor();

    // What the match does on a death: the animator stops, every body turns
    // dynamic, every collider on, and no limb touches the standing collider or
    // the bones one or two steps up its chain.
    static void ToggleRagdoll(Fighter& fighter);

    std::string Problems() const;
};

}  // namespace GameDataTest

template <>
struct Engine::EnumNames<GameDataTest::ParticlePoint> {
    using P = GameDataTest::ParticlePoint;
    static constexpr EnumName<P> Names[] = {
        {P::RightPunch, "RightPunch"}, {P::LeftPunch, "LeftPunch"}, {P::RightKnee, "RightKnee"},
        {P::LeftKnee, "LeftKnee"},     {P::RightKick, "RightKick"}, {P::LeftKick, "LeftKick"}};
};
