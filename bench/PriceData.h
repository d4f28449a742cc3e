#pragma once

#include <cstddef>
#include <vector>

#include "bench/PeerKdj.h"
#include "stand_in_host/application/HostSession.h"

namespace bench {

// The bars every benchmark runs on: the sample prices' random walk, generated
// once. Histories take its first `count` bars; ticks take its last `count`
// bars, so that the bar a tick calculates, and the windows behind it, are the
// same whatever the length of the history.
const std::vector<stand_in::PriceBar>& BenchBars();
std::vector<stand_in::PriceBar> FirstBars(std::size_t count);
std::vector<stand_in::PriceBar> LastBars(std::size_t count);

// The same bars as the plain arrays a batch library takes.
struct PriceArrays {
    std::vector<double> High;
    std::vector<double> Low;
    std::vector<double> Close;
};
PriceArrays SplitPrices(const std::vector<stand_in::PriceBar>& bars);
const PriceArrays& BenchArrays();

// `count` bars of the arrays from bar `first` on, as a peer takes them.
PeerPrices PricesFrom(const PriceArrays& arrays, std::size_t first, std::size_t count);

// The largest bar count any benchmark uses.
inline constexpr std::size_t MaxBenchBars = 10'000'000;

}  // namespace bench
