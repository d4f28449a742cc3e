#pragma once

// The unit of epoch times, told by their count of digits (seconds,
// milliseconds, microseconds). A number that in its unit lies before 1990 or
// after 2100 is more likely another number than a time, and is refused with
// what it would be.

#include <string_view>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

// Digits alone, as an epoch time is written.
bool IsPlainInteger(std::string_view text);

// Throws InputError at an epoch time outside 1990 to 2100.
void CheckEpochRange(const CsvField& time, const ParsedTime& parsed, const TimedLayout& layout);

}  // namespace price_reader
