/*
 * Prepares colour keys for Gradient::Evaluate, which relies on their time order, and reads them
 * from JSON with checks on shape, count and range.
 */
#include "engine/particles/Gradient.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"

namespace Engine {

FieldList<GradientColorKey> GradientColorKey::Fields() {
    return FieldList<GradientColorKey>()
        .Add("color", &GradientColorKey::color)
        .Add("time", &GradientColorKey::time);
}

Gradient::Gradient(std::vector<GradientColorKey> keys) : _keys(std::move(keys)) {
    // Stable, so keys with equal times keep their given order and make a hard edge: with green
    // then blue at 0.5, the colour nears green before 0.5 and is blue from there on.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

bool FieldCodec<Gradient>::Read(const Json& json, Gradient& out, FieldReader& reader) {
    const Json* keys =
        FieldReader::IsObject(json) ? FieldReader::Member(json, "colorKeys") : nullptr;
    // The size test rejects unknown extra members beside colorKeys.
    if (keys == nullptr || FieldReader::Size(json) != 1) {
        return reader.Fail(
            "expected {\"colorKeys\": [{\"color\": ..., \"time\": ...}, ...]}, got " +
            FieldReader::Describe(json));
    }
    // Counted before any key is read, so an overlong list costs no decoding.
    if (FieldReader::IsArray(*keys) && FieldReader::Size(*keys) > MaxKeys) {
        return reader.FailPart("colorKeys", "more than " + std::to_string(MaxKeys) + " keys");
    }
    std::vector<GradientColorKey> read;
    if (!reader.ReadPart(*keys, "colorKeys", read)) {
        return false;
    }
    for (size_t i = 0; i < read.size(); ++i) {
        // Written as a negation so that NaN, which fails both comparisons, is rejected too.
        if (!(read[i].time >= 0.0f && read[i].time <= 1.0f)) {
            return reader.FailPart("colorKeys[" + std::to_string(i) + "].time",
                                   "a key's time lies in 0..1");
        }
    }
    // Assigned only after every check, so a failed read leaves the caller's gradient unchanged.
    out = Gradient(std::move(read));
    return true;
}

}  // namespace Engine
