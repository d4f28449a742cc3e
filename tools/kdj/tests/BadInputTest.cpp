// A bad file stops the run: a message naming the file, line and column, exit
// status 1, and no output file, partial or whole.

#include <string>

#include "tools/kdj/tests/KdjProgram.h"

namespace {

const std::string Header = "date,open,high,low,close\n";
const std::string FirstRow = "2024-01-11,10,12,8,11\n";

struct BadFile {
    const char* Name;
    std::string Text;
    const char* Place;    // after the file's path
    const char* Message;  // part of what follows
};

const BadFile BadFileCases[] = {
    {"empty", "", ":1: ", "the file is empty"},
    {"blank_lines_only", "\n  \n\r\n", ":1: ", "the file is empty"},
    {"header_only", Header, ":2: ", "no price rows after the header"},
    {"no_close_column", "date,open,high,low\n2024-01-11,10,12,8\n", ":1: ", "no \"close\" column"},
    {"no_time_column", "day,open,high,low,close\n11,10,12,8,11\n", ":1: ", "no date, time or timestamp column"},
    {"word_for_a_price", Header + FirstRow + "2024-01-12,11,13,abc,10\n", ":3:18: ", "low \"abc\" is not a number"},
    {"empty_price", Header + FirstRow + "2024-01-12,11,13,,10\n", ":3:18: ", "low \"\" is not a number"},
    {"not_a_finite_price", Header + FirstRow + "2024-01-12,11,13,9,inf\n", ":3:20: ", "close \"inf\" is not a number"},
    {"price_with_trailing_text", Header + FirstRow + "2024-01-12,11,13 x,9,10\n", ":3:15: ", "high \"13 x\""},
    {"impossible_date", Header + FirstRow + "2024-02-30,11,13,9,10\n", ":3:1: ", "\"2024-02-30\" is not a date"},
    {"time_going_backwards", Header + FirstRow + "2024-01-12,11,13,9,10\n2024-01-10,11,13,9,10\n",
     ":4:1: ", "time 2024-01-10 goes backwards: the row before has 2024-01-12"},
    {"short_row", Header + FirstRow + "2024-01-12,11,13\n", ":3:17: ", "the row ends before its low field"},
    {"unclosed_quote", Header + FirstRow + "2024-01-12,\"11,13,9,10\n", ":3:12: ", "quoted field is never closed"},
    {"day_and_month_both_ways", Header + "13/01/2024,10,12,8,11\n01/14/2024,10,12,8,11\n",
     ":3:1: ", "puts the day after the month"},
};

void PrintTo(const BadFile& value, std::ostream* out) { *out << value.Name; }

class BadFiles : public KdjTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, StopTheRunWithTheirPlaceAndLeaveNoOutput) {
    const std::string prices = File("prices.csv", GetParam().Text);
    for (const char* command : {"run", "live"}) {
        const ProgramRun run =
            RunKdj({command, prices, "--out", Path("table.csv").string(), "--chart", Path("chart.svg").string()});
        EXPECT_EQ(run.Status, 1) << command;
        EXPECT_EQ(run.Out, "") << command;
        EXPECT_EQ(run.Err.rfind("kdj: " + prices + GetParam().Place, 0), 0U) << command << ": " << run.Err;
        EXPECT_NE(run.Err.find(GetParam().Message), std::string::npos) << command << ": " << run.Err;
        EXPECT_EQ(Files(), std::vector<std::string>{"prices.csv"}) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(Kdj, BadFiles, ::testing::ValuesIn(BadFileCases),
                         [](const ::testing::TestParamInfo<BadFile>& bad) { return std::string(bad.param.Name); });

TEST_F(KdjTest, AFileThatCannotBeReadIsNamed) {
    for (const std::string& path : {Path("missing.csv").string(), Path("").string()}) {
        const ProgramRun run = RunKdj({"run", path, "--out", Path("table.csv").string()});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.rfind("kdj: " + path + ": cannot ", 0), 0U) << run.Err;
        EXPECT_TRUE(Files().empty());
    }
}

TEST_F(KdjTest, AFailedRunLeavesAnEarlierOutputFileAsItWas) {
    const std::string out = File("table.csv", "an older table\n");
    const ProgramRun run = RunKdj({"run", File("prices.csv", Header), "--out", out});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ReadText(out), "an older table\n");
}

TEST_F(KdjTest, AnOutputThatCannotBeWrittenIsNamedAndLeavesNothing) {
    const std::string out = Path("no-such-folder/table.csv").string();
    const ProgramRun run = RunKdj({"run", File("prices.csv", SixBars), "--out", out});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err.rfind("kdj: cannot write " + out + ": ", 0), 0U) << run.Err;
    EXPECT_EQ(Files(), std::vector<std::string>{"prices.csv"});
}

TEST_F(KdjTest, APlugInThatCannotBeLoadedIsNamed) {
    const std::string plugin = File("not-a-library.so", "text");
    const ProgramRun run = RunKdj({"--plugin", plugin, "run", File("prices.csv", SixBars)});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("kdj: cannot load plug-in " + plugin, 0), 0U) << run.Err;
}

TEST_F(KdjTest, BadCommandLinesAreUsageErrors) {
    const std::string prices = File("prices.csv", SixBars);
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"run"},
                                               {"frobnicate", prices},
                                               {"run", prices, "--params", "9,2"},
                                               {"run", prices, "--params", "9,x,2"},
                                               {"run", prices, "--params", "9,nan,2"},
                                               {"run", prices, "--from", "-1"},
                                               {"run", prices, "--last", "0"},
                                               {"sample", "--bars", "0"}}) {
        const ProgramRun run = RunKdj(arguments);
        EXPECT_EQ(run.Status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.Out, "") << ::testing::PrintToString(arguments);
        EXPECT_NE(run.Err, "") << ::testing::PrintToString(arguments);
    }
}

}  // namespace
