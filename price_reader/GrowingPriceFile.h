#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "price_reader/TimedCsv.h"

namespace price_reader {

// A price file that another program adds rows to, or whose last row it
// rewrites: read as far as its last complete line, then from its last row on.
// UTF-8 only: positions in it are byte positions.
class GrowingPriceFile {
public:
    GrowingPriceFile(std::string path, ReadOptions options);

    // At the first look that finds rows, all of them; after that, when the
    // file has changed, the last row seen (as it stands now) and every row
    // after it. Empty when nothing changed or there is no row yet. Throws
    // InputError for a file that cannot be read, a fault in a row, rows of
    // several instruments at one time, or a file cut short before its last row
    // for more than a second.
    std::vector<TimedRow> Look();

    // How the rows are read; null before the first rows.
    const TimedLayout* Layout() const { return layout_ ? &*layout_ : nullptr; }

private:
    std::string ReadFrom(std::uintmax_t offset, std::uintmax_t size) const;

    std::string path_;
    ReadOptions options_;
    std::optional<TimedLayout> layout_;
    std::uintmax_t size_ = 0;
    std::filesystem::file_time_type modified_{};
    std::uintmax_t lastOffset_ = 0;  // in bytes, of the last row seen
    std::int64_t lastLine_ = 1;
    std::optional<std::chrono::steady_clock::time_point> shortSince_;  // when the file was last seen cut short
};

}  // namespace price_reader
