#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/clock/DateTimeKind.h"

namespace Engine {

// A point in time counted in ticks of 100 ns since 0001-01-01 00:00:00 of the
// proleptic Gregorian calendar, up to the end of the year 9999, with a kind.
// Comparison looks at the ticks only, whatever the kinds.
// Arithmetic that would leave the representable range throws std::out_of_range.
class DateTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;
    static constexpr int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;
    static constexpr int64_t UnixEpochTicks = 719'162 * TicksPerDay;

    // 0001-01-01 00:00:00, unspecified kind.
    constexpr DateTime() = default;
    // Throws std::out_of_range for a date or time of day that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return FromTicks(MaxTicks); }
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Seconds and milliseconds since 1970-01-01 00:00:00 UTC; the result is UTC.
    static DateTime FromUnixSeconds(int64_t seconds);
    static DateTime FromUnixMilliseconds(int64_t milliseconds);

    // Culture-invariant parse of the texts this system writes and reads: the long date
    // ("23 December 2026", also with an abbreviated month), the general format
    // ("12/23/2026 14:05:09", time optional) and ISO-8601 ("2026-12-23T14:05:09.5Z",
    // time and zone optional). A text with a zone or offset yields UTC; others are
    // unspecified. Anything else, or a date that does not exist, yields nothing.
    static std::optional<DateTime> Parse(std::string_view text);

    int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // Midnight of the same day, same kind.
    DateTime Date() const;
    DateTime AddTicks(int64_t ticks) const;
    // Fractions are rounded to the nearest tick.
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddDays(double days) const;

    // This point minus an earlier one.
    int64_t TicksSince(const DateTime& earlier) const { return _ticks - earlier._ticks; }
    double SecondsSince(const DateTime& earlier) const;
    double DaysSince(const DateTime& earlier) const;

    // UTC stays as it is; local and unspecified values are read as local time of the
    // system's time zone.
    DateTime ToUtc() const;

    // General format "G" of the invariant culture: "MM/dd/yyyy HH:mm:ss".
    std::string ToGeneralString() const;
    // Long date of the en-GB culture, date only: "dd MMMM yyyy" ("03 January 2026").
    std::string ToLongDateString() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a._ticks == b._ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a._ticks <=> b._ticks;
    }

private:
    struct Civil {
        int year;
        int month;
        int day;
    };
    Civil CivilDate() const;
    int64_t TimeOfDayTicks() const { return _ticks % TicksPerDay; }
    DateTime AddScaled(double value, double ticksPerUnit) const;

    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace Engine
