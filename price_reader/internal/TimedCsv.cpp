/*
 * Turns delimited text whose rows hold a time and some numbers into TimedRow values. ReadLayout
 * settles how the rows are written, from the header first and then from the rows themselves;
 * ReadRows parses a stretch of the text against that finished layout, hands each bar to a callback
 * and tallies in RowsRead what it passed over. ReadTimedFile runs both in one go over a whole text
 * and checks the order of the times through TimeDirection. SplitRows cuts the rows into stretches
 * that can be read apart, whose skip counts AddSkipped joins in file order. Places in errors and
 * notes are lines of the whole file, so a stretch has to be read with its own starting line.
 */
#include "price_reader/internal/TimedCsv.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "price_reader/ReadStop.h"
#include "price_reader/internal/CsvReader.h"
#include "price_reader/internal/Instruments.h"
#include "price_reader/internal/dialect/EpochUnit.h"
#include "price_reader/internal/dialect/Footer.h"
#include "price_reader/internal/dialect/HeaderShape.h"
#include "price_reader/internal/dialect/RowInOneField.h"
#include "price_reader/internal/dialect/RowRules.h"
#include "price_reader/internal/dialect/YearFirst.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"
#include "threads/Parallel.h"

namespace price_reader {

namespace {

// The field in `column`, or an error at the end of a row that is too short.
const CsvField& FieldOf(const CsvRecord& row, std::size_t column, std::string_view what, const std::string& file) {
    // A missing field has no place of its own, so the error points at the end of the row. Columns
    // are counted from 0 here and from 1 in the message: index 4 is told as column 5.
    if (column >= row.Fields.size()) {
        throw InputError(file, row.End.Line, row.End.Column,
                         fmt::format("the row ends before its {} field (column {} of the header)", what, column + 1));
    }
    // The reference points into `row`, so it must not be used once the record is filled with the
    // next row.
    return row.Fields[column];
}

// A row of prices that are all 0, and no volume or a volume of 0: a day on
// which nothing traded, whose 0 would otherwise stand as the lowest low of a
// window for as many bars as the window is long.
bool IsIdle(const TimedRow& row, const TimedLayout& layout) {
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        const double number = row.Numbers[i];
        const bool missing = layout.Numbers[i] == NoColumn;
        // A required number that the file has must be exactly 0; a volume, or a column the file
        // lacks, may also be NaN. Prices of 0 with volume NaN or 0 make the row idle, while the
        // same prices with volume 1200 keep it as a bar.
        if ((layout.Wanted[i].Required && !missing) ? number != 0.0 : !(number == 0.0 || std::isnan(number))) {
            return false;
        }
    }
    return true;
}

// A row of more fields than the header names puts its prices in other
// columns than their names (a decimal comma that is not quoted splits a
// number in two), as does one of fewer fields in columns aligned by blanks
// (an empty cell is lost among the blanks).
void RequireFieldsOfHeader(const CsvRecord& row, const TimedLayout& layout) {
    const std::size_t names = layout.HeaderFields;
    // Without a count of header names there is nothing to compare the row with.
    if (names == 0) {
        return;
    }
    // Surplus fields that are empty are let through, so separators at the end of a row do no harm.
    // With three names, "d,13,5,14" is refused at its fourth field, and "d,13,14,," passes.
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
    // With other separators a short row is left to FieldOf, which throws if a field the row needs
    // is missing; there the fields that are present still stand under their names.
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
    // The time is not looked at: a date alone counts as no value. A required column past the end
    // of the row counts as empty too, but one required field with text in it is enough to have the
    // row read, and its other fields then have to read as well.
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        const std::size_t column = layout.Numbers[i];
        if (layout.Wanted[i].Required && column < row.Fields.size() && !IsNoValue(row.Fields[column].Text)) {
            return false;
        }
    }
    return true;
}

// A required number has no fallback: if it does not read, the row fails at the place of that
// field. ReadRows catches this and drops the error if NoBarOf knows the row as something other
// than a bar.
double NumberOf(const CsvField& field, const WantedColumn& wanted, const TimedLayout& layout) {
    if (const std::optional<double> value = ReadPrice(field, wanted.Name, layout)) {
        return *value;
    }
    throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                     fmt::format("{} {} is not a number{}", wanted.Name, QuotedExcerpt(field.Text),
                                 OtherMarkRemark(field.Text, layout)));
}

