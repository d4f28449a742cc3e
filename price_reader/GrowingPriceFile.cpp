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

std::vector<TimedRow> RowsOf(std::string_view text, const TimedLayout& layout, std::size_t offset,
                             std::int64_t line) {
    std::vector<TimedRow> rows;
    ReadRows(text, layout, offset, line, [&rows](const TimedRow& row) { rows.push_back(row); });
    return rows;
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
        std::vector<TimedRow> otherRows = RowsOf(text, otherLayout, otherLayout.RowsOffset, otherLayout.RowsLine);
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
    if (size == size_ && modified == modified_) {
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
    const std::uintmax_t from = layout_ ? lastOffset_ : 0;
    std::string text = ReadFrom(from, size);
    // Only complete lines: the writer may be in the middle of one.
    const std::size_t end = text.find_last_of('\n');
    text.resize(end == std::string::npos ? 0 : end + 1);
    std::size_t mark = 0;  // a byte-order mark before the first line
    if (!layout_) {
        if (StartsUtf16(text)) {
            throw InputError(path_, 0, 0, "--follow reads UTF-8 files, and this one is UTF-16");
        }
        mark = Utf8MarkLength(text);
        text.erase(0, mark);
        RequireUtf8(text, path_);
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            return {};
        }
    }
    TimedLayout layout = layout_ ? *layout_ : ReadLayout(text, path_, PriceColumns(), options_, "price rows", false);
    std::vector<TimedRow> rows =
        RowsOf(text, layout, layout_ ? 0 : layout.RowsOffset, layout_ ? lastLine_ : layout.RowsLine);
    if (rows.empty()) {
        return rows;
    }
    if (!layout_) {
        JudgeFirstRows(text, path_, options_, layout, rows);
    }
    // A row with the time of the one before updates that bar, unless it is
    // another instrument's.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].Time <= rows[i - 1].Time) {
            if (std::optional<InputError> several = SeveralInstruments(text, layout, rows[i - 1], rows[i])) {
                throw *several;
            }
        }
    }
    layout_ = layout;
    lastOffset_ = from + mark + rows.back().Offset;
    lastLine_ = rows.back().Place.Line;
    return rows;
}

}  // namespace price_reader
