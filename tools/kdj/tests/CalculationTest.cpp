// What reaches the plug-in: its parameters, the first bar of its first
// calculation, and the live feed whose final values are those of a run.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "kdj/calculation/IndicatorRun.h"
#include "kdj/calculation/LiveReplay.h"
#include "kdj/calculation/StreamedRun.h"
#include "price_reader/PriceFile.h"
#include "tools/kdj/tests/KdjProgram.h"

namespace {

// The cells of a CSV table, header first.
std::vector<std::vector<std::string>> Cells(const std::string& table) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        // The reference stays valid for the whole pass because rows gains no further element until
        // the next line is read. An empty line still gives a row, one without cells.
        std::vector<std::string>& row = rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            row.push_back(cell);
        }
        // std::getline yields no cell after a final comma, so "a," would count as one cell. Adding
        // the empty one keeps the column count right for bars without values, whose rows end in
        // commas.
        if (!line.empty() && line.back() == ',') {
            row.emplace_back();
        }
    }
    return rows;
}

// Skips the header and converts one column, counted from 0 with the date first. A missing cell
// makes at() throw and an empty one makes std::stod throw, so this suits only tables in which
// every bar has a value.
std::vector<double> Column(const std::string& table, std::size_t column) {
    std::vector<double> values;
    const auto rows = Cells(table);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        values.push_back(std::stod(rows[row].at(column)));
    }
    return values;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A fatal assertion leaves only this helper, and the calling test goes on. It is needed before
    // the loop, which indexes both vectors by the length of the expected one.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The expected values are written to six decimals, so rounding alone can put them off by
        // up to 5e-7.
        EXPECT_NEAR(actual[i], expected[i], 5e-7) << "bar " << i;
    }
}

