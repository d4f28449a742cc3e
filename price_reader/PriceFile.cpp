#include "price_reader/PriceFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "price_reader/ReadStop.h"
#include "price_reader/internal/BarCheck.h"
#include "price_reader/internal/BarSequence.h"
#include "price_reader/internal/dialect/Footer.h"
#include "price_reader/internal/FileText.h"
#include "price_reader/internal/Instruments.h"
#include "price_reader/internal/Prefault.h"
#include "price_reader/internal/TextEncoding.h"
#include "price_reader/text_forms/Timestamp.h"
#include "threads/Parallel.h"

namespace price_reader {

std::vector<WantedColumn> PriceColumns() {
    return {{ColumnMeaning::Open, "open", true, true},
            {ColumnMeaning::High, "high"},
            {ColumnMeaning::Low, "low"},
            {ColumnMeaning::Close, "close"},
            {ColumnMeaning::Volume, "volume", false},
            {ColumnMeaning::TickVolume, "tick volume", false}};
}

PriceRow PriceRowOf(const TimedRow& row) {
    return PriceRow{row.Time,       row.Numbers[0], row.Numbers[1], row.Numbers[2],
                    row.Numbers[3], row.Numbers[4], row.Zone};
}

namespace {

constexpr std::size_t OpenColumn = 0;
constexpr std::size_t VolumeColumn = 4;
constexpr std::size_t TickVolumeColumn = 5;

bool IsVolume(double volume) { return volume != 0.0 && !std::isnan(volume); }

// What the rows showed of their volumes.
struct VolumesSeen {
    bool Any = false;  // a volume that is neither 0 nor missing
    std::optional<UnreadField> Unread;
    std::optional<UnreadField> UnreadTicks;

