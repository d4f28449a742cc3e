#include "functions/AverageFC.h"
#include "functions/SummationFC.h"

#include <limits>

#include <gtest/gtest.h>

#include "series/Numeric.h"
#include "tests/functions/CallSite.h"

using namespace kdj;

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const std::vector<double> Rising{10, 11, 12, 13, 14, 15};

struct WindowCase {
    const char* name;
    std::vector<double> values;
    double length;
    std::vector<double> sums;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class SummationCases : public testing::TestWithParam<WindowCase> {};

// The sum series under the site's key, and the same sums inside an average,
// which divides by the length itself.
TEST_P(SummationCases, SumsAndAverages) {
    const WindowCase& c = GetParam();
    CallSite summation(SummationFC);
    test_support::ExpectSameSeries(summation.Run(c.values, c.length), c.sums);

    CallSite average(AverageFC);
    std::vector<double> averages;
    for (const double sum : c.sums) {
        averages.push_back(sum / c.length);
    }
    test_support::ExpectSameSeries(average.Run(c.values, c.length), averages);
    for (std::size_t bar = 0; bar < c.sums.size(); ++bar) {
        EXPECT_TRUE(test_support::SameDouble(average.Kept("/f_AverageFC,1/v1", static_cast<std::int32_t>(bar)), c.sums[bar]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SummationCases,
    testing::Values(
        // Bars 0 to 2 in full, the window made up with copies of bar 0; then (13 + 33) - 10.
        WindowCase{"Whole", Rising, 3, {30, 31, 33, 36, 39, 42}},
        // The update carries its rounding on: 0.25000000000000006 at bar 2, not 0.25.
        WindowCase{"RoundingOrder", {0.1, 0.2, 0.3, 0.4}, 2, {0.2, 0.30000000000000004, 0.5000000000000001, 0.7000000000000002}},
        // Two terms in full while the bar is below 2.5, the third dropped afterwards.
        WindowCase{"Fractional", {10, 11, 12, 13}, 2.5, {20, 21, 23, 25}},
        // The two counts are rounded apart: 1.7999999999999998 gives 1, 2.8 gives 3.
        WindowCase{"CountsRoundedApart", Rising, 2.8, {20, 21, 23, 26, 29, 32}},
        WindowCase{"One", {10, 11, 12}, 1, {10, 11, 12}},
        // The current value is subtracted again: every average is 0 / 0.
        WindowCase{"Zero", {10, 11, 12}, 0, {0, 0, 0}},
        WindowCase{"Negative", Rising, -3, {10.0 - InvalidNumeric, -Infinity, -Infinity, -Infinity, -Infinity, -Infinity}},
        // Counts beyond the 32-bit range: the full sum has no terms; the update drops InvalidNumeric.
        WindowCase{"BeyondTheCountRange", {10, 11}, 2147483648.8, {0, 0}},
        WindowCase{"Huge", {10, 11}, 1e10, {0, 0}},
        WindowCase{"PlusInfinity", {10, 11}, Infinity, {0, 0}},
        WindowCase{"HugeNegative", {10, 11}, -1e10, {10.0 - InvalidNumeric, -Infinity}},
        WindowCase{"MinusInfinity", {10, 11}, -Infinity, {10.0 - InvalidNumeric, -Infinity}},
        WindowCase{"NaN", {10, 11}, NaN, {10.0 - InvalidNumeric, -Infinity}}),
    [](const testing::TestParamInfo<WindowCase>& entry) { return std::string(entry.param.name); });

TEST(SummationTest, FullSumAddsNewestFirst) {
    // ((a0 + a1) + a2) differs from ((a2 + a1) + a0) in the last bit here.
    CallSite summation(SummationFC);
    summation.At(0, 0.3, 1);
    summation.At(1, 0.2, 1);
    EXPECT_TRUE(test_support::SameDouble(summation.At(2, 0.1, 3), (0.1 + 0.2) + 0.3));
}

TEST(SummationTest, ChangedLengthKeepsTheOldNumberOfTerms) {
    CallSite average(AverageFC);
    const std::vector<double> results{average.At(0, 1, 3), average.At(1, 2, 3), average.At(2, 3, 3),
                                      average.At(3, 4, 3), average.At(4, 5, 2)};
    EXPECT_TRUE(test_support::SameDouble(results[3], 3.0));
    EXPECT_TRUE(test_support::SameDouble(results[4], 5.5));  // ((5 + 9) - 3) / 2: three terms over 2
}

TEST(SummationTest, SiteFirstCalculatedLaterStartsFromTheBackFilledZero) {
    CallSite summation(SummationFC);
    test_support::ExpectSameSeries(summation.Run(Rising, 3, 4), {0, 1, 3, 6, 9, 12});
    CallSite average(AverageFC);
    test_support::ExpectSameSeries(average.Run(Rising, 3, 4), {0, 1.0 / 3, 1, 2, 3, 4});
}

}  // namespace
