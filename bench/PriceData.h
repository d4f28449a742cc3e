#pragma once

#include <cstddef>
#include <vector>

#include "stand_in_host/HostSession.h"

// The bars every benchmark runs on: one reproducible random walk, generated
// once. Histories take its first `count` bars; ticks take its last `count`
// bars, so that the bar a tick calculates, and the windows behind it, are the
// same whatever the length of the history.
const std::vector<PriceBar>& BenchBars();
std::vector<PriceBar> FirstBars(std::size_t count);
std::vector<PriceBar> LastBars(std::size_t count);

// The same bars as the plain arrays a batch library takes.
struct PriceArrays {
    std::vector<double> High;
    std::vector<double> Low;
    std::vector<double> Close;
};
const PriceArrays& BenchArrays();

// The largest bar count any benchmark uses.
inline constexpr std::size_t MaxBenchBars = 10'000'000;
