#pragma once

// The methods clip events may call, per component type, the way the component
// registry lists fields. Register next to the component, in its own .cpp:
//
//   namespace {
//   const bool kOnHit = Engine::AnimationEventMethods::Register("OnHit",
//   &CharacterAnimator::OnHit);
//   }
//
// A method takes nothing, or one int, float, std::string, an enum with
// EnumNames (written in the clip as the member's name or its number), or a
// Transform* (written as the name of an object under the receiver's object).

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/animation/ClipEvent.h"
#include "engine/animation/EventArgument.h"
#include "engine/core/Component.h"

namespace Engine {

class GameObject;

class AnimationEventMethods {
public:
    template <class T>
    requires std::derived_from<T, Component>
    static bool Register(std::string name, void (T::*method)()) {
        return Add({std::move(name), typeid(T), &EventArgument<void>::Check,
                    [method](Component& target, const ClipEventArgument&) {
                        auto* typed = dynamic_cast<T*>(&target);
                        if (typed != nullptr) {
                            (typed->*method)();
                        }
                        return typed != nullptr;
                    }});
    }

    template <class T, class Arg>
    requires std::derived_from<T, Component>
    static bool Register(std::string name, void (T::*method)(Arg)) {
        using Value = std::remove_cvref_t<Arg>;
        return Add({std::move(name), typeid(T), &EventArgument<Value>::Check,
                    [method](Component& target, const ClipEventArgument& argument) {
                        auto* typed = dynamic_cast<T*>(&target);
                        if (typed == nullptr) {
                            return false;
                        }
                        Value value{};
                        if (EventArgument<Value>::Decode(argument, value, *typed)) {
                            (typed->*method)(value);
                        }
                        return true;
                    }});
    }

    // Empty when some registered type has the method and takes the argument;
    // otherwise what is wrong ("no component type has an event method ...", or
    // each refusing type's reason).
    static std::string Check(std::string_view method, const ClipEventArgument& argument);

    // Calls the event's method on every enabled component of the object whose
    // type has it, in component order.
    static void Invoke(GameObject& object, const ClipEvent& event);

private:
    struct Method {
        std::string name;
        const std::type_info& type;
        std::string (*check)(const ClipEventArgument&);
        // False when the component is not of the method's type.
        std::function<bool(Component&, const ClipEventArgument&)> call;
    };

    static bool Add(Method method);
    static std::vector<Method>& Methods();
};

}  // namespace Engine
