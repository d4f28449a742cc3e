#include "price_reader/internal/TimedCsv.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "price_reader/internal/CsvReader.h"
#include "price_reader/internal/Instruments.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"
#include "threads/Parallel.h"

namespace price_reader {

namespace {

// What named the columns: the file's header or the list given.
std::string ListName(bool fromHeader) {
    return fromHeader ? std::string("header") : SettingMark(Setting::Columns) + " list";
}

std::string SeparatorName(char separator) {
    switch (separator) {
    case ',':
        return "commas";
    case ';':
        return "semicolons";
    case '\t':
        return "tabs";
    case BlankSeparator:
        return "blanks";
    default:
        return fmt::format("'{}'", separator);
    }
}

// The header's names for a message, each cut short, the list after a dozen.
std::string HeaderNames(const CsvRecord& header) {
    constexpr std::size_t MostNames = 12;
    std::string names;
    for (std::size_t i = 0; i < header.Fields.size() && i < MostNames; ++i) {
        names += i == 0 ? "" : ", ";
        const std::string quoted = QuotedExcerpt(header.Fields[i].Text);
        names += std::string_view(quoted).substr(1, quoted.size() - 2);
    }
    return header.Fields.size() > MostNames ? names + ", ..." : names;
}

bool ReadsAsNumberOrDate(std::string_view text) {
    return ReadNumber(text, DecimalMark::Point) || ReadNumber(text, DecimalMark::Comma) ||
           ParseTimestamp(text, DayMonthOrder::MonthFirst) || ParseTimeOfDay(text);
}

bool IsPlainInteger(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A --columns list that fits a row of data: its date or epoch, a time of day,
// then the prices in the usual order; a hint, not a reading.
std::string SuggestedColumns(const CsvRecord& row) {
    constexpr std::array<std::string_view, 5> Prices{"open", "high", "low", "close", "volume"};
    std::string list;
    std::size_t prices = 0;
    for (std::size_t i = 0; i < row.Fields.size(); ++i) {
        const std::string_view text = row.Fields[i].Text;
        std::string_view name = "-";
        if (ParseTimeOfDay(text)) {
            name = "time";
        } else if (i == 0) {
            name = IsPlainInteger(text) && text.size() >= 9 ? "timestamp" : "date";
        } else if (prices < Prices.size()) {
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
    if (!meanings.Clashes.empty()) {
        const HeaderMeanings::Clash clash = meanings.Clashes.front();
        throw InputError(name, header.End.Line, 0,
                         fmt::format("columns {} {} and {} {} both hold the {}", clash.First + 1,
                                     QuotedExcerpt(header.Fields[clash.First].Text), clash.Second + 1,
                                     QuotedExcerpt(header.Fields[clash.Second].Text),
                                     MeaningName(clash.Meaning)));
    }
    return std::move(meanings.Meanings);
}

bool SameWord(std::string_view text, std::string_view word) {
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// A header of aligned columns split by single blanks that has more names than
// the first row has fields ("Adj Close"): its names split by runs of two
// blanks or more instead, when that gives as many as the row.
void SplitAlignedHeader(std::string_view text, CsvRecord& header, std::size_t fields) {
    const std::size_t end = std::min(text.find_first_of("\r\n", header.Offset), text.size());
    const std::string_view line = text.substr(header.Offset, end - header.Offset);
    std::vector<CsvField> names;
    for (std::size_t at = line.find_first_not_of(" \t"); at < line.size();) {
        std::size_t stop = line.find("  ", at);
        stop = std::min(stop, line.find('\t', at));
        stop = std::min(stop, line.size());
        std::size_t last = stop;
        while (last > at && line[last - 1] == ' ') {
            --last;
        }
        names.push_back(CsvField{line.substr(at, last - at),
                                 SourcePlace{header.End.Line, static_cast<std::int64_t>(at) + 1}, false});
        at = std::min(line.find_first_not_of(" \t", stop), line.size());
    }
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
        CsvReader ahead = reader;
        CsvRecord row;
        if (ahead.Next(row) && row.Fields.size() < header.Fields.size()) {
            SplitAlignedHeader(text, header, row.Fields.size());
        }
    }
    std::optional<ColumnMeaning> firstColumn;
    for (;;) {
        CsvReader ahead = reader;
        CsvRecord row;
        if (!ahead.Next(row) || row.Fields.size() < 2) {
            break;
        }
        const std::string_view label = row.Fields.front().Text;
        const bool restEmpty = std::all_of(row.Fields.begin() + 1, row.Fields.end(),
                                           [](const CsvField& field) { return field.Text.empty(); });
        const std::optional<HeaderWord> word = WordOfHeader(label);
        const bool dateRow = restEmpty && word &&
                             (word->Meaning == ColumnMeaning::Date || word->Meaning == ColumnMeaning::Timestamp);
        if (SameWord(label, "ticker") || SameWord(label, "symbol")) {
            std::vector<std::string_view> tickers;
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
    return std::any_of(header.Fields.begin(), header.Fields.end(),
                       [](const CsvField& field) { return !field.Text.empty() && !WordOfHeader(field.Text); });
}

// Places the time and number columns of `layout` from the meaning of each
// column; InputError at the header when a needed one is missing.
void PlaceColumns(TimedLayout& layout, const std::vector<std::optional<ColumnMeaning>>& meanings,
                  const CsvRecord& header, bool fromHeader) {
    const auto find = [&](ColumnMeaning meaning) {
        const auto found = std::find(meanings.begin(), meanings.end(), meaning);
        return found == meanings.end() ? NoColumn : static_cast<std::size_t>(found - meanings.begin());
    };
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
    layout.Time = find(ColumnMeaning::Timestamp);
    if (layout.Time == NoColumn) {
        layout.Time = find(ColumnMeaning::Date);
        layout.TimeOfDay = layout.Time == NoColumn ? NoColumn : find(ColumnMeaning::TimeOfDay);
        layout.Time = layout.Time == NoColumn ? find(ColumnMeaning::TimeOfDay) : layout.Time;
    }
    if (layout.Time == NoColumn) {
        throw missing("date, time or timestamp");
    }
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        layout.Numbers[i] = find(layout.Wanted[i].Meaning);
        if (layout.Numbers[i] == NoColumn && layout.Wanted[i].Required && !layout.Wanted[i].MayBeMissing) {
            throw missing(fmt::format("\"{}\"", layout.Wanted[i].Name));
        }
        // A header without the open may name it in a word not known.
        if (layout.Numbers[i] == NoColumn && layout.Wanted[i].MayBeMissing && fromHeader && HasUnknownName(header)) {
            layout.Notes.push_back(fmt::format(
                "note: {}: no \"{}\" column (the header has: {}): read without it, which K, D and J do not need, "
                "and charted without candle bodies; {} names the columns in order",
                NameExcerpt(layout.Name), layout.Wanted[i].Name, HeaderNames(header), SettingMark(Setting::Columns)));
        }
    }
    for (std::size_t i = 0; i < meanings.size(); ++i) {
        if (meanings[i] == ColumnMeaning::Instrument) {
            const bool named = fromHeader && i < header.Fields.size();
            layout.Instruments.push_back(
                InstrumentColumn{i, named ? std::string(header.Fields[i].Text) : std::string("symbol")});
        }
    }
    if (!layout.Symbol.empty() && layout.Instruments.empty()) {
        throw InputError(layout.Name, header.End.Line, 0,
                         fmt::format("{}: no column names the instrument (symbol, ticker, contract, "
                                     "instrument, secid, pair, code or the like, or symbol in {}; the {} "
                                     "has: {})",
                                     SettingMark(Setting::Symbol, Excerpt(layout.Symbol)),
                                     SettingMark(Setting::Columns), ListName(fromHeader), HeaderNames(header)));
    }
}

// The field in `column`, or an error at the end of a row that is too short.
const CsvField& FieldOf(const CsvRecord& row, std::size_t column, std::string_view what, const std::string& file) {
    if (column >= row.Fields.size()) {
        throw InputError(file, row.End.Line, row.End.Column,
                         fmt::format("the row ends before its {} field (column {} of the header)", what, column + 1));
    }
    return row.Fields[column];
}

// A row of prices that are all 0, and no volume or a volume of 0: a day on
// which nothing traded, whose 0 would otherwise stand as the lowest low of a
// window for as many bars as the window is long.
bool IsIdle(const TimedRow& row, const TimedLayout& layout) {
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        const double number = row.Numbers[i];
        const bool missing = layout.Numbers[i] == NoColumn;
        if ((layout.Wanted[i].Required && !missing) ? number != 0.0 : !(number == 0.0 || std::isnan(number))) {
            return false;
        }
    }
    return true;
}

// A row that is one field holding a separator (a line in quotes, or one
// separated by another character than the file) keeps its values out of
// reach: it is no row without values.
void RefuseRowInOneField(const CsvRecord& row, const TimedLayout& layout) {
    if (row.Fields.size() != 1 ||
        std::none_of(layout.Numbers.begin(), layout.Numbers.end(),
                     [](std::size_t column) { return column != NoColumn && column > 0; })) {
        return;
    }
    const CsvField& field = row.Fields.front();
    const std::size_t at = field.Text.find_first_of(CsvSeparators);
    if (at == std::string_view::npos) {
        return;
    }
    if (field.Text.find(layout.Separator) != std::string_view::npos) {
        throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                         fmt::format("the row {} is one field: the whole line stands in quotes",
                                     QuotedExcerpt(field.Text)));
    }
    throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                     fmt::format("the row {} is one field, its values separated by '{}' where the file's columns "
                                 "are by {}",
                                 QuotedExcerpt(field.Text), Printable(field.Text.substr(at, 1)),
                                 SeparatorName(layout.Separator)));
}

// A row of more fields than the header names puts its prices in other
// columns than their names (a decimal comma that is not quoted splits a
// number in two), as does one of fewer fields in columns aligned by blanks
// (an empty cell is lost among the blanks).
void RequireFieldsOfHeader(const CsvRecord& row, const TimedLayout& layout) {
    const std::size_t names = layout.HeaderFields;
    if (names == 0) {
        return;
    }
    for (std::size_t i = names; i < row.Fields.size(); ++i) {
        if (!row.Fields[i].Text.empty()) {
            throw InputError(layout.Name, row.Fields[i].Place.Line, row.Fields[i].Place.Column,
                             fmt::format("the row has {} fields where the header names {}{}", row.Fields.size(),
                                         names,
                                         layout.Separator == ','
                                             ? ": a number with a decimal comma splits in two unless it is quoted "
                                               "(\"13,5\")"
                                             : ""));
        }
    }
    if (layout.Separator == BlankSeparator && row.Fields.size() < names) {
        throw InputError(layout.Name, row.Fields.front().Place.Line, 0,
                         fmt::format("the row has {} fields where the header names {}: in columns aligned by blanks "
                                     "an empty cell cannot be told from the blanks around it (a file separated by "
                                     "commas or tabs keeps it)",
                                     row.Fields.size(), names));
    }
}

// A row that holds no value: separators only, or no value in any of the
// columns a file must have (a holiday row of some exports, volume 0).
bool HoldsNoValue(const CsvRecord& row, const TimedLayout& layout) {
    const auto empty = [](const CsvField& field) { return field.Text.empty(); };
    if (std::all_of(row.Fields.begin(), row.Fields.end(), empty)) {
        return true;
    }
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        const std::size_t column = layout.Numbers[i];
        if (layout.Wanted[i].Required && column < row.Fields.size() && !IsNoValue(row.Fields[column].Text)) {
            return false;
        }
    }
    return true;
}

std::string_view OrderName(DayMonthOrder order) {
    return order == DayMonthOrder::DayFirst ? "day first" : "month first";
}

double NumberOf(const CsvField& field, const WantedColumn& wanted, const TimedLayout& layout) {
    if (const std::optional<double> value = ReadNumber(field.Text, layout.Decimal)) {
        return *value;
    }
    const std::optional<DecimalMark> shown = DecimalMarkShown(field.Text);
    const std::string why =
        shown && *shown != layout.Decimal && !layout.DecimalShownBy.empty()
            ? fmt::format(" with the file's decimal {} ({})", MarkName(layout.Decimal), layout.DecimalShownBy)
            : std::string();
    throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                     fmt::format("{} {} is not a number{}", wanted.Name, QuotedExcerpt(field.Text), why));
}

// A field of a column the file may lack: NaN when it holds no value or does
// not read, the first that does not read kept in `read`.
double OptionalNumberOf(const CsvField& field, std::size_t wanted, const TimedLayout& layout, RowsRead& read) {
    if (!IsNoValue(field.Text)) {
        if (const std::optional<double> value = ReadVolume(field.Text, layout.Decimal)) {
            return *value;
        }
        if (!read.Unread) {
            read.Unread = UnreadField{wanted, field.Place, QuotedExcerpt(field.Text)};
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

struct RowTime {
    std::int64_t Time;
    WrittenZone Zone;
};

// The time of day of a separate column added to the date, at midnight.
RowTime WithTimeOfDay(const CsvRecord& row, const TimedLayout& layout, RowTime date, bool plainDate) {
    if (layout.TimeOfDay == NoColumn) {
        return date;
    }
    const CsvField& clock = FieldOf(row, layout.TimeOfDay, "time", layout.Name);
    std::optional<ParsedTimeOfDay> inDay = ParseTimeOfDay(clock.Text);
    inDay = inDay ? inDay : ParseCompactTimeOfDay(clock.Text);
    if (!inDay || !plainDate) {
        throw InputError(layout.Name, clock.Place.Line, clock.Place.Column,
                         fmt::format("{} is not a time of day", QuotedExcerpt(clock.Text)));
    }
    return RowTime{InstantOf(date.Time + inDay->Milliseconds, inDay->Zone), inDay->Zone};
}

std::string_view EpochUnit(TimeForm form) {
    switch (form) {
    case TimeForm::EpochMilliseconds:
        return "milliseconds";
    case TimeForm::EpochMicroseconds:
        return "microseconds";
    default:
        return "seconds";
    }
}

RowTime TimeOf(const CsvRecord& row, const TimedLayout& layout) {
    const CsvField& field = FieldOf(row, layout.Time, "time", layout.Name);
    if (layout.SpreadsheetDays) {
        const std::optional<std::int64_t> day = ParseSpreadsheetDay(field.Text);
        if (!day) {
            throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                             fmt::format("{} is not a spreadsheet day number as the first row's time is "
                                         "(1 to {}: 1900-01-01 to 2100-12-31)",
                                         QuotedExcerpt(field.Text), LastSpreadsheetDay));
        }
        return WithTimeOfDay(row, layout, RowTime{*day, NoZone}, IsMidnight(*day, NoZone));
    }
    const std::optional<ParsedTime> time = ParseTimestamp(field.Text, layout.Order);
    const std::optional<DayMonthOrder> forced = ForcedOrder(field.Text);
    if (forced && *forced != layout.Order) {
        throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                         fmt::format("date {} puts the day {} the month, but the file is read {} ({})",
                                     QuotedExcerpt(field.Text), *forced == DayMonthOrder::DayFirst ? "before" : "after",
                                     OrderName(layout.Order),
                                     layout.OrderShownBy.empty() ? "as no earlier date tells" : layout.OrderShownBy));
    }
    if (layout.OrderShownBy.empty() && DayMonthOrderMatters(field.Text)) {
        throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                         fmt::format("date {} may put the day or the month first, and the file's first dates, "
                                     "of another form, do not tell which; {} puts the day first",
                                     QuotedExcerpt(field.Text), SettingMark(Setting::DayFirst)));
    }
    if (!time && layout.TimeOfDay == NoColumn && ParseTimeOfDay(field.Text)) {
        throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                         fmt::format("{} is a time of day, and the date is missing: the file has no date "
                                     "column, and a bar's time needs its date (a date column beside the time, or "
                                     "the date in the time column)",
                                     QuotedExcerpt(field.Text)));
    }
    if (const std::optional<std::string_view> weekday = time ? std::nullopt
                                                             : WeekdayOfMisnamedDate(field.Text, layout.Order)) {
        throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                         fmt::format("{} is not a date: the date after the weekday is a {}, so one of them is "
                                     "misread or miswritten",
                                     QuotedExcerpt(field.Text), *weekday));
    }
    if (!time) {
        throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                         fmt::format("{} is not a date, a time or epoch seconds", QuotedExcerpt(field.Text)));
    }
    if (time->Form != TimeForm::Calendar && (time->Time < EarliestEpochTime || time->Time >= EpochTimesEnd)) {
        const bool early = time->Time < EarliestEpochTime;
        // Twelve digits from 1900 to 2100 as epoch milliseconds lie in 1976: a
        // yyyymmddhhmm that is no valid date-time.
        const std::string_view year = field.Text.substr(0, 4);
        const bool dateTimeDigits =
            field.Text.size() == 12 && IsPlainInteger(field.Text) && year >= "1900" && year <= "2100";
        throw InputError(
            layout.Name, field.Place.Line, field.Place.Column,
            fmt::format("{} as epoch {} would be {}, {}: a number this {} is more likely another one than a time, "
                        "and is refused ({})",
                        QuotedExcerpt(field.Text), EpochUnit(time->Form),
                        FormatTimestamp(time->Time, UtcZone, !IsMidnight(time->Time, UtcZone)),
                        early ? "before 1990" : "after 2100", early ? "small" : "large",
                        early && !dateTimeDigits
                            ? fmt::format("spreadsheet day numbers, 1 to {}, are read as dates when the first "
                                          "row's time is one",
                                          LastSpreadsheetDay)
                            : "a date and time as one number is read when it is a valid yyyymmddhhmm or "
                              "yyyymmddhhmmss of 1900 to 2100"));
    }
    const bool plainDate =
        time->Form == TimeForm::Calendar && time->Zone == NoZone && IsMidnight(time->Time, NoZone);
    return WithTimeOfDay(row, layout, RowTime{time->Time, time->Zone}, plainDate);
}

