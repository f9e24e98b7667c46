/*
 * Connects the method names in clip events to C++ component methods through one program-wide list
 * of registrations. Check asks whether some registered type accepts a name and argument, without
 * needing an object. Invoke repeats that test for each entry at run time and calls the method on
 * the matching components of one object.
 */
#include "engine/animation/AnimationEventMethods.h"

#include <map>
#include <vector>

#include <fmt/format.h>

#include "engine/animation/AnimationAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace Engine {

std::string ClipEventArgument::Describe() const {
    switch (kind) {
        case Kind::None:
            return "no argument";
        case Kind::Number:
            return fmt::format("the number {}", number);
        case Kind::Text:
            return "\"" + text + "\"";
    }
    return "no argument";
}

// Registrations happen during static initialisation and describe the program,
// so no test reset undoes them.
std::vector<AnimationEventMethods::Method>& AnimationEventMethods::Methods() {
    // A function-local static is built on first use, so registrations from other source files work
    // whatever order their static initialisers run in.
    static std::vector<Method> methods;
    return methods;
}

namespace {

// Searches depth first and includes the starting object itself, so with duplicate names the first
// one in that order wins. Returns null when no name matches.
Transform* FindByName(Transform& transform, const std::string& name) {
    if (transform.GetGameObject().Name() == name) {
        return &transform;
    }
    for (Transform* child : transform.Children()) {
        if (Transform* found = FindByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

std::string EventArgument<Transform*>::Check(const ClipEventArgument& argument) {
    return argument.kind == ClipEventArgument::Kind::Text
               ? std::string()
               : "takes the name of an object, got " + argument.Describe();
}

bool EventArgument<Transform*>::Decode(const ClipEventArgument& argument, Transform*& out,
                                       Component& target) {
    // The search starts at the receiving component's object. When it fails, the method is not
    // called, but the registered call still returns true, so Invoke looks no further for this
    // component.
    out = FindByName(target.GetTransform(), argument.text);
    if (out == nullptr) {
        AnimationAssets::Report("clip event on \"" + target.GetGameObject().Name() +
                                "\": no object \"" + argument.text + "\" under it");
    }
    return out != nullptr;
}

bool AnimationEventMethods::Add(Method method) {
    for (const auto& existing : Methods()) {
        // The same name on different types is allowed; only the pair of name and type must be
        // unique.
        if (existing.name == method.name && existing.type == method.type) {
            Log::Error("AnimationEventMethods: the event method \"" + method.name +
                       "\" is registered twice for one type; the first one stays");
            return false;
        }
    }
    Methods().push_back(std::move(method));
    return true;
}

std::string AnimationEventMethods::Check(std::string_view method,
                                         const ClipEventArgument& argument) {
    std::string problem;
    for (const auto& registered : Methods()) {
        if (registered.name == method) {
            std::string mismatch = registered.check(argument);
            // One accepting type is enough, and refusals collected before it are dropped. If
            // "OnHit" takes a number on one type and text on another, a text event passes.
            if (mismatch.empty()) {
                return {};
            }
            // Every type that refuses says why: which one the author meant is theirs to tell.
            problem += (problem.empty() ? "" : "; ") +
                       ("event method \"" + registered.name + "\" " + mismatch);
        }
    }
    return problem.empty() ? "no component type has an event method \"" + std::string(method) + "\""
                           : problem;
}

void AnimationEventMethods::Invoke(GameObject& object, const ClipEvent& event) {
    // A method may add components; the list is taken before any is called.
    std::vector<Component*> targets;
    for (const auto& component : object.Components()) {
        targets.push_back(component.get());
    }
    for (Component* target : targets) {
        // Tested just before each call, so a component disabled by an earlier receiver's method is
        // skipped.
        if (!target->IsActiveAndEnabled()) {
            continue;
        }
        for (const auto& registered : Methods()) {
            // The call returns false when the component is not of the registered type, and the
            // search goes on. The first entry that fits ends it, so a component gets the event at
            // most once, even if its base class registered the same name.
            if (registered.name == event.method && registered.check(event.argument).empty() &&
                registered.call(*target, event.argument)) {
                break;
            }
        }
    }
}

}  // namespace Engine
