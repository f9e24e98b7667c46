#pragma once

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace BrixelGM::Models {

// One ad impression, or several of the same network and format added up. The
// one-letter field names are also the JSON member names; a null text stays null.
struct ImpressionData {
    std::optional<std::string> n;
    std::optional<std::string> g;
    std::optional<std::string> f;
    int c = 0;
    float r = 0.0f;
    std::optional<std::string> v;

    const std::optional<std::string>& AdNetwork() const { return n; }
    void SetAdNetwork(std::optional<std::string> value) { n = std::move(value); }
    const std::optional<std::string>& AdGroupType() const { return g; }
    void SetAdGroupType(std::optional<std::string> value) { g = std::move(value); }
    const std::optional<std::string>& AdUnitFormat() const { return f; }
    void SetAdUnitFormat(std::optional<std::string> value) { f = std::move(value); }
    int WatchCount() const { return c; }
    void SetWatchCount(int value) { c = value; }
    float AdRevenue() const { return r; }
    void SetAdRevenue(float value) { r = value; }
    const std::optional<std::string>& MopubSdkVersion() const { return v; }
    void SetMopubSdkVersion(std::optional<std::string> value) { v = std::move(value); }
};

void to_json(nlohmann::ordered_json& json, const ImpressionData& data);
// Members that are missing or of another type keep the value they had.
void from_json(const nlohmann::ordered_json& json, ImpressionData& data);

}  // namespace BrixelGM::Models
