#pragma once

#include <cstdint>

#include "engine/clock/DateTime.h"
#include "player_state/jexstats/BaseStat.h"

namespace Plugins::JexStats {

// A date-time stat, held as tick counts (100 ns since 0001-01-01) between the earliest
// and the latest representable date.
class DateStat : public BaseStat {
public:
    DateStat();
    explicit DateStat(Engine::DateTime current);

    const StatType& GetStatType() const override { return StatType::Of<Engine::DateTime>(); }

    int64_t Min;
    int64_t Max;
    int64_t Current;

protected:
    std::any GetBoxed(const StatType& type) override;
    // Clamped to [Min, Max] like the other bounded stats.
    bool SetBoxed(const StatType& type, std::any value) override;
};

}  // namespace Plugins::JexStats
