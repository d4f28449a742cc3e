#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

// Bit for bit, except that any NaN matches any NaN.
inline testing::AssertionResult SameDouble(double actual, double expected) {
    if ((std::isnan(actual) && std::isnan(expected)) ||
        std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not "
                                       << testing::PrintToString(expected);
}

inline void ExpectSameSeries(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t bar = 0; bar < actual.size(); ++bar) {
        EXPECT_TRUE(SameDouble(actual[bar], expected[bar])) << "bar " << bar;
    }
}
