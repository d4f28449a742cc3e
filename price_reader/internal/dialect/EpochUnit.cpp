/*
 * Refuses epoch numbers whose time falls outside the accepted range. The check uses the time
 * already parsed, and turns to the field's text only to word the error and choose its hint.
 */
#include "price_reader/internal/dialect/EpochUnit.h"

#include <algorithm>

#include <fmt/format.h>

#include "price_reader/text_forms/Digits.h"
#include "price_reader/text_forms/Printable.h"

namespace price_reader {

namespace {

// The default stands for seconds: a calendar time never gets here, as CheckEpochRange returns
// first.
std::string_view UnitName(TimeForm form) {
    switch (form) {
    case TimeForm::EpochMilliseconds:
        return "milliseconds";
    case TimeForm::EpochMicroseconds:
        return "microseconds";
    case TimeForm::EpochNanoseconds:
        return "nanoseconds";
    default:
        return "seconds";
    }
}

}  // namespace

bool IsPlainInteger(std::string_view text) {
    // The test for empty is needed because all_of holds for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

void CheckEpochRange(const CsvField& time, const ParsedTime& parsed, const TimedLayout& layout) {
    // The range is half open: EarliestEpochTime itself passes, EpochTimesEnd does not. Calendar
    // times pass whatever their year.
    if (parsed.Form == TimeForm::Calendar || (parsed.Time >= EarliestEpochTime && parsed.Time < EpochTimesEnd)) {
        return;
    }
    const bool early = parsed.Time < EarliestEpochTime;
    // Twelve digits from 1900 to 2100 as epoch milliseconds lie in 1976: a
    // yyyymmddhhmm that is no valid date-time.
    const std::string_view year = time.Text.substr(0, 4);
    // Comparing the year as text works because both sides are four digits. 202413011200 (month 13)
    // is early as milliseconds, yet this flag gives it the hint on yyyymmddhhmm instead of the one
    // on spreadsheet days.
    const bool dateTimeDigits = time.Text.size() == 12 && IsPlainInteger(time.Text) && year >= "1900" && year <= "2100";
    throw InputError(
        layout.Name, time.Place.Line, time.Place.Column,
        fmt::format("{} as epoch {} would be {}, {}: a number this {} is more likely another one than a time, "
                    "and is refused ({})",
                    QuotedExcerpt(time.Text), UnitName(parsed.Form),
                    FormatTimestamp(parsed.Time, UtcZone, !IsMidnight(parsed.Time, UtcZone)),
                    early ? "before 1990" : "after 2100", early ? "small" : "large",
                    early && !dateTimeDigits
                        ? fmt::format("spreadsheet day numbers, 1 to {}, are read as dates when the first "
                                      "row's time is one",
                                      LastSpreadsheetDay)
                        : "a date and time as one number is read when it is a valid yyyymmddhhmm or "
                          "yyyymmddhhmmss of 1900 to 2100"));
}

}  // namespace price_reader
