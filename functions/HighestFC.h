#pragma once

#include <cstdint>

#include "functions/WindowLength.h"
#include "host/CSystemFuncs.h"
#include "series/SeriesRef.h"

namespace kdj {

// The highest value of `series` over the last `length` bars.
// `series` is bound at the record's CurrentBar, as every series function's
// argument is: its current slot is read straight from its storage.
double HighestFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length);

}  // namespace kdj
