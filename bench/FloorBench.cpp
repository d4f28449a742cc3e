// The host-call floor, over histories and as a tick, alone and with the 18
// lookups of the record's index that a bar's bindings make; and the design's
// floor, the plug-in's work with nothing of its own.

#include "bench/BenchSupport.h"
#include "bench/PriceData.h"

namespace bench {

namespace {

void Floor(benchmark::State& state) { MeasureHistory(state, FloorPlugin(), FirstBars(BarsArgument(state))); }

void FloorLookups(benchmark::State& state) {
    MeasureHistory(state, FloorLookupsPlugin(), FirstBars(BarsArgument(state)));
}

void FloorTick(benchmark::State& state) { MeasureRecalculation(state, FloorPlugin(), BarsArgument(state)); }

void FloorLookupsTick(benchmark::State& state) {
    MeasureRecalculation(state, FloorLookupsPlugin(), BarsArgument(state));
}

void DesignFloor(benchmark::State& state) { MeasureHistory(state, DesignFloorPlugin(), FirstBars(BarsArgument(state))); }

void DesignFloorTick(benchmark::State& state) {
    MeasureRecalculation(state, DesignFloorPlugin(), BarsArgument(state));
}

}  // namespace

BENCHMARK(Floor)->ArgName("bars")->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorLookups)->ArgName("bars")->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorTick)->ArgName("bars")->Arg(100'000);
BENCHMARK(FloorLookupsTick)->ArgName("bars")->Arg(100'000);
BENCHMARK(DesignFloor)->ArgName("bars")->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(DesignFloorTick)->ArgName("bars")->Arg(100'000);

}  // namespace bench