std::string Shown(const CsvField& field) {
    return fmt::format("line {} {}", field.Place.Line, QuotedExcerpt(field.Text));
}

// A number with a mark that shows neither reading (1,234 or 1.234).
bool ReadsEitherWay(std::string_view text) {
    return text.find_first_of(".,") != std::string_view::npos && ReadNumber(text, DecimalMark::Point) &&
           ReadNumber(text, DecimalMark::Comma);
}

// The line that says which mark a file was read with when no number shows it,
// and how to read it with the other.
std::string DecimalWarning(const TimedLayout& layout, std::string_view number) {
    const DecimalMark other = OtherMark(layout.Decimal);
    return fmt::format("warning: {}: no number shows the decimal mark (such as {}, which reads either way): read "
                       "with the decimal {}, as {}; {} reads it as {}",
                       NameExcerpt(layout.Name), layout.DecimalUndecidedBy, MarkName(layout.Decimal),
                       *ReadNumber(number, layout.Decimal), SettingMark(Setting::Decimal, MarkOption(other)),
                       *ReadNumber(number, other));
}

// Looks at the rows for the first number that shows the decimal mark and the
// first date that shows the day/month order. Whether any row has values.
bool DecideFromRows(std::string_view text, TimedLayout& layout) {
    CsvReader reader(text, layout.Name, layout.Separator, layout.RowsOffset, layout.RowsLine);
    bool rows = false;
    bool orderShown = !layout.OrderShownBy.empty();
    // A file whose first date has no day/month form (2024-01-05, epoch
    // seconds) is not searched for one: a later date of that form is an error.
    bool orderWanted = true;
    std::string ambiguous;  // the first date that reads two ways
    std::string undecided;  // the first number whose mark reads two ways
    for (CsvRecord record;
         !(rows && (orderShown || !orderWanted) && !layout.DecimalShownBy.empty()) && reader.Next(record);) {
        if (OfOtherInstrument(record, layout)) {
            continue;
        }
        RefuseRowInOneField(record, layout);
        if (HoldsNoValue(record, layout)) {
            continue;
        }
        if (!rows && layout.Time < record.Fields.size()) {
            const CsvField& time = record.Fields[layout.Time];
            orderWanted = HasDayMonthForm(time.Text);
            if (const std::optional<std::int64_t> day = ParseSpreadsheetDay(time.Text)) {
                layout.SpreadsheetDays = true;
                layout.Notes.push_back(fmt::format("note: {}: the times are a spreadsheet's day numbers ({} is {}, "
                                                   "in the 1900 date system)",
                                                   NameExcerpt(layout.Name), Shown(time),
                                                   FormatTimestamp(*day, NoZone, false)));
            }
        }
        rows = true;
        // Only prices decide: a volume takes no part in K, D and J, and one
        // that does not read is left out rather than the file refused.
        for (std::size_t i = 0; i < layout.Wanted.size() && layout.DecimalShownBy.empty(); ++i) {
            const std::size_t column = layout.Numbers[i];
            if (layout.Wanted[i].Required && column < record.Fields.size()) {
                const std::string_view number = record.Fields[column].Text;
                if (const std::optional<DecimalMark> shown = DecimalMarkShown(number)) {
                    layout.Decimal = *shown;
                    layout.DecimalShownBy = "as " + Shown(record.Fields[column]) + " shows";
                } else if (layout.DecimalUndecidedBy.empty() && ReadsEitherWay(number)) {
                    layout.DecimalUndecidedBy = Shown(record.Fields[column]);
                    undecided = number;
                }
            }
        }
        if (!orderShown && orderWanted && layout.Time < record.Fields.size()) {
            const CsvField& field = record.Fields[layout.Time];
            if (const std::optional<DayMonthOrder> forced = ForcedOrder(field.Text)) {
                layout.Order = *forced;
                layout.OrderShownBy = "as " + Shown(field) + " shows";
                orderShown = true;
            } else if (ambiguous.empty() && DayMonthOrderMatters(field.Text)) {
                ambiguous = Shown(field);
            }
        }
    }
    if (!layout.DecimalShownBy.empty()) {
        layout.DecimalUndecidedBy.clear();
    } else if (!undecided.empty()) {
        layout.Notes.push_back(DecimalWarning(layout, undecided));
    }
    if (!orderShown && !ambiguous.empty()) {
        layout.OrderShownBy = "since the earlier dates read either way";
        layout.Notes.push_back(fmt::format(
            "warning: {}: no date has a day above 12, so whether the day or the month comes first cannot be told "
            "(such as {}); read month first; {} reads the day first",
            NameExcerpt(layout.Name), ambiguous, SettingMark(Setting::DayFirst)));
    }
    return rows;
}

}  // namespace

