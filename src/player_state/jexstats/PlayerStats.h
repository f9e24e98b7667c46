#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/routines/Routine.h"
#include "engine/settings/SettingsBatch.h"
#include "engine/settings/SettingsStore.h"
#include "foundation/log/BrixLog.h"
#include "player_state/jexstats/StatBounds.h"
#include "player_state/jexstats/StatTable.h"

namespace Plugins::JexStats {

// The persistent stat store. The game hands over its table once; each stat is loaded
// from the settings store under its bare key (or seeded there with its default), and
// the stats that changed are written back every 15 seconds of real time and whenever
// SaveDirtyStats is called. Each write pass, like the first seeding, is one settings
// transaction: a kill leaves the stats of one whole pass, never part of one.
class PlayerStats {
public:
    static constexpr float SaveIntervalInSeconds = 15.0f;

    static BrixelLog::BrixLog Log;

    static void Initialize(std::shared_ptr<StatTable> stats);
    static bool HasStat(const std::string& key);

    // Failures (unknown key, wrong type) are logged with the key and passed on.
    template <class T>
    static StatResult<T> Get(const std::string& key) {
        try {
            return FindStat(_stats, key).template Get<T>();
        } catch (...) {
            LogMissing(key);
            throw;
        }
    }
    template <class T>
    static void Set(const std::string& key, std::type_identity_t<T> value) {
        try {
            FindStat(_stats, key).template Set<T>(std::move(value));
        } catch (...) {
            LogMissing(key);
            throw;
        }
    }
    template <class T>
    static T GetMin(const std::string& key) {
        return StatBounds::Min<T>(FindStat(_stats, key));
    }
    template <class T>
    static T GetMax(const std::string& key) {
        return StatBounds::Max<T>(FindStat(_stats, key));
    }

    static void SaveDirtyStats();
    // Adds the writes of the dirty stats to `batch`; they count as saved (clean) once
    // the batch is stored. For a moment when stats must reach the device together with
    // other writes (a finished level's payout and level with its progress record).
    static void AddDirtyStats(Engine::SettingsBatch& batch);
    static void OnAppQuit();
    static void OnPauseStateChanged(bool isPaused);

    // Back to the state of a fresh process.
    static void Reset();

private:
    static void LogMissing(const std::string& key);
    static void PopulateFromPlayerPrefs(const std::string& key,
                                        Engine::SettingsStore::ValueKind stored,
                                        Engine::SettingsBatch& batch);
    template <class T>
    static T LoadValueFromPlayerPrefs(const std::string& key);
    static void SaveToPlayerPrefs(const std::string& key, const StatType& type,
                                  Engine::SettingsBatch& batch);
    // Copies the stored value to a side key in the batch; false when it can not be read.
    static bool SetAside(const std::string& key, Engine::SettingsStore::ValueKind stored,
                         const std::string& why, Engine::SettingsBatch& batch);
    static Engine::Routine SavePlayerStatsCoroutine(float waitTime);

    static std::shared_ptr<StatTable> _stats;
    // Set by a pass that could not be stored, so that the failure is told once.
    static bool _savingFails;
};

}  // namespace Plugins::JexStats
