#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

// Files that hold the rows of several instruments, told apart by a column
// such as symbol or ticker: one series is one instrument's rows.

// Whether the record is another instrument's than the layout's symbol (never
// when no symbol is chosen): some instrument column must hold the symbol.
bool OfOtherInstrument(const CsvRecord& record, const TimedLayout& layout);

// Every instrument the rows of `text` name, each once, in the order they first
// appear.
std::vector<std::string> InstrumentsIn(std::string_view text, const TimedLayout& layout);

// The same for a message: "AAPL, MSFT", at most ten, then how many there are
// in all.
std::string InstrumentsNamed(std::string_view text, const TimedLayout& layout);

// Two rows whose times clash (the same time, or going the other way): when they
// name different instruments, the error that says the file holds several and
// how to take one of them; none when they name the same one.
std::optional<InputError> SeveralInstruments(std::string_view text, const TimedLayout& layout,
                                             const TimedRow& earlier, const TimedRow& later);

// --symbol that no row holds.
InputError NoRowOfSymbol(std::string_view text, const TimedLayout& layout);

}  // namespace price_reader
