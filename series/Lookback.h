#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "host/CQZBaseData.h"

namespace kdj {

// Records a reach of `bars` bars before the first bar. The depth only rises,
// and the flag tells the host that it did.
inline void RaiseLookback(CQZBaseData& record, std::int64_t bars) {
    const auto reach = static_cast<std::int32_t>(std::min<std::int64_t>(bars, std::numeric_limits<std::int32_t>::max()));
    if (record.LookbackDepth < reach) {
        record.LookbackDepth = reach;
        record.LookbackFlag = 1;
    }
}

}  // namespace kdj
