// The synthetic series: reproducible from its seed, with the traits of a real
// market, and the bundled sample made with it.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/kdj/tests/KdjProgram.h"

namespace {

// Runs the program's sample command and checks the series it prints, some tests on the raw text
// and some on the parsed prices. Bars turns daily output into numbers for the tests on gaps, flat
// stretches, volatility and price bounds. The intraday tests compare time stamps as text, because
// Bars cannot read a time of day. Several tests also feed a written sample to the run command, so
// the generator and the price reader have to agree on the format.
struct Bar {
    double Open, High, Low, Close;
};

// Drops the header line, then keeps one entry per row even when a row does not parse, so the size
// and the indices still match the output.
std::vector<Bar> Bars(const std::string& csv) {
    std::vector<Bar> bars;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        Bar bar{};
        char date[16];
        long long volume = 0;
        // The date field takes at most 10 characters and must be followed by a comma, so only
        // daily rows give the six conversions; a row with a time of day stops after the date. This
        // is an EXPECT because a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_EQ(std::sscanf(line.c_str(), "%10[^,],%lf,%lf,%lf,%lf,%lld", date, &bar.Open, &bar.High, &bar.Low,
                              &bar.Close, &volume),
                  6)
            << line;
        bars.push_back(bar);
    }
    return bars;
}

TEST_F(KdjTest, BundledSampleIsMadeBySample) {
    const ProgramRun run = RunKdj({"sample", "--bars", "600", "--seed", "3"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Compared inside EXPECT_TRUE so that a mismatch does not print both 600-bar texts. The
    // bundled file must be made again with these two options whenever the generator's output
    // changes.
    EXPECT_TRUE(run.Out == ReadText(KDJ_SAMPLE));
}

TEST_F(KdjTest, SampleIsReproducibleFromItsSeedAndReadsBackAsAPriceFile) {
    const std::string out = Path("sample.csv").string();
    ASSERT_EQ(RunKdj({"sample", "--bars", "2000", "--seed", "11", "--start", "2020-03-02", "--out", out}).Status, 0);
    const std::string sample = ReadText(out);
    // The same options without --out must print the very text that went to the file; the next line
    // changes the seed alone and must give another series.
    EXPECT_EQ(RunKdj({"sample", "--bars", "2000", "--seed", "11", "--start", "2020-03-02"}).Out, sample);
    EXPECT_NE(RunKdj({"sample", "--bars", "2000", "--seed", "12", "--start", "2020-03-02"}).Out, sample);
    // The header with its newline is 32 characters and the date 10, which makes the 42 compared.
    EXPECT_EQ(sample.substr(0, 42), "date,open,high,low,close,volume\n2020-03-02");
    const ProgramRun run = RunKdj({"run", out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // One header line and a row for each of the 2000 bars.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 2001);
}

TEST_F(KdjTest, SampleHasConsistentBarsGapsFlatStretchesAndCalmAndWildSpells) {
    const std::vector<Bar> bars = Bars(RunKdj({"sample", "--bars", "2000", "--seed", "5"}).Out);
    ASSERT_EQ(bars.size(), 2000U);
    std::size_t gaps = 0;
    std::size_t flatStretches = 0;
    std::size_t flatRun = 0;
    std::vector<double> ranges;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        EXPECT_LE(bar.Low, std::min(bar.Open, bar.Close)) << i;
        EXPECT_GE(bar.High, std::max(bar.Open, bar.Close)) << i;
        EXPECT_GT(bar.Low, 0.0) << i;
        // A gap is an open that differs at all from the close before it; the first bar has none
        // before it and does not count.
        gaps += i > 0 && bar.Open != bars[i - 1].Close ? 1U : 0U;
        const bool flat = bar.High == bar.Low;
        flatRun = flat ? flatRun + 1 : 0;
        // Counted at the moment a run reaches three flat bars, so a run of five adds one stretch
        // and a run of two adds none.
        flatStretches += flatRun == 3 ? 1U : 0U;
        // Divided by the close so that spells at different price levels can be compared.
        ranges.push_back((bar.High - bar.Low) / bar.Close);
    }
    EXPECT_GE(gaps, 20U);
    EXPECT_GE(flatStretches, 5U);
    // Clustered volatility: the calmest and the wildest 100-bar spells differ
    // far more than independent draws of one volatility would.
    double calmest = 1e9;
    double wildest = 0.0;
    // Takes spells that do not overlap: 2000 bars give 20 of them, starting at 0, 100 and so on to
    // 1900. Their equal length lets the sums stand in for averages.
    for (std::size_t start = 0; start + 100 <= ranges.size(); start += 100) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + 100; ++i) {
            sum += ranges[i];
        }
        calmest = std::min(calmest, sum);
        wildest = std::max(wildest, sum);
    }
    EXPECT_GT(wildest, 1.8 * calmest);
}

TEST_F(KdjTest, SampleStaysInARealisticRangeHoweverManyBars) {
    // Without a bound, the drift and the volatility of 200,000 days carry the
    // price to 1e17 and beyond.
    const std::vector<Bar> bars = Bars(RunKdj({"sample", "--bars", "200000", "--seed", "2"}).Out);
    // Must come before the bounds: with no bars at all, the starting values 1e300 and 0 would pass
    // both checks below.
    ASSERT_EQ(bars.size(), 200000U);
    double lowest = 1e300;
    double highest = 0.0;
    for (const Bar& bar : bars) {
        lowest = std::min(lowest, bar.Low);
        highest = std::max(highest, bar.High);
    }
    EXPECT_GT(lowest, 10.0);
    EXPECT_LT(highest, 1000.0);
}

TEST_F(KdjTest, SampleIntervalsKeepTradingHoursOnWeekdays) {
    // A day runs from 09:30 to 16:00, 390 minutes: 390 bars of one minute or 78 of five. Hourly
    // bars start on the half hour, so the seventh and last starts at 15:30 and has half an hour
    // left.
    const struct {
        const char* Interval;
        std::size_t PerDay;
        const char* LastOfDay;
    } cases[] = {{"1m", 390, "15:59:00"}, {"5m", 78, "15:55:00"}, {"1h", 7, "15:30:00"}};
    for (const auto& c : cases) {
        // From a Friday: the second day is the Monday after it.
        const ProgramRun run =
            RunKdj({"sample", "--interval", c.Interval, "--bars", std::to_string(c.PerDay + 1), "--start", "2024-01-05"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        std::vector<std::string> lines;
        std::istringstream text(run.Out);
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line.substr(0, line.find(',')));
        }
        // The header, a full first day and one bar of the next. With the header at index 0, index
        // PerDay is the first day's last bar and PerDay + 1 the next day's first.
        ASSERT_EQ(lines.size(), c.PerDay + 2) << c.Interval;
        EXPECT_EQ(lines[0], "time");
        EXPECT_EQ(lines[1], "2024-01-05 09:30:00") << c.Interval;
        EXPECT_EQ(lines[c.PerDay], std::string("2024-01-05 ") + c.LastOfDay) << c.Interval;
        EXPECT_EQ(lines[c.PerDay + 1], "2024-01-08 09:30:00") << c.Interval;
    }
    const std::string prices = Path("minutes.csv").string();
    // 500 bars are one full day of 390 and 110 bars of the next, so the file read back crosses a
    // night.
    ASSERT_EQ(RunKdj({"sample", "--interval", "1m", "--bars", "500", "--out", prices}).Status, 0);
    const ProgramRun run = RunKdj({"run", prices});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, 41), "time,K,D,J,Ref1,Ref2\n2023-01-02 09:30:00,");
}

