/*
 * Holds one bool as a stat, starting from the value given.
 */
#pragma once

#include "player_state/jexstats/BaseStat.h"

namespace Plugins::JexStats {

class BoolStat : public BaseStat {
public:
    explicit BoolStat(bool current) : Current(current) {}

    const StatType& GetStatType() const override { return StatType::Of<bool>(); }

    // Writing here directly skips the type check, the dirty flag and Changed.
    bool Current;

protected:
    std::any GetBoxed(const StatType& type) override;
    bool SetBoxed(const StatType& type, std::any value) override;
};

}  // namespace Plugins::JexStats
