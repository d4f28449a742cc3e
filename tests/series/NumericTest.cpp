/*
 * Fixes the exact results of the number helpers: the bits of the constants, the rounding to a
 * count and the five comparisons with a tolerance. The tables hold values on and next to the
 * limits, so a change of rounding, or of a strict comparison to a loose one, shows up as a failed
 * row.
 */
#include "series/Numeric.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace kdj;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(Numeric, ConstantBitPatterns) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(InvalidNumeric), 0x7FEFFFFFFFFFFFFFu);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(NumericEpsilon), 0x3E7AD7F29ABCAF48u);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(-NumericEpsilon), 0xBE7AD7F29ABCAF48u);
    EXPECT_EQ(InvalidNumeric, 1.7976931348623157e308);
}

TEST(Numeric, RoundCount) {
    // A fraction of 0.8 or more goes away from zero and a smaller one is dropped, so 13.8 gives
    // 14, 13.7 gives 13 and -0.8 gives -1. NaN, infinities and results outside the range give
    // INT32_MIN, which is also the true count for -2147483648.
    const struct {
        double x;
        std::int32_t count;
    } cases[] = {
        {14.0, 14}, {13.8, 14}, {13.7, 13}, {2.8, 3}, {2.5, 2}, {0.8, 1}, {0.0, 0}, {-0.0, 0}, {-0.5, 0},
        {-0.8, -1}, {-2.5, -2}, {-2.8, -3}, {1.7999999999999998, 1}, {1e10, INT32_MIN}, {-1e10, INT32_MIN},
        {NaN, INT32_MIN}, {Infinity, INT32_MIN}, {-Infinity, INT32_MIN}, {2147483647.0, 2147483647},
        {2147483647.8, INT32_MIN}, {2147483646.9, 2147483647}, {2147483648.8, INT32_MIN},
        {-2147483648.0, INT32_MIN}, {-2147483647.0, -2147483647}, {-2147483647.9, INT32_MIN},
        {-2147483648.7, INT32_MIN}, {5e-324, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundCount(c.x), c.count) << c.x;
    }
}

// d = a - b against the bounds, as stored; NaN fails every comparison.
TEST(Numeric, RelationsAtTheBounds) {
    // Equality holds strictly inside the bounds. A difference of exactly -1e-7 is neither equal
    // nor less, and counts as greater. Greater is the opposite of lessEqual in every row, so NaN,
    // also from infinity minus infinity, makes it true while the other four are false.
    const struct {
        double a, b;
        bool equal, less, lessEqual, greaterEqual, greater;
    } cases[] = {
        {0.0, 2e-7, false, true, true, false, false},      // d below -1e-7
        {-1e-7, 0.0, false, false, false, true, true},     // d exactly -1e-7
        {0.0, 1e-7, false, false, false, true, true},      // d exactly -1e-7, from the other side
        {0.0, 5e-8, true, false, true, true, false},       // within the bounds
        {5e-8, 0.0, true, false, true, true, false},
        {1e-7, 0.0, false, false, false, true, true},      // d exactly 1e-7
        {1.0, 0.0, false, false, false, true, true},       // above
        {NaN, 0.0, false, false, false, false, true},      // NaN
        {Infinity, Infinity, false, false, false, false, true},
        {InvalidNumeric, InvalidNumeric, true, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " against " << c.b);
        EXPECT_EQ(NumericEqual(c.a, c.b), c.equal);
        EXPECT_EQ(NumericLess(c.a, c.b), c.less);
        EXPECT_EQ(NumericLessEqual(c.a, c.b), c.lessEqual);
        EXPECT_EQ(NumericGreaterEqual(c.a, c.b), c.greaterEqual);
        EXPECT_EQ(NumericGreater(c.a, c.b), c.greater);
    }
}

}  // namespace
