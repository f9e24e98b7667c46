#pragma once

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "player_state/jexstats/BaseStat.h"

namespace Plugins::JexStats {

// A number kept within [Min, Max] on Set; what the constructor or the stored value gives
// is taken as it is. The int, float and 64-bit stats are this with their value type.
template <class TValue>
class BoundedStat : public BaseStat {
public:
    BoundedStat(TValue min, TValue max, TValue current) : Min(min), Max(max), Current(current) {}

    const StatType& GetStatType() const override { return StatType::Of<TValue>(); }

    TValue Min;
    TValue Max;
    TValue Current;

protected:
    std::any GetBoxed(const StatType& type) override {
        ValidateType(type);
        return Current;
    }

    bool SetBoxed(const StatType& type, std::any value) override {
        ValidateType(type);
        const TValue clamped = Clamp(std::any_cast<TValue>(value));
        if (!Differs(clamped)) {
            return false;
        }
        Current = clamped;
        SetIsDirty(true);
        return true;
    }

private:
    TValue Clamp(TValue value) const {
        if constexpr (std::is_same_v<TValue, int64_t>) {
            return std::min(Max, std::max(Min, value));
        } else {
            return value < Min ? Min : (value > Max ? Max : value);
        }
    }
    // A float counts as changed by any difference at all (the smallest positive float);
    // NaN never does.
    bool Differs(TValue value) const {
        if constexpr (std::is_floating_point_v<TValue>) {
            return std::fabs(value - Current) >= std::numeric_limits<TValue>::denorm_min();
        } else {
            return value != Current;
        }
    }
};

}  // namespace Plugins::JexStats
