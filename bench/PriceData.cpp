/*
 * Generates one reproducible price series and serves it in two layouts. The full walk is built on
 * first use and kept for the process; FirstBars and LastBars copy bars out of it, while
 * BenchArrays splits it once into columns that PricesFrom points into without copying.
 */
#include "bench/PriceData.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace bench {

std::vector<stand_in::PriceBar> RandomWalk(std::size_t count) {
    std::vector<stand_in::PriceBar> walk;
    walk.reserve(count);
    // Seeded afresh on each call, so a shorter walk is bar for bar the start of a longer one.
    std::mt19937_64 random(20261222);
    std::normal_distribution<double> step(0.0, 0.01);
    std::uniform_real_distribution<double> wick(0.0, 0.005);
    double open = 100.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double close = open * std::exp(step(random));
        // The wick factors keep low <= close <= high; the draws come in statement order, so
        // swapping these two lines changes both series.
        const double high = std::max(open, close) * (1.0 + wick(random));
        const double low = std::min(open, close) * (1.0 - wick(random));
        walk.push_back(stand_in::PriceBar{high, low, close});
        open = close;
    }
    return walk;
}

const std::vector<stand_in::PriceBar>& BenchBars() {
    static const std::vector<stand_in::PriceBar> bars = RandomWalk(MaxBenchBars);
    return bars;
}

std::vector<stand_in::PriceBar> FirstBars(std::size_t count) {
    const std::vector<stand_in::PriceBar>& bars = BenchBars();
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

// Nothing is clamped here: first + count must stay within the arrays, which must outlive the
// returned pointers.
PeerPrices PricesFrom(const PriceArrays& arrays, std::size_t first, std::size_t count) {
    return {arrays.High.data() + first, arrays.Low.data() + first, arrays.Close.data() + first, count};
}

}  // namespace bench
