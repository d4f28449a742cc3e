// Windows longer than the history: every offset before bar 0 reads the first
// bar's value, and the functions take those terms at once. Their results and
// their reach must be what the offset-by-offset loops give.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "functions/ExtremesFC.h"
#include "functions/HighestFC.h"
#include "functions/LowestFC.h"
#include "functions/SummationFC.h"
#include "host/CSystemFuncs.h"
#include "series/BindSeries.h"
#include "series/Numeric.h"
#include "series/PathKey.h"
#include "stand_in_host/application/HostSession.h"
#include "test_support/Plugin.h"
#include "tests/functions/CallSite.h"

using namespace kdj;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

using Function = CallSite::Function;

// One function at one call site over the history, bar by bar from 0: its
// result for every bar, and the record's depth afterwards.
std::vector<double> RunSite(Function function, const std::vector<double>& history, double length,
                            std::int32_t& depth) {
    CallSite site(function);
    const std::vector<double> results = site.Run(history, length);
    depth = site.record().LookbackDepth;
    return results;
}

// The value at an offset from a bar, as a read before bar 0 answers it.
double At(const std::vector<double>& history, std::int64_t bar, std::int64_t offset) {
    return history[static_cast<std::size_t>(std::max<std::int64_t>(bar - offset, 0))];
}

// The full sum of a first bar, term by term.
double LiteralSum(const std::vector<double>& history, std::int64_t bar, double length) {
    double total = 0.0;
    for (std::int64_t offset = 0; offset <= RoundCount(length - 1.0); ++offset) {
        total = At(history, bar, offset) + total;
    }
    return total;
}

