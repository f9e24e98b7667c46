/*
 * Defines the unsaved store's static log and table, and registers their reset during static
 * initialization.
 */
#include "player_state/jexstats/TempStats.h"

#include "engine/core/StaticState.h"

namespace Plugins::JexStats {

namespace {
const bool kTempStatsReset = Engine::StaticState::RegisterReset([] { TempStats::Reset(); });
}  // namespace

BrixelLog::BrixLog TempStats::Log("Plugins.JexStats.TempStats", BrixelLog::DebugLevels::Info);
std::shared_ptr<StatTable> TempStats::_stats;

void TempStats::Reset() {
    // Until Initialize gives a new table, each lookup by key throws KeyNotFoundException.
    _stats.reset();
    Log = BrixelLog::BrixLog("Plugins.JexStats.TempStats", BrixelLog::DebugLevels::Info);
}

void TempStats::LogMissing(const std::string& key) {
    // Set logs this for a wrong type too, then rethrows.
    Log.Error(key + " does NOT exist in DefaultPlayerStats.");
}

}  // namespace Plugins::JexStats