TEST_F(KdjTest, ParamsBecomeThePlugInsThreeParameterRecords) {
    const ProgramRun run = RunKdj({"run", File("prices.csv", SixBars), "--params", "3,2,2"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // K divides the summed distances of the close from the window's low by the summed window
    // ranges. Bar 1 with lengths 3,2,2: closes 11 and 10 over a low of 8 give 3 + 2, the ranges
    // are 4 + 5, and 100 * 5 / 9 is 55.555556.
    ExpectNear(Column(run.Out, 1), {75, 55.555556, 45, 65, 57.894737, 55.555556});
    // D averages the last two K values: at bar 1, (75 + 55.555556) / 2 = 65.277778. At bar 0 it
    // equals K.
    ExpectNear(Column(run.Out, 2), {75, 65.277778, 50.277778, 55, 61.447368, 56.725146});
}

TEST_F(KdjTest, ParamsPassUnchangedEvenWhereTheyMakeNoWindowAndValuesNotFiniteReadBack) {
    // An average over no bar is not a number, one divided by a negative length
    // not finite; the table says so, in words that R, pandas and spreadsheets
    // read back, rather than inventing a value.
    const ProgramRun zero = RunKdj({"run", File("prices.csv", SixBars), "--params", "14,3,0"});
    ASSERT_EQ(zero.Status, 0) << zero.Err;
    EXPECT_EQ(Cells(zero.Out)[1], (std::vector<std::string>{"2024-01-11", "75", "NaN", "NaN", "20", "80"}));
    const ProgramRun negative = RunKdj({"run", Path("prices.csv").string(), "--params", "14,3,-3"});
    ASSERT_EQ(negative.Status, 0) << negative.Err;
    // With a smoothing length of 3, bar 0 also stands in for the bar before it: (3 + 3 + 2) / (4 +
    // 4 + 5) = 8 / 13, or 61.538 percent. Only D and J depend on the negative length, so K and the
    // two levels stay finite.
    EXPECT_EQ(Cells(negative.Out)[2],
              (std::vector<std::string>{"2024-01-12", "61.53846153846154", "Inf", "-Inf", "20", "80"}));
}

TEST_F(KdjTest, FromStartsTheFirstCalculationAtThatBarAndLeavesEarlierBarsEmpty) {
    std::string prices = "date,open,high,low,close\n";
    // Days 10 to 19 have two digits and need no padding. All ten bars are alike, so any difference
    // between rows comes from where the calculation starts, not from the prices.
    for (int day = 10; day < 20; ++day) {
        prices += "2024-01-" + std::to_string(day) + ",10,12,8,11\n";
    }
    const ProgramRun run = RunKdj({"run", File("prices.csv", prices), "--from", "5"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto rows = Cells(run.Out);
    ASSERT_EQ(rows.size(), 11U);
    for (std::size_t bar = 0; bar < 10; ++bar) {
        // On a record first calculated at bar 5 the windows hold copies of bar
        // 5, so K, D and J stay 0 where a calculation from bar 0 gives 75.
        const std::vector<std::string> expected = bar < 5 ? std::vector<std::string>{"", "", "", "", ""}
                                                          : std::vector<std::string>{"0", "0", "0", "20", "80"};
        // The date is left out of the comparison: bars before the start keep their row and date,
        // and only their five value cells are empty.
        EXPECT_EQ(std::vector<std::string>(rows[bar + 1].begin() + 1, rows[bar + 1].end()), expected) << "bar " << bar;
    }
    // The bars are numbered 0 to 9, so 10 is the first number past the end. It is a well-formed
    // option that does not fit the file, hence status 1 and not the 2 of a bad command line.
    const ProgramRun beyond = RunKdj({"run", File("prices.csv", prices), "--from", "10"});
    EXPECT_EQ(beyond.Status, 1);
    EXPECT_NE(beyond.Err.find("--from 10"), std::string::npos) << beyond.Err;
}

TEST_F(KdjTest, LiveEndsEveryBarWithTheValuesOfARunBitForBit) {
    // Each set of options goes unchanged to both commands. The starts include 599, the last of the
    // sample's 600 bars, where only one bar is calculated.
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {}, {"--params", "9,2,4"}, {"--from", "0"}, {"--from", "40"}, {"--params", "5,1,1", "--from", "599"},
             // Lengths within the tolerance take the update at bar 0, which every tick calculates again.
             {"--params", "14,-3,3"}, {"--params", "14,3,0"}}) {
        std::vector<std::string> run{"run", KDJ_SAMPLE};
        std::vector<std::string> live{"live", KDJ_SAMPLE};
        run.insert(run.end(), options.begin(), options.end());
        live.insert(live.end(), options.begin(), options.end());
        const ProgramRun calculated = RunKdj(run);
        const ProgramRun replayed = RunKdj(live);
        ASSERT_EQ(calculated.Status, 0) << calculated.Err;
        ASSERT_EQ(replayed.Status, 0) << replayed.Err;
        EXPECT_EQ(Cells(replayed.Out).size(), 601U);
        // Compares the text exactly, with no tolerance. EXPECT_TRUE on the comparison, unlike
        // EXPECT_EQ, does not print two tables of 601 lines on a mismatch; the options are enough
        // to find the case.
        EXPECT_TRUE(replayed.Out == calculated.Out) << ::testing::PrintToString(options);
    }
}

// A file without an open: the bar arrives at the extreme farther from its
// close, never at a NaN, and ends as the file has it.
TEST(TickStates, ABarWithoutAnOpenArrivesAtTheExtremeFartherFromItsClose) {
    constexpr double NoOpen = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        price_reader::PriceRow Row;
        double Arrives;
    };
    const Case cases[] = {{{0, NoOpen, 12.0, 8.0, 11.0, NoOpen}, 8.0}, {{0, NoOpen, 12.0, 8.0, 9.0, NoOpen}, 12.0}};
    for (const Case& c : cases) {
        const auto states = kdj_cli::TickStates(c.Row);
        EXPECT_EQ(states.front().Close, c.Arrives);
        for (const stand_in::PriceBar& state : states) {
            EXPECT_FALSE(std::isnan(state.High) || std::isnan(state.Low) || std::isnan(state.Close));
            EXPECT_TRUE(state.Low >= 8.0 && state.High <= 12.0);
        }
        EXPECT_EQ(states.back().High, 12.0);
        EXPECT_EQ(states.back().Low, 8.0);
        EXPECT_EQ(states.back().Close, c.Row.Close);
    }
}

TEST_F(KdjTest, LiveReportsTheMedianAndTheNinetyNinthPercentileOfAnUpdate) {
    // With --out the table goes to the file, so standard output must stay empty while the timing
    // report still appears on the error stream. Without a tick file each bar takes four updates: 6
    // * 4 = 24.
    const ProgramRun run = RunKdj({"live", File("prices.csv", SixBars), "--out", Path("table.csv").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("6 bars, 24 updates"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("(median)"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("(99th percentile)"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadText(Path("table.csv")), RunKdj({"run", Path("prices.csv").string()}).Out);
}

TEST_F(KdjTest, HelpAndVersionAnswerWithoutWork) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"help"}, {"run", "--help"}, {"live", "--help"}, {"sample", "--help"}, {"help", "live"}}) {
        const ProgramRun run = RunKdj(arguments);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out.find("Usage: kdj"), run.Out.find('\n') + 1) << run.Out;
        EXPECT_NE(run.Out.find("Examples:\n  kdj "), std::string::npos) << run.Out;
        // Options named by what they take, not by their type in the code.
        for (const char* tag : {"FLOAT", "INT", "TEXT", " x 3", ":{"}) {
            EXPECT_EQ(run.Out.find(tag), std::string::npos) << tag << " in " << run.Out;
        }
    }
    const ProgramRun version = RunKdj({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out.rfind("kdj ", 0), 0U) << version.Out;
    EXPECT_EQ(RunKdj({"-V"}).Out, version.Out);
}

TEST_F(KdjTest, HelpOrVersionThatCannotBeWrittenIsAnError) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--version"}, {"-V"}, {"--help"}, {"help"}, {"help", "sample"}, {"run", "--help"}}) {
        const ProgramRun run = RunKdj(arguments, {.In = "/dev/null", .Out = "/dev/full"});
        EXPECT_EQ(run.Status, 1) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.Err, "kdj: cannot write standard output: No space left on device\n")
            << ::testing::PrintToString(arguments);
    }
}

