#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/AnimatorControllerRef.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/PoseSampler.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Engine {

class AnimatorController;
struct AnimatorTransition;
class Transform;

// Plays a state machine on the skeleton under its object. Each frame update
// (the component pass, before routines and tweens) it advances the current
// state's clip, calls the clip events passed over, takes at most one
// transition and writes the bones' local rotations and the root bone's
// position. A disabled animator does nothing: no time passes, no events, no
// callbacks, no pose; enabling it again goes on where it stopped.
// docs/animation.md has the whole story.
class Animator : public Component {
public:
    // Seconds of animator time one step may cover at most.
    static constexpr double MaxStep = 60.0;

    static FieldList<Animator> Fields();

    // Binds the state machine's bones to the objects of those names under this
    // object (this one included; depth first, the first of a name). False with
    // one error line when a bone is missing; the animator is then left without
    // a state machine. Behaviours added before are dropped.
    bool SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

    // The bound bones, in the skeleton's order (for renderers and ragdolls).
    const std::vector<Handle<Transform>>& Bones() const { return _bones; }

    // Parameters by name; a name the state machine lacks, or of the other type,
    // writes a warning and changes nothing (and reads false).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition that names it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;

    // Multiplies every state's speed (0 holds the pose).
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    // A hit-stop: the next `frames` frame updates pass no animator time (no
    // events, no transitions, the pose kept); then it goes on where it
    // stopped. Counted in frames of the loop, so two animators held in one
    // frame stand still through the same frames, whichever updates first. A
    // hold already running is lengthened, never shortened; 0 or less adds
    // nothing. Evaluate called directly is not held.
    void Hold(int frames);

    // The state playing; during a cross-fade, the one faded into. Before the
    // first update, the default state.
    std::string_view CurrentStateName() const;
    AnimatorStateInfo CurrentStateInfo() const;
    bool IsInTransition() const { return _fadingOut.has_value(); }
    // During a cross-fade: the state faded out of, and the weight of the new
    // state's pose (0 to 1).
    std::string_view PreviousStateName() const;
    float BlendWeight() const;

    // Attaches a behaviour to a state of the current state machine; empty (and
    // an error line) when it has no such state.
    StateMachineBehaviour* AddStateBehaviour(std::string_view state,
                                             std::unique_ptr<StateMachineBehaviour> behaviour);
    template <class T, class... Args>
    T* AddStateBehaviour(std::string_view state, Args&&... args) {
        return static_cast<T*>(
            AddStateBehaviour(state, std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // The behaviours of type T on a state, file ones first.
    template <class T>
    std::vector<T*> GetStateBehaviours(std::string_view state) const {
        std::vector<T*> found;
        if (auto index = StateIndex(state)) {
            for (const auto& behaviour : _behaviours[*index]) {
                if (auto* typed = dynamic_cast<T*>(behaviour.get())) {
                    found.push_back(typed);
                }
            }
        }
        return found;
    }

    // One step of `deltaTime` seconds (times Speed()). The frame update calls
    // it with Time::DeltaTime(); a call from inside a callback of this
    // animator is ignored.
    void Evaluate(float deltaTime);

protected:
    void OnWake() override;
    void OnUpdate() override;

private:
    struct Playing {
        size_t state = 0;
        double time = 0.0;
    };

    std::optional<size_t> StateIndex(std::string_view name) const;
    std::optional<size_t> Parameter(std::string_view name, bool trigger, const char* use) const;
    bool Running() const;
    // Whether the frame running now is one of a hold's.
    bool IsHeld() const;
    bool Advance(Playing& playing, double step, bool withEvents);
    void TryTransition();
    bool Holds(const AnimatorTransition& transition) const;
    void Take(const AnimatorTransition& transition);
    void Notify(const Playing& playing, bool enter);
    AnimatorStateInfo Info(const Playing& playing) const;
    void WritePose();

    AnimatorControllerRef _controllerPath;
    float _speed = 1.0f;
    // Frames numbered after _holdFrom and up to _holdThrough are held.
    int64_t _holdFrom = 0;
    int64_t _holdThrough = 0;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Handle<Transform>> _bones;
    std::vector<glm::quat> _rest;
    glm::vec3 _rootRest{0.0f};
    // Per parameter: the bool's value, or whether the trigger is set.
    std::vector<bool> _values;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> _behaviours;
    bool _entered = false;
    bool _evaluating = false;
    Playing _current;
    std::optional<Playing> _fadingOut;
    float _fadeElapsed = 0.0f;
    float _fadeDuration = 0.0f;
    Pose _pose;
    Pose _fadePose;
};

}  // namespace Engine