TimedLayout ReadLayout(std::string_view text, const std::string& name, std::vector<WantedColumn> wanted,
                       const ReadOptions& options, std::string_view rowsAre, bool rowsRequired) {
    TimedLayout layout;
    layout.Name = name;
    layout.Wanted = std::move(wanted);
    layout.Numbers.fill(NoColumn);
    CsvReader reader(text, name);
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
        PlaceColumns(layout, MeaningsOfHeaderRows(text, reader, first, name), first, true);
        layout.HeaderFields = first.Fields.size();
        layout.RowsOffset = reader.Position();
        layout.RowsLine = reader.Line();
    } else {
        layout.RowsOffset = reader.Position();
        layout.RowsLine = reader.Line();
        PlaceColumns(layout, options.Columns, first, false);
        const std::string_view time = layout.Time < first.Fields.size() ? first.Fields[layout.Time].Text : "";
        if (ParseTimestamp(time, DayMonthOrder::MonthFirst) || ParseTimestamp(time, DayMonthOrder::DayFirst)) {
            layout.RowsOffset = first.Offset;
            layout.RowsLine = first.Fields.front().Place.Line;
        }
    }
    if (options.DayFirst) {
        layout.Order = DayMonthOrder::DayFirst;
        layout.OrderShownBy = SettingMark(Setting::DayFirst);
    }
    // Without a number that shows it, a file separated by semicolons writes
    // decimal commas, any other one decimal points.
    layout.Decimal = layout.Separator == ';' ? DecimalMark::Comma : DecimalMark::Point;
    if (options.Decimal) {
        layout.Decimal = *options.Decimal;
        layout.DecimalShownBy = SettingMark(Setting::Decimal, MarkOption(*options.Decimal));
    }
    if (!DecideFromRows(text, layout) && rowsRequired) {
        if (!layout.Symbol.empty()) {
            throw NoRowOfSymbol(text, layout);
        }
        throw InputError(name, layout.RowsLine, 0, fmt::format("no {} after the header", rowsAre));
    }
    return layout;
}

