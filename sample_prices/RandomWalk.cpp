/*
 * Builds a reproducible series of bars by chaining each close into the next open, with all draws
 * taken from one engine of fixed seed.
 */
#include "sample_prices/RandomWalk.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace sample_prices {

std::vector<stand_in::PriceBar> RandomWalk(std::size_t count) {
    std::vector<stand_in::PriceBar> walk;
    walk.reserve(count);
    std::mt19937_64 random(20261222);
    std::normal_distribution<double> step(0.0, 0.01);
    std::uniform_real_distribution<double> wick(0.0, 0.005);
    double open = 100.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double close = open * std::exp(step(random));
        // Widening from the larger and the smaller of the two keeps open and close within the
        // bar's range.
        const double high = std::max(open, close) * (1.0 + wick(random));
        const double low = std::min(open, close) * (1.0 - wick(random));
        walk.push_back(stand_in::PriceBar{high, low, close});
        open = close;
    }
    return walk;
}

}  // namespace sample_prices
