// A bad file stops the run: a message naming the file, line and column, exit
// status 1, and no output file, partial or whole.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "tools/kdj/tests/KdjProgram.h"

namespace {

const std::string Header = "date,open,high,low,close\n";
const std::string FirstRow = "2024-01-11,10,12,8,11\n";

// One file that must be refused, and what the refusal must say. Place is compared right behind the
// path, so line and column must match exactly, while Message may stand anywhere in standard error,
// so a case quotes just the part it is about.
struct BadFile {
    // Also the last part of the test's name, so it must be unique in the table and hold letters,
    // digits and underscores alone, as GoogleTest demands.
    const char* Name;
    std::string Text;
    const char* Place;    // after the file's path
    const char* Message;  // part of what follows
    // Arguments put behind those the test gives for each command; the default lets a case leave
    // them out.
    std::vector<std::string> Options = {};
};

// A field of 100,000 characters as a message shows it.
const std::string HugeFieldCut = "low \"" + std::string(80, 'x') + "...\" is not a number";

// Two instruments of 100 characters each as the message names them.
const std::string InstrumentsCut = "symbol \"" + std::string(80, 'b') + "...\" here, \"" + std::string(80, 'a') +
                                   "...\" on line 2 (the rows name " + std::string(80, 'a') + "..., " +
                                   std::string(80, 'b') + "...)";

// HugeFieldCut and InstrumentsCut must stay above this table, which holds pointers to their
// characters: the objects of one source file are initialised in the order they are defined. Two
// literals need care when edited. The UTF-16 text is given its length, 20 bytes for 10 characters,
// because it would otherwise end at its first zero byte. The text with control characters is split
// after \x9B because a hexadecimal escape takes in every hexadecimal digit that follows, here the
// 2 of "2J".
const BadFile BadFileCases[] = {
    {"blank_lines_only", "\n  \n\r\n", ":1: ", "the file is empty"},
    {"empty_price", Header + FirstRow + "2024-01-12,11,13,,10\n", ":3:18: ", "low \"\" is not a number"},
    {"price_with_trailing_text", Header + FirstRow + "2024-01-12,11,13 x,9,10\n", ":3:15: ", "high \"13 x\""},
    {"adjusted_close_only", "date,open,high,low,adj close\n2024-01-11,10,12,8,11\n", ":1: ", "no \"close\" column"},
    {"numbers_where_names_belong", "2024.01.11,00:00,10,12,8,11,100\n2024.01.12,00:00,10,12,8,11,100\n", ":1: ",
     "the first row holds numbers or dates where the column names belong (2024.01.11, 00:00, 10, 12, 8, 11, 100): "
     "if the file has no header, name its columns with --columns, such as --columns "
     "date,time,open,high,low,close,volume"},
    {"some_prices_missing", Header + FirstRow + "2024-01-12,11,13,null,10\n", ":3:18: ", "low \"null\" is not a number"},
    {"day_month_form_after_another_form", Header + FirstRow + "01/02/2024,11,13,9,10\n", ":3:1: ",
     "time \"01/02/2024\" is written in another form than the file's first, line 2 \"2024-01-11\""},
    {"times_out_of_order_before_a_word_for_a_price",
     Header + FirstRow + "2024-01-12,11,13,9,10\n2024-01-10,10,12,8,11\n" + std::string(20, '\n') +
         "2024-01-15,1,x,1,1\n",
     ":4:1: ", "time 2024-01-10 goes backwards"},
    // Dates: epoch numbers before 1990 or after 2100, digits of no valid
    // date-time, spreadsheet days, a weekday that is not the date's, a time of
    // day without its date.
    {"epoch_milliseconds_before_1990", "timestamp,open,high,low,close\n100000000000,10,12,8,11\n", ":2:1: ",
     "\"100000000000\" as epoch milliseconds would be 1973-03-03 09:46:40, before 1990"},
    {"epoch_seconds_after_2100", "timestamp,open,high,low,close\n5000000000,10,12,8,11\n", ":2:1: ",
     "\"5000000000\" as epoch seconds would be 2128-06-11 08:53:20, after 2100"},
    {"date_and_minute_digits_of_no_valid_time", "timestamp,open,high,low,close\n202401050960,10,12,8,11\n",
     ":2:1: ", "before 1990: a number this small is more likely another one than a time, and is refused (a date and "
     "time as one number is read when it is a valid yyyymmddhhmm"},
    {"weekday_not_the_dates", Header + "\"Monday, January 11, 2024\",10,12,8,11\n", ":2:1: ",
     "\"Monday, January 11, 2024\" is not a date: the date after the weekday is a Thursday"},
    {"time_of_day_without_a_date", "time,open,high,low,close\n09:30,10,12,8,11\n", ":2:1: ",
     "\"09:30\" is a time of day, and the date is missing"},
    // One bar per time.
    {"local_clock_repeating_an_hour",
     "time,open,high,low,close\n2024-11-03 01:00,10,12,8,11\n2024-11-03 01:30,10,12,8,11\n"
     "2024-11-03 01:00,11,13,9,10\n",
     ":4:1: ",
     "time 2024-11-03 01:00:00 goes backwards: the row before has 2024-11-03 01:30:00; a file on a local clock "
     "repeats an hour when daylight saving ends"},
    {"local_clock_repeating_an_hourly_bar",
     "time,open,high,low,close\n2024-11-03 01:00,10,12,8,11\n2024-11-03 01:00,11,13,9,10\n", ":3:1: ",
     "time 2024-11-03 01:00:00 again, with other prices than on line 2: one time is one bar; a file on a local "
     "clock repeats an hour when daylight saving ends"},
    // Where no clock repeats an hour (09:30 in January) nothing is said of one;
    // a file that names no instrument column is told how to name one.
    {"repeated_time_where_no_clock_repeats",
     "time,open,high,low,close\n2024-01-05 09:30,10,12,8,11\n2024-01-05 09:30,11,13,9,10\n", ":3:1: ",
     "one time is one bar; if the file holds several instruments, name the column that tells them apart as symbol "
     "in --columns and take one with --symbol VALUE\n"},
    {"time_back_where_no_clock_repeats",
     "time,open,high,low,close\n2024-01-05 09:00,10,12,8,11\n2024-01-05 09:30,10,12,8,11\n"
     "2024-01-05 09:15,11,13,9,10\n",
     ":4:1: ", "time 2024-01-05 09:15:00 goes backwards: the row before has 2024-01-05 09:30:00\n"},
    // One instrument per series: rows of several at one time, side by side
    // or one instrument after another.
    {"instruments_one_after_another",
     "Date,SECID,open,high,low,close\n2024-01-11,SBER,10,12,8,11\n2024-01-12,SBER,10,12,8,11\n"
     "2024-01-11,GAZP,10,12,8,11\n",
     ":4:1: ", "SECID \"GAZP\" here, \"SBER\" on line 3 (the rows name SBER, GAZP)"},
    // Rows of instruments in turn, with rising times: a value that comes back
    // after another's is a second instrument.
    {"instruments_in_turn_with_rising_times",
     "Symbol,Time,Open,High,Low,Close\nAAPL,2024-01-05 09:30:00,185,186,184,185.5\n"
     "MSFT,2024-01-05 09:30:01,370,371,369,370.5\nAAPL,2024-01-05 09:31:00,185.5,186.5,185,186\n"
     "MSFT,2024-01-05 09:31:01,370.5,372,370,371\n",
     ":4:1: ",
     "the file holds the rows of several instruments in turn: Symbol \"AAPL\" here and on line 2, \"MSFT\" on line 3 "
     "between them (the rows name AAPL, MSFT); --symbol VALUE takes one instrument's rows, such as --symbol AAPL"},
    {"contract_coming_back_after_the_next",
     "Date,Contract,Open,High,Low,Close\n2024-01-11,ESH4,10,12,8,11\n2024-01-12,ESH4,11,13,9,10\n"
     "2024-01-15,ESM4,10,11,10,10.5\n2024-01-16,ESH4,10.5,14,9.5,13\n",
     ":5:12: ", "Contract \"ESH4\" here and on line 3, \"ESM4\" on line 4 between them (the rows name ESH4, ESM4)"},
    {"instruments_of_other_zones_in_turn",
     "Symbol,Date,Open,High,Low,Close\nN225,2024-01-05 00:00:00+09:00,10,12,8,11\n"
     "SPX,2024-01-05 00:00:00-05:00,11,13,9,10\nN225,2024-01-08 00:00:00+09:00,10,11,10,10.5\n",
     ":4:1: ", "Symbol \"N225\" here and on line 2, \"SPX\" on line 3 between them"},
    // Instrument columns by the names of other sources.
    {"instruments_in_a_pair_column",
     "Pair,Time,Open,High,Low,Close\nBTCUSDT,2024-01-05 09:30,10,12,8,11\nETHUSDT,2024-01-05 09:30,1,2,0.5,1.5\n",
     ":3:9: ",
     "several instruments at one time: Pair \"ETHUSDT\" here, \"BTCUSDT\" on line 2 (the rows name BTCUSDT, "
     "ETHUSDT); --symbol VALUE takes one instrument's rows, such as --symbol BTCUSDT"},
    {"instruments_in_a_chinese_code_column",
     "\u65E5\u671F,\u8BC1\u5238\u4EE3\u7801,\u5F00\u76D8,\u6700\u9AD8,\u6700\u4F4E,\u6536\u76D8\n"
     "2024-01-11,600000,10,12,8,11\n2024-01-11,000001,1,2,0.5,1.5\n",
     ":3:1: ", "several instruments at one time: \u8BC1\u5238\u4EE3\u7801 \"000001\" here, \"600000\" on line 2"},
    {"instrument_names_cut_short",
     "date,symbol,open,high,low,close\n2024-01-11," + std::string(100, 'a') + ",10,12,8,11\n2024-01-11," +
         std::string(100, 'b') + ",10,12,8,11\n",
     ":3:1: ", InstrumentsCut.c_str()},
    // Numbers, columns and encodings.
    {"a_sep_line_against_the_header", "sep=;\n" + Header + FirstRow, ":2: ",
     "the header \"date,open,high,low,close\" is one field, its names separated by ',' where the file's columns "
     "are by semicolons (as a sep= line names them)"},
    {"utf16_without_a_byte_order_mark", std::string("d\0a\0t\0e\0,\0o\0p\0e\0n\0\n\0", 20), ":1: ",
     "as UTF-16 without a byte-order mark does: --encoding UTF-16LE reads it"},
    {"a_huge_field_cut_short", Header + FirstRow + "2024-01-12,11,13," + std::string(100000, 'x') + ",10\n",
     ":3:18: ", HugeFieldCut.c_str()},
    {"decimal_commas_unquoted_in_a_comma_file", Header + FirstRow + "2024-01-12,11,13,5,10,12\n", ":3:23: ",
     "the row has 6 fields where the header names 5: a number with a decimal comma splits in two unless it is "
     "quoted (\"13,5\")"},
    {"a_row_in_quotes_whole", Header + FirstRow + "\"2024-01-12,11,13,9,10\"\n", ":3:1: ",
     "the row \"2024-01-12,11,13,9,10\" is one field: the whole line stands in quotes"},
    {"every_row_in_another_separator", Header + "2024-01-11;10;12;8;11\n", ":2:1: ",
     "the row \"2024-01-11;10;12;8;11\" is one field"},
    {"an_empty_cell_in_blank_aligned_columns",
     "date         open   high    low  close  volume\n2024-01-11  10.00  12.00   8.00  11.00     100\n"
     "2024-01-12  11.00  13.00   9.00            100\n",
     ":3: ", "the row has 5 fields where the header names 6: in columns aligned by blanks an empty cell cannot be told"},
    {"c1_controls_and_reordering_marks_escaped", Header + FirstRow + "2024-01-12,11,13,\xC2\x9B" "2J\xE2\x80\xAE,10\n",
     ":3:18: ", "low \"\\xC2\\x9B2J\\xE2\\x80\\xAE\" is not a number"},
    {"several_instruments_in_header_rows",
     "Price,Close,Close,High,High,Low,Low,Open,Open\nTicker,AAPL,MSFT,AAPL,MSFT,AAPL,MSFT,AAPL,MSFT\nDate,,,,,,,,\n"
     "2024-01-11,11,21,12,22,8,18,10,20\n",
     ":2: ", "the header's rows name several instruments side by side (\"Ticker\" \"AAPL\", \"MSFT\")"},
    // Bounded on any input.
    {"header_of_thousands_of_columns", "date,open,high,low,close" + std::string(5000, ',') + "\n" + FirstRow, ":1: ",
     "the first row has more than 4096 columns: not a header of prices"},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of BadFile.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const BadFile& value, std::ostream* out) { *out << value.Name; }

// Joins the fixture of the other tests with a parameter, which TEST_P needs for GetParam.
class BadFiles : public KdjTest, public ::testing::WithParamInterface<BadFile> {};

// The input is the same for both commands, and so is what is expected, so neither may report a bad
// file in its own way. They share one folder: whatever the first leaves behind would fail the
// second too.
TEST_P(BadFiles, StopTheRunWithTheirPlaceAndLeaveNoOutput) {
    const std::string prices = File("prices.csv", GetParam().Text);
    for (const char* command : {"run", "live"}) {
        // A table and a chart are both asked for, so that a leftover of either shows up in the
        // folder.
        std::vector<std::string> arguments{command, prices, "--out", Path("table.csv").string(), "--chart",
                                           Path("chart.svg").string()};
        arguments.insert(arguments.end(), GetParam().Options.begin(), GetParam().Options.end());
        const ProgramRun run = RunKdj(arguments);
        EXPECT_EQ(run.Status, 1) << command;
        EXPECT_EQ(run.Out, "") << command;
        // rfind from position 0 can match only at the start, so this asks that the message begin
        // with the program, the path and the place. A warning printed ahead of it would fail the
        // test.
        EXPECT_EQ(run.Err.rfind("kdj: " + prices + GetParam().Place, 0), 0U) << command << ": " << run.Err;
        EXPECT_NE(run.Err.find(GetParam().Message), std::string::npos) << command << ": " << run.Err;
        // The whole listing is compared, not just the two output names, so a temporary file under
        // another name is caught as well.
        EXPECT_EQ(Files(), std::vector<std::string>{"prices.csv"}) << command;
    }
}

// Names each test after its case instead of its index, so that one case can be picked with a
// filter and adding a case in the middle renames no other.
INSTANTIATE_TEST_SUITE_P(Kdj, BadFiles, ::testing::ValuesIn(BadFileCases),
                         [](const ::testing::TestParamInfo<BadFile>& bad) { return std::string(bad.param.Name); });

// One path names nothing and the other is the test's own folder, which exists but is no file. The
// two fail for different reasons, so the check stops at "cannot" and leaves the rest of the
// message open.
TEST_F(KdjTest, AFileThatCannotBeReadIsNamed) {
    for (const std::string& path : {Path("missing.csv").string(), Path("").string()}) {
        const ProgramRun run = RunKdj({"run", path, "--out", Path("table.csv").string()});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.rfind("kdj: " + path + ": cannot ", 0), 0U) << run.Err;
        // No price file was made here, so the folder must be empty and not merely free of the
        // table.
        EXPECT_TRUE(Files().empty());
    }
}

