#pragma once

#include <cstdint>

#include "engine/clock/DateTime.h"

namespace BrixelUtils {

class DateTimeExtensions {
public:
    // 1970-01-01 UTC plus the seconds; the earliest date-time for seconds <= 0.
    static Engine::DateTime FromUnixTimestamp(int seconds);
    // 1970-01-01 UTC plus the milliseconds; the earliest date-time for <= 0.
    static Engine::DateTime FromUnixTimestamp(int64_t milliseconds);
};

}  // namespace BrixelUtils
