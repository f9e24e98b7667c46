#pragma once

#include <cstdint>

#include "player_state/jexstats/BoundedStat.h"

namespace Plugins::JexStats {

// A 64-bit number stat.
class LongStat : public BoundedStat<int64_t> {
public:
    LongStat(int64_t min, int64_t max, int64_t current) : BoundedStat(min, max, current) {}
    // Starts at its minimum.
    LongStat(int64_t min, int64_t max) : BoundedStat(min, max, min) {}
};

}  // namespace Plugins::JexStats