// "-" is standard input, whether a file or a pipe, and messages name it so.
TEST_F(KdjTest, RunDashReadsStandardInput) {
    const std::string prices = File("prices.csv", SixBars);
    const ProgramRun redirected = RunKdj({"run", "-"}, {.In = prices, .Out = ""});
    ASSERT_EQ(redirected.Status, 0) << redirected.Err;
    EXPECT_EQ(redirected.Out, SixBarTable);
    const ProgramRun piped = RunProgram("sh", {"-c", "cat \"$0\" | \"$1\" run -", prices, KDJ_PROGRAM});
    ASSERT_EQ(piped.Status, 0) << piped.Err;
    EXPECT_EQ(piped.Out, SixBarTable);
    // Standard input read from where it stands: after the first line, the
    // header is gone.
    const ProgramRun partly =
        RunProgram("sh", {"-c", "{ read -r line; \"$1\" run -; } < \"$0\"", prices, KDJ_PROGRAM});
    EXPECT_EQ(partly.Status, 1);
    EXPECT_EQ(partly.Err.rfind("kdj: standard input:1: the first row holds numbers or dates", 0), 0U) << partly.Err;

    const std::string bad = File("bad.csv", "date,open,high,low,close\n2024-01-11,1,2,x,1\n");
    const ProgramRun refused = RunKdj({"run", "-"}, {.In = bad, .Out = ""});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err.rfind("kdj: standard input:2:", 0), 0U) << refused.Err;
    const ProgramRun overwriting = RunKdj({"run", "-", "--out", prices}, {.In = prices, .Out = ""});
    EXPECT_EQ(overwriting.Status, 2);
    EXPECT_EQ(overwriting.Err, "kdj: --out " + prices +
                                   ": that is the price file standard input; kdj never writes over what it reads\n");
    EXPECT_EQ(ReadText(prices), SixBars);
    const ProgramRun followed = RunKdj({"live", "--follow", "-"}, {.In = prices, .Out = ""});
    EXPECT_EQ(followed.Status, 2);
    EXPECT_EQ(followed.Err, "kdj: --follow watches a file as another program adds to it: not standard input\n");
}

