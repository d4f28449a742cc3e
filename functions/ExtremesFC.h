#pragma once

#include <cstdint>

#include "functions/WindowLength.h"
#include "host/CSystemFuncs.h"
#include "series/SeriesRef.h"

namespace kdj {

// The highest (or lowest) value of `series` over the last `length` bars, kept
// under key + "/v1", with its offset from the current bar under key + "/v2"
// and in `offset`. The window is scanned in full while it reaches back to bar
// 0 and when the kept extreme has reached its oldest bar; otherwise only the
// current value is compared with the previous extreme. A scan looks at the
// terms before the first bar, which all hold the first bar's value, at most
// twice, whatever the length.
double ExtremesFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length, bool highest,
                  double& offset);

}  // namespace kdj
