#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "backend/models/PlayerProgress.h"

namespace BrixelGM::Models {

// The records of one send, serialized as {"ProgressList":[...]}.
class PlayerProgressCollection {
public:
    std::vector<PlayerProgress> ProgressList;
};

void to_json(nlohmann::ordered_json& json, const PlayerProgressCollection& collection);

}  // namespace BrixelGM::Models
