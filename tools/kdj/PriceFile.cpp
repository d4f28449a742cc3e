/*
 * Turns CSV text with a header into price rows whose times never go back, or throws an InputError
 * that gives the file and the place. The header decides which columns are used; then all rows are
 * read before any is interpreted, because whether the day or the month comes first is settled from
 * the dates of the whole file. Only after that are times and prices parsed row by row.
 * ReadPriceFile fetches the text from disk and passes it on with the path as its name.
 */
#include "tools/kdj/PriceFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "tools/kdj/CsvReader.h"
#include "tools/kdj/InputError.h"
#include "tools/kdj/Timestamp.h"

namespace {

// The largest index there is, so it also fails the bounds check in FieldOf.
constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // Changes only the letters A to Z, whatever the locale, and leaves other bytes alone.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

// Where each needed value stands in a row.
struct Columns {
    std::size_t Time = NoColumn;     // a full timestamp, or the date when TimeOfDay is set
    std::size_t TimeOfDay = NoColumn;
    std::array<std::size_t, 4> Prices{NoColumn, NoColumn, NoColumn, NoColumn};  // open, high, low, close
};

// In the order of Columns::Prices and of the assignments in ParsePriceText; a change here must be
// made there too.
constexpr std::array<const char*, 4> PriceNames{"open", "high", "low", "close"};

Columns FindColumns(const CsvRecord& header, const std::string& file) {
    // The first match wins when a name occurs twice. The name asked for must be lower case, as
    // only the header's side is lowered.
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
    // With the header "Date,Time,Open,High,Low,Close" Time becomes 0 and TimeOfDay 1. A lone date
    // or a lone time column goes into Time, and neither is looked for when a timestamp or datetime
    // column was found.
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
    for (std::size_t i = 0; i < PriceNames.size(); ++i) {
        columns.Prices[i] = find(PriceNames[i]);
        if (columns.Prices[i] == NoColumn) {
            throw missing(fmt::format("\"{}\"", PriceNames[i]));
        }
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

// A price: a finite decimal number; with semicolons as separators a decimal
// comma is taken too.
double PriceOf(const CsvField& field, std::string_view name, char separator, const std::string& file) {
    std::string text = field.Text;
    // With semicolons "12,5" becomes 12.5. A text that already has a point is left alone, so
    // "1.234,5" stops at the comma and is refused.
    if (separator == ';' && text.find('.') == std::string::npos) {
        std::replace(text.begin(), text.end(), ',', '.');
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus.
    if (first != last && *first == '+') {
        ++first;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The test of end refuses trailing characters, as in "12x", and isfinite refuses "inf" and
    // "nan", which from_chars accepts.
    if (text.empty() || error != std::errc() || end != last || !std::isfinite(value)) {
        throw InputError(file, field.Place.Line, field.Place.Column,
                         fmt::format("{} \"{}\" is not a number", name, field.Text));
    }
    return value;
}

// One date that allows a single reading settles the order for all rows; two that disagree are an
// error, and with none the month comes first.
DayMonthOrder FileDayMonthOrder(const std::vector<CsvRecord>& rows, const Columns& columns, const std::string& file) {
    std::optional<DayMonthOrder> order;
    for (const CsvRecord& row : rows) {
        // A row too short is passed over here; TimeOf reports it later with its place.
        if (columns.Time >= row.Fields.size()) {
            continue;
        }
        const CsvField& field = row.Fields[columns.Time];
        const std::optional<DayMonthOrder> forced = ForcedOrder(field.Text);
        if (forced && order && *forced != *order) {
            throw InputError(file, field.Place.Line, field.Place.Column,
                             fmt::format("date \"{}\" puts the day {} the month, earlier dates the other way", field.Text,
                                         *forced == DayMonthOrder::DayFirst ? "before" : "after"));
        }
        order = forced ? forced : order;
    }
    return order.value_or(DayMonthOrder::MonthFirst);
}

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
    // The date field must hold no time of its own, or the clock would be added on top of it.
    if (!inDay || !IsMidnight(*time)) {
        throw InputError(file, clock.Place.Line, clock.Place.Column,
                         fmt::format("\"{}\" is not a time of day", clock.Text));
    }
    return *time + *inDay;
}

std::string ReadWholeFile(const std::string& path) {
    std::error_code ignored;
    // Opening a folder can succeed on some systems and fail only at the first read, so it is ruled
    // out first. An error of the check itself is dropped, and the open below then decides.
    if (std::filesystem::is_directory(path, ignored)) {
        throw InputError(path, 0, 0, "cannot read: it is a folder");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw InputError(path, 0, 0, fmt::format("cannot open: {}", std::strerror(errno)));
    }
    std::ostringstream contents;
    contents << stream.rdbuf();
    // The source stream is tested and not contents, which is marked failed when an empty file
    // gives it no characters; that case is reported by ParsePriceText.
    if (stream.bad()) {
        throw InputError(path, 0, 0, "cannot read");
    }
    return std::move(contents).str();
}

}  // namespace

PriceFile ParsePriceText(std::string_view text, const std::string& name) {
    CsvReader reader(text, name);
    CsvRecord header;
    if (!reader.Next(header)) {
        throw InputError(name, 1, 0, "the file is empty: expected a header and price rows");
    }
    const Columns columns = FindColumns(header, name);

    std::vector<CsvRecord> rows;
    // row is handed to Next again after being moved from, so Next has to fill it afresh.
    for (CsvRecord row; reader.Next(row);) {
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        throw InputError(name, header.End.Line + 1, 0, "no price rows after the header");
    }
    const DayMonthOrder order = FileDayMonthOrder(rows, columns, name);

    PriceFile file;
    file.Name = name;
    file.Rows.reserve(rows.size());
    for (const CsvRecord& row : rows) {
        PriceRow bar{};
        bar.Time = TimeOf(row, columns, order, name);
        // Equal times are accepted; only a step back is refused.
        if (!file.Rows.empty() && bar.Time < file.Rows.back().Time) {
            const CsvField& field = row.Fields[columns.Time];
            throw InputError(name, field.Place.Line, field.Place.Column,
                             fmt::format("time {} goes backwards: the row before has {}",
                                         FormatTimestamp(bar.Time, !IsMidnight(bar.Time)),
                                         FormatTimestamp(file.Rows.back().Time, !IsMidnight(file.Rows.back().Time))));
        }
        std::array<double, 4> prices{};
        for (std::size_t i = 0; i < prices.size(); ++i) {
            const CsvField& field = FieldOf(row, columns.Prices[i], PriceNames[i], name);
            prices[i] = PriceOf(field, PriceNames[i], reader.Separator(), name);
        }
        bar.Open = prices[0];
        bar.High = prices[1];
        bar.Low = prices[2];
        bar.Close = prices[3];
        // One row off midnight is enough to mark the whole file as intraday.
        file.Intraday = file.Intraday || !IsMidnight(bar.Time);
        file.Rows.push_back(bar);
    }
    return file;
}

PriceFile ReadPriceFile(const std::string& path) { return ParsePriceText(ReadWholeFile(path), path); }
