#include "functions/HighestFC.h"
#include "functions/LowestFC.h"

#include <limits>

#include <gtest/gtest.h>

#include "series/Numeric.h"
#include "tests/functions/CallSite.h"

using namespace kdj;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct ExtremeCase {
    const char* name;
    bool highest;
    std::vector<double> values;
    double length;
    std::vector<double> results;
    std::vector<double> offsets;
};

void PrintTo(const ExtremeCase& c, std::ostream* out) { *out << c.name; }

class ExtremesCases : public testing::TestWithParam<ExtremeCase> {};

CallSite SiteFor(bool highest) { return CallSite(highest ? HighestFC : LowestFC); }
const char* OffsetPath(bool highest) { return highest ? "/f_HighestFC,1/v2" : "/f_LowestFC,1/v2"; }

TEST_P(ExtremesCases, ResultsAndOffsets) {
    const ExtremeCase& c = GetParam();
    CallSite site = SiteFor(c.highest);
    test_support::ExpectSameSeries(site.Run(c.values, c.length), c.results);
    std::vector<double> offsets;
    for (std::size_t bar = 0; bar < c.values.size(); ++bar) {
        offsets.push_back(site.Kept(OffsetPath(c.highest), static_cast<std::int32_t>(bar)));
    }
    test_support::ExpectSameSeries(offsets, c.offsets);
}

const std::vector<double> Walk{5, 9, 7, 6, 4, 8, 8, 3};
const std::vector<double> Dips{5, 2, 7, 6, 4, 8, 8, 3};
const std::vector<double> Plateau{5, 1, 1, 1, 3, 2};
const std::vector<double> Spike{9, 1, 2, 3, 4, 5, 6, 1};

