#pragma once

#include <vector>

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/FieldList.h"

namespace Engine {

// One colour of a gradient, at a time in 0..1.
struct GradientColorKey {
    glm::vec4 color{1.0f};
    float time = 0.0f;

    static FieldList<GradientColorKey> Fields();
};

// Colours along 0..1 (a particle's life, a text's fade), linear between keys
// and held beyond the first and the last. No keys is plain white.
class Gradient {
public:
    Gradient() = default;
    // Keys out of time order are put in order.
    explicit Gradient(std::vector<GradientColorKey> keys);

    const std::vector<GradientColorKey>& ColorKeys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }
    // Inline: every particle calls it every frame, and a colour handed back
    // across a call costs more than the mixing.
    glm::vec4 Evaluate(float time) const;

private:
    std::vector<GradientColorKey> _keys;
};

inline glm::vec4 Gradient::Evaluate(float time) const {
    if (_keys.empty()) {
        return glm::vec4(1.0f);
    }
    if (time <= _keys.front().time) {
        return _keys.front().color;
    }
    for (size_t i = 1; i < _keys.size(); ++i) {
        const auto& next = _keys[i];
        if (time < next.time) {
            const auto& previous = _keys[i - 1];
            float span = next.time - previous.time;
            return glm::mix(previous.color, next.color, (time - previous.time) / span);
        }
    }
    return _keys.back().color;
}

// Written as {"colorKeys": [{"color": "#RRGGBB", "time": 0}, ...]}, at most
// MaxKeys keys with times in 0..1.
template <>
struct FieldCodec<Gradient> {
    static constexpr size_t MaxKeys = 8;
    static bool Read(const Json& json, Gradient& out, FieldReader& reader);
};

}  // namespace Engine
