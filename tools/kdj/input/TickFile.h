#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kdj/input/InputError.h"
#include "tools/kdj/input/PriceFile.h"

struct Tick {
    std::int64_t Time;  // milliseconds since 1970-01-01 UTC
    double Price;
    SourcePlace Place;
};

struct TickFile {
    std::string Name;
    std::vector<Tick> Ticks;  // in file order
};

// Reads a tick file: CSV with a header naming the time (as in a price file)
// and the price (price or last); other columns are ignored. Faults as for a
// price file.
TickFile ReadTickFile(const std::string& path);
TickFile ParseTickText(std::string_view text, const std::string& name);

// The tick prices of each bar: a bar takes the ticks from its time up to the
// next bar's, the last bar all later ones. Throws InputError for a tick before
// the first bar.
std::vector<std::vector<double>> TicksByBar(const PriceFile& prices, const TickFile& ticks);
