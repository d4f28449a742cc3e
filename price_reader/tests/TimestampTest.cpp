// The date and time forms a price file may use.

#include "price_reader/text_forms/Timestamp.h"

#include <utility>

#include <gtest/gtest.h>

namespace price_reader {
namespace {

struct Case {
    const char* Text;
    DayMonthOrder Order;
    const char* Expected;  // as formatted with the time of day and the zone's offset; empty when refused
};

// Dots put the day first whatever the order given: 05.03.2024 is 5 March even under MonthFirst.
// Fractions finer than a millisecond are cut, not rounded: 15,123456 seconds gives .123, and
// seventeen nines, read as microseconds, end in .999. A time with Z is written without an offset,
// while +00:00 keeps its own. Of the epoch numbers, 10 digits are seconds, 13 milliseconds and 16
// or 17 microseconds.
const Case Cases[] = {
    {"2024-03-05", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"2024/3/5", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"2024.03.05", DayMonthOrder::DayFirst, "2024-03-05 00:00:00"},
    {"20240305", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"05.03.2024", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"03/05/2024", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"05/03/2024", DayMonthOrder::DayFirst, "2024-03-05 00:00:00"},
    {"13/03/2024", DayMonthOrder::DayFirst, "2024-03-13 00:00:00"},
    {"13/03/2024", DayMonthOrder::MonthFirst, ""},  // the file's order holds for every date
    {"05.03.24", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"30-Dec-99", DayMonthOrder::MonthFirst, "1999-12-30 00:00:00"},  // 69 to 99 are 19yy
    {"01.01.69", DayMonthOrder::MonthFirst, "1969-01-01 00:00:00"},
    {"12/31/68", DayMonthOrder::MonthFirst, "2068-12-31 00:00:00"},   // 00 to 68 are 20yy
    {"01/03/00", DayMonthOrder::MonthFirst, "2000-01-03 00:00:00"},
    {"03/05/24 09:30", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"05-Mar-2024", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"5 March 2024", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"Mar 05, 2024", DayMonthOrder::DayFirst, "2024-03-05 00:00:00"},
    {"september 5 2024", DayMonthOrder::MonthFirst, "2024-09-05 00:00:00"},
    {"05-Sept-24", DayMonthOrder::MonthFirst, "2024-09-05 00:00:00"},
    {"05-Mrz-2024", DayMonthOrder::MonthFirst, ""},
    {"05.03.024", DayMonthOrder::MonthFirst, ""},
    {"24.03.05", DayMonthOrder::YearFirst, "2024-03-05 00:00:00"},  // three two-digit numbers, yy-mm-dd
    {"99-12-31 09:30", DayMonthOrder::YearFirst, "1999-12-31 09:30:00"},
    {"24/13/05", DayMonthOrder::YearFirst, ""},
    {"03/05/2024", DayMonthOrder::YearFirst, "2024-03-05 00:00:00"},  // a four-digit year last: month first
    {"2024-03-05T09:30", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"2024-03-05 9:30:15.25", DayMonthOrder::MonthFirst, "2024-03-05 09:30:15.250"},
    {"2024-03-05T09:30:15,123456Z", DayMonthOrder::MonthFirst, "2024-03-05 09:30:15.123"},
    {"2024-03-05T09:30:00+02:00", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00+02:00"},
    {"2024-03-05 23:30 -0130", DayMonthOrder::MonthFirst, "2024-03-05 23:30:00-01:30"},
    {"2024-03-05 00:00:00+00:00", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00+00:00"},
    {"2024-03-05 09:30:00Z", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"03/05/2024 9:30 AM", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"03/05/2024 12:05:30 am", DayMonthOrder::MonthFirst, "2024-03-05 00:05:30"},
    {"03/05/2024 12:30PM", DayMonthOrder::MonthFirst, "2024-03-05 12:30:00"},
    {"2024-03-05 09:30 PM -05:00", DayMonthOrder::MonthFirst, "2024-03-05 21:30:00-05:00"},
    {"03/05/2024 13:30 PM", DayMonthOrder::MonthFirst, ""},
    {"03/05/2024 0:30 AM", DayMonthOrder::MonthFirst, ""},
    {"03/05/2024 9:30 AMX", DayMonthOrder::MonthFirst, ""},
    {"20240305 093015", DayMonthOrder::MonthFirst, "2024-03-05 09:30:15"},
    {"20240305T093015.5Z", DayMonthOrder::MonthFirst, "2024-03-05 09:30:15.500"},
    {"20240305 93015", DayMonthOrder::MonthFirst, ""},
    {"20240305093015", DayMonthOrder::MonthFirst, "2024-03-05 09:30:15"},
    {"202403050930", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"20240305093015.250", DayMonthOrder::MonthFirst, "2024-03-05 09:30:15.250"},
    {"21001231235959", DayMonthOrder::MonthFirst, "2100-12-31 23:59:59"},
    {"19000101000000", DayMonthOrder::MonthFirst, "1900-01-01 00:00:00"},
    {"Tuesday, March 5, 2024", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"Tue, 05 Mar 2024 09:30:00 +0100", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00+01:00"},
    {"tuesday 5 March 2024", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"Monday, March 5, 2024", DayMonthOrder::MonthFirst, ""},  // not that date's weekday: a misread date
    {"Tuesday, 1709631000", DayMonthOrder::MonthFirst, ""},
    {"1709631000", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"1709631000.5", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00.500"},
    {"1709631000123", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00.123"},
    {"1709631000123456", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00.123"},
    {"99999999999999999", DayMonthOrder::MonthFirst, "5138-11-16 09:46:39.999"},
    {"-86400", DayMonthOrder::MonthFirst, "1969-12-31 00:00:00"},
    {"2024-02-29", DayMonthOrder::MonthFirst, "2024-02-29 00:00:00"},
    {"2023-02-29", DayMonthOrder::MonthFirst, ""},
    {"2024-13-01", DayMonthOrder::MonthFirst, ""},
    {"2024-03-05 24:00", DayMonthOrder::MonthFirst, ""},
    {"2024-03-05 09:60", DayMonthOrder::MonthFirst, ""},
    {"2024-03-05x", DayMonthOrder::MonthFirst, ""},
    {"yesterday", DayMonthOrder::MonthFirst, ""},
    {"", DayMonthOrder::MonthFirst, ""},
    {"12345678901234567890", DayMonthOrder::MonthFirst, ""},
};

TEST(Timestamps, CommonFormsAreReadAndOthersRefused) {
    for (const Case& c : Cases) {
        const std::optional<ParsedTime> time = ParseTimestamp(c.Text, c.Order);
        // An accepted time never formats as an empty text, so the empty string stands for a
        // refusal alone. The last argument, true, has midnight written out as 00:00:00 too.
        EXPECT_EQ(time ? FormatTimestamp(time->Time, time->Zone, true) : std::string(), c.Expected) << c.Text;
    }
}

// Time holds the instant as in UTC, and Zone only the clock it was written on. Comparing uses the
// first; formatting and the midnight check need both.
TEST(Timestamps, AnOffsetKeepsTheInstantAndWritesTheFilesClock) {
    // Midnight at +08:00 is 16:00 UTC of the day before, and 11:00 at -05:00 is 16:00 UTC as well.
    const std::optional<ParsedTime> east = ParseTimestamp("2024-01-02 00:00:00+08:00", DayMonthOrder::MonthFirst);
    const std::optional<ParsedTime> west = ParseTimestamp("2024-01-01T11:00-05:00", DayMonthOrder::MonthFirst);
    // Fatal, because the lines below dereference both.
    ASSERT_TRUE(east && west);
    // A text without a zone is taken at its face value, so it can stand for the UTC instant
    // expected.
    EXPECT_EQ(east->Time, ParseTimestamp("2024-01-01 16:00", DayMonthOrder::MonthFirst)->Time);
    EXPECT_EQ(east->Time, west->Time);  // one instant, two clocks
    // Midnight is judged on the file's own clock: the same instant is 00:00 for the eastern zone
    // and 11:00 for the western one.
    EXPECT_TRUE(IsMidnight(east->Time, east->Zone));
    EXPECT_FALSE(IsMidnight(west->Time, west->Zone));
    // With false, the time of day is left out, and the date is the 2nd of the file's clock, not
    // the 1st of UTC.
    EXPECT_EQ(FormatTimestamp(east->Time, east->Zone, false), "2024-01-02");
    EXPECT_EQ(ZoneName(east->Zone), "UTC+08:00");
    // An epoch number counts from an instant in UTC, so its zone is named although the text writes
    // none.
    EXPECT_EQ(ZoneName(ParseTimestamp("1709631000", DayMonthOrder::MonthFirst)->Zone), "UTC");
    // The form keeps the unit of the text, even though Time itself is only as fine as a
    // millisecond.
    EXPECT_EQ(ParseTimestamp("1709631000123456", DayMonthOrder::MonthFirst)->Form, TimeForm::EpochMicroseconds);
}

TEST(Timestamps, DigitsThatAreNoDateTimeOf1900To2100AreEpochNumbers) {
    // In turn: hour 24, minute 60, 30 February, a year before 1900, a year after 2100, hour 24
    // without seconds, and 13 and 15 digits, lengths that fit neither yyyymmddhhmm nor
    // yyyymmddhhmmss.
    for (const char* text : {"20240305246000", "20240305096000", "20240230093000", "18991231093000",
                             "21010101000000", "202403052400", "2024030509301", "202403050930150"}) {
        const std::optional<ParsedTime> time = ParseTimestamp(text, DayMonthOrder::MonthFirst);
        // Such digits must still be read, not refused; only the form differs.
        ASSERT_TRUE(time) << text;
        EXPECT_NE(time->Form, TimeForm::Calendar) << text;
    }
}

TEST(Timestamps, SpreadsheetDaysRunFrom1900To2100) {
    // Spreadsheets count a 29 February 1900 that never was as day 60. It is refused here, and the
    // days on either side, 59 and 61, are 28 February and 1 March. A fraction is the part of 24
    // hours: .5 is 12:00. Seven decimals round to the second, so .3958333, or 34199.997 seconds,
    // is 09:30:00; eight round to the millisecond, so .00000116 is 100 ms. 59.9999999 rounds up to
    // 1 March, not to the refused day.
    const std::pair<const char*, const char*> days[] = {
        {"45293", "2024-01-02 00:00:00"}, {"1", "1900-01-01 00:00:00"},     {"59", "1900-02-28 00:00:00"},
        {"60", ""},                       {"61", "1900-03-01 00:00:00"},    {"73415", "2100-12-31 00:00:00"},
        {"73416", ""},                    {"0", ""},                        {"45293.5", "2024-01-02 12:00:00"},
        {"45293.395833333336", "2024-01-02 09:30:00"}, {"45293.", ""},       {"-45293", ""},
        {"2024-01-02", ""},
        // Fewer than 8 decimals cannot carry milliseconds: whole seconds.
        {"45293.3958333", "2024-01-02 09:30:00"},       {"45293.0000012", "2024-01-02 00:00:00"},
        {"45293.00000116", "2024-01-02 00:00:00.100"},  {"45293.39583333", "2024-01-02 09:30:00"},
        // Just below a whole day: the nearest second or millisecond, which
        // may be the next day's midnight, but never a day too far.
        {"45293.99999", "2024-01-02 23:59:59"},         {"45293.9999999", "2024-01-03 00:00:00"},
        {"45293.99999999", "2024-01-02 23:59:59.999"},  {"59.9999999", "1900-03-01 00:00:00"}};
    for (const auto& [text, expected] : days) {
        const std::optional<std::int64_t> day = ParseSpreadsheetDay(text);
        // A spreadsheet day has no zone, so NoZone is given and the clock is written as read.
        EXPECT_EQ(day ? FormatTimestamp(*day, NoZone, true) : std::string(), expected) << text;
    }
}

TEST(Timestamps, CompactTimesOfDayAreHhmmss) {
    // Milliseconds since midnight: 093000 is 9 * 3600 + 30 * 60 = 34,200 seconds. Five digits are
    // a time that lost its leading zero, while four or seven are refused. -1 marks a refusal, as
    // no time of day is negative.
    const std::pair<const char*, std::int64_t> times[] = {
        {"093000", 34'200'000}, {"93000", 34'200'000}, {"235959", 86'399'000}, {"000000", 0},
        {"093000.250", 34'200'250}, {"240000", -1}, {"096000", -1}, {"9300", -1}, {"0930000", -1}, {"09:30", -1}};
    for (const auto& [text, expected] : times) {
        const std::optional<ParsedTimeOfDay> time = ParseCompactTimeOfDay(text);
        EXPECT_EQ(time ? time->Milliseconds : -1, expected) << text;
    }
}

TEST(Timestamps, TenDigitsAreADateTimeOfEitherPatternOnlyWhereValid) {
    // Turns a refusal into an empty text, so that each line below compares strings only.
    const auto read = [](std::string_view text, TenDigitDateTime reading) {
        const std::optional<std::int64_t> time = ReadTenDigitDateTime(text, reading);
        return time ? FormatTimestamp(*time, NoZone, true) : std::string();
    };
    // Ten digits could also be epoch seconds, so the caller names the pattern to try, and the
    // digits are only checked against that one.
    EXPECT_EQ(read("2024010809", TenDigitDateTime::YearMonthDayHour), "2024-01-08 09:00:00");
    EXPECT_EQ(read("2401080930", TenDigitDateTime::ShortYearMonthDayHourMinute), "2024-01-08 09:30:00");
    // The two-digit year follows the rule of the other forms: 69 to 99 are 19yy.
    EXPECT_EQ(read("9912310930", TenDigitDateTime::ShortYearMonthDayHourMinute), "1999-12-31 09:30:00");
    // Split this way the digits are 2401, 08, 09 and 30, so the hour is out of range too.
    EXPECT_EQ(read("2401080930", TenDigitDateTime::YearMonthDayHour), "");  // the year 2401
    // Hours end at 23: 24 is not taken as the next day's midnight.
    EXPECT_EQ(read("2024010824", TenDigitDateTime::YearMonthDayHour), "");
    EXPECT_EQ(read("2402300930", TenDigitDateTime::ShortYearMonthDayHourMinute), "");  // 30 February
    // Nine digits, and eleven on the next line: neither is padded or cut to ten.
    EXPECT_EQ(read("240108093", TenDigitDateTime::ShortYearMonthDayHourMinute), "");
    EXPECT_EQ(read("24010809300", TenDigitDateTime::ShortYearMonthDayHourMinute), "");
}

TEST(Timestamps, OnlyDatesThatFitOneOrderForceIt) {
    // There is no month 13, so its place tells the order: first means the day leads, second, as on
    // the next line, means the month does.
    EXPECT_EQ(ForcedOrder("13/03/2024"), DayMonthOrder::DayFirst);
    EXPECT_EQ(ForcedOrder("03/13/2024"), DayMonthOrder::MonthFirst);
    // Both numbers could be a month, so the date fits either order and forces none.
    EXPECT_EQ(ForcedOrder("03/05/2024"), std::nullopt);
    EXPECT_EQ(ForcedOrder("13.03.2024"), std::nullopt);  // dots always put the day first
    // With the year in front the month always follows, so a 13 at the end says nothing about the
    // order of slashed dates.
    EXPECT_EQ(ForcedOrder("2024-03-13"), std::nullopt);
}

}  // namespace
}  // namespace price_reader
