#pragma once

#include <cstdint>

#include "player_state/jexstats/BoundedStat.h"

namespace Plugins::JexStats {

// A 32-bit number stat.
class IntStat : public BoundedStat<int32_t> {
public:
    IntStat(int32_t min, int32_t max, int32_t current) : BoundedStat(min, max, current) {}
    // Starts at its minimum.
    IntStat(int32_t min, int32_t max) : BoundedStat(min, max, min) {}
};

}  // namespace Plugins::JexStats
