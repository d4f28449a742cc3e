#include "tools/kdj/input/PriceFile.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tools/kdj/input/BarCheck.h"
#include "tools/kdj/input/BarSequence.h"
#include "tools/kdj/input/FileText.h"
#include "tools/kdj/input/Timestamp.h"
#include "tools/kdj/support/Parallel.h"

std::vector<WantedColumn> PriceColumns() {
    return {{ColumnMeaning::Open, "open"},
            {ColumnMeaning::High, "high"},
            {ColumnMeaning::Low, "low"},
            {ColumnMeaning::Close, "close"},
            {ColumnMeaning::Volume, "volume", false}};
}

PriceRow PriceRowOf(const TimedRow& row) {
    return PriceRow{row.Time,       row.Numbers[0], row.Numbers[1], row.Numbers[2],
                    row.Numbers[3], row.Numbers[4], row.Zone};
}

namespace {

// What one piece of the rows gave.
struct PieceRead {
    std::size_t End = 0;  // just past its last row in the file's rows
    BarCheck Bars;
    RowsRead Read;
    bool Intraday = false;
};

// What every reading ends with: the rows oldest first, the notes, the warning
// on bars a trader would not expect.
void Finish(PriceFile& file, TimedLayout& layout, const RowsRead& read, bool newestFirst, const BarCheck& bars) {
    if (newestFirst) {
        std::reverse(file.Rows.begin(), file.Rows.end());
    }
    file.HasVolume = layout.Numbers[4] != NoColumn;
    NoteHowRowsWereRead(layout, read, newestFirst);
    file.Notes = std::move(layout.Notes);
    if (const std::optional<std::string> warning = bars.Warning(file.Name)) {
        file.Notes.push_back(*warning);
    }
}

// The rows one after another, as bars: for files whose times repeat, and for
// the message of the first fault in file order.
PriceFile ReadInOrder(std::string_view text, const std::string& name, TimedLayout& layout) {
    PriceFile file;
    file.Name = name;
    BarSequence sequence(text, layout);
    BarCheck bars;
    const RowsRead read = ReadRows(text, layout, layout.RowsOffset, layout.RowsLine, [&](const TimedRow& row) {
        if (sequence.Take(row)) {
            file.Rows.push_back(PriceRowOf(row));
            bars.Look(file.Rows.back(), row.Place.Line);
            file.Intraday = file.Intraday || !IsMidnight(row.Time, row.Zone);
        }
    });
    if (const std::optional<std::string> note = sequence.Note()) {
        layout.Notes.push_back(*note);
    }
    Finish(file, layout, read, sequence.NewestFirst(), bars);
    return file;
}

}  // namespace

PriceFile ParsePriceText(std::string_view text, const std::string& name, const ReadOptions& options) {
    TimedLayout layout = ReadLayout(text, name, PriceColumns(), options, "price rows");
    // Pieces of lines read by several threads, then joined in order.
    const std::vector<RowPiece> pieces = SplitRows(text, layout, WorkerCount());
    // Each piece fills its own stretch of the rows, with room for a row a line
    // of it; stretches are closed up afterwards where lines held no row.
    std::vector<std::size_t> starts{0};
    for (const RowPiece& piece : pieces) {
        const std::string_view lines = text.substr(piece.Offset, piece.End - piece.Offset);
        const bool lastEnded = lines.empty() || lines.back() == '\n' || lines.back() == '\r';
        starts.push_back(starts.back() + LineEnds(lines) + (lastEnded ? 0 : 1));
    }
    PriceFile file;
    file.Name = name;
    file.Rows.resize(starts.back());
    std::vector<PieceRead> reads(pieces.size());
    try {
        ForEachInParallel(pieces.size(), [&](std::size_t index) {
            // Kept apart while filling and handed over at the end: pieces side
            // by side would share their cache lines.
            PieceRead read;
            read.End = starts[index];
            const RowPiece& piece = pieces[index];
            read.Read = ReadRows(text.substr(0, piece.End), layout, piece.Offset, piece.Line,
                                 [&read, &file](const TimedRow& row) {
                                     PriceRow& slot = file.Rows[read.End++];
                                     slot = PriceRowOf(row);
                                     read.Bars.Look(slot, row.Place.Line);
                                     read.Intraday = read.Intraday || !IsMidnight(row.Time, row.Zone);
                                 });
            reads[index] = read;
        });
    } catch (const InputError&) {
        // The first fault in the file may be one of order, before the piece's.
        ReadInOrder(text, name, layout);
        throw;
    }
    std::size_t filled = 0;
    BarCheck bars;
    RowsRead read;
    for (std::size_t index = 0; index < reads.size(); ++index) {
        const PieceRead& piece = reads[index];
        if (filled != starts[index]) {
            std::copy(file.Rows.begin() + static_cast<std::ptrdiff_t>(starts[index]),
                      file.Rows.begin() + static_cast<std::ptrdiff_t>(piece.End),
                      file.Rows.begin() + static_cast<std::ptrdiff_t>(filled));
        }
        filled += piece.End - starts[index];
        bars.Add(piece.Bars);
        file.Intraday = file.Intraday || piece.Intraday;
        read.FirstSkipped = read.Skipped == 0 ? piece.Read.FirstSkipped : read.FirstSkipped;
        read.Skipped += piece.Read.Skipped;
    }
    file.Rows.resize(filled);
    TimeDirection direction;
    for (std::size_t row = 0; row < file.Rows.size(); ++row) {
        // Times that repeat are read again in order, as are times out of
        // order (for the message that names the row).
        if (!direction.Goes(file.Rows[row].Time) || (row > 0 && file.Rows[row].Time == file.Rows[row - 1].Time)) {
            file.Rows = std::vector<PriceRow>();
            return ReadInOrder(text, name, layout);
        }
    }
    Finish(file, layout, read, direction.NewestFirst(), bars);
    return file;
}

PriceFile ReadPriceFile(const std::string& path, const ReadOptions& options) {
    const FileText text(path);
    return ParsePriceText(text.Text(), path, options);
}