// The output's name is taken by an older file, and the run fails on its input. The program may
// therefore not empty or replace that file before the run has succeeded.
TEST_F(KdjTest, AFailedRunLeavesAnEarlierOutputFileAsItWas) {
    const std::string out = File("table.csv", "an older table\n");
    // A header with no row under it is enough to make the run fail.
    const ProgramRun run = RunKdj({"run", File("prices.csv", Header), "--out", out});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(ReadText(out), "an older table\n");
}

TEST_F(KdjTest, AnOutputThatCannotBeWrittenIsNamedAndLeavesNothing) {
    // The prices are good, so the missing folder is the one thing that can stop this run. The
    // message must name the output as it was given, not the price file.
    const std::string out = Path("no-such-folder/table.csv").string();
    const ProgramRun run = RunKdj({"run", File("prices.csv", SixBars), "--out", out});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err.rfind("kdj: cannot write " + out + ": ", 0), 0U) << run.Err;
    EXPECT_EQ(Files(), std::vector<std::string>{"prices.csv"});
}

TEST_F(KdjTest, APlugInThatCannotBeLoadedIsNamed) {
    // The file exists and can be read but is plain text, so it is the loading that fails and not
    // the search for it.
    const std::string plugin = File("not-a-library.so", "text");
    const ProgramRun run = RunKdj({"--plugin", plugin, "run", File("prices.csv", SixBars)});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("kdj: cannot load plug-in " + plugin, 0), 0U) << run.Err;
}

