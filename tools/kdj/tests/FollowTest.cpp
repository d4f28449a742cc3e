// kdj live --follow: a price file that another program writes while kdj
// watches it, each bar's row written as the bar closes.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/kdj/tests/KdjProgram.h"

namespace {

const std::string Header = "date,open,high,low,close,volume\n";

// The line of one bar of the six, from the plain file.
std::string Bar(std::size_t bar) {
    std::string rows = SixBars;
    std::size_t at = rows.find('\n');
    for (std::size_t skipped = 0; skipped < bar; ++skipped) {
        at = rows.find('\n', at + 1);
    }
    return rows.substr(at + 1, rows.find('\n', at + 1) - at);
}

// The line of one bar of the six bars' table.
std::string TableLine(std::size_t bar) {
    const std::string table = SixBarTable;
    std::size_t at = table.find('\n');
    for (std::size_t skipped = 0; skipped < bar; ++skipped) {
        at = table.find('\n', at + 1);
    }
    return table.substr(at + 1, table.find('\n', at + 1) - at);
}

// As a writer adds rows: never truncating the file on the way.
void Append(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// As a writer replaces a file whole.
void Replace(const std::filesystem::path& path, const std::string& text) {
    WriteText(path.string() + ".new", text);
    std::filesystem::rename(path.string() + ".new", path);
}

TEST_F(KdjTest, FollowWritesEachBarsRowAsTheBarClosesUntilInterrupted) {
    // The second bar first arrives with another close, then its row is
    // rewritten: a changed last row is an update of the bar still forming.
    const std::string prices = File("feed.csv", Header + Bar(0) + "2024-01-12,11,13,9,12,100\n");
    BackgroundKdj kdj({"live", "--follow", prices});
    ASSERT_TRUE(kdj.WaitForOutput(TableLine(0)));
    Replace(prices, Header + Bar(0) + Bar(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Append(prices, Bar(2));
    ASSERT_TRUE(kdj.WaitForOutput(TableLine(1)));
    // Rows may come several at once, and a line only once it is complete.
    Append(prices, Bar(3) + Bar(4) + Bar(5).substr(0, 12));
    ASSERT_TRUE(kdj.WaitForOutput(TableLine(3)));
    Append(prices, Bar(5).substr(12));
    ASSERT_TRUE(kdj.WaitForOutput(TableLine(4)));
    const ProgramRun run = kdj.Interrupt();
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The last bar is still forming when kdj stops.
    const std::string table = SixBarTable;
    EXPECT_EQ(run.Out, table.substr(0, table.size() - TableLine(5).size()));
    EXPECT_NE(run.Err.find("6 bars, 5 updates"), std::string::npos) << run.Err;
}

TEST_F(KdjTest, FollowTakesARowWithTheFormingBarsTimeAsAnUpdateOfThatBar) {
    // A writer that appends each update of the forming bar as a row of its
    // own: in the file before kdj starts, and while it watches.
    const std::string prices = File("feed.csv", Header + Bar(0) + "2024-01-12,11,13,9,12,100\n" + Bar(1));
    BackgroundKdj kdj({"live", "--follow", prices});
    ASSERT_TRUE(kdj.WaitForOutput(TableLine(0)));
    Append(prices, "2024-01-15,10,11,10,11,100\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Append(prices, Bar(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Append(prices, Bar(3));
    ASSERT_TRUE(kdj.WaitForOutput(TableLine(2)));
    const ProgramRun run = kdj.Interrupt();
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "date,K,D,J,Ref1,Ref2\n" + TableLine(0) + TableLine(1) + TableLine(2));
    EXPECT_NE(run.Err.find("4 bars, 3 updates"), std::string::npos) << run.Err;
}

TEST_F(KdjTest, FollowTakesNoOtherInstrumentsRowAsAnUpdate) {
    const std::string prices = File("feed.csv", "date,symbol,open,high,low,close\n2024-01-11,AAPL,10,12,8,11\n"
                                                "2024-01-11,MSFT,11,13,9,10\n");
    const ProgramRun run = BackgroundKdj({"live", "--follow", prices}).Finish();
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find(prices + ":3:1: the file holds the rows of several instruments at one time"),
              std::string::npos)
        << run.Err;
    BackgroundKdj one({"live", "--follow", prices, "--symbol", "MSFT", "--params", "1,1,1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Append(prices, "2024-01-12,AAPL,10,12,8,11\n2024-01-12,MSFT,11,13,9,10\n");
    EXPECT_TRUE(one.WaitForOutput("date,K,D,J,Ref1,Ref2\n2024-01-11,25,25,25,20,80\n"));
    EXPECT_EQ(one.Interrupt().Status, 0);
}

// The bytes a process has read so far.
std::uintmax_t BytesRead(int process) {
    std::ifstream io("/proc/" + std::to_string(process) + "/io");
    std::string name;
    std::uintmax_t bytes = 0;
    while (io >> name >> bytes && name != "rchar:") {
    }
    return bytes;
}

TEST_F(KdjTest, FollowReadsOtherInstrumentsRowsOnce) {
    // A feed of two instruments, where kdj takes one: the rows that arrive
    // for the other are read as they come, not again at every look.
    const std::string prices = File("feed.csv", "date,symbol,open,high,low,close\n2024-01-11,MSFT,11,13,9,10\n"
                                                "2024-01-12,MSFT,11,13,9,12\n");
    BackgroundKdj kdj({"live", "--follow", prices, "--symbol", "MSFT", "--params", "1,1,1"});
    ASSERT_TRUE(kdj.WaitForOutput("2024-01-11,25,25,25,20,80\n"));
    const std::uintmax_t before = BytesRead(kdj.Process());
    std::string others;
    for (int row = 0; row < 20'000; ++row) {
        others += "2024-01-12,AAPL,10,12,8,11\n";
    }
    constexpr int Appends = 10;
    for (int append = 0; append < Appends; ++append) {
        Append(prices, others);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The other instrument's forming bar rewritten shorter as a row is
    // added: the rows are read on from its line, not from where it ended.
    const std::string text = ReadText(prices);
    Replace(prices, text.substr(0, text.size() - std::string("2024-01-12,AAPL,10,12,8,11\n").size()) +
                        "2024-01-12,AAPL,10,12,8,9\n2024-01-15,MSFT,11,13,9,10\n");
    ASSERT_TRUE(kdj.WaitForOutput("2024-01-12,75,75,75,20,80\n"));
    // Read again from the row taken last, the looks would read about five
    // times as much.
    EXPECT_LT(BytesRead(kdj.Process()) - before, 2 * Appends * others.size());
    const ProgramRun run = kdj.Interrupt();
    EXPECT_EQ(run.Status, 0) << run.Err;
}

TEST_F(KdjTest, FollowWritesWhatRunWouldOfTheRowsAsTheyArrive) {
    struct Case {
        std::string Name;
        std::string Start;                 // the file as kdj starts
        std::vector<std::string> Arrive;   // rows appended one by one
        std::string Table;                 // empty: run's table of the whole file without the bar still forming
    };
    const std::string dates = "timestamp,open,high,low,close\n2024-01-03,10,12,8,11\n2024-01-04,10,12,8,11\n";
    for (const Case& test : std::vector<Case>{
             // One bar at midnight says nothing: the times are decided as the
             // first bar closes.
             {"a feed that starts at midnight", "timestamp,open,high,low,close\n2024-01-05 00:00:00,10,12,8,11\n",
              {"2024-01-05 00:01:00,11,13,9,10\n", "2024-01-05 00:02:00,10,11,10,10.5\n",
               "2024-01-05 00:03:00,10.5,14,9.5,13\n"},
              ""},
             // The header is written; the first bar off midnight and every one
             // after it keep their times.
             {"a table of dates that a bar off midnight joins", dates,
              {"2024-01-05 09:30:00,10,12,8,11\n", "2024-01-08,10,12,8,11\n", "2024-01-09,10,12,8,11\n"},
              "date,K,D,J,Ref1,Ref2\n2024-01-03,75,75,75,20,80\n2024-01-04,75,75,75,20,80\n"
              "2024-01-05 09:30:00,75,75,75,20,80\n2024-01-08 00:00:00,75,75,75,20,80\n"},
             // A lone CR ends a line; one at the end may be half a CRLF until
             // the next look.
             {"CR line ends", "Date,Open,High,Low,Close\r2024-01-11,10,12,8,11\r2024-01-12,11,13,9,10\r",
              {"2024-01-15,10,11,10,10.5\r", "2024-01-16,10.5,14,9.5,13\r"},
              ""},
             {"CRLF line ends written a byte at a time",
              "Date,Open,High,Low,Close\r\n2024-01-11,10,12,8,11\r\n2024-01-12,11,13,9,10\r",
              {"\n", "2024-01-15,10,11,10,10.5\r", "\n"},
              ""},
         }) {
        SCOPED_TRACE(test.Name);
        const std::string prices = File("feed.csv", test.Start);
        BackgroundKdj kdj({"live", "--follow", prices, "--params", "1,1,1"});
        std::string whole = test.Start;
        for (const std::string& row : test.Arrive) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Append(prices, row);
            whole += row;
        }
        std::string table = test.Table;
        if (table.empty()) {
            table = RunKdj({"run", File("whole.csv", whole), "--params", "1,1,1"}).Out;
            table.erase(table.rfind('\n', table.size() - 2) + 1);
        }
        ASSERT_TRUE(kdj.WaitForOutput(table)) << ReadText(prices);
        const ProgramRun run = kdj.Interrupt();
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, table);
    }
}

TEST_F(KdjTest, FollowWaitsForAFileWithoutRowsYet) {
    const std::string prices = File("feed.csv", "");
    BackgroundKdj kdj({"live", "--follow", prices, "--params", "3,2,2"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Append(prices, Header);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Append(prices, Bar(0) + Bar(1));
    ASSERT_TRUE(kdj.WaitForOutput("\n2024-01-11,75,75,75,20,80\n"));
    EXPECT_EQ(kdj.Interrupt().Status, 0);
}

// As log rotation does: the file renamed away, another made in its place.
void Rotate(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::rename(path, path.string() + ".1");
    WriteText(path, text);
}

// As a writer that cuts the file and writes it again, in place.
void Rewrite(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(KdjTest, FollowGoesOnInAReplacedFileOnlyWhileItHoldsTheRowsRead) {
    const std::string written = Header + Bar(0) + Bar(1) + Bar(2);
    const std::string rewritten = Header + Bar(0) + "2024-01-12,11,13,9,12,100\n";
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };
    struct Case {
        std::string Name;
        std::function<void(const std::filesystem::path&)> Change;
        std::string Message;  // empty: kdj goes on
        std::size_t Closed = 1;  // the bars whose rows are written, before the fault or before kdj is interrupted
    };
    for (const Case& test : std::vector<Case>{
             {"rotated, another file in its place",
              [](const auto& path) {
                  Rotate(path, Header + "2024-02-01,10,12,8,11,100\n2024-02-02,11,13,9,10,100\n");
              },
              ":2: the file was replaced by another, which differs from the rows read here"},
             {"replaced by a file of the header alone", [](const auto& path) { Replace(path, Header); },
              ":3: the file was replaced by a shorter one, which ends before the last row read"},
             {"renamed away, nothing in its place",
              [](const auto& path) { std::filesystem::rename(path, path.string() + ".1"); },
              ":3: the file was removed or renamed, and no other put in its place"},
             {"cut short in place", [](const auto& path) { Rewrite(path, Header); },
              ":3: the file was cut short before its last row"},
             {"cut short in place and written again with other rows",
              [](const auto& path) { Rewrite(path, Header + "2024-01-11,10,12,8,12,100\n2024-01-12,1,1,1,1\n"); },
              ":2: the file was cut short and written again, differing from the rows read here"},
             // The second bar closes in the look that finds the fault.
             {"rows out of order",
              [&](const auto& path) { Replace(path, written + "2024-01-10,10,12,8,11,100\n"); },
              ":5:1: time 2024-01-10 goes backwards", 2},
             {"rotated, the same rows in its place with the last rewritten",
              [&](const auto& path) {
                  Rotate(path, rewritten);
                  pause();
                  Replace(path, written);
              },
              "", 2},
             {"cut short in place to rewrite the last row",
              [&](const auto& path) {
                  Rewrite(path, Header + Bar(0) + "2024-01-12,11,13,9,12\n");
                  pause();
                  Rewrite(path, written);
              },
              "", 2},
             {"copied in place, the copy catching up within the second",
              [&](const auto& path) {
                  std::filesystem::remove(path);
                  Append(path, Header);
                  pause();
                  Append(path, Bar(0) + Bar(1).substr(0, 10));
                  pause();
                  Append(path, Bar(1).substr(10) + Bar(2));
              },
              "", 2},
         }) {
        SCOPED_TRACE(test.Name);
        const std::string prices = File("feed.csv", Header + Bar(0) + Bar(1));
        BackgroundKdj kdj({"live", "--follow", prices});
        ASSERT_TRUE(kdj.WaitForOutput(TableLine(0)));
        test.Change(prices);
        std::string table = "date,K,D,J,Ref1,Ref2\n";
        for (std::size_t bar = 0; bar < test.Closed; ++bar) {
            table += TableLine(bar);
        }
        if (test.Message.empty()) {
            ASSERT_TRUE(kdj.WaitForOutput(table));
        }
        const ProgramRun run = test.Message.empty() ? kdj.Interrupt() : kdj.Finish();
        EXPECT_EQ(run.Status, test.Message.empty() ? 0 : 1) << run.Err;
        EXPECT_NE(run.Err.find(prices + test.Message), std::string::npos) << run.Err;
        // The rows written before the fault stand whole.
        EXPECT_EQ(run.Out, table);
    }
}

TEST_F(KdjTest, FollowRefusesAnAppendedRowAsRunRefusesItInTheWholeFile) {
    const std::string instruments = "date,symbol,open,high,low,close\n2024-01-11,A,10,12,8,11\n"
                                    "2024-01-12,B,11,13,9,10\n";
    struct Case {
        std::string Name;
        std::string Row;
        std::string Says = "";  // part of the message, where the case is about its place
        std::string Start = Header + Bar(0) + Bar(1);
        std::vector<std::string> Options = {};
    };
    for (const Case& test : std::vector<Case>{
             {"a byte that is not UTF-8", "2024-01-15,10,12,8,\xFF" "11,100\n", ":4: the file is not UTF-8"},
             {"one on a line that CRs end", "2024-01-15,10,12,8,11\r2024-01-16,10,12,8,\xC3(\r",
              ":5: the file is not UTF-8", "date,open,high,low,close\r2024-01-11,10,12,8,11\r2024-01-12,11,13,9,10\r"},
             {"more fields than the header names", "2024-01-15,10,12,8,11,100,5\n"},
             {"a row that ends before its close", "2024-01-15,10,12,8\n"},
             {"a number beyond the largest", "2024-01-15,10,12,8,1e400,100\n"},
             {"a control character in a number", "2024-01-15,10,12,8,11\x01,100\n"},
             {"the whole row in quotes", "\"2024-01-15,10,12,8,11,100\"\n"},
             {"the day first in a file read month first", "13/01/2024,10,12,8,11,100\n"},
             // A decision the first rows made, contradicted by a later row:
             // the message names both lines.
             {"a time of another form", "01/15/2024,10,12,8,11,100\n",
              ":4:1: time \"01/15/2024\" is written in another form than the file's first, line 2 \"2024-01-11\""},
             {"a decimal comma after a decimal point", "2024-01-16,10,12,8,\"10,5\",100\n",
              ":5:20: close \"10,5\" is not a number with the file's decimal point (as line 4 \"10.5\" shows)",
              Header + Bar(0) + Bar(1) + Bar(2)},
             {"the month first after the day first", "01/15/2024,10,12,8,11\n",
              ":4:1: date \"01/15/2024\" puts the day after the month, but the file is read day first (as line 2 "
              "\"13/01/2024\" shows)",
              "date,open,high,low,close\n13/01/2024,10,12,8,11\n14/01/2024,11,13,9,10\n"},
             // Whole numbers before it: the notation is still open.
             {"a price that reads as 32nds and as thousands", "2024-01-15,10'175,12,8,11,100\n",
              ":4:12: open \"10'175\" reads as points and 32nds, 10.546875, or as thousands grouped by an "
              "apostrophe, 10175, and no price of the file shows which"},
             {"a time that goes backwards", "2024-01-10,10,12,8,11,100\n"},
             {"a price beyond the largest number once scaled", "2024-01-15,10,1e300,8,11,100\n", "",
              Header + Bar(0) + Bar(1), {"--scale", "1e10"}},
             {"an instrument that comes back after another's rows", "2024-01-15,A,10,12,8,11\n",
              ":4:12: the file holds the rows of several instruments in turn", instruments},
             {"two instruments at one time", "2024-01-12,C,10,12,8,11\n",
              ":4:1: the file holds the rows of several instruments at one time: symbol \"C\" here, \"B\" on line 3 "
              "(the rows name A, B, C)",
              instruments},
         }) {
        SCOPED_TRACE(test.Name);
        const std::string prices = File("feed.csv", test.Start);
        std::vector<std::string> follow{"live", "--follow", prices};
        follow.insert(follow.end(), test.Options.begin(), test.Options.end());
        BackgroundKdj kdj(follow);
        ASSERT_TRUE(kdj.WaitForOutput("date,K,D,J,Ref1,Ref2\n"));
        Append(prices, test.Row);
        const ProgramRun followed = kdj.Finish();
        std::vector<std::string> run{"run", prices};
        run.insert(run.end(), test.Options.begin(), test.Options.end());
        const ProgramRun whole = RunKdj(run);
        EXPECT_NE(whole.Status, 0);
        EXPECT_NE(whole.Err.find(prices + test.Says), std::string::npos) << whole.Err;
        EXPECT_EQ(followed.Status, whole.Status);
        EXPECT_EQ(followed.Err, whole.Err);
    }
}

// The first rows decide the prices are in 32nds, with a note; a later
// decimal price is refused, naming the line that decided, as in the file
// read whole.
TEST_F(KdjTest, FollowRefusesADecimalPriceAfterPricesIn32nds) {
    const std::string prices = File("feed.csv", "date,open,high,low,close\n2024-01-11,112-08,112-21+,111-30,112-02\n"
                                                "2024-01-12,112-02,112-16,111-28+,112-12\n");
    BackgroundKdj kdj({"live", "--follow", prices});
    ASSERT_TRUE(kdj.WaitForOutput("date,K,D,J,Ref1,Ref2\n"));
    Append(prices, "2024-01-15,112.5,113-01,111-30,112-02\n");
    const ProgramRun followed = kdj.Finish();
    const std::string refusal = "kdj: " + prices +
                                ":4:12: open \"112.5\" is written in decimal numbers, but the file's prices are points "
                                "and 32nds (as line 2 \"112-08\" shows)\n";
    EXPECT_EQ(followed.Err,
              "kdj: note: " + prices + ": the prices are points and 32nds (line 2 \"112-08\" is 112.25)\n" + refusal);
    EXPECT_EQ(RunKdj({"run", prices}).Err, refusal);
}

// Where the first rows leave the order of day and month open, a later row
// that needs it is refused, naming what the rows before it showed; the file
// read whole is read by all its rows.
TEST_F(KdjTest, FollowRefusesARowThatNeedsTheOrderTheRowsBeforeItLeftOpen) {
    const std::string header = "date,open,high,low,close\n";
    for (const auto& [start, row, says] : std::vector<std::array<std::string, 3>>{
             {"01/02/2024,10,12,8,11\n02/02/2024,11,13,9,10\n", "13/02/2024,10,11,10,10.5\n",
              ":4:1: date \"13/02/2024\" puts the day before the month, but the file is read month first (since the "
              "earlier dates read either way, such as line 2 \"01/02/2024\")"},
             {"01/01/2024,10,12,8,11\n02/02/2024,11,13,9,10\n", "02/03/2024,10,11,10,10.5\n",
              ":4:1: date \"02/03/2024\" may put the day or the month first, and no date before it, from line 2 "
              "\"01/01/2024\" on, tells which; --dayfirst puts the day first"},
         }) {
        SCOPED_TRACE(row);
        const std::string prices = File("feed.csv", header + start);
        BackgroundKdj kdj({"live", "--follow", prices});
        ASSERT_TRUE(kdj.WaitForOutput("date,K,D,J,Ref1,Ref2\n"));
        Append(prices, row);
        const ProgramRun followed = kdj.Finish();
        EXPECT_NE(followed.Status, 0);
        EXPECT_NE(followed.Err.find(prices + says), std::string::npos) << followed.Err;
        const ProgramRun whole = RunKdj({"run", prices});
        EXPECT_EQ(whole.Status, 0) << whole.Err;
    }
}

// Dates read year first, or ten digits read as dates and times, as the first
// rows show them: a later row that is none is refused naming the row that
// showed it. The whole file, read by all its rows, is refused too.
TEST_F(KdjTest, FollowRefusesALaterTimeOfNoneOfTheFormTheFirstRowsShowed) {
    for (const auto& [start, row, says] : std::vector<std::array<std::string, 3>>{
             {"date,open,high,low,close\n24-01-05,10,12,8,11\n24-01-08,11,13,9,10\n", "24-13-05,10,11,10,10.5\n",
              ":4:1: \"24-13-05\" is not a date, a time or epoch seconds with the year first, as the file's dates are "
              "read (as the dates from line 2 \"24-01-05\" on show)"},
             {"Date,Open,High,Low,Close\n2401080930,10,12,8,11\n2401080931,11,13,9,10\n", "2401081060,10,11,10,10.5\n",
              ":4:1: time \"2401081060\" is no date and time of ten digits, yymmddhhmm, as the file's times are (as "
              "line 2 \"2401080930\" shows)"},
         }) {
        SCOPED_TRACE(row);
        const std::string prices = File("feed.csv", start);
        BackgroundKdj kdj({"live", "--follow", prices});
        ASSERT_TRUE(kdj.WaitForOutput(",K,D,J,Ref1,Ref2\n"));
        Append(prices, row);
        const ProgramRun followed = kdj.Finish();
        EXPECT_NE(followed.Status, 0);
        EXPECT_NE(followed.Err.find(prices + says), std::string::npos) << followed.Err;
        const ProgramRun whole = RunKdj({"run", prices});
        EXPECT_NE(whole.Err.find(prices + ":4:1: "), std::string::npos) << whole.Err;
    }
}

TEST_F(KdjTest, FollowWarnsOfTheFirstImpossibleBarThatClosesAsRunDoes) {
    const std::string prices = File("feed.csv", Header + Bar(0) + Bar(1));
    BackgroundKdj kdj({"live", "--follow", prices});
    ASSERT_TRUE(kdj.WaitForOutput(TableLine(0)));
    Append(prices, Bar(2) + "2024-01-16,10,2,8,11,100\n2024-01-17,10,1,8,11,100\n" + Bar(5));
    ASSERT_TRUE(kdj.WaitForOutput("\n2024-01-17,"));
    const ProgramRun followed = kdj.Interrupt();
    EXPECT_EQ(followed.Status, 0) << followed.Err;
    const std::string warning = "kdj: warning: " + prices + ":5: its high 2 is below its low 8";
    EXPECT_NE(RunKdj({"run", prices}).Err.find(warning), std::string::npos);
    EXPECT_NE(followed.Err.find(warning + "; the plug-in takes such bars as they stand\n"), std::string::npos)
        << followed.Err;
    EXPECT_EQ(followed.Err.find("its high 1"), std::string::npos) << followed.Err;
}

TEST_F(KdjTest, FollowJudgesAnUndecidedDecimalMarkAsRunDoes) {
    // Yen prices separated by semicolons: with the decimal comma a high of
    // 1.01 lies below a low of 998, so the rows are read with the point.
    const std::string rows = "Date;Open;High;Low;Close\n2024-01-11;1,006;1,010;998;1,002\n"
                             "2024-01-12;1,002;1,015;1,001;1,012\n2024-01-15;1,012;1,020;1,005;1,010\n";
    const std::string prices = File("yen.csv", rows);
    const std::string table = RunKdj({"run", prices, "--decimal", "."}).Out;
    BackgroundKdj kdj({"live", "--follow", prices});
    ASSERT_TRUE(kdj.WaitForOutput(table.substr(0, table.rfind("2024-01-15"))));
    const ProgramRun run = kdj.Interrupt();
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("and with the decimal comma line 2: its high 1.01 is below its low 998: read with the "
                           "decimal point (--decimal .)"),
              std::string::npos)
        << run.Err;
}

TEST_F(KdjTest, FollowRefusesAFileThatCannotBeFollowed) {
    for (const auto& [prices, message] : std::vector<std::pair<std::string, std::string>>{
             {"/dev/zero", "/dev/zero: not a regular file: --follow watches a file that another program adds rows"},
             {Path("missing.csv").string(), "missing.csv: cannot read: No such file or directory"}}) {
        const ProgramRun run = RunKdj({"live", "--follow", prices});
        EXPECT_EQ(run.Status, 1) << prices;
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    }
}

TEST_F(KdjTest, FollowWritesToStandardOutputOnly) {
    const std::string prices = File("feed.csv", SixBars);
    const ProgramRun run = RunKdj({"live", "--follow", prices, "--out", Path("t.csv").string()});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("--follow writes its rows to standard output only"), std::string::npos) << run.Err;
}

}  // namespace