// The full scan of a first bar, offset by offset.
double LiteralExtreme(const std::vector<double>& history, std::int64_t bar, double length, bool highest) {
    double candidate = At(history, bar, 0);
    for (std::int64_t offset = 1; offset <= RoundCount(length - 1.0); ++offset) {
        const double value = At(history, bar, offset);
        if (highest ? NumericGreater(value, candidate) : NumericLess(value, candidate)) {
            candidate = value;
        }
    }
    return candidate;
}

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Histories of prices and ranges with the values that turn the arithmetic:
// NaN, infinities, InvalidNumeric, subnormals, signs that cross zero.
std::vector<std::vector<double>> Histories() {
    std::vector<std::vector<double>> histories = {
        {10.0, 11.0, 12.0, 13.0},
        {0.1, 0.2, 0.3, 0.4, 0.5},
        {-3.5, 2.25, 1e-310, -1e-310, 7.0},
        {InvalidNumeric, 1.0, 2.0},
        {1.0, InvalidNumeric, -InvalidNumeric},
        {NaN, 4.0, 5.0},
        {4.0, NaN, 5.0},
        {Inf, 1.0, 2.0},
        {-Inf, 1.0, Inf},
        {1e-320, 3e-321, -2e-320},
        {1e300, -1e300, 1e308},
        {-0.0, 0.0, -0.0},
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> price(-50.0, 150.0);
    for (int i = 0; i < 20; ++i) {
        std::vector<double> history(1 + random() % 40);
        for (double& value : history) {
            value = price(random);
        }
        histories.push_back(history);
    }
    return histories;
}

// Lengths above the history that the literal loops still cover in a test's
// time, fractional and tied ones among them.
const double Lengths[] = {3.0, 50.0, 1000.0, 4097.5, 65536.8, 30001.0};

TEST(LongWindowTest, SumsMatchTheTermByTermSum) {
    for (const std::vector<double>& history : Histories()) {
        for (const double length : Lengths) {
            std::int32_t depth = 0;
            const std::vector<double> sums = RunSite(SummationFC, history, length, depth);
            for (std::size_t bar = 0; bar < history.size(); ++bar) {
                if (!NumericLess(static_cast<double>(bar), length)) {
                    continue;  // an update, not a full sum
                }
                const double expected = LiteralSum(history, static_cast<std::int64_t>(bar), length);
                EXPECT_EQ(Bits(sums[bar]), Bits(expected)) << "length " << length << " bar " << bar << " got "
                                                           << sums[bar] << " expected " << expected;
            }
            // The deepest reach is the oldest term of bar 0.
            EXPECT_EQ(depth, RoundCount(length - 1.0)) << "length " << length;
        }
    }
}

TEST(LongWindowTest, ExtremesMatchTheOffsetByOffsetScan) {
    for (const bool highest : {true, false}) {
        for (const std::vector<double>& history : Histories()) {
            for (const double length : Lengths) {
                std::int32_t depth = 0;
                const std::vector<double> extremes = RunSite(highest ? HighestFC : LowestFC, history, length, depth);
                for (std::size_t bar = 0; bar < history.size(); ++bar) {
                    if (!NumericLessEqual(static_cast<double>(bar), length - 1.0)) {
                        continue;  // not a first bar
                    }
                    const double expected =
                        LiteralExtreme(history, static_cast<std::int64_t>(bar), length, highest);
                    EXPECT_EQ(Bits(extremes[bar]), Bits(expected))
                        << (highest ? "highest" : "lowest") << " length " << length << " bar " << bar;
                }
                EXPECT_EQ(depth, RoundCount(length - 1.0)) << "length " << length;
            }
        }
    }
}

// Where the first bar's value beats itself, every term before bar 0 takes
// over in turn, and the kept offset is the deepest one.
TEST(LongWindowTest, AFirstValueThatBeatsItselfTakesTheDeepestOffset) {
    const struct {
        double first;
        bool highest;
        double offset;
    } cases[] = {
        {NaN, true, 999999999.0}, {Inf, true, 999999999.0}, {-Inf, true, 999999999.0},
        {NaN, false, 0.0},        {Inf, false, 0.0},        {5.0, true, 0.0},
    };
    for (const auto& c : cases) {
        stand_in::HostSession session(std::vector<stand_in::PriceBar>(1, stand_in::PriceBar{1, 1, 1}));
        CSystemFuncs context(&session.Record());
        const SeriesRef argument = BindTemporary(context, PathKey(0, "/s_T,2"), c.first);
        double offset = -1.0;
        const double extreme = ExtremesFC(context, PathKey(0, "/s_T,1"), argument, 1e9, c.highest, offset);
        EXPECT_EQ(Bits(extreme), Bits(c.first));
        EXPECT_EQ(offset, c.offset) << c.first << (c.highest ? " highest" : " lowest");
    }
}

// Lengths as a user may type them: the first bars take bounded time, and the
// reach is that of the deepest term, up to the largest depth the record holds.
TEST(LongWindowTest, AbsurdLengthsReachAsDeepAsTheyAsk) {
    const struct {
        double length;
        std::int32_t depth;
    } cases[] = {
        {1e6, 999999},
        {1e9, 999999999},
        {2147483647.0, 2147483646},
        {2147483648.0, 2147483647},  // a count of 2^31 - 1 terms before the first
        {1e10, 0},                   // a count beyond the 32-bit range: no terms
        {Inf, 0},
        {NaN, 1},                    // an update at bar 0 reads the bar before
    };
    std::vector<double> history(200);
    std::mt19937_64 random(11);
    for (double& value : history) {
        value = std::uniform_real_distribution<double>(-5.0, 105.0)(random);
    }
    for (const auto& c : cases) {
        for (const Function function : {Function{SummationFC}, Function{HighestFC}, Function{LowestFC}}) {
            std::int32_t depth = 0;
            RunSite(function, history, c.length, depth);
            EXPECT_EQ(depth, c.depth) << "length " << c.length;
        }
    }
}

// The whole plug-in, as a host whose user typed a few zeros too many calls
// it: every bar is calculated and published, and the depth is the reach of
// the deepest term of bar 0.
TEST(LongWindowTest, ExecuteCalculatesEveryBarWithAbsurdLengths) {
    const struct {
        double length;
        std::int32_t depth;
    } cases[] = {{1e9, 999999999}, {2147483648.0, 2147483647}, {1e10, 0}};
    std::vector<stand_in::PriceBar> bars;
    for (int i = 0; i < 2000; ++i) {
        const double mid = 100.0 + 10.0 * std::sin(i * 0.1);
        bars.push_back(stand_in::PriceBar{mid + 1.0, mid - 1.0, mid + 0.5 * std::cos(i * 0.7)});
    }
    for (const auto& c : cases) {
        stand_in::HostSession session(bars);
        session.SetParams({c.length, c.length, c.length});
        test_support::RunFrom(session, 0);
        EXPECT_EQ(session.Record().CurrentBar, 1999);
        EXPECT_EQ(session.Record().LookbackDepth, c.depth) << "length " << c.length;
        for (std::int32_t bar = 0; bar < 2000; ++bar) {
            ASSERT_TRUE(session.Plot(bar, "K").has_value()) << "length " << c.length << " bar " << bar;
        }
    }
}

}  // namespace
