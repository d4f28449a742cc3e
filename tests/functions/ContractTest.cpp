// What every series function promises, whatever it calculates: run bar by bar
// from bar 0 it gives its window's value, windows longer than the history
// included; the same bar calculated again gives what a first calculation
// gives, and the bars after it carry on as if it had been calculated once; its
// reach before bar 0 is that of its oldest term; a site first calculated late
// keeps a slot for every bar back to bar 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "functions/AverageFC.h"
#include "functions/HighestFC.h"
#include "functions/LowestFC.h"
#include "functions/SummationFC.h"
#include "tests/functions/CallSite.h"

using namespace kdj;

namespace {

enum class Window { Sum, Average, Highest, Lowest };

struct SeriesFunction {
    const char* Name;
    CallSite::Function Function;
    Window Kind;
};

void PrintTo(const SeriesFunction& f, std::ostream* out) { *out << f.Name; }

// Whole values, so that a sum is exact in any order of its terms and the
// window's value is one number however the function reaches it.
const std::vector<double> History{7, 3, 9, 9, 2, 5, 8, 1, 6, 6, 4, 10, 3, 7, 2, 9, 5, 5, 8, 1};

// The window of `length` bars at `bar`, every offset before bar 0 read as
// bar 0, computed afresh.
double WindowValue(Window kind, std::int64_t bar, std::int64_t length) {
    double sum = 0.0;
    double highest = History[static_cast<std::size_t>(bar)];
    double lowest = highest;
    for (std::int64_t offset = 0; offset < length; ++offset) {
        const double value = History[static_cast<std::size_t>(std::max<std::int64_t>(bar - offset, 0))];
        sum += value;
        highest = std::max(highest, value);
        lowest = std::min(lowest, value);
    }
    switch (kind) {
        case Window::Sum:
            return sum;
        case Window::Average:
            return sum / static_cast<double>(length);
        case Window::Highest:
            return highest;
        case Window::Lowest:
            return lowest;
    }
    return 0.0;
}

// Within the history, at its edge, and longer than it.
constexpr std::int64_t Lengths[] = {1, 2, 3, 5, 20, 33};

class ContractTest : public testing::TestWithParam<SeriesFunction> {};

TEST_P(ContractTest, GivesItsWindowAtEveryBar) {
    for (const std::int64_t length : Lengths) {
        CallSite site(GetParam().Function);
        const std::vector<double> results = site.Run(History, static_cast<double>(length));
        for (std::size_t bar = 0; bar < History.size(); ++bar) {
            EXPECT_TRUE(test_support::SameDouble(results[bar], WindowValue(GetParam().Kind, static_cast<std::int64_t>(bar), length)))
                << "length " << length << ", bar " << bar;
        }
    }
}

// The oldest term of bar 0 lies length - 1 bars before it; a length of 0
// reads the bar before bar 0.
TEST_P(ContractTest, ReachesBeforeBarZeroAsFarAsItsOldestTerm) {
    for (const std::int64_t length : {0, 1, 2, 3, 20, 33}) {
        CallSite site(GetParam().Function);
        site.At(0, History[0], static_cast<double>(length));
        const std::int32_t reach = length == 0 ? 1 : static_cast<std::int32_t>(length - 1);
        EXPECT_EQ(site.record().LookbackDepth, reach) << "length " << length;
        EXPECT_EQ(site.record().LookbackFlag, reach > 0 ? 1 : 0) << "length " << length;
        site.Run({History.begin() + 1, History.end()}, static_cast<double>(length), 1);
        EXPECT_EQ(site.record().LookbackDepth, reach) << "later bars reach no deeper; length " << length;
    }
}

// Every bar is calculated with another value first, then with its own: the
// result is the first calculation's, and the next bar carries on from it.
TEST_P(ContractTest, SameBarAgainGivesWhatAFirstCalculationGives) {
    for (const std::int64_t length : Lengths) {
        CallSite once(GetParam().Function);
        const std::vector<double> expected = once.Run(History, static_cast<double>(length));
        CallSite twice(GetParam().Function);
        for (std::size_t bar = 0; bar < History.size(); ++bar) {
            const auto b = static_cast<std::int32_t>(bar);
            twice.At(b, History[bar] + 100.0, static_cast<double>(length));
            EXPECT_TRUE(test_support::SameDouble(twice.At(b, History[bar], static_cast<double>(length)), expected[bar]))
                << "length " << length << ", bar " << bar;
        }
        EXPECT_EQ(twice.record().SeriesTable.size(), once.record().SeriesTable.size());
        EXPECT_EQ(twice.record().LookbackDepth, once.record().LookbackDepth);
    }
}

// A site first calculated at bar 6 fills its series back to bar 0, and each
// later bar adds one slot to every one of them.
TEST_P(ContractTest, SiteFirstCalculatedLateKeepsASlotForEveryBar) {
    CallSite site(GetParam().Function);
    const auto expectSlots = [&](std::size_t slots) {
        for (const SeriesColumn& series : site.record().SeriesTable) {
            EXPECT_EQ(series.size(), slots);
        }
    };
    site.At(6, History[6], 3);
    expectSlots(7);
    site.At(7, History[7], 3);
    expectSlots(8);
}

INSTANTIATE_TEST_SUITE_P(Functions, ContractTest,
                         testing::Values(SeriesFunction{"SummationFC", SummationFC, Window::Sum},
                                         SeriesFunction{"AverageFC", AverageFC, Window::Average},
                                         SeriesFunction{"HighestFC", HighestFC, Window::Highest},
                                         SeriesFunction{"LowestFC", LowestFC, Window::Lowest}),
                         [](const testing::TestParamInfo<SeriesFunction>& entry) {
                             return std::string(entry.param.Name);
                         });

}  // namespace
