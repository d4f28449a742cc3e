/*
 * Checks the numbers the plug-in publishes and keeps, against tables and exact cases, after
 * recalculation and with prices withheld. The tests share one path: HH and LL are the highest high
 * and lowest low of N bars, S1 sums HH - LL and S2 sums close - LL over M1 bars, and K is 100 * S2
 * / S1, or 0 when S1 is close to zero. D averages K over M2 bars and J is 3K - 2D. Later bars
 * build on series kept in the record, so several tests compare those as well as the plots.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "series/Numeric.h"
#include "test_support/Plugin.h"
#include "test_support/SameDouble.h"

using namespace kdj;

namespace {

// Values given to six decimals.
struct TableRow {
    double HH, LL, S1, S2, K, D, J;
};

TEST(KdjValuesTest, SixBarsWithDefaultParameters) {
    // Row 1, with M1 = 3 and the bar before bar 0 counted as bar 0: S1 = 4 + 4 + 5 = 13 and S2 = 3
    // + 3 + 2 = 8, so K = 800 / 13 = 61.538462. D = (75 + 75 + 61.538462) / 3 = 70.512821 and J =
    // 3K - 2D = 43.589744.
    const TableRow table[] = {
        {12, 8, 12, 9, 75, 75, 75},
        {13, 8, 13, 8, 61.538462, 70.512821, 43.589744},
        {13, 8, 14, 7.5, 53.571429, 63.369963, 33.974359},
        {14, 8, 16, 9.5, 59.375, 58.161630, 61.801740},
        {14, 8, 17, 10.5, 61.764706, 58.237045, 68.820028},
        {14, 8, 18, 13, 72.222222, 64.453976, 87.758715},
    };
    const auto session = test_support::Calculated(test_support::SixBars);
    for (std::int32_t bar = 0; bar < 6; ++bar) {
        SCOPED_TRACE(bar);
        const TableRow& row = table[bar];
        // HH, LL, S1 and S2 are multiples of 0.5 here, which doubles hold exactly, so these four
        // are compared for equality.
        EXPECT_EQ(test_support::KeptAt(*session, "/v1", bar), row.HH);
        EXPECT_EQ(test_support::KeptAt(*session, "/v2", bar), row.LL);
        EXPECT_EQ(test_support::KeptAt(*session, "/s_KDJ,8/v1", bar), row.S1);
        EXPECT_EQ(test_support::KeptAt(*session, "/s_KDJ,10/v1", bar), row.S2);
        const test_support::BarPlots plots = test_support::PlotsAt(*session, bar);
        EXPECT_NEAR(plots.K, row.K, 5e-7);
        EXPECT_NEAR(plots.D, row.D, 5e-7);
        EXPECT_NEAR(plots.J, row.J, 5e-7);
        EXPECT_EQ(plots.Ref1, 20.0);
        EXPECT_EQ(plots.Ref2, 80.0);
        EXPECT_EQ(test_support::KeptAt(*session, "/v3", bar), plots.K);
    }
}

TEST(KdjValuesTest, SixBarsWithShortWindows) {
    const double k[] = {75, 55.555556, 45, 65, 57.894737, 55.555556};
    const double d[] = {75, 65.277778, 50.277778, 55, 61.447368, 56.725146};
    const auto session = test_support::Calculated(test_support::SixBars, {3, 2, 2});
    for (std::int32_t bar = 0; bar < 6; ++bar) {
        SCOPED_TRACE(bar);
        const test_support::BarPlots plots = test_support::PlotsAt(*session, bar);
        EXPECT_NEAR(plots.K, k[bar], 5e-7);
        EXPECT_NEAR(plots.D, d[bar], 5e-7);
        // J is rebuilt from the published K and D with the same order of operations, so it has to
        // match bit for bit, not just to six decimals.
        EXPECT_TRUE(test_support::SameDouble(plots.J, plots.K * 3.0 - plots.D * 2.0));
    }
}

// Exact outcomes: every value of every bar listed is compared bit for bit.
struct ExactCase {
    const char* name;
    std::vector<stand_in::PriceBar> bars;
    std::vector<double> params;
    std::vector<double> K, D, J;  // empty: not checked
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
// bytes.
void PrintTo(const ExactCase& c, std::ostream* out) { *out << c.name; }

class ExactCases : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactCases, PublishedValues) {
    const ExactCase& c = GetParam();
    const auto session = test_support::Calculated(c.bars, c.params);
    // The member pointer lets one check serve K, D and J. The length of the expected list decides
    // how many bars are read, so a list longer than the case's bars would ask for plots that do
    // not exist.
    const auto check = [&](const std::vector<double>& expected, double test_support::BarPlots::*field, const char* name) {
        for (std::size_t bar = 0; bar < expected.size(); ++bar) {
            EXPECT_TRUE(test_support::SameDouble(test_support::PlotsAt(*session, static_cast<std::int32_t>(bar)).*field, expected[bar]))
                << name << " at bar " << bar;
        }
    };
    check(c.K, &test_support::BarPlots::K, "K");
    check(c.D, &test_support::BarPlots::D, "D");
    check(c.J, &test_support::BarPlots::J, "J");
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const std::vector<double> Zeros(6, 0.0);
const std::vector<double> Hundreds(6, 100.0);

// In FlatThenRange, bar 1 has S1 = 0 + 0 + 2 and S2 = 0 + 0 + 1, so K = 50 and D = 50 / 3. The
// range of 4e-8 gives 1.2e-7 over three bars, outside the zero test, and 8e-8 over two, inside it.
// CloseAboveTheHigh gives 100 * 3 / 2 = 150. M1 = 0 leaves S1 at zero and so K at 0, while M2 = 0
// makes D, and with it J, NaN. The case names must be unique and free of spaces, because
// GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    Formula, ExactCases,
    testing::Values(
        // The window's earlier bars count as bar 0: S1 is the range 4 three times.
        ExactCase{"FirstBar", {{12, 8, 11}}, {}, {75}, {75}, {75}},
        ExactCase{"FirstBarRounding", {{10.3, 9.1, 9.7}}, {}, {49.99999999999993}, {49.99999999999992}, {49.99999999999993}},
        ExactCase{"ConstantPrices", test_support::Repeated({10, 10, 10}, 6), {}, Zeros, Zeros, Zeros},
        ExactCase{"CloseAtTheHigh", test_support::Repeated({12, 8, 12}, 6), {}, Hundreds, Hundreds, Hundreds},
        ExactCase{"CloseAtTheLow", test_support::Repeated({12, 8, 8}, 6), {}, Zeros, Zeros, Zeros},
        ExactCase{"FlatThenRange", {{10, 10, 10}, {11, 9, 10}}, {}, {0, 50}, {0, 50.0 / 3}, {0, 150.0 - (50.0 / 3) * 2.0}},
        // The zero test applies to the sum of M1 ranges: 3 x 3.3e-8 is inside 1e-7, 3 x 3.4e-8 is not.
        ExactCase{"SumInsideTheZeroTest", {{1.000000033, 1.0, 1.000000033}}, {}, {0}, {}, {}},
        ExactCase{"SumOutsideTheZeroTest", {{1.000000034, 1.0, 1.000000034}}, {}, {100}, {}, {}},
        ExactCase{"SmallRangeOverThreeBars", {{1.00000004, 1.0, 1.00000004}}, {14, 3, 3}, {100}, {}, {}},
        ExactCase{"SmallRangeOverTwoBars", {{1.00000004, 1.0, 1.00000004}}, {14, 2, 3}, {0}, {}, {}},
        // Nothing is clipped to 0..100.
        ExactCase{"CloseAboveTheHigh", {{10, 8, 11}}, {}, {150}, {150}, {150}},
        ExactCase{"NoSumsAtAll", test_support::SixBars, {14, 0, 3}, Zeros, Zeros, Zeros},
        ExactCase{"NoAverage", test_support::SixBars, {14, 3, 0}, {}, {NaN, NaN, NaN, NaN, NaN, NaN}, {NaN, NaN, NaN, NaN, NaN, NaN}}),
    [](const testing::TestParamInfo<ExactCase>& entry) { return std::string(entry.param.name); });

// At bar 3 the sums cover closes at the high, the low and the low, so K = 100 / 3. D is (100 + 200
// / 3 + 100 / 3) / 3 = 200 / 3, and J = 100 - 400 / 3 = -100 / 3, which is published below zero.
TEST(KdjValuesTest, ValuesBeyondTheRangeAreKept) {
    const auto session = test_support::Calculated({{10, 9, 10}, {10, 9, 10}, {10, 9, 9}, {10, 9, 9}});
    const double k[] = {100, 100, 200.0 / 3, 100.0 / 3};
    const double j[] = {100, 100, 200.0 / 9, -100.0 / 3};
    for (std::int32_t bar = 0; bar < 4; ++bar) {
        EXPECT_NEAR(test_support::PlotsAt(*session, bar).K, k[bar], 1e-12) << bar;
        EXPECT_NEAR(test_support::PlotsAt(*session, bar).J, j[bar], 1e-12) << bar;
    }
}

TEST(KdjValuesTest, AverageIgnoresTheThirdParameterForK) {
    const auto withAverage = test_support::Calculated(test_support::SixBars);
    const auto withoutAverage = test_support::Calculated(test_support::SixBars, {14, 3, 0});
    for (std::int32_t bar = 0; bar < 6; ++bar) {
        EXPECT_TRUE(test_support::SameDouble(test_support::PlotsAt(*withoutAverage, bar).K, test_support::PlotsAt(*withAverage, bar).K)) << bar;
    }
}

// Older ranges stay in the sums after HH and LL have met.
TEST(KdjValuesTest, TwentyFlatBarsAfterTwoRanges) {
    // With N = 14, bar 0 leaves the window at bar 14 and bar 1 at bar 15. HH - LL at bars 13, 14
    // and 15 is 4, 2 and 0, and close - LL is 2, 1 and 0. So K is 100 * 3 / 6 = 50 at bar 15, 100
    // * 1 / 2 = 50 at bar 16, and 0 at bar 17, once both ranges have left the sums.
    std::vector<stand_in::PriceBar> bars{{12, 8, 11}, {11, 9, 10}};
    for (int i = 0; i < 20; ++i) {
        bars.push_back({10, 10, 10});
    }
    const auto session = test_support::Calculated(bars);
    for (std::int32_t bar = 15; bar < 22; ++bar) {
        SCOPED_TRACE(bar);
        EXPECT_EQ(test_support::KeptAt(*session, "/v1", bar), 10.0);
        EXPECT_EQ(test_support::KeptAt(*session, "/v2", bar), 10.0);
        EXPECT_EQ(test_support::PlotsAt(*session, bar).K, bar < 17 ? 50.0 : 0.0);
    }
    EXPECT_NEAR(test_support::PlotsAt(*session, 17).D, 100.0 / 3, 1e-12);
    EXPECT_NEAR(test_support::PlotsAt(*session, 18).D, 50.0 / 3, 1e-12);
    EXPECT_NEAR(test_support::PlotsAt(*session, 17).J, -200.0 / 3, 1e-12);
    for (std::int32_t bar = 19; bar < 22; ++bar) {
        EXPECT_EQ(test_support::PlotsAt(*session, bar).D, 0.0) << bar;
    }
}

TEST(KdjValuesTest, SameBarAgainPublishesWhatAFirstCalculationPublishes) {
    stand_in::HostSession session(test_support::SixBars);
    test_support::RunFrom(session, 0);
    const test_support::BarPlots first = test_support::PlotsAt(session, 5);
    session.ClearPlots();
    test_support::RunFrom(session, 5);
    const test_support::BarPlots again = test_support::PlotsAt(session, 5);
    EXPECT_TRUE(test_support::SameDouble(again.K, first.K));
    EXPECT_TRUE(test_support::SameDouble(again.D, first.D));
    EXPECT_TRUE(test_support::SameDouble(again.J, first.J));
    // Running bar 5 again rewrites its slots; it adds neither series nor values.
    EXPECT_EQ(session.Record().SeriesIndex.size(), 18u);
    ASSERT_EQ(session.Record().SeriesTable.size(), 18u);
    for (const auto& series : session.Record().SeriesTable) {
        EXPECT_EQ(series.size(), 6u);
    }
    EXPECT_EQ(session.Record().LookbackDepth, 13);

    // A changed bar 5, then a new bar 6: each as a calculation from bar 0 with those prices.
    std::vector<stand_in::PriceBar> changed = test_support::SixBars;
    // The new close makes S2 = 5 + 3 + 4 = 12 against S1 = 6 + 6 + 6 = 18, so K = 66.666667. A sum
    // that kept the old close - LL of 5 would give 72.222222 again.
    changed[5] = {13.5, 10, 12};
    session.SetBar(5, changed[5]);
    test_support::RunFrom(session, 5);
    const auto fresh = test_support::Calculated(changed);
    EXPECT_NEAR(test_support::PlotsAt(session, 5).K, 66.666667, 5e-7);
    EXPECT_NEAR(test_support::PlotsAt(session, 5).D, 62.602124, 5e-7);
    EXPECT_NEAR(test_support::PlotsAt(session, 5).J, 74.795752, 5e-7);

    // Bar 6 raises HH to 14.5: S1 = 6 + 6 + 6.5 = 18.5 and S2 = 3 + 4 + 6 = 13, so K = 70.270270.
    // The 4 in S2 comes from the changed bar 5.
    changed.push_back({14.5, 12, 14});
    session.AppendBar(changed[6]);
    test_support::RunFrom(session, 6);
    const auto freshSeven = test_support::Calculated(changed);
    EXPECT_NEAR(test_support::PlotsAt(session, 6).K, 70.270270, 5e-7);
    EXPECT_NEAR(test_support::PlotsAt(session, 6).D, 66.233881, 5e-7);
    EXPECT_NEAR(test_support::PlotsAt(session, 6).J, 78.343049, 5e-7);
    for (std::int32_t bar = 5; bar < 7; ++bar) {
        const test_support::BarPlots live = test_support::PlotsAt(session, bar);
        const test_support::BarPlots batch = test_support::PlotsAt(bar == 5 ? *fresh : *freshSeven, bar);
        EXPECT_TRUE(test_support::SameDouble(live.K, batch.K)) << bar;
        EXPECT_TRUE(test_support::SameDouble(live.D, batch.D)) << bar;
        EXPECT_TRUE(test_support::SameDouble(live.J, batch.J)) << bar;
    }
}

// Bar 0 calculated again, after a tick (the same bar) or after a rewind of
// the whole history, publishes and keeps what a first calculation with its
// prices gives. Lengths at or below the tolerance take the update at bar 0,
// where the previous sum is that of a fresh series whatever the slot holds. A
// non-finite price at bar 0 leaves a non-finite sum behind, which finite
// prices would not ((x + 0) - x is 0 with a zero-length window).
TEST(KdjValuesTest, BarZeroAgainPublishesWhatAFirstCalculationPublishes) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> lengths[] = {
        {14, -3, 3}, {14, 3, -3}, {14, nan, 3}, {14, 3, nan}, {14, -inf, 3}, {14, 3, -inf},
        {14, 0, 3},  {14, 3, 0},  {14, 1e-9, 3}, {14, 3, 1e-9}, {nan, nan, nan}, {-3, -3, -3}, {14, 3, 3}};
    const stand_in::PriceBar nonFinite[] = {{inf, 9, 10}, {12, 9, nan}, {12, -inf, 10}};
    for (const std::vector<double>& params : lengths) {
        for (const stand_in::PriceBar& first : nonFinite) {
            for (const bool rewind : {false, true}) {
                SCOPED_TRACE(testing::Message() << "N, M1, M2 " << params[0] << ", " << params[1] << ", "
                                                << params[2] << "; bar 0 " << first.High << ", " << first.Low
                                                << ", " << first.Close << (rewind ? "; rewound" : "; a tick"));
                // A tick has bar 0 alone; a rewind first runs six bars on the spoiled bar 0, so
                // later slots hold its effects too when the run starts again at bar 0.
                std::vector<stand_in::PriceBar> bars = rewind ? test_support::SixBars : std::vector<stand_in::PriceBar>{test_support::SixBars[0]};
                stand_in::HostSession session(bars);
                session.SetParams(params);
                // The order matters: the spoiled price is calculated first, then the good one is
                // put back and the plots are cleared, so what is left of the first run lies in the
                // record.
                session.SetBar(0, first);
                test_support::RunFrom(session, 0);
                session.SetBar(0, bars[0]);
                session.ClearPlots();
                test_support::RunFrom(session, 0);

                const auto fresh = test_support::Calculated(bars, params);
                for (std::int32_t bar = 0; bar < static_cast<std::int32_t>(bars.size()); ++bar) {
                    const test_support::BarPlots again = test_support::PlotsAt(session, bar);
                    const test_support::BarPlots expected = test_support::PlotsAt(*fresh, bar);
                    EXPECT_TRUE(test_support::SameDouble(again.K, expected.K)) << "K at bar " << bar;
                    EXPECT_TRUE(test_support::SameDouble(again.D, expected.D)) << "D at bar " << bar;
                    EXPECT_TRUE(test_support::SameDouble(again.J, expected.J)) << "J at bar " << bar;
                }
                const CQZBaseData& kept = session.Record();
                ASSERT_EQ(kept.SeriesTable.size(), fresh->Record().SeriesTable.size());
                // A leftover in a slot might not show in these plots but could still affect a bar
                // calculated later, so the kept series are compared too.
                for (std::size_t series = 0; series < kept.SeriesTable.size(); ++series) {
                    SCOPED_TRACE(testing::Message() << "series " << series);
                    test_support::ExpectSameSeries(std::vector<double>(kept.SeriesTable[series].begin(), kept.SeriesTable[series].end()),
                                     std::vector<double>(fresh->Record().SeriesTable[series].begin(),
                                                         fresh->Record().SeriesTable[series].end()));
                }
                EXPECT_EQ(kept.LookbackDepth, fresh->Record().LookbackDepth);
            }
        }
    }
}

TEST(KdjValuesTest, LookbackDepthAfterTheFirstBar) {
    // With 5, 9 and 2 at bar 0, the window scans reach 4 bars back and the sums 8, and the larger
    // reach becomes the depth. The flag turns to 1 when the depth grows; 7 is a marker that shows
    // whether it was written.
    const struct {
        std::vector<double> params;
        std::int32_t depthBefore, depthAfter, flagAfter;
    } cases[] = {
        {{}, 0, 13, 1},         // the first-bar scans of N = 14 reach 13 bars back
        {{5, 9, 2}, 0, 8, 1},   // the sums of M1 = 9 reach 8
        {{1, 1, 1}, 0, 0, 7},   // nothing reaches back: the flag is left as it was
        {{}, 20, 20, 7},        // a deeper depth is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depthAfter);
        stand_in::HostSession session(test_support::Repeated({12, 8, 11}, 4));
        session.SetParams(c.params);
        session.Record().LookbackDepth = c.depthBefore;
        session.Record().LookbackFlag = 7;
        session.Record().BarCount = 1;
        test_support::RunFrom(session, 0);
        EXPECT_EQ(session.Record().LookbackDepth, c.depthAfter);
        EXPECT_EQ(session.Record().LookbackFlag, c.flagAfter);
        session.Record().BarCount = 4;
        // From bar 1 the same windows reach one bar less before bar 0, so continuing the run must
        // leave the depth unchanged.
        test_support::RunFrom(session, 1);
        EXPECT_EQ(session.Record().LookbackDepth, c.depthAfter);
    }
}

TEST(KdjValuesTest, GateShutForAWholeRun) {
    stand_in::HostSession session(test_support::SixBars);
    session.SetGate(0);
    session.SetLogging(true);
    test_support::RunFrom(session, 0);
    for (const stand_in::HostCall& call : session.Log()) {
        EXPECT_TRUE(call.Kind == stand_in::HostCallKind::Construct || call.Kind == stand_in::HostCallKind::BarCheckout ||
                    call.Kind == stand_in::HostCallKind::Destroy);
    }
    EXPECT_EQ(session.Record().SeriesTable.size(), 18u);
    for (std::int32_t bar = 0; bar < 6; ++bar) {
        EXPECT_FALSE(session.Plot(bar, "K").has_value());
        EXPECT_EQ(test_support::KeptAt(session, "/v3", bar), 0.0);
        EXPECT_EQ(test_support::KeptAt(session, "/s_KDJ,5", bar), InvalidNumeric);
    }
}

// An invalid high keeps HH invalid for N bars, and the sum of ranges
// overflows to infinity, so K is published as 0 from then on.
TEST(KdjValuesTest, GateShutForOneBar) {
    stand_in::HostSession session(test_support::Repeated({12, 8, 11}, 30));
    // The checkout is the last call of a bar, so shutting the gate at bar 9 affects bar 10, and
    // opening it at bar 10 affects bar 11.
    session.OnCheckout([](stand_in::HostSession& host) {
        const std::int32_t bar = host.Record().CurrentBar;
        host.SetGate(bar == 9 ? 0 : 1);
    });
    test_support::RunFrom(session, 0);
    EXPECT_EQ(test_support::PlotsAt(session, 9).K, 75.0);
    for (const char* name : {"K", "D", "J", "Ref1", "Ref2"}) {
        EXPECT_FALSE(session.Plot(10, name).has_value()) << name;
    }
    // At bar 10 the invalid value dominates S1 and S2 alike, so their ratio is 1 and K is kept as
    // 100 without being plotted.
    EXPECT_EQ(test_support::KeptAt(session, "/v3", 10), 100.0);
    for (std::int32_t bar = 10; bar < 30; ++bar) {
        EXPECT_EQ(test_support::KeptAt(session, "/v1", bar), bar <= 23 ? InvalidNumeric : 12.0) << bar;
    }
    EXPECT_EQ(test_support::KeptAt(session, "/s_KDJ,8/v1", 11), std::numeric_limits<double>::infinity());
    // D = (75 + 100 + 0) / 3: the unplotted K of bar 10 still counts in the average.
    EXPECT_NEAR(test_support::PlotsAt(session, 11).D, 175.0 / 3, 1e-12);
    EXPECT_NEAR(test_support::PlotsAt(session, 11).J, -350.0 / 3, 1e-12);
    for (std::int32_t bar = 11; bar < 30; ++bar) {
        SCOPED_TRACE(bar);
        EXPECT_EQ(test_support::PlotsAt(session, bar).K, 0.0);
        // Bar 12's average still includes the 100 of bar 10; from bar 13 the three K values are 0.
        // K does not recover when HH is 12 again, since taking finite ranges from an infinite sum
        // leaves it infinite.
        if (bar >= 13) {
            EXPECT_EQ(test_support::PlotsAt(session, bar).D, 0.0);
            EXPECT_EQ(test_support::PlotsAt(session, bar).J, 0.0);
        }
    }
}

// A first calculation at bar 5 fills the windows with bar 5's values and
// starts the sums from the back-filled 0.0.
TEST(KdjValuesTest, FirstCalculationAtALaterBar) {
    // With constant prices each step adds the new range 4 and takes off the 4 of the filled
    // window, so the sums stay at 0 and K with them. A run from bar 0 would give 75.
    stand_in::HostSession session(test_support::Repeated({12, 8, 11}, 10));
    test_support::RunFrom(session, 5);
    for (std::int32_t bar = 5; bar < 10; ++bar) {
        const test_support::BarPlots plots = test_support::PlotsAt(session, bar);
        EXPECT_EQ(plots.K, 0.0) << bar;
        EXPECT_EQ(plots.D, 0.0) << bar;
        EXPECT_EQ(plots.J, 0.0) << bar;
    }
    EXPECT_FALSE(session.Plot(4, "K").has_value());
    // N = 14 reaches 13 bars back from bar 5, to bar -8.
    EXPECT_EQ(session.Record().LookbackDepth, 8);
    // Slots for bars 0 to 4 exist although those bars were never calculated.
    for (const auto& series : session.Record().SeriesTable) {
        EXPECT_EQ(series.size(), 10u);
    }
}

}  // namespace