RowsRead ReadRows(std::string_view text, const TimedLayout& layout, std::size_t offset, std::int64_t line,
                  const std::function<void(const TimedRow&)>& take) {
    CsvReader reader(text, layout.Name, layout.Separator, offset, line);
    RowsRead read;
    TimedRow row{};
    for (CsvRecord record; reader.Next(record);) {
        read.LastRecord = RecordSpan{record.Offset, reader.Position(), record.Fields.front().Place.Line};
        if (OfOtherInstrument(record, layout)) {
            continue;
        }
        RefuseRowInOneField(record, layout);
        if (HoldsNoValue(record, layout)) {
            if (read.Skipped++ == 0) {
                read.FirstSkipped = record.Fields.front().Place;
            }
            continue;
        }
        RequireFieldsOfHeader(record, layout);
        const RowTime time = TimeOf(record, layout);
        row.Time = time.Time;
        row.Zone = time.Zone;
        row.Place = record.Fields[layout.Time].Place;
        row.Offset = record.Offset;
        row.End = read.LastRecord->End;
        for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
            const std::size_t column = layout.Numbers[i];
            // A row may end before a volume: it is none.
            if (column == NoColumn || (!layout.Wanted[i].Required && column >= record.Fields.size())) {
                row.Numbers[i] = std::numeric_limits<double>::quiet_NaN();
                continue;
            }
            const CsvField& field = FieldOf(record, column, layout.Wanted[i].Name, layout.Name);
            row.Numbers[i] = layout.Wanted[i].Required ? NumberOf(field, layout.Wanted[i], layout)
                                                       : OptionalNumberOf(field, i, layout, read);
        }
        if (IsIdle(row, layout)) {
            if (read.Idle++ == 0) {
                read.FirstIdle = row.Place;
            }
            continue;
        }
        take(row);
        if (!layout.Instruments.empty()) {
            read.Instruments.Take(record, text, layout);
        }
    }
    read.End = reader.Position();
    read.EndLine = reader.Line();
    return read;
}