TEST_F(KdjTest, HelpOfACommandTellsItsFilesOutputAndExitStatuses) {
    const ProgramRun help = RunKdj({"help", "run"});
    EXPECT_EQ(help.Out, RunKdj({"run", "--help"}).Out);
    for (const char* part : {"Usage: kdj run [OPTIONS] PRICES", "Price files: CSV separated by commas, semicolons, tabs",
                             "--columns", "Output: one CSV row per bar: date (time for intraday bars), K, D, J, Ref1, Ref2",
                             "Exit status: 0 done", "2 a bad command line", "kdj run prices.csv --params 9,3,3"}) {
        EXPECT_NE(help.Out.find(part), std::string::npos) << part;
    }
}

TEST_F(KdjTest, UsageErrorsSayWhatIsWantedInFewWords) {
    // The price file exists and is valid, so the option under test is the only thing wrong with
    // each "run" command line.
    const std::string prices = File("prices.csv", SixBars);
    for (const auto& [arguments, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"run", prices, "--last", "0"}, "--last: \"0\" is not a count of 1 or more"},
             {{"run", prices, "--from", "-1"}, "--from: \"-1\" is not a bar: 0, 1, 2, ..."},
             {{"run", prices, "--params", "9,nan,2"}, "--params: \"9,nan,2\" is not three finite numbers"},
             {{"sample", "--bars", "0"}, "--bars: \"0\" is not a count of 1 or more"},
             {{"help", "frobnicate"}, "COMMAND: \"frobnicate\" is not a command of kdj"}}) {
        const ProgramRun run = RunKdj(arguments);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err.rfind(message, 0), 0U) << run.Err;
        // The limit keeps the message to a line or so, and would catch the whole help text being
        // printed after it.
        EXPECT_LT(run.Err.size(), 200U) << run.Err;
    }
}

// Ticks of the six bars, each bar walked from its open through its low and
// high to its close during its day.
std::string SixBarTicks() {
    const char* const days[] = {"2024-01-11", "2024-01-12", "2024-01-15", "2024-01-16", "2024-01-17", "2024-01-18"};
    // Each row is open, low, high, close, the order in which the ticks are sent, and not the open,
    // high, low, close of the price files.
    const double bars[][4] = {{10, 8, 12, 11},     {11, 9, 13, 10},      {10, 10, 11, 10.5},
                              {10.5, 9.5, 14, 13}, {12, 10.5, 12.5, 11}, {11, 11, 13.5, 13}};
    std::string ticks = "Time,Price,Size\n";
    for (std::size_t bar = 0; bar < 6; ++bar) {
        for (std::size_t tick = 0; tick < 4; ++tick) {
            // The tick number is the second digit of the hour, so the four ticks fall at 10:00 to
            // 13:00 and times never go backwards within a day.
            ticks += std::string(days[bar]) + " 1" + std::to_string(tick) + ":00:00," +
                     std::to_string(bars[bar][tick]) + ",100\n";
        }
    }
    return ticks;
}

TEST_F(KdjTest, LiveFromATickFileFormsTheBarsFromItsTicks) {
    const std::string prices = File("prices.csv", SixBars);
    const std::string ticks = File("ticks.csv", SixBarTicks());
    const ProgramRun live = RunKdj({"live", prices, "--ticks", ticks});
    ASSERT_EQ(live.Status, 0) << live.Err;
    EXPECT_EQ(live.Out, RunKdj({"run", prices}).Out);
    // Each bar's four ticks already reach its open, low, high and close, so no closing update is
    // added and the count stays at 6 * 4.
    EXPECT_NE(live.Err.find("6 bars, 24 updates"), std::string::npos) << live.Err;
}

