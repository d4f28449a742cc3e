#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/kdj/input/PriceFile.h"

struct SampleSettings {
    std::int32_t Bars = 500;
    std::uint64_t Seed = 1;
    std::int64_t Start = 0;  // the first bar's day, milliseconds since 1970 at midnight UTC
};

// A synthetic daily series on weekdays: a random walk whose volatility comes
// in clusters, with opening gaps and flat stretches in which the price does
// not move, prices on a grid of 0.01. The same settings give the same series.
struct SampleBar {
    PriceRow Prices;
    std::int64_t Volume;
};
std::vector<SampleBar> SampleSeries(const SampleSettings& settings);

// As a price file: date,open,high,low,close,volume.
std::string FormatSampleCsv(const std::vector<SampleBar>& bars);
