/*
 * Reads and writes a boxed bool, refusing other types before the value is touched.
 */
#include "player_state/jexstats/BoolStat.h"

namespace Plugins::JexStats {

std::any BoolStat::GetBoxed(const StatType& type) {
    ValidateType(type);
    return Current;
}

bool BoolStat::SetBoxed(const StatType& type, std::any value) {
    ValidateType(type);
    const bool next = std::any_cast<bool>(value);
    if (next == Current) {
        return false;
    }
    // Stored before the dirty mark, so that Changed listeners read the new value.
    Current = next;
    SetIsDirty(true);
    return true;
}

}  // namespace Plugins::JexStats
