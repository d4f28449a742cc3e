#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/Layout.h"

namespace price_reader {

struct PriceFile {
    std::string Name;            // as given on the command line; "standard input" for -
    std::vector<PriceRow> Rows;  // oldest first
    bool Intraday = false;       // some bar is not at midnight on the file's clock
    bool HasOpen = true;         // the file has an open column; else every open is NaN
    bool HasVolume = false;      // the file has a volume column
    std::vector<std::string> Notes;  // on how it was read, and on bars a trader would not expect
};

// The columns of a price file.
std::vector<WantedColumn> PriceColumns();

// Reads a price file: CSV whose header names its columns (or whose columns
// --columns names), the time, high, low and close, and perhaps the open and
// the volume; all other columns are ignored. One time is one bar: a row that
// repeats the one before exactly is dropped, with a note. Throws InputError
// naming the file, line and column of the first fault: a file that cannot be
// read, an empty file, a missing column, a field that is not a number or a
// time, times that go both ways, one time with two bars, the rows of several
// instruments (unless --symbol takes one's). This and each reading below
// throw ReadStopped once the options' Stop flag is set.
PriceFile ReadPriceFile(const std::string& path, const ReadOptions& options);

// The same for a file's bytes already in memory (a file object's in Python),
// decoded as a file's are; `name` stands for the file in messages.
PriceFile ReadPriceBytes(std::string_view bytes, const std::string& name, const ReadOptions& options);

// The same for text already in memory; `name` stands for the file in messages.
PriceFile ParsePriceText(std::string_view text, const std::string& name, const ReadOptions& options);

// The instruments that the rows of a price file name in its instrument columns
// (symbol, ticker, ...), each once, in the order they first appear; none for a
// file without such a column. Only the file's layout and those columns are
// read, so a file of several instruments is no error here.
std::vector<std::string> PriceFileInstruments(const std::string& path, const ReadOptions& options);

// The row of a price file's numbers.
PriceRow PriceRowOf(const TimedRow& row);

}  // namespace price_reader
