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
    float Evaluate(float time) const;

private:
    std::vector<CurveKey> _keys;
};

// Written as {"keys": [{"time": 0, "value": 1}, ...]}, at most MaxKeys keys
// with times in 0..1.
template <>
struct FieldCodec<ParticleCurve> {
    static constexpr size_t MaxKeys = 16;
    static bool Read(const Json& json, ParticleCurve& out, FieldReader& reader);
};

}  // namespace Engine
