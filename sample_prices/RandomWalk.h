#pragma once

#include <cstddef>
#include <vector>

#include "stand_in_host/application/HostSession.h"

namespace sample_prices {

// A plain random walk of `count` bars, always the same: closes that move by a
// lognormal step of 1% from an open of 100, each bar's high and low up to
// 0.5% beyond its open and close; no times, gaps or volumes. The benchmarks
// run on it; its first bars are the same whatever `count`.
std::vector<stand_in::PriceBar> RandomWalk(std::size_t count);

}  // namespace sample_prices
