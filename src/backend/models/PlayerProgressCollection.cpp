/*
 * Writes the list as the only member of an object, each record through PlayerProgress's own
 * to_json.
 */
#include "backend/models/PlayerProgressCollection.h"

#include <nlohmann/json.hpp>

namespace BrixelGM::Models {

void to_json(nlohmann::ordered_json& json, const PlayerProgressCollection& collection) {
    json = nlohmann::ordered_json::object();
    json["ProgressList"] = collection.ProgressList;
}

}  // namespace BrixelGM::Models
