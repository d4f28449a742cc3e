#pragma once

#include <cstdint>

namespace batch {

// The first bar at which `holds(bar)` fails, for a condition that holds on
// every bar before some bar and on none from it (the plug-in's tests of the
// bar against a length, d = bar - length growing with the bar), found once
// instead of tested every bar; 2^31 when it holds on every bar a record has.
template <class Condition>
std::int64_t FirstBarPast(Condition holds) {
    std::int64_t low = 0;
    std::int64_t high = std::int64_t{1} << 31;
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (holds(static_cast<double>(middle))) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

}  // namespace batch
