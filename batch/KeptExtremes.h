#pragma once

#include <cstdint>

#include "batch/KdjArrays.h"
#include "batch/KdjPass.h"
#include "batch/KeptExtreme.h"

namespace batch {

// Each bar's highest high and lowest low, kept as the plug-in keeps them.
struct KeptExtremes {
    KeptExtremes(const KdjPrices& prices, double n) : High(prices.High), Low(prices.Low), Highest(n), Lowest(n) {}

    BarExtremes Next(std::int64_t t) { return {Highest.Next(High, t), Lowest.Next(Low, t)}; }

    const double* High;
    const double* Low;
    KeptExtreme<true> Highest;
    KeptExtreme<false> Lowest;
};

// The extremes kept beforehand, read back bar after bar.
struct KeptBefore {
    BarExtremes Next(std::int64_t t) const { return {Highest[t], Lowest[t]}; }

    const double* Highest;
    const double* Lowest;
};

}  // namespace batch
