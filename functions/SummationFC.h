#pragma once

#include <cstdint>

#include "functions/WindowLength.h"
#include "host/CSystemFuncs.h"
#include "series/SeriesRef.h"

namespace kdj {

// The sum of `series` over the last `length` bars, kept under key + "/v1".
// While the current bar is below the length the window is summed in full,
// newest term first, the terms before the first bar as one run of additions
// of the first bar's value (same bits, same reach); afterwards the previous
// sum is updated as (x + p) - o.
double SummationFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length);

}  // namespace kdj
