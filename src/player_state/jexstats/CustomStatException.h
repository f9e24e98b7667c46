#pragma once

#include <stdexcept>

#include "player_state/jexstats/StatType.h"

namespace Plugins::JexStats {

// A bound asked for as a type that has none: only int, float and 64-bit stats have bounds.
class CustomStatException : public std::runtime_error {
public:
    explicit CustomStatException(const StatType& type);
};

}  // namespace Plugins::JexStats