TEST_F(KdjTest, LiveFromATickFileClosesEachBarWithItsValuesFromThePriceFile) {
    // Bar 1 has no ticks and arrives whole; bar 2's ticks miss its high, so a
    // closing update brings it; bar 3 on take everything after them.
    const std::string ticks =
        "time,last\n2024-01-11 10:00,10\n2024-01-11 11:00,8\n2024-01-11 12:00,12\n"
        "2024-01-11 13:00,11\n2024-01-15 10:00,10\n2024-01-15 11:00,10.5\n"
        "2024-01-16 10:00,99\n";
    const std::string prices = File("prices.csv", SixBars);
    const ProgramRun live = RunKdj({"live", prices, "--ticks", File("ticks.csv", ticks)});
    ASSERT_EQ(live.Status, 0) << live.Err;
    // The tick of 99 lies far outside bar 3's range of 9.5 to 14. The tables can agree only if the
    // closing values replace what the ticks formed, rather than widen it.
    EXPECT_EQ(live.Out, RunKdj({"run", prices}).Out);
    // The count adds up as 4 ticks for bar 0, 1 update for bar 1, 2 ticks and a closing update for
    // bar 2, 1 tick and a closing update for bar 3, and 1 each for bars 4 and 5: 4 + 1 + 3 + 2 + 1
    // + 1 = 12.
    EXPECT_NE(live.Err.find("6 bars, 12 updates"), std::string::npos) << live.Err;
}

TEST_F(KdjTest, TicksBeforeTheFirstBarOrOutOfOrderStopTheReplay) {
    const std::string prices = File("prices.csv", SixBars);
    const struct {
        std::string Text;
        std::string Place;
        std::string Message;
    } cases[] = {
        {"time,price\n2024-01-10 23:59,10\n", ":2:1: ", "comes before the first bar"},
        {"time,price\n2024-01-11 10:00,10\n2024-01-12 10:00,10\n2024-01-11 11:00,10\n", ":4:1: ", "goes backwards"},
        {"time,size\n2024-01-12 10:00,10\n", ":1: ", "no \"price\" column"},
        {"time,price\n2024-01-12 10:00,ten\n", ":2:18: ", "price \"ten\" is not a number"},
    };
    for (const auto& c : cases) {
        const std::string ticks = File("ticks.csv", c.Text);
        const ProgramRun live = RunKdj({"live", prices, "--ticks", ticks, "--out", Path("table.csv").string()});
        EXPECT_EQ(live.Status, 1) << c.Text;
        EXPECT_EQ(live.Err.rfind("kdj: " + ticks + c.Place, 0), 0U) << live.Err;
        EXPECT_NE(live.Err.find(c.Message), std::string::npos) << live.Err;
        // The --out file was asked for, yet a replay that fails must leave neither it nor any
        // temporary file in the directory.
        EXPECT_EQ(Files(), (std::vector<std::string>{"prices.csv", "ticks.csv"}));
    }
}

}  // namespace

namespace kdj_cli {
namespace {

// What a progress line hears of a calculation: each bar done, in order, from
// the first calculated to the last; in a replay, from the first that arrives
// live (bars 0 to 5 are on the chart at once).
TEST(BarsDone, HearOfEachBarInOrderInARunAndInAReplay) {
    const stand_in::PluginLibrary plugin(stand_in::PluginLibrary::BesideExecutable());
    const price_reader::PriceFile prices = price_reader::ReadPriceFile(KDJ_SAMPLE, price_reader::ReadOptions{});
    RunSettings settings;
    settings.From = 5;
    std::vector<std::size_t> expected;
    // The callback receives a count of bars, not an index: finishing bar 5, the first calculated,
    // is reported as 6, and the last report equals the number of rows.
    for (std::size_t bars = 6; bars <= prices.Rows.size(); ++bars) {
        expected.push_back(bars);
    }
    std::vector<std::size_t> heard;
    RunIndicator(plugin, prices, settings, [&](std::size_t bars) { heard.push_back(bars); });
    EXPECT_EQ(heard, expected);
    // Both callbacks append to the same vector, so the run's reports must go before the replay
    // starts.
    heard.clear();
    // Bars 0 to 5 are there from the outset, so the first live bar is bar 6 and the first count
    // heard is 7; the leading 6 drops out.
    expected.erase(expected.begin());
    ReplayLive(plugin, prices, settings, nullptr, [](const stand_in::HostSession&, std::size_t) {},
               [&](std::size_t bars) { heard.push_back(bars); });
    EXPECT_EQ(heard, expected);
}

}  // namespace
}  // namespace kdj_cli

