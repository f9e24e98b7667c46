#pragma once

#include <vector>

#include "engine/assets/FieldList.h"

namespace Engine {

// One value of a curve, at a time in 0..1.
struct CurveKey {
    float time = 0.0f;
    float value = 1.0f;

    static FieldList<CurveKey> Fields();
};

// A factor along a particle's life (its size over lifetime): linear between
// keys and held beyond the first and the last. No keys is a constant 1.
class ParticleCurve {
public:
    ParticleCurve() = default;
    // Keys out of time order are put in order.
    explicit ParticleCurve(std::vector<CurveKey> keys);

    const std::vector<CurveKey>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }
    // Inline: every particle calls it every frame.
    float Evaluate(float time) const;

private:
    std::vector<CurveKey> _keys;
};

inline float ParticleCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 1.0f;
    }
    if (time <= _keys.front().time) {
        return _keys.front().value;
    }
    for (size_t i = 1; i < _keys.size(); ++i) {
        const auto& next = _keys[i];
        if (time < next.time) {
            const auto& previous = _keys[i - 1];
            float t = (time - previous.time) / (next.time - previous.time);
            return previous.value + (next.value - previous.value) * t;
        }
    }
    return _keys.back().value;
}

// Written as {"keys": [{"time": 0, "value": 1}, ...]}, at most MaxKeys keys
// with times in 0..1.
template <>
struct FieldCodec<ParticleCurve> {
    static constexpr size_t MaxKeys = 16;
    static bool Read(const Json& json, ParticleCurve& out, FieldReader& reader);
};

}  // namespace Engine
