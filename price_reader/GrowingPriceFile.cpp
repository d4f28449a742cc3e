#include "price_reader/GrowingPriceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "price_reader/PriceFile.h"
#include "price_reader/internal/BarCheck.h"
#include "price_reader/internal/FileText.h"
#include "price_reader/internal/InstrumentTurns.h"
#include "price_reader/internal/Instruments.h"
#include "price_reader/internal/TextEncoding.h"
#include "price_reader/internal/TimedCsv.h"
#include "price_reader/text_forms/NumberText.h"

namespace price_reader {

// What a reading of some of a growing file's rows found.
struct RowsFound {
    std::vector<TimedRow> Rows;
    std::int64_t EndLine = 1;  // the line that starts where the reading ended
    std::optional<RecordSpan> LastRecord;
    InstrumentTurns Instruments;  // of the rows taken
};

namespace {

// The rows from `offset`, which starts line `line`; `before`, unless null,
// is the row before them. A row with the time of the one before updates that
// bar, unless it is another instrument's: such a row is refused as it comes,
// so that the first fault in the file is the one named.
RowsFound RowsOf(std::string_view text, const TimedLayout& layout, std::size_t offset, std::int64_t line,
                 const TimedRow* before = nullptr) {
    RowsFound found;
    const RowsRead read = ReadRows(text, layout, offset, line, [&](const TimedRow& row) {
        const TimedRow* previous = found.Rows.empty() ? before : &found.Rows.back();
        if (previous != nullptr && row.Time <= previous->Time) {
            if (std::optional<InputError> several = SeveralInstruments(text, layout, *previous, row)) {
                throw *several;
            }
        }
        found.Rows.push_back(row);
    });
    found.EndLine = read.EndLine;
    found.LastRecord = read.LastRecord;
    found.Instruments = read.Instruments;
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

// What the file may do to rows read: have rows added, or its last row
// rewritten.
constexpr std::string_view FollowedFile =
    "; --follow reads a file that rows are only added to, or whose last row is rewritten";

}  // namespace

GrowingPriceFile::GrowingPriceFile(std::string path, ReadOptions options)
    : path_(std::move(path)), options_(std::move(options)), turns_(std::make_unique<InstrumentTurns>()) {}

GrowingPriceFile::~GrowingPriceFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

GrowingPriceFile::FileState GrowingPriceFile::Open() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    // The look reads the file it opened, whatever is put in its place
    // meanwhile; not blocking, so that a pipe without a writer is refused
    // rather than waited for.
    descriptor_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Renamed away, the file may have another put in its place in a moment.
    if (descriptor_ < 0 && errno == ENOENT && layout_) {
        return FileState{.Missing = true};
    }
    struct stat status {};
    if (descriptor_ < 0 || fstat(descriptor_, &status) != 0) {
        throw InputError(path_, 0, 0, fmt::format("cannot read: {}", std::strerror(errno)));
    }
    // Rows are found again by their place in the file, which a pipe or a
    // device does not keep (and /dev/zero never ends).
    if (!S_ISREG(status.st_mode)) {
        throw InputError(path_, 0, 0,
                         "not a regular file: --follow watches a file that another program adds rows to, not a "
                         "pipe or a device");
    }
    return FileState{false, static_cast<std::uintmax_t>(status.st_dev), static_cast<std::uintmax_t>(status.st_ino),
                     static_cast<std::uintmax_t>(status.st_size), status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::string GrowingPriceFile::ReadFrom(std::uintmax_t offset, std::uintmax_t size) const {
    std::string bytes(static_cast<std::size_t>(size - offset), '\0');
    // A writer may have shortened the file since its size was taken: what is
    // there now is read, and the next look sees the rest.
    bytes.resize(ReadAt(descriptor_, bytes.data(), bytes.size(), offset, path_));
    return bytes;
}

void GrowingPriceFile::TakeCompleteLines(std::string& text, bool lastCrEnds) {
    const std::size_t complete = CompleteLength(text, lastCrEnds);
    crPending_ = complete < text.size() && text.back() == '\r';
    text.resize(complete);
}

bool GrowingPriceFile::Holds(std::uintmax_t offset, std::string_view bytes) const {
    return ReadFrom(offset, offset + bytes.size()) == bytes;
}

std::uintmax_t GrowingPriceFile::FirstDifference(std::uintmax_t end) const {
    constexpr std::size_t Piece = std::size_t{1} << 20;
    for (std::uintmax_t at = 0; at < end; at += Piece) {
        const std::string_view kept =
            std::string_view(read_).substr(static_cast<std::size_t>(at), std::min<std::uintmax_t>(Piece, end - at));
        const std::string bytes = ReadFrom(at, at + kept.size());
        const auto differs = std::mismatch(kept.begin(), kept.end(), bytes.begin(), bytes.end()).first;
        if (differs != kept.end()) {
            return at + static_cast<std::uintmax_t>(differs - kept.begin());
        }
    }
    return end;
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
    read_.resize(static_cast<std::size_t>(piece.FileStart));
    read_.append(text.substr(piece.Start));
}

bool GrowingPriceFile::StillHoldsRowsRead(const FileState& state) {
    const bool replaced = state.Device != seen_.Device || state.Inode != seen_.Inode;
    checking_ = checking_ || replaced || state.Size < seen_.Size;
    if (!checking_) {
        return true;
    }
    // A writer that rewrites the file, or copies another in its place, may
    // leave it short for a moment; one that stays short has cut rows that
    // were already taken.
    if (state.Size < lastOffset_) {
        const auto now = std::chrono::steady_clock::now();
        shortSince_ = shortSince_.value_or(now);
        if (now - *shortSince_ > std::chrono::seconds(1)) {
            const std::string_view what =
                state.Missing ? "the file was removed or renamed, and no other put in its place"
                : replaced    ? "the file was replaced by a shorter one, which ends before the last row read"
                              : "the file was cut short before its last row";
            throw InputError(path_, lastLine_, 0, fmt::format("{}{}", what, FollowedFile));
        }
        return false;
    }
    shortSince_.reset();
    const std::uintmax_t differs = FirstDifference(lastOffset_);
    if (differs < lastOffset_) {
        const auto line = static_cast<std::int64_t>(LineEnds(std::string_view(read_).substr(
                              0, static_cast<std::size_t>(differs)))) + 1;
        throw InputError(path_, line, 0,
                         fmt::format("{}{}",
                                     replaced ? "the file was replaced by another, which differs from the rows read "
                                                "here"
                                              : "the file was cut short and written again, differing from the rows "
                                                "read here",
                                     FollowedFile));
    }
    checking_ = false;
    return true;
}

std::vector<TimedRow> GrowingPriceFile::Look() {
    const FileState state = Open();
    // A CR that ended the complete lines is a line end once nothing has
    // followed it by the next look.
    const bool unchanged = state.Device == seen_.Device && state.Inode == seen_.Inode && state.Size == seen_.Size &&
                           state.ModifiedSeconds == seen_.ModifiedSeconds &&
                           state.ModifiedNanoseconds == seen_.ModifiedNanoseconds;
    if (unchanged && !crPending_) {
        return {};
    }
    if (layout_ && !StillHoldsRowsRead(state)) {
        return {};
    }
    seen_ = state;
    return layout_ ? LaterRows(state.Size, unchanged) : FirstRows(state.Size, unchanged);
}

std::vector<TimedRow> GrowingPriceFile::FirstRows(std::uintmax_t size, bool lastCrEnds) {
    ReadPiece piece{ReadFrom(0, size), 0, 0};
    std::string& text = piece.Text;
    TakeCompleteLines(text, lastCrEnds);
    if (StartsUtf16(text)) {
        throw InputError(path_, 0, 0, "--follow reads UTF-8 files, and this one is UTF-16");
    }
    piece.FileStart = Utf8MarkLength(text);  // a byte-order mark before the first line
    read_.assign(text, 0, static_cast<std::size_t>(piece.FileStart));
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
    *turns_ = std::move(found.Instruments);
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
    RequireUtf8(added, path_, line);
    // The last row's line first: it is the first row given, and the one a
    // row of the same time is compared with.
    ReadPiece piece{lastText_ + added, lastText_.size(), from};
    const std::string_view text = piece.Text;
    std::vector<TimedRow> rows = RowsOf(text.substr(0, piece.Start), *layout_, 0, lastLine_).Rows;
    const RowsFound found = RowsAfter(piece, piece.Start, line, rows.empty() ? nullptr : &rows.back());
    if (found.Rows.empty()) {
        Keep(piece, nullptr, found.LastRecord, found.EndLine);
        return {};
    }
    rows.insert(rows.end(), found.Rows.begin(), found.Rows.end());
    Keep(piece, &rows.back(), found.LastRecord, found.EndLine);
    return rows;
}

std::vector<TimedRow> GrowingPriceFile::RowsFromLast(std::uintmax_t size, bool lastCrEnds) {
    ReadPiece piece{ReadFrom(lastOffset_, size), 0, lastOffset_};
    TakeCompleteLines(piece.Text, lastCrEnds);
    RequireUtf8(piece.Text, path_, lastLine_);
    RowsFound found = RowsAfter(piece, 0, lastLine_, nullptr);
    if (found.Rows.empty()) {
        return {};
    }
    Keep(piece, &found.Rows.back(), found.LastRecord, found.EndLine);
    return std::move(found.Rows);
}

RowsFound GrowingPriceFile::RowsAfter(const ReadPiece& piece, std::size_t offset, std::int64_t line,
                                      const TimedRow* before) {
    std::optional<RowsFound> found;
    try {
        found = RowsOf(piece.Text, *layout_, offset, line, before);
    } catch (const InputError&) {
        ReadWhole(piece);
        throw;
    }
    if (turns_->Join(found->Instruments)) {
        ReadWhole(piece);
    }
    return std::move(*found);
}

void GrowingPriceFile::ReadWhole(const ReadPiece& piece) {
    std::string whole = read_.substr(0, static_cast<std::size_t>(piece.FileStart));
    whole.append(piece.Text, piece.Start);
    const std::string_view text = std::string_view(whole).substr(Utf8MarkLength(whole));
    *turns_ = RowsOf(text, *layout_, layout_->RowsOffset, layout_->RowsLine).Instruments;
}

void CheckRowFollows(const TimedRow& previous, const TimedRow& row, const std::string& name) {
    CheckTimeGoesOn(previous, row, false, name);
}

std::optional<std::string> UnexpectedBarWarning(const PriceRow& bar, std::int64_t line, const std::string& file) {
    BarCheck check;
    check.Look(bar, line);
    return check.Warning(file);
}

}  // namespace price_reader
