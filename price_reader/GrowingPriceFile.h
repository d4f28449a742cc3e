#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/TimedCsv.h"

namespace price_reader {

// A price file that another program adds rows to, or whose last row it
// rewrites: read as far as its last complete line, then on from there (from
// the last record read when that record has been rewritten, and from the
// last row taken when that row's line has). UTF-8 only: positions in it are
// byte positions.
class GrowingPriceFile {
public:
    GrowingPriceFile(std::string path, ReadOptions options);

    // At the first look that finds rows, all of them; after that, when rows
    // have changed, the last row seen (as it stands now) and every row after
    // it. Empty when no row changed or there is no row yet. Throws InputError
    // for a file that cannot be read, a fault in a row, rows of several
    // instruments at one time, or a file cut short before its last row for
    // more than a second.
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

    std::string ReadFrom(std::uintmax_t offset, std::uintmax_t size) const;
    // Whether the file holds `bytes` at `offset`.
    bool Holds(std::uintmax_t offset, const std::string& bytes) const;
    // Cuts what was read to its complete lines; `lastCrEnds` takes a CR that
    // ends it for a line end.
    void TakeCompleteLines(std::string& text, bool lastCrEnds);
    std::vector<TimedRow> FirstRows(std::uintmax_t size, bool lastCrEnds);
    std::vector<TimedRow> LaterRows(std::uintmax_t size, bool lastCrEnds);
    // The last row, then the rows from `from`, which starts line `line`.
    std::vector<TimedRow> RowsAfterLast(std::uintmax_t from, std::int64_t line, std::uintmax_t size,
                                        bool lastCrEnds);
    std::vector<TimedRow> RowsFromLast(std::uintmax_t size, bool lastCrEnds);
    // Keeps the places of the last row (unless null), of the last record and
    // of the end of what was read.
    void Keep(const ReadPiece& piece, const TimedRow* last, const std::optional<RecordSpan>& record,
              std::int64_t endLine);

    std::string path_;
    ReadOptions options_;
    std::optional<TimedLayout> layout_;
    std::uintmax_t size_ = 0;
    std::filesystem::file_time_type modified_{};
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

}  // namespace price_reader
