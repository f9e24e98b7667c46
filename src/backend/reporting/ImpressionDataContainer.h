#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "backend/reporting/ImpressionData.h"

namespace BrixelGM::Models {

// The session report's impressions, as one JSON object {"impressionDataList": [...]}.
struct ImpressionDataContainer {
    std::vector<ImpressionData> impressionDataList;
};

void to_json(nlohmann::ordered_json& json, const ImpressionDataContainer& container);
void from_json(const nlohmann::ordered_json& json, ImpressionDataContainer& container);

}  // namespace BrixelGM::Models
