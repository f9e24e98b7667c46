/*
 * Keeps a point in time as one count of 100 ns ticks and works out calendar fields from it on
 * demand. Construction and parsing check the fields first, then turn them into a day number and
 * add the time of day; reading a date runs the same day arithmetic backwards. Parsing is one
 * left-to-right pass in which the leading digits and the character after them choose the layout,
 * and bad text gives an empty result. Arithmetic and the factories throw std::out_of_range
 * instead, and the calendar code relies on the count staying between 0 and MaxTicks.
 */
#include "engine/clock/DateTime.h"

#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

namespace Engine {

namespace {

// Must agree with DateTime::UnixEpochTicks, which is the same day count times TicksPerDay.
constexpr int64_t DaysFromYearOneToUnixEpoch = 719'162;

constexpr std::array<std::string_view, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Indexes the table unchecked, so month must already be 1 to 12; IsValidDate tests the month
// before it calls this.
int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Days since 0001-01-01 (H. Hinnant's days_from_civil, shifted from the Unix epoch).
int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day falls at the end. For 1970-01-01 y is 1969, era 4 and yearOfEra 369; dayOfYear is
    // (153 * 10 + 2) / 5 + 0 = 306 and dayOfEra 135080. Then 4 * 146097 + 135080 - 719468 is 0,
    // and the shift gives 719162.
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + DaysFromYearOneToUnixEpoch;
}

int64_t TicksFromParts(int year, int month, int day, int hour, int minute, int second,
                       int64_t fractionTicks) {
    return DaysFromCivil(year, month, day) * DateTime::TicksPerDay +
           ((hour * 60 + minute) * 60 + second) * DateTime::TicksPerSecond + fractionTicks;
}

bool InRange(int64_t ticks) {
    return ticks >= 0 && ticks <= DateTime::MaxTicks;
}

void RequireInRange(int64_t ticks) {
    if (!InRange(ticks)) {
        throw std::out_of_range(
            fmt::format("DateTime: {} ticks is outside 0001-01-01 .. 9999-12-31", ticks));
    }
}

// Reads the date and time texts accepted by DateTime::Parse, left to right.
class DateTimeReader {
public:
    explicit DateTimeReader(std::string_view text) : _text(text) {}

    std::optional<DateTime> Read() {
        SkipSpaces();
        std::optional<int> first = Digits(1, 4);
        if (!first) {
            return std::nullopt;
        }
        // Four digits followed by '-' mean ISO, a '/' means month first, and anything else is
        // tried as a day and month name. The digit count is tested before Accept because Accept
        // consumes the character, and no branch goes back over consumed text.
        if (_digitsRead == 4 && Accept('-')) {
            return ReadIso(*first);
        }
        if (Accept('/')) {
            return ReadSlashed(*first);
        }
        return ReadLongDate(*first);
    }

private:
    struct TimeOfDay {
        int hour = 0;
        int minute = 0;
        int second = 0;
        int64_t fractionTicks = 0;
    };

    std::optional<DateTime> ReadIso(int year) {
        std::optional<int> month = Digits(2, 2);
        if (!month || !Accept('-')) {
            return std::nullopt;
        }
        std::optional<int> day = Digits(2, 2);
        if (!day) {
            return std::nullopt;
        }
        TimeOfDay time;
        DateTimeKind kind = DateTimeKind::Unspecified;
        int64_t offsetTicks = 0;
        if (Accept('T') || Accept(' ')) {
            if (!ReadTime(time)) {
                return std::nullopt;
            }
            if (!ReadZone(kind, offsetTicks)) {
                return std::nullopt;
            }
        }
        return Finish(year, *month, *day, time, kind, offsetTicks);
    }

    std::optional<DateTime> ReadSlashed(int month) {
        std::optional<int> day = Digits(1, 2);
        if (!day || !Accept('/')) {
            return std::nullopt;
        }
        std::optional<int> year = Digits(4, 4);
        if (!year) {
            return std::nullopt;
        }
        return FinishWithOptionalTime(*year, month, *day);
    }

