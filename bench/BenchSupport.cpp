/*
 * Runs a plug-in against a host session and turns the time and allocations into per-bar counters.
 * Each Measure function works in the same order: prepare a session, read the allocation count, run
 * the timed loop, then report through CountBars and CountAllocations. The reports come after the
 * loop because the allocation figure divides by the finished iteration count.
 */
#include "bench/BenchSupport.h"

#include <memory>

#include "bench/PriceData.h"
#include "test_support/FailingAllocator.h"
#include "test_support/ModuleBesideProgram.h"
#include "test_support/Plugin.h"

namespace bench {

const stand_in::PluginLibrary& KdjPlugin() { return test_support::Plugin(); }

// The function-local static loads the module on the first call and returns the same library
// afterwards.
const stand_in::PluginLibrary& FloorPlugin() {
    static const stand_in::PluginLibrary plugin(test_support::ModuleBesideProgram("KDJFloor"));
    return plugin;
}

const stand_in::PluginLibrary& FloorLookupsPlugin() {
    static const stand_in::PluginLibrary plugin(test_support::ModuleBesideProgram("KDJFloorLookups"));
    return plugin;
}

const stand_in::PluginLibrary& DesignFloorPlugin() {
    static const stand_in::PluginLibrary plugin(test_support::ModuleBesideProgram("KDJDesignFloor"));
    return plugin;
}

// `allocations` is the total over all iterations, `bars` the count for one: 60 allocations over 3
// iterations of 10 bars give 2 per bar.
void CountAllocations(benchmark::State& state, std::uint64_t allocations, double bars) {
    state.counters["allocs/bar"] = static_cast<double>(allocations) / bars / static_cast<double>(state.iterations());
}

void CountBars(benchmark::State& state, double bars) {
    // The flag multiplies by the iterations and divides by the elapsed time: 10,000 bars in each
    // of 100 iterations taking 2 s give 500,000 bars/s, and inverted below, 2us per bar.
    state.counters["bars/s"] = benchmark::Counter(bars, benchmark::Counter::kIsIterationInvariantRate);
    // An inverted rate: seconds per bar, which the console shows as "806ns".
    state.counters["per bar"] =
        benchmark::Counter(bars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::size_t BarsArgument(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void MeasureHistory(benchmark::State& state, const stand_in::PluginLibrary& library, const std::vector<stand_in::PriceBar>& bars,
                    const std::vector<double>& params) {
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<stand_in::HostSession>(bars);
        session->SetParams(params);
        // Read after the session is built and again before it is destroyed, so the tally covers
        // the run alone, as the timing does.
        const std::uint64_t before = test_support::AllocationCount();
        state.ResumeTiming();
        test_support::RunFrom(library, *session, 0);
        state.PauseTiming();
        allocations += test_support::AllocationCount() - before;
        session.reset();
        state.ResumeTiming();
    }
    CountBars(state, static_cast<double>(bars.size()));
    CountAllocations(state, allocations, static_cast<double>(bars.size()));
}

void MeasureRecalculation(benchmark::State& state, const stand_in::PluginLibrary& library, std::size_t count) {
    stand_in::HostSession session(LastBars(count));
    test_support::RunFrom(library, session, 0);
    // Bars are numbered from 0, so `count` must be at least 1.
    const auto last = static_cast<std::int32_t>(count - 1);
    const std::uint64_t before = test_support::AllocationCount();
    for (auto _ : state) {
        test_support::RunFrom(library, session, last);
    }
    CountBars(state, 1.0);
    CountAllocations(state, test_support::AllocationCount() - before, 1.0);
}

void MeasureAppend(benchmark::State& state, const stand_in::PluginLibrary& library, std::size_t count) {
    stand_in::HostSession session(LastBars(count));
    test_support::RunFrom(library, session, 0);
    // New bars come round from the start of the walk again.
    const std::vector<stand_in::PriceBar>& source = BenchBars();
    // The index the next appended bar will get: the session starts with bars 0 to count - 1.
    // Subtracting `count` below makes the first append take source[0], and the remainder wraps to
    // it after source.size() appends.
    std::size_t bar = count;
    const auto append = [&] {
        session.AppendBar(source[(bar - count) % source.size()]);
        test_support::RunFrom(library, session, static_cast<std::int32_t>(bar));
        ++bar;
    };
    append();
    const std::uint64_t before = test_support::AllocationCount();
    for (auto _ : state) {
        append();
    }
    CountBars(state, 1.0);
    CountAllocations(state, test_support::AllocationCount() - before, 1.0);
}

void LengthCases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"n", "m1", "m2"})->Unit(benchmark::kMillisecond);
    for (const PeerLengths& lengths : TimedLengths) {
        benchmark->Args({lengths.N, lengths.M1, lengths.M2});
    }
}

}  // namespace bench
