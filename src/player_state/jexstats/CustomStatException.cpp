/*
 * Puts the requested type's name into the message, so that the reader sees which type was refused.
 */
#include "player_state/jexstats/CustomStatException.h"

#include <fmt/format.h>

namespace Plugins::JexStats {

CustomStatException::CustomStatException(const StatType& type)
    : std::runtime_error(fmt::format("Given Type: {} is NOT numerical", type.Name())) {}

}  // namespace Plugins::JexStats
