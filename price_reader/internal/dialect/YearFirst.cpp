/*
 * Reads each date of the column in all three orders at once and keeps, for each order, whether it
 * fits, which way the dates run and their smallest step. Settle compares the year-first reading
 * with the one the file would otherwise get, and changes layout.Order only if the first is sound
 * and the second is not. Where both are sound it adds a warning and keeps the order.
 */
#include "price_reader/internal/dialect/YearFirst.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "price_reader/internal/dialect/Shown.h"
#include "price_reader/text_forms/Digits.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

namespace {

// Compared with steps in days, the unit of DayNumber.
constexpr std::int64_t DaysOfAYear = 365;

// The separator of a date of three two-digit numbers, with or without a time
// of day after a blank or T; none for another text.
std::optional<char> ThreeTwoDigitSeparator(std::string_view text) {
    // The length is tested first because the fixed positions up to 7 are read without further
    // checks.
    if (text.size() < 8 || !IsDigit(text[0]) || !IsDigit(text[1]) || !IsDigit(text[3]) || !IsDigit(text[4]) ||
        !IsDigit(text[6]) || !IsDigit(text[7])) {
        return std::nullopt;
    }
    const char separator = text[2];
    const bool separated = (separator == '-' || separator == '/' || separator == '.') && text[5] == separator;
    // The ninth character must end the date: 24-01-05T09:30 passes, while 24-01-2005 is turned
    // down at its fourth year digit.
    const bool ends = text.size() == 8 || text[8] == ' ' || text[8] == 'T';
    return separated && ends ? std::optional<char>(separator) : std::nullopt;
}

std::string_view ReadingName(DayMonthOrder order) {
    switch (order) {
    case DayMonthOrder::YearFirst:
        return "year first";
    case DayMonthOrder::DayFirst:
        return "day first";
    case DayMonthOrder::MonthFirst:
        break;
    }
    return "month first";
}

}  // namespace

void YearFirstRule::Look(const CsvRecord& row, const TimedLayout& layout) {
    if (layout.Time >= row.Fields.size()) {
        return;
    }
    const CsvField& time = row.Fields[layout.Time];
    const std::optional<char> separator = ThreeTwoDigitSeparator(time.Text);
    // The first row with a time field alone decides whether the rule applies, and its separator
    // becomes the one that later dates must use.
    if (std::exchange(first_, false)) {
        applies_ = separator.has_value();
        separator_ = separator.value_or(0);
        shown_ = Shown(time);
    }
    // A column that starts with another form of date ends the rule here, and Settle then leaves
    // the layout alone.
    if (!applies_) {
        decided_ = true;
        return;
    }
    // The index is cast to DayMonthOrder, so readings_ must have a place for each value of that
    // type. A later row with another separator or form is given no parse, which fails all three
    // readings.
    for (std::size_t order = 0; order < Readings; ++order) {
        Reading& reading = readings_[order];
        const std::optional<ParsedTime> parsed =
            separator == separator_ ? ParseTimestamp(time.Text.substr(0, 8), static_cast<DayMonthOrder>(order))
                                    : std::nullopt;
        if (!parsed) {
            reading.Fits = false;
            continue;
        }
        const std::int64_t day = DayNumber(parsed->Time);
        // The first row has no step before it. Rows of the same day as the one before add no step
        // either, so several bars in a day do not bring SmallestStep to 0.
        if (rows_ == 0) {
            reading.First = day;
        } else if (day != reading.Last) {
            const int direction = day > reading.Last ? 1 : -1;
            // Direction keeps the first step's sign, and one step against it marks the reading for
            // good; a file may run forwards or backwards, but not both.
            reading.BothWays = reading.BothWays || (reading.Direction != 0 && direction != reading.Direction);
            reading.Direction = reading.Direction == 0 ? direction : reading.Direction;
            reading.SmallestStep = std::min(reading.SmallestStep, day > reading.Last ? day - reading.Last
                                                                                     : reading.Last - day);
        }
        reading.Last = day;
    }
    ++rows_;
    const Reading& yearFirst = readings_[static_cast<std::size_t>(DayMonthOrder::YearFirst)];
    // Only the year-first reading can change the layout, so once it is ruled out the other two
    // need no more rows.
    decided_ = !yearFirst.Fits || yearFirst.BothWays;
}

