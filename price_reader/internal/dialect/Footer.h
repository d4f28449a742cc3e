#pragma once

// Rows that are no bars. Lines of text after the last row (a source's footer,
// a totals line) that hold no time and not all of the prices are skipped,
// with a note; only the file's last lines are looked at, from the end up,
// before any row is read. Anywhere in the file, summary rows (Average,
// Total), event rows between the bars (a dividend, a split) and the header
// again (exports pasted together) are skipped too, a note a kind; they are
// told by their words, so other text among the rows is still an error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

// The end of the rows of `text`, before its footer; a note on the lines
// skipped is added to the layout's.
std::size_t RowsEndBeforeFooter(std::string_view text, TimedLayout& layout);

enum class NoBar {
    Summary,  // its time names a summary of the rows: Average, Total, Max, ...
    Event,    // its time or a price names an event: 0.24 Dividend, 4:1 Stock Split
    Header,   // its time and prices are the header's words again
};
inline constexpr std::size_t NoBarKinds = 3;

// What kind of row that is no bar `row` is; empty for any other row.
std::optional<NoBar> NoBarOf(const CsvRecord& row, const TimedLayout& layout);

// The note on the rows of one kind skipped: how many, and the first.
std::string NoBarNote(const TimedLayout& layout, NoBar kind, std::size_t count, std::int64_t line,
                      std::string_view first);

}  // namespace price_reader
