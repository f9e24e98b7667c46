/*
 * Turns the JSON description of an animation state machine into an AnimatorController in which
 * bones, parameters, states and transitions refer to each other by index instead of by name. Parse
 * creates one DataReader and one ControllerBuilder, and the builder's methods fill a shared
 * AnimatorController::Data. Later sections look names up in what earlier ones stored, so the
 * sections are read in a fixed order whatever their order in the file. The first fault ends the
 * work: the failing method returns false, its callers pass that up, and the text waits in the
 * DataReader until Parse hands it out.
 */
#include "engine/animation/ControllerParser.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/DataReader.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/assets/Template.h"

namespace Engine {

namespace {

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Lives only for one Parse call. It borrows the reader and the path by reference, so both must
// outlive it, and it keeps no results of its own: these go into the Data that the caller passes
// in.
class ControllerBuilder {
public:
    ControllerBuilder(DataReader& reader, const std::string& resourcePath)
        : _r(reader), _resourcePath(resourcePath) {}

    // On false, `out` may be partly filled and must be thrown away.
    bool Controller(const Json& document, AnimatorController::Data& out) {
        if (!_r.Object(document,
                       {"skeleton", "parameters", "defaultState", "states", "anyState"})) {
            return false;
        }
        // Clips are matched against the bones, so Skeleton has to run before States. Parameters
        // has to run before any conditions are read, which happens in the last step below.
        if (!Skeleton(document, out) || !Parameters(document, out) || !States(document, out)) {
            return false;
        }
        std::string defaultState;
        if (!_r.Name(document, "defaultState", defaultState, true)) {
            return false;
        }
        if (auto index = Find(out.states, defaultState)) {
            out.defaultState = *index;
        } else {
            // The lookup happens outside the reader's own calls, so the member has to be named
            // here for the error to point at it.
            DataReader::Part part(_r, "defaultState");
            return _r.Fail("no state " + Quoted(defaultState));
        }
        // Runs only once every state is stored, so a transition may lead to a state that stands
        // later in the file.
        return StateTransitions(document, out) && AnyState(document, out);
    }

private:
    // Linear search for the first item of that name. The position it returns is what the finished
    // data stores as a reference, so items must not be reordered or removed after a lookup.
    template <class T>
    static std::optional<size_t> Find(const std::vector<T>& items, const std::string& name) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].name == name) {
                return i;
            }
        }
        return std::nullopt;
    }

    // {"root": "Pelvis", "bones": ["Pelvis", "Spine", ...]}
    bool Skeleton(const Json& document, AnimatorController::Data& out) {
        const Json* skeleton = _r.Member(document, "skeleton", true);
        if (skeleton == nullptr) {
            return false;
        }
        DataReader::Part part(_r, "skeleton");
        if (!_r.Object(*skeleton, {"root", "bones"})) {
            return false;
        }
        const Json* bones = _r.Array(*skeleton, "bones", AnimatorController::MaxBones, true);
        if (bones == nullptr) {
            return false;
        }
        for (size_t i = 0; i < bones->size(); ++i) {
            // Nests inside the "skeleton" part, so a fault in the third entry is reported under
            // "skeleton: bones[2]".
            DataReader::Part bone(_r, fmt::format("bones[{}]", i));
            const Json& name = (*bones)[i];
            // The type test must come first: get_ref throws on a value that is not a string, and
            // the || stops before reaching it. The elements are bare strings, not members of an
            // object, so Name cannot check them and its limits are repeated here.
            if (!name.is_string() || name.get_ref<const std::string&>().empty() ||
                name.get_ref<const std::string&>().size() > DataReader::MaxName) {
                return _r.Fail("expected a bone's name, got " + DataReader::Describe(name));
            }
            const auto& text = name.get_ref<const std::string&>();
            if (std::find(out.bones.begin(), out.bones.end(), text) != out.bones.end()) {
                return _r.Fail("the bone " + Quoted(text) + " is named twice");
            }
            out.bones.push_back(text);
        }
        std::string root;
        if (!_r.Name(*skeleton, "root", root, false)) {
            return false;
        }
        // The root is optional. Without it rootBone stays unset, and Clip then refuses clips that
        // move the root.
        if (!root.empty()) {
            auto it = std::find(out.bones.begin(), out.bones.end(), root);
            if (it == out.bones.end()) {
                DataReader::Part rootPart(_r, "root");
                return _r.Fail("no bone " + Quoted(root) + " in the skeleton");
            }
            // With bones ["Pelvis", "Spine"] and root "Spine" this stores 1.
            out.rootBone = static_cast<size_t>(it - out.bones.begin());
        }
        return true;
    }

    // [{"name": "IsDead", "type": "Bool", "default": false}, {"name": "Dance", "type": "Trigger"}]
    bool Parameters(const Json& document, AnimatorController::Data& out) {
        const Json* parameters =
            _r.Array(document, "parameters", AnimatorController::MaxParameters, false);
        // An empty result means either that the member is missing, which is allowed, or that it
        // was malformed. Only Failed tells the two apart; the other optional arrays here are
        // handled the same way.
        if (parameters == nullptr) {
            return !_r.Failed();
        }
        for (size_t i = 0; i < parameters->size(); ++i) {
            const Json& entry = (*parameters)[i];
            DataReader::Part part(_r, fmt::format("parameters[{}]", i));
            AnimatorParameter parameter;
            std::string type;
            if (!_r.Object(entry, {"name", "type", "default"}) ||
                !_r.Name(entry, "name", parameter.name, true) ||
                !_r.Name(entry, "type", type, true)) {
                return false;
            }
            // Opened only after the name has been read, so later faults in this entry show both
            // its index and its name.
            DataReader::Part named(_r, Quoted(parameter.name));
            if (Find(out.parameters, parameter.name)) {
                return _r.Fail("a second parameter of that name");
            }
            if (type == "Bool") {
                parameter.type = AnimatorParameterType::Bool;
                if (!_r.Flag(entry, "default", parameter.defaultValue)) {
                    return false;
                }
            } else if (type == "Trigger") {
                parameter.type = AnimatorParameterType::Trigger;
                // The Object call above accepts "default" for both types, so a trigger that has
                // one must be turned away here.
                if (entry.contains("default")) {
                    return _r.Fail("a trigger has no default; it starts unset");
                }
            } else {
                DataReader::Part typePart(_r, "type");
                return _r.Fail("expected Bool or Trigger, got " + Quoted(type));
            }
            // The position in this vector is the index that conditions store.
            out.parameters.push_back(std::move(parameter));
        }
        return true;
    }

    // First of two passes over the states. "transitions" is accepted as a known member but left
    // unread, since its targets may not be stored yet; StateTransitions reads it later.
    bool States(const Json& document, AnimatorController::Data& out) {
        const Json* states = _r.Array(document, "states", AnimatorController::MaxStates, true);
        if (states == nullptr) {
            return false;
        }
        // An empty array satisfies `required`, so it needs its own check.
        if (states->empty()) {
            DataReader::Part part(_r, "states");
            return _r.Fail("a state machine needs at least one state");
        }
        for (size_t i = 0; i < states->size(); ++i) {
            const Json& entry = (*states)[i];
            DataReader::Part part(_r, fmt::format("states[{}]", i));
            AnimatorState state;
            if (!_r.Object(entry, {"name", "clip", "speed", "loop", "behaviours", "transitions"}) ||
                !_r.Name(entry, "name", state.name, true)) {
                return false;
            }
            DataReader::Part named(_r, "state " + Quoted(state.name));
            if (Find(out.states, state.name)) {
                return _r.Fail("a second state of that name");
            }
            // Clip must run before the "loop" flag is read: it sets state.loop from the clip, and
            // Flag keeps that value when the member is missing. A looping clip with "loop": false
            // in the state thus ends up not looping.
            if (!Clip(entry, out, state) ||
                !_r.Number(entry, "speed", state.speed, 0.0f, AnimatorController::MaxSpeed,
                           false) ||
                !_r.Flag(entry, "loop", state.loop) || !Behaviours(entry, state)) {
                return false;
            }
            // Each entry adds exactly one state, so index i here equals index i in the JSON array.
            // StateTransitions depends on that.
            out.states.push_back(std::move(state));
        }
        return true;
    }

    // Loads the state's clip and ties it to the skeleton, so it needs out.bones and out.rootBone
    // to be final.
    bool Clip(const Json& entry, const AnimatorController::Data& out, AnimatorState& state) {
        std::string path;
        if (!_r.Name(entry, "clip", path, true)) {
            return false;
        }
        DataReader::Part part(_r, "clip " + Quoted(path));
        std::string error;
        state.clip = AnimationAssets::Clip(path, error);
        if (!state.clip) {
            return _r.Fail("does not load: " + error);
        }
        state.loop = state.clip->Loop();
        for (const auto& track : state.clip->Tracks()) {
            auto it = std::find(out.bones.begin(), out.bones.end(), track.bone);
            if (it == out.bones.end()) {
                return _r.Fail("the track of bone " + Quoted(track.bone) +
                               " names no bone of the skeleton");
            }
            // Entry n belongs to the clip's track n. With bones ["Pelvis", "Spine", "Elbow"] and
            // tracks for Elbow and then Spine, this becomes {2, 1}.
            state.trackBones.push_back(static_cast<size_t>(it - out.bones.begin()));
        }
        // Either an offset or a yaw curve is enough to require a root bone.
        bool moves = !state.clip->RootOffset().Empty() || !state.clip->RootYaw().Empty();
        if (moves && !out.rootBone) {
            return _r.Fail("the clip moves the root, but the skeleton names no root bone");
        }
        return true;
    }

    // [{"type": "Game.Journal", "fields": {...}}]
    bool Behaviours(const Json& entry, AnimatorState& state) {
        const Json* behaviours =
            _r.Array(entry, "behaviours", AnimatorController::MaxBehaviours, false);
        if (behaviours == nullptr) {
            return !_r.Failed();
        }
        // Behaviour fields are plain values; no objects to refer to.
        Template noObjects(_resourcePath, nullptr);
        for (size_t i = 0; i < behaviours->size(); ++i) {
            const Json& item = (*behaviours)[i];
            DataReader::Part part(_r, fmt::format("behaviours[{}]", i));
            std::string typeName;
            if (!_r.Object(item, {"type", "fields"}) || !_r.Name(item, "type", typeName, true)) {
                return false;
            }
            const StateBehaviourType* type = StateBehaviourRegistry::Find(typeName);
            if (type == nullptr) {
                return _r.Fail("no state behaviour type " + Quoted(typeName) + " is registered");
            }
            // A new reader for each behaviour, so its component name and error concern this entry
            // alone.
            FieldReader reader(noObjects);
            reader.SetComponent(typeName);
            // "fields" may be left out; `read` then receives a null pointer.
            auto prototype = type->read(_r.Member(item, "fields", false), reader);
            if (!prototype) {
                // FieldReader keeps its own error text. It has to be passed on to the DataReader,
                // because Parse reports only what that one holds.
                return _r.Fail(reader.Error());
            }
            // Stores the pointer the registry returned, not a copy of the type, so the registered
            // type must outlive the controller.
            state.behaviours.push_back({type, std::move(prototype)});
        }
        return true;
    }

    // Second pass over the states, now that all targets can be found.
    bool StateTransitions(const Json& document, AnimatorController::Data& out) {
        // `at` cannot throw here, because States has already required this member.
        const Json& states = document.at("states");
        for (size_t i = 0; i < out.states.size(); ++i) {
            // Rebuilds the location that States used, as in states[1]: state "Punch", so both
            // passes report faults alike.
            DataReader::Part part(
                _r, fmt::format("states[{}]: state {}", i, Quoted(out.states[i].name)));
            // The last argument refers into out.states while `out` is being changed. This holds
            // because Transitions appends to out.transitions and never resizes out.states.
            if (!Transitions(states[i], i, out, out.states[i].transitions)) {
                return false;
            }
        }
        return true;
    }

    bool AnyState(const Json& document, AnimatorController::Data& out) {
        const Json* any = _r.Member(document, "anyState", false);
        if (any == nullptr) {
            return true;
        }
        DataReader::Part part(_r, "anyState");
        // These transitions belong to no single state, so AnyState stands in for the source index
        // and their indices go to out.anyState.
        return _r.Object(*any, {"transitions"}) &&
               Transitions(*any, AnimatorTransition::AnyState, out, out.anyState);
    }

    // [{"to": "Punch", "conditions": [...], "exitTime": 0.9, "duration": 0.1}]
    bool Transitions(const Json& owner, size_t from, AnimatorController::Data& out,
                     std::vector<size_t>& indices) {
        const Json* transitions =
            _r.Array(owner, "transitions", AnimatorController::MaxTransitions, false);
        if (transitions == nullptr) {
            return !_r.Failed();
        }
        for (size_t i = 0; i < transitions->size(); ++i) {
            const Json& entry = (*transitions)[i];
            DataReader::Part part(_r, fmt::format("transitions[{}]", i));
            AnimatorTransition transition;
            transition.from = from;
            std::string to;
            if (!_r.Object(entry, {"to", "conditions", "exitTime", "duration", "toSelf"}) ||
                !_r.Name(entry, "to", to, true)) {
                return false;
            }
            if (auto index = Find(out.states, to)) {
                transition.to = *index;
            } else {
                DataReader::Part toPart(_r, "to");
                return _r.Fail("no state " + Quoted(to));
            }
            float exitTime = 0.0f;
            // Presence is tested first so that an exit time of 0 stays distinct from having none.
            if (entry.contains("exitTime")) {
                if (!_r.Number(entry, "exitTime", exitTime, 0.0f, 1e6f, true)) {
                    return false;
                }
                transition.exitTime = exitTime;
            }
            if (!_r.Number(entry, "duration", transition.duration, 0.0f,
                           AnimatorController::MaxBlend, false) ||
                !_r.Flag(entry, "toSelf", transition.toSelf)) {
                return false;
            }
            if (transition.toSelf && from != AnimatorTransition::AnyState) {
                return _r.Fail("\"toSelf\" belongs to transitions from any state");
            }
            // Must follow the reading of "exitTime", since Conditions decides by it whether an
            // empty list is acceptable.
            if (!Conditions(entry, out, transition)) {
                return false;
            }
            // Taken before the push, so it is the new element's position. All owners share one
            // vector: if the first state has two transitions they get 0 and 1, and the next one
            // read gets 2.
            indices.push_back(out.transitions.size());
            out.transitions.push_back(std::move(transition));
        }
        return true;
    }

    // [{"trigger": "SpinMaster"}, {"bool": "IsAttacker", "equals": true}]
    bool Conditions(const Json& entry, const AnimatorController::Data& out,
                    AnimatorTransition& transition) {
        const Json* conditions =
            _r.Array(entry, "conditions", AnimatorController::MaxConditions, false);
        if (conditions == nullptr) {
            if (_r.Failed()) {
                return false;
            }
            if (!transition.exitTime) {
                return _r.Fail("a transition needs conditions or an exit time");
            }
            return true;
        }
        for (size_t i = 0; i < conditions->size(); ++i) {
            const Json& item = (*conditions)[i];
            DataReader::Part part(_r, fmt::format("conditions[{}]", i));
            if (!_r.Object(item, {"trigger", "bool", "equals"})) {
                return false;
            }
            bool isTrigger = item.contains("trigger");
            // Equal answers mean that both members are present or neither is, and both cases are
            // refused.
            if (isTrigger == item.contains("bool")) {
                return _r.Fail("a condition names either a \"trigger\" or a \"bool\"");
            }
            std::string name;
            if (!_r.Name(item, isTrigger ? "trigger" : "bool", name, true)) {
                return false;
            }
            auto parameter = Find(out.parameters, name);
            if (!parameter) {
                return _r.Fail("no parameter " + Quoted(name));
            }
            auto type = out.parameters[*parameter].type;
            if (isTrigger && type != AnimatorParameterType::Trigger) {
                return _r.Fail("a trigger condition on the bool parameter " + Quoted(name));
            }
            if (!isTrigger && type != AnimatorParameterType::Bool) {
                return _r.Fail("a bool condition on the trigger parameter " + Quoted(name));
            }
            // Starts as true, which is what a trigger condition keeps, since "equals" is refused
            // for it just below.
            AnimatorCondition condition{*parameter, true};
            if (isTrigger && item.contains("equals")) {
                return _r.Fail("a trigger condition has no \"equals\"");
            }
            if (!isTrigger && !item.contains("equals")) {
                return _r.Fail("a bool condition needs \"equals\"");
            }
            // For a bool parameter at index 1, "equals": false gives the condition {1, false}.
            if (!_r.Flag(item, "equals", condition.equals)) {
                return false;
            }
            transition.conditions.push_back(condition);
        }
        // An empty array gets past the check for a missing one, so the same rule is applied again
        // here.
        if (transition.conditions.empty() && !transition.exitTime) {
            return _r.Fail("a transition needs conditions or an exit time");
        }
        return true;
    }

    DataReader& _r;
    const std::string& _resourcePath;
};

}  // namespace

std::shared_ptr<const AnimatorController> ControllerParser::Parse(const std::string& resourcePath,
                                                                  const Json& document,
                                                                  std::string& error) {
    // resourcePath comes without an extension; the suffix is added only for the file name shown in
    // errors.
    DataReader reader(resourcePath + ".json");
    AnimatorController::Data data;
    if (!ControllerBuilder(reader, resourcePath).Controller(document, data)) {
        // `error` is written only on failure, and the partly filled data is dropped with this
        // scope.
        error = reader.Error();
        return nullptr;
    }
    return std::make_shared<const AnimatorController>(resourcePath, std::move(data));
}

}  // namespace Engine
