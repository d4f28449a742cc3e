// The date and time forms a price file may use.

#include "tools/kdj/input/Timestamp.h"

#include <gtest/gtest.h>

namespace {

// Checks timestamp parsing from a table: each text is parsed under a given day and month order,
// formatted back with its time of day, and compared with the expected string. A refused text
// becomes an empty string, so accepted and refused forms share one loop. A second test covers
// ForcedOrder, which tells whether a single date settles the order by itself.
struct Case {
    const char* Text;
    // Decides only between slashed forms such as 03/05/2024. Dotted dates with the year last,
    // year-first dates and named months give the same day under either order.
    DayMonthOrder Order;
    const char* Expected;  // as formatted with the time of day; empty when refused
};

// Bare digits are told apart by length: 8 are a calendar date, 10 are seconds since 1970 and 13
// are milliseconds. Offsets are taken off to reach UTC, so 23:30 at -0130 becomes 01:00 on the
// next day. Fractions are cut to milliseconds, and are printed only when they are not zero.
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
    {"03/05/24 09:30", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"05-Mar-2024", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"5 March 2024", DayMonthOrder::MonthFirst, "2024-03-05 00:00:00"},
    {"Mar 05, 2024", DayMonthOrder::DayFirst, "2024-03-05 00:00:00"},
    {"september 5 2024", DayMonthOrder::MonthFirst, "2024-09-05 00:00:00"},
    {"05-Sept-24", DayMonthOrder::MonthFirst, "2024-09-05 00:00:00"},
    {"05-Mrz-2024", DayMonthOrder::MonthFirst, ""},
    {"05.03.024", DayMonthOrder::MonthFirst, ""},
    {"2024-03-05T09:30", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"2024-03-05 9:30:15.25", DayMonthOrder::MonthFirst, "2024-03-05 09:30:15.250"},
    {"2024-03-05T09:30:15,123456Z", DayMonthOrder::MonthFirst, "2024-03-05 09:30:15.123"},
    {"2024-03-05T09:30:00+02:00", DayMonthOrder::MonthFirst, "2024-03-05 07:30:00"},
    {"2024-03-05 23:30 -0130", DayMonthOrder::MonthFirst, "2024-03-06 01:00:00"},
    {"1709631000", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00"},
    {"1709631000.5", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00.500"},
    {"1709631000123", DayMonthOrder::MonthFirst, "2024-03-05 09:30:00.123"},
    {"-86400", DayMonthOrder::MonthFirst, "1969-12-31 00:00:00"},
    {"2024-02-29", DayMonthOrder::MonthFirst, "2024-02-29 00:00:00"},
    {"2023-02-29", DayMonthOrder::MonthFirst, ""},
    {"2024-13-01", DayMonthOrder::MonthFirst, ""},
    {"2024-03-05 24:00", DayMonthOrder::MonthFirst, ""},
    {"2024-03-05 09:60", DayMonthOrder::MonthFirst, ""},
    {"2024-03-05 09:30 PM", DayMonthOrder::MonthFirst, ""},
    {"2024-03-05x", DayMonthOrder::MonthFirst, ""},
    {"yesterday", DayMonthOrder::MonthFirst, ""},
    {"", DayMonthOrder::MonthFirst, ""},
    {"12345678901234567890", DayMonthOrder::MonthFirst, ""},
};

TEST(Timestamps, CommonFormsAreReadAndOthersRefused) {
    for (const Case& c : Cases) {
        const std::optional<std::int64_t> time = ParseTimestamp(c.Text, c.Order);
        // The value is read only when parsing succeeded. The text is added to the message because
        // the loop goes on after a failure.
        EXPECT_EQ(time ? FormatTimestamp(*time, true) : std::string(), c.Expected) << c.Text;
    }
}

TEST(Timestamps, OnlyDatesThatFitOneOrderForceIt) {
    // 13 cannot be a month, so the first number must be the day; in the next line it stands second
    // and forces the opposite order.
    EXPECT_EQ(ForcedOrder("13/03/2024"), DayMonthOrder::DayFirst);
    EXPECT_EQ(ForcedOrder("03/13/2024"), DayMonthOrder::MonthFirst);
    // Both 3 and 5 can be months, so this date leaves the order open.
    EXPECT_EQ(ForcedOrder("03/05/2024"), std::nullopt);
    EXPECT_EQ(ForcedOrder("13.03.2024"), std::nullopt);  // dots always put the day first
    EXPECT_EQ(ForcedOrder("2024-03-13"), std::nullopt);
}

}  // namespace
