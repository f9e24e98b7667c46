#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/log/BrixLog.h"
#include "player_state/jexstats/StatBounds.h"
#include "player_state/jexstats/StatTable.h"

namespace Plugins::JexStats {

// The stat store's interface over a table that is never loaded or saved.
class TempStats {
public:
    static BrixelLog::BrixLog Log;

    static void Initialize(std::shared_ptr<StatTable> stats) { _stats = std::move(stats); }

    template <class T>
    static StatResult<T> Get(const std::string& key) {
        return FindStat(_stats, key).template Get<T>();
    }
    template <class T>
    static T GetMin(const std::string& key) {
        return StatBounds::Min<T>(FindStat(_stats, key));
    }
    template <class T>
    static T GetMax(const std::string& key) {
        return StatBounds::Max<T>(FindStat(_stats, key));
    }
    // Failures (unknown key, wrong type) are logged with the key and passed on.
    template <class T>
    static void Set(const std::string& key, std::type_identity_t<T> value) {
        try {
            FindStat(_stats, key).template Set<T>(std::move(value));
        } catch (...) {
            LogMissing(key);
            throw;
        }
    }

    static void Reset();

private:
    static void LogMissing(const std::string& key);

    static std::shared_ptr<StatTable> _stats;
};

}  // namespace Plugins::JexStats