// A field of a column the file may lack: NaN when it holds no value or does
// not read, the first that does not read kept in `read`.
double OptionalNumberOf(const CsvField& field, std::size_t wanted, const TimedLayout& layout, RowsRead& read) {
    if (!IsNoValue(field.Text)) {
        if (const std::optional<double> value = ReadVolume(field.Text, layout.Decimal)) {
            return *value;
        }
        // Later fields that do not read also become NaN, but leave the first one's place and text
        // as they are. `wanted` is kept as an index into layout.Wanted, from which UnreadNote
        // takes the column's name.
        if (!read.Unread) {
            read.Unread = UnreadField{wanted, field.Place, QuotedExcerpt(field.Text)};
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// A time in milliseconds together with the zone its text was written with, NoZone where it names
// none. The two travel together because the midnight and clock-change checks need both.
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
    // The clock is added just to a bare date. If the first column already gives a time of day or a
    // zone, `plainDate` is false and the clock field is refused rather than added on top.
    const std::optional<ParsedTime> time = plainDate ? ParseTimeOnDate(date.Time, clock.Text) : std::nullopt;
    if (!time) {
        // Asked after the clock has failed to parse, so that a refused zone gets its own message
        // instead of the general one.
        const std::optional<std::string> zone = plainDate ? ZoneRefusalOnDate(date.Time, clock.Text) : std::nullopt;
        throw InputError(layout.Name, clock.Place.Line, clock.Place.Column,
                         zone ? *zone : fmt::format("{} is not a time of day", QuotedExcerpt(clock.Text)));
    }
    // The zone is the one written beside the clock, since a plain date has none.
    return RowTime{time->Time, time->Zone};
}

// Reads the time column in the one form the layout has settled on, then adds the separate clock
// column if there is one. Where the field does not parse, the checks run from the most telling
// cause to the least, so their order decides which message the user sees.
RowTime TimeOf(const CsvRecord& row, const TimedLayout& layout) {
    const CsvField& field = FieldOf(row, layout.Time, "time", layout.Name);
    // Spreadsheet day numbers and ten-digit times are plain digits that ParseTimestamp could take
    // for something else, so the layout's decision comes before it. Neither form carries a zone.
    if (layout.SpreadsheetDays) {
        const std::int64_t day = SpreadsheetDayOf(field, layout);
        return WithTimeOfDay(row, layout, RowTime{day, NoZone}, IsMidnight(day, NoZone));
    }
    if (layout.TenDigits) {
        const std::int64_t local = TenDigitTimeOf(field, layout);
        return WithTimeOfDay(row, layout, RowTime{local, NoZone}, IsMidnight(local, NoZone));
    }
    const std::optional<ParsedTime> time = ParseTimestamp(field.Text, layout.Order);
    if (time) {
        CheckTimeColumnForm(field, *time, layout);
    }
    // This runs whether or not the field has parsed, ahead of the more general messages below.
    CheckDateOrder(field, layout);
    // If the layout has a clock column, the hint about a missing date column would not fit, so
    // such a field falls through to the later messages.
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
        const std::optional<std::string> zone = ZoneRefusal(field.Text, layout.Order);
        throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                         zone ? *zone
                              : fmt::format("{} is not a date, a time or epoch seconds{}", QuotedExcerpt(field.Text),
                                            YearFirstRemark(layout)));
    }
    CheckEpochRange(field, *time, layout);
    // Midnight alone is not enough: a number in another form may happen to fall on midnight, and
    // it is already a full time that takes no clock.
    const bool plainDate =
        time->Form == TimeForm::Calendar && time->Zone == NoZone && IsMidnight(time->Time, NoZone);
    return WithTimeOfDay(row, layout, RowTime{time->Time, time->Zone}, plainDate);
}

// The time and numbers of a row with values into `row`; InputError where a
// field does not read, the first volume that does not read kept in `read`.
void ReadRow(const CsvRecord& record, const TimedLayout& layout, RowsRead& read, TimedRow& row) {
    // The field count is checked before anything is parsed, so a row shifted by an unquoted
    // decimal comma is reported as that and not as a bad number in some column.
    RequireFieldsOfHeader(record, layout);
    const RowTime time = TimeOf(record, layout);
    row.Time = time.Time;
    row.Zone = time.Zone;
    // Indexing is in range here because TimeOf has already fetched this field through FieldOf.
    row.Place = record.Fields[layout.Time].Place;
    row.Offset = record.Offset;
    // The caller must have set LastRecord to this record first; ReadRows does so at the top of its
    // loop.
    row.End = read.LastRecord->End;
    // ReadRows uses the same `row` for one record after another, so each slot has to be written,
    // with NaN where there is no number, or the value of an earlier row would remain.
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
}

