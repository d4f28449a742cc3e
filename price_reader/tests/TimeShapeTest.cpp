// Which times of a column count as written alike.

#include "price_reader/text_forms/TimeShape.h"

#include <gtest/gtest.h>

namespace price_reader {
namespace {

// Month first is tried before day first, so only a date like 13/05/2024, which has no month 13, is
// read by the second. A text neither order reads fails the test here, and the empty shape only
// lets the function return, since a fatal assertion needs a void function.
TimeShape ShapeOf(std::string_view text) {
    std::optional<ParsedTime> parsed = ParseTimestamp(text, DayMonthOrder::MonthFirst);
    parsed = parsed ? parsed : ParseTimestamp(text, DayMonthOrder::DayFirst);
    EXPECT_TRUE(parsed) << text;
    return parsed ? ShapeOfTime(text, *parsed) : TimeShape{};
}

TEST(TimeShapes, ATimeOfDayOrItsAbsenceAtMidnightKeepsTheForm) {
    // 01/05/2024 is read month first and 13/05/2024 day first, yet both must give one shape.
    for (const auto& [first, second] : std::vector<std::pair<std::string_view, std::string_view>>{
             {"2024-01-05", "2024-01-05 09:30"},
             {"2024-01-05", "2024-01-05T09:30:00Z"},
             {"2024-01-05 09:30", "2024-1-5 9:30:15.250 PM -05:00"},
             {"01/05/2024", "13/05/2024 093015"},
             {"Jan 05, 2024", "September 5, 2024 9:30 AM"},
             {"20240105", "202401050930"},
             {"1704067200", "1704067200.5"},
         }) {
        EXPECT_EQ(ShapeOf(first), ShapeOf(second)) << first << " and " << second;
    }
}

TEST(TimeShapes, AnotherSeparatorOrderOrUnitIsAnotherForm) {
    // The three long digit runs starting 1704067200 are one instant, 2024-01-01 00:00 UTC, in
    // seconds, milliseconds and microseconds, so only the unit sets them apart.
    for (const auto& [first, second] : std::vector<std::pair<std::string_view, std::string_view>>{
             {"2024-01-05", "01/05/2024"},
             {"2024-01-05", "2024.01.05"},
             {"2024-01-05", "05-Jan-2024"},
             {"2024-01-05", "20240105"},
             {"Tue, 02 Jan 2024", "Tuesday, January 2, 2024"},
             {"1704067200", "1704067200000"},
             {"1704067200000", "1704067200000000"},
             {"20240105", "1704067200"},
         }) {
        EXPECT_FALSE(ShapeOf(first) == ShapeOf(second)) << first << " and " << second;
    }
}

}  // namespace
}  // namespace price_reader
