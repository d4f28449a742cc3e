#pragma once

#include <cstdint>

#include "batch/DoublePair.h"
#include "series/Numeric.h"

namespace batch {

// What the plug-in's scan of a window (newest first, an older value taking
// over only beyond the tolerance) finds, without its chain of dependent
// comparisons, where the window's extreme m is clear: every value, as
// computed, either equals m or lies beyond the tolerance on the far side of
// it (x - m < -1e-7 for the highest, m - x for the lowest). Then the scan
// comes to the newest m with a candidate that lies that far from it, so m
// takes over (a difference negated is exact), and every older value either
// ties with it or lies strictly beyond -1e-7, and so never takes over. The
// outcome is the newest m. Anything else (a value within the tolerance but
// not equal, NaN, an infinite extreme) is left to the scan itself.
//
// Returns the newest m's index in window[0 .. size - 1], oldest first, or -1
// when the extreme is not clear. size >= 2. Branch-free over the window, two
// values at a time.
template <bool Highest>
std::int64_t ClearExtreme(const double* window, std::int64_t size) {
    const auto beyond = [](DoublePair a, DoublePair b) {
        if constexpr (Highest) {
            return MaskOf(a > b);
        } else {
            return MaskOf(a < b);
        }
    };
    // The pairs from the oldest on, the last one ending at the newest value:
    // for an odd size it overlaps the one before, which changes neither pass.
    const std::int64_t lastPair = size - 2;
    const auto pairAt = [lastPair](std::int64_t index) { return index < lastPair ? index : lastPair; };

    DoublePair extreme = LoadPair(window);
    for (std::int64_t index = 2; index < size; index += 2) {
        const DoublePair pair = LoadPair(window + pairAt(index));
        extreme = Select(beyond(pair, extreme), pair, extreme);
    }
    const DoublePair swapped = {extreme[1], extreme[0]};
    extreme = Select(beyond(swapped, extreme), swapped, extreme);
    const DoublePair m = BothLanes(extreme[0]);

    const DoublePair zero = BothLanes(0.0);
    const DoublePair tolerance = BothLanes(-kdj::NumericEpsilon);
    PairMask unclear = {0, 0};
    PairMask newest = {-1, -1};
    for (std::int64_t index = 0; index < size; index += 2) {
        const std::int64_t first = pairAt(index);
        const DoublePair pair = LoadPair(window + first);
        const DoublePair gap = Highest ? pair - m : m - pair;
        const PairMask equal = MaskOf(gap == zero);
        unclear |= ~(MaskOf(gap < tolerance) | equal);
        const PairMask indices = {first, first + 1};
        newest = (indices & equal) | (newest & ~equal);
    }
    if ((unclear[0] | unclear[1]) != 0) {
        return -1;
    }
    return newest[0] > newest[1] ? newest[0] : newest[1];
}

}  // namespace batch
