/*
 * Builds the game's default stats and gives typed access to their values. The defaults live in a
 * lazily made block of statics, while the getters and setters go through PlayerStats by key and
 * keep nothing here. A reset drops the whole block, and the next use builds it again from the
 * defaults.
 */
#include "player_state/game/PlayerData.h"

#include <limits>
#include <optional>

#include "engine/core/StaticState.h"
#include "player_state/game/StatKeys.h"
#include "player_state/jexstats/BoolStat.h"
#include "player_state/jexstats/IntStat.h"
#include "player_state/jexstats/PlayerStats.h"

namespace Game::Scripts::Models {

namespace {

using Plugins::JexStats::PlayerStats;
using Plugins::JexStats::StatTable;

struct Statics {
    PlayerData instance;
    std::shared_ptr<StatTable> stats = std::make_shared<StatTable>();
    std::shared_ptr<StatTable> tmpStats = std::make_shared<StatTable>();

    Statics() {
        constexpr int32_t Largest = std::numeric_limits<int32_t>::max();
        // The two-argument IntStat starts at its minimum, so 0 is both the lower bound and the
        // starting amount: a Set of -5 is clamped to 0.
        stats->Add(StatKeys::CurrencyAmount,
                   std::make_shared<Plugins::JexStats::IntStat>(0, Largest));
        // The minimum is 1, so a stored level of 0 counts as out of range when PlayerStats loads
        // it.
        stats->Add(StatKeys::PlayerLevel, std::make_shared<Plugins::JexStats::IntStat>(1, Largest));
        stats->Add(StatKeys::FirstLevelCompleted,
                   std::make_shared<Plugins::JexStats::BoolStat>(false));
        stats->Add(StatKeys::Vibration, std::make_shared<Plugins::JexStats::BoolStat>(true));
    }
};

std::optional<Statics>& Slot() {
    // A local static exists from its first use, so Slot also works while other files' statics are
    // still being constructed.
    static std::optional<Statics> statics;
    return statics;
}

// The static constructor: the first use of any static makes them all.
Statics& Get() {
    auto& slot = Slot();
    if (!slot) {
        slot.emplace();
    }
    return *slot;
}

// References returned by the accessors before a reset must not be used after it, as the objects
// behind them are destroyed.
const bool kPlayerDataReset = Engine::StaticState::RegisterReset([] { Slot().reset(); });

}  // namespace

PlayerData& PlayerData::Instance() {
    return Get().instance;
}

const std::shared_ptr<StatTable>& PlayerData::Stats() {
    return Get().stats;
}

const std::shared_ptr<StatTable>& PlayerData::TmpStats() {
    return Get().tmpStats;
}

int32_t PlayerData::CurrencyAmount() const {
    return PlayerStats::Get<int32_t>(StatKeys::CurrencyAmount);
}

void PlayerData::SetCurrencyAmount(int32_t value) {
    PlayerStats::Set<int32_t>(StatKeys::CurrencyAmount, value);
}

int32_t PlayerData::PlayerLevel() const {
    return PlayerStats::Get<int32_t>(StatKeys::PlayerLevel);
}

void PlayerData::SetPlayerLevel(int32_t value) {
    PlayerStats::Set<int32_t>(StatKeys::PlayerLevel, value);
}

bool PlayerData::FirstLevelCompleted() const {
    return PlayerStats::Get<bool>(StatKeys::FirstLevelCompleted);
}

void PlayerData::SetFirstLevelCompleted(bool value) {
    PlayerStats::Set<bool>(StatKeys::FirstLevelCompleted, value);
}

bool PlayerData::Vibration() const {
    return PlayerStats::Get<bool>(StatKeys::Vibration);
}

void PlayerData::SetVibration(bool value) {
    PlayerStats::Set<bool>(StatKeys::Vibration, value);
}

}  // namespace Game::Scripts::Models
