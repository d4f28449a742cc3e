/*
 * Checks the plug-in's K, D and J at every bar against a second calculation made straight from the
 * definitions. Each of sixty seeds chooses a price shape, a bar count and the three lengths; the
 * host session then runs the calculation while ClosedFormKdj works out the same numbers, and
 * Agrees compares them within a small tolerance. One generator per seed supplies prices and
 * lengths in a fixed order, so adding or moving a draw changes the data that a seed stands for.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/Plugin.h"

namespace {

// The closed form of a calculation from bar 0 with whole lengths of at least
// 1, computed afresh for every bar over plain arrays; bars before 0 count as
// copies of bar 0. Independent of the incremental code on purpose.
struct Oracle {
    std::vector<double> K, D, J;
};

Oracle ClosedFormKdj(const std::vector<stand_in::PriceBar>& bars, int n, int m1, int m2) {
    const auto count = static_cast<std::int64_t>(bars.size());
    // The index stays signed until here because a window can start before bar 0: with n = 5 at t =
    // 2 it runs from -2 to 2 and reads bars 0, 0, 0, 1, 2.
    const auto clamp = [](std::int64_t bar) { return static_cast<std::size_t>(std::max<std::int64_t>(bar, 0)); };
    std::vector<double> range(bars.size()), distance(bars.size());
    Oracle out{std::vector<double>(bars.size()), std::vector<double>(bars.size()), std::vector<double>(bars.size())};
    for (std::int64_t t = 0; t < count; ++t) {
        double hh = -std::numeric_limits<double>::infinity();
        double ll = std::numeric_limits<double>::infinity();
        for (std::int64_t i = t - n + 1; i <= t; ++i) {
            hh = std::max(hh, bars[clamp(i)].High);
            ll = std::min(ll, bars[clamp(i)].Low);
        }
        const auto at = static_cast<std::size_t>(t);
        range[at] = hh - ll;
        distance[at] = bars[at].Close - ll;
        double s1 = 0.0, s2 = 0.0;
        for (std::int64_t i = t - m1 + 1; i <= t; ++i) {
            s1 += range[clamp(i)];
            s2 += distance[clamp(i)];
        }
        // With m1 = 3 at bar 0, a range of 4 and a distance of 1 sum to 12 and 3, so K is 25; D is
        // then 25 too, and J = 75 - 50 = 25. A sum near zero, as from flat bars, gives 0 and
        // avoids the division.
        out.K[at] = std::fabs(s1) < 1e-7 ? 0.0 : s2 / s1 * 100.0;
        double sum = 0.0;
        for (std::int64_t i = t - m2 + 1; i <= t; ++i) {
            sum += out.K[clamp(i)];
        }
        out.D[at] = sum / m2;
        out.J[at] = 3.0 * out.K[at] - 2.0 * out.D[at];
    }
    return out;
}

// The test casts seed % 5 to this type, so the values must stay five and run from 0.
enum class Shape { Rising, Falling, Flat, Gappy, Repeating };

// Keeps the top 53 bits, as many as a double holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
double Unit(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1p-53; }

// Prices in cents, so that distinct prices lie far outside the 1e-7 tolerance.
double Cents(double price) { return std::round(price * 100.0) / 100.0; }

std::vector<stand_in::PriceBar> Prices(Shape shape, std::size_t count, std::mt19937_64& random) {
    std::vector<stand_in::PriceBar> bars;
    double level = 50.0 + 50.0 * Unit(random);
    for (std::size_t i = 0; i < count; ++i) {
        double spread = 2.0 * Unit(random);
        switch (shape) {
            case Shape::Rising: level += 0.5 * Unit(random); break;
            case Shape::Falling: level -= 0.5 * Unit(random); break;
            // About seven bars in ten get equal high, low and close, which brings out the
            // zero-range case.
            case Shape::Flat: spread = Unit(random) < 0.7 ? 0.0 : spread; break;
            case Shape::Gappy: level += Unit(random) < 0.1 ? 40.0 * (Unit(random) - 0.5) : Unit(random) - 0.5; break;
            case Shape::Repeating:
                // Bar 0 has no bar before it to copy. The continue skips the rest of the loop, so
                // the copy is exact and level stays put.
                if (i > 0 && Unit(random) < 0.5) {
                    bars.push_back(bars.back());
                    continue;
                }
                level += Unit(random) - 0.5;
                break;
        }
        level = std::max(level, 5.0);
        const double low = Cents(level - spread * Unit(random));
        const double high = Cents(std::max(low, level + spread * Unit(random)));
        const double close = Cents(low + (high - low) * Unit(random));
        bars.push_back({high, low, close});
    }
    return bars;
}

bool Agrees(double actual, double expected) {
    // The margin is relative above 1 and absolute below: 5e-8 for 50, but 1e-9 for 0.2. A NaN on
    // either side fails.
    return std::fabs(actual - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
}

TEST(OracleTest, IncrementalAgreesWithTheClosedFormAtEveryBar) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        std::mt19937_64 random(seed);
        const auto shape = static_cast<Shape>(seed % 5);
        const auto bars = Prices(shape, 150 + static_cast<std::size_t>(random() % 250), random);
        const int n = 1 + static_cast<int>(random() % 30);
        const int m1 = 1 + static_cast<int>(random() % 10);
        const int m2 = 1 + static_cast<int>(random() % 10);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", N " << n << ", M1 " << m1 << ", M2 " << m2);

        stand_in::HostSession session(bars);
        session.SetParams({static_cast<double>(n), static_cast<double>(m1), static_cast<double>(m2)});
        test_support::RunFrom(session, 0);
        const Oracle oracle = ClosedFormKdj(bars, n, m1, m2);
        for (std::int32_t bar = 0; bar < static_cast<std::int32_t>(bars.size()); ++bar) {
            const test_support::BarPlots plots = test_support::PlotsAt(session, bar);
            const auto at = static_cast<std::size_t>(bar);
            ASSERT_TRUE(Agrees(plots.K, oracle.K[at])) << "K at bar " << bar << ": " << plots.K << " vs " << oracle.K[at];
            ASSERT_TRUE(Agrees(plots.D, oracle.D[at])) << "D at bar " << bar << ": " << plots.D << " vs " << oracle.D[at];
            ASSERT_TRUE(Agrees(plots.J, oracle.J[at])) << "J at bar " << bar << ": " << plots.J << " vs " << oracle.J[at];
        }
    }
}

}  // namespace
