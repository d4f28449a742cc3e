// Ticks: the last bar calculated again, and a new bar appended and calculated,
// on records of growing history. Their cost must not grow with it.

#include "bench/BenchSupport.h"

namespace bench {

namespace {

void LiveRecalc(benchmark::State& state) { MeasureRecalculation(state, KdjPlugin(), BarsArgument(state)); }

void LiveAppend(benchmark::State& state) { MeasureAppend(state, KdjPlugin(), BarsArgument(state)); }

}  // namespace

BENCHMARK(LiveRecalc)->ArgName("bars")->Arg(1'000)->Arg(100'000)->Arg(10'000'000);
BENCHMARK(LiveAppend)->ArgName("bars")->Arg(1'000)->Arg(100'000)->Arg(10'000'000);

}  // namespace bench
