#include "price_reader/internal/dialect/Footer.h"

#include <algorithm>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "price_reader/internal/CsvReader.h"
#include "price_reader/text_forms/Printable.h"

namespace price_reader {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return Lower(c) >= 'a' && Lower(c) <= 'z'; });
}

// Whether `text` holds `word` (lower case), case blind. Without building a
// text of its own: the rules look at every row while some are undecided.
bool HoldsWord(std::string_view text, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (std::equal(word.begin(), word.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char a, char b) { return a == Lower(b); })) {
            return true;
        }
    }
    return false;
}

// What spreadsheets and exports write in the time column of a row that sums
// up the others.
constexpr std::string_view SummaryWords[] = {
    "average", "avg", "mean", "median", "total", "totals", "grand total", "subtotal", "sum", "summary",
    "min", "max", "minimum", "maximum", "highest", "lowest", "count", "change", "net change", "range",
};

// What exports write for a corporate action among the bars, in the time
// column or in a price's (Yahoo-style "0.24 Dividend").
constexpr std::string_view EventWords[] = {
    "dividend", "split", "distribution", "capital gain", "spin-off", "spinoff", "rights issue",
};

// The whole text is a summary word, case blind, a colon after it or not.
bool NamesSummary(std::string_view text) {
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return HasLetter(text.substr(0, 1)) &&
           std::any_of(std::begin(SummaryWords), std::end(SummaryWords),
                       [&](std::string_view word) { return word.size() == text.size() && HoldsWord(text, word); });
}

bool NamesEvent(std::string_view text) {
    return HasLetter(text) && std::any_of(std::begin(EventWords), std::end(EventWords),
                                          [&](std::string_view word) { return HoldsWord(text, word); });
}

// A header's word for the time: a name without digits, which every date has.
bool NamesTimeColumn(std::string_view text) {
    if (text.empty() || text.find_first_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const std::optional<HeaderWord> word = WordOfHeader(text);
    return word && (word->Meaning == ColumnMeaning::Date || word->Meaning == ColumnMeaning::Timestamp ||
                    word->Meaning == ColumnMeaning::TimeOfDay);
}

// A row of separators only.
bool IsEmpty(const CsvRecord& record) {
    return std::all_of(record.Fields.begin(), record.Fields.end(),
                       [](const CsvField& field) { return field.Text.empty(); });
}

// A line after the rows that is no row: no time, and not all of the prices.
bool IsFooter(const CsvRecord& record, const TimedLayout& layout) {
    if (IsEmpty(record)) {
        return false;  // a row of separators, skipped as such
    }
    if (NoBarOf(record, layout)) {
        return true;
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

std::optional<NoBar> NoBarOf(const CsvRecord& row, const TimedLayout& layout) {
    const std::string_view time = layout.Time < row.Fields.size() ? row.Fields[layout.Time].Text : "";
    if (NamesSummary(time)) {
        return NoBar::Summary;
    }
    bool event = NamesEvent(time);
    bool header = NamesTimeColumn(time);
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        const std::size_t column = layout.Numbers[i];
        if (!layout.Wanted[i].Required || column >= row.Fields.size()) {
            continue;
        }
        const std::string_view price = row.Fields[column].Text;
        event = event || NamesEvent(price);
        if (header) {
            const std::optional<HeaderWord> word = WordOfHeader(price);
            header = word && word->Meaning == layout.Wanted[i].Meaning;
        }
    }
    if (event) {
        return NoBar::Event;
    }
    return header ? std::optional(NoBar::Header) : std::nullopt;
}

std::string NoBarNote(const TimedLayout& layout, NoBar kind, std::size_t count, std::int64_t line,
                      std::string_view first) {
    const bool one = count == 1;
    std::string_view rows;
    switch (kind) {
    case NoBar::Summary:
        rows = one ? "summary row (Average, Total or the like)" : "summary rows (Average, Total or the like)";
        break;
    case NoBar::Event:
        rows = one ? "event row between the bars (a dividend, a split or the like)"
                   : "event rows between the bars (dividends, splits or the like)";
        break;
    case NoBar::Header:
        rows = one ? "repeat of the header (files pasted together)" : "repeats of the header (files pasted together)";
        break;
    }
    return fmt::format("note: {}: skipped {} {}, the first on line {} ({})", NameExcerpt(layout.Name), count, rows,
                       line, QuotedExcerpt(first));
}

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
