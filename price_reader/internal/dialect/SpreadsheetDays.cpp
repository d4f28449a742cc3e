/*
 * Recognises a time column of day numbers from one row and converts the later fields strictly.
 * Look prepares the note, Settle passes it on and sets layout.SpreadsheetDays, and
 * SpreadsheetDayOf reads a field or throws.
 */
#include "price_reader/internal/dialect/SpreadsheetDays.h"

#include <fmt/format.h>

#include "price_reader/internal/dialect/Shown.h"
#include "price_reader/text_forms/Printable.h"

namespace price_reader {

void SpreadsheetDaysRule::Look(const CsvRecord& row, const TimedLayout& layout) {
    // The first row looked at closes the question, even when it is too short to have a time field
    // or its time is something else.
    decided_ = true;
    if (layout.Time >= row.Fields.size()) {
        return;
    }
    const CsvField& time = row.Fields[layout.Time];
    if (const std::optional<std::int64_t> day = ParseSpreadsheetDay(time.Text)) {
        note_ = fmt::format("note: {}: the times are a spreadsheet's day numbers ({} is {}, in the 1900 date system)",
                            NameExcerpt(layout.Name), Shown(time), FormatTimestamp(*day, NoZone, false));
    }
}

void SpreadsheetDaysRule::Settle(TimedLayout& layout) const {
    // The note doubles as the finding: it is empty unless Look parsed a day number, and then the
    // layout stays as it was.
    if (!note_.empty()) {
        layout.SpreadsheetDays = true;
        layout.Notes.push_back(note_);
    }
}

std::int64_t SpreadsheetDayOf(const CsvField& time, const TimedLayout& layout) {
    const std::optional<std::int64_t> day = ParseSpreadsheetDay(time.Text);
    if (!day) {
        throw InputError(layout.Name, time.Place.Line, time.Place.Column,
                         fmt::format("{} is not a spreadsheet day number as the first row's time is "
                                     "(1 to {}: 1900-01-01 to 2100-12-31)",
                                     QuotedExcerpt(time.Text), LastSpreadsheetDay));
    }
    return *day;
}

}  // namespace price_reader
