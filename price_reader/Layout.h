#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/ColumnMeaning.h"
#include "price_reader/InputError.h"
#include "price_reader/ReadStop.h"
#include "price_reader/text_forms/NumberText.h"
#include "price_reader/text_forms/ThirtySeconds.h"
#include "price_reader/text_forms/TimeShape.h"
#include "price_reader/text_forms/Timestamp.h"

namespace price_reader {

// The records every part of the reader stands on: what a front end asks of
// the reading, how a file's rows are laid out as its header and rows decide
// it, and the rows and bars read.

// A column of numbers that a file has, or may have.
struct WantedColumn {
    ColumnMeaning Meaning;
    std::string_view Name;  // in messages: "close", or "price" in a tick file
    // A price: each field of it must read, and its numbers decide the file's
    // forms. A column that is not required may be missing from the file.
    bool Required = true;
    // A file may lack the column although it is required where it stands
    // (the open, which K, D and J do not need).
    bool MayBeMissing = false;
};

// What the command line says about reading a file.
struct ReadOptions {
    // --columns: the meaning of each column in order, empty for one ignored;
    // when empty, the header names the columns.
    std::vector<std::optional<ColumnMeaning>> Columns;
    bool DayFirst = false;  // --dayfirst
    bool YearFirst = false;  // --yearfirst: dates of three two-digit numbers are yy-mm-dd (before --dayfirst)
    std::string Symbol;     // --symbol: only the rows of this instrument; all rows when empty
    std::optional<DecimalMark> Decimal;  // --decimal: the mark, whatever the numbers show
    std::string Encoding;  // --encoding: the file's encoding, for iconv; empty for UTF-8 (or UTF-16)
    std::optional<PriceNotation> Notation;  // --notation: decimal prices or 32nds, whatever the prices show
    // No setting: the file's modification time (milliseconds since 1970),
    // which the reader takes from a file it opens; none for a stream, which is
    // read at the time of reading. No time of the file is later.
    std::optional<std::int64_t> LastModified;
    // No setting: a front end's flag to stop the reading from another thread
    // (Ctrl-C in Python); kdj sets none.
    StopFlag Stop = nullptr;
};

// Whether `encoding` (as --encoding names it) is one iconv knows.
bool KnowsEncoding(const std::string& encoding);

inline constexpr std::size_t MostNumbers = 6;

// A column that names each row's instrument (symbol, ticker, ...).
struct InstrumentColumn {
    std::size_t Column;
    std::string Name;  // as the header writes it
};
inline constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);

// How every row of a file is read, as its header and rows decide it.
struct TimedLayout {
    std::string Name;  // the file in messages
    std::vector<WantedColumn> Wanted;
    char Separator = ',';
    std::size_t Time = NoColumn;       // a full time, or the date when TimeOfDay is set
    std::size_t TimeOfDay = NoColumn;
    std::array<std::size_t, MostNumbers> Numbers{};  // per wanted column; NoColumn for one the file lacks
    DecimalMark Decimal = DecimalMark::Point;
    std::string DecimalShownBy;  // the place and text that showed the mark, or --decimal; or empty
    // When no number shows the mark: the first number that reads either way
    // (1,234), or empty when no number has a mark.
    std::string DecimalUndecidedBy;
    PriceNotation Notation = PriceNotation::Decimal;
    std::string NotationShownBy;  // the place and text, or the setting, that decided the notation; or empty
    DayMonthOrder Order = DayMonthOrder::MonthFirst;
    std::string OrderShownBy;  // the place and text, or the option, that decided the order, or empty
    bool SpreadsheetDays = false;  // the times are a spreadsheet's day numbers, as the first row's is
    TimeShape TimesWritten;        // how the first row with a time writes it, as every row must
    TimeMarks TimesMarked;         // the marks of that time
    std::string TimesWrittenBy;    // that row's line and time, or empty before any
    std::optional<std::int64_t> LastModified;  // the file's modification time; none for a stream
    StopFlag Stop = nullptr;                    // the reading's, from its options
    // Ten digits read as a date and time rather than as epoch seconds, and the
    // row that showed it.
    std::optional<TenDigitDateTime> TenDigits;
    std::string TenDigitsShownBy;
    std::vector<InstrumentColumn> Instruments;
    std::string Symbol;                    // the instrument whose rows are read; all rows when empty
    std::size_t HeaderFields = 0;  // the names of the header; 0 for columns that --columns names
    std::size_t RowsOffset = 0;  // where the rows begin
    std::int64_t RowsLine = 1;
    std::vector<std::string> Notes;  // what a user should know about how the file was read
};

struct TimedRow {
    std::int64_t Time;                       // milliseconds since 1970-01-01 UTC
    std::array<double, MostNumbers> Numbers;  // per wanted column; NaN where the file has none
    SourcePlace Place;                       // of the row's time
    std::size_t Offset;                      // of the row's first character
    std::size_t End;                         // just past its line end
    WrittenZone Zone;                        // as the file wrote the time
};

// Where a record stands in a text.
struct RecordSpan {
    std::size_t Offset = 0;  // of its first character
    std::size_t End = 0;     // just past its line end
    std::int64_t Line = 0;
};

// One bar of a price file.
struct PriceRow {
    std::int64_t Time;  // milliseconds since 1970-01-01 UTC
    double Open;
    double High;
    double Low;
    double Close;
    double Volume;  // NaN where the file has none
    WrittenZone Zone = NoZone;  // as the file wrote the time
};

}  // namespace price_reader
