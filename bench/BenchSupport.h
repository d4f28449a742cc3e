#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/PeerKdj.h"
#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"
#include "test_support/Plugin.h"

namespace bench {

// The plug-ins beside the benchmark program, each loaded once the way a host
// loads it: KDJ itself, the two floor formulas and the design floor.
const stand_in::PluginLibrary& KdjPlugin();
const stand_in::PluginLibrary& FloorPlugin();
const stand_in::PluginLibrary& FloorLookupsPlugin();
const stand_in::PluginLibrary& DesignFloorPlugin();

// Reports the cost of the `bars` bars each iteration calculated: "per bar"
// (time) and "bars/s"; and "allocs/bar", the heap allocations of host and
// plug-in together per bar.
void CountBars(benchmark::State& state, double bars);
void CountAllocations(benchmark::State& state, std::uint64_t allocations, double bars);

// The lengths N, M1, M2 that the plug-in and the batch peers are all run with
// over 10^4 bars: the defaults, then lengths beyond the history.
inline constexpr PeerLengths TimedLengths[] = {DefaultLengths,
                                               {1'000, 1'000, 1'000},
                                               {1'000'000, 1'000'000, 1'000'000},
                                               {1'000'000'000, 1'000'000'000, 1'000'000'000}};
inline constexpr std::size_t LengthsBars = 10'000;
void LengthCases(benchmark::internal::Benchmark* benchmark);

// The benchmark's bar count, its first argument.
std::size_t BarsArgument(const benchmark::State& state);

// Execute over the given bars from bar 0 on a fresh record in every iteration,
// with the given parameter records (none: the defaults). Making and freeing
// the record are not timed.
void MeasureHistory(benchmark::State& state, const stand_in::PluginLibrary& library, const std::vector<stand_in::PriceBar>& bars,
                    const std::vector<double>& params = {});

// A record of `count` bars calculated once; then each iteration calculates its
// last bar again.
void MeasureRecalculation(benchmark::State& state, const stand_in::PluginLibrary& library, std::size_t count);

// A record of `count` bars calculated once; then each iteration appends a bar
// and calculates it. The first append, which grows every series past the room
// its creation reserved, happens before the timing starts; the doublings that
// later appends cause are timed, spread over the bars that fill them.
void MeasureAppend(benchmark::State& state, const stand_in::PluginLibrary& library, std::size_t count);

}  // namespace bench
