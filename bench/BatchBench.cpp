// The batch peer on the same bars: whole histories, the smallest window that
// yields a tick's last values, and the long-window family.

#include <vector>

#include "bench/BatchKdj.h"
#include "bench/BenchSupport.h"
#include "bench/PriceData.h"
#include "test_support/FailingAllocator.h"

namespace {

// The batch over `count` bars starting at bar `first`, into arrays the caller
// owns, as a batch library is called; each call counted as `bars` bars.
void MeasureBatch(benchmark::State& state, std::size_t first, std::size_t count, std::int64_t n, std::int64_t m1,
                  std::int64_t m2, double bars) {
    const PriceArrays& prices = BenchArrays();
    std::vector<double> k(count), d(count), j(count);
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        BatchKdj(prices.High.data() + first, prices.Low.data() + first, prices.Close.data() + first, count, n, m1, m2,
                 k.data(), d.data(), j.data());
        benchmark::DoNotOptimize(j.data());
        benchmark::ClobberMemory();
    }
    CountBars(state, bars);
    CountAllocations(state, AllocationCount() - before, bars);
}

void Batch(benchmark::State& state) {
    MeasureBatch(state, 0, BarsArgument(state), 14, 3, 3, static_cast<double>(BarsArgument(state)));
}

// What a batch library does for a tick: the last bars of the history, as few
// as give the last bar's values. Counted per tick.
void BatchWindow(benchmark::State& state) {
    const auto window = static_cast<std::size_t>(::BatchWindow(14, 3, 3));
    MeasureBatch(state, MaxBenchBars - window, window, 14, 3, 3, 1.0);
}

void BatchLengths(benchmark::State& state) {
    MeasureBatch(state, 0, 10'000, state.range(0), state.range(1), state.range(2), 10'000.0);
}

}  // namespace

BENCHMARK(Batch)->ArgName("bars")->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BatchWindow);
BENCHMARK(BatchLengths)->Apply(LengthCases);
