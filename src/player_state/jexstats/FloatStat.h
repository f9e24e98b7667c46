#pragma once

#include <cstdint>

#include "player_state/jexstats/BoundedStat.h"

namespace Plugins::JexStats {

// A float number stat.
class FloatStat : public BoundedStat<float> {
public:
    FloatStat(float min, float max, float current) : BoundedStat(min, max, current) {}
    // Starts at its minimum.
    FloatStat(float min, float max) : BoundedStat(min, max, min) {}
};

}  // namespace Plugins::JexStats
