#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/animation/ClipEvent.h"
#include "engine/assets/EnumNames.h"
#include "engine/core/Component.h"

namespace Engine {

class Transform;

// How a clip event's argument becomes the value a method takes. Check says,
// while the clip loads, what does not fit (empty when it fits); Decode converts
// what Check accepted when the event reaches `target`, false when it cannot.
template <class T>
struct EventArgument;

template <>
struct EventArgument<void> {
    static std::string Check(const ClipEventArgument& argument) {
        return argument.kind == ClipEventArgument::Kind::None
                   ? std::string()
                   : "takes no argument, got " + argument.Describe();
    }
};

template <>
struct EventArgument<std::string> {
    static std::string Check(const ClipEventArgument& argument) {
        return argument.kind == ClipEventArgument::Kind::Text
                   ? std::string()
                   : "takes a text, got " + argument.Describe();
    }
    static bool Decode(const ClipEventArgument& argument, std::string& out, Component&) {
        out = argument.text;
        return true;
    }
};

template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) struct EventArgument<T> {
    static std::string Check(const ClipEventArgument& argument) {
        T value{};
        return Convert(argument, value) ? std::string()
                                        : "takes an integer, got " + argument.Describe();
    }
    static bool Decode(const ClipEventArgument& argument, T& out, Component&) {
        return Convert(argument, out);
    }

private:
    static bool Convert(const ClipEventArgument& argument, T& out) {
        if (argument.kind != ClipEventArgument::Kind::Number ||
            argument.number != std::floor(argument.number) ||
            argument.number < static_cast<double>(std::numeric_limits<T>::lowest()) ||
            argument.number > static_cast<double>(std::numeric_limits<T>::max())) {
            return false;
        }
        out = static_cast<T>(argument.number);
        return true;
    }
};

template <std::floating_point T>
struct EventArgument<T> {
    static std::string Check(const ClipEventArgument& argument) {
        return argument.kind == ClipEventArgument::Kind::Number
                   ? std::string()
                   : "takes a number, got " + argument.Describe();
    }
    static bool Decode(const ClipEventArgument& argument, T& out, Component&) {
        out = static_cast<T>(argument.number);
        return true;
    }
};

template <class E>
requires(std::is_enum_v<E>&& requires { EnumNames<E>::Names; }) struct EventArgument<E> {
    static std::string Check(const ClipEventArgument& argument) {
        E value{};
        if (Convert(argument, value)) {
            return {};
        }
        std::string names;
        for (const auto& entry : EnumNames<E>::Names) {
            names += names.empty() ? "" : ", ";
            names += entry.name;
        }
        return "takes one of " + names + ", got " + argument.Describe();
    }
    static bool Decode(const ClipEventArgument& argument, E& out, Component&) {
        return Convert(argument, out);
    }

private:
    static bool Convert(const ClipEventArgument& argument, E& out) {
        for (const auto& entry : EnumNames<E>::Names) {
            bool byName =
                argument.kind == ClipEventArgument::Kind::Text && entry.name == argument.text;
            bool byNumber = argument.kind == ClipEventArgument::Kind::Number &&
                            argument.number == static_cast<double>(entry.value);
            if (byName || byNumber) {
                out = entry.value;
                return true;
            }
        }
        return false;
    }
};

// An object of the animated model: the text names an object under the
// receiving component's object (that one included, depth first). A name that
// none has is an error line when the event fires, and the method is not called.
template <>
struct EventArgument<Transform*> {
    static std::string Check(const ClipEventArgument& argument);
    static bool Decode(const ClipEventArgument& argument, Transform*& out, Component& target);
};

}  // namespace Engine
