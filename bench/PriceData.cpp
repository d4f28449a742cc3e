/*
 * Builds the benchmark prices once per process and hands them out as bars or as plain arrays. Both
 * forms sit in function-local statics, the arrays split from the same bars on first use, so index
 * i means the same bar in either.
 */
#include "bench/PriceData.h"

#include <algorithm>

#include "sample_prices/RandomWalk.h"

namespace bench {

const std::vector<stand_in::PriceBar>& BenchBars() {
    static const std::vector<stand_in::PriceBar> bars = sample_prices::RandomWalk(MaxBenchBars);
    return bars;
}

std::vector<stand_in::PriceBar> FirstBars(std::size_t count) {
    const std::vector<stand_in::PriceBar>& bars = BenchBars();
    // A count beyond the bars held is cut to their number, which keeps the end iterator in range.
    return std::vector<stand_in::PriceBar>(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(std::min(count, bars.size())));
}

std::vector<stand_in::PriceBar> LastBars(std::size_t count) {
    const std::vector<stand_in::PriceBar>& bars = BenchBars();
    return std::vector<stand_in::PriceBar>(bars.end() - static_cast<std::ptrdiff_t>(std::min(count, bars.size())), bars.end());
}

PriceArrays SplitPrices(const std::vector<stand_in::PriceBar>& bars) {
    PriceArrays split;
    for (const stand_in::PriceBar& bar : bars) {
        split.High.push_back(bar.High);
        split.Low.push_back(bar.Low);
        split.Close.push_back(bar.Close);
    }
    return split;
}

const PriceArrays& BenchArrays() {
    static const PriceArrays arrays = SplitPrices(BenchBars());
    return arrays;
}

PeerPrices PricesFrom(const PriceArrays& arrays, std::size_t first, std::size_t count) {
    // Nothing is copied or checked here: first + count must stay within the arrays, which must
    // outlive the result.
    return {arrays.High.data() + first, arrays.Low.data() + first, arrays.Close.data() + first, count};
}

}  // namespace bench
