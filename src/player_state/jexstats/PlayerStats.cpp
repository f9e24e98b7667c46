/*
 * Keeps a table of live stats in step with the settings store. Initialize takes the table of
 * defaults and, for each key, loads the stored value or seeds the default, then starts a routine
 * that saves at intervals. After that a pass on the timer, on pause or on quit gathers the dirty
 * stats into one batch, and their flags are cleared only once the store has taken it. A stored
 * value that does not fit its stat is copied to a spare key if it can be read, and left in place
 * if not.
 */
#include "player_state/jexstats/PlayerStats.h"

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "engine/clock/DateTime.h"
#include "engine/core/StaticState.h"
#include "engine/json/Culture.h"
#include "engine/settings/Settings.h"
#include "foundation/coroutine/CoroutineController.h"
#include "player_state/jexstats/BoolStat.h"
#include "player_state/jexstats/DateStat.h"
#include "player_state/jexstats/StringStat.h"

// This platform has no tamper-resistant value or preferences wrapper: stats are held as
// plain values in memory and written as plain typed values of the engine's settings
// store, under their bare keys.

namespace Plugins::JexStats {

namespace {

using ValueKind = Engine::SettingsStore::ValueKind;

// The kinds of stat the store can load and save, tested in this order.
enum class StatKind { Int, Float, String, Collection, Bool, Long, Date, Unsupported };

// Plain types are matched by equality. Lists and dictionaries are templates with a separate type
// for each item type, so they are matched by a part of their name instead. Object stats report
// IObservableModel whatever their model is, so one comparison covers them.
StatKind KindOf(const StatType& type) {
    if (type == StatType::Of<int32_t>()) {
        return StatKind::Int;
    }
    if (type == StatType::Of<float>()) {
        return StatKind::Float;
    }
    if (type == StatType::Of<std::string>()) {
        return StatKind::String;
    }
    if (type.NameContains("ObservableList") || type.NameContains("ObservableDict") ||
        type == StatType::Of<Jexora::Plugins::JexStats::Models::IObservableModel>()) {
        return StatKind::Collection;
    }
    if (type == StatType::Of<bool>()) {
        return StatKind::Bool;
    }
    if (type == StatType::Of<int64_t>()) {
        return StatKind::Long;
    }
    if (type == StatType::Of<Engine::DateTime>()) {
        return StatKind::Date;
    }
    return StatKind::Unsupported;
}

// The settings value each kind of stat is stored as.
ValueKind StoredAs(StatKind kind) {
    switch (kind) {
        case StatKind::Int:
            return ValueKind::Int;
        case StatKind::Float:
            return ValueKind::Float;
        case StatKind::Bool:
            return ValueKind::Bool;
        case StatKind::Long:
        // A date is stored as its tick count, so it shares the 64-bit kind with Long.
        case StatKind::Date:
            return ValueKind::Int64;
        case StatKind::String:
        case StatKind::Collection:
        // Unsupported would come out as a string here, so PopulateFromPlayerPrefs throws for that
        // kind before it compares stored kinds.
        case StatKind::Unsupported:
            break;
    }
    return ValueKind::String;
}

const char* Describe(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int:
            return "an int";
        case ValueKind::Float:
            return "a float";
        case ValueKind::String:
            return "a string";
        case ValueKind::Int64:
            return "a 64-bit";
        case ValueKind::Bool:
            return "a bool";
        case ValueKind::Other:
            break;
    }
    return "an unknown";
}

// KindOf goes by the type a stat reports, not by its class. The cast checks the class as well
// before Min and Max are read from it.
template <class TStat>
TStat& StatAs(BaseStat& stat) {
    auto* typed = dynamic_cast<TStat*>(&stat);
    if (typed == nullptr) {
        throw InvalidCastException();
    }
    return *typed;
}

std::string Text(int64_t value) {
    return std::to_string(value);
}
std::string Text(float value) {
    return Engine::Culture::Current().FormatFloat(value);
}
std::string Text(bool value) {
    return value ? "True" : "False";
}

// A date stored by an older build in the packed form: the kind in the two top bits, the
// tick count below them. The stat keeps ticks only. Nothing when the ticks are no date
// either.
std::optional<Engine::DateTime> UnpackDate(int64_t packed) {
    // The mask clears the two top bits, so the result is never negative and only the upper limit
    // needs a test. For example, 0x8000000000000005 unpacks to 5 ticks.
    const auto ticks =
        static_cast<int64_t>(static_cast<uint64_t>(packed) & 0x3FFF'FFFF'FFFF'FFFFull);
    if (ticks > Engine::DateTime::MaxTicks) {
        return std::nullopt;
    }
    return Engine::DateTime::FromTicks(ticks);
}

const bool kPlayerStatsReset = Engine::StaticState::RegisterReset([] { PlayerStats::Reset(); });

}  // namespace

BrixelLog::BrixLog PlayerStats::Log("Plugins.JexStats.PlayerStats", BrixelLog::DebugLevels::Info);
std::shared_ptr<StatTable> PlayerStats::_stats;
// True from the first failed pass until the next one that stores something, so a long run of
// failures logs one error and its end logs one warning.
bool PlayerStats::_savingFails = false;

// `stats` must not be null, and it becomes the live table: loading changes it in place. Each call
// also starts another save routine, which does not end by itself.
void PlayerStats::Initialize(std::shared_ptr<StatTable> stats) {
    _stats = std::move(stats);
    // Seeds and set-asides of the whole table go in one transaction.
    Engine::SettingsBatch batch;
    for (const std::string& key : _stats->Keys()) {
        const std::optional<ValueKind> stored = Engine::Settings::KindOf(key);
        if (stored) {
            PopulateFromPlayerPrefs(key, *stored, batch);
        } else {
            SaveToPlayerPrefs(key, _stats->Get(key)->GetStatType(), batch);
        }
    }
    // Seeding does not mark a stat dirty, so the save passes do not write a failed seed again
    // until that stat changes. The next start finds the key missing and seeds it.
    if (!Engine::Settings::Apply(batch)) {
        Log.Error(
            "The stats' defaults could NOT be stored; they are seeded again at the next start",
            "Initialize");
    }
    BrixelCoroutine::CoroutineController::StartCoroutine(
        SavePlayerStatsCoroutine(SaveIntervalInSeconds), false);
}

bool PlayerStats::HasStat(const std::string& key) {
    // Before Initialize and after Reset there is no table, and the answer is false for every key.
    return _stats && _stats->ContainsKey(key);
}

void PlayerStats::SaveDirtyStats() {
    Engine::SettingsBatch batch;
    AddDirtyStats(batch);
    Engine::Settings::Apply(batch);
}

// Only fills the caller's batch. The stats stay dirty until that batch reports its result to the
// callback below, so the caller must apply it.
void PlayerStats::AddDirtyStats(Engine::SettingsBatch& batch) {
    if (!_stats) {
        return;
    }
    // Holds shared pointers because the callback needs the stats later: it clears the flags on the
    // very objects that were written, even if the table has been dropped or an entry replaced by
    // then.
    std::vector<std::pair<std::string, std::shared_ptr<BaseStat>>> saved;
    for (const auto& [key, stat] : *_stats) {
        if (stat->IsDirty()) {
            SaveToPlayerPrefs(key, stat->GetStatType(), batch);
            saved.emplace_back(key, stat);
        }
    }
    // With nothing dirty no callback is added, so an empty pass does not count as a recovery and
    // leaves _savingFails as it is.
    if (saved.empty()) {
        return;
    }
    batch.OnStored([saved = std::move(saved)](bool stored) {
        // A pass that could not be stored stays dirty, so that the next pass stores it.
        if (!stored) {
            if (!_savingFails) {
                Log.Error(
                    "The player's stats are NOT being saved: the settings store can NOT "
                    "write. They are kept in memory and every pass tries again",
                    "SaveTimerCoroutine");
            }
            _savingFails = true;
            return;
        }
        if (_savingFails) {
            Log.Warning("The player's stats are saved again", "SaveTimerCoroutine");
        }
        _savingFails = false;
        for (const auto& [key, stat] : saved) {
            stat->SetIsDirty(false);
            if (Log.WillPrint(BrixelLog::DebugLevels::Debug)) {
                Log.Debug(fmt::format(" {} stat saved as {}", key, stat->GetStatType().Name()),
                          "SaveTimerCoroutine");
            }
        }
    });
}

void PlayerStats::OnAppQuit() {
    SaveDirtyStats();
}

void PlayerStats::OnPauseStateChanged(bool isPaused) {
    // A paused app may be ended without a quit call, so pausing saves at once. Resuming has
    // nothing to store.
    if (isPaused) {
        SaveDirtyStats();
    }
}

void PlayerStats::Reset() {
    // A save routine that still runs after this finds no table in AddDirtyStats and writes
    // nothing. Unsaved changes are dropped, not stored.
    _stats.reset();
    _savingFails = false;
    Log = BrixelLog::BrixLog("Plugins.JexStats.PlayerStats", BrixelLog::DebugLevels::Info);
}

void PlayerStats::LogMissing(const std::string& key) {
    Log.Error(key + " does NOT exist in DefaultPlayerStats.");
}

// Number, string, bool and date stats are replaced by a new object holding the loaded value, so a
// listener added to such a stat before Initialize stays behind on the old object. Collection and
// model stats keep their object and take the text into it. When the default is kept, it is also
// written back, unless the old value could not be copied away first.
void PlayerStats::PopulateFromPlayerPrefs(const std::string& key, ValueKind stored,
                                          Engine::SettingsBatch& batch) {
    std::shared_ptr<BaseStat> stat = _stats->Get(key);
    const StatType& type = stat->GetStatType();
    const StatKind kind = KindOf(type);
    Log.Debug("Populating " + key);
    if (kind == StatKind::Unsupported) {
        // The exception leaves Initialize before the batch is applied and before the save routine
        // starts, so one stat of an unsupported type stops the loading of the whole table.
        throw InvalidCastException(
            fmt::format("Wrong Type {} in default player data dictionary ", type.Name()));
    }
    // A value of another type (an older build, a hand edit) is kept aside, and the stat
    // starts from its default.
    if (stored != StoredAs(kind)) {
        // The default may replace the row only after its copy is in the batch. A string "5" under
        // PlayerLevel goes to PlayerLevelCorrupt, and PlayerLevel is written as 1. When SetAside
        // returns false, the row is left alone.
        if (SetAside(key, stored,
                     fmt::format("it holds {} value where its stat keeps {} value",
                                 Describe(stored), Describe(StoredAs(kind))),
                     batch)) {
            SaveToPlayerPrefs(key, type, batch);
        }
        return;
    }
    const auto loaded = [&](const std::string& value, const char* keyWord) {
        if (Log.WillPrint(BrixelLog::DebugLevels::Debug)) {
            Log.Debug(fmt::format("Value {} with {} {} Loaded", value, keyWord, key),
                      "PopulateFromPlayerPrefs");
        }
    };
    // A value outside the stat's bounds (a level of 0, coins beyond an int) is no value
    // of this stat: it is kept aside, and the stat starts from its default.
    const auto outOfRange = [&](const std::string& value, const std::string& min,
                                const std::string& max) {
        if (SetAside(key, stored,
                     fmt::format("{} is outside the stat's range {} to {}", value, min, max),
                     batch)) {
            SaveToPlayerPrefs(key, type, batch);
        }
    };
    switch (kind) {
        case StatKind::Int: {
            const auto& old = StatAs<IntStat>(*stat);
            // Read as 64 bits so that a number too large for an int is seen whole. 3000000000 then
            // fails the range check and is set aside, where a 32-bit read could not hold it.
            const std::optional<int64_t> value = Engine::Settings::Store().GetIntRow(key);
            if (!value || *value < old.Min || *value > old.Max) {
                outOfRange(value ? Text(*value) : "a value that is not a whole number",
                           Text(int64_t{old.Min}), Text(int64_t{old.Max}));
                return;
            }
            const auto current = static_cast<int32_t>(*value);
            // The bounds come from the default stat, as the store holds only the value. A new stat
            // is not dirty, so loading does not cause a save.
            _stats->Set(key, std::make_shared<IntStat>(old.Min, old.Max, current));
            loaded(Text(*value), "Key");
            return;
        }
        case StatKind::Float: {
            const auto& old = StatAs<FloatStat>(*stat);
            const float value = LoadValueFromPlayerPrefs<float>(key);
            if (!(value >= old.Min && value <= old.Max)) {  // NaN too
                outOfRange(Text(value), Text(float{old.Min}), Text(float{old.Max}));
                return;
            }
            _stats->Set(key, std::make_shared<FloatStat>(old.Min, old.Max, value));
            loaded(Text(value), "Key");
            return;
        }
        case StatKind::String: {
            std::string value = LoadValueFromPlayerPrefs<std::string>(key);
            // Logged before the next line moves the text away.
            loaded(value, "Key");
            _stats->Set(key, std::make_shared<StringStat>(std::move(value)));
            return;
        }
        case StatKind::Collection: {
            const std::string value = LoadValueFromPlayerPrefs<std::string>(key);
            // List, dictionary and object stats all derive from StringStat, so this one cast
            // reaches Reconstruct for each of them without knowing the item or model type.
            if (auto* collection = dynamic_cast<StringStat*>(stat.get())) {
                try {
                    collection->Reconstruct(value);
                } catch (const std::exception& error) {
                    // Reconstruct parses before it assigns, so after a failure the stat still
                    // holds its default, which is saved below. The result needs no check: the
                    // stored kind is a string here, and SetAside can copy any string.
                    SetAside(key, stored, fmt::format("it can NOT be parsed: {}", error.what()),
                             batch);
                    SaveToPlayerPrefs(key, type, batch);
                    return;
                }
            }
            loaded(value, "Key");
            return;
        }
        case StatKind::Bool: {
            const bool value = LoadValueFromPlayerPrefs<bool>(key);
            _stats->Set(key, std::make_shared<BoolStat>(value));
            loaded(Text(value), "Key");
            return;
        }
        case StatKind::Long: {
            const auto& old = StatAs<LongStat>(*stat);
            const int64_t value = LoadValueFromPlayerPrefs<int64_t>(key);
            if (value < old.Min || value > old.Max) {
                outOfRange(Text(value), Text(int64_t{old.Min}), Text(int64_t{old.Max}));
                return;
            }
            _stats->Set(key, std::make_shared<LongStat>(old.Min, old.Max, value));
            loaded(Text(value), "key");
            return;
        }
        case StatKind::Date: {
            const int64_t value = LoadValueFromPlayerPrefs<int64_t>(key);
            std::optional<Engine::DateTime> date;
            // Plain ticks lie between 0 and MaxTicks. Anything else is tried as the packed form: a
            // negative number, for instance, has the top bit set, which UnpackDate removes.
            if (value >= 0 && value <= Engine::DateTime::MaxTicks) {
                date = Engine::DateTime::FromTicks(value);
            } else {
                Log.Debug("Incoming value was saved as Binary", "PopulateFromPlayerPrefs");
                date = UnpackDate(value);
            }
            if (!date) {
                SetAside(key, stored, fmt::format("{} is no date", value), batch);
                SaveToPlayerPrefs(key, type, batch);
                return;
            }
            // Nothing goes into the batch here, so a row in the packed form stays that way until
            // the stat is next saved, which writes plain ticks.
            _stats->Set(key, std::make_shared<DateStat>(*date));
            loaded(date->ToGeneralString(), "key");
            return;
        }
        case StatKind::Unsupported:
            break;
    }
}

template <class T>
T PlayerStats::LoadValueFromPlayerPrefs(const std::string& key) {
    // The branches are chosen at compile time, since each returns a different type and they would
    // not all compile for one T.
    if constexpr (std::is_same_v<T, int32_t>) {
        return Engine::Settings::GetInt(key);
    } else if constexpr (std::is_same_v<T, float>) {
        return Engine::Settings::GetFloat(key);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Engine::Settings::GetString(key);
    } else if constexpr (std::is_same_v<T, bool>) {
        return Engine::Settings::GetBool(key);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return Engine::Settings::GetInt64(key);
    } else {
        throw InvalidCastException();
    }
}

// Adds the stat's current value to the batch; the store changes only when the batch is applied.
// `key` must be in the table. Both seeding a default and saving a dirty stat come through here, so
// the two write the same format.
void PlayerStats::SaveToPlayerPrefs(const std::string& key, const StatType& type,
                                    Engine::SettingsBatch& batch) {
    BaseStat& stat = *_stats->Get(key);
    const auto saved = [&](const std::string& value) {
        if (Log.WillPrint(BrixelLog::DebugLevels::Debug)) {
            Log.Debug(fmt::format("Value {} with Key {} Saved", value, key), "SaveToPlayerPrefs");
        }
    };
    switch (KindOf(type)) {
        case StatKind::Int: {
            const int32_t value = stat.Get<int32_t>();
            batch.SetInt(key, value);
            saved(Text(int64_t{value}));
            return;
        }
        case StatKind::Float: {
            const float value = stat.Get<float>();
            batch.SetFloat(key, value);
            saved(Text(value));
            return;
        }
        case StatKind::String: {
            const std::string value = stat.Get<std::string>();
            batch.SetString(key, value);
            saved(value);
            return;
        }
        case StatKind::Collection:
            // Current is read directly because these stats refuse Get<std::string>: their type
            // check accepts only the collection or model type.
            if (auto* text = dynamic_cast<StringStat*>(&stat)) {
                batch.SetString(key, text->Current);
            }
            return;
        case StatKind::Bool: {
            const bool value = stat.Get<bool>();
            batch.SetBool(key, value);
            saved(Text(value));
            return;
        }
        case StatKind::Long: {
            const int64_t value = stat.Get<int64_t>();
            batch.SetInt64(key, value);
            saved(Text(value));
            return;
        }
        case StatKind::Date: {
            const Engine::DateTime value = stat.Get<Engine::DateTime>();
            batch.SetInt64(key, value.Ticks());
            saved(value.ToGeneralString());
            return;
        }
        case StatKind::Unsupported:
            break;
    }
    throw InvalidCastException();
}

bool PlayerStats::SetAside(const std::string& key, ValueKind stored, const std::string& why,
                           Engine::SettingsBatch& batch) {
    // Looks for a free key so that earlier copies survive: PlayerLevelCorrupt first, then
    // PlayerLevelCorrupt2, PlayerLevelCorrupt3 and so on.
    std::string asideKey = key + "Corrupt";
    for (int n = 2; Engine::Settings::HasKey(asideKey); ++n) {
        asideKey = key + "Corrupt" + std::to_string(n);
    }
    // A value this build can not read stays where it is, and the stat starts from its
    // default without being seeded over it.
    const auto kept = [&](const std::string& reason) {
        Log.Error(fmt::format("Stored value under {} {}; it is kept and the stat starts from its "
                              "default",
                              key, reason),
                  "PopulateFromPlayerPrefs");
        return false;
    };
    // The copy goes in the same batch as the default that replaces the original.
    switch (stored) {
        case ValueKind::Int: {
            const std::optional<int64_t> row = Engine::Settings::Store().GetIntRow(key);
            if (!row) {
                return kept("is marked int but holds no whole number");
            }
            // All of it: a row beyond an int is copied as a 64-bit value.
            if (std::in_range<int32_t>(*row)) {
                batch.SetInt(asideKey, static_cast<int32_t>(*row));
            } else {
                batch.SetInt64(asideKey, *row);
            }
            break;
        }
        case ValueKind::Float:
            batch.SetFloat(asideKey, Engine::Settings::GetFloat(key));
            break;
        case ValueKind::String:
            batch.SetString(asideKey, Engine::Settings::GetString(key));
            break;
        case ValueKind::Int64:
            batch.SetInt64(asideKey, Engine::Settings::GetInt64(key));
            break;
        case ValueKind::Bool:
            batch.SetBool(asideKey, Engine::Settings::GetBool(key));
            break;
        case ValueKind::Other:
            // Returning false tells the caller not to write the default, which would destroy the
            // only copy of the value.
            return kept("is of a type this build can NOT read");
    }
    Log.Error(fmt::format("Stored value under {} is set aside under {} because {}; the stat "
                          "starts from its default",
                          key, asideKey, why),
              "PopulateFromPlayerPrefs");
    return true;
}

Engine::Routine PlayerStats::SavePlayerStatsCoroutine(float waitTime) {
    for (;;) {
        // Saves first and waits afterwards. A failed pass leaves its stats dirty, so the next turn
        // of this loop is also the retry.
        SaveDirtyStats();
        co_yield Engine::WaitRealSeconds(waitTime);
    }
}

}  // namespace Plugins::JexStats
