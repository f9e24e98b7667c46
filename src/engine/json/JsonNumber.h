#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::JsonNumber {

// A JSON number as the integer type T, only when T holds it exactly: a whole number
// within T's range, written as an integer or as a float without a fraction. Anything
// else is nothing; a number is never cast into a type that can not hold it.
template <class T, class BasicJson>
std::optional<T> Whole(const BasicJson& json) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (json.is_number_unsigned()) {
        const auto value = json.template get<std::uint64_t>();
        return std::in_range<T>(value) ? std::optional<T>(static_cast<T>(value)) : std::nullopt;
    }
    if (json.is_number_integer()) {
        const auto value = json.template get<std::int64_t>();
        return std::in_range<T>(value) ? std::optional<T>(static_cast<T>(value)) : std::nullopt;
    }
    if (json.is_number_float()) {
        const double value = json.template get<double>();
        // The upper bound is exclusive: T's largest value plus one is a power of two, which
        // a double holds exactly, while T's largest value itself may not be.
        const double above = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
        if (std::trunc(value) == value &&
            value >= static_cast<double>(std::numeric_limits<T>::min()) && value < above) {
            return static_cast<T>(value);
        }
    }
    return std::nullopt;
}

// An item of a stored collection or record as T: integers through Whole (out of range
// throws std::out_of_range, so the text counts as malformed), anything else through
// the JSON library's own conversion.
template <class T, class BasicJson>
T ItemAs(const BasicJson& json) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (!json.is_number()) {
            return json.template get<T>();  // throws the library's type error
        }
        if (const std::optional<T> value = Whole<T>(json)) {
            return *value;
        }
        throw std::out_of_range("the number " + json.dump() + " is not a whole number in range");
    } else {
        return json.template get<T>();
    }
}

// A JSON array as a vector of T, each item through ItemAs.
template <class T, class BasicJson>
std::vector<T> ItemsAs(const BasicJson& json) {
    if (!json.is_array()) {
        return json.template get<std::vector<T>>();  // throws the library's type error
    }
    std::vector<T> items;
    items.reserve(json.size());
    for (const auto& item : json) {
        items.push_back(ItemAs<T>(item));
    }
    return items;
}

}  // namespace Engine::JsonNumber
