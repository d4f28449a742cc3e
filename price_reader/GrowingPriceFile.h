#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/Layout.h"

namespace price_reader {

class InstrumentTurns;
struct RowsFound;

// A price file that another program adds rows to, or whose last row it
// rewrites: read as far as its last complete line, then on from there (from
// the last record read when that record has been rewritten, and from the
// last row taken when that row's line has). UTF-8 only: positions in it are
// byte positions. A file put in its place (another inode or device), or one
// that became shorter, is read on only when it holds the bytes read before
// the last row: the text read is kept to compare.
class GrowingPriceFile {
public:
    GrowingPriceFile(std::string path, ReadOptions options);
    ~GrowingPriceFile();
    GrowingPriceFile(const GrowingPriceFile&) = delete;
    GrowingPriceFile& operator=(const GrowingPriceFile&) = delete;

    // At the first look that finds rows, all of them; after that, when rows
    // have changed, the last row seen (as it stands now) and every row after
    // it. Empty when no row changed or there is no row yet. Throws InputError
    // for a file that cannot be read, a fault in a row (as in the whole
    // file), rows of several instruments, a file missing or cut short before
    // its last row for more than a second, or one replaced or shortened that
    // differs before its last row.
    std::vector<TimedRow> Look();

    // How the rows are read; null before the first rows.
    const TimedLayout* Layout() const { return layout_ ? &*layout_ : nullptr; }

private:
    // Text read from the file: from `Start` on, the file's bytes from
    // `FileStart`.
    struct ReadPiece {
        std::string Text;
        std::size_t Start;
        std::uintmax_t FileStart;
    };

    // What makes a file this one, and what shows that it changed.
    struct FileState {
        bool Missing = false;  // nothing of its name, after rows were read
        std::uintmax_t Device = 0;
        std::uintmax_t Inode = 0;
        std::uintmax_t Size = 0;
        std::int64_t ModifiedSeconds = 0;
        std::int64_t ModifiedNanoseconds = 0;
    };

    // Opens the file for this look; its state as opened. Throws InputError
    // when it cannot be read, or is missing before rows were read.
    FileState Open();
    std::string ReadFrom(std::uintmax_t offset, std::uintmax_t size) const;
    // Whether the file holds `bytes` at `offset`.
    bool Holds(std::uintmax_t offset, std::string_view bytes) const;
    // Where the file first differs from the text read before `end`, or
    // `end` when it holds all of it.
    std::uintmax_t FirstDifference(std::uintmax_t end) const;
    // A file put in place of the one read, or one that became shorter, is
    // read on only when it still holds what was read before the last row;
    // throws InputError otherwise. Whether it may be read on now: a file
    // still short of its last row may yet be being copied.
    bool StillHoldsRowsRead(const FileState& state);
    // Cuts what was read to its complete lines; `lastCrEnds` takes a CR that
    // ends it for a line end.
    void TakeCompleteLines(std::string& text, bool lastCrEnds);
    std::vector<TimedRow> FirstRows(std::uintmax_t size, bool lastCrEnds);
    std::vector<TimedRow> LaterRows(std::uintmax_t size, bool lastCrEnds);
    // The last row, then the rows from `from`, which starts line `line`.
    std::vector<TimedRow> RowsAfterLast(std::uintmax_t from, std::int64_t line, std::uintmax_t size,
                                        bool lastCrEnds);
    std::vector<TimedRow> RowsFromLast(std::uintmax_t size, bool lastCrEnds);
    // The rows of `piece` from `offset`, which starts line `line`; `before`,
    // unless null, is the row before them. They go on the instruments' turns
    // of the rows taken; a fault in them is refused as in the whole file.
    RowsFound RowsAfter(const ReadPiece& piece, std::size_t offset, std::int64_t line, const TimedRow* before);
    // Reads the text read before `piece` and the piece as the whole file they
    // make, as `run` reads it: a fault is then named as `run` names it (rows
    // of an instrument that come back name the others of the whole file). The
    // turns of its rows are kept.
    void ReadWhole(const ReadPiece& piece);
    // Keeps the places of the last row (unless null), of the last record and
    // of the end of what was read.
    void Keep(const ReadPiece& piece, const TimedRow* last, const std::optional<RecordSpan>& record,
              std::int64_t endLine);

    std::string path_;
    ReadOptions options_;
    int descriptor_ = -1;  // the file as opened by the look
    std::optional<TimedLayout> layout_;
    FileState seen_;  // at the last look that read it
    bool checking_ = false;  // replaced or shortened, and not yet found to hold what was read
    std::string read_;  // the file's bytes as read, up to the end of the complete lines
    std::unique_ptr<InstrumentTurns> turns_;  // of the rows taken
    bool crPending_ = false;  // what was read ended in a CR, perhaps the first half of a CRLF
    // In bytes, with their lines and texts as read: the last row seen, the
    // last record read (of any instrument), and the end of the complete
    // lines read.
    std::uintmax_t lastOffset_ = 0;
    std::int64_t lastLine_ = 1;
    std::string lastText_;
    std::uintmax_t recordOffset_ = 0;
    std::int64_t recordLine_ = 1;
    std::string recordText_;
    std::uintmax_t readTo_ = 0;
    std::int64_t readLine_ = 1;
    std::optional<std::chrono::steady_clock::time_point> shortSince_;  // when the file was last seen cut short
};

// What a follower of the rows checks as `run` checks a whole file's.

// Throws InputError at `row` when its time is before `previous`'s.
void CheckRowFollows(const TimedRow& previous, const TimedRow& row, const std::string& name);

// The warning on a bar a trader would not expect (a close outside its
// low..high, a high below its low) at `line` of `file`, in the words of a
// whole file's; none for a whole bar.
std::optional<std::string> UnexpectedBarWarning(const PriceRow& bar, std::int64_t line, const std::string& file);

}  // namespace price_reader