// The bars of the last months before the year 10000 that price files cannot
// date: all that fit are written and read back, one more is refused.
TEST_F(KdjTest, SampleRefusesBarsPastTheLastDateAndSaysHowManyFit) {
    // December 9999 starts on a Wednesday and has 23 weekdays, and the other counts follow from
    // the bars per day: 23 * 7 = 161, 23 * 78 = 1794 and 23 * 390 = 8970.
    for (const auto& [interval, fit] : std::vector<std::pair<std::string, std::string>>{
             {"1d", "23"}, {"1h", "161"}, {"5m", "1794"}, {"1m", "8970"}}) {
        const std::string out = Path("sample-" + interval + ".csv").string();
        const ProgramRun all =
            RunKdj({"sample", "--interval", interval, "--start", "9999-12-01", "--bars", fit, "--out", out});
        ASSERT_EQ(all.Status, 0) << all.Err;
        const ProgramRun run = RunKdj({"run", out});
        EXPECT_EQ(run.Status, 0) << interval << ": " << run.Err;
        EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), std::stoi(fit) + 1) << interval;
        // The leading newline ties the match to the start of a row; the date alone fits daily and
        // intraday rows alike.
        EXPECT_NE(run.Out.rfind("\n9999-12-31"), std::string::npos) << interval;

        const std::string more = std::to_string(std::stoi(fit) + 1);
        const ProgramRun refused = RunKdj({"sample", "--interval", interval, "--start", "9999-12-01", "--bars", more});
        EXPECT_EQ(refused.Status, 2);
        EXPECT_EQ(refused.Out, "");
        EXPECT_EQ(refused.Err, "kdj: --bars " + more + ": " + interval +
                                   " bars from 9999-12-01 would run past 9999-12-31, the last date kdj reads; " + fit +
                                   " fit\n");
    }
    // Without --start and --interval the series is daily from Monday 2023-01-02. From there to
    // Friday 9999-12-31 are 416220 weeks of five weekdays, hence 2081100.
    const ProgramRun daily = RunKdj({"sample", "--bars", "3000000"});
    EXPECT_EQ(daily.Status, 2);
    EXPECT_EQ(daily.Out, "");
    EXPECT_NE(daily.Err.find("from 2023-01-02 would run past 9999-12-31, the last date kdj reads; 2081100 fit"),
              std::string::npos)
        << daily.Err;
}

}  // namespace