void RowsRead::AddSkipped(const RowsRead& later) {
    FirstSkipped = Skipped == 0 ? later.FirstSkipped : FirstSkipped;
    Skipped += later.Skipped;
    FirstIdle = Idle == 0 ? later.FirstIdle : FirstIdle;
    Idle += later.Idle;
}

bool LocalClockMayRepeat(std::int64_t time, WrittenZone zone) {
    if (zone != NoZone) {
        return false;
    }
    using namespace std::chrono;
    const sys_time<milliseconds> clock{milliseconds(time)};
    const sys_days day = floor<days>(clock);
    const unsigned month = static_cast<unsigned>(year_month_day(day).month());
    const bool monthOfChange = month == 3 || month == 4 || month == 10 || month == 11;
    return monthOfChange && clock - day < hours(4);
}

void CheckTimeGoesOn(const TimedRow& previous, const TimedRow& row, bool newestFirst, const std::string& name) {
    if (newestFirst ? row.Time <= previous.Time : row.Time >= previous.Time) {
        return;
    }
    const bool intraday = !IsMidnight(row.Time, row.Zone) || !IsMidnight(previous.Time, previous.Zone);
    constexpr std::int64_t Hour = 3'600'000;
    const bool clockSetBack =
        !newestFirst && intraday && LocalClockMayRepeat(row.Time, row.Zone) && previous.Time - row.Time <= Hour;
    throw InputError(name, row.Place.Line, row.Place.Column,
                     fmt::format("time {} goes {}: the row before has {}{}{}",
                                 FormatTimestamp(row.Time, row.Zone, intraday),
                                 newestFirst ? "forwards" : "backwards",
                                 FormatTimestamp(previous.Time, previous.Zone, intraday),
                                 newestFirst ? ", and the rows before it go backwards" : "",
                                 clockSetBack ? ClockSetBackRemark : std::string_view()));
}

