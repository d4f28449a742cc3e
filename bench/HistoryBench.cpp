// A chart opening: Execute over the whole history on a fresh record.

#include "bench/BenchSupport.h"
#include "bench/PriceData.h"

namespace bench {

namespace {

void History(benchmark::State& state) { MeasureHistory(state, KdjPlugin(), FirstBars(BarsArgument(state))); }

}  // namespace

BENCHMARK(History)->ArgName("bars")->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace bench
