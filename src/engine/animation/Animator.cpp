/*
 * Steps one object's state machine each frame and writes the resulting pose to its bones.
 * SetController binds bones by name and sets up parameter values, behaviours and the default
 * state. OnUpdate then calls Evaluate unless a hold is running. Evaluate advances the current
 * state and fires its clip events, advances a running cross-fade, tries one transition when no
 * fade is left, and writes the pose last. Events and state callbacks run inside Evaluate, so
 * _evaluating blocks nested steps and controller changes, and Running() is asked again after
 * callbacks that may have disabled the animator.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEventMethods.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipEventScan.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/Time.h"

namespace Engine {

namespace {

// The constant exists for its side effect: static initialisation enters the type under this name.
const bool kAnimatorRegistered = ComponentRegistry::Register<Animator>("Animator");

// Visits the object before its children and each child's subtree before the next sibling. The keys
// are views, so the map may serve only while the objects keep their names.
void CollectByName(Transform& transform, std::map<std::string_view, Transform*>& byName) {
    byName.emplace(transform.GetGameObject().Name(), &transform);
    for (Transform* child : transform.Children()) {
        CollectByName(*child, byName);
    }
}

}  // namespace

// The strings are the keys the fields are registered under, so renaming one changes what data has
// to say.
FieldList<Animator> Animator::Fields() {
    return FieldList<Animator>()
        .Add("_controller", &Animator::_controllerPath)
        .Add("_speed", &Animator::_speed);
}

void Animator::OnWake() {
    // A controller already set from code wins over the path. If binding fails here, _controller
    // stays empty and Evaluate returns at once.
    if (!_controller && !_controllerPath.Empty()) {
        if (auto controller = _controllerPath.Get()) {
            SetController(std::move(controller));
        }
    }
}

void Animator::OnUpdate() {
    if (IsHeld()) {
        return;
    }
    Evaluate(Time::DeltaTime());
}

// Hold(3) in frame 10 sets _holdFrom to 10 and _holdThrough to 13, so frames 11, 12 and 13 are
// held. Frame 10 itself is not, whether or not this animator has already updated in it.
void Animator::Hold(int frames) {
    if (frames <= 0) {
        return;
    }
    const int64_t now = Time::FrameCount();
    // The second test covers another call in the frame that began the hold: IsHeld() is still
    // false there, but _holdThrough already lies ahead, so the start stays as it is.
    if (!IsHeld() && _holdThrough <= now) {
        _holdFrom = now;
    }
    // Taking the maximum means a shorter hold cannot cut a longer one: at frame 11 with
    // _holdThrough 13, Hold(1) leaves 13 and Hold(5) gives 16.
    _holdThrough = std::max(_holdThrough, now + frames);
}

bool Animator::IsHeld() const {
    const int64_t now = Time::FrameCount();
    return now > _holdFrom && now <= _holdThrough;
}

bool Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Evaluate and its helpers hold references into _controller and _behaviours while callbacks
    // run, so replacing them there would leave those references dangling.
    if (_evaluating) {
        AnimationAssets::Report("Animator on \"" + GetGameObject().Name() +
                                "\": the state machine cannot change inside its own callbacks");
        return false;
    }
    // Everything tied to the old state machine goes first, so a null controller or a missing bone
    // leaves the animator empty rather than half bound.
    _controller.reset();
    _bones.clear();
    _rest.clear();
    _values.clear();
    _behaviours.clear();
    _fadingOut.reset();
    _entered = false;
    if (!controller) {
        return true;
    }
    // Depth first keeps the first object of a name, since emplace keeps the first.
    std::map<std::string_view, Transform*> byName;
    CollectByName(GetTransform(), byName);
    // Handles and rest rotations are gathered in locals and stored only once every bone is found.
    // Both follow the order of Bones(), so one index serves the skeleton, _bones, _rest and the
    // sampled pose.
    std::vector<Handle<Transform>> bones;
    std::vector<glm::quat> rest;
    for (const std::string& bone : controller->Bones()) {
        auto it = byName.find(bone);
        if (it == byName.end()) {
            AnimationAssets::Report(controller->ResourcePath() + ".json: Animator on \"" +
                                    GetGameObject().Name() + "\": no bone \"" + bone +
                                    "\" under the object");
            return false;
        }
        bones.emplace_back(it->second);
        // The rest rotation is whatever the bone holds at the moment of binding.
        rest.push_back(it->second->LocalRotation());
    }
    _bones = std::move(bones);
    _rest = std::move(rest);
    if (auto root = controller->RootBone()) {
        _rootRest = _bones[*root]->LocalPosition();
    }
    for (const auto& parameter : controller->Parameters()) {
        // A default value counts for bools only; triggers start unset.
        _values.push_back(parameter.type == AnimatorParameterType::Bool && parameter.defaultValue);
    }
    // The controller is shared and const, so each animator copies the prototypes and its
    // behaviours can keep state of their own. A state without behaviours still gets an empty list,
    // because _behaviours is indexed by state.
    for (const auto& state : controller->States()) {
        auto& list = _behaviours.emplace_back();
        for (const auto& entry : state.behaviours) {
            list.push_back(entry.type->copy(*entry.prototype));
        }
    }
    // OnStateEnter for the default state is not called here but at the first Evaluate, since
    // _entered is false. That leaves time to add behaviours that should hear it.
    _current = Playing{controller->DefaultState(), 0.0};
    _controller = std::move(controller);
    return true;
}

std::optional<size_t> Animator::StateIndex(std::string_view name) const {
    return _controller ? _controller->FindState(name) : std::nullopt;
}

// Gives the index only if the parameter exists and has the wanted type; otherwise it warns, naming
// the calling method through `use`. Setters then do nothing and getters read false.
std::optional<size_t> Animator::Parameter(std::string_view name, bool trigger,
                                          const char* use) const {
    std::optional<size_t> index = _controller ? _controller->FindParameter(name) : std::nullopt;
    bool fits = index && (_controller->Parameters()[*index].type ==
                          (trigger ? AnimatorParameterType::Trigger : AnimatorParameterType::Bool));
    if (!fits) {
        Log::Warning("Animator on \"" + GetGameObject().Name() + "\": " + use + ": no " +
                     (trigger ? "trigger" : "bool") + " parameter \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto index = Parameter(name, false, "SetBool")) {
        _values[*index] = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    auto index = Parameter(name, false, "GetBool");
    return index && _values[*index];
}

void Animator::SetTrigger(std::string_view name) {
    if (auto index = Parameter(name, true, "SetTrigger")) {
        _values[*index] = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto index = Parameter(name, true, "ResetTrigger")) {
        _values[*index] = false;
    }
}

bool Animator::GetTrigger(std::string_view name) const {
    auto index = Parameter(name, true, "GetTrigger");
    return index && _values[*index];
}

std::string_view Animator::CurrentStateName() const {
    return _controller ? std::string_view(_controller->States()[_current.state].name)
                       : std::string_view();
}

AnimatorStateInfo Animator::CurrentStateInfo() const {
    return _controller ? Info(_current) : AnimatorStateInfo{};
}

std::string_view Animator::PreviousStateName() const {
    // A fade implies a controller, since SetController clears both together.
    return _fadingOut ? std::string_view(_controller->States()[_fadingOut->state].name)
                      : std::string_view();
}

float Animator::BlendWeight() const {
    // _fadingOut is set only with a duration above zero, so the division is sound. With 0.05 s of
    // a 0.2 s fade elapsed the new state weighs 0.25.
    return _fadingOut ? std::min(1.0f, _fadeElapsed / _fadeDuration) : 1.0f;
}

StateMachineBehaviour* Animator::AddStateBehaviour(
    std::string_view state, std::unique_ptr<StateMachineBehaviour> behaviour) {
    auto index = StateIndex(state);
    if (!behaviour) {
        return nullptr;
    }
    if (!index) {
        AnimationAssets::Report("Animator on \"" + GetGameObject().Name() +
                                "\": AddStateBehaviour: no state \"" + std::string(state) + "\"");
        return nullptr;
    }
    // The animator owns the behaviour; the returned pointer is good until the next accepted
    // SetController call.
    return _behaviours[*index].emplace_back(std::move(behaviour)).get();
}

// State time is not wrapped at the clip's end, so 1.5 s played of a 0.6 s clip gives a normalised
// time of 2.5.
AnimatorStateInfo Animator::Info(const Playing& playing) const {
    const AnimatorState& state = _controller->States()[playing.state];
    float length = state.clip->Duration();
    return AnimatorStateInfo{state.name, playing.state, static_cast<float>(playing.time / length),
                             length,     state.speed,   state.loop};
}

bool Animator::Running() const {
    return IsActiveAndEnabled();
}

void Animator::Evaluate(float deltaTime) {
    if (_evaluating || !_controller || !Running()) {
        return;
    }
    _evaluating = true;
    // Clears the flag on every way out, early returns and exceptions included; a flag left set
    // would stop the animator for good.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_evaluating};

    // The default state is entered before any time passes, so its callbacks see time 0 and come
    // ahead of its first events.
    if (!_entered) {
        _entered = true;
        Notify(_current, true);
        if (!Running()) {
            return;
        }
    }
    // Negative, NaN or huge speeds from a file must not run time backwards or
    // make state times too large to count loops in.
    double step = static_cast<double>(deltaTime) * static_cast<double>(_speed);
    step = step > 0.0 ? std::min(step, MaxStep) : 0.0;
    // False means an event disabled the animator; the fade, transitions and pose are then left
    // alone for this step.
    if (!Advance(_current, step, true)) {
        return;
    }
    if (_fadingOut) {
        // The state fading out keeps moving but fires no events. The fade itself runs on the
        // animator's step, without either state's own speed.
        Advance(*_fadingOut, step, false);
        _fadeElapsed += static_cast<float>(step);
        if (_fadeElapsed >= _fadeDuration) {
            _fadingOut.reset();
        }
    }
    // Tested again rather than as an else, so a fade that ends in this step allows a transition in
    // the same step.
    if (!_fadingOut) {
        TryTransition();
    }
    if (Running()) {
        WritePose();
    }
}

bool Animator::Advance(Playing& playing, double step, bool withEvents) {
    const AnimatorState& state = _controller->States()[playing.state];
    double from = playing.time;
    // The step already contains the animator's speed: 0.02 s at speed 1.5 gives 0.03, and a state
    // speed of 2 moves the state by 0.06.
    playing.time += step * state.speed;
    if (!withEvents) {
        return true;
    }
    double stoppedAt = 0.0;
    bool finished = ClipEventScan::Visit(*state.clip, state.loop, from, playing.time,
                                         [this, &stoppedAt](const ClipEvent& event, double due) {
                                             AnimationEventMethods::Invoke(GetGameObject(), event);
                                             stoppedAt = due;
                                             // A callback that disables the animator ends the
                                             // scan, so later events do not fire on it.
                                             return Running();
                                         });
    if (!finished) {
        // Disabled by the event: time stops just past it, so that the events
        // after it in this step are still ahead when the animator goes on.
        playing.time = std::nextafter(stoppedAt, std::numeric_limits<double>::infinity());
    }
    return finished;
}

// All parts must hold, so a transition with neither exit time nor conditions holds at once. An
// exit time of 0.9 on a 2 s clip is reached at 1.8 s.
bool Animator::Holds(const AnimatorTransition& transition) const {
    if (transition.exitTime && Info(_current).normalizedTime < *transition.exitTime) {
        return false;
    }
    for (const AnimatorCondition& condition : transition.conditions) {
        bool trigger =
            _controller->Parameters()[condition.parameter].type == AnimatorParameterType::Trigger;
        bool value = _values[condition.parameter];
        // For a trigger only being set matters; `equals` is used for bools alone.
        if (trigger ? !value : value != condition.equals) {
            return false;
        }
    }
    return true;
}

void Animator::TryTransition() {
    const auto& transitions = _controller->Transitions();
    // Any-state transitions go first, so they win over the state's own. Without toSelf, one that
    // leads to the playing state is passed over; otherwise a bool that stays true would restart
    // that state again and again.
    for (size_t index : _controller->AnyStateTransitions()) {
        const AnimatorTransition& transition = transitions[index];
        if ((transition.to != _current.state || transition.toSelf) && Holds(transition)) {
            Take(transition);
            return;
        }
    }
    for (size_t index : _controller->States()[_current.state].transitions) {
        if (Holds(transitions[index])) {
            Take(transitions[index]);
            return;
        }
    }
}

void Animator::Take(const AnimatorTransition& transition) {
    // Triggers are consumed before the callbacks, so one set again in OnStateExit or OnStateEnter
    // survives for a later transition.
    for (const AnimatorCondition& condition : transition.conditions) {
        if (_controller->Parameters()[condition.parameter].type == AnimatorParameterType::Trigger) {
            _values[condition.parameter] = false;
        }
    }
    // Exit is told while _current is still the old state, and enter after the switch, so
    // CurrentStateName() matches the callback in both. The fade is set up in between and is
    // visible to OnStateEnter.
    Notify(_current, false);
    if (transition.duration > 0.0f) {
        _fadingOut = _current;
        _fadeElapsed = 0.0f;
        _fadeDuration = transition.duration;
    }
    _current = Playing{transition.to, 0.0};
    Notify(_current, true);
}

void Animator::Notify(const Playing& playing, bool enter) {
    AnimatorStateInfo info = Info(playing);
    auto& behaviours = _behaviours[playing.state];
    // A callback may attach more behaviours: those hear from the next change on.
    size_t count = behaviours.size();
    // Indexing is needed because an added behaviour may reallocate the vector and invalidate
    // iterators.
    for (size_t i = 0; i < count; ++i) {
        if (enter) {
            behaviours[i]->OnStateEnter(*this, info);
        } else {
            behaviours[i]->OnStateExit(*this, info);
        }
    }
}

// The current state is sampled into _pose; during a fade the old one goes into _fadePose and is
// blended in, with BlendWeight() as the new state's share.
void Animator::WritePose() {
    PoseSampler::Sample(*_controller, _controller->States()[_current.state], _current.time, _rest,
                        _pose);
    if (_fadingOut) {
        PoseSampler::Sample(*_controller, _controller->States()[_fadingOut->state],
                            _fadingOut->time, _rest, _fadePose);
        PoseSampler::Blend(_fadePose, BlendWeight(), _pose);
    }
    for (size_t i = 0; i < _bones.size(); ++i) {
        // A handle whose bone is gone is skipped, and the other bones keep their indices.
        if (Transform* bone = _bones[i].Get()) {
            bone->SetLocalRotation(_pose.rotations[i]);
        }
    }
    if (auto root = _controller->RootBone()) {
        if (Transform* bone = _bones[*root].Get()) {
            // The offset is added to the stored rest position, not to the present one, so it does
            // not pile up from frame to frame.
            bone->SetLocalPosition(_rootRest + _pose.rootOffset);
        }
    }
}

}  // namespace Engine