// Covers the two ways a symbol can miss: the file has an instrument column without that value, or
// it has no such column at all.
TEST_F(KdjTest, ASymbolThatNoRowHoldsIsRefusedWithTheInstrumentsThereAre) {
    const std::string prices =
        File("prices.csv", "date,ticker,open,high,low,close\n2024-01-11,AAPL,10,12,8,11\n2024-01-11,MSFT,1,2,0,1\n");
    // The symbol differs from the file's AAPL in case alone, which must not count as a match. The
    // list of names in the message then shows the right spelling.
    const ProgramRun run = RunKdj({"run", prices, "--symbol", "aapl"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "kdj: " + prices + ": --symbol aapl: no row holds it; the rows name AAPL, MSFT\n");
    const ProgramRun none = RunKdj({"run", File("plain.csv", SixBars), "--symbol", "AAPL"});
    EXPECT_EQ(none.Status, 1);
    EXPECT_NE(none.Err.find(":1: --symbol AAPL: no column names the instrument"), std::string::npos) << none.Err;
}

// Status 2 stands for a command line that cannot be carried out, against 1 for a bad file. The
// price file is good, so the refusal can only come from the arguments.
TEST_F(KdjTest, BadCommandLinesAreUsageErrors) {
    const std::string prices = File("prices.csv", SixBars);
    // The first entry is an empty command line. The outer vector is a temporary, which the
    // range-based loop keeps alive until it ends, so the reference to each entry stays valid.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"run"},
                                               {"frobnicate", prices},
                                               {"run", prices, "--params", "9,2"},
                                               {"run", prices, "--params", "9,x,2"},
                                               {"run", prices, "--params", "9,nan,2"},
                                               {"run", prices, "--from", "-1"},
                                               {"run", prices, "--last", "0"},
                                               {"run", prices, "--last", "5"},
                                               {"run", prices, "--out", ""},
                                               {"run", prices, "--scale", "1e308"},
                                               {"sample", "--out", ""},
                                               {"run", prices, "--columns", "date,open,high,low,close,size"},
                                               {"run", prices, "--columns", "date,open,high,low"},
                                               {"run", prices, "--columns", "date,open,high,low,close,close"},
                                               {"run", prices, "--decimal", ";"},
                                               {"run", prices, "--encoding", "no-such-encoding"},
                                               {"live", "--follow", prices, "--encoding", "latin1"},
                                               {"sample", "--bars", "0"},
                                               {"sample", "--interval", "2m"}}) {
        const ProgramRun run = RunKdj(arguments);
        // The arguments are printed with each check because all the command lines share one test,
        // and a bare status would not tell which of them failed.
        EXPECT_EQ(run.Status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.Out, "") << ::testing::PrintToString(arguments);
        EXPECT_NE(run.Err, "") << ::testing::PrintToString(arguments);
    }
}

}  // namespace

