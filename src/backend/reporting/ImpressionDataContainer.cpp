/*
 * Wraps the impression list in an object with one member; ImpressionData's own conversions handle
 * the elements.
 */
#include "backend/reporting/ImpressionDataContainer.h"

#include <nlohmann/json.hpp>

namespace BrixelGM::Models {

void to_json(nlohmann::ordered_json& json, const ImpressionDataContainer& container) {
    json = nlohmann::ordered_json::object();
    json["impressionDataList"] = container.impressionDataList;
}

void from_json(const nlohmann::ordered_json& json, ImpressionDataContainer& container) {
    // An array replaces the whole list and does not append to it; otherwise the list stays
    // unchanged.
    if (auto it = json.find("impressionDataList"); it != json.end() && it->is_array()) {
        container.impressionDataList = it->get<std::vector<ImpressionData>>();
    }
}

}  // namespace BrixelGM::Models