    // Takes in what rows after these showed.
    void Add(bool any, const std::optional<UnreadField>& unread) {
        Any = Any || any;
        const bool ofTicks = unread && unread->Wanted == TickVolumeColumn;
        Unread = Unread ? Unread : ofTicks ? std::nullopt : unread;
        UnreadTicks = UnreadTicks ? UnreadTicks : ofTicks ? unread : std::nullopt;
    }
};

// What one piece of the rows gave.
struct PieceRead {
    std::size_t End = 0;  // just past its last row in the file's rows
    BarCheck Bars;
    RowsRead Read;
    bool Intraday = false;
    bool AnyVolume = false;
};

// A file read with one decimal mark, before its bars are judged.
struct PricesRead {
    PriceFile File;
    BarCheck Bars;
    TimedLayout Layout;
};

// A count of ticks is the volume where a file has no other, or where its
// volume is all 0 (as exports of currency pairs write it): the layout reads
// it in the volume's place when it stands alone; whether it stands beside one.
bool PlaceTickVolume(TimedLayout& layout) {
    std::array<std::size_t, MostNumbers>& columns = layout.Numbers;
    if (columns[VolumeColumn] == NoColumn) {
        std::swap(columns[VolumeColumn], columns[TickVolumeColumn]);
    }
    return columns[TickVolumeColumn] != NoColumn;
}

// What every reading ends with: the volumes as they are to be taken, the rows
// oldest first, the notes on how they were read.
void Finish(PricesRead& prices, const RowsRead& read, bool newestFirst, const std::vector<double>& tickVolumes,
            const VolumesSeen& volumes) {
    PriceFile& file = prices.File;
    TimedLayout& layout = prices.Layout;
    std::optional<UnreadField> unread = volumes.Unread;
    if (!tickVolumes.empty() && !volumes.Any) {
        for (std::size_t bar = 0; bar < file.Rows.size(); ++bar) {
            file.Rows[bar].Volume = tickVolumes[bar];
        }
        unread = volumes.UnreadTicks;
    }
    file.HasOpen = layout.Numbers[OpenColumn] != NoColumn;
    file.HasVolume = layout.Numbers[VolumeColumn] != NoColumn;
    // Volume takes no part in K, D and J: one that does not read leaves the
    // volumes out rather than the file.
    if (file.HasVolume && unread) {
        for (PriceRow& row : file.Rows) {
            row.Volume = std::numeric_limits<double>::quiet_NaN();
        }
        file.HasVolume = false;
        layout.Notes.push_back(UnreadNote(layout, *unread));
    }
    if (newestFirst) {
        std::reverse(file.Rows.begin(), file.Rows.end());
    }
    NoteHowRowsWereRead(layout, read, newestFirst);
}

// The rows one after another, as bars: for files whose times repeat, and for
// the message of the first fault in file order.
PricesRead ReadInOrder(std::string_view text, const std::string& name, const TimedLayout& layout) {
    PricesRead prices;
    prices.Layout = layout;
    prices.File.Name = name;
    PriceFile& file = prices.File;
    const bool ticksBeside = layout.Numbers[TickVolumeColumn] != NoColumn;
    std::vector<double> tickVolumes;
    bool anyVolume = false;
    BarSequence sequence(text, prices.Layout);
    const RowsRead read = ReadRows(text, layout, layout.RowsOffset, layout.RowsLine, [&](const TimedRow& row) {
        if (sequence.Take(row)) {
            file.Rows.push_back(PriceRowOf(row));
            prices.Bars.Look(file.Rows.back(), row.Place.Line);
            file.Intraday = file.Intraday || !IsMidnight(row.Time, row.Zone);
            anyVolume = anyVolume || IsVolume(file.Rows.back().Volume);
            if (ticksBeside) {
                tickVolumes.push_back(row.Numbers[TickVolumeColumn]);
            }
        }
    });
    for (const std::string& note : sequence.Notes()) {
        prices.Layout.Notes.push_back(note);
    }
    VolumesSeen volumes;
    volumes.Add(anyVolume, read.Unread);
    Finish(prices, read, sequence.NewestFirst(), tickVolumes, volumes);
    return prices;
}

PricesRead ReadPrices(std::string_view text, const std::string& name, const ReadOptions& options) {
    TimedLayout layout = ReadLayout(text, name, PriceColumns(), options, "price rows");
    text = text.substr(0, RowsEndBeforeFooter(text, layout));
    const bool ticksBeside = PlaceTickVolume(layout);
    // Pieces of lines read by several threads, then joined in order.
    const std::vector<RowPiece> pieces = SplitRows(text, layout, threads::WorkerCount());
    ThrowIfStopped(options.Stop);
    // Each piece fills its own stretch of the rows, with room for a row a line
    // of it that holds more than separators (so that a flood of blank lines
    // or separators takes no room); stretches are closed up afterwards where
    // lines held no row.
    std::vector<std::size_t> starts{0};
    for (const RowPiece& piece : pieces) {
        starts.push_back(starts.back() + piece.Room);
    }
    PricesRead prices;
    PriceFile& file = prices.File;
    file.Name = name;
    file.Rows.reserve(starts.back());
    PrefaultInParallel(file.Rows.data(), starts.back() * sizeof(PriceRow));
    ThrowIfStopped(options.Stop);
    file.Rows.resize(starts.back());
    std::vector<double> tickVolumes(ticksBeside ? starts.back() : 0);
    std::vector<PieceRead> reads(pieces.size());
    try {
        threads::ForEachInParallel(pieces.size(), [&](std::size_t index) {
            // Kept apart while filling and handed over at the end: pieces side
            // by side would share their cache lines.
            PieceRead read;
            read.End = starts[index];
            const RowPiece& piece = pieces[index];
            read.Read = ReadRows(text.substr(0, piece.End), layout, piece.Offset, piece.Line,
                                 [&read, &file, &tickVolumes, ticksBeside](const TimedRow& row) {
                                     if (ticksBeside) {
                                         tickVolumes[read.End] = row.Numbers[TickVolumeColumn];
                                     }
                                     PriceRow& slot = file.Rows[read.End++];
                                     slot = PriceRowOf(row);
                                     read.Bars.Look(slot, row.Place.Line);
                                     read.Intraday = read.Intraday || !IsMidnight(row.Time, row.Zone);
                                     read.AnyVolume = read.AnyVolume || IsVolume(slot.Volume);
                                 });
            reads[index] = std::move(read);
        });
    } catch (const InputError&) {
        // The first fault in the file may be one of order, before the piece's.
        ReadInOrder(text, name, layout);
        throw;
    }
    std::size_t filled = 0;
    RowsRead read;
    VolumesSeen volumes;
    bool instrumentComesBack = false;
    for (std::size_t index = 0; index < reads.size(); ++index) {
        const PieceRead& piece = reads[index];
        if (filled != starts[index]) {
            const auto from = static_cast<std::ptrdiff_t>(starts[index]);
            const auto to = static_cast<std::ptrdiff_t>(piece.End);
            std::copy(file.Rows.begin() + from, file.Rows.begin() + to,
                      file.Rows.begin() + static_cast<std::ptrdiff_t>(filled));
            if (ticksBeside) {
                std::copy(tickVolumes.begin() + from, tickVolumes.begin() + to,
                          tickVolumes.begin() + static_cast<std::ptrdiff_t>(filled));
            }
        }
        filled += piece.End - starts[index];
        prices.Bars.Add(piece.Bars);
        file.Intraday = file.Intraday || piece.Intraday;
        read.AddSkipped(piece.Read);
        volumes.Add(piece.AnyVolume, piece.Read.Unread);
        instrumentComesBack = instrumentComesBack || read.Instruments.Join(piece.Read.Instruments);
    }
    file.Rows.resize(filled);
    tickVolumes.resize(ticksBeside ? filled : 0);
    TimeDirection direction;
    for (std::size_t row = 0; row < file.Rows.size(); ++row) {
        // Times that repeat are read again in order, as are times out of
        // order and an instrument that comes back in a later piece (for the
        // message that names the row).
        if (instrumentComesBack || !direction.Goes(file.Rows[row].Time) ||
            (row > 0 && file.Rows[row].Time == file.Rows[row - 1].Time)) {
            file.Rows = std::vector<PriceRow>();
            return ReadInOrder(text, name, layout);
        }
    }
    prices.Layout = std::move(layout);
    Finish(prices, read, direction.NewestFirst(), tickVolumes, volumes);
    return prices;
}

}  // namespace

PriceFile ParsePriceText(std::string_view text, const std::string& name, const ReadOptions& options) {
    PricesRead read = ReadPrices(text, name, options);
    // When no number shows the decimal mark, a reading that makes bars
    // impossible where the other does not is the wrong one.
    if (!read.Layout.DecimalUndecidedBy.empty() && !read.Bars.Whole()) {
        ReadOptions other = options;
        other.Decimal = OtherMark(read.Layout.Decimal);
        PricesRead otherRead = ReadPrices(text, name, other);
        if (otherRead.Bars.Whole()) {
            otherRead.File.Notes = {OtherMarkNote(name, read.Layout, read.Bars)};
            std::move(otherRead.Layout.Notes.begin(), otherRead.Layout.Notes.end(),
                      std::back_inserter(otherRead.File.Notes));
            return std::move(otherRead.File);
        }
    }
    read.File.Notes = std::move(read.Layout.Notes);
    if (const std::optional<std::string> warning = read.Bars.Warning(name)) {
        read.File.Notes.push_back(*warning);
    }
    return std::move(read.File);
}

PriceFile ReadPriceBytes(std::string_view bytes, const std::string& name, const ReadOptions& options) {
    std::optional<std::string> converted;
    return ParsePriceText(TextOfBytes(bytes, options.Encoding, name, converted, options.Stop), name, options);
}

PriceFile ReadPriceFile(const std::string& path, const ReadOptions& options) {
    const FileText text(path, options.Encoding, options.Stop);
    ReadOptions reading = options;
    reading.LastModified = text.Modified();
    return ParsePriceText(text.Text(), FileNameOf(path), reading);
}

std::vector<std::string> PriceFileInstruments(const std::string& path, const ReadOptions& options) {
    const FileText text(path, options.Encoding, options.Stop);
    TimedLayout layout = ReadLayout(text.Text(), FileNameOf(path), PriceColumns(), options, "price rows");
    if (layout.Instruments.empty()) {
        return {};
    }
    return InstrumentsIn(text.Text().substr(0, RowsEndBeforeFooter(text.Text(), layout)), layout);
}

}  // namespace price_reader
