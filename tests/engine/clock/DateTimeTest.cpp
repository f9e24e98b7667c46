/*
 * Checks reading, writing and calculating with calendar times, and a process-wide UTC clock that
 * can be held at a fixed time. Equality compares the moment alone and ignores the kind, so tests
 * that care about the kind check it separately. Text that cannot be read gives an empty result,
 * while a value outside the years 1 to 9999 throws. Two tests change state shared by the whole
 * process, the TZ variable and the fixed clock, and put it back before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/clock/DateTime.h"
#include "engine/clock/UtcClock.h"
#include "engine/core/StaticState.h"
#include "support/CaseNames.h"

using Engine::DateTime;
using Engine::DateTimeKind;

namespace {

// An empty expected value means that the text must be refused.
struct ParseCase {
    const char* text;
    std::optional<DateTime> expected;
};

// GoogleTest finds this by its name and parameter types and uses it when it prints a case; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class DateTimeParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DateTimeParse, ReadsTheAcceptedForms) {
    const ParseCase& c = GetParam();
    const std::optional<DateTime> parsed = DateTime::Parse(c.text);
    // This has to be an ASSERT: it leaves the test on a mismatch, so the expected value below is
    // not read when it is empty.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
        // Ticks and kind are compared apart because == would accept a UTC value where a value of
        // another kind is expected.
        EXPECT_EQ(parsed->Ticks(), c.expected->Ticks()) << c.text;
        EXPECT_EQ(parsed->Kind(), c.expected->Kind()) << c.text;
    }
}

// Used in the rows whose text ends in Z or an offset and is accepted; the other accepted rows
// expect the kind that DateTime has when none is given.
const DateTimeKind Z = DateTimeKind::Utc;

// Slashed dates put the month first, so 1/2/2026 is 2 January and 31/12/2026 is refused for its
// month 31. An offset is subtracted to reach UTC: 14:05:09+02:00 becomes 12:05:09, and 00:30 with
// -0100 becomes 01:30. The fraction .25 means 250 milliseconds. The first moment of year 1 with
// +01:00 is refused because its UTC time would lie an hour before the smallest value.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateTimeParse,
    testing::Values(ParseCase{"23 December 2026", DateTime(2026, 12, 23)},
                    ParseCase{"03 January 2026", DateTime(2026, 1, 3)},
                    ParseCase{"3 jan 2026", DateTime(2026, 1, 3)},
                    ParseCase{"  29 February 2024 ", DateTime(2024, 2, 29)},
                    ParseCase{"12/23/2026 14:05:09", DateTime(2026, 12, 23, 14, 5, 9)},
                    ParseCase{"1/2/2026", DateTime(2026, 1, 2)},
                    ParseCase{"01/02/2026 7:30", DateTime(2026, 1, 2, 7, 30)},
                    ParseCase{"2026-12-23", DateTime(2026, 12, 23)},
                    ParseCase{"2026-12-23T14:05:09", DateTime(2026, 12, 23, 14, 5, 9)},
                    ParseCase{"2026-12-23T14:05:09.25Z", DateTime(2026, 12, 23, 14, 5, 9, 250, Z)},
                    ParseCase{"2026-12-23 14:05:09+02:00", DateTime(2026, 12, 23, 12, 5, 9, 0, Z)},
                    ParseCase{"2026-12-23T00:30:00-0100", DateTime(2026, 12, 23, 1, 30, 0, 0, Z)},
                    ParseCase{"0001-01-01T00:00:00", DateTime::MinValue()},
                    ParseCase{"29 February 2025", std::nullopt},
                    ParseCase{"31/12/2026", std::nullopt}, ParseCase{"2026-13-01", std::nullopt},
                    ParseCase{"2026-12-23T24:00:00", std::nullopt},
                    ParseCase{"23 Decembre 2026", std::nullopt},
                    ParseCase{"23 December 2026 garbage", std::nullopt},
                    ParseCase{"0001-01-01T00:00:00+01:00", std::nullopt},
                    ParseCase{"", std::nullopt}, ParseCase{"1.4", std::nullopt}),
    TestSupport::NamedBy([](const ParseCase& c) { return c.text; }));

TEST(DateTime, FormatsAndParsesBackTheStoredForms) {
    // The values hold whole seconds because the general form writes no fraction, so one with
    // milliseconds would not come back equal. The long form drops the time of day and is therefore
    // compared with the date alone. A failed parse is an empty optional, which equals no value, so
    // it fails these checks too.
    const DateTime cases[] = {DateTime(2026, 12, 23, 14, 5, 9), DateTime(2026, 1, 3),
                              DateTime::MinValue(), DateTime(9999, 12, 31, 23, 59, 59)};
    for (const DateTime& value : cases) {
        EXPECT_EQ(DateTime::Parse(value.ToGeneralString()), value) << value.ToGeneralString();
        EXPECT_EQ(DateTime::Parse(value.ToLongDateString()), value.Date())
            << value.ToLongDateString();
    }
    EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9).ToGeneralString(), "12/23/2026 14:05:09");
    EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9).ToLongDateString(), "23 December 2026");
    EXPECT_EQ(DateTime(2026, 1, 3).ToLongDateString(), "03 January 2026");
    EXPECT_EQ(DateTime::MinValue().ToGeneralString(), "01/01/0001 00:00:00");
}

TEST(DateTime, UnixConversions) {
    const DateTime day = DateTime::FromUnixSeconds(86400);
    EXPECT_EQ(day, DateTime(1970, 1, 2));
    EXPECT_EQ(day.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(86'400'500), DateTime(1970, 1, 2, 0, 0, 0, 500));
    EXPECT_EQ(DateTime::FromUnixSeconds(2147483647).ToGeneralString(), "01/19/2038 03:14:07");
    // This count of seconds is the very first moment of year 1, so one second less must throw
    // instead of wrapping or being clamped.
    EXPECT_EQ(DateTime::FromUnixSeconds(-62135596800), DateTime::MinValue());
    EXPECT_THROW(DateTime::FromUnixSeconds(-62135596801), std::out_of_range);
    // The largest 64-bit count lies far beyond the year 9999; it must be caught before scaling it
    // could overflow.
    EXPECT_THROW(DateTime::FromUnixMilliseconds(INT64_MAX), std::out_of_range);
}

TEST(DateTime, MinValueAndCalendarFields) {
    const DateTime min = DateTime::MinValue();
    EXPECT_EQ(min.Ticks(), 0);
    EXPECT_EQ(min.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(min.Year(), 1);
    EXPECT_EQ(min.Month(), 1);
    EXPECT_EQ(min.Day(), 1);
    EXPECT_EQ(DateTime(), min);

    const DateTime t(2024, 2, 29, 23, 59, 58, 999);
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 2);
    EXPECT_EQ(t.Day(), 29);
    EXPECT_EQ(t.Hour(), 23);
    EXPECT_EQ(t.Minute(), 59);
    EXPECT_EQ(t.Second(), 58);
    EXPECT_EQ(t.Millisecond(), 999);
    EXPECT_EQ(DateTime::MaxValue().ToGeneralString(), "12/31/9999 23:59:59");
    // 2025 is not a leap year. The constructor throws for such a day, whereas parsing the same
    // date as text returns an empty result.
    EXPECT_THROW(DateTime(2025, 2, 29), std::out_of_range);
    EXPECT_THROW(min.AddSeconds(-1), std::out_of_range);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
}

TEST(DateTime, ArithmeticAndComparison) {
    const DateTime start(2026, 12, 31, 23, 59, 59, 0, DateTimeKind::Utc);
    const DateTime later = start.AddSeconds(1.5);
    // One and a half seconds carry through every field up to the year: 23:59:59 on 31 December
    // 2026 becomes half a second past midnight in 2027.
    EXPECT_EQ(later, DateTime(2027, 1, 1, 0, 0, 0, 500));
    EXPECT_EQ(later.Kind(), DateTimeKind::Utc);
    EXPECT_DOUBLE_EQ(later.SecondsSince(start), 1.5);
    EXPECT_DOUBLE_EQ(start.SecondsSince(later), -1.5);
    EXPECT_EQ(start.AddMilliseconds(250).Millisecond(), 250);
    // 2026 has 365 days, so going back that many lands on the same day of the year before.
    EXPECT_EQ(start.AddDays(-365), DateTime(2025, 12, 31, 23, 59, 59));
    EXPECT_DOUBLE_EQ(start.AddDays(2.5).DaysSince(start), 2.5);
    EXPECT_EQ(start.Date(), DateTime(2026, 12, 31));
    EXPECT_EQ(start.Date().Kind(), DateTimeKind::Utc);
    EXPECT_LT(start, later);
    EXPECT_GT(later, start);
}

TEST(DateTime, ToUtcReadsLocalTimeInTheSystemZone) {
    const char* previous = std::getenv("TZ");
    // The text is copied because the pointer from getenv may no longer be valid after setenv.
    // Later on, the pointer only tells whether the variable was set at all.
    const std::string saved = previous ? previous : "";
    setenv("TZ", "UTC-2", 1);  // POSIX spelling of two hours east of Greenwich
    // The C library reads TZ again here; the same call is needed after the variable is restored.
    tzset();
    const DateTime local(2026, 6, 1, 12, 0, 0, 0, DateTimeKind::Local);
    const DateTime utc = local.ToUtc();
    const DateTime unspecified = DateTime(2026, 6, 1, 12, 0, 0).ToUtc();
    // Both conversions are done by now, so the zone is restored before any check runs. A variable
    // that was not set is removed rather than set to empty text, which would be a different
    // setting.
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(utc, DateTime(2026, 6, 1, 10, 0, 0));
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    // A time of no stated kind is read as local time, so noon two hours east of Greenwich is 10:00
    // UTC for it as well.
    EXPECT_EQ(unspecified, utc);
    const DateTime alreadyUtc(2026, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(alreadyUtc.ToUtc(), alreadyUtc);
}

TEST(UtcClock, FixedClockMovesOnlyWhenAdvanced) {
    const DateTime before = Engine::UtcClock::Now();
    EXPECT_EQ(before.Kind(), DateTimeKind::Utc);
    EXPECT_GT(before, DateTime(2020, 1, 1));

    const DateTime fixed(2026, 12, 23, 10, 0, 0, 0, DateTimeKind::Utc);
    Engine::UtcClock::SetFixed(fixed);
    EXPECT_EQ(Engine::UtcClock::Now(), fixed);
    Engine::UtcClock::Advance(90);
    EXPECT_EQ(Engine::UtcClock::Now(), DateTime(2026, 12, 23, 10, 1, 30));

    // The fixed time belongs to the whole process, so it must be released or later tests would
    // read it too. Afterwards the real clock is back and cannot be behind the reading taken at the
    // start.
    Engine::StaticState::ResetAll();
    EXPECT_FALSE(Engine::UtcClock::IsFixed());
    EXPECT_GE(Engine::UtcClock::Now(), before);
}

}  // namespace
