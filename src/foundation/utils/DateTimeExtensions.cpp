/*
 * The argument's type selects the unit: int means seconds, int64_t means milliseconds, so widening
 * a seconds value changes its meaning. For example, int64_t 1500 gives 1.5 seconds past the epoch.
 */
#include "foundation/utils/DateTimeExtensions.h"

namespace BrixelUtils {

using Engine::DateTime;

DateTime DateTimeExtensions::FromUnixTimestamp(int seconds) {
    if (seconds <= 0) {
        return DateTime::MinValue();
    }
    return DateTime::FromUnixSeconds(seconds);
}

DateTime DateTimeExtensions::FromUnixTimestamp(int64_t milliseconds) {
    if (milliseconds <= 0) {
        return DateTime::MinValue();
    }
    return DateTime::FromUnixSeconds(0).AddMilliseconds(static_cast<double>(milliseconds));
}

}  // namespace BrixelUtils
