/*
 * Tells instruments apart by the columns that the layout lists for them, and words the errors
 * about them. Rows carry only their offset and line, so their instrument fields are read again
 * from the text when an error is being considered. The errors are returned rather than thrown,
 * which lets a caller fall back on another one. Listing the names reads all rows again, so it is
 * left until a message needs it.
 */
#include "price_reader/internal/Instruments.h"
#include "price_reader/ReadStop.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

namespace price_reader {

namespace {

// The text of `column` in the record that starts at the row's offset.
std::string FieldAt(std::string_view text, const TimedLayout& layout, const TimedRow& row, std::size_t column) {
    // Starts a reader at the row itself, so only one record is split. The result is a string of
    // its own because the record ends with this function.
    CsvReader reader(text, layout.Name, layout.Separator, row.Offset, row.Place.Line);
    CsvRecord record;
    if (!reader.Next(record) || column >= record.Fields.size()) {
        return {};
    }
    return std::string(record.Fields[column].Text);
}

}  // namespace

bool OfOtherInstrument(const CsvRecord& record, const TimedLayout& layout) {
    if (layout.Symbol.empty()) {
        return false;
    }
    // One matching column is enough to keep a row. With a symbol set but no instrument columns
    // nothing can match, so each row counts as another instrument's.
    return std::none_of(layout.Instruments.begin(), layout.Instruments.end(), [&](const InstrumentColumn& column) {
        return column.Column < record.Fields.size() && record.Fields[column.Column].Text == layout.Symbol;
    });
}

std::vector<std::string> InstrumentsIn(std::string_view text, const TimedLayout& layout) {
    std::vector<std::string> named;
    std::unordered_set<std::string> seen;
    CsvReader reader(text, layout.Name, layout.Separator, layout.RowsOffset, layout.RowsLine);
    for (CsvRecord record; reader.Next(record);) {
        // Looked at for each record, since this loop may run through a large file.
        ThrowIfStopped(layout.Stop);
        for (const InstrumentColumn& column : layout.Instruments) {
            if (column.Column >= record.Fields.size() || record.Fields[column.Column].Text.empty()) {
                continue;
            }
            // Copied: a quoted field's text lives only as long as its record.
            if (seen.emplace(record.Fields[column.Column].Text).second) {
                named.emplace_back(record.Fields[column.Column].Text);
            }
        }
    }
    return named;
}

std::string InstrumentsNamed(std::string_view text, const TimedLayout& layout) {
    constexpr std::size_t MostListed = 10;
    const std::vector<std::string> named = InstrumentsIn(text, layout);
    std::string list;
    for (std::size_t index = 0; index < std::min(named.size(), MostListed); ++index) {
        list += list.empty() ? "" : ", ";
        list += Excerpt(named[index]);
    }
    // Twelve names give the first ten and then "... (12 in all)"; exactly ten are listed without
    // that ending.
    return named.size() > MostListed ? fmt::format("{}, ... ({} in all)", list, named.size()) : list;
}

std::optional<InputError> SeveralInstruments(std::string_view text, const TimedLayout& layout,
                                             const TimedRow& earlier, const TimedRow& later) {
    for (const InstrumentColumn& column : layout.Instruments) {
        const std::string before = FieldAt(text, layout, earlier, column.Column);
        const std::string here = FieldAt(text, layout, later, column.Column);
        // The first column that differs decides. A missing field reads as empty, so a row that
        // names an instrument differs from one that names none, while two empty ones agree.
        if (before != here) {
            return InputError(layout.Name, later.Place.Line, later.Place.Column,
                              fmt::format("the file holds the rows of several instruments at one time: {} {} "
                                          "here, {} on line {} (the rows name {}); {} takes one "
                                          "instrument's rows, such as {}",
                                          column.Name, QuotedExcerpt(here), QuotedExcerpt(before),
                                          earlier.Place.Line, InstrumentsNamed(text, layout),
                                          SettingMark(Setting::Symbol, "VALUE"),
                                          SettingMark(Setting::Symbol, Excerpt(before))));
        }
    }
    return std::nullopt;
}

InputError NoRowOfSymbol(std::string_view text, const TimedLayout& layout) {
    // Line and column are 0 because the error concerns the rows as a whole and not one place.
    return InputError(layout.Name, 0, 0,
                      fmt::format("{}: no row holds it; the rows name {}", SettingMark(Setting::Symbol, Excerpt(layout.Symbol)),
                                  InstrumentsNamed(text, layout)));
}

}  // namespace price_reader
