/*
 * Compares doubles and whole series for tests, reporting each differing bar with both values.
 */
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "test_support/SameBits.h"

namespace test_support {

// SameBits, with both values in the message when they differ.
inline testing::AssertionResult SameDouble(double actual, double expected) {
    // By bits, 0.0 and -0.0 differ although == calls them equal.
    if (SameBits(actual, expected)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not "
                                       << testing::PrintToString(expected);
}

inline void ExpectSameSeries(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A size mismatch returns here, before the loop could index past the shorter series; the
    // calling test still goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t bar = 0; bar < actual.size(); ++bar) {
        EXPECT_TRUE(SameDouble(actual[bar], expected[bar])) << "bar " << bar;
    }
}

}  // namespace test_support
