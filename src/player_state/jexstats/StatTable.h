#pragma once

#include <memory>
#include <string>

#include "foundation/utils/SerializableDictionary.h"
#include "player_state/jexstats/BaseStat.h"

namespace Plugins::JexStats {

// The string-keyed table of stats, in insertion order (the order the store loads them
// in). Stats are shared: a listener that keeps a stat keeps it alive, also after the
// store has replaced it in the table.
using StatTable = BrixelUtils::SerializableDictionary<std::string, std::shared_ptr<BaseStat>>;

// The stat under `key`; KeyNotFoundException when there is no table or no such key.
BaseStat& FindStat(const std::shared_ptr<StatTable>& table, const std::string& key);

}  // namespace Plugins::JexStats