bool YearFirstRule::Sound(DayMonthOrder order, DayMonthOrder against) const {
    const Reading& reading = readings_[static_cast<std::size_t>(order)];
    const Reading& other = readings_[static_cast<std::size_t>(against)];
    // Take 10-01-05 and 10-01-06: year first they are one day apart, month first they are October
    // 1 of two successive years, 365 days apart, so month first is unsound. If no step was seen,
    // SmallestStep is still the maximum and does not count as a year apart.
    const bool yearApart = reading.SmallestStep != std::numeric_limits<std::int64_t>::max() &&
                           reading.SmallestStep >= DaysOfAYear && other.SmallestStep < DaysOfAYear;
    return reading.Fits && !reading.BothWays && !yearApart;
}

void YearFirstRule::Settle(TimedLayout& layout) const {
    // Also the way out when a setting decided the order: Look was then not called and applies_ is
    // still false.
    if (!applies_ || first_) {
        return;
    }
    // The reading the file has without this rule: dots put the day first; a
    // date whose first number passes 12 does too; else the month comes first.
    const bool monthFirst = separator_ != '.' && readings_[static_cast<std::size_t>(DayMonthOrder::MonthFirst)].Fits;
    const DayMonthOrder other = monthFirst ? DayMonthOrder::MonthFirst : DayMonthOrder::DayFirst;
    const Reading& year = readings_[static_cast<std::size_t>(DayMonthOrder::YearFirst)];
    const Reading& before = readings_[static_cast<std::size_t>(other)];
    // Year first has to be sound by itself; otherwise the order stays as it is, without a note.
    if (!Sound(DayMonthOrder::YearFirst, other)) {
        return;
    }
    if (!Sound(other, DayMonthOrder::YearFirst)) {
        layout.Order = DayMonthOrder::YearFirst;
        layout.OrderShownBy = "as the dates from " + shown_ + " on show";
        // The other reading is unsound here, so if it fits and goes one way, the step of a year or
        // more is the cause left.
        const std::string why = !before.Fits       ? "some would be no dates"
                                : before.BothWays ? "they would go both ways"
                                                  : "they would lie a year apart or more";
        layout.Notes.push_back(fmt::format("note: {}: the dates put a two-digit year first, yy{}mm{}dd ({} is {}); "
                                           "read {} {}",
                                           NameExcerpt(layout.Name), separator_, separator_, shown_,
                                           FormatTimestamp(year.First * MsPerDay, NoZone, false),
                                           ReadingName(other), why));
        return;
    }
    // Both readings are sound, as with a single date that fits both, so layout.Order is not
    // touched and the warning shows the first date read each way.
    layout.Notes.push_back(fmt::format("warning: {}: dates of three two-digit numbers read with the year first or "
                                       "last alike ({} is {} read {}, {} read year first): read {}; {} reads the "
                                       "year first",
                                       NameExcerpt(layout.Name), shown_,
                                       FormatTimestamp(before.First * MsPerDay, NoZone, false), ReadingName(other),
                                       FormatTimestamp(year.First * MsPerDay, NoZone, false), ReadingName(other),
                                       SettingMark(Setting::YearFirst)));
}

// Gives an empty text for the other orders, so a caller can append it to a message without a test.
std::string YearFirstRemark(const TimedLayout& layout) {
    return layout.Order == DayMonthOrder::YearFirst
               ? fmt::format(" with the year first, as the file's dates are read ({})", layout.OrderShownBy)
               : std::string();
}

}  // namespace price_reader