namespace {

// Both readings must give rising times, or one run would stop on a time that goes backwards. Month
// first, the rows are January 2, January 3 and February 3; day first, they are February 1, March 1
// and March 2.
const std::string AmbiguousDates =
    "date,open,high,low,close\n01/02/2024,10,12,8,11\n01/03/2024,11,13,9,10\n02/03/2024,10,11,10,10.5\n";

TEST_F(KdjTest, DatesThatReadEitherWayAreReadMonthFirstWithAWarningOrDayFirstAsAsked) {
    const std::string prices = File("prices.csv", AmbiguousDates);
    const ProgramRun monthFirst = RunKdj({"run", prices});
    ASSERT_EQ(monthFirst.Status, 0) << monthFirst.Err;
    // Skips the header line and takes the ten characters of the first bar's date.
    EXPECT_EQ(monthFirst.Out.substr(monthFirst.Out.find('\n') + 1, 10), "2024-01-02");
    // Compared whole, so the doubtful date must be reported once and not once for each row.
    EXPECT_EQ(monthFirst.Err, "kdj: warning: " + prices +
                                  ": no date has a day above 12, so whether the day or the month comes first cannot "
                                  "be told (such as line 2 \"01/02/2024\"); read month first; --dayfirst reads the "
                                  "day first\n");
    const ProgramRun dayFirst = RunKdj({"run", prices, "--dayfirst"});
    ASSERT_EQ(dayFirst.Status, 0) << dayFirst.Err;
    EXPECT_EQ(dayFirst.Out.substr(dayFirst.Out.find('\n') + 1, 10), "2024-02-01");
    // Asking for an order settles the doubt, so the same file then gives no warning.
    EXPECT_EQ(dayFirst.Err, "");
}

TEST_F(KdjTest, DayFirstRefusesADateThatPutsTheMonthFirst) {
    const ProgramRun run =
        RunKdj({"run", File("prices.csv", AmbiguousDates + "03/13/2024,10,12,8,11\n"), "--dayfirst"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find(":5:1: date \"03/13/2024\" puts the day after the month, but the file is read day first "
                           "(--dayfirst)"),
              std::string::npos)
        << run.Err;
}

}  // namespace

namespace {

// /dev/zero gives bytes for as long as it is read, so the run ends only because the program stops
// at a limit of its own. The zeros hold no line break either, so a limit on the number of lines
// would not help.
TEST_F(KdjTest, AFileWithoutEndIsReadUpToTheLimitThatTheMessageNames) {
    const ProgramRun run = RunKdj({"run", "/dev/zero", "--out", Path("table.csv").string()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "kdj: /dev/zero: not a regular file, and longer than the 1 GiB that kdj reads from a pipe or "
                       "a device\n");
    EXPECT_TRUE(Files().empty());
}

// A process that touches a mapped page beyond the end of a file cut short is ended by SIGBUS. The
// program must report an error instead, at whatever moment the cut comes.
TEST_F(KdjTest, APriceFileCutShortWhileItIsReadIsAnErrorNamingItNeverASignal) {
    std::string text = "timestamp,open,high,low,close\n";
    // Each row is 22 bytes, so the file is about 8.8 MB and takes some time to read. The last
    // time, 1,723,999,940, still fits a 32-bit int, in which the sum is done.
    for (int bar = 0; bar < 400000; ++bar) {
        text += std::to_string(1700000000 + 60 * bar) + ",10,12,8,11\n";
    }
    const std::string prices = File("prices.csv", text);
    // The waits spread the cut over the run, from its very start to 40 ms in, since the speed of
    // the machine decides which of them falls into the reading.
    for (const int wait : {0, 1, 2, 5, 10, 20, 40}) {
        // Written anew each time because the turn before left a third of it.
        WriteText(prices, text);
        BackgroundKdj run({"run", prices, "--out", "/dev/null"});
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        // A third of 8,800,030 bytes is 2,933,343: the header's 30, then 133,332 whole rows and 9
        // characters of the next, so the cut falls inside a time.
        std::filesystem::resize_file(prices, text.size() / 3);
        const ProgramRun ended = run.Finish();
        // Read whole before the cut, or cut short (or cut before it was
        // opened: then its last row breaks off).
        EXPECT_TRUE(ended.Status == 0 || ended.Status == 1) << wait << " ms: " << ended.Status;
        // What follows the path is left open, because the fault found depends on how far the
        // reading had come.
        if (ended.Status == 1) {
            EXPECT_EQ(ended.Err.rfind("kdj: " + prices + ":", 0), 0U) << ended.Err;
        }
    }
}

TEST_F(KdjTest, WithoutItsOwnLocationKdjAsksForThePlugInRatherThanLookInTheCurrentFolder) {
    // /proc hidden in a mount namespace of its own, as root can make one.
    if (geteuid() != 0 || std::system("unshare --mount true 2>/dev/null") != 0) {
        // Skipped and not failed, since the test can say nothing where no mount namespace can be
        // made.
        GTEST_SKIP() << "needs root and unshare";
    }
    const std::string prices = File("prices.csv", SixBars);
    // Runs kdj with an empty /proc, in a folder that holds a copy of the plug-in as bait: loading
    // that copy would make the run succeed. The private propagation keeps the mount from reaching
    // the rest of the system. In the script "-" fills $0, so the folder, the plug-in and the
    // program are $1 to $3, and exec hands the program's own status back. The command is pasted
    // into the script, so the shell splits it into words.
    const auto withoutProc = [&](const std::string& command) {
        return RunProgram("unshare", {"--mount", "--propagation", "private", "sh", "-c",
                                      "mount -t tmpfs none /proc && cd \"$1\" && cp \"$2\" KDJ.so && exec \"$3\" " +
                                          command,
                                      "-", Path("").string(),
                                      (std::filesystem::path(KDJ_PROGRAM).parent_path() / "KDJ.so").string(),
                                      KDJ_PROGRAM});
    };
    // A trial with a command that reads no prices. If even this fails without /proc, the failure
    // of the next run would prove nothing about the search for the plug-in.
    const ProgramRun version = withoutProc("--version");
    if (version.Status != 0 || !version.Err.empty()) {
        GTEST_SKIP() << "this build's runtime needs /proc (a sanitizer's): " << version.Err.substr(0, 200);
    }
    // The name is relative because the script has changed into the test's folder.
    const ProgramRun run = withoutProc("run prices.csv");
    // Status 2 and not 1: the cure is another command line, one with --plugin.
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "kdj: cannot find the plug-in beside the program: the system does not tell where the program "
                       "is (/proc/self/exe cannot be read); name the plug-in's file with --plugin FILE\n");
}

}  // namespace

namespace {

// Runs the same calculation under one limit after another, so that memory gives out at different
// points of the program. Each run must either succeed or fail with one plain message.
TEST_F(KdjTest, RunningOutOfMemoryIsSaidInWordsAtAnyLimit) {
    std::string text = "timestamp,open,high,low,close\n";
    for (int bar = 0; bar < 200000; ++bar) {
        text += std::to_string(1700000000 + 60 * bar) + ",10,12,8,11\n";
    }
    const std::string prices = File("prices.csv", text);
    const auto limited = [&](int kilobytes, const std::vector<std::string>& arguments) {
        // With sh -c the first word after the script is $0, here the limit, and "$@" holds the
        // rest, the program and its arguments. ulimit -v counts KiB of address space, and exec
        // keeps the limit for the program that takes the shell's place.
        std::vector<std::string> words{"-c", "ulimit -v \"$0\" && exec \"$@\"", std::to_string(kilobytes), KDJ_PROGRAM};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return RunProgram("sh", words);
    };
    int tried = 0;
    // Nine limits, from 60,000 to 300,000 KiB in steps of 30,000.
    for (int kilobytes = 60000; kilobytes <= 300000; kilobytes += 30000) {
        // A sanitizer's shadow memory, or the libraries, may not fit at all.
        if (limited(kilobytes, {"--version"}).Status != 0) {
            continue;
        }
        // Counts the limits under which the program starts at all, for the check after the loop.
        ++tried;
        const ProgramRun run = limited(kilobytes, {"run", prices, "--out", "/dev/null"});
        // A crash or an exception that nobody catches would give another status, so allowing 0 and
        // 1 alone rules both out.
        EXPECT_TRUE(run.Status == 0 || run.Status == 1) << kilobytes << " KiB: " << run.Status << " " << run.Err;
        if (run.Status == 1) {
            EXPECT_EQ(run.Err.rfind("kdj: ", 0), 0U) << run.Err;
            // The name of the C++ exception must not reach the user.
            EXPECT_EQ(run.Err.find("bad_alloc"), std::string::npos) << run.Err;
            // One line break means one message: nothing may be reported twice as the failure
            // passes up through the program.
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        }
    }
    // Without this the test would pass although the loop had checked nothing.
    if (tried == 0) {
        GTEST_SKIP() << "kdj does not start under any of the limits (a sanitizer's build)";
    }
}

}  // namespace
