#pragma once

#include <cstdint>
#include <type_traits>

#include "player_state/jexstats/BaseStat.h"
#include "player_state/jexstats/CustomStatException.h"
#include "player_state/jexstats/FloatStat.h"
#include "player_state/jexstats/IntStat.h"
#include "player_state/jexstats/LongStat.h"

namespace Plugins::JexStats {

// The bounds of the numeric stats, for both stores: int, float and 64-bit stats have
// them, any other requested type is CustomStatException, and a stat of another class
// than the requested type's is InvalidCastException.
class StatBounds {
public:
    template <class T>
    static T Min(BaseStat& stat) {
        if constexpr (IsNumeric<T>) {
            return Numeric<T>(stat).Min;
        } else {
            throw CustomStatException(StatType::Of<T>());
        }
    }
    template <class T>
    static T Max(BaseStat& stat) {
        if constexpr (IsNumeric<T>) {
            return Numeric<T>(stat).Max;
        } else {
            throw CustomStatException(StatType::Of<T>());
        }
    }

private:
    template <class T>
    static constexpr bool IsNumeric =
        std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, int64_t>;

    template <class T>
    static auto& Numeric(BaseStat& stat) {
        if constexpr (std::is_same_v<T, int32_t>) {
            return Cast<IntStat>(stat);
        } else if constexpr (std::is_same_v<T, float>) {
            return Cast<FloatStat>(stat);
        } else {
            return Cast<LongStat>(stat);
        }
    }
    template <class TStat>
    static TStat& Cast(BaseStat& stat) {
        auto* typed = dynamic_cast<TStat*>(&stat);
        if (typed == nullptr) {
            throw InvalidCastException();
        }
        return *typed;
    }
};

}  // namespace Plugins::JexStats
