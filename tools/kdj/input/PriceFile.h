#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One bar of a price file.
struct PriceRow {
    std::int64_t Time;  // milliseconds since 1970-01-01 UTC
    double Open;
    double High;
    double Low;
    double Close;
};

struct PriceFile {
    std::string Name;            // as given on the command line
    std::vector<PriceRow> Rows;  // in file order
    bool Intraday = false;       // some bar is not at midnight
};

// Reads a price file: CSV with a header whose columns are found by name, case
// blind: the time as one of timestamp, datetime, date or time (or date and time
// in two columns), then open, high, low and close; all other columns are
// ignored. Throws InputError naming the file, line and column of the first
// fault: a file that cannot be read, an empty file, a missing column, a field
// that is not a number or a time, a time that goes backwards.
PriceFile ReadPriceFile(const std::string& path);

// The same for text already in memory; `name` stands for the file in messages.
PriceFile ParsePriceText(std::string_view text, const std::string& name);
