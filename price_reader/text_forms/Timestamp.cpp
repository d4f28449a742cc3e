#include "price_reader/text_forms/Timestamp.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "price_reader/text_forms/Digits.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/TimeZones.h"

namespace price_reader {

namespace {

constexpr std::int64_t MsPerSecond = 1000;
constexpr std::int64_t MsPerMinute = 60 * MsPerSecond;
constexpr std::int64_t MsPerHour = 60 * MsPerMinute;
static_assert(MsPerDay == 24 * MsPerHour);

// Reads left to right through one text.
struct Cursor {
    std::string_view Text;
    std::size_t At = 0;

    bool Done() const { return At >= Text.size(); }
    char Peek() const { return Done() ? '\0' : Text[At]; }
    bool Take(char c) {
        if (Peek() != c) {
            return false;
        }
        ++At;
        return true;
    }
    // A run of digits, at most `most` of them; its value and length.
    std::size_t Digits(std::int64_t& value, std::size_t most = 18) {
        value = 0;
        std::size_t count = 0;
        while (count < most && IsDigit(Peek())) {
            value = value * 10 + (Text[At++] - '0');
            ++count;
        }
        return count;
    }
};

std::optional<std::int64_t> DaysOf(std::int64_t year, std::int64_t month, std::int64_t day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The run of letters at the cursor, taken.
std::string_view TakeLetters(Cursor& cursor) {
    const std::size_t start = cursor.At;
    while (IsLetter(cursor.Peek())) {
        ++cursor.At;
    }
    return cursor.Text.substr(start, cursor.At - start);
}

// Letters against a name, case blind; no copy, since dates are read row by row.
bool SameLetters(std::string_view letters, std::string_view name) {
    return letters.size() == name.size() &&
           std::equal(letters.begin(), letters.end(), name.begin(), [](char a, char b) { return (a | 0x20) == (b | 0x20); });
}

// A two-digit year: 69 to 99 are 1969 to 1999, 00 to 68 are 2000 to 2068, the
// pivot of the C library's %y.
std::int64_t CenturyOf(std::int64_t year) { return year >= 69 ? 1900 + year : 2000 + year; }

// A year of four digits, or of two.
std::optional<std::int64_t> ReadYear(Cursor& cursor) {
    std::int64_t year = 0;
    const std::size_t length = cursor.Digits(year, 4);
    if (IsDigit(cursor.Peek()) || (length != 2 && length != 4)) {
        return std::nullopt;
    }
    if (length == 4) {
        return year;
    }
    return CenturyOf(year);
}

// An English month name, in full or in its first three letters (and Sept).
std::optional<std::int64_t> ReadMonthName(Cursor& cursor) {
    static constexpr std::array<std::string_view, 12> Names{"january", "february", "march",     "april",
                                                            "may",     "june",     "july",      "august",
                                                            "september", "october", "november", "december"};
    const std::string_view word = TakeLetters(cursor);
    for (std::size_t month = 0; month < Names.size(); ++month) {
        if (SameLetters(word, Names[month]) || SameLetters(word, Names[month].substr(0, 3)) ||
            (month == 8 && SameLetters(word, "sept"))) {
            return static_cast<std::int64_t>(month) + 1;
        }
    }
    return std::nullopt;
}

bool TakeAny(Cursor& cursor, std::string_view characters) {
    if (cursor.Done() || characters.find(cursor.Peek()) == std::string_view::npos) {
        return false;
    }
    ++cursor.At;
    return true;
}

// 02-Jan-2024, 2 January 2024, 02.Jan.24: the day, then the month's name.
std::optional<std::int64_t> ReadDayThenMonthName(Cursor& cursor, std::int64_t day) {
    const std::optional<std::int64_t> month = ReadMonthName(cursor);
    if (!month || !TakeAny(cursor, "-/. ")) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> year = ReadYear(cursor);
    return year ? DaysOf(*year, *month, day) : std::nullopt;
}

// Jan 02, 2024, January 2 2024, Jan-02-2024: the month's name, then the day.
std::optional<std::int64_t> ReadMonthNameFirst(Cursor& cursor) {
    const std::optional<std::int64_t> month = ReadMonthName(cursor);
    std::int64_t day = 0;
    if (!month || !TakeAny(cursor, "-/. ") || cursor.Digits(day, 2) == 0) {
        return std::nullopt;
    }
    cursor.Take(',');
    if (!TakeAny(cursor, "-/. ")) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> year = ReadYear(cursor);
    return year ? DaysOf(*year, *month, day) : std::nullopt;
}

struct LeadingPair {
    std::int64_t First;
    std::int64_t Second;
    char Separator;
};

// The two numbers before the year in a date such as 01/05/2024 or 01/05/24.
std::optional<LeadingPair> YearLastPair(Cursor& cursor) {
    std::int64_t first = 0;
    std::int64_t second = 0;
    const std::size_t firstLength = cursor.Digits(first, 2);
    const char separator = cursor.Peek();
    if (firstLength == 0 || IsDigit(separator) || (separator != '/' && separator != '-' && separator != '.')) {
        return std::nullopt;
    }
    cursor.Take(separator);
    if (cursor.Digits(second, 2) == 0 || !cursor.Take(separator)) {
        return std::nullopt;
    }
    return LeadingPair{first, second, separator};
}

// The date at the cursor, in days since 1970-01-01.
std::optional<std::int64_t> ReadDate(Cursor& cursor, DayMonthOrder order) {
    if (IsLetter(cursor.Peek())) {
        return ReadMonthNameFirst(cursor);
    }
    const std::size_t start = cursor.At;
    std::int64_t first = 0;
    const std::size_t length = cursor.Digits(first);
    if (length == 8) {
        return DaysOf(first / 10000, first / 100 % 100, first % 100);
    }
    if (length == 4) {
        const char separator = cursor.Peek();
        std::int64_t month = 0;
        std::int64_t day = 0;
        if ((separator != '-' && separator != '/' && separator != '.') || !cursor.Take(separator) ||
            cursor.Digits(month, 2) == 0 || !cursor.Take(separator) || cursor.Digits(day, 2) == 0) {
            return std::nullopt;
        }
        return DaysOf(first, month, day);
    }
    if (length <= 2 && length > 0 && TakeAny(cursor, "-/. ") && IsLetter(cursor.Peek())) {
        return ReadDayThenMonthName(cursor, first);
    }
    cursor.At = start;
    const std::optional<LeadingPair> pair = YearLastPair(cursor);
    const std::size_t yearStart = cursor.At;
    const std::optional<std::int64_t> year = pair ? ReadYear(cursor) : std::nullopt;
    if (!year) {
        return std::nullopt;
    }
    if (order == DayMonthOrder::YearFirst && pair->First < 100 && cursor.At - yearStart == 2) {
        return DaysOf(CenturyOf(pair->First), pair->Second, *year % 100);
    }
    const bool dayFirst = pair->Separator == '.' || order == DayMonthOrder::DayFirst;
    return dayFirst ? DaysOf(*year, pair->Second, pair->First) : DaysOf(*year, pair->First, pair->Second);
}

// A fraction of a second after one of `points`, in milliseconds (digits past
// the third cut off): 0 when there is none, none when no digit follows.
std::optional<std::int64_t> ReadFraction(Cursor& cursor, std::string_view points) {
    if (!TakeAny(cursor, points)) {
        return 0;
    }
    std::int64_t fraction = 0;
    const std::size_t length = cursor.Digits(fraction, 9);
    if (length == 0 || IsDigit(cursor.Peek())) {
        return std::nullopt;
    }
    for (std::size_t i = length; i < 3; ++i) {
        fraction *= 10;
    }
    for (std::size_t i = 3; i < length; ++i) {
        fraction /= 10;
    }
    return fraction;
}

// AM or PM after a 12-hour time, case blind; the hours on the 24-hour clock.
std::optional<std::int64_t> ReadMeridiem(Cursor& cursor, std::int64_t hours) {
    const std::size_t start = cursor.At;
    while (cursor.Take(' ')) {
    }
    const char half = static_cast<char>(cursor.Peek() | 0x20);
    if ((half != 'a' && half != 'p') || cursor.At + 1 >= cursor.Text.size() ||
        (cursor.Text[cursor.At + 1] | 0x20) != 'm' ||
        (cursor.At + 2 < cursor.Text.size() && IsLetter(cursor.Text[cursor.At + 2]))) {
        cursor.At = start;
        return hours;
    }
    cursor.At += 2;
    if (hours < 1 || hours > 12) {
        return std::nullopt;
    }
    return hours % 12 + (half == 'p' ? 12 : 0);
}

// +HH:MM, +HHMM or +HH (or +H after UTC or GMT, which write UTC+2), east of
// UTC as written.
std::optional<WrittenZone> ReadOffset(Cursor& cursor, std::size_t leastHourDigits) {
    const char sign = cursor.Peek();
    if (sign != '+' && sign != '-') {
        return std::nullopt;
    }
    ++cursor.At;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    if (cursor.Digits(hours, 2) < leastHourDigits || hours > 14) {
        return std::nullopt;
    }
    cursor.Take(':');
    if (!cursor.Done() && (cursor.Digits(minutes, 2) != 2 || minutes > 59)) {
        return std::nullopt;
    }
    const auto offset = static_cast<WrittenZone>(hours * 60 + minutes);
    return sign == '+' ? offset : static_cast<WrittenZone>(-offset);
}

// A zone word that did not read, kept for the words of the refusal.
struct ZoneFailure {
    std::string_view Word;
    std::optional<std::int64_t> Local;
    ZoneLookup Lookup;
};

// A zone written as a word: UTC or GMT, alone or with an offset (GMT+0200 is
// UTC+02:00, the sign as written), an abbreviation, a name of the database.
std::optional<WrittenZone> ReadZoneWord(std::string_view word, std::optional<std::int64_t> local,
                                        ZoneFailure* failure) {
    const std::string_view prefix = word.substr(0, 3);
    if (SameLetters(prefix, "UTC") || SameLetters(prefix, "GMT")) {
        if (word.size() == 3) {
            return UtcZone;
        }
        Cursor offset{word.substr(3)};
        const std::optional<WrittenZone> zone = ReadOffset(offset, 1);
        if (zone && offset.Done()) {
            return zone;
        }
    }
    ZoneLookup lookup = LookUpZone(word, local);
    if (lookup.Outcome == ZoneOutcome::Offset) {
        return static_cast<WrittenZone>(lookup.Minutes);
    }
    if (failure != nullptr) {
        *failure = ZoneFailure{word, local, std::move(lookup)};
    }
    return std::nullopt;
}

// The zone after a time of day, to the end of the text: none, Z, an offset or
// a word. `local` is the time on the file's clock, or none for a time of day
// whose date is not known.
std::optional<WrittenZone> ReadZoneToEnd(Cursor& cursor, std::optional<std::int64_t> local, ZoneFailure* failure) {
    while (cursor.Take(' ')) {
    }
    if (cursor.Done()) {
        return NoZone;
    }
    if (cursor.Take('Z') || cursor.Take('z')) {
        return cursor.Done() ? std::optional<WrittenZone>(UtcZone) : std::nullopt;
    }
    if (!IsLetter(cursor.Peek())) {
        const std::optional<WrittenZone> offset = ReadOffset(cursor, 2);
        return offset && cursor.Done() ? offset : std::nullopt;
    }
    std::string_view word = cursor.Text.substr(cursor.At);
    word = word.substr(0, word.find_last_not_of(' ') + 1);
    cursor.At = cursor.Text.size();
    return ReadZoneWord(word, local, failure);
}

// hh:mm, hh:mm:ss or hh:mm:ss.fff, on a 12-hour clock with AM or PM, or
// 24:00 for the end of the day, which is the next day's midnight.
std::optional<std::int64_t> ReadTimeOfDay(Cursor& cursor) {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::optional<std::int64_t> milliseconds = 0;
    if (cursor.Digits(hours, 2) == 0 || hours > 24 || !cursor.Take(':') || cursor.Digits(minutes, 2) != 2 ||
        minutes > 59) {
        return std::nullopt;
    }
    if (cursor.Take(':')) {
        if (cursor.Digits(seconds, 2) != 2 || seconds > 59) {
            return std::nullopt;
        }
        milliseconds = ReadFraction(cursor, ".,");
    }
    const std::optional<std::int64_t> clock = ReadMeridiem(cursor, hours);
    if (!milliseconds || !clock || (hours == 24 && minutes + seconds + *milliseconds != 0)) {
        return std::nullopt;
    }
    return *clock * MsPerHour + minutes * MsPerMinute + seconds * MsPerSecond + *milliseconds;
}

// hhmm, or hhmmss with an optional fraction; hmmss too when `lostZero` (a
// number that lost the hour's leading zero, 93015).
std::optional<std::int64_t> ReadCompactTime(Cursor& cursor, bool lostZero) {
    std::int64_t digits = 0;
    const std::size_t length = cursor.Digits(digits, 6);
    if (IsDigit(cursor.Peek()) || (length != 4 && length != 6 && !(lostZero && length == 5))) {
        return std::nullopt;
    }
    const std::int64_t withSeconds = length == 4 ? digits * 100 : digits;
    const std::int64_t hours = withSeconds / 10000;
    const std::int64_t minutes = withSeconds / 100 % 100;
    const std::int64_t seconds = withSeconds % 100;
    if (hours > 23 || minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> milliseconds = length == 4 ? 0 : ReadFraction(cursor, ".");
    if (!milliseconds) {
        return std::nullopt;
    }
    return hours * MsPerHour + minutes * MsPerMinute + seconds * MsPerSecond + *milliseconds;
}

// A time of day in either form: hh:mm..., or the digits alone.
std::optional<std::int64_t> ReadAnyTimeOfDay(Cursor& cursor, bool lostZero) {
    const std::size_t start = cursor.At;
    if (const std::optional<std::int64_t> time = ReadTimeOfDay(cursor)) {
        return time;
    }
    cursor.At = start;
    return ReadCompactTime(cursor, lostZero);
}

// yyyymmddhhmm or yyyymmddhhmmss (with an optional fraction of a second) as
// one number, of the years 1900 to 2100: the time on the file's clock. As
// epoch milliseconds these would lie in 1976 or past 2500, where no epoch
// time is taken.
std::optional<std::int64_t> ReadCompactDateTime(std::string_view text) {
    Cursor cursor{text};
    std::int64_t digits = 0;
    const std::size_t length = cursor.Digits(digits, 15);
    if ((length != 12 && length != 14) || (length == 12 && !cursor.Done())) {
        return std::nullopt;
    }
    const std::int64_t withSeconds = length == 12 ? digits * 100 : digits;
    const std::int64_t year = withSeconds / 10'000'000'000;
    const std::int64_t hours = withSeconds / 10'000 % 100;
    const std::int64_t minutes = withSeconds / 100 % 100;
    const std::int64_t seconds = withSeconds % 100;
    const std::optional<std::int64_t> days =
        DaysOf(year, withSeconds / 100'000'000 % 100, withSeconds / 1'000'000 % 100);
    if (!days || year < 1900 || year > 2100 || hours > 23 || minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> milliseconds = ReadFraction(cursor, ".");
    if (!milliseconds || !cursor.Done()) {
        return std::nullopt;
    }
    return *days * MsPerDay + hours * MsPerHour + minutes * MsPerMinute + seconds * MsPerSecond + *milliseconds;
}

}  // namespace

std::string_view TenDigitPattern(TenDigitDateTime reading) {
    return reading == TenDigitDateTime::YearMonthDayHour ? "yyyymmddhh" : "yymmddhhmm";
}

std::optional<std::int64_t> ReadTenDigitDateTime(std::string_view text, TenDigitDateTime reading) {
    Cursor cursor{text};
    std::int64_t digits = 0;
    if (cursor.Digits(digits, 11) != 10 || !cursor.Done()) {
        return std::nullopt;
    }
    const bool hourly = reading == TenDigitDateTime::YearMonthDayHour;
    // To yyyymmddhhmm either way.
    std::int64_t full = hourly ? digits * 100 : digits;
    if (!hourly) {
        full += (CenturyOf(digits / 100'000'000) - digits / 100'000'000) * 100'000'000;
    }
    const std::int64_t year = full / 100'000'000;
    const std::int64_t hours = full / 100 % 100;
    const std::int64_t minutes = full % 100;
    const std::optional<std::int64_t> days = DaysOf(year, full / 1'000'000 % 100, full / 10'000 % 100);
    if (!days || year < 1900 || year > 2100 || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    return *days * MsPerDay + hours * MsPerHour + minutes * MsPerMinute;
}

namespace {

// A plain number of epoch seconds, milliseconds, microseconds or
// nanoseconds; seconds with an optional fraction.
std::optional<ParsedTime> ReadEpoch(std::string_view text) {
    Cursor cursor{text};
    const bool negative = cursor.Take('-');
    std::int64_t whole = 0;
    std::size_t length = cursor.Digits(whole, 18);
    // A nineteenth digit, as long as the number stays within 64 bits.
    if (length == 18 && IsDigit(cursor.Peek()) &&
        whole <= (std::numeric_limits<std::int64_t>::max() - (cursor.Peek() - '0')) / 10) {
        whole = whole * 10 + (cursor.Text[cursor.At++] - '0');
        ++length;
    }
    if (length == 0 || IsDigit(cursor.Peek())) {
        return std::nullopt;
    }
    std::int64_t thousandths = 0;
    if (cursor.Take('.')) {
        std::int64_t fraction = 0;
        const std::size_t digits = cursor.Digits(fraction, 3);
        if (digits == 0) {
            return std::nullopt;
        }
        for (std::size_t i = digits; i < 3; ++i) {
            fraction *= 10;
        }
        while (IsDigit(cursor.Peek())) {
            ++cursor.At;
        }
        thousandths = fraction;
    }
    if (!cursor.Done()) {
        return std::nullopt;
    }
    // Each unit from where the next finer one, read as this one, would lie
    // past the year 5000. Its digits are too many to multiply as seconds.
    constexpr std::int64_t MillisecondsFrom = 100'000'000'000;
    constexpr std::int64_t MicrosecondsFrom = 100'000'000'000'000;
    constexpr std::int64_t NanosecondsFrom = 100'000'000'000'000'000;
    TimeForm form = TimeForm::EpochSeconds;
    std::int64_t ms = whole;
    if (whole >= NanosecondsFrom) {
        form = TimeForm::EpochNanoseconds;
        ms = whole / 1'000'000;
    } else if (whole >= MicrosecondsFrom) {
        form = TimeForm::EpochMicroseconds;
        ms = whole / 1000;
    } else if (whole >= MillisecondsFrom) {
        form = TimeForm::EpochMilliseconds;
    } else {
        ms = whole * MsPerSecond + thousandths;
    }
    return ParsedTime{negative ? -ms : ms, UtcZone, form};
}

constexpr std::array<std::string_view, 7> WeekdayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// A weekday's name before a date (Tuesday, Tue), case blind, with the comma or
// blank after it: its number from Sunday, 0. None, and the cursor where it
// was, otherwise.
std::optional<unsigned> ReadWeekday(Cursor& cursor) {
    const std::size_t start = cursor.At;
    const std::string_view word = TakeLetters(cursor);
    for (std::size_t day = 0; !word.empty() && day < WeekdayNames.size(); ++day) {
        const std::string_view name = WeekdayNames[day];
        if ((SameLetters(word, name) || SameLetters(word, name.substr(0, 3))) &&
            (cursor.Peek() == ',' || cursor.Peek() == ' ')) {
            cursor.Take(',');
            while (cursor.Take(' ')) {
            }
            return static_cast<unsigned>(day);
        }
    }
    cursor.At = start;
    return std::nullopt;
}

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// The day and month of a date whose order must be told: two numbers, then
// the year, separated by anything but dots.
std::optional<LeadingPair> DayMonthPair(std::string_view text) {
    Cursor cursor{text};
    const std::optional<LeadingPair> pair = YearLastPair(cursor);
    if (!pair || pair->Separator == '.' || !ReadYear(cursor)) {
        return std::nullopt;
    }
    return pair;
}

}  // namespace

std::optional<DayMonthOrder> ForcedOrder(std::string_view text) {
    const std::optional<LeadingPair> pair = DayMonthPair(text);
    if (!pair) {
        return std::nullopt;
    }
    if (pair->First > 12 && pair->Second <= 12) {
        return DayMonthOrder::DayFirst;
    }
    if (pair->Second > 12 && pair->First <= 12) {
        return DayMonthOrder::MonthFirst;
    }
    return std::nullopt;
}

bool HasDayMonthForm(std::string_view text) { return DayMonthPair(text).has_value(); }

bool DayMonthOrderMatters(std::string_view text) {
    const std::optional<LeadingPair> pair = DayMonthPair(text);
    return pair && pair->First <= 12 && pair->Second <= 12 && pair->First != pair->Second;
}

namespace {

// The timestamp of ParseTimestamp; a zone word that does not read is kept in
// `failure` when one is given.
std::optional<ParsedTime> ReadTimestamp(std::string_view text, DayMonthOrder order, ZoneFailure* failure) {
    Cursor cursor{text};
    const std::optional<unsigned> weekday = ReadWeekday(cursor);
    const std::optional<std::int64_t> days = ReadDate(cursor, order);
    if (days && weekday &&
        std::chrono::weekday{std::chrono::sys_days{std::chrono::days{*days}}}.c_encoding() != *weekday) {
        return std::nullopt;  // a weekday that is not the date's: the date is misread
    }
    if (days) {
        if (cursor.Done()) {
            return ParsedTime{*days * MsPerDay, NoZone, TimeForm::Calendar};
        }
        if (cursor.Take('T') || cursor.Take(' ')) {
            while (cursor.Take(' ')) {
            }
            const std::optional<std::int64_t> inDay = ReadAnyTimeOfDay(cursor, false);
            const std::optional<std::int64_t> local =
                inDay ? std::optional<std::int64_t>(*days * MsPerDay + *inDay) : std::nullopt;
            const std::optional<WrittenZone> zone = local ? ReadZoneToEnd(cursor, local, failure) : std::nullopt;
            if (zone) {
                return ParsedTime{InstantOf(*local, *zone), *zone, TimeForm::Calendar};
            }
        }
    }
    if (weekday) {
        return std::nullopt;
    }
    if (const std::optional<std::int64_t> local = ReadCompactDateTime(text)) {
        return ParsedTime{*local, NoZone, TimeForm::Calendar};
    }
    return ReadEpoch(text);
}

// A time of day with its zone; `date`, its midnight on the file's clock, when
// it is known.
std::optional<ParsedTimeOfDay> ReadTimeOfDayWithZone(std::string_view text, bool compact,
                                                     std::optional<std::int64_t> date, ZoneFailure* failure) {
    Cursor cursor{text};
    const std::optional<std::int64_t> inDay = compact ? ReadCompactTime(cursor, true) : ReadTimeOfDay(cursor);
    if (!inDay) {
        return std::nullopt;
    }
    const std::optional<WrittenZone> zone =
        ReadZoneToEnd(cursor, date ? std::optional<std::int64_t>(*date + *inDay) : std::nullopt, failure);
    return zone ? std::optional<ParsedTimeOfDay>(ParsedTimeOfDay{*inDay, *zone}) : std::nullopt;
}

std::string OffsetWords(int minutes, std::string_view abbreviation) {
    const std::string offset = ZoneName(static_cast<WrittenZone>(minutes));
    return abbreviation.empty() || abbreviation.front() == '+' || abbreviation.front() == '-'
               ? offset
               : fmt::format("{}, {}", offset, abbreviation);
}

// Why the zone word of a time does not read.
std::string ZoneFailureWords(std::string_view text, const ZoneFailure& failure) {
    const std::string time = QuotedExcerpt(text);
    const std::string word = QuotedExcerpt(failure.Word);
    const ZoneLookup& lookup = failure.Lookup;
    switch (lookup.Outcome) {
    case ZoneOutcome::Ambiguous: {
        std::string readings;
        std::string names;
        for (std::size_t i = 0; i < lookup.Meanings.size(); ++i) {
            const ZoneMeaning& meaning = lookup.Meanings[i];
            readings += i == 0 ? "" : i + 1 == lookup.Meanings.size() ? " or " : ", ";
            readings +=
                fmt::format("{} time ({})", meaning.Region, ZoneName(static_cast<WrittenZone>(meaning.Minutes)));
            names += fmt::format("{}{}", i == 0 ? "" : ", ", meaning.Database);
        }
        return fmt::format("time {}: the zone {} may be {}, and the file does not say which: write the offset, or "
                           "the zone's name ({})",
                           time, word, readings, names);
    }
    case ZoneOutcome::Skipped: {
        const auto before = static_cast<WrittenZone>(lookup.Minutes);
        const auto after = static_cast<WrittenZone>(lookup.LaterMinutes);
        return fmt::format("time {} is no time in {}: its clocks went on from {} to {} ({} to {})", time,
                           Excerpt(failure.Word), FormatTimestamp(lookup.Change, before, true),
                           FormatTimestamp(lookup.Change, after, true), OffsetWords(lookup.Minutes, lookup.Abbreviation),
                           OffsetWords(lookup.LaterMinutes, lookup.LaterAbbreviation));
    }
    case ZoneOutcome::Repeated: {
        const std::int64_t local = failure.Local.value_or(0);
        const auto first = static_cast<WrittenZone>(lookup.Minutes);
        const auto second = static_cast<WrittenZone>(lookup.LaterMinutes);
        return fmt::format("time {} came twice in {}, when its clocks went back: at {} ({}) and at {} ({}); write "
                           "the offset to say which",
                           time, Excerpt(failure.Word), FormatTimestamp(InstantOf(local, first), first, true),
                           OffsetWords(lookup.Minutes, lookup.Abbreviation),
                           FormatTimestamp(InstantOf(local, second), second, true),
                           OffsetWords(lookup.LaterMinutes, lookup.LaterAbbreviation));
    }
    case ZoneOutcome::NoDatabase:
        return fmt::format("time {}: the zone {} is read through the system's time-zone database, and this system "
                           "has none (/usr/share/zoneinfo, Debian's package tzdata)",
                           time, word);
    case ZoneOutcome::NotInDatabase:
        return fmt::format("time {}: {} is no zone of the system's time-zone database", time, word);
    default:
        return fmt::format("time {}: {} is no zone the reader knows; it reads an offset (+02:00, UTC+2), UTC, an "
                           "abbreviation of one zone (EST, CET, JST) or a name of the time-zone database "
                           "(America/New_York)",
                           time, word);
    }
}

}  // namespace

std::optional<ParsedTime> ParseTimestamp(std::string_view text, DayMonthOrder order) {
    return ReadTimestamp(text, order, nullptr);
}

std::optional<std::string> ZoneRefusal(std::string_view text, DayMonthOrder order) {
    ZoneFailure failure;
    if (ReadTimestamp(text, order, &failure) || failure.Word.empty()) {
        return std::nullopt;
    }
    return ZoneFailureWords(text, failure);
}

std::optional<std::string> ZoneRefusalOnDate(std::int64_t date, std::string_view text) {
    for (const bool compact : {false, true}) {
        ZoneFailure failure;
        if (!ReadTimeOfDayWithZone(text, compact, date, &failure) && !failure.Word.empty()) {
            return ZoneFailureWords(text, failure);
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> WeekdayOfMisnamedDate(std::string_view text, DayMonthOrder order) {
    Cursor cursor{text};
    if (!ReadWeekday(cursor) || ParseTimestamp(text, order)) {
        return std::nullopt;
    }
    const std::optional<ParsedTime> date = ParseTimestamp(text.substr(cursor.At), order);
    if (!date || date->Form != TimeForm::Calendar) {
        return std::nullopt;
    }
    const std::chrono::sys_days day{std::chrono::days{FloorDiv(LocalTime(date->Time, date->Zone), MsPerDay)}};
    return WeekdayNames[std::chrono::weekday{day}.c_encoding()];
}

std::optional<ParsedTimeOfDay> ParseTimeOfDay(std::string_view text) {
    return ReadTimeOfDayWithZone(text, false, std::nullopt, nullptr);
}

std::optional<ParsedTime> ParseTimeOnDate(std::int64_t date, std::string_view text) {
    std::optional<ParsedTimeOfDay> time = ReadTimeOfDayWithZone(text, false, date, nullptr);
    time = time ? time : ReadTimeOfDayWithZone(text, true, date, nullptr);
    if (!time) {
        return std::nullopt;
    }
    return ParsedTime{InstantOf(date + time->Milliseconds, time->Zone), time->Zone, TimeForm::Calendar};
}

std::optional<std::int64_t> ParseSpreadsheetDay(std::string_view text) {
    Cursor cursor{text};
    std::int64_t serial = 0;
    const std::size_t length = cursor.Digits(serial, 5);
    if (length == 0 || IsDigit(cursor.Peek()) || serial < 1 || serial == 60 || serial > LastSpreadsheetDay) {
        return std::nullopt;
    }
    std::int64_t inDay = 0;
    if (cursor.Take('.')) {
        std::size_t decimals = 0;
        for (; IsDigit(cursor.Peek()); ++cursor.At) {
            ++decimals;
        }
        if (decimals == 0) {
            return std::nullopt;
        }
        // Only the digits counted: text after them (an exponent) is no part
        // of the day, and would take the fraction out of range.
        double value = 0.0;
        std::from_chars(text.data(), text.data() + cursor.At, value);
        const double ofDay = value - static_cast<double>(serial);
        // Fewer than 8 decimals step by 8.64 ms or more and cannot carry
        // milliseconds: they were written from whole seconds (0.3958333 is
        // 09:30:00, not 09:29:59.997). A fraction that rounds up to the next
        // midnight is that day's start.
        inDay = decimals < 8 ? std::llround(ofDay * static_cast<double>(MsPerDay / MsPerSecond)) * MsPerSecond
                             : std::llround(ofDay * static_cast<double>(MsPerDay));
    }
    if (!cursor.Done()) {
        return std::nullopt;
    }
    // Day 1 is 1900-01-01; the system counts a 1900-02-29, so from day 61 on
    // the days count from 1899-12-30.
    constexpr std::int64_t DaysBefore1970 = 25569;
    const std::int64_t days = serial < 60 ? serial - DaysBefore1970 + 1 : serial - DaysBefore1970;
    return days * MsPerDay + inDay;
}

bool HasOffset(WrittenZone zone) { return zone != NoZone && zone != UtcZone; }

std::int64_t LocalTime(std::int64_t time, WrittenZone zone) {
    return HasOffset(zone) ? time + std::int64_t{zone} * MsPerMinute : time;
}

std::int64_t InstantOf(std::int64_t local, WrittenZone zone) {
    return HasOffset(zone) ? local - std::int64_t{zone} * MsPerMinute : local;
}

std::string ZoneName(WrittenZone zone) {
    if (zone == NoZone) {
        return {};
    }
    // The offset as a time with it ends: "1970-01-01 08:00:00" is 19 characters.
    return HasOffset(zone) ? "UTC" + FormatTimestamp(0, zone, true).substr(19) : "UTC";
}

std::int64_t DayNumber(std::int64_t time) { return FloorDiv(time, MsPerDay); }

bool IsMidnight(std::int64_t time, WrittenZone zone) {
    const std::int64_t local = LocalTime(time, zone);
    return local - FloorDiv(local, MsPerDay) * MsPerDay == 0;
}

void AppendTimestamp(std::string& text, std::int64_t time, WrittenZone zone, bool withTimeOfDay) {
    const std::int64_t local = LocalTime(time, zone);
    const std::int64_t days = FloorDiv(local, MsPerDay);
    const std::int64_t inDay = local - days * MsPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    const int year = static_cast<int>(date.year());
    if (year < 0 || year > 9999) {
        text += fmt::format("{:04}", year);
    }
    // Digit by digit into one buffer, appended once: a table of millions of
    // rows formats a time a row. "2024-01-02 09:30:00.125+05:30" is the longest.
    char buffer[32];
    char* at = buffer;
    const auto digits = [&at](std::int64_t value, int count) {
        for (int i = count; i-- > 0; value /= 10) {
            at[i] = static_cast<char>('0' + value % 10);
        }
        at += count;
    };
    if (year >= 0 && year <= 9999) {
        digits(year, 4);
    }
    *at++ = '-';
    digits(static_cast<unsigned>(date.month()), 2);
    *at++ = '-';
    digits(static_cast<unsigned>(date.day()), 2);
    if (withTimeOfDay) {
        *at++ = ' ';
        digits(inDay / MsPerHour, 2);
        *at++ = ':';
        digits(inDay / MsPerMinute % 60, 2);
        *at++ = ':';
        digits(inDay / MsPerSecond % 60, 2);
        if (inDay % MsPerSecond != 0) {
            *at++ = '.';
            digits(inDay % MsPerSecond, 3);
        }
        if (HasOffset(zone)) {
            const int minutes = zone < 0 ? -zone : zone;
            *at++ = zone < 0 ? '-' : '+';
            digits(minutes / 60, 2);
            *at++ = ':';
            digits(minutes % 60, 2);
        }
    }
    text.append(buffer, static_cast<std::size_t>(at - buffer));
}

std::string FormatTimestamp(std::int64_t time, WrittenZone zone, bool withTimeOfDay) {
    std::string text;
    AppendTimestamp(text, time, zone, withTimeOfDay);
    return text;
}

}  // namespace price_reader
