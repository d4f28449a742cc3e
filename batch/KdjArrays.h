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
// plug-in reads its argument series; room for `Count` values each.
struct KdjScratch {
    double* Range;
    double* Distance;
};

}  // namespace batch