// Gives the rows with values to the rules decided from them until all have
// decided. Whether any row has values.
bool DecideFromRows(std::string_view text, TimedLayout& layout) {
    CsvReader reader(text, layout.Name, layout.Separator, layout.RowsOffset, layout.RowsLine);
    RowRules rules = StartRowRules(layout);
    bool rows = false;
    // Even when the rules are all decided from the start, the loop goes on to the first row with
    // values, because the caller needs to know whether there is one. After that it stops as soon
    // as they are decided, which on a long file may be after a few rows.
    for (CsvRecord record; !(rows && AllDecided(rules)) && reader.Next(record);) {
        ThrowIfStopped(layout.Stop);
        if (OfOtherInstrument(record, layout)) {
            continue;
        }
        RefuseRowInOneField(record, layout);
        if (HoldsNoValue(record, layout) || NoBarOf(record, layout)) {
            continue;
        }
        rows = true;
        LookAtRow(rules, record, layout);
    }
    // The text may end before the rows have decided everything, so the rules are settled here
    // however the loop ended.
    SettleRowRules(rules, layout);
    return rows;
}

}  // namespace

// Builds the layout that ReadRows and the helpers above rely on. With `rowsRequired`, a text
// without a single row of values is an error; otherwise the layout is returned all the same.
TimedLayout ReadLayout(std::string_view text, const std::string& name, std::vector<WantedColumn> wanted,
                       const ReadOptions& options, std::string_view rowsAre, bool rowsRequired) {
    TimedLayout layout;
    layout.Name = name;
    layout.Wanted = std::move(wanted);
    layout.LastModified = options.LastModified;
    layout.Stop = options.Stop;
    // The header comes first, since the rows cannot be split before the separator and the start of
    // the rows are known. The three Start calls then set what the options say, before
    // DecideFromRows looks at the rows.
    ReadHeaderShape(text, options, rowsAre, layout);
    StartDateOrder(layout, options);
    StartDecimalMark(layout, options);
    StartPriceNotation(layout, options);
    // DecideFromRows must stay the left operand: it also completes the layout, and would be
    // skipped for callers that do not require rows if `rowsRequired` were tested first.
    if (!DecideFromRows(text, layout) && rowsRequired) {
        // With a symbol chosen, the file may well have rows, just none of that instrument, so the
        // error says so.
        if (!layout.Symbol.empty()) {
            throw NoRowOfSymbol(text, layout);
        }
        throw InputError(name, layout.RowsLine, 0, fmt::format("no {} after the header", rowsAre));
    }
    return layout;
}

// Reads the records from `offset`, whose line in the file is `line`, to the end of `text`, and
// calls `take` for each bar in file order. The layout is not changed, so several stretches can be
// read with the same one. An exception from `take` ends the reading.
RowsRead ReadRows(std::string_view text, const TimedLayout& layout, std::size_t offset, std::int64_t line,
                  const std::function<void(const TimedRow&)>& take) {
    CsvReader reader(text, layout.Name, layout.Separator, offset, line);
    RowsRead read;
    TimedRow row{};
    const StopFlag stop = layout.Stop;
    for (CsvRecord record; reader.Next(record);) {
        ThrowIfStopped(stop);
        // Set before the first `continue`, so it covers skipped rows and those of other
        // instruments too. Position() already stands behind the record, which makes it the
        // record's end.
        read.LastRecord = RecordSpan{record.Offset, reader.Position(), record.Fields.front().Place.Line};
        if (OfOtherInstrument(record, layout)) {
            continue;
        }
        RefuseRowInOneField(record, layout);
        // A row without values that NoBarOf recognizes is not counted here, so that the catch
        // below can count it under its kind.
        if (HoldsNoValue(record, layout) && !NoBarOf(record, layout)) {
            if (read.Skipped++ == 0) {
                read.FirstSkipped = record.Fields.front().Place;
            }
            continue;
        }
        try {
            ReadRow(record, layout, read, row);
        } catch (const InputError&) {
            // Only a row that does not read as a bar is looked at for what
            // else it may be: the reading of bars pays nothing for it.
            const std::optional<NoBar> kind = NoBarOf(record, layout);
            if (!kind) {
                // Rethrows the original error with its line and column.
                throw;
            }
            RowsRead::NoBarsSkipped& skipped = read.NoBars[static_cast<std::size_t>(*kind)];
            if (skipped.Count++ == 0) {
                skipped.FirstLine = read.LastRecord->Line;
                // A record with a quoted line break spans several lines; its first line is kept
                // for the note. Without any line break the search gives npos and the whole record
                // is taken.
                const std::string_view whole = text.substr(record.Offset, read.LastRecord->End - record.Offset);
                skipped.First = whole.substr(0, whole.find_first_of("\r\n"));
            }
            continue;
        }
        // This needs the parsed numbers, so it comes after ReadRow; an idle row has therefore had
        // to read without error.
        if (IsIdle(row, layout)) {
            if (read.Idle++ == 0) {
                read.FirstIdle = row.Place;
            }
            continue;
        }
        take(row);
        // Instruments are gathered from rows that became bars; skipped and idle rows do not add to
        // them.
        if (!layout.Instruments.empty()) {
            read.Instruments.Take(record, text, layout);
        }
    }
    // The offset and line at which a further call could go on.
    read.End = reader.Position();
    read.EndLine = reader.Line();
    return read;
}

