#pragma once

#include <array>
#include <cstdint>

#include "series/PathKey.h"

namespace bench {

// The full paths of the 18 series that one bar of KDJ binds, in binding order.
inline constexpr std::array<const char*, 18> RecordPaths{
    "/v1",
    "/v2",
    "/v3",
    "/s_KDJ,5",
    "/s_KDJ,4/f_HighestFC,2",
    "/s_KDJ,4/f_HighestFC,1/v1",
    "/s_KDJ,4/f_HighestFC,1/v2",
    "/s_KDJ,7",
    "/s_KDJ,6/f_LowestFC,2",
    "/s_KDJ,6/f_LowestFC,1/v1",
    "/s_KDJ,6/f_LowestFC,1/v2",
    "/s_KDJ,9",
    "/s_KDJ,8/v1",
    "/s_KDJ,11",
    "/s_KDJ,10/v1",
    "/s_KDJ,13",
    "/s_KDJ,12/f_AverageFC,2",
    "/s_KDJ,12/f_AverageFC,1/v1",
};

inline constexpr std::array<std::uint64_t, 18> RecordKeys = [] {
    std::array<std::uint64_t, 18> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = kdj::PathKey(0, RecordPaths[i]);
    }
    return keys;
}();

}  // namespace bench