void TimeDirection::Take(const TimedRow& row, const std::string& name) {
    if (!Goes(row.Time)) {
        CheckTimeGoesOn(previousRow_, row, newestFirst_, name);
    }
    previousRow_ = row;
}

bool TimeDirection::Goes(std::int64_t time) {
    if (previous_ && !decided_ && time != *previous_) {
        decided_ = true;
        newestFirst_ = time < *previous_;
    }
    const bool goes = !previous_ || (newestFirst_ ? time <= *previous_ : time >= *previous_);
    previous_ = time;
    return goes;
}

std::size_t LinesWithText(std::string_view text, char separator) {
    const auto empty = [separator](char c) { return c == separator || c == ' ' || c == '\t'; };
    // Without a CR the line ends are found by the fast search for LF alone.
    const bool crs = text.find('\r') != std::string_view::npos;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && empty(text[at])) {
            ++at;
        }
        if (at == text.size()) {
            break;
        }
        lines += text[at] != '\n' && text[at] != '\r' ? 1U : 0U;
        std::size_t end = at;
        if (!crs) {
            end = text.find('\n', at);
        } else {
            while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
                ++end;
            }
        }
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return lines;
}

std::vector<RowPiece> SplitRows(std::string_view text, const TimedLayout& layout, std::size_t count) {
    const std::size_t begin = layout.RowsOffset;
    std::vector<RowPiece> pieces;
    const std::size_t step = (text.size() - begin) / std::max<std::size_t>(count, 1) + 1;
    for (std::size_t offset = begin; offset < text.size();) {
        std::size_t end = std::min(text.size(), offset + step);
        end = end == text.size() ? end : std::min(text.size(), text.find('\n', end) + 1);
        end = end == 0 ? text.size() : end;  // no line break after the step: the rest
        pieces.push_back(RowPiece{offset, end, 0, 0});
        offset = end;
    }
    // Each piece's lines are counted by a thread of its own, as reading them
    // will be: in one pass over the text these counts took as long as a third
    // of the reading.
    std::vector<std::size_t> lineEnds(pieces.size());
    std::vector<char> quoted(pieces.size());
    threads::ForEachInParallel(pieces.size(), [&](std::size_t index) {
        RowPiece& piece = pieces[index];
        const std::string_view lines = text.substr(piece.Offset, piece.End - piece.Offset);
        piece.Room = LinesWithText(lines, layout.Separator);
        lineEnds[index] = LineEnds(lines);
        quoted[index] = lines.find('"') != std::string_view::npos ? 1 : 0;
    });
    std::size_t room = 0;
    std::int64_t line = layout.RowsLine;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        pieces[index].Line = line;
        line += static_cast<std::int64_t>(lineEnds[index]);
        room += pieces[index].Room;
    }
    if (count <= 1 || std::find(quoted.begin(), quoted.end(), 1) != quoted.end()) {
        return {RowPiece{begin, text.size(), layout.RowsLine, room}};
    }
    return pieces;
}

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