INSTANTIATE_TEST_SUITE_P(
    Windows, ExtremesCases,
    testing::Values(
        // Bars 4 and 5 scan because the previous offset is length - 1; bar 6 takes the tie.
        ExtremeCase{"Highest", true, Walk, 3, {5, 9, 9, 9, 7, 8, 8, 8}, {0, 0, 1, 2, 2, 0, 0, 1}},
        ExtremeCase{"Lowest", false, Dips, 3, {5, 2, 2, 2, 4, 4, 4, 3}, {0, 0, 1, 2, 0, 1, 2, 0}},
        // The older equal value does not replace the newer one.
        ExtremeCase{"TieInAScan", true, {6, 5, 6}, 3, {6, 6, 6}, {0, 1, 0}},
        ExtremeCase{"One", true, Walk, 1, Walk, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Below 1 nothing is ever scanned: the extreme of everything so far.
        ExtremeCase{"ZeroHighest", true, Plateau, 0, {5, 5, 5, 5, 5, 5}, {0, 1, 2, 3, 4, 5}},
        ExtremeCase{"ZeroLowest", false, Plateau, 0, {5, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 2}},
        ExtremeCase{"NegativeLowest", false, Plateau, -4, {5, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 2}},
        // length - 1 is never a whole offset: after the first bars only updates.
        ExtremeCase{"NotWholeCarriesFarBack", true, Spike, 3.5, {9, 9, 9, 9, 9, 9, 9, 9}, {0, 1, 2, 3, 4, 5, 6, 7}},
        ExtremeCase{"WholeThree", true, Spike, 3, {9, 9, 9, 3, 4, 5, 6, 6}, {0, 1, 2, 0, 0, 0, 0, 1}},
        ExtremeCase{"WholeFour", true, Spike, 4, {9, 9, 9, 9, 4, 5, 6, 6}, {0, 1, 2, 3, 0, 0, 0, 1}},
        ExtremeCase{"OneAndAHalf", true, Plateau, 1.5, {5, 5, 5, 5, 5, 5}, {0, 1, 2, 3, 4, 5}},
        // A NaN difference: the highest scan replaces the candidate, NaN or not ...
        ExtremeCase{"NaNInHighestScan", true, {1, NaN, 0.5}, 3, {1, 1, 1}, {0, 1, 2}},
        // ... the lowest scan keeps it ...
        ExtremeCase{"NaNInLowestScan", false, {1, NaN, 0.5}, 3, {1, NaN, 0.5}, {0, 0, 0}},
        // ... and both updates carry the previous extreme.
        ExtremeCase{"NaNInHighestUpdate", true, {1, 2, 3, NaN}, 3, {1, 2, 3, 3}, {0, 0, 0, 1}},
        ExtremeCase{"NaNInLowestUpdate", false, {3, 2, 1, NaN}, 3, {3, 2, 1, 1}, {0, 0, 0, 1}},
        // InvalidNumeric is a value like any other: the highest of its window.
        ExtremeCase{"InvalidIsHighest", true, {1, InvalidNumeric, 2, 3, 4}, 3,
                    {1, InvalidNumeric, InvalidNumeric, InvalidNumeric, 4}, {0, 0, 1, 2, 0}},
        // Counts beyond the 32-bit range scan nothing: the current value.
        ExtremeCase{"BeyondTheCountRange", true, {5, 9, 7}, 2147483649.8, {5, 9, 7}, {0, 0, 0}},
        ExtremeCase{"Huge", false, {5, 2, 7}, 1e10, {5, 2, 7}, {0, 0, 0}},
        ExtremeCase{"HugeNegative", true, {5, 9, 7}, -1e10, {5, 9, 9}, {0, 0, 1}},
        ExtremeCase{"NaNLength", false, {5, 2, 7}, NaN, {5, 2, 2}, {0, 0, 1}},
        ExtremeCase{"PlusInfinity", true, {5, 9, 7}, std::numeric_limits<double>::infinity(), {5, 9, 7}, {0, 0, 0}},
        ExtremeCase{"MinusInfinity", true, {5, 9, 7}, -std::numeric_limits<double>::infinity(), {5, 9, 9}, {0, 0, 1}}),
    [](const testing::TestParamInfo<ExtremeCase>& entry) { return std::string(entry.param.name); });

TEST(ExtremesTest, SameBarAgainGivesWhatAFirstCalculationGives) {
    CallSite site(HighestFC);
    site.Run(Walk, 3);
    EXPECT_EQ(site.At(6, 7, 3), 8.0);
    EXPECT_EQ(site.Kept("/f_HighestFC,1/v2", 6), 1.0);
    EXPECT_EQ(site.At(6, 8, 3), 8.0);
    EXPECT_EQ(site.Kept("/f_HighestFC,1/v2", 6), 0.0);
}

TEST(ExtremesTest, ShorterLengthCarriesTheExtremeOutOfItsWindow) {
    CallSite site(HighestFC);
    const std::vector<double> falling{9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    for (std::int32_t bar = 0; bar < 10; ++bar) {
        const double result = site.At(bar, falling[static_cast<std::size_t>(bar)], bar < 6 ? 5 : 3);
        if (bar >= 5) {
            EXPECT_EQ(result, 8.0) << "bar " << bar;
            EXPECT_EQ(site.Kept("/f_HighestFC,1/v2", bar), bar - 1.0) << "bar " << bar;
        }
    }
}

TEST(ExtremesTest, LongerLengthLooksAtNewlyCoveredBarsOnlyOnTheNextScan) {
    CallSite site(HighestFC);
    const std::vector<double> values{0, 0, 0, 0, 0, 0, 0, 9, 1, 1, 1, 1, 1, 1};
    for (std::int32_t bar = 0; bar < 14; ++bar) {
        const double result = site.At(bar, values[static_cast<std::size_t>(bar)], bar < 10 ? 2 : 5);
        if (bar >= 10) {
            EXPECT_EQ(result, 1.0) << "bar " << bar;
            EXPECT_EQ(site.Kept("/f_HighestFC,1/v2", bar), 0.0) << "bar " << bar;
        }
    }
}

// The previous slots hold the 0.0 of binding: the lowest carries it until its
// offset reaches length - 1; the highest takes the current value every bar.
TEST(ExtremesTest, SiteFirstCalculatedLaterComparesWithTheBackFilledZero) {
    const std::vector<double> values{10, 11, 12, 13, 14, 15};
    CallSite lowest(LowestFC);
    test_support::ExpectSameSeries(lowest.Run(values, 3, 4), {0, 0, 10, 11, 12, 13});
    std::vector<double> offsets;
    for (std::int32_t bar = 4; bar < 10; ++bar) {
        offsets.push_back(lowest.Kept("/f_LowestFC,1/v2", bar));
    }
    test_support::ExpectSameSeries(offsets, {1, 2, 2, 2, 2, 2});

    CallSite highest(HighestFC);
    test_support::ExpectSameSeries(highest.Run(values, 3, 4), values);
}

}  // namespace