    std::optional<DateTime> ReadLongDate(int day) {
        if (_digitsRead > 2 || !SkipSpaces()) {
            return std::nullopt;
        }
        std::optional<int> month = MonthName();
        if (!month || !SkipSpaces()) {
            return std::nullopt;
        }
        std::optional<int> year = Digits(4, 4);
        if (!year) {
            return std::nullopt;
        }
        return FinishWithOptionalTime(*year, *month, day);
    }

    std::optional<DateTime> FinishWithOptionalTime(int year, int month, int day) {
        TimeOfDay time;
        // The order of the tests matters: trailing spaces alone still count as a date without a
        // time, while text directly after the year, with no space, is left for Finish to refuse.
        if (SkipSpaces() && !AtEnd() && !ReadTime(time)) {
            return std::nullopt;
        }
        return Finish(year, month, day, time, DateTimeKind::Unspecified, 0);
    }

    std::optional<DateTime> Finish(int year, int month, int day, const TimeOfDay& time,
                                   DateTimeKind kind, int64_t offsetTicks) {
        SkipSpaces();
        if (!AtEnd() || !IsValidDate(year, month, day) ||
            !IsValidTime(time.hour, time.minute, time.second)) {
            return std::nullopt;
        }
        // The offset is subtracted because the text gives local time: 14:05+02:00 becomes 12:05
        // UTC. That can step outside the calendar, as 0001-01-01T00:00+01:00 gives -36,000,000,000
        // ticks, so the range is checked here to return nothing where FromTicks would throw.
        const int64_t ticks = TicksFromParts(year, month, day, time.hour, time.minute, time.second,
                                             time.fractionTicks) -
                              offsetTicks;
        if (!InRange(ticks)) {
            return std::nullopt;
        }
        return DateTime::FromTicks(ticks, kind);
    }

    // H:mm, H:mm:ss or H:mm:ss.fffffff (further fraction digits are dropped).
    bool ReadTime(TimeOfDay& time) {
        std::optional<int> hour = Digits(1, 2);
        if (!hour || !Accept(':')) {
            return false;
        }
        std::optional<int> minute = Digits(2, 2);
        if (!minute) {
            return false;
        }
        time.hour = *hour;
        time.minute = *minute;
        if (!Accept(':')) {
            return true;
        }
        std::optional<int> second = Digits(2, 2);
        if (!second) {
            return false;
        }
        time.second = *second;
        if (!Accept('.')) {
            return true;
        }
        // Each digit is worth a tenth of the one before, so .5 adds 5 * 1,000,000 = 5,000,000
        // ticks. After the seventh digit scale is 1, and the next division makes it 0, so further
        // digits are consumed but add nothing. A point with no digit after it fails.
        int64_t scale = DateTime::TicksPerSecond;
        bool any = false;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(_text[_pos]))) {
            scale /= 10;
            time.fractionTicks += (_text[_pos] - '0') * scale;
            ++_pos;
            any = true;
        }
        return any;
    }

    // Z, +HH:mm, -HH:mm, +HHmm or nothing.
    bool ReadZone(DateTimeKind& kind, int64_t& offsetTicks) {
        if (Accept('Z') || Accept('z')) {
            kind = DateTimeKind::Utc;
            return true;
        }
        int sign = 0;
        if (Accept('+')) {
            sign = 1;
        } else if (Accept('-')) {
            sign = -1;
        } else {
            return true;
        }
        // Hours and minutes may come as one run: 0530 is read as 530 and split into 5 and 30, with
        // minutes taken before hours is overwritten. Two digits need a colon and two more, so +05
        // alone fails, and three digits are refused.
        std::optional<int> hours = Digits(2, 4);
        if (!hours || _digitsRead == 3) {
            return false;
        }
        std::optional<int> minutes;
        if (_digitsRead == 4) {
            minutes = *hours % 100;
            hours = *hours / 100;
        } else if (Accept(':')) {
            minutes = Digits(2, 2);
        }
        if (!minutes || *hours > 14 || *minutes > 59) {
            return false;
        }
        kind = DateTimeKind::Utc;
        offsetTicks = sign * (*hours * 60 + *minutes) * 60 * DateTime::TicksPerSecond;
        return true;
    }

