// What the plug-in carries out as asked but a trader would not expect gets one
// line on standard error, and the values stay the plug-in's.

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/kdj/tests/KdjProgram.h"

namespace {

// Runs price files and settings that the program accepts with a warning, and checks both the
// wording and the values behind it. Each entry of the case table goes through one parameterised
// test, which compares the whole of standard error and counts the table's rows. The tests after it
// check some of the warnings' claims against the output itself, reading K, D and J back from the
// printed table with KOf and KdjOf. A change in a warning's text therefore belongs in the case
// table, while a change in the computed values shows in the later tests.
struct Warned {
    const char* Name;
    std::string Prices;  // the file's text; the bundled sample when empty
    std::vector<std::string> Options;
    std::string Warning;  // the whole line after "kdj: warning: ", the file's path as {}
};

// Has to stand above the case table, which builds some of its texts from it: objects in one source
// file are initialised in the order of their definitions.
const std::string Header = "date,open,high,low,close\n";

const Warned WarnedCases[] = {
    {"n_not_whole", "", {"--params", "14.5,3,3"},
     "N 14.5 is not a whole number of at least 1: the plug-in then never lets a bar leave the highest high and the "
     "lowest low, which span every bar so far"},
    {"m1_not_whole", "", {"--params", "14,3.5,3"},
     "M1 3.5 is not a whole number of at least 1: the plug-in sums K's terms over 3 bars, as with M1 3"},
    {"m1_zero", "", {"--params", "14,0,3"},
     "M1 0 is not a whole number of at least 1: the plug-in keeps its sums at 0: K is 0 on every bar"},
    {"m1_below_a_fifth", "", {"--params", "14,0.1,3"},
     "M1 0.1 is not a whole number of at least 1: the plug-in keeps its sums at 0: K is 0 on every bar"},
    {"m1_half", "", {"--params", "14,0.5,3"},
     "M1 0.5 is not a whole number of at least 1: the plug-in never lets a bar leave its sums: K keeps the first "
     "bar's value"},
    {"m1_negative", "", {"--params", "14,-3,3"},
     "M1 -3 is not a whole number of at least 1: the plug-in then subtracts the largest number from its sums on every "
     "bar: K is 100 on the first bar and NaN from the second on, D and J with it"},
    {"m2_zero", "", {"--params", "14,3,0"},
     "M2 0 is not a whole number of at least 1: the plug-in divides the sum of K by 0: D and J are NaN on every bar"},
    {"m2_negative", "", {"--params", "14,3,-3"},
     "M2 -3 is not a whole number of at least 1: the plug-in then subtracts the largest number from the sum of K on "
     "every bar: D is far beyond 100 on the first bar and Inf from the second on, J -Inf"},
    {"m2_below_a_fifth", "", {"--params", "14,3,0.1"},
     "M2 0.1 is not a whole number of at least 1: the plug-in keeps the sum of K at 0: D is 0 on every bar, and J "
     "three times K"},
    {"m2_half", "", {"--params", "14,3,0.5"},
     "M2 0.5 is not a whole number of at least 1: the plug-in never lets a bar leave the sum of K and divides it by "
     "M2: D is the first bar's K divided by M2 on every bar (J with it)"},
    {"m2_not_whole", "", {"--params", "14,3,2.5"},
     "M2 2.5 is not a whole number of at least 1: the plug-in sums K over 2 bars, then divides by M2 as it stands, "
     "so D is not an average of K (J with it)"},
    {"n_beyond_counts", SixBars, {"--params", "3000000000,3,3"},
     "N 3e+09 is beyond the plug-in's largest count, 2147483647: it then takes the highest high and the lowest low "
     "of each bar alone, as with N 1"},
    {"m1_beyond_counts", SixBars, {"--params", "5,3000000000,3"},
     "M1 3e+09 is beyond the plug-in's largest count, 2147483647: it then sums none of K's terms: K is 0 on every "
     "bar"},
    {"m2_beyond_counts", SixBars, {"--params", "5,3,3000000000"},
     "M2 3e+09 is beyond the plug-in's largest count, 2147483647: it then sums none of K: D is 0 on every bar, and J "
     "three times K"},
    {"longer_than_the_history", SixBars, {"--params", "20,3,3"},
     "N 20 is longer than the file's 6 bars: every bar then sums and scans all bars so far, under a second in all"},
    {"from_above_zero", SixBars, {"--from", "2"},
     "--from 2: the plug-in's windows start at bar 2 and never receive the bars before it, so its sums stay short "
     "and K can leave 0..100 for good"},
    {"close_outside_its_range",
     Header + "2024-01-11,10,12,8,11\n2024-01-12,11,13,9,14\n2024-01-15,10,11,10,9\n", {},
     "{}:3: its close 14 lies outside its low..high 9..13 (2 such bars in all); the plug-in takes such bars as they "
     "stand"},
    {"high_below_low", Header + "2024-01-11,10,12,8,11\n2024-01-12,11,9,13,10\n", {},
     "{}:3: its high 9 is below its low 13; the plug-in takes such bars as they stand"},
    {"prices_near_the_tolerance",
     Header + "2024-01-11,0.00001,0.000012,0.000008,0.000011\n2024-01-12,0.000011,0.000013,0.000009,0.00001\n"
              "2024-01-15,0.00001,0.000011,0.00001,0.0000105\n",
     {},
     "{}: prices this small (a bar's range is typically 4e-06) come close to the plug-in's absolute tolerance of "
     "1e-7, which then decides its comparisons; --scale 10000 multiplies every price by 10000 before the plug-in "
     "sees it, and K, D and J do not depend on the price scale"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Warned.
// Without it, a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Warned& value, std::ostream* out) { *out << value.Name; }

// Adds the parameter to the shared fixture, which lets the cases use its helpers while the plain
// tests below keep using KdjTest itself.
class Warnings : public KdjTest, public ::testing::WithParamInterface<Warned> {};

TEST_P(Warnings, TakeOneLineAndLeaveTheValuesThePlugInsOwn) {
    const Warned& c = GetParam();
    // An empty text stands for the bundled sample, so a case cannot use it to mean an empty price
    // file.
    const std::string prices = c.Prices.empty() ? std::string(KDJ_SAMPLE) : File("prices.csv", c.Prices);
    std::vector<std::string> arguments{"run", prices};
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    const ProgramRun run = RunKdj(arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::string warning = c.Warning;
    // Puts the real path in the place of the first {}, which is two characters long; a warning
    // without one stays as it is.
    if (const std::size_t at = warning.find("{}"); at != std::string::npos) {
        warning.replace(at, 2, prices);
    }
    // Compares all of standard error, so a second warning fails the case as surely as a wrong one.
    EXPECT_EQ(run.Err, "kdj: warning: " + warning + "\n");
    // The table has as many lines as the price file, a header and one row per bar, even where
    // --from skips the first bars. For the bundled sample the text is empty and counts 0, so its
    // 600 bars and header are added as 601.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), std::count(c.Prices.begin(), c.Prices.end(), '\n') +
                                                                     (c.Prices.empty() ? 601 : 0));
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kdj, Warnings, ::testing::ValuesIn(WarnedCases),
                         [](const ::testing::TestParamInfo<Warned>& c) { return std::string(c.param.Name); });

TEST_F(KdjTest, AWholeWindowCountGivesTheValuesOfItsWholeNumber) {
    // The second run gives no --params, so this also relies on the defaults giving the table of
    // 14,3,3. The whole text is compared, not K alone.
    EXPECT_EQ(RunKdj({"run", KDJ_SAMPLE, "--params", "14,3.5,3"}).Out, RunKdj({"run", KDJ_SAMPLE}).Out);
}

// The K column of a table.
std::vector<double> KOf(const std::string& table) {
    std::vector<double> k;
    // Starts at the newline that ends the header and steps from newline to newline. The table must
    // end in one: that last newline has nothing after it, which ends the loop.
    for (std::size_t line = table.find('\n'); line + 1 < table.size(); line = table.find('\n', line + 1)) {
        const std::size_t comma = table.find(',', line);
        // The first comma after the newline closes the date or time column, and std::stod stops by
        // itself at the comma after K.
        k.push_back(std::stod(table.substr(comma + 1)));
    }
    return k;
}

// Each row's K, D and J.
std::vector<std::array<double, 3>> KdjOf(const std::string& table) {
    std::vector<std::array<double, 3>> rows;
    // Starts behind the header's newline, so that the column names are not read as numbers.
    std::istringstream lines(table.substr(table.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line.substr(line.find(',') + 1));
        std::array<double, 3> row{};
        char comma = 0;
        // Reads the three numbers with the commas between them and leaves the columns after J
        // unread.
        fields >> row[0] >> comma >> row[1] >> comma >> row[2];
        rows.push_back(row);
    }
    return rows;
}

TEST_F(KdjTest, ALengthBeyondCountsDoesWhatItsWarningSays) {
    // N beyond the largest count must act as N 1, so the two tables have to be the same text.
    EXPECT_EQ(RunKdj({"run", KDJ_SAMPLE, "--params", "3000000000,3,3"}).Out,
              RunKdj({"run", KDJ_SAMPLE, "--params", "1,3,3"}).Out);
    // M1 beyond the largest count sums no terms, which leaves K at exactly 0 and needs no
    // tolerance.
    for (const std::array<double, 3>& row : KdjOf(RunKdj({"run", KDJ_SAMPLE, "--params", "14,3000000000,3"}).Out)) {
        EXPECT_EQ(row[0], 0.0);
    }
    for (const std::array<double, 3>& row : KdjOf(RunKdj({"run", KDJ_SAMPLE, "--params", "14,3,3000000000"}).Out)) {
        EXPECT_EQ(row[1], 0.0);
        // With D at 0, J is three times K. The comparison is exact, so it also fails if rounding
        // in the printed K or J breaks that relation.
        EXPECT_EQ(row[2], row[0] * 3.0);
    }
}

TEST_F(KdjTest, ScaleLiftsPricesClearOfTheToleranceAndLeavesKdjAsAtTheUsualScale) {
    // The six bars in millionths.
    const double bars[][4] = {{10, 12, 8, 11},     {11, 13, 9, 10},      {10, 11, 10, 10.5},
                              {10.5, 14, 9.5, 13}, {12, 12.5, 10.5, 11}, {11, 13.5, 11, 13}};
    std::string tiny = "date,open,high,low,close\n";
    for (std::size_t bar = 0; bar < 6; ++bar) {
        // Prices such as 10.5 millionths need seven decimals, 0.0000105, so eight keep them whole
        // where the usual six would round the half away. The dates simply count up from
        // 2024-01-11; only K is compared in the end.
        tiny += fmt::format("2024-01-{},{:.8f},{:.8f},{:.8f},{:.8f}\n", 11 + bar, bars[bar][0] * 1e-6,
                            bars[bar][1] * 1e-6, bars[bar][2] * 1e-6, bars[bar][3] * 1e-6);
    }
    const std::string prices = File("prices.csv", tiny);
    const ProgramRun unscaled = RunKdj({"run", prices});
    EXPECT_NE(unscaled.Err.find("--scale 10000 "), std::string::npos) << unscaled.Err;
    // Scales by 1e6 rather than by the suggested 10000, because that brings the prices back to
    // those of the six bars whose table is known.
    const ProgramRun scaled = RunKdj({"run", prices, "--scale", "1e6"});
    ASSERT_EQ(scaled.Status, 0) << scaled.Err;
    // The scaled prices must no longer draw the warning.
    EXPECT_EQ(scaled.Err, "");
    const std::vector<double> expected = KOf(SixBarTable);
    const std::vector<double> actual = KOf(scaled.Out);
    // Fatal, because the loop below indexes both columns by the expected length.
    ASSERT_EQ(actual.size(), expected.size()) << scaled.Out;
    for (std::size_t bar = 0; bar < expected.size(); ++bar) {
        // A price multiplied by 1e-6, printed, read and multiplied by 1e6 need not come back as
        // the same double, hence the small tolerance.
        EXPECT_NEAR(actual[bar], expected[bar], 1e-9) << bar;
    }
}

}  // namespace
