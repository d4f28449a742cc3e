#pragma once

// A row that the file's separator leaves whole: one field that holds another
// separator (a line in quotes, or one separated by another character than
// the file) keeps its values out of reach, so it is refused rather than
// skipped as a row without values.

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

// Throws InputError at such a row; a row the separator split, or one field
// that holds no separator, passes.
void RefuseRowInOneField(const CsvRecord& row, const TimedLayout& layout);

}  // namespace price_reader
