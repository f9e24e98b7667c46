/*
 * Finds a stat by key, reporting an absent table with the same exception type as an unknown key.
 */
#include "player_state/jexstats/StatTable.h"

namespace Plugins::JexStats {

BaseStat& FindStat(const std::shared_ptr<StatTable>& table, const std::string& key) {
    if (!table) {
        throw BrixelUtils::KeyNotFoundException("No stat table has been handed over yet.");
    }
    return *table->Get(key);
}

}  // namespace Plugins::JexStats
