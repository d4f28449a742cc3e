#pragma once

#include <cstdint>
#include <limits>

namespace kdj {

// The numeric conventions every calculation shares.

// Marks a value that could not be had: the largest finite double. It is never
// tested for; it travels through the arithmetic like any other number.
inline constexpr double InvalidNumeric = std::numeric_limits<double>::max();

inline constexpr double NumericEpsilon = 1e-7;

// Each relation works on d = a - b against the bounds +-1e-7; a NaN d fails
// every comparison, which decides the NaN outcome of each relation.
constexpr bool NumericEqual(double a, double b) {
    const double d = a - b;
    return NumericEpsilon > d && d > -NumericEpsilon;
}

constexpr bool NumericLess(double a, double b) { return -NumericEpsilon > a - b; }

constexpr bool NumericLessEqual(double a, double b) { return NumericEqual(a, b) || NumericLess(a, b); }

constexpr bool NumericGreaterEqual(double a, double b) { return a - b >= -NumericEpsilon; }

constexpr bool NumericGreater(double a, double b) { return !NumericLessEqual(a, b); }

// A length becomes a whole count: a value short of a whole number by at most
// 0.2 counts as that number, otherwise the fraction is dropped; negative values
// mirror positive ones. NaN and counts beyond the 32-bit range give INT32_MIN.
constexpr std::int32_t RoundCount(double x) {
    const double y = x > 0.0 ? x + 0.2 : x - 0.2;
    if (!(y > -2147483649.0 && y < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(y);
}

}  // namespace kdj