namespace kdj_cli {
namespace {

bool SameOutputs(const BarOutputs& a, const BarOutputs& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].has_value() != b[i].has_value() ||
            (a[i] && std::bit_cast<std::uint64_t>(*a[i]) != std::bit_cast<std::uint64_t>(*b[i]))) {
            return false;
        }
    }
    return true;
}

// Streamed, the run hands on what a run that keeps its plots keeps: every bar
// once, in order, the bars before the first calculated empty; and the record
// is the session's own again afterwards.
TEST(StreamIndicator, HandsOnEveryBarInOrderWithTheValuesARunKeeps) {
    const stand_in::PluginLibrary plugin(stand_in::PluginLibrary::BesideExecutable());
    const price_reader::PriceFile prices = price_reader::ReadPriceFile(KDJ_SAMPLE, price_reader::ReadOptions{});
    RunSettings settings;
    settings.From = 5;
    settings.Params = {9, 3, 2};
    const std::unique_ptr<stand_in::HostSession> kept = RunIndicator(plugin, prices, settings);
    const OutputsOf keptOutputs = PublishedBy(*kept);
    std::size_t next = 0;
    const std::unique_ptr<stand_in::HostSession> streamed = StreamIndicator(
        plugin, SessionBars(prices.Rows, 1.0), settings, [&](std::size_t bar, const BarOutputs& outputs) {
            ASSERT_EQ(bar, next++);
            EXPECT_TRUE(SameOutputs(outputs, keptOutputs(bar))) << "bar " << bar;
        });
    EXPECT_EQ(next, prices.Rows.size());
    EXPECT_FALSE(streamed->Plot(7, "K"));
    const auto last = static_cast<std::int32_t>(prices.Rows.size() - 1);
    streamed->Record().CurrentBar = last;
    plugin.Execute(&streamed->Record());
    EXPECT_EQ(streamed->Plot(last, "K"), kept->Plot(last, "K"));
}

// Told to stop (a table that can no longer be written), the calculation ends
// after that bar rather than running on to the last.
TEST(StreamIndicator, StopsAfterTheBarAtWhichItIsTold) {
    const stand_in::PluginLibrary plugin(stand_in::PluginLibrary::BesideExecutable());
    const price_reader::PriceFile prices = price_reader::ReadPriceFile(KDJ_SAMPLE, price_reader::ReadOptions{});
    std::size_t done = 0;
    const std::unique_ptr<stand_in::HostSession> session = StreamIndicator(
        plugin, SessionBars(prices.Rows, 1.0), RunSettings{}, [](std::size_t, const BarOutputs&) {},
        [&](std::size_t bars) { done = bars; }, [&] { return done == 10; });
    EXPECT_EQ(done, 10U);
    EXPECT_EQ(session->Record().CurrentBar, 9);
}

}  // namespace
}  // namespace kdj_cli

// A plug-in that publishes for a bar it has already left cannot have that
// value in a table written as the bars pass: the run fails and writes no table.
TEST_F(KdjTest, APlugInPublishingForABarItHasLeftFailsTheRun) {
    const ProgramRun run =
        RunKdj({"run", File("prices.csv", SixBars), "--plugin", KDJ_LATE_PLOT_PLUGIN, "--out", Path("table.csv").string()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_THAT(run.Err, ::testing::HasSubstr("kdj: the plug-in published a value for bar 0 after it had gone on to "
                                              "bar 1; kdj writes each bar's row once the plug-in has gone past it"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"prices.csv"}));
}
