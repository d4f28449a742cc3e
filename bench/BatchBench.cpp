// The batch peers on the same bars: whole histories, the smallest window that
// yields a tick's last values, and the long-window family.

#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeerKdj.h"
#include "bench/PriceData.h"
#include "test_support/FailingAllocator.h"

namespace bench {

namespace {

// The peer over `count` bars starting at bar `first`, into arrays and scratch
// the caller owns, made before the timing starts, as a batch library is
// called; each call counted as `bars` bars.
void MeasurePeer(benchmark::State& state, PeerFunction peer, std::size_t first, std::size_t count,
                 const PeerLengths& lengths, double bars) {
    const PeerPrices prices = PricesFrom(BenchArrays(), first, count);
    PeerScratch scratch(count, lengths.N);
    std::vector<double> k(count), d(count), j(count);
    const PeerOutputs out{k.data(), d.data(), j.data()};
    const std::uint64_t before = test_support::AllocationCount();
    for (auto _ : state) {
        peer(prices, lengths, scratch, out);
        benchmark::DoNotOptimize(j.data());
        benchmark::ClobberMemory();
    }
    CountBars(state, bars);
    CountAllocations(state, test_support::AllocationCount() - before, bars);
}

void OverHistory(benchmark::State& state, PeerFunction peer) {
    MeasurePeer(state, peer, 0, BarsArgument(state), DefaultLengths, static_cast<double>(BarsArgument(state)));
}

// What a batch library does for a tick: the last bars of the history, as few
// as give the last bar's values. Counted per tick.
void OverWindow(benchmark::State& state, PeerFunction peer) {
    const auto window = static_cast<std::size_t>(bench::BatchWindow(DefaultLengths.N, DefaultLengths.M1, DefaultLengths.M2));
    MeasurePeer(state, peer, MaxBenchBars - window, window, DefaultLengths, 1.0);
}

void OverLengths(benchmark::State& state, PeerFunction peer) {
    MeasurePeer(state, peer, 0, LengthsBars, {state.range(0), state.range(1), state.range(2)},
                static_cast<double>(LengthsBars));
}

void Batch(benchmark::State& state) { OverHistory(state, MonotoneKdj); }
void BatchWindow(benchmark::State& state) { OverWindow(state, MonotoneKdj); }
void BatchLengths(benchmark::State& state) { OverLengths(state, MonotoneKdj); }
void Rescan(benchmark::State& state) { OverHistory(state, RescanKdj); }
void RescanWindow(benchmark::State& state) { OverWindow(state, RescanKdj); }
void RescanLengths(benchmark::State& state) { OverLengths(state, RescanKdj); }

}  // namespace

BENCHMARK(Batch)->ArgName("bars")->RangeMultiplier(10)->Range(10'000, 10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BatchWindow);
BENCHMARK(BatchLengths)->Apply(LengthCases);
// By the clock on the wall: the kernel keeps a long history's extremes on
// several threads.
BENCHMARK(Rescan)
    ->ArgName("bars")
    ->RangeMultiplier(10)
    ->Range(10'000, 10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(RescanWindow);
BENCHMARK(RescanLengths)->Apply(LengthCases);

}  // namespace bench
