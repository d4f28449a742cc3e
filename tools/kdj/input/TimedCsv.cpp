/*
 * Reads a CSV table of times and numbers into typed rows. ParseTimedCsv finds the columns from the
 * header, then collects the remaining records, since the order of day and month is settled from
 * the dates of the whole file before one of them is converted. After that each record goes through
 * TimeOf and NumberOf, which throw InputError at the field in question, and its time is compared
 * with the row before. ReadWholeFile stands apart and gives the text of a path.
 */
#include "tools/kdj/input/TimedCsv.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "tools/kdj/input/CsvReader.h"
#include "tools/kdj/input/InputError.h"
#include "tools/kdj/input/Timestamp.h"

namespace {

constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 letters pass
// unchanged.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

// Where each needed value stands in a row.
struct Columns {
    std::size_t Time = NoColumn;  // a full timestamp, or the date when TimeOfDay is set
    std::size_t TimeOfDay = NoColumn;
    std::vector<std::size_t> Numbers;  // in the order asked for
};

// Looks names up in order of preference, not of the header: timestamp, datetime, date with an
// optional time beside it, then time alone. Of equal header names the leftmost counts. The header
// Date;Time;Close, with close wanted, gives Time 0, TimeOfDay 1 and Numbers {2}. Each wanted
// column needs at least one name, as the first goes into the message.
Columns FindColumns(const CsvRecord& header, const std::vector<NumberColumn>& wanted, const std::string& file) {
    const auto find = [&](std::string_view name) {
        for (std::size_t i = 0; i < header.Fields.size(); ++i) {
            if (Lowered(header.Fields[i].Text) == name) {
                return i;
            }
        }
        return NoColumn;
    };
    Columns columns;
    for (const char* name : {"timestamp", "datetime"}) {
        if (columns.Time == NoColumn) {
            columns.Time = find(name);
        }
    }
    if (columns.Time == NoColumn) {
        columns.Time = find("date");
        const std::size_t time = find("time");
        if (columns.Time == NoColumn) {
            columns.Time = time;
        } else {
            columns.TimeOfDay = time;
        }
    }
    const auto missing = [&](std::string_view what) {
        std::string names;
        for (const CsvField& field : header.Fields) {
            names += names.empty() ? "" : ", ";
            names += field.Text;
        }
        return InputError(file, header.End.Line, 0, fmt::format("no {} column (the header has: {})", what, names));
    };
    if (columns.Time == NoColumn) {
        throw missing("date, time or timestamp");
    }
    for (const NumberColumn& column : wanted) {
        std::size_t found = NoColumn;
        for (const std::string& name : column.Names) {
            found = found == NoColumn ? find(name) : found;
        }
        if (found == NoColumn) {
            throw missing(fmt::format("\"{}\"", column.Names.front()));
        }
        columns.Numbers.push_back(found);
    }
    return columns;
}

// The field in `column`, or an error at the end of a row that is too short.
const CsvField& FieldOf(const CsvRecord& row, std::size_t column, std::string_view name, const std::string& file) {
    if (column >= row.Fields.size()) {
        throw InputError(file, row.End.Line, row.End.Column,
                         fmt::format("the row ends before its {} field (column {} of the header)", name, column + 1));
    }
    return row.Fields[column];
}

// A finite decimal number; with semicolons as separators a decimal comma is
// taken too.
double NumberOf(const CsvField& field, std::string_view name, char separator, const std::string& file) {
    std::string text = field.Text;
    // With semicolons "1,5" becomes 1.5. Text that already has a point is left alone, so "1.234,5"
    // fails below at its comma; "1,234,5" becomes "1.234.5" and fails as well.
    if (separator == ';' && text.find('.') == std::string::npos) {
        std::replace(text.begin(), text.end(), ',', '.');
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a minus sign but no plus.
    if (first != last && *first == '+') {
        ++first;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use, so end has to reach last to refuse
    // trailing text. It also accepts inf and nan, which isfinite turns away.
    if (text.empty() || error != std::errc() || end != last || !std::isfinite(value)) {
        throw InputError(file, field.Place.Line, field.Place.Column,
                         fmt::format("{} \"{}\" is not a number", name, field.Text));
    }
    return value;
}

// Settles one order for the whole file: a date that ForcedOrder can decide also fixes the reading
// of those it cannot. Two dates that force different orders are an error, and when none forces one
// the month comes first.
DayMonthOrder FileDayMonthOrder(const std::vector<CsvRecord>& rows, const Columns& columns, const std::string& file) {
    std::optional<DayMonthOrder> order;
    for (const CsvRecord& row : rows) {
        // A short row is passed over here; TimeOf reports it later with its place.
        if (columns.Time >= row.Fields.size()) {
            continue;
        }
        const CsvField& field = row.Fields[columns.Time];
        const std::optional<DayMonthOrder> forced = ForcedOrder(field.Text);
        if (forced && order && *forced != *order) {
            throw InputError(file, field.Place.Line, field.Place.Column,
                             fmt::format("date \"{}\" puts the day {} the month, earlier dates the other way",
                                         field.Text, *forced == DayMonthOrder::DayFirst ? "before" : "after"));
        }
        order = forced ? forced : order;
    }
    return order.value_or(DayMonthOrder::MonthFirst);
}

// With a separate time column the result is the date's midnight plus the time within the day. A
// date field that carries a clock time of its own is refused, as the two would add up.
std::int64_t TimeOf(const CsvRecord& row, const Columns& columns, DayMonthOrder order, const std::string& file) {
    const CsvField& field = FieldOf(row, columns.Time, "time", file);
    const std::optional<std::int64_t> time = ParseTimestamp(field.Text, order);
    if (!time) {
        throw InputError(file, field.Place.Line, field.Place.Column,
                         fmt::format("\"{}\" is not a date, a time or epoch seconds", field.Text));
    }
    if (columns.TimeOfDay == NoColumn) {
        return *time;
    }
    const CsvField& clock = FieldOf(row, columns.TimeOfDay, "time", file);
    const std::optional<std::int64_t> inDay = ParseTimeOfDay(clock.Text);
    if (!inDay || !IsMidnight(*time)) {
        throw InputError(file, clock.Place.Line, clock.Place.Column,
                         fmt::format("\"{}\" is not a time of day", clock.Text));
    }
    return *time + *inDay;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    // The error_code form does not throw: a path that cannot be examined counts as no folder, and
    // opening it then gives the message.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        throw InputError(path, 0, 0, "cannot read: it is a folder");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw InputError(path, 0, 0, fmt::format("cannot open: {}", std::strerror(errno)));
    }
    std::ostringstream contents;
    contents << stream.rdbuf();
    // An empty file sets the fail bit on contents, which is not tested, so it gives an empty
    // string.
    if (stream.bad()) {
        throw InputError(path, 0, 0, "cannot read");
    }
    return std::move(contents).str();
}

TimedTable ParseTimedCsv(std::string_view text, const std::string& name, const std::vector<NumberColumn>& wanted,
                         std::string_view rowsAre) {
    CsvReader reader(text, name);
    CsvRecord header;
    if (!reader.Next(header)) {
        throw InputError(name, 1, 0, fmt::format("the file is empty: expected a header and {}", rowsAre));
    }
    const Columns columns = FindColumns(header, wanted, name);

    std::vector<CsvRecord> records;
    // The moved-from record can be used again, because Next clears Fields and sets End anew.
    for (CsvRecord record; reader.Next(record);) {
        records.push_back(std::move(record));
    }
    if (records.empty()) {
        throw InputError(name, header.End.Line + 1, 0, fmt::format("no {} after the header", rowsAre));
    }
    const DayMonthOrder order = FileDayMonthOrder(records, columns, name);

    TimedTable table;
    table.Rows.reserve(records.size());
    for (const CsvRecord& record : records) {
        TimedRow row;
        row.Time = TimeOf(record, columns, order, name);
        // TimeOf has already thrown if the row lacks this field, so the index is in range.
        row.Place = record.Fields[columns.Time].Place;
        // Equal times pass; a step back is refused.
        if (!table.Rows.empty() && row.Time < table.Rows.back().Time) {
            const std::int64_t before = table.Rows.back().Time;
            throw InputError(name, row.Place.Line, row.Place.Column,
                             fmt::format("time {} goes backwards: the row before has {}",
                                         FormatTimestamp(row.Time, !IsMidnight(row.Time)),
                                         FormatTimestamp(before, !IsMidnight(before))));
        }
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const std::string& what = wanted[i].Names.front();
            row.Numbers.push_back(
                NumberOf(FieldOf(record, columns.Numbers[i], what, name), what, reader.Separator(), name));
        }
        table.Rows.push_back(std::move(row));
    }
    return table;
}