std::string UnreadNote(const TimedLayout& layout, const UnreadField& unread) {
    const WantedColumn& wanted = layout.Wanted[unread.Wanted];
    return fmt::format("note: {}:{}:{}: {} {} is not a number: the file is read without its {} (it takes no part "
                       "in K, D and J)",
                       NameExcerpt(layout.Name), unread.Place.Line, unread.Place.Column, wanted.Name, unread.Excerpt,
                       wanted.Name);
}

void NoteHowRowsWereRead(TimedLayout& layout, const RowsRead& read, bool newestFirst) {
    if (read.Idle > 0) {
        layout.Notes.push_back(fmt::format("note: {}: skipped {} row{} whose prices are all 0 (a day without "
                                           "trading), the first on line {}",
                                           NameExcerpt(layout.Name), read.Idle, read.Idle == 1 ? "" : "s",
                                           read.FirstIdle.Line));
    }
    if (read.Skipped > 0) {
        layout.Notes.push_back(fmt::format("note: {}: skipped {} row{} without values (empty, null, NaN, n/a or the "
                                           "like), the first on line {}",
                                           NameExcerpt(layout.Name), read.Skipped, read.Skipped == 1 ? "" : "s",
                                           read.FirstSkipped.Line));
    }
    if (newestFirst) {
        layout.Notes.push_back(fmt::format(
            "note: {}: the times go backwards (newest first): read from the last row to the first",
            NameExcerpt(layout.Name)));
    }
}

TimedFile ReadTimedFile(std::string_view text, const std::string& name, std::vector<WantedColumn> wanted,
                        const ReadOptions& options, std::string_view rowsAre,
                        const std::function<void(const TimedRow&)>& take) {
    TimedFile file{ReadLayout(text, name, std::move(wanted), options, rowsAre), false};
    text = text.substr(0, RowsEndBeforeFooter(text, file.Layout));
    TimeDirection direction;
    const RowsRead read =
        ReadRows(text, file.Layout, file.Layout.RowsOffset, file.Layout.RowsLine, [&](const TimedRow& row) {
            direction.Take(row, name);
            take(row);
        });
    file.NewestFirst = direction.NewestFirst();
    NoteHowRowsWereRead(file.Layout, read, file.NewestFirst);
    return file;
}

}  // namespace price_reader
