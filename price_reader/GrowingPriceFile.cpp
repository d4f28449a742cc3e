#include "price_reader/GrowingPriceFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "price_reader/BarCheck.h"
#include "price_reader/Instruments.h"
#include "price_reader/NumberText.h"
#include "price_reader/PriceFile.h"
#include "price_reader/TextEncoding.h"

namespace price_reader {

namespace {

struct RowsFound {
    std::vector<TimedRow> Rows;
    std::int64_t EndLine = 1;  // the line that starts where the reading ended
    std::optional<RecordSpan> LastRecord;
};

RowsFound RowsOf(std::string_view text, const TimedLayout& layout, std::size_t offset, std::int64_t line) {
    RowsFound found;
    const RowsRead read =
        ReadRows(text, layout, offset, line, [&found](const TimedRow& row) { found.Rows.push_back(row); });
    found.EndLine = read.EndLine;
    found.LastRecord = read.LastRecord;
    return found;
}

BarCheck CheckOf(const std::vector<TimedRow>& rows) {
    BarCheck bars;
    for (const TimedRow& row : rows) {
        bars.Look(PriceRowOf(row), row.Place.Line);
    }
    return bars;
}

// The first rows judged as a price file's are: when no number shows the
// decimal mark and the one taken makes bars impossible where the other does
// not, the other is taken, with a note; bars that stay impossible are named.
void JudgeFirstRows(std::string_view text, const std::string& path, const ReadOptions& options,
                    TimedLayout& layout, std::vector<TimedRow>& rows) {
    BarCheck bars = CheckOf(rows);
    if (!bars.Whole() && !layout.DecimalUndecidedBy.empty()) {
        ReadOptions other = options;
        other.Decimal = OtherMark(layout.Decimal);
        TimedLayout otherLayout = ReadLayout(text, path, PriceColumns(), other, "price rows", false);
        std::vector<TimedRow> otherRows =
            RowsOf(text, otherLayout, otherLayout.RowsOffset, otherLayout.RowsLine).Rows;
        const BarCheck otherBars = CheckOf(otherRows);
        if (otherBars.Whole()) {
            std::vector<std::string> notes{OtherMarkNote(path, layout, bars)};
            std::move(otherLayout.Notes.begin(), otherLayout.Notes.end(), std::back_inserter(notes));
            otherLayout.Notes = std::move(notes);
            layout = std::move(otherLayout);
            rows = std::move(otherRows);
            bars = otherBars;
        }
    }
    if (const std::optional<std::string> warning = bars.Warning(path)) {
        layout.Notes.push_back(*warning);
    }
}

// A row with the time of the one before updates that bar, unless it is
// another instrument's.
void CheckOneInstrument(std::string_view text, const TimedLayout& layout, const std::vector<TimedRow>& rows) {
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].Time <= rows[i - 1].Time) {
            if (std::optional<InputError> several = SeveralInstruments(text, layout, rows[i - 1], rows[i])) {
                throw *several;
            }
        }
    }
}

// The length of the complete lines that `text` starts with: those that end
// in LF, CRLF or a lone CR, as the reader counts them. A CR at the very end
// may be the first half of a CRLF, unless `lastCrEnds`.
std::size_t CompleteLength(std::string_view text, bool lastCrEnds) {
    std::size_t end = text.find_last_of("\r\n");
    if (end != std::string_view::npos && end + 1 == text.size() && text[end] == '\r' && !lastCrEnds) {
        end = end == 0 ? std::string_view::npos : text.find_last_of("\r\n", end - 1);
    }
    return end == std::string_view::npos ? 0 : end + 1;
}

}  // namespace

GrowingPriceFile::GrowingPriceFile(std::string path, ReadOptions options)
    : path_(std::move(path)), options_(std::move(options)) {}

std::string GrowingPriceFile::ReadFrom(std::uintmax_t offset, std::uintmax_t size) const {
    std::ifstream stream(path_, std::ios::binary);
    if (!stream) {
        throw InputError(path_, 0, 0, "cannot read");
    }
    std::string bytes(static_cast<std::size_t>(size - offset), '\0');
    stream.seekg(static_cast<std::streamoff>(offset));
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A writer may have shortened the file since its size was taken: what is
    // there now is read, and the next look sees the rest.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    return bytes;
}

void GrowingPriceFile::TakeCompleteLines(std::string& text, bool lastCrEnds) {
    const std::size_t complete = CompleteLength(text, lastCrEnds);
    crPending_ = complete < text.size() && text.back() == '\r';
    text.resize(complete);
}

bool GrowingPriceFile::Holds(std::uintmax_t offset, const std::string& bytes) const {
    return ReadFrom(offset, offset + bytes.size()) == bytes;
}

void GrowingPriceFile::Keep(const ReadPiece& piece, const TimedRow* last, const std::optional<RecordSpan>& record,
                            std::int64_t endLine) {
    const auto fileOffset = [&piece](std::size_t at) { return piece.FileStart + (at - piece.Start); };
    const std::string_view text = piece.Text;
    // A last row before the piece's start is the one kept already.
    if (last != nullptr && last->Offset >= piece.Start) {
        lastOffset_ = fileOffset(last->Offset);
        lastLine_ = last->Place.Line;
        lastText_.assign(text.substr(last->Offset, last->End - last->Offset));
    }
    if (record && record->Offset >= piece.Start) {
        recordOffset_ = fileOffset(record->Offset);
        recordLine_ = record->Line;
        recordText_.assign(text.substr(record->Offset, record->End - record->Offset));
    }
    readTo_ = fileOffset(text.size());
    readLine_ = endLine;
}

