// The batch kernel against the plug-in, bit for bit: the golden table, a
// table of price fixtures by lengths of every kind, and a run taken in pieces.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchKdj.h"
#include "test_support/EnginesCompared.h"
#include "test_support/Plugin.h"

namespace {

using stand_in::PriceBar;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Invalid = std::numeric_limits<double>::max();

void ExecutePlugin(CQZBaseData* record) { test_support::Plugin().Execute(record); }

double FromBits(const std::string& hex) { return std::bit_cast<double>(std::stoull(hex, nullptr, 16)); }

TEST(BatchKdj, PublishesTheGoldenTable) {
    std::ifstream file(KDJ_GOLDEN_TABLE);
    std::vector<PriceBar> bars;
    test_support::KdjHistory golden;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string bar, high, low, close, k, d, j;
        fields >> bar >> high >> low >> close >> k >> d >> j;
        bars.push_back({FromBits(high), FromBits(low), FromBits(close)});
        golden.K.push_back(FromBits(k));
        golden.D.push_back(FromBits(d));
        golden.J.push_back(FromBits(j));
    }
    ASSERT_EQ(bars.size(), 600u);
    const auto difference = test_support::FirstDifference(golden, test_support::BatchHistory(bars, 14, 3, 3));
    EXPECT_FALSE(difference) << *difference;
}

std::vector<PriceBar> RandomWalk(std::size_t count, double step) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> move(-3, 3);
    std::vector<PriceBar> bars;
    double close = 100.0;
    for (std::size_t bar = 0; bar < count; ++bar) {
        close += step * move(random);
        bars.push_back({close + step * std::abs(move(random)), close - step * std::abs(move(random)), close});
    }
    return bars;
}

std::vector<PriceBar> Falling(std::size_t count) {
    std::vector<PriceBar> bars;
    for (std::size_t bar = 0; bar < count; ++bar) {
        const double high = 500.0 - static_cast<double>(bar);
        bars.push_back({high, high - 2.0, high - 1.0});
    }
    return bars;
}

// Flat runs broken by a jump, and the values a host may hand on: NaN, the
// infinities, the invalid value.
std::vector<PriceBar> FlatRunsAndSpecials() {
    std::vector<PriceBar> bars(40, PriceBar{10, 10, 10});
    for (std::size_t bar = 20; bar < 40; ++bar) {
        bars[bar] = {12, 8, 11};
    }
    bars[5] = {NaN, 9, 10};
    bars[12] = {11, NaN, NaN};
    bars[25] = {Inf, 8, 11};
    bars[30] = {12, -Inf, 11};
    bars[33] = {Invalid, Invalid, Invalid};
    bars[36] = {-Invalid, 8, Inf};
    return bars;
}

// Prices whose differences are exactly the tolerance, 1e-7 and -1e-7, where
// the relations turn.
std::vector<PriceBar> TurnsOfTheTolerance() {
    constexpr double Step = 1e-7;
    const double highs[] = {0, Step, 0, -Step, 0, 0, Step, Step, -Step, 0, Step, -Step, -Step, 0, Step};
    std::vector<PriceBar> bars;
    for (std::size_t bar = 0; bar < 60; ++bar) {
        const double high = highs[bar % std::size(highs)];
        const double low = highs[(bar * 7 + 3) % std::size(highs)] - Step;
        bars.push_back({high, low, highs[(bar * 11) % std::size(highs)]});
    }
    return bars;
}

// Extremes repeated exactly, of either sign of zero, and values just beyond
// and just within the tolerance of them, in windows long and short.
std::vector<PriceBar> RepeatedExtremes() {
    constexpr double Step = 1e-7;
    const double highs[] = {0.0, -0.0, 5, 5, 3, 5, 5 - Step, 5, 4, -0.0, 0.0, 0.0, 5 - 2 * Step, 5, 5 + Step / 2, 2};
    std::vector<PriceBar> bars;
    for (std::size_t bar = 0; bar < 96; ++bar) {
        const double high = highs[bar % std::size(highs)];
        bars.push_back({high, -highs[(bar * 5 + 1) % std::size(highs)], high});
    }
    return bars;
}

struct Fixture {
    const char* Name;
    std::vector<PriceBar> Bars;
};

struct LengthCase {
    double N, M1, M2;
};

TEST(BatchKdj, EqualsThePluginOnEveryKindOfPricesAndLengths) {
    const Fixture fixtures[] = {
        {"random walk", RandomWalk(300, 0.25)},
        // Steps below the tolerance: ties within it, and chains of them.
        {"ties within the tolerance", RandomWalk(300, 4e-8)},
        {"steps at the tolerance", RandomWalk(200, 1e-7)},
        {"falling: the highest rescans every bar", Falling(150)},
        {"flat runs and special values", FlatRunsAndSpecials()},
        {"differences of exactly the tolerance", TurnsOfTheTolerance()},
        {"repeated extremes, signed zeros", RepeatedExtremes()},
        {"one bar", {{12, 8, 11}}},
    };
    const LengthCase lengths[] = {
        {14, 3, 3},
        {1, 1, 1},
        {9, 2, 4},
        {2.5, 2.8, 1.5},
        {13.8, 3.2, 0.5},
        {1 + 5e-8, 1 - 5e-8, 2 + 1e-7},
        {0.19, 0.2, 0.21},
        {0, 0, 0},
        {-0.0, -0.5, -0.8},
        {-3, -2.5, -1},
        {400, 400, 400},
        {1e9, 1e9, 1e9},
        {2147483647, 2147483647.5, 2147483648.0},
        {1e10, -1e10, 1e300},
        {Inf, -Inf, Inf},
        {-Inf, Inf, -Inf},
        {NaN, NaN, NaN},
    };
    for (const Fixture& fixture : fixtures) {
        for (const LengthCase& length : lengths) {
            SCOPED_TRACE(::testing::Message() << fixture.Name << ", lengths " << length.N << ", " << length.M1 << ", "
                                              << length.M2);
            const auto plugin =
                test_support::PluginHistory(ExecutePlugin, fixture.Bars, length.N, length.M1, length.M2);
            const auto batch = test_support::BatchHistory(fixture.Bars, length.N, length.M1, length.M2);
            const auto difference = test_support::FirstDifference(plugin, batch);
            EXPECT_FALSE(difference) << *difference;
        }
    }
}

