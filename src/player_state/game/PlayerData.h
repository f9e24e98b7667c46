#pragma once

#include <cstdint>
#include <memory>

#include "player_state/jexstats/StatTable.h"

namespace Game::Scripts::Models {

// The game's view of its stats: one property per stat, read and written through
// PlayerStats, and the table of default stats that the game hands to PlayerStats. The
// instance and the tables exist from the first use of any of them.
class PlayerData {
public:
    static PlayerData& Instance();
    // Coins 0 and level 1 (both up to the largest int), first level not completed,
    // vibration on; in this order.
    static const std::shared_ptr<Plugins::JexStats::StatTable>& Stats();
    // Empty; kept for TempStats, which this game does not use.
    static const std::shared_ptr<Plugins::JexStats::StatTable>& TmpStats();

    int32_t CurrencyAmount() const;
    void SetCurrencyAmount(int32_t value);
    int32_t PlayerLevel() const;
    void SetPlayerLevel(int32_t value);
    bool FirstLevelCompleted() const;
    void SetFirstLevelCompleted(bool value);
    bool Vibration() const;
    void SetVibration(bool value);
};

}  // namespace Game::Scripts::Models
