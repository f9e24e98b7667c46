/*
 * Builds curves from JSON. Read checks the form, the key count and then the times before it
 * touches `out`, and the constructor sorts the keys, an order that Evaluate's forward scan relies
 * on.
 */
#include "engine/particles/ParticleCurve.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"

namespace Engine {

FieldList<CurveKey> CurveKey::Fields() {
    return FieldList<CurveKey>().Add("time", &CurveKey::time).Add("value", &CurveKey::value);
}

ParticleCurve::ParticleCurve(std::vector<CurveKey> keys) : _keys(std::move(keys)) {
    // Stable, so keys that share a time keep their given order and make a step: values 1 then 0 at
    // 0.5 climb to 1 and go on from 0.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

bool FieldCodec<ParticleCurve>::Read(const Json& json, ParticleCurve& out, FieldReader& reader) {
    const Json* keys = FieldReader::IsObject(json) ? FieldReader::Member(json, "keys") : nullptr;
    if (keys == nullptr || FieldReader::Size(json) != 1) {
        return reader.Fail("expected {\"keys\": [{\"time\": ..., \"value\": ...}, ...]}, got " +
                           FieldReader::Describe(json));
    }
    if (FieldReader::IsArray(*keys) && FieldReader::Size(*keys) > MaxKeys) {
        return reader.FailPart("keys", "more than " + std::to_string(MaxKeys) + " keys");
    }
    std::vector<CurveKey> read;
    if (!reader.ReadPart(*keys, "keys", read)) {
        return false;
    }
    for (size_t i = 0; i < read.size(); ++i) {
        // Negated so that a NaN time is refused as well.
        if (!(read[i].time >= 0.0f && read[i].time <= 1.0f)) {
            return reader.FailPart("keys[" + std::to_string(i) + "].time",
                                   "a key's time lies in 0..1");
        }
    }
    out = ParticleCurve(std::move(read));
    return true;
}

}  // namespace Engine
