#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bench/PeerKdj.h"
#include "functions/AddRepeatedly.h"
#include "series/Numeric.h"

namespace bench {

// What both peers share: the window sums and the formula, the plug-in's
// arithmetic operation by operation.

// What a peer's extremes give for one bar.
struct BarExtremes {
    double Highest;
    double Lowest;
};

// The sum of x over `length` bars at bar t. Over the first bars the whole
// window, newest term first, the terms before bar 0 (copies of it) added one
// by one, or as one run with the same bits when there are many; afterwards
// the previous sum updated as (x + p) - o.
inline double WindowSum(const double* x, std::size_t t, std::int64_t length, double previous) {
    const auto bar = static_cast<std::int64_t>(t);
    if (bar >= length) {
        return (x[t] + previous) - x[t - static_cast<std::size_t>(length)];
    }
    const std::int64_t last = length - 1;
    double total = 0.0;
    for (std::int64_t offset = 0; offset <= std::min(last, bar); ++offset) {
        total = x[t - static_cast<std::size_t>(offset)] + total;
    }
    constexpr std::int64_t ShortRun = 16;
    if (last - bar > ShortRun) {
        return kdj::AddRepeatedly(total, x[0], last - bar);
    }
    for (std::int64_t offset = bar + 1; offset <= last; ++offset) {
        total = x[0] + total;
    }
    return total;
}

// One pass over the bars, each bar's highest high and lowest low from
// `extremes.Next(t)` (called for t = 0, 1, ... in turn).
template <class Extremes>
void KdjPass(const PeerPrices& prices, const PeerLengths& lengths, PeerScratch& scratch, const PeerOutputs& out,
             Extremes& extremes) {
    double* const range = scratch.Range.data();
    double* const distance = scratch.Distance.data();
    double rangeSum = 0.0;
    double distanceSum = 0.0;
    double kSum = 0.0;
    for (std::size_t t = 0; t < prices.Count; ++t) {
        const auto [highest, lowest] = extremes.Next(t);
        range[t] = highest - lowest;
        distance[t] = prices.Close[t] - lowest;
        rangeSum = WindowSum(range, t, lengths.M1, rangeSum);
        distanceSum = WindowSum(distance, t, lengths.M1, distanceSum);
        // The zero test on the sum of ranges is the only guard of the division.
        out.K[t] = kdj::NumericEqual(rangeSum, 0.0) ? 0.0 : (distanceSum / rangeSum) * 100.0;
        kSum = WindowSum(out.K, t, lengths.M2, kSum);
        out.D[t] = kSum / static_cast<double>(lengths.M2);
        out.J[t] = out.K[t] * 3.0 - out.D[t] * 2.0;
    }
}

}  // namespace bench
