#pragma once

// Where a file's rows end: lines of text after the last row (a source's
// footer, a totals line) that hold no time and not all of the prices are
// skipped, with a note. Only the file's last lines are looked at, from the
// end up, before any row is read.

#include <cstddef>
#include <string_view>

#include "price_reader/Layout.h"

namespace price_reader {

// The end of the rows of `text`, before its footer; a note on the lines
// skipped is added to the layout's.
std::size_t RowsEndBeforeFooter(std::string_view text, TimedLayout& layout);

}  // namespace price_reader
