/*
 * Converts one impression record to and from a JSON object. Writing emits all six members in a
 * fixed order, while reading overwrites just those fields whose member is present with a fitting
 * type.
 */
#include "backend/reporting/ImpressionData.h"

#include <nlohmann/json.hpp>

#include "engine/json/JsonFields.h"

#include "engine/json/Culture.h"

namespace BrixelGM::Models {

namespace {

nlohmann::ordered_json Text(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The float's own shortest digits (0.1f is written 0.1, not 0.10000000149011612).
double ShortestDouble(float value) {
    // Both directions use the invariant culture, so a decimal comma in the device's locale cannot
    // break the round trip. If parsing fails, the plainly widened float is returned.
    const Engine::Culture& invariant = Engine::Culture::Invariant();
    return invariant.ParseDouble(invariant.FormatFloat(value)).value_or(value);
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const ImpressionData& data) {
    json = nlohmann::ordered_json::object();
    json["n"] = Text(data.n);
    json["g"] = Text(data.g);
    json["f"] = Text(data.f);
    json["c"] = data.c;
    json["r"] = ShortestDouble(data.r);
    json["v"] = Text(data.v);
}

void from_json(const nlohmann::ordered_json& json, ImpressionData& data) {
    Engine::JsonFields::ReadOptionalString(json, "n", data.n);
    Engine::JsonFields::ReadOptionalString(json, "g", data.g);
    Engine::JsonFields::ReadOptionalString(json, "f", data.f);
    // A count written as 3.0 is not an integer to the JSON library, so it is passed over and c
    // keeps its value.
    if (auto it = json.find("c"); it != json.end() && it->is_number_integer()) {
        data.c = it->get<int>();
    }
    if (auto it = json.find("r"); it != json.end() && it->is_number()) {
        data.r = it->get<float>();
    }
    Engine::JsonFields::ReadOptionalString(json, "v", data.v);
}

}  // namespace BrixelGM::Models