void RowsRead::AddSkipped(const RowsRead& later) {
    FirstSkipped = Skipped == 0 ? later.FirstSkipped : FirstSkipped;
    Skipped += later.Skipped;
    FirstIdle = Idle == 0 ? later.FirstIdle : FirstIdle;
    Idle += later.Idle;
    for (std::size_t kind = 0; kind < NoBarKinds; ++kind) {
        NoBarsSkipped& mine = NoBars[kind];
        const NoBarsSkipped& theirs = later.NoBars[kind];
        if (mine.Count == 0) {
            mine.FirstLine = theirs.FirstLine;
            mine.First = theirs.First;
        }
        mine.Count += theirs.Count;
    }
}

// Whether a local clock time may occur twice because clocks were set back. That happens in autumn:
// October or November in the north, March or April in the south, in the early hours. 01:30 on a
// November day gives true, 04:00 gives false. A time written with a zone is not ambiguous.
bool LocalClockMayRepeat(std::int64_t time, WrittenZone zone) {
    if (zone != NoZone) {
        return false;
    }
    using namespace std::chrono;
    const sys_time<milliseconds> clock{milliseconds(time)};
    // floor, unlike a cast, rounds down for times before 1970 as well, so `clock - day` is not
    // negative.
    const sys_days day = floor<days>(clock);
    const unsigned month = static_cast<unsigned>(year_month_day(day).month());
    const bool monthOfChange = month == 3 || month == 4 || month == 10 || month == 11;
    return monthOfChange && clock - day < hours(4);
}

