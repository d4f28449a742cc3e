/*
 * Turns a file's first records into a layout: which column holds what, and where the rows begin.
 * ReadHeaderShape opens the reader, below a banner if there is one, and takes the first record.
 * Without a columns setting, MeaningsOfHeaderRows gives the columns their meanings and moves the
 * reader past rows of names; with one, the list gives the meanings and the first record may be
 * data. PlaceColumns then turns meanings into column indexes or throws an InputError that tries to
 * say what the line looks like instead. The reader's position is taken after the rows of names, as
 * it becomes the offset of the rows.
 */
#include "price_reader/internal/dialect/HeaderShape.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "price_reader/internal/CsvReader.h"
#include "price_reader/internal/dialect/EpochUnit.h"
#include "price_reader/internal/dialect/HeaderBanner.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

namespace {

// What named the columns: the file's header or the list given.
std::string ListName(bool fromHeader) {
    return fromHeader ? std::string("header") : SettingMark(Setting::Columns) + " list";
}

// The header's names for a message, each cut short, the list after a dozen.
std::string HeaderNames(const CsvRecord& header) {
    constexpr std::size_t MostNames = 12;
    std::string names;
    for (std::size_t i = 0; i < header.Fields.size() && i < MostNames; ++i) {
        names += i == 0 ? "" : ", ";
        const std::string quoted = QuotedExcerpt(header.Fields[i].Text);
        // QuotedExcerpt's first and last characters, its quotes, are taken off, as the names are
        // listed with commas between them.
        names += std::string_view(quoted).substr(1, quoted.size() - 2);
    }
    return header.Fields.size() > MostNames ? names + ", ..." : names;
}

// True as soon as one of the readings succeeds, under either decimal mark. It chooses the wording
// of an error in PlaceColumns, and no value is read by it.
bool ReadsAsNumberOrDate(std::string_view text) {
    return ReadNumber(text, DecimalMark::Point) || ReadNumber(text, DecimalMark::Comma) ||
           ParseTimestamp(text, DayMonthOrder::MonthFirst) || ParseTimeOfDay(text);
}

// A --columns list that fits a row of data: its date or epoch, a time of day,
// then the prices in the usual order; a hint, not a reading.
std::string SuggestedColumns(const CsvRecord& row) {
    constexpr std::array<std::string_view, 5> Prices{"open", "high", "low", "close", "volume"};
    std::string list;
    // Counted apart from the field's index, so a time column does not use up a price name:
    // 2024-01-02,09:30,1.5,2.5 gives date,time,open,high.
    std::size_t prices = 0;
    for (std::size_t i = 0; i < row.Fields.size(); ++i) {
        const std::string_view text = row.Fields[i].Text;
        std::string_view name = "-";
        if (ParseTimeOfDay(text)) {
            name = "time";
        } else if (i == 0) {
            // The length tells an eight-digit date such as 20240102 from epoch seconds such as
            // 1704153600, which have ten digits.
            name = IsPlainInteger(text) && text.size() >= 9 ? "timestamp" : "date";
        } else if (prices < Prices.size()) {
            // Fields after the fifth price keep the name "-".
            name = Prices[prices++];
        }
        list += list.empty() ? "" : ",";
        list += name;
    }
    return list;
}

// The column of each meaning, from the header's names: of two columns of one
// meaning the one of the word that takes precedence, or an error when their
// words are of one rank.
std::vector<std::optional<ColumnMeaning>> MeaningsOfHeader(const CsvRecord& header, const std::string& name) {
    std::vector<std::string_view> names;
    names.reserve(header.Fields.size());
    for (const CsvField& field : header.Fields) {
        names.push_back(field.Text);
    }
    HeaderMeanings meanings = MeaningsOfNames(names);
    // What is left in Clashes could not be settled by precedence. The first clash is reported,
    // with its columns counted from 1 for the reader of the message.
    if (!meanings.Clashes.empty()) {
        const HeaderMeanings::Clash clash = meanings.Clashes.front();
        throw InputError(name, header.End.Line, 0,
                         fmt::format("columns {} {} and {} {} both hold the {}", clash.First + 1,
                                     QuotedExcerpt(header.Fields[clash.First].Text), clash.Second + 1,
                                     QuotedExcerpt(header.Fields[clash.Second].Text),
                                     MeaningName(clash.Meaning)));
    }
    // The move is needed: a member of a local is not moved by a plain return, which would copy the
    // vector.
    return std::move(meanings.Meanings);
}

// Folds the ASCII capitals of `text` alone, so `word` must be given in lower case: "Ticker"
// matches "ticker", and nothing would match "Ticker" as the word.
bool SameWord(std::string_view text, std::string_view word) {
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// A header of aligned columns split by single blanks that has more names than
// the first row has fields ("Adj Close"): its names split by runs of two
// blanks or more instead, when that gives as many as the row.
void SplitAlignedHeader(std::string_view text, CsvRecord& header, std::size_t fields) {
    // Goes back to the raw line, since the record's fields are already split at single blanks.
    const std::size_t end = std::min(text.find_first_of("\r\n", header.Offset), text.size());
    const std::string_view line = text.substr(header.Offset, end - header.Offset);
    std::vector<CsvField> names;
    for (std::size_t at = line.find_first_not_of(" \t"); at < line.size();) {
        // A find that fails gives npos, the largest value, so the minimum is the nearest of a
        // double blank, a tab and the line's end. "Date  Adj Close  Volume" stops at 4, 15 and 23,
        // which gives three names where single blanks gave four.
        std::size_t stop = line.find("  ", at);
        stop = std::min(stop, line.find('\t', at));
        stop = std::min(stop, line.size());
        std::size_t last = stop;
        // A single blank before a tab is no double blank, so it is still on the name here and must
        // come off.
        while (last > at && line[last - 1] == ' ') {
            --last;
        }
        names.push_back(CsvField{line.substr(at, last - at),
                                 SourcePlace{header.End.Line, static_cast<std::int64_t>(at) + 1}, false});
        // The clamp turns npos, when only blanks are left, into the line's length, which ends the
        // loop.
        at = std::min(line.find_first_not_of(" \t", stop), line.size());
    }
    // Any other count leaves the header as the reader split it. The new fields are views into
    // `text`, which must therefore outlive `header`.
    if (names.size() == fields && header.Unquoted.empty()) {
        header.Fields = std::move(names);
    }
}

// The meanings of a header's columns. A dataframe library saves a table of
// several levels with rows of names below its field names (Ticker,AAPL,...;
// Date,,,): those rows are skipped, the date row naming the first column, and
// a file whose ticker row names several instruments side by side is refused.
std::vector<std::optional<ColumnMeaning>> MeaningsOfHeaderRows(std::string_view text, CsvReader& reader,
                                                               CsvRecord& header, const std::string& name) {
    if (reader.Separator() == BlankSeparator) {
        // The row is read on a copy, so `reader` still stands before it and the loop below sees it
        // again.
        CsvReader ahead = reader;
        CsvRecord row;
        if (ahead.Next(row) && row.Fields.size() < header.Fields.size()) {
            SplitAlignedHeader(text, header, row.Fields.size());
        }
    }
    std::optional<ColumnMeaning> firstColumn;
    // Each round looks at one row on a copy of the reader. Only a row of names is committed, by
    // assigning the copy back; the first other row breaks out unread, so it stays the first row of
    // data.
    for (;;) {
        CsvReader ahead = reader;
        CsvRecord row;
        if (!ahead.Next(row) || row.Fields.size() < 2) {
            break;
        }
        const std::string_view label = row.Fields.front().Text;
        // Tells Date,,, from a row that merely starts with such a word: one filled field after the
        // label and it is no date row.
        const bool restEmpty = std::all_of(row.Fields.begin() + 1, row.Fields.end(),
                                           [](const CsvField& field) { return field.Text.empty(); });
        const std::optional<HeaderWord> word = WordOfHeader(label);
        const bool dateRow = restEmpty && word &&
                             (word->Meaning == ColumnMeaning::Date || word->Meaning == ColumnMeaning::Timestamp);
        if (SameWord(label, "ticker") || SameWord(label, "symbol")) {
            std::vector<std::string_view> tickers;
            // Repeats count once and empty fields not at all: Ticker,X,X,X names one instrument
            // and is skipped, while Ticker,X,X,Y names two and is refused.
            for (std::size_t i = 1; i < row.Fields.size(); ++i) {
                const std::string_view ticker = row.Fields[i].Text;
                if (!ticker.empty() && std::find(tickers.begin(), tickers.end(), ticker) == tickers.end()) {
                    tickers.push_back(ticker);
                }
            }
            if (tickers.size() > 1) {
                throw InputError(name, row.End.Line, 0,
                                 fmt::format("the header's rows name several instruments side by side ({} {}, {}): "
                                             "kdj reads one instrument a file; save each one's columns apart",
                                             QuotedExcerpt(label), QuotedExcerpt(tickers[0]),
                                             QuotedExcerpt(tickers[1])));
            }
        } else if (dateRow) {
            firstColumn = word->Meaning;
        } else {
            break;
        }
        reader = ahead;
    }
    if (firstColumn) {
        // Must come before MeaningsOfHeader: the word left in place could take a meaning of its
        // own and clash with a real price column. The date row's meaning is put in its place
        // afterwards.
        header.Fields.front().Text = {};  // the name of the field names' level, such as "Price"
    }
    std::vector<std::optional<ColumnMeaning>> meanings = MeaningsOfHeader(header, name);
    if (firstColumn) {
        meanings.front() = firstColumn;
    }
    return meanings;
}

// Whether a name of the header is none of the words the reader knows.
bool HasUnknownName(const CsvRecord& header) {
    // Empty names are not counted as unknown, among them the first one when MeaningsOfHeaderRows
    // has emptied it.
    return std::any_of(header.Fields.begin(), header.Fields.end(),
                       [](const CsvField& field) { return !field.Text.empty() && !WordOfHeader(field.Text); });
}

// Places the time and number columns of `layout` from the meaning of each
// column; InputError at the header when a needed one is missing.
void PlaceColumns(TimedLayout& layout, const std::vector<std::optional<ColumnMeaning>>& meanings,
                  const CsvRecord& header, bool fromHeader) {
    // The index of the first column with the meaning, or NoColumn.
    const auto find = [&](ColumnMeaning meaning) {
        const auto found = std::find(meanings.begin(), meanings.end(), meaning);
        return found == meanings.end() ? NoColumn : static_cast<std::size_t>(found - meanings.begin());
    };
    // Builds the error and leaves the throw to the caller. The cases run from the most telling to
    // the plainest: data in place of names, a header that is a single field, and last the list of
    // names found.
    const auto missing = [&](const std::string& what) {
        const bool looksLikeData = std::any_of(header.Fields.begin(), header.Fields.end(),
                                               [](const CsvField& field) { return ReadsAsNumberOrDate(field.Text); });
        if (fromHeader && looksLikeData) {
            return InputError(layout.Name, header.End.Line, 0,
                              fmt::format("the first row holds numbers or dates where the column names belong ({}): "
                                          "if the file has no header, name its columns with {}, "
                                          "such as {}",
                                          HeaderNames(header), SettingMark(Setting::Columns),
                                          SettingMark(Setting::Columns, SuggestedColumns(header))));
        }
        // One field alone points to the separator: the field holds another separator, or it holds
        // blanks as a title does, or there is nothing to split it by.
        if (fromHeader && header.Fields.size() == 1) {
            const std::string_view text = header.Fields.front().Text;
            const std::size_t at = text.find_first_of(CsvSeparators);
            if (at != std::string_view::npos) {
                return InputError(layout.Name, header.End.Line, 0,
                                  fmt::format("the header {} is one field, its names separated by '{}' where the "
                                              "file's columns are by {} (as a sep= line names them)",
                                              QuotedExcerpt(text), Printable(text.substr(at, 1)),
                                              SeparatorName(layout.Separator)));
            }
            if (text.find(' ') != std::string_view::npos) {
                return InputError(layout.Name, header.End.Line, 0,
                                  fmt::format("the first line {} is no header of prices: a title above the header "
                                              "can be left out, or start with #",
                                              QuotedExcerpt(text)));
            }
            return InputError(layout.Name, header.End.Line, 0,
                              fmt::format("no separator found: the header {} has no comma, semicolon, tab, | or "
                                          "blanks between its names",
                                          QuotedExcerpt(text)));
        }
        return InputError(layout.Name, header.End.Line, 0,
                          fmt::format("no {} column (the {} has: {}){}", what, ListName(fromHeader),
                                      HeaderNames(header),
                                      fromHeader ? "; " + SettingMark(Setting::Columns) +
                                                       " names the columns in order, such as " +
                                                       SettingMark(Setting::Columns,
                                                                   "date,open,high,low,close,volume")
                                                 : std::string()));
    };
    // A timestamp column wins over a date, and a date over a time of day alone.
    layout.Time = find(ColumnMeaning::Timestamp);
    if (layout.Time == NoColumn) {
        layout.Time = find(ColumnMeaning::Date);
        // Set before the fallback below. The other way round, a file with nothing but a time of
        // day would have that column placed as both Time and TimeOfDay.
        layout.TimeOfDay = layout.Time == NoColumn ? NoColumn : find(ColumnMeaning::TimeOfDay);
        layout.Time = layout.Time == NoColumn ? find(ColumnMeaning::TimeOfDay) : layout.Time;
    }
    if (layout.Time == NoColumn) {
        throw missing("date, time or timestamp");
    }
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        // Numbers runs parallel to Wanted: the index of a wanted number is also that of its column
        // here.
        layout.Numbers[i] = find(layout.Wanted[i].Meaning);
        if (layout.Numbers[i] == NoColumn && layout.Wanted[i].Required && !layout.Wanted[i].MayBeMissing) {
            throw missing(fmt::format("\"{}\"", layout.Wanted[i].Name));
        }
        // A header without the open may name it in a word not known.
        if (layout.Numbers[i] == NoColumn && layout.Wanted[i].MayBeMissing && fromHeader && HasUnknownName(header)) {
            // Where all the names are known, none of them can be the missing column under another
            // word, so nothing is noted.
            layout.Notes.push_back(fmt::format(
                "note: {}: no \"{}\" column (the header has: {}): read without it, which K, D and J do not need, "
                "and charted without candle bodies; {} names the columns in order",
                NameExcerpt(layout.Name), layout.Wanted[i].Name, HeaderNames(header), SettingMark(Setting::Columns)));
        }
    }
    for (std::size_t i = 0; i < meanings.size(); ++i) {
        if (meanings[i] == ColumnMeaning::Instrument) {
            // With a columns list, `header` is the file's first record and may be data, or shorter
            // than the list, so its field is not used as the column's name.
            const bool named = fromHeader && i < header.Fields.size();
            layout.Instruments.push_back(
                InstrumentColumn{i, named ? std::string(header.Fields[i].Text) : std::string("symbol")});
        }
    }
    // Relies on Symbol having been set from the options before this call. Without an instrument
    // column there is nothing to match the symbol against.
    if (!layout.Symbol.empty() && layout.Instruments.empty()) {
        throw InputError(layout.Name, header.End.Line, 0,
                         fmt::format("{}: no column names the instrument (symbol, ticker, contract, "
                                     "instrument, secid, pair, code or the like, or symbol in {}; the {} "
                                     "has: {})",
                                     SettingMark(Setting::Symbol, Excerpt(layout.Symbol)),
                                     SettingMark(Setting::Columns), ListName(fromHeader), HeaderNames(header)));
    }
}

}  // namespace

