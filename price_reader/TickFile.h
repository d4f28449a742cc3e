#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/InputError.h"
#include "price_reader/Layout.h"
#include "price_reader/PriceFile.h"

namespace price_reader {

struct Tick {
    std::int64_t Time;  // milliseconds since 1970-01-01 UTC
    double Price;
    SourcePlace Place;
    WrittenZone Zone;
};

struct TickFile {
    std::string Name;
    std::vector<Tick> Ticks;  // oldest first
    std::vector<std::string> Notes;
};

// Reads a tick file: CSV with a header naming the time (as in a price file)
// and the price (price, last or close); other columns are ignored. Faults as
// for a price file; of the options --dayfirst, --decimal and --encoding apply.
TickFile ReadTickFile(const std::string& path, const ReadOptions& options);
TickFile ParseTickText(std::string_view text, const std::string& name, const ReadOptions& options);

// The tick prices of each bar: a bar takes the ticks from its time up to the
// next bar's, the last bar all later ones. Throws InputError for a tick before
// the first bar.
std::vector<std::vector<double>> TicksByBar(const PriceFile& prices, const TickFile& ticks);

}  // namespace price_reader