// Throws if `row` goes against the direction of the file; equal times pass in both directions.
void CheckTimeGoesOn(const TimedRow& previous, const TimedRow& row, bool newestFirst, const std::string& name) {
    if (newestFirst ? row.Time <= previous.Time : row.Time >= previous.Time) {
        return;
    }
    // If either time has a clock, both are printed with theirs, or the message could show the same
    // date twice.
    const bool intraday = !IsMidnight(row.Time, row.Zone) || !IsMidnight(previous.Time, previous.Zone);
    constexpr std::int64_t Hour = 3'600'000;
    // The remark only explains the error, which is thrown either way. Oldest first, 01:55 followed
    // by 01:00 in early November is 55 minutes back and gets it; 02:30 followed by 01:00 is 90
    // minutes back and does not.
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

// Goes has already moved its own time on to this row, but previousRow_ still holds the row before,
// which the error needs. CheckTimeGoesOn tests the same condition and so throws whenever Goes says
// false; previousRow_ then stays as it was.
void TimeDirection::Take(const TimedRow& row, const std::string& name) {
    if (!Goes(row.Time)) {
        CheckTimeGoesOn(previousRow_, row, newestFirst_, name);
    }
    previousRow_ = row;
}

// The first two neighbouring times that differ fix the direction for good; equal times leave it
// open. For 5, 5, 3, 4 the third decides on newest first, and the fourth gives false.
bool TimeDirection::Goes(std::int64_t time) {
    if (previous_ && !decided_ && time != *previous_) {
        decided_ = true;
        newestFirst_ = time < *previous_;
    }
    const bool goes = !previous_ || (newestFirst_ ? time <= *previous_ : time >= *previous_);
    previous_ = time;
    return goes;
}

// Counts the lines holding something besides separators and blanks, as the room to set aside for
// rows. In "a,b", ",,", an empty line and "c" it finds 2. Lines are counted as they stand, so a
// quoted field with line breaks counts more than once.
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
        // A line end reached here means the line was blank. The LF of a CRLF pair looks like one
        // more blank line and adds nothing.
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

// Cuts the rows into at most `count` pieces of whole lines, each with its first line and room for
// its rows.
std::vector<RowPiece> SplitRows(std::string_view text, const TimedLayout& layout, std::size_t count) {
    const std::size_t begin = layout.RowsOffset;
    std::vector<RowPiece> pieces;
    // The added 1 keeps the step above 0 and the number of pieces within `count`: 100 bytes for 3
    // pieces give a step of 34. A count of 0 is treated as 1.
    const std::size_t step = (text.size() - begin) / std::max<std::size_t>(count, 1) + 1;
    for (std::size_t offset = begin; offset < text.size();) {
        std::size_t end = std::min(text.size(), offset + step);
        // The end moves on to just behind the next LF, so that no line is cut. If there is none,
        // npos + 1 wraps to 0, which the next line turns into the end of the text.
        end = end == text.size() ? end : std::min(text.size(), text.find('\n', end) + 1);
        end = end == 0 ? text.size() : end;  // no line break after the step: the rest
        pieces.push_back(RowPiece{offset, end, 0, 0});
        offset = end;
    }
    // Each piece's lines are counted by a thread of its own, as reading them
    // will be: in one pass over the text these counts took as long as a third
    // of the reading.
    std::vector<std::size_t> lineEnds(pieces.size());
    // Elements of char, not bool: vector<bool> packs its elements into shared bytes, and threads
    // writing neighbouring ones would race.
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
    // A quoted field may hold a line break, so a cut behind an LF could fall inside it. A single
    // quote character anywhere in the rows therefore gives one piece, with the room of all.
    if (count <= 1 || std::find(quoted.begin(), quoted.end(), 1) != quoted.end()) {
        return {RowPiece{begin, text.size(), layout.RowsLine, room}};
    }
    return pieces;
}

// Words the note for a volume that did not read. `unread.Wanted` is an index, so the layout must
// be the one the rows were read with.
std::string UnreadNote(const TimedLayout& layout, const UnreadField& unread) {
    const WantedColumn& wanted = layout.Wanted[unread.Wanted];
    return fmt::format("note: {}:{}:{}: {} {} is not a number: the file is read without its {} (it takes no part "
                       "in K, D and J)",
                       NameExcerpt(layout.Name), unread.Place.Line, unread.Place.Column, wanted.Name, unread.Excerpt,
                       wanted.Name);
}

// Adds a note for each kind of row that was passed over, with its count and first line. It takes
// the tally of the whole file: stretches read apart are to be joined with AddSkipped first, or
// each would give notes of its own. Unread volumes are left to UnreadNote.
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
    for (std::size_t kind = 0; kind < NoBarKinds; ++kind) {
        const RowsRead::NoBarsSkipped& skipped = read.NoBars[kind];
        if (skipped.Count > 0) {
            layout.Notes.push_back(
                NoBarNote(layout, static_cast<NoBar>(kind), skipped.Count, skipped.FirstLine, skipped.First));
        }
    }
    if (newestFirst) {
        layout.Notes.push_back(fmt::format(
            "note: {}: the times go backwards (newest first): read from the last row to the first",
            NameExcerpt(layout.Name)));
    }
}

// Reads a whole text in one thread. `take` gets the rows in file order, also when the newest come
// first; the caller learns that from NewestFirst once all are read.
TimedFile ReadTimedFile(std::string_view text, const std::string& name, std::vector<WantedColumn> wanted,
                        const ReadOptions& options, std::string_view rowsAre,
                        const std::function<void(const TimedRow&)>& take) {
    TimedFile file{ReadLayout(text, name, std::move(wanted), options, rowsAre), false};
    // Finding the footer needs the finished layout. Cutting only the end leaves RowsOffset and
    // RowsLine valid.
    text = text.substr(0, RowsEndBeforeFooter(text, file.Layout));
    TimeDirection direction;
    const RowsRead read =
        ReadRows(text, file.Layout, file.Layout.RowsOffset, file.Layout.RowsLine, [&](const TimedRow& row) {
            // The direction is checked first, so a row out of order does not reach `take`; the
            // rows before it already have when the error is thrown.
            direction.Take(row, name);
            take(row);
        });
    file.NewestFirst = direction.NewestFirst();
    NoteHowRowsWereRead(file.Layout, read, file.NewestFirst);
    return file;
}

}  // namespace price_reader
