/*
 * Turns date and time text into milliseconds since the epoch, and such times back into text. The
 * readers share one Cursor by reference: a reader moves it past what it accepts and returns an
 * empty optional on a mismatch, leaving it wherever it stopped, so another form needs a rewind or
 * a new Cursor. ParseTimestamp tries a date, then a time of day behind it, and last a plain epoch
 * number. The questions about day and month order go through the same pair reader as the parser,
 * so both recognise the same form.
 */
#include "tools/kdj/input/Timestamp.h"

#include <array>
#include <chrono>
#include <cstdlib>

#include <fmt/format.h>

namespace {

constexpr std::int64_t MsPerSecond = 1000;
constexpr std::int64_t MsPerMinute = 60 * MsPerSecond;
constexpr std::int64_t MsPerHour = 60 * MsPerMinute;
constexpr std::int64_t MsPerDay = 24 * MsPerHour;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads left to right through one text.
struct Cursor {
    std::string_view Text;
    std::size_t At = 0;

    bool Done() const { return At >= Text.size(); }
    // The end reads as a NUL, which is neither digit, letter nor separator, so the readers can
    // test the next character without checking for the end first.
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
        // Eighteen digits fit a signed 64-bit integer, so the sum cannot overflow. A longer run is
        // cut, not refused: the rest stays unread, and a caller that must have the whole run
        // checks that no digit follows.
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
    // The ranges are checked before the casts because chrono keeps a day or month in a narrow type
    // and does not specify what a larger number becomes.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Catches days that the month lacks: 2023-02-29 is refused, while 2024-02-29 gives day 19782.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A year of four digits, or of two taken as 20yy.
std::optional<std::int64_t> ReadYear(Cursor& cursor) {
    std::int64_t year = 0;
    const std::size_t length = cursor.Digits(year, 4);
    // The digit check refuses 20245, which would otherwise pass as 2024 with a 5 left over. One or
    // three digits are refused too.
    if (IsDigit(cursor.Peek()) || (length != 2 && length != 4)) {
        return std::nullopt;
    }
    return length == 2 ? 2000 + year : year;
}

// An English month name, in full or in its first three letters (and Sept).
std::optional<std::int64_t> ReadMonthName(Cursor& cursor) {
    static constexpr std::array<std::string_view, 12> Names{"january", "february", "march",     "april",
                                                            "may",     "june",     "july",      "august",
                                                            "september", "october", "november", "december"};
    std::string word;
    while (IsLetter(cursor.Peek())) {
        // Setting this bit lowers an ASCII capital and leaves a small letter as it is; it holds
        // for letters only, which the loop condition ensures.
        word += static_cast<char>(cursor.Text[cursor.At++] | 0x20);
    }
    for (std::size_t month = 0; month < Names.size(); ++month) {
        // The whole word must match, so "janu" is refused. Index 8 is September.
        if (word == Names[month] || word == Names[month].substr(0, 3) || (month == 8 && word == "sept")) {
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
    // The caller has already taken the day and one separator, so the cursor stands on the name's
    // first letter. The two separators need not be the same: 02-Jan 2024 passes.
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
    // The comma is optional but does not replace the separator: "Jan 02, 2024" passes, "Jan
    // 02,2024" does not.
    cursor.Take(',');
    if (!TakeAny(cursor, "-/. ")) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> year = ReadYear(cursor);
    return year ? DaysOf(*year, *month, day) : std::nullopt;
}

// The numbers in the order of the text, not yet known as day or month. The separator is kept
// because a dot settles that order by itself.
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
    // With a third digit the "separator" is itself a digit, so 2024/01/05 is turned away here.
    if (firstLength == 0 || IsDigit(separator) || (separator != '/' && separator != '-' && separator != '.')) {
        return std::nullopt;
    }
    cursor.Take(separator);
    // The second separator must equal the first: 01/05-2024 is refused.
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
    // The length of this first run of digits picks the form: eight for a compact date, four for a
    // leading year, one or two for a leading day or month.
    const std::size_t length = cursor.Digits(first);
    if (length == 8) {
        // 20240105 splits into 2024, 202401 % 100 = 1 and 20240105 % 100 = 5.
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
    // This test takes the separator even when no letter follows it, as in 01/05/2024.
    if (length <= 2 && length > 0 && TakeAny(cursor, "-/. ") && IsLetter(cursor.Peek())) {
        return ReadDayThenMonthName(cursor, first);
    }
    // Back to the first digit, since YearLastPair reads both numbers itself.
    cursor.At = start;
    const std::optional<LeadingPair> pair = YearLastPair(cursor);
    const std::optional<std::int64_t> year = pair ? ReadYear(cursor) : std::nullopt;
    if (!year) {
        return std::nullopt;
    }
    // A dot overrides the order given: 05.01.2024 is 5 January even under MonthFirst, where
    // 05/01/2024 is 1 May.
    const bool dayFirst = pair->Separator == '.' || order == DayMonthOrder::DayFirst;
    return dayFirst ? DaysOf(*year, pair->Second, pair->First) : DaysOf(*year, pair->First, pair->Second);
}

// A zone after a time of day: Z, +HH:MM, +HHMM or +HH; the milliseconds to
// add to reach UTC.
std::optional<std::int64_t> ReadZone(Cursor& cursor) {
    // Blanks at the end of the text are accepted by this loop too, as no zone at all.
    while (cursor.Take(' ')) {
    }
    if (cursor.Done()) {
        return 0;
    }
    if (cursor.Take('Z') || cursor.Take('z')) {
        return 0;
    }
    const char sign = cursor.Peek();
    if (sign != '+' && sign != '-') {
        return std::nullopt;
    }
    ++cursor.At;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    if (cursor.Digits(hours, 2) != 2 || hours > 14) {
        return std::nullopt;
    }
    cursor.Take(':');
    if (!cursor.Done() && (cursor.Digits(minutes, 2) != 2 || minutes > 59)) {
        return std::nullopt;
    }
    const std::int64_t offset = hours * MsPerHour + minutes * MsPerMinute;
    // A zone ahead of UTC is subtracted: 09:30+02:00 is 07:30 UTC, so the offset is -7,200,000.
    return sign == '+' ? -offset : offset;
}

// Reads to the end of the text and fails if anything is left. With a zone the result can fall
// outside the day: 00:30+02:00 gives 1,800,000 - 7,200,000 = -5,400,000, which moves the sum with
// the date to the day before.
std::optional<std::int64_t> ReadTimeOfDay(Cursor& cursor) {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t milliseconds = 0;
    if (cursor.Digits(hours, 2) == 0 || hours > 23 || !cursor.Take(':') || cursor.Digits(minutes, 2) != 2 ||
        minutes > 59) {
        return std::nullopt;
    }
    if (cursor.Take(':')) {
        if (cursor.Digits(seconds, 2) != 2 || seconds > 59) {
            return std::nullopt;
        }
        if (cursor.Take('.') || cursor.Take(',')) {
            std::int64_t fraction = 0;
            const std::size_t length = cursor.Digits(fraction, 9);
            // At most nine digits of fraction are accepted; a tenth refuses the text.
            if (length == 0 || IsDigit(cursor.Peek())) {
                return std::nullopt;
            }
            // Brings the fraction to three digits: .5 becomes 500, and .123456 becomes 123, cut
            // rather than rounded.
            for (std::size_t i = length; i < 3; ++i) {
                fraction *= 10;
            }
            for (std::size_t i = 3; i < length; ++i) {
                fraction /= 10;
            }
            milliseconds = fraction;
        }
    }
    const std::optional<std::int64_t> zone = ReadZone(cursor);
    if (!zone || !cursor.Done()) {
        return std::nullopt;
    }
    return hours * MsPerHour + minutes * MsPerMinute + seconds * MsPerSecond + milliseconds + *zone;
}

// A plain number of epoch seconds or milliseconds, with an optional fraction.
std::optional<std::int64_t> ReadEpoch(std::string_view text) {
    Cursor cursor{text};
    const bool negative = cursor.Take('-');
    std::int64_t whole = 0;
    const std::size_t length = cursor.Digits(whole, 15);
    // Sixteen digits or more are refused instead of being read as a shortened number.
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
    constexpr std::int64_t MillisecondsFrom = 100'000'000'000;
    // The threshold applies to the size without the sign, so times before 1970 are treated alike.
    // 1704447000.25 gives 1704447000250; a number already in milliseconds drops its fraction.
    const std::int64_t ms = whole >= MillisecondsFrom ? whole : whole * MsPerSecond + thousandths;
    return negative ? -ms : ms;
}

// Division rounding down, where C++ rounds towards zero. Time -1 thus falls on day -1 with
// 86,399,999 ms left, the last millisecond of 1969, instead of on day 0 with a negative rest.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// The day and month of a date whose order must be told: two numbers, then
// the year, separated by anything but dots.
std::optional<LeadingPair> DayMonthPair(std::string_view text) {
    Cursor cursor{text};
    const std::optional<LeadingPair> pair = YearLastPair(cursor);
    // Only the form is checked: the numbers may make no valid date, and whatever follows the year,
    // such as a time of day, is ignored.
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
    // 13/01/2024 forces the day first and 01/13/2024 the month. With both numbers above 12 neither
    // order works, and the answer is none.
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

std::optional<std::int64_t> ParseTimestamp(std::string_view text, DayMonthOrder order) {
    Cursor cursor{text};
    if (std::optional<std::int64_t> days = ReadDate(cursor, order)) {
        if (cursor.Done()) {
            return *days * MsPerDay;
        }
        if (cursor.Take('T') || cursor.Take(' ')) {
            while (cursor.Take(' ')) {
            }
            if (std::optional<std::int64_t> time = ReadTimeOfDay(cursor)) {
                return *days * MsPerDay + *time;
            }
        }
    }
    // Starts over from the whole text, also when a date was read but its rest was no time of day:
    // 20240105.5 ends up as epoch seconds, 20240105500 ms.
    return ReadEpoch(text);
}

std::optional<std::int64_t> ParseTimeOfDay(std::string_view text) {
    Cursor cursor{text};
    return ReadTimeOfDay(cursor);
}

// Midnight in UTC, before 1970 as well, thanks to the floor.
bool IsMidnight(std::int64_t time) { return time - FloorDiv(time, MsPerDay) * MsPerDay == 0; }

void AppendTimestamp(std::string& text, std::int64_t time, bool withTimeOfDay) {
    const std::int64_t days = FloorDiv(time, MsPerDay);
    const std::int64_t inDay = time - days * MsPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    const int year = static_cast<int>(date.year());
    // Digit by digit: a table of millions of rows formats a time a row.
    const auto digits = [&text](std::int64_t value, int count) {
        // Room for four digits, so `count` must not exceed 4. The loop fills it from the last
        // digit backwards and pads with zeros: 5 with a count of 2 gives 05.
        char buffer[4];
        for (int i = count; i-- > 0; value /= 10) {
            buffer[i] = static_cast<char>('0' + value % 10);
        }
        text.append(buffer, static_cast<std::size_t>(count));
    };
    // Other years need a sign or a fifth digit, which the buffer cannot take.
    if (year >= 0 && year <= 9999) {
        digits(year, 4);
    } else {
        text += fmt::format("{:04}", year);
    }
    text += '-';
    digits(static_cast<unsigned>(date.month()), 2);
    text += '-';
    digits(static_cast<unsigned>(date.day()), 2);
    if (withTimeOfDay) {
        text += ' ';
        digits(inDay / MsPerHour, 2);
        text += ':';
        digits(inDay / MsPerMinute % 60, 2);
        text += ':';
        digits(inDay / MsPerSecond % 60, 2);
        if (inDay % MsPerSecond != 0) {
            text += '.';
            digits(inDay % MsPerSecond, 3);
        }
    }
}

std::string FormatTimestamp(std::int64_t time, bool withTimeOfDay) {
    std::string text;
    AppendTimestamp(text, time, withTimeOfDay);
    return text;
}
