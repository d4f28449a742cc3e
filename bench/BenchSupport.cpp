#include "bench/BenchSupport.h"

#include <memory>

#include "bench/PriceData.h"
#include "test_support/FailingAllocator.h"
#include "test_support/ModuleBesideProgram.h"
#include "test_support/Plugin.h"

const PluginLibrary& KdjPlugin() { return Plugin(); }

const PluginLibrary& FloorPlugin() {
    static const PluginLibrary plugin(ModuleBesideProgram("KDJFloor"));
    return plugin;
}

const PluginLibrary& FloorLookupsPlugin() {
    static const PluginLibrary plugin(ModuleBesideProgram("KDJFloorLookups"));
    return plugin;
}

const PluginLibrary& DesignFloorPlugin() {
    static const PluginLibrary plugin(ModuleBesideProgram("KDJDesignFloor"));
    return plugin;
}

void CountAllocations(benchmark::State& state, std::uint64_t allocations, double bars) {
    state.counters["allocs/bar"] = static_cast<double>(allocations) / bars / static_cast<double>(state.iterations());
}

void CountBars(benchmark::State& state, double bars) {
    state.counters["bars/s"] = benchmark::Counter(bars, benchmark::Counter::kIsIterationInvariantRate);
    // An inverted rate: seconds per bar, which the console shows as "806ns".
    state.counters["per bar"] =
        benchmark::Counter(bars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::size_t BarsArgument(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void MeasureHistory(benchmark::State& state, const PluginLibrary& library, const std::vector<PriceBar>& bars,
                    const std::vector<double>& params) {
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<HostSession>(bars);
        session->SetParams(params);
        const std::uint64_t before = AllocationCount();
        state.ResumeTiming();
        RunFrom(library, *session, 0);
        state.PauseTiming();
        allocations += AllocationCount() - before;
        session.reset();
        state.ResumeTiming();
    }
    CountBars(state, static_cast<double>(bars.size()));
    CountAllocations(state, allocations, static_cast<double>(bars.size()));
}

void MeasureRecalculation(benchmark::State& state, const PluginLibrary& library, std::size_t count) {
    HostSession session(LastBars(count));
    RunFrom(library, session, 0);
    const auto last = static_cast<std::int32_t>(count - 1);
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        RunFrom(library, session, last);
    }
    CountBars(state, 1.0);
    CountAllocations(state, AllocationCount() - before, 1.0);
}

void MeasureAppend(benchmark::State& state, const PluginLibrary& library, std::size_t count) {
    HostSession session(LastBars(count));
    RunFrom(library, session, 0);
    // New bars come round from the start of the walk again.
    const std::vector<PriceBar>& source = BenchBars();
    std::size_t bar = count;
    const auto append = [&] {
        session.AppendBar(source[(bar - count) % source.size()]);
        RunFrom(library, session, static_cast<std::int32_t>(bar));
        ++bar;
    };
    append();
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        append();
    }
    CountBars(state, 1.0);
    CountAllocations(state, AllocationCount() - before, 1.0);
}

void LengthCases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"n", "m1", "m2"})->Unit(benchmark::kMillisecond);
    for (const PeerLengths& lengths : TimedLengths) {
        benchmark->Args({lengths.N, lengths.M1, lengths.M2});
    }
}
