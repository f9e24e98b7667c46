/*
 * Holds the shared parts of a stat: the dirty flag, an exact type check and a default write that
 * stores nothing.
 */
#include "player_state/jexstats/BaseStat.h"

namespace Plugins::JexStats {

void BaseStat::SetIsDirty(bool value) {
    // Set before the event, so that Changed listeners already see the new flag.
    _isDirty = value;
    if (value) {
        Changed.Invoke();
    }
}

void BaseStat::ValidateType(const StatType& type) const {
    if (!(type == GetStatType())) {
        throw InvalidCastException();
    }
}

bool BaseStat::SetBoxed(const StatType&, std::any) {
    SetIsDirty(true);
    return true;
}

}  // namespace Plugins::JexStats
