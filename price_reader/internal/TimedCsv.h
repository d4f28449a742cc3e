#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/InputError.h"
#include "price_reader/Layout.h"
#include "price_reader/internal/InstrumentTurns.h"
#include "price_reader/internal/dialect/Footer.h"

namespace price_reader {

// Reads the header (or takes the columns of --columns; a first row whose time
// reads as a time is then a row, else a header it replaces), then looks at the
// rows for the file's decimal mark and day/month order, and whether its times
// are spreadsheet day numbers. Throws InputError naming the file, line and
// column of the first fault: an empty file, a missing column, two columns of
// one meaning, a header that holds numbers or dates, dates that put the day
// first and others that put it second, a --symbol without an instrument column
// or that no row holds.
// A file still being written (`rowsRequired` false) may have no rows yet.
TimedLayout ReadLayout(std::string_view text, const std::string& name, std::vector<WantedColumn> wanted,
                       const ReadOptions& options, std::string_view rowsAre, bool rowsRequired = true);

// A field of a column a file may lack (the volume) that does not read.
struct UnreadField {
    std::size_t Wanted = 0;  // the column among the wanted ones
    SourcePlace Place;
    std::string Excerpt;  // as a message shows it
};

struct RowsRead {
    std::size_t Skipped = 0;  // rows without a value, or of separators only
    SourcePlace FirstSkipped;
    std::size_t Idle = 0;  // rows of prices all 0 without a volume: days without trading
    SourcePlace FirstIdle;
    // Rows that are no bars (summaries, events, the header again), by kind.
    struct NoBarsSkipped {
        std::size_t Count = 0;
        std::int64_t FirstLine = 0;
        std::string First;  // the first one's line
    };
    std::array<NoBarsSkipped, NoBarKinds> NoBars;
    std::size_t End = 0;  // just past the last row
    std::int64_t EndLine = 0;  // the line that starts at End
    std::optional<RecordSpan> LastRecord;  // of any instrument, skipped or not
    std::optional<UnreadField> Unread;  // the first, which leaves its column out of the file
    InstrumentTurns Instruments;  // the instruments the rows named, one after another

    // Takes in the skipped rows of what was read after these.
    void AddSkipped(const RowsRead& later);
};

// Gives each row of `text` from `offset`, which starts line `line`, to `take`
// in file order; skips rows whose number fields hold no value at all, rows
// whose prices are all 0 with no volume or a volume of 0 (as some sources
// write a day without trading), rows that are no bars (summaries, events,
// the header again) and the rows of other instruments than the layout's
// symbol. A field of a column the
// file may lack that does not read is NaN, and the first is kept in the
// answer. Throws InputError at another field that is not a number or a time
// (an epoch number before 1990 among them), a row too short, an instrument
// that comes back after another's rows (once the row is taken).
RowsRead ReadRows(std::string_view text, const TimedLayout& layout, std::size_t offset, std::int64_t line,
                  const std::function<void(const TimedRow&)>& take);

// Said of a time without a zone that repeats the time before it or steps
// back by an hour at most where a local clock could repeat an hour.
inline constexpr std::string_view ClockSetBackRemark =
    "; a file on a local clock repeats an hour when daylight saving ends, and with no zone written the two hours "
    "cannot be told apart: write the times with their offset from UTC (such as 01:30:00-04:00) or in UTC";

// Whether a local clock could be repeating an hour at `time`, without a
// zone: daylight saving ends in March, April, October or November, at a
// time of day before 04:00.
bool LocalClockMayRepeat(std::int64_t time, WrittenZone zone);

// Times go on: throws InputError at `row` when its time is before `previous`'s
// (after, for a file read newest first).
void CheckTimeGoesOn(const TimedRow& previous, const TimedRow& row, bool newestFirst, const std::string& name);

// Which way a file's times go: the first time that differs from the one
// before decides, forwards or backwards (newest first).
class TimeDirection {
public:
    // Throws InputError when `row` goes the other way.
    void Take(const TimedRow& row, const std::string& name);
    // Whether `time` goes the same way, without a row to name.
    bool Goes(std::int64_t time);
    bool NewestFirst() const { return newestFirst_; }

private:
    std::optional<std::int64_t> previous_;
    TimedRow previousRow_{};  // the row Take saw last
    bool decided_ = false;
    bool newestFirst_ = false;
};

// A stretch of a file's rows that can be read apart from the others: it
// starts a line, and no quoted field runs across its ends.
struct RowPiece {
    std::size_t Offset;
    std::size_t End;
    std::int64_t Line;
    std::size_t Room;  // the rows it may hold: its lines that hold more than separators
};

// The lines of `text` that hold more than blanks and `separator`s: at least
// as many as the records with a value that start in it, however many line
// ends or separators stand around them.
std::size_t LinesWithText(std::string_view text, char separator);

// The rows of `text` in about `count` pieces of lines, counted by as many
// threads; one piece when the rows hold a double quote, which could hide a
// line break.
std::vector<RowPiece> SplitRows(std::string_view text, const TimedLayout& layout, std::size_t count);

// The note on a column left out of the file since a field of it does not read.
std::string UnreadNote(const TimedLayout& layout, const UnreadField& unread);

// Adds the notes on skipped rows and on a file read newest first.
void NoteHowRowsWereRead(TimedLayout& layout, const RowsRead& read, bool newestFirst);

struct TimedFile {
    TimedLayout Layout;
    bool NewestFirst = false;  // the rows' times all go backwards
};

// A whole file: its layout, then its rows to `take` in file order; the times
// must go one way, forwards or (for a file newest first) backwards. Notes on
// skipped rows and on the order are added to the layout's.
TimedFile ReadTimedFile(std::string_view text, const std::string& name, std::vector<WantedColumn> wanted,
                        const ReadOptions& options, std::string_view rowsAre,
                        const std::function<void(const TimedRow&)>& take);

}  // namespace price_reader
