#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace batch {

// Two doubles in one register, and the all-ones or all-zeros lanes their
// comparisons give: choices made with them are bitwise, never a branch,
// whatever if-conversion the build allows, and the values never leave the
// floating-point registers.
using DoublePair = double __attribute__((vector_size(16)));
using PairMask = std::int64_t __attribute__((vector_size(16)));

inline DoublePair BothLanes(double value) { return DoublePair{value, value}; }

inline DoublePair LoadPair(const double* values) {
    DoublePair pair;
    std::memcpy(&pair, values, sizeof pair);
    return pair;
}

template <class Comparison>
PairMask MaskOf(Comparison comparison) {
    return std::bit_cast<PairMask>(comparison);
}

// The lanes of `a` where `taken`, else those of `b`.
inline DoublePair Select(PairMask taken, DoublePair a, DoublePair b) {
    return std::bit_cast<DoublePair>((std::bit_cast<PairMask>(a) & taken) | (std::bit_cast<PairMask>(b) & ~taken));
}

}  // namespace batch
