#pragma once

#include <cstdint>

#include "functions/WindowLength.h"
#include "host/CSystemFuncs.h"
#include "series/SeriesRef.h"

namespace kdj {

// The window sum of `series` over `length` bars divided by the length itself.
double AverageFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length);

}  // namespace kdj