    // Full English month names or their first three letters, any case.
    std::optional<int> MonthName() {
        size_t end = _pos;
        while (end < _text.size() && std::isalpha(static_cast<unsigned char>(_text[end]))) {
            ++end;
        }
        // The whole run of letters is compared, so Dec and December match but Sept does not. The
        // position moves only on a match.
        const std::string_view word = _text.substr(_pos, end - _pos);
        for (size_t i = 0; i < MonthNames.size(); ++i) {
            const std::string_view name = MonthNames[i];
            if (EqualsIgnoringCase(word, name) ||
                (word.size() == 3 && EqualsIgnoringCase(word, name.substr(0, 3)))) {
                _pos = end;
                return static_cast<int>(i) + 1;
            }
        }
        return std::nullopt;
    }

    static bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i]))) {
                return false;
            }
        }
        return true;
    }

    // Takes at most maxCount digits and fails when fewer than minCount were found or another digit
    // follows, so a longer number is never cut short: Digits(4, 4) refuses 20261. _digitsRead is
    // set on failure too, and each call overwrites it, so callers must look at it before they read
    // the next number. The digits stay consumed either way.
    std::optional<int> Digits(int minCount, int maxCount) {
        int value = 0;
        int count = 0;
        while (count < maxCount && !AtEnd() &&
               std::isdigit(static_cast<unsigned char>(_text[_pos]))) {
            value = value * 10 + (_text[_pos] - '0');
            ++_pos;
            ++count;
        }
        _digitsRead = count;
        if (count < minCount ||
            (!AtEnd() && std::isdigit(static_cast<unsigned char>(_text[_pos])))) {
            return std::nullopt;
        }
        return value;
    }

    bool Accept(char c) {
        if (!AtEnd() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }

    // True when at least one space was skipped.
    bool SkipSpaces() {
        const size_t start = _pos;
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(_text[_pos]))) {
            ++_pos;
        }
        return _pos > start;
    }

    bool AtEnd() const { return _pos >= _text.size(); }

    std::string_view _text;
    size_t _pos = 0;
    int _digitsRead = 0;
};

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : _kind(kind) {
    if (!IsValidDate(year, month, day) || !IsValidTime(hour, minute, second) || millisecond < 0 ||
        millisecond > 999) {
        throw std::out_of_range(
            fmt::format("DateTime: {:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} "
                        "is not a valid date and time",
                        year, month, day, hour, minute, second, millisecond));
    }
    _ticks =
        TicksFromParts(year, month, day, hour, minute, second, millisecond * TicksPerMillisecond);
}

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind) {
    RequireInRange(ticks);
    DateTime result;
    result._ticks = ticks;
    result._kind = kind;
    return result;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    // Compares in seconds, before multiplying, because a large argument times TicksPerSecond would
    // overflow 64 bits. The accepted range runs from -62,135,596,800, which is tick 0, to
    // 253,402,300,799, the last second of 9999.
    if (seconds > (MaxTicks - UnixEpochTicks) / TicksPerSecond ||
        seconds < -UnixEpochTicks / TicksPerSecond) {
        throw std::out_of_range(fmt::format("DateTime: Unix second {} is out of range", seconds));
    }
    return FromTicks(UnixEpochTicks + seconds * TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds) {
    if (milliseconds > (MaxTicks - UnixEpochTicks) / TicksPerMillisecond ||
        milliseconds < -UnixEpochTicks / TicksPerMillisecond) {
        throw std::out_of_range(
            fmt::format("DateTime: Unix millisecond {} is out of range", milliseconds));
    }
    return FromTicks(UnixEpochTicks + milliseconds * TicksPerMillisecond, DateTimeKind::Utc);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    return DateTimeReader(text).Read();
}

DateTime::Civil DateTime::CivilDate() const {
    // H. Hinnant's civil_from_days, on days since the Unix epoch.
    const int64_t z = _ticks / TicksPerDay - DaysFromYearOneToUnixEpoch + 719468;
    // Undoes DaysFromCivil. For 1970-01-01 z is 719468, so era is 4, dayOfEra 135080, yearOfEra
    // 369 and dayOfYear 306. mp counts months from March: (5 * 306 + 2) / 153 = 10 becomes
    // January, the day is 306 - 306 + 1 = 1, and the year goes up by one to 1970 because the
    // March-based year began in 1969.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only on the final day
    // of an era: 146096 gives 145999 / 365 = 399, where 146000 would give 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int DateTime::Year() const {
    return CivilDate().year;
}
int DateTime::Month() const {
    return CivilDate().month;
}
int DateTime::Day() const {
    return CivilDate().day;
}
int DateTime::Hour() const {
    return static_cast<int>(TimeOfDayTicks() / (3600 * TicksPerSecond));
}
int DateTime::Minute() const {
    return static_cast<int>(TimeOfDayTicks() / (60 * TicksPerSecond) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(TimeOfDayTicks() / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(TimeOfDayTicks() / TicksPerMillisecond % 1000);
}

DateTime DateTime::Date() const {
    return FromTicks(_ticks - TimeOfDayTicks(), _kind);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Tests the room left before adding, so a large positive step cannot overflow the sum.
    if ((ticks > 0 && _ticks > MaxTicks - ticks) || (ticks < 0 && _ticks < -ticks)) {
        throw std::out_of_range(
            fmt::format("DateTime: adding {} ticks leaves the representable range", ticks));
    }
    return FromTicks(_ticks + ticks, _kind);
}

DateTime DateTime::AddScaled(double value, double ticksPerUnit) const {
    const double ticks = std::round(value * ticksPerUnit);
    // Written as a negated <= so that NaN, which fails the comparison, also throws. It has to come
    // before the cast, since converting a double too large for int64_t is undefined. MaxTicks is
    // itself rounded as a double, so AddTicks makes the exact check.
    if (!(std::fabs(ticks) <= static_cast<double>(MaxTicks))) {
        throw std::out_of_range(
            fmt::format("DateTime: adding {} ticks leaves the representable range", ticks));
    }
    return AddTicks(static_cast<int64_t>(ticks));
}

DateTime DateTime::AddSeconds(double seconds) const {
    return AddScaled(seconds, static_cast<double>(TicksPerSecond));
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    return AddScaled(milliseconds, static_cast<double>(TicksPerMillisecond));
}

DateTime DateTime::AddDays(double days) const {
    return AddScaled(days, static_cast<double>(TicksPerDay));
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    // Negative when the other point is later. Above 2^53 ticks, about 28.5 years, a double no
    // longer holds every tick exactly.
    return static_cast<double>(TicksSince(earlier)) / static_cast<double>(TicksPerSecond);
}

double DateTime::DaysSince(const DateTime& earlier) const {
    return static_cast<double>(TicksSince(earlier)) / static_cast<double>(TicksPerDay);
}

DateTime DateTime::ToUtc() const {
    if (_kind == DateTimeKind::Utc) {
        return *this;
    }
    const Civil civil = CivilDate();
    std::tm local{};
    local.tm_year = civil.year - 1900;
    local.tm_mon = civil.month - 1;
    local.tm_mday = civil.day;
    local.tm_hour = Hour();
    local.tm_min = Minute();
    local.tm_sec = Second();
    // A negative value leaves it to mktime to work out whether daylight saving applies at that
    // local time.
    local.tm_isdst = -1;
    const std::time_t unixSeconds = std::mktime(&local);
    // std::tm holds whole seconds only, so the ticks below a second are added back.
    const int64_t ticks = UnixEpochTicks + static_cast<int64_t>(unixSeconds) * TicksPerSecond +
                          TimeOfDayTicks() % TicksPerSecond;
    RequireInRange(ticks);
    return FromTicks(ticks, DateTimeKind::Utc);
}

// Drops fractions of a second and the kind, so parsing the text again gives an Unspecified value
// on the whole second.
std::string DateTime::ToGeneralString() const {
    const Civil civil = CivilDate();
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", civil.month, civil.day, civil.year,
                       Hour(), Minute(), Second());
}

std::string DateTime::ToLongDateString() const {
    const Civil civil = CivilDate();
    return fmt::format("{:02} {} {:04}", civil.day, MonthNames[civil.month - 1], civil.year);
}

}  // namespace Engine
