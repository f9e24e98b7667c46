#include "engine/particles/Gradient.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/assets/FieldCodec.h"

namespace Engine {

FieldList<GradientColorKey> GradientColorKey::Fields() {
    return FieldList<GradientColorKey>()
        .Add("color", &GradientColorKey::color)
        .Add("time", &GradientColorKey::time);
}

Gradient::Gradient(std::vector<GradientColorKey> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

glm::vec4 Gradient::Evaluate(float time) const {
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

bool FieldCodec<Gradient>::Read(const Json& json, Gradient& out, FieldReader& reader) {
    const Json* keys =
        FieldReader::IsObject(json) ? FieldReader::Member(json, "colorKeys") : nullptr;
    if (keys == nullptr || FieldReader::Size(json) != 1) {
        return reader.Fail(
            "expected {\"colorKeys\": [{\"color\": ..., \"time\": ...}, ...]}, got " +
            FieldReader::Describe(json));
    }
    if (FieldReader::IsArray(*keys) && FieldReader::Size(*keys) > MaxKeys) {
        return reader.FailPart("colorKeys", "more than " + std::to_string(MaxKeys) + " keys");
    }
    std::vector<GradientColorKey> read;
    if (!reader.ReadPart(*keys, "colorKeys", read)) {
        return false;
    }
    for (size_t i = 0; i < read.size(); ++i) {
        if (!(read[i].time >= 0.0f && read[i].time <= 1.0f)) {
            return reader.FailPart("colorKeys[" + std::to_string(i) + "].time",
                                   "a key's time lies in 0..1");
        }
    }
    out = Gradient(std::move(read));
    return true;
}

}  // namespace Engine