std::vector<TimedRow> GrowingPriceFile::Look() {
    // Rows are found again by their place in the file, which a pipe or a
    // device does not keep (and /dev/zero never ends).
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path_, error);
    if (!error && !std::filesystem::is_regular_file(status)) {
        throw InputError(path_, 0, 0,
                         "not a regular file: --follow watches a file that another program adds rows to, not a "
                         "pipe or a device");
    }
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path_, error);
    const std::filesystem::file_time_type modified =
        error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path_, error);
    if (error) {
        throw InputError(path_, 0, 0, fmt::format("cannot read: {}", error.message()));
    }
    // A CR that ended the complete lines is a line end once nothing has
    // followed it by the next look.
    const bool unchanged = size == size_ && modified == modified_;
    if (unchanged && !crPending_) {
        return {};
    }
    // A writer that rewrites the file may leave it short for a moment; one
    // that stays short has cut rows that were already taken.
    if (layout_ && size < lastOffset_) {
        const auto now = std::chrono::steady_clock::now();
        shortSince_ = shortSince_.value_or(now);
        if (now - *shortSince_ > std::chrono::seconds(1)) {
            throw InputError(path_, lastLine_, 0, "the file was cut short before its last row; --follow reads a "
                                                  "file that rows are only added to, or whose last row is rewritten");
        }
        return {};
    }
    shortSince_.reset();
    size_ = size;
    modified_ = modified;
    return layout_ ? LaterRows(size, unchanged) : FirstRows(size, unchanged);
}

std::vector<TimedRow> GrowingPriceFile::FirstRows(std::uintmax_t size, bool lastCrEnds) {
    ReadPiece piece{ReadFrom(0, size), 0, 0};
    std::string& text = piece.Text;
    TakeCompleteLines(text, lastCrEnds);
    if (StartsUtf16(text)) {
        throw InputError(path_, 0, 0, "--follow reads UTF-8 files, and this one is UTF-16");
    }
    piece.FileStart = Utf8MarkLength(text);  // a byte-order mark before the first line
    text.erase(0, piece.FileStart);
    RequireUtf8(text, path_);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        return {};
    }
    TimedLayout layout = ReadLayout(text, path_, PriceColumns(), options_, "price rows", false);
    RowsFound found = RowsOf(text, layout, layout.RowsOffset, layout.RowsLine);
    if (found.Rows.empty()) {
        return {};
    }
    JudgeFirstRows(text, path_, options_, layout, found.Rows);
    CheckOneInstrument(text, layout, found.Rows);
    layout_ = std::move(layout);
    Keep(piece, &found.Rows.back(), found.LastRecord, found.EndLine);
    return std::move(found.Rows);
}

std::vector<TimedRow> GrowingPriceFile::LaterRows(std::uintmax_t size, bool lastCrEnds) {
    // Read on from the end of what was read while the last row's line and the
    // last record read stand as they were; from that record when only it has
    // changed (another instrument's bar, rewritten); else from the last row.
    if (Holds(lastOffset_, lastText_)) {
        if (size >= readTo_ && Holds(recordOffset_, recordText_)) {
            return RowsAfterLast(readTo_, readLine_, size, lastCrEnds);
        }
        if (recordOffset_ > lastOffset_ && size >= recordOffset_) {
            return RowsAfterLast(recordOffset_, recordLine_, size, lastCrEnds);
        }
    }
    return RowsFromLast(size, lastCrEnds);
}

std::vector<TimedRow> GrowingPriceFile::RowsAfterLast(std::uintmax_t from, std::int64_t line, std::uintmax_t size,
                                                      bool lastCrEnds) {
    std::string added = ReadFrom(from, size);
    TakeCompleteLines(added, lastCrEnds);
    if (added.empty()) {
        return {};
    }
    // The last row's line first: it is the first row given, and the one a
    // row of the same time is compared with.
    ReadPiece piece{lastText_ + added, lastText_.size(), from};
    const std::string_view text = piece.Text;
    std::vector<TimedRow> rows = RowsOf(text.substr(0, piece.Start), *layout_, 0, lastLine_).Rows;
    const RowsFound found = RowsOf(text, *layout_, piece.Start, line);
    if (found.Rows.empty()) {
        Keep(piece, nullptr, found.LastRecord, found.EndLine);
        return {};
    }
    rows.insert(rows.end(), found.Rows.begin(), found.Rows.end());
    CheckOneInstrument(text, *layout_, rows);
    Keep(piece, &rows.back(), found.LastRecord, found.EndLine);
    return rows;
}

std::vector<TimedRow> GrowingPriceFile::RowsFromLast(std::uintmax_t size, bool lastCrEnds) {
    ReadPiece piece{ReadFrom(lastOffset_, size), 0, lastOffset_};
    TakeCompleteLines(piece.Text, lastCrEnds);
    RowsFound found = RowsOf(piece.Text, *layout_, 0, lastLine_);
    if (found.Rows.empty()) {
        return {};
    }
    CheckOneInstrument(piece.Text, *layout_, found.Rows);
    Keep(piece, &found.Rows.back(), found.LastRecord, found.EndLine);
    return std::move(found.Rows);
}

}  // namespace price_reader
