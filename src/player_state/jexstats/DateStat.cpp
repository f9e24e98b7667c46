/*
 * Holds a date as ticks and converts at the boundary: reads rebuild a DateTime, writes clamp its
 * ticks first.
 */
#include "player_state/jexstats/DateStat.h"

#include <algorithm>

namespace Plugins::JexStats {

DateStat::DateStat() : DateStat(Engine::DateTime::MinValue()) {}

DateStat::DateStat(Engine::DateTime current)
    : Min(Engine::DateTime::MinValue().Ticks()),
      Max(Engine::DateTime::MaxValue().Ticks()),
      Current(current.Ticks()) {}

std::any DateStat::GetBoxed(const StatType& type) {
    ValidateType(type);
    return Engine::DateTime::FromTicks(Current);
}

bool DateStat::SetBoxed(const StatType& type, std::any value) {
    ValidateType(type);
    const int64_t ticks =
        std::min(Max, std::max(Min, std::any_cast<Engine::DateTime>(value).Ticks()));
    // Compares the clamped ticks, so a date beyond Max written while Current equals Max is no
    // change and raises nothing.
    if (ticks == Current) {
        return false;
    }
    Current = ticks;
    SetIsDirty(true);
    return true;
}

}  // namespace Plugins::JexStats