void ReadHeaderShape(std::string_view text, const ReadOptions& options, std::string_view rowsAre,
                     TimedLayout& layout) {
    const std::string& name = layout.Name;
    layout.Numbers.fill(NoColumn);
    // Given a columns list, no banner is looked for: the names come from the setting, so the file
    // need not have a header at all.
    const std::optional<HeaderBanner> banner =
        options.Columns.empty() ? BannerAboveHeader(text, name, layout.Wanted) : std::nullopt;
    // The reader gets the whole text with an offset and a line, not a cut piece, so that offsets
    // and the lines in messages count from the file's start.
    CsvReader reader = banner ? CsvReader(text, name, banner->Separator, banner->HeaderOffset, banner->HeaderLine)
                              : CsvReader(text, name);
    if (banner) {
        layout.Notes.push_back(banner->Note);
    }
    CsvRecord first;
    if (!reader.Next(first)) {
        throw InputError(name, 1, 0, fmt::format("the file is empty: expected a header and {}", rowsAre));
    }
    if (first.Cut) {
        throw InputError(name, first.End.Line, 0,
                         fmt::format("the first row has more than {} columns: not a header of prices", MostCsvFields));
    }
    layout.Separator = reader.Separator();
    layout.Symbol = options.Symbol;
    if (options.Columns.empty()) {
        // Runs before the three lines below because it may split the names in `first` again and
        // moves `reader` past rows of names; a field count or position taken earlier could be out
        // of date.
        PlaceColumns(layout, MeaningsOfHeaderRows(text, reader, first, name), first, true);
        layout.HeaderFields = first.Fields.size();
        layout.RowsOffset = reader.Position();
        layout.RowsLine = reader.Line();
    } else {
        // Takes the first record for a header to begin with, so the rows start after it; the check
        // below may move them back.
        layout.RowsOffset = reader.Position();
        layout.RowsLine = reader.Line();
        PlaceColumns(layout, options.Columns, first, false);
        // The list may name more columns than the first record has, so the index is checked before
        // use.
        const std::string_view time = layout.Time < first.Fields.size() ? first.Fields[layout.Time].Text : "";
        // Either order of day and month will do, since the question is whether this is a time at
        // all: 31/12/2023 is a date with the day first only.
        if (ParseTimestamp(time, DayMonthOrder::MonthFirst) || ParseTimestamp(time, DayMonthOrder::DayFirst)) {
            // The first record is data, so the rows start at it. Its line is taken from its first
            // field, as End.Line would be the last line of a record that spans several.
            layout.RowsOffset = first.Offset;
            layout.RowsLine = first.Fields.front().Place.Line;
        }
    }
}

}  // namespace price_reader
