#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kdj/input/InputError.h"

// A column of numbers that a file must have, under any of its names (the first
// names it in messages).
struct NumberColumn {
    std::vector<std::string> Names;
};

struct TimedRow {
    std::int64_t Time;            // milliseconds since 1970-01-01 UTC
    std::vector<double> Numbers;  // in the order the columns were asked for
    SourcePlace Place;            // of the row's time
};

struct TimedTable {
    std::vector<TimedRow> Rows;  // in file order
};

// Reads CSV whose header names its columns, case blind: the time as one of
// timestamp, datetime, date or time (or date and time in two columns), then
// the number columns asked for; all other columns are ignored. Throws
// InputError naming the file, line and column of the first fault: an empty
// file, a missing column, a field that is not a number or a time, a time that
// goes backwards. `rowsAre` says what the rows hold, for messages.
TimedTable ParseTimedCsv(std::string_view text, const std::string& name, const std::vector<NumberColumn>& wanted,
                         std::string_view rowsAre);

// A whole file; InputError when it cannot be read.
std::string ReadWholeFile(const std::string& path);
