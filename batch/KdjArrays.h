#pragma once

#include <cstddef>

namespace batch {

// What the batch kernel works on: plain arrays of one value a bar, bar 0 the
// oldest, as a batch library takes them.

struct KdjPrices {
    const double* High;
    const double* Low;
    const double* Close;
    std::size_t Count;
};

// N, M1 and M2 as the plug-in takes them from its parameter records: any
// double, whole or not.
struct KdjLengths {
    double N;
    double M1;
    double M2;
};

// Room for `Count` values each.
struct KdjOutputs {
    double* K;
    double* D;
    double* J;
};

// Each bar's HH - LL and close - LL, which the window sums read back as the
// plug-in reads its argument series: `Slots` values each, one a bar, or a
// ring of at least ScratchSlots values, a power of two.
struct KdjScratch {
    double* Range;
    double* Distance;
    std::size_t Slots;
};

// The ranges and distances a pass keeps for `count` bars: a ring of a power
// of two above what the sums of M1 bars read back, when that is short and
// fewer than the bars, so that they stay in the cache; else one slot a bar.
std::size_t ScratchSlots(std::size_t count, double m1);

}  // namespace batch
