#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace test_support {

// Bit for bit, except that any NaN matches any NaN.
inline bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

}  // namespace test_support
