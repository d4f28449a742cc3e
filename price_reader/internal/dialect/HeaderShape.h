#pragma once

// The shape of a file's header, decided from its first records before any
// row: the names of the first line, split again by runs of blanks where
// aligned columns name "Adj Close"; the rows of names a dataframe library
// writes below them (Ticker,AAPL; Date,,,), skipped; or the columns that
// --columns lists, the first line then a row when its time reads as one. It
// places the time and price columns, and refuses a missing column, two
// columns of one meaning, a header of numbers or dates, a title above the
// header, a header one field, and a --symbol without an instrument column.

#include <string_view>

#include "price_reader/Layout.h"

namespace price_reader {

// Places the columns of `layout` (whose Name and Wanted are set) and where
// its rows begin; sets its separator and symbol.
void ReadHeaderShape(std::string_view text, const ReadOptions& options, std::string_view rowsAre,
                     TimedLayout& layout);

}  // namespace price_reader
