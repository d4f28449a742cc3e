#pragma once

#include <cstdint>

#include "functions/WindowLength.h"
#include "host/CSystemFuncs.h"
#include "series/SeriesRef.h"

namespace kdj {

// The lowest value of `series` over the last `length` bars.
double LowestFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length);

}  // namespace kdj
