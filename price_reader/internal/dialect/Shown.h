#pragma once

// How a rule names the field that decided it: its line and its text.

#include <string>

#include "price_reader/internal/CsvReader.h"

namespace price_reader {

// line 12 "13,50"
std::string Shown(const CsvField& field);

}  // namespace price_reader
