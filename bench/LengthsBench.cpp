// Execute over 10^4 bars with window lengths from the defaults up to 10^9.
// The long lengths reach far before the first bar on every bar, and every bar
// is one of the first bars, which sum and scan the whole history in full.

#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PriceData.h"

namespace bench {

namespace {

void Lengths(benchmark::State& state) {
    const std::vector<double> params{static_cast<double>(state.range(0)), static_cast<double>(state.range(1)),
                                     static_cast<double>(state.range(2))};
    MeasureHistory(state, KdjPlugin(), FirstBars(LengthsBars), params);
}

}  // namespace

BENCHMARK(Lengths)->Apply(LengthCases);

}  // namespace bench
