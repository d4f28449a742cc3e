#include "price_reader/internal/dialect/Footer.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "price_reader/internal/CsvReader.h"
#include "price_reader/text_forms/Printable.h"

namespace price_reader {

namespace {

// A line after the rows that is no row: no time, and not all of the prices.
bool IsFooter(const CsvRecord& record, const TimedLayout& layout) {
    if (std::all_of(record.Fields.begin(), record.Fields.end(),
                    [](const CsvField& field) { return field.Text.empty(); })) {
        return false;  // a row of separators, skipped as such
    }
    const auto readsAsTime = [](std::string_view text) {
        return ParseTimestamp(text, DayMonthOrder::MonthFirst) || ParseTimestamp(text, DayMonthOrder::DayFirst);
    };
    if (layout.Time < record.Fields.size() && readsAsTime(record.Fields[layout.Time].Text)) {
        return false;
    }
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        const std::size_t column = layout.Numbers[i];
        if (layout.Wanted[i].Required && column != NoColumn &&
            (column >= record.Fields.size() || !ReadNumber(record.Fields[column].Text, layout.Decimal))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::size_t RowsEndBeforeFooter(std::string_view text, TimedLayout& layout) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t end = text.size();
    std::size_t lines = 0;
    std::string first;
    for (;;) {
        std::size_t last = end;
        while (last > layout.RowsOffset && isSpace(text[last - 1])) {
            --last;
        }
        if (last <= layout.RowsOffset) {
            break;
        }
        const std::size_t before = text.find_last_of("\r\n", last - 1);
        const std::size_t start = before == std::string_view::npos || before < layout.RowsOffset
                                      ? layout.RowsOffset
                                      : before + 1;
        if (start == layout.RowsOffset) {
            break;  // text after the rows follows a row
        }
        const std::string_view line = text.substr(start, last - start);
        // A line with an odd count of quotes may end a field that began above.
        if (std::count(line.begin(), line.end(), '"') % 2 != 0) {
            break;
        }
        CsvReader reader(line, layout.Name, layout.Separator, 0, 1);
        CsvRecord record;
        if (!reader.Next(record) || !IsFooter(record, layout)) {
            break;
        }
        first = QuotedExcerpt(line);
        end = start;
        ++lines;
    }
    if (lines > 0) {
        const auto line = static_cast<std::int64_t>(LineEnds(text.substr(0, end))) + 1;
        layout.Notes.push_back(fmt::format("note: {}: skipped {} line{} of text after the rows, the first on line {} ({})",
                                           NameExcerpt(layout.Name), lines, lines == 1 ? "" : "s", line, first));
    }
    return end;
}

}  // namespace price_reader
