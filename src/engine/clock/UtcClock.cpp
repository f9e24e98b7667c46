/*
 * Answers the current UTC time from one optional fixed value, and from the platform clock while
 * that value is empty. Setting, advancing and releasing all change that single value.
 */
#include "engine/clock/UtcClock.h"

#include <chrono>
#include <optional>

#include "engine/core/StaticState.h"
#include "engine/platform/Platform.h"

namespace Engine {

namespace {

std::optional<DateTime>& Fixed() {
    static std::optional<DateTime> fixed;
    return fixed;
}

const bool kUtcClockReset = StaticState::RegisterReset([] { UtcClock::Release(); });

DateTime SystemNow() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, DateTime::TicksPerSecond>>;
    const auto sinceEpoch =
        std::chrono::duration_cast<Ticks>(Platform::Current().UtcNow().time_since_epoch());
    return DateTime::FromTicks(DateTime::UnixEpochTicks + sinceEpoch.count(), DateTimeKind::Utc);
}

}  // namespace

DateTime UtcClock::Now() {
    return Fixed() ? *Fixed() : SystemNow();
}

void UtcClock::SetFixed(DateTime now) {
    Fixed() = now;
}

void UtcClock::Advance(double seconds) {
    // Now() already returns the fixed time if there is one, so steps add up: advancing by 5 and
    // then 10 seconds moves the clock by 15.
    Fixed() = Now().AddSeconds(seconds);
}

void UtcClock::Release() {
    Fixed().reset();
}

bool UtcClock::IsFixed() {
    return Fixed().has_value();
}

}  // namespace Engine
