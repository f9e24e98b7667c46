#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/EnumNames.h"

namespace Engine {

class AnimationClip;
class StateMachineBehaviour;
struct StateBehaviourType;

enum class AnimatorParameterType { Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr EnumName<AnimatorParameterType> Names[] = {
        {AnimatorParameterType::Bool, "Bool"}, {AnimatorParameterType::Trigger, "Trigger"}};
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
};

// Holds when the trigger is set, or when the bool equals `equals`.
struct AnimatorCondition {
    size_t parameter = 0;
    bool equals = true;
};

struct AnimatorTransition {
    static constexpr size_t AnyState = std::numeric_limits<size_t>::max();

    size_t from = AnyState;
    size_t to = 0;
    std::vector<AnimatorCondition> conditions;
    // Normalised time of the source state from which the transition may fire.
    std::optional<float> exitTime;
    // Seconds of cross-fade from the old pose to the new one.
    float duration = 0.0f;
    // An any-state transition into the state that is already playing.
    bool toSelf = false;
};

struct StateBehaviourPrototype {
    const StateBehaviourType* type = nullptr;
    std::shared_ptr<const StateMachineBehaviour> prototype;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    bool loop = false;
    // For each track of the clip, the index of its bone in the skeleton.
    std::vector<size_t> trackBones;
    std::vector<StateBehaviourPrototype> behaviours;
    // Indices into Transitions(), in the order they are tried.
    std::vector<size_t> transitions;
};

// One state machine file: the skeleton's bones, parameters, states with their
// clips and behaviours, transitions. docs/animation.md describes the file.
class AnimatorController {
public:
    static constexpr size_t MaxBones = 128;
    static constexpr size_t MaxParameters = 256;
    static constexpr size_t MaxStates = 256;
    static constexpr size_t MaxTransitions = 64;  // per state, and from any state
    static constexpr size_t MaxConditions = 16;
    static constexpr size_t MaxBehaviours = 16;
    static constexpr float MaxSpeed = 100.0f;
    static constexpr float MaxBlend = 60.0f;

    struct Data {
        std::vector<std::string> bones;
        // The bone that clips' root offset and yaw move.
        std::optional<size_t> rootBone;
        std::vector<AnimatorParameter> parameters;
        std::vector<AnimatorState> states;
        std::vector<AnimatorTransition> transitions;
        // Indices into transitions, tried before the current state's own.
        std::vector<size_t> anyState;
        size_t defaultState = 0;
    };

    AnimatorController(std::string resourcePath, Data data);
    ~AnimatorController();

    // The state machine at the resource path, with every clip it names, cached
    // after the first load; empty after one error line.
    static std::shared_ptr<const AnimatorController> Load(std::string_view resourcePath);

    const std::string& ResourcePath() const { return _resourcePath; }
    const std::vector<std::string>& Bones() const { return _data.bones; }
    std::optional<size_t> RootBone() const { return _data.rootBone; }
    const std::vector<AnimatorParameter>& Parameters() const { return _data.parameters; }
    const std::vector<AnimatorState>& States() const { return _data.states; }
    const std::vector<AnimatorTransition>& Transitions() const { return _data.transitions; }
    const std::vector<size_t>& AnyStateTransitions() const { return _data.anyState; }
    size_t DefaultState() const { return _data.defaultState; }

    std::optional<size_t> FindState(std::string_view name) const;
    std::optional<size_t> FindParameter(std::string_view name) const;

private:
    std::string _resourcePath;
    Data _data;
};

}  // namespace Engine