// The kernel bar after bar in pieces of `piece` bars, each too short to be
// shared among threads.
test_support::KdjHistory InPieces(const std::vector<PriceBar>& bars, const LengthCase& lengths, std::size_t piece) {
    std::vector<double> high, low, close;
    for (const PriceBar& bar : bars) {
        high.push_back(bar.High);
        low.push_back(bar.Low);
        close.push_back(bar.Close);
    }
    const std::size_t slots = batch::ScratchSlots(bars.size(), lengths.M1);
    std::vector<double> range(slots), distance(slots);
    test_support::KdjHistory history{std::vector<double>(bars.size()), std::vector<double>(bars.size()),
                                     std::vector<double>(bars.size())};
    batch::KdjRun run({high.data(), low.data(), close.data(), bars.size()}, {lengths.N, lengths.M1, lengths.M2},
                      {range.data(), distance.data(), slots}, {history.K.data(), history.D.data(), history.J.data()});
    for (std::size_t end = piece; run.Calculated() < bars.size(); end += piece) {
        run.CalculateUpTo(end);
    }
    return history;
}

// Pieces of one bar, of several and an empty one give what one call gives.
TEST(BatchKdj, CarriesOnWhereAPieceStopped) {
    const std::vector<PriceBar> bars = RandomWalk(100, 0.25);
    const auto whole = test_support::BatchHistory(bars, 5, 3.5, 3);
    std::vector<double> high, low, close;
    for (const PriceBar& bar : bars) {
        high.push_back(bar.High);
        low.push_back(bar.Low);
        close.push_back(bar.Close);
    }
    const std::size_t slots = batch::ScratchSlots(bars.size(), 3.5);
    ASSERT_LT(slots, bars.size());  // a ring
    std::vector<double> range(slots), distance(slots);
    test_support::KdjHistory pieces{std::vector<double>(bars.size()), std::vector<double>(bars.size()),
                                    std::vector<double>(bars.size())};
    batch::KdjRun run({high.data(), low.data(), close.data(), bars.size()}, {5, 3.5, 3},
                      {range.data(), distance.data(), slots}, {pieces.K.data(), pieces.D.data(), pieces.J.data()});
    for (const std::size_t end : {1u, 2u, 2u, 17u, 64u, 1000u}) {
        run.CalculateUpTo(end);
        EXPECT_EQ(run.Calculated(), std::min<std::size_t>(end, bars.size()));
    }
    const auto difference = test_support::FirstDifference(whole, pieces);
    EXPECT_FALSE(difference) << *difference;
}

// Runs of 1000 bars between jumps, the highs falling and the lows rising by
// less than the tolerance a bar: the kept extreme is the bar's own, where a
// scan finds one of the oldest of the window.
std::vector<PriceBar> TieRuns(std::size_t count) {
    std::vector<PriceBar> bars;
    for (std::size_t bar = 0; bar < count; ++bar) {
        const double level = 100.0 + static_cast<double>(bar / 1000 % 7) * 0.5;
        const double drift = static_cast<double>(bar % 1000) * 6e-8;
        bars.push_back({level - drift, level - 3.0 + drift, level - 1.5});
    }
    return bars;
}

// A long history is kept in stretches on several threads, each from a guess
// that the stretch before meets: at once on clear prices, later with ties
// within the tolerance and around NaN and the infinities, and only after a
// jump in runs of ties (the stretches start within them); never for a length
// not whole, which is calculated bar after bar.
TEST(BatchKdj, ALongHistoryOnThreadsIsOneBarAfterAnother) {
    std::vector<PriceBar> specials = RandomWalk(140'000, 0.25);
    for (std::size_t bar = 1000; bar + 7000 < specials.size(); bar += 9973) {
        specials[bar].High = NaN;
        specials[bar + 5].Low = -Inf;
        specials[bar + 7000].High = Inf;
    }
    const Fixture fixtures[] = {
        {"random walk", RandomWalk(140'000, 0.25)},
        {"ties within the tolerance", RandomWalk(140'000, 4e-8)},
        {"NaN and the infinities", specials},
        {"runs of ties", TieRuns(141'300)},
    };
    const LengthCase lengths[] = {{14, 3, 3}, {1, 1, 1}, {5000, 3, 3}, {2.5, 3, 3}};
    for (const Fixture& fixture : fixtures) {
        for (const LengthCase& length : lengths) {
            SCOPED_TRACE(::testing::Message() << fixture.Name << ", N " << length.N);
            const auto threaded = test_support::BatchHistory(fixture.Bars, length.N, length.M1, length.M2);
            const auto difference = test_support::FirstDifference(InPieces(fixture.Bars, length, 1000), threaded);
            EXPECT_FALSE(difference) << *difference;
        }
    }
}

}  // namespace
