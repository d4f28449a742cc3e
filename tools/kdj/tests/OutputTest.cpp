// Where the table and the chart go: files replaced whole (and nothing else
// left, even when the run is killed), standard output, PNG as well as SVG,
// rounding for reading; never over what kdj reads or runs.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kdj/output/OutputTable.h"
#include "kdj/output/Progress.h"
#include "kdj/output/RemovedOnSignal.h"
#include "kdj/output/TableStream.h"
#include "price_reader/text_forms/Timestamp.h"
#include "tools/kdj/tests/KdjProgram.h"

namespace kdj_cli {
namespace {

TEST_F(KdjTest, OutWritesTheTableToAFileAndReplacesAnOldOne) {
    const std::string prices = File("prices.csv", SixBars);
    const std::string out = File("table.csv", "an older table\n");
    const ProgramRun run = RunKdj({"run", prices, "--out", out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadText(out), SixBarTable);
    // The listing would show a temporary file left beside the target.
    EXPECT_EQ(Files(), (std::vector<std::string>{"prices.csv", "table.csv"}));
}

// Replacing a file by renaming a new one over it would turn a link into a plain file and a device
// into a regular one. Here the link has to stay, and what it leads to gets the content.
TEST_F(KdjTest, OutputsGoThroughLinksAndIntoDevices) {
    const std::string table = File("table.csv", "an older table\n");
    // A relative link counts from the folder it lies in, not from the current folder, so this
    // leads to the table above.
    std::filesystem::create_symlink("table.csv", Path("link.csv"));
    std::filesystem::create_symlink("/dev/null", Path("chart.svg"));
    const ProgramRun run =
        RunKdj({"run", File("prices.csv", SixBars), "--out", Path("link.csv").string(), "--chart",
                Path("chart.svg").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.csv")));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("chart.svg")));
    EXPECT_EQ(ReadText(table), SixBarTable);
    EXPECT_EQ(Files(), (std::vector<std::string>{"chart.svg", "link.csv", "prices.csv", "table.csv"}));
}

TEST_F(KdjTest, OutputsOntoWhatKdjReadsAreRefusedBeforeAnythingIsWritten) {
    const std::string prices = File("prices.csv", SixBars);
    const std::string ticks = File("ticks.csv", "time,price\n2024-01-11 10:00,10\n");
    // The same price file under other names: two symbolic links (one with an extension that
    // --chart accepts), a hard link, and below a path with an extra "." in it. Comparing the names
    // as text would miss all of them, and for the hard link following links does not help either:
    // only the file's identity tells.
    std::filesystem::create_symlink("prices.csv", Path("link.csv"));
    std::filesystem::create_symlink("prices.csv", Path("link.svg"));
    std::filesystem::create_hard_link(prices, Path("hard.csv"));
    // Leads to a file that does not exist yet, so there is no identity to compare. The last case
    // below needs the link followed to the name it would create, which is the chart's target as
    // well.
    std::filesystem::create_symlink("new.svg", Path("dangling.svg"));
    const std::string other = (Path("") / "." / "prices.csv").string();
    // Taken after the links are made, so that each refused run can be checked to have added and
    // removed nothing.
    const std::vector<std::string> before = Files();
    for (const auto& [arguments, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"run", prices, "--out", prices}, "--out " + prices + ": that is the price file " + prices},
             {{"run", prices, "--out", other}, "that is the price file"},
             {{"run", prices, "--out", Path("link.csv").string()}, "that is the price file"},
             {{"live", prices, "--out", Path("hard.csv").string()}, "that is the price file"},
             {{"run", prices, "--chart", Path("link.svg").string()}, "--chart"},
             {{"live", prices, "--ticks", ticks, "--out", ticks}, "that is the tick file"},
             {{"run", prices, "--out", Path("t.svg").string(), "--chart", Path("t.svg").string()},
              "are the same file"},
             {{"run", prices, "--out", Path("dangling.svg").string(), "--chart", Path("new.svg").string()},
              "are the same file"}}) {
        const ProgramRun run = RunKdj(arguments);
        // Status 2 marks a refused command line here, unlike the 1 of an output that cannot be
        // created.
        EXPECT_EQ(run.Status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_EQ(ReadText(prices), SixBars);
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(KdjTest, OutDashIsStandardOutput) {
    const std::string prices = File("prices.csv", SixBars);
    // For these prices both commands have to give the same bytes, the table with nothing before or
    // after it.
    for (const char* command : {"run", "live"}) {
        const ProgramRun run = RunKdj({command, prices, "--out", "-"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, SixBarTable) << command;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"prices.csv"});
}

// Its names in /dev lead to links of /proc that stand for the open pipe
// itself: they name no file.
TEST_F(KdjTest, StandardOutputByItsNamesInDevIsThePipeItIs) {
    const std::string prices = File("prices.csv", SixBars);
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        // The shell gets kdj as $0, the prices as $1 and the output's name as $2. Piping into cat
        // makes kdj's standard output a pipe. The status is that of cat, the last command of the
        // pipeline, so it is the table and the empty error output that show kdj succeeded.
        const ProgramRun run =
            RunProgram("/bin/sh", {"-c", "\"$0\" run \"$1\" --out \"$2\" | cat", KDJ_PROGRAM, prices, name});
        ASSERT_EQ(run.Status, 0) << name;
        EXPECT_EQ(run.Out, SixBarTable) << name;
        EXPECT_EQ(run.Err, "") << name;
    }
}

// The width and height of a PNG image, from its header.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
    // Reads four bytes, highest first: 00 00 04 B0 gives 4 * 256 + 176 = 1200. The cast to
    // unsigned char keeps bytes from 0x80 up from turning negative and filling the higher bits. A
    // text that is too short makes at() throw.
    const auto at = [&](std::size_t offset) {
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(png.at(offset + i));
        }
        return value;
    };
    // Eight bytes of signature, four of chunk length and the four letters IHDR come first, so the
    // width starts at 16 and the height at 20.
    return {at(16), at(20)};
}

TEST_F(KdjTest, ChartAsPngIsTheDrawingRenderedAndOtherExtensionsAreRefused) {
    const std::string prices = File("prices.csv", SixBars);
    // The extension in capitals has to be taken as well.
    const ProgramRun run = RunKdj({"run", prices, "--chart", Path("chart.PNG").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string png = ReadText(Path("chart.PNG"));
    ASSERT_GT(png.size(), 1000U);
    // The length is given because the text holds zero bytes, at the first of which a plain literal
    // would end.
    EXPECT_EQ(png.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    EXPECT_EQ(PngSize(png), (std::pair<unsigned, unsigned>{1200, 760}));
    // Only the last extension counts: chart.svg.txt is refused although .svg is in its name.
    for (const char* name : {"chart.pdf", "chart", "chart.svg.txt"}) {
        const ProgramRun refused = RunKdj({"run", prices, "--chart", Path(name).string()});
        EXPECT_EQ(refused.Status, 2) << name;
        EXPECT_NE(refused.Err.find("is not a .svg or a .png file"), std::string::npos) << refused.Err;
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"chart.PNG", "prices.csv"}));
}

TEST_F(KdjTest, DigitsRoundTheTableForReading) {
    const ProgramRun run = RunKdj({"run", File("prices.csv", SixBars), "--digits", "2"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The line breaks on both sides pin the whole row, so the two reference columns have to be
    // rounded too.
    EXPECT_NE(run.Out.find("\n2024-01-12,61.54,70.51,43.59,20.00,80.00\n"), std::string::npos) << run.Out;
    // Reuses the prices written by the first run above; 18 digits are more than the option takes.
    EXPECT_EQ(RunKdj({"run", Path("prices.csv").string(), "--digits", "18"}).Status, 2);
}

TEST(TableNumbers, AreShortestOrRoundedAndNamedWhenNotFinite) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    // Without digits a number gets the shortest text that reads back as the same double, hence the
    // 17 digits of 0.1 + 0.2 and the sign of -0. With digits, a value that rounds to zero loses
    // its sign: -0.004 gives 0.00, while -0.005000001 lies just past the half and gives -0.01. NaN
    // shows no sign, and digits change neither it nor the infinities.
    const struct {
        double Value;
        std::optional<int> Digits;
        const char* Text;
    } cases[] = {
        {0.1 + 0.2, std::nullopt, "0.30000000000000004"},
        {-0.0, std::nullopt, "-0"},
        {1e-300, std::nullopt, "1e-300"},
        {NaN, std::nullopt, "NaN"},
        {-NaN, 3, "NaN"},
        {Inf, std::nullopt, "Inf"},
        {-Inf, 2, "-Inf"},
        {61.538461538, 2, "61.54"},
        {-0.004, 2, "0.00"},
        {-0.005000001, 2, "-0.01"},
        {80, 0, "80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TableNumber(c.Value, c.Digits), c.Text) << c.Value;
    }
}

}  // namespace

namespace {

TEST(ProgressLines, GiveTheBarsDoneTheRateAndTheTimeLeft) {
    // The time left is rounded up to whole seconds, 41.2 to 0:42, and gets an hours part when it
    // needs one: 4000 s is 1:06:40. The rate changes its unit with its size: 325.4, 2.5 k, 1.85 M.
    EXPECT_EQ(ProgressLine("calculating", 1234567, 2000000, 1.85e6, 41.2),
              "calculating 1,234,567 of 2,000,000 bars, 1.85 M bars/s, 0:42 left");
    EXPECT_EQ(ProgressLine("replaying", 999, 1000, 325.44, 4000), "replaying 999 of 1,000 bars, 325.4 bars/s, 1:06:40 left");
    EXPECT_EQ(ProgressLine("calculating", 5000, 20000, 2500, 0), "calculating 5,000 of 20,000 bars, 2.5 k bars/s, 0:00 left");
}

}  // namespace

namespace {

// A price file of `bars` one-minute bars, big enough that writing its table
// takes a while.
std::string MinuteBars(std::size_t bars) {
    std::string text = "timestamp,open,high,low,close\n";
    for (std::size_t bar = 0; bar < bars; ++bar) {
        // Times are seconds, 60 apart, and two bars take turns, so any count gives valid prices.
        text += std::to_string(1700000000 + 60 * bar) + (bar % 2 == 0 ? ",10,12,8,11\n" : ",11,13,9,10\n");
    }
    return text;
}

// The size of a file that `process` holds open in `folder`, other than those
// named `except`; -1 while it holds none.
long long OpenFileSize(int process, const std::filesystem::path& folder, const std::string& except) {
    // The process may end, or close a descriptor, while its list is read. With the error code a
    // link that has gone is skipped instead of throwing.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // A file without a name still shows a link target within its folder, so comparing the
        // parent finds it where a listing of the folder would not.
        if (!error && target.parent_path() == folder && target.filename() != except) {
            struct stat status {};
            // Goes through the entry in /proc and not through the target's name, because that
            // reaches the open file even if it has no name.
            return stat(entry.path().c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
        }
    }
    return -1;
}

TEST_F(KdjTest, ARunEndedBySignalsWhileWritingLeavesTheOldFileAndNothingBesideIt) {
    const std::string prices = File("prices.csv", MinuteBars(250000));
    const std::string out = File("table.csv", "an older table\n");
    // The links in /proc give resolved paths; if the temporary folder is reached through a link,
    // the comparison would fail without this.
    const std::filesystem::path folder = std::filesystem::canonical(Path(""));
    // SIGKILL cannot be caught, so with it no handler can do the tidying: what is half written
    // must vanish with the process.
    for (const int signal : {SIGTERM, SIGKILL, SIGINT, SIGHUP}) {
        BackgroundKdj run({"run", prices, "--out", out});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits until some bytes are in the new file, so the signal arrives after writing has
        // begun. The price file is left out because kdj holds that open too. The pause is short so
        // as not to miss the writing.
        while (OpenFileSize(run.Process(), folder, "prices.csv") <= 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const ProgramRun ended = run.Interrupt(signal);
        // -1 means that the signal ended it; a run that had finished first would give its exit
        // status and prove nothing about interrupted writing.
        EXPECT_EQ(ended.Status, -1) << signal << ": it ended before it was written to";
        EXPECT_EQ(ReadText(out), "an older table\n") << signal;
        EXPECT_EQ(Files(), (std::vector<std::string>{"prices.csv", "table.csv"})) << signal;
    }
}

TEST_F(KdjTest, ATargetKeepsItsPermissionsAndALinkLeadingNowhereIsWrittenThrough) {
    const std::string prices = File("prices.csv", SixBars);
    const std::string out = File("table.csv", "an older table\n");
    // Owner read and write, group read: a new file put in the old one's place would have its
    // default permissions unless these are carried over.
    std::filesystem::permissions(out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_read);
    std::filesystem::create_symlink("new.csv", Path("dangling.csv"));
    // 255 bytes is the longest name common Linux file systems take, so a temporary file named
    // after the target with something added could not be created beside it.
    const std::string longest(255, 'n');
    for (const std::string& target : {out, Path("dangling.csv").string(), Path(longest).string()}) {
        const ProgramRun run = RunKdj({"run", prices, "--out", target});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(ReadText(target), SixBarTable) << target;
    }
    EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // The link is still a link, and the file it named has come into being where it pointed.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("dangling.csv")));
    EXPECT_EQ(ReadText(Path("new.csv")), SixBarTable);
    EXPECT_EQ(Files(), (std::vector<std::string>{"dangling.csv", "new.csv", longest, "prices.csv", "table.csv"}));
}

TEST_F(KdjTest, AnOutputThatCannotBeCreatedIsRefusedBeforeThePricesAreRead) {
    // The price file is bad too: its fault would be named if it were read first.
    const std::string prices = File("prices.csv", "");
    File("folder.csv", "");
    std::filesystem::remove(Path("folder.csv"));
    std::filesystem::create_directory(Path("folder.csv"));
    // A link to itself, which the system gives up following with "Too many levels of symbolic
    // links".
    std::filesystem::create_symlink("loop.csv", Path("loop.csv"));
    // Each message has to quote the target as it was typed, not in a resolved form, followed by
    // the system's own words for the reason. A trailing "/" or "/.." still names a folder, and a
    // path that goes on below a plain file fails on that file.
    for (const auto& [option, target, reason] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"--out", Path("missing/table.csv").string(), "No such file or directory"},
             {"--chart", Path("missing/chart.svg").string(), "No such file or directory"},
             {"--out", Path("folder.csv").string(), "Is a directory"},
             {"--out", Path("folder.csv").string() + "/", "Is a directory"},
             {"--out", Path("folder.csv").string() + "/..", "Is a directory"},
             {"--out", Path("prices.csv").string() + "/table.csv", "Not a directory"},
             {"--out", Path("loop.csv").string(), "Too many levels of symbolic links"}}) {
        for (const char* command : {"run", "live"}) {
            const ProgramRun run = RunKdj({command, prices, option, target});
            EXPECT_EQ(run.Status, 1) << command << " " << option;
            EXPECT_EQ(run.Err, "kdj: cannot write " + target + ": " + reason + "\n") << command;
        }
    }
    // Folders enough to pass the longest path the system takes.
    std::string deep = Path("").string();
    // Each round adds 14 characters that lead into folder.csv and back out, so the path stays in
    // the same place but grows past the 4096 bytes Linux allows.
    while (deep.size() < 5000) {
        deep += "/folder.csv/..";
    }
    const ProgramRun tooLong = RunKdj({"run", prices, "--out", deep + "/table.csv"});
    EXPECT_EQ(tooLong.Status, 1);
    EXPECT_NE(tooLong.Err.find(": File name too long\n"), std::string::npos) << tooLong.Err;
    // None of the refused runs left a file, in the test's folder or in folder.csv.
    EXPECT_EQ(Files(), (std::vector<std::string>{"folder.csv", "loop.csv", "prices.csv"}));
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder.csv")));
}

// A name is taken as the system takes it: from the current folder, ".." of a
// linked folder the folder above where the link leads.
TEST_F(KdjTest, AnOutputNamedFromTheCurrentFolderLandsWhereTheSystemPutsIt) {
    const std::string prices = File("prices.csv", SixBars);
    std::filesystem::create_directories(Path("sub/deeper"));
    // Tells following links from editing the text: the system follows down to sub/deeper and goes
    // up to sub, so down/../up.csv is sub/up.csv. Crossing out "down/.." in the text would give
    // up.csv in the test's folder.
    std::filesystem::create_symlink("sub/deeper", Path("down"));
    // The same path, but held in a link, so it has to be followed the same way when the target
    // itself is resolved.
    std::filesystem::create_symlink("down/../aside.csv", Path("aside-link.csv"));
    for (const auto& [name, lands] : std::vector<std::pair<std::string, std::string>>{
             {"table.csv", "table.csv"},
             {"./sub/../dots.csv", "dots.csv"},
             {"down/../up.csv", "sub/up.csv"},
             {"aside-link.csv", "sub/aside.csv"},
             {"down/.//deep.csv", "sub/deeper/deep.csv"}}) {
        // The shell changes folder in its own process, so the test's current folder stays as it
        // is. The word "sh" fills $0 and the real arguments start at $1; exec makes the status
        // kdj's own.
        const ProgramRun run = RunProgram(
            "/bin/sh", {"-c", "cd \"$1\" && exec \"$2\" run \"$3\" --out \"$4\"", "sh", Path("").string(),
                        KDJ_PROGRAM, prices, name});
        ASSERT_EQ(run.Status, 0) << name << ": " << run.Err;
        EXPECT_EQ(ReadText(Path(lands)), SixBarTable) << name;
    }
}

// A table long enough for several pieces on any machine, of bars of each
// kind (none published, some, all), written as it is taken: the bytes that
// its rows make one after the other, header first.
TEST_F(KdjTest, ATableWrittenAsItIsTakenHoldsEveryRowInOrder) {
    // 196,731 bars: 48 full pieces of 4096 and 123 bars over, so the last piece is not full and
    // has to be written at the end all the same.
    constexpr std::size_t Bars = 16 * (1U << 12) * 3 + 123;
    TableTimes times;
    times.Intraday = true;
    std::vector<BarOutputs> outputs(Bars);
    std::string expected = TableHeader(true);
    for (std::size_t bar = 0; bar < Bars; ++bar) {
        times.Time.push_back(static_cast<std::int64_t>(bar) * 60'000);
        // The zone changes halfway, so a row written with another row's zone would show.
        times.Zone.push_back(bar < Bars / 2 ? price_reader::NoZone : price_reader::UtcZone);
        // Bar 10 gets 10 % 7 = 3 outputs: 10/7, 10/7 - 1 and 10/7 - 2. A remainder of 0 leaves all
        // of them unset, and the second condition stops at the last output where the remainder is
        // larger than their number.
        for (std::size_t output = 0; output < bar % 7 && output < outputs[bar].size(); ++output) {
            outputs[bar][output] = static_cast<double>(bar) / 7.0 - static_cast<double>(output);
        }
        AppendTableRow(expected, times.Time[bar], times.Zone[bar], true, outputs[bar], std::nullopt);
    }
    {
        OutputFile file(Path("table.csv").string());
        TableStream table(file, times, std::nullopt);
        for (const BarOutputs& bar : outputs) {
            table.Take(bar);
        }
        // Finish before Commit: rows still held must be in the file before it takes its place
        // under the target's name.
        table.Finish();
        file.Commit();
    }
    // Compared outside EXPECT_EQ, which would print both tables, many megabytes of them, on a
    // difference.
    EXPECT_TRUE(ReadText(Path("table.csv")) == expected);
}

// A write that fails (a full disk) drops the rows after it, says so while
// rows are still taken (a calculation stops on it) and is told at the end.
TEST(TableStream, AFailedWriteIsToldAtTheEndAndTheRowsAfterItDropped) {
    constexpr std::size_t Bars = 16 * (1U << 12) * 3;
    TableTimes times;
    times.Time.assign(Bars, 0);
    times.Zone.assign(Bars, price_reader::NoZone);
    // This device can be opened like any other, but each write to it fails as on a full disk, so
    // the failure comes only once rows are written.
    OutputFile file("/dev/full");
    TableStream table(file, times, std::nullopt);
    const BarOutputs outputs{1.0, 2.0, 3.0, 20.0, 80.0};
    for (std::size_t bar = 0; bar < Bars; ++bar) {
        table.Take(outputs);
    }
    // 48 pieces taken, at most two waves of at most 16 held: the writes of
    // most of them have been tried by now.
    EXPECT_TRUE(table.Failed());
    try {
        table.Finish();
        // Reached only if Finish returns without throwing.
        ADD_FAILURE() << "a full disk went unnoticed";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "cannot write /dev/full: No space left on device");
    }
}

// The built kdj as the user nobody runs it. The build may lie where that
// user cannot reach it (a clone in a home folder of mode 700), so kdj, the
// plug-in and the host library beside it are copied into a folder of their
// own that anyone may read, the libraries found there too.
class KdjForNobody {
public:
    KdjForNobody() {
        std::filesystem::create_directories(folder_);
        for (const auto& entry : std::filesystem::directory_iterator(Built.parent_path())) {
            // The libraries are taken by their extension, so whatever else the build folder holds
            // is not copied.
            if (entry.path() == Built || entry.path().extension() == ".so") {
                std::filesystem::copy_file(entry.path(), folder_ / entry.path().filename());
            }
        }
        // Set explicitly because the umask may have made the folder closed to others; to open what
        // is inside, nobody needs the execute bit as well as the read bit.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                  std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_read |
                                                  std::filesystem::perms::others_exec);
    }
    ~KdjForNobody() { std::filesystem::remove_all(folder_); }
    KdjForNobody(const KdjForNobody&) = delete;
    KdjForNobody& operator=(const KdjForNobody&) = delete;

    std::optional<ProgramRun> Run(const std::vector<std::string>& arguments) const {
        // env sets the variable after the change of user and then runs the copied kdj, whose
        // libraries are so looked up in the copied folder.
        std::vector<std::string> words{"LD_LIBRARY_PATH=" + folder_.string(), (folder_ / Built.filename()).string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return RunAsNobody("/usr/bin/env", words);
    }

private:
    inline static const std::filesystem::path Built = KDJ_PROGRAM;
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("kdj-for-nobody-" + std::to_string(std::random_device{}()));
};

TEST_F(KdjTest, ATargetTheUserMayNotWriteIsRefusedAsTheShellWouldRefuseIt) {
    const std::string prices = File("prices.csv", SixBars);
    const std::string out = File("table.csv", "an older table\n");
    // Anyone may make files in the folder: only the target's own bits refuse.
    std::filesystem::permissions(Path(""), std::filesystem::perms::all);
    std::filesystem::create_directory(Path("closed"));
    // Everyone may list and enter this folder, but only its owner may create files in it.
    std::filesystem::permissions(Path("closed"), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_exec);
    const KdjForNobody kdj;
    // A harmless first run finds out whether changing to nobody works here at all. The loop below
    // reads its results without checking for nullopt and relies on this.
    if (!kdj.Run({"--version"})) {
        GTEST_SKIP() << "needs root and setpriv";
    }
    // In the open folder nobody could rename a new file over table.csv, whatever the old one's
    // permissions, so kdj has to check the target itself to refuse it. In the closed folder it is
    // the creation that is denied.
    for (const std::string& target : {out, Path("closed/table.csv").string()}) {
        const std::optional<ProgramRun> run = kdj.Run({"run", prices, "--out", target});
        EXPECT_EQ(run->Status, 1);
        EXPECT_EQ(run->Err, "kdj: cannot write " + target + ": Permission denied\n");
    }
    EXPECT_EQ(ReadText(out), "an older table\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"closed", "prices.csv", "table.csv"}));
    EXPECT_TRUE(std::filesystem::is_empty(Path("closed")));
}

TEST_F(KdjTest, ThePlugInAsLoadedFromTheLibraryPathAndKdjItselfAreNeverWrittenOver) {
    const std::string prices = File("prices.csv", SixBars);
    std::filesystem::create_directory(Path("lib"));
    const std::filesystem::path beside = std::filesystem::path(KDJ_PROGRAM).parent_path() / "KDJ.so";
    // A copy of the plug-in, so that a missing refusal would damage this one and not the one that
    // was built.
    std::filesystem::copy_file(beside, Path("lib/KDJ.so"));
    const std::string library = ReadText(Path("lib/KDJ.so"));
    // Programs started from here inherit the variable. It is removed right after the run because
    // later tests share this process.
    setenv("LD_LIBRARY_PATH", Path("lib").c_str(), 1);
    // The plug-in is given by bare name and the output by full path: kdj has to learn which file
    // the loader really found to see that they are the same.
    const ProgramRun found = RunKdj({"--plugin", "KDJ.so", "run", prices, "--out", Path("lib/KDJ.so").string()});
    unsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(found.Status, 2);
    EXPECT_NE(found.Err.find("that is the plug-in " + Path("lib/KDJ.so").string()), std::string::npos) << found.Err;
    EXPECT_EQ(ReadText(Path("lib/KDJ.so")), library);

    const ProgramRun itself = RunKdj({"run", prices, "--out", KDJ_PROGRAM});
    EXPECT_EQ(itself.Status, 2);
    EXPECT_NE(itself.Err.find("that is kdj itself"), std::string::npos) << itself.Err;
}

// A bare --plugin name with an empty element on LD_LIBRARY_PATH (as
// `export LD_LIBRARY_PATH=$LD_LIBRARY_PATH:/opt/lib` leaves it) loaded the
// current folder's copy; such a search path is refused, one named from the
// root is followed.
TEST_F(KdjTest, ABarePlugInNameIsNeverLoadedFromTheCurrentFolder) {
    const std::string prices = File("prices.csv", SixBars);
    const std::filesystem::path beside = std::filesystem::path(KDJ_PROGRAM).parent_path() / "KDJ.so";
    // This copy in the current folder would load without trouble, so a run that wrongly takes it
    // would succeed and give a table where a refusal is expected.
    std::filesystem::copy_file(beside, Path("KDJ.so"));
    std::filesystem::create_directory(Path("lib"));
    std::filesystem::copy_file(beside, Path("lib/KDJ.so"));
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is put back at the end, before TearDown
    // removes this one.
    std::filesystem::current_path(Path(""));
    const std::string lib = Path("lib").string();
    // Elements are counted from 1 and split at each colon, so "/nonexistent:" has two, the second
    // empty. The loader takes an empty or relative element from the current folder, and either is
    // refused wherever it stands in the list.
    const struct {
        std::string searchPath;
        int status;
        std::string says;
    } cases[] = {
        {"/nonexistent:", 1, "LD_LIBRARY_PATH's element 2 of 2 is empty"},
        {":" + lib, 1, "LD_LIBRARY_PATH's element 1 of 2 is empty"},
        {"/nonexistent:lib", 1, "LD_LIBRARY_PATH's element 2 of 2, \"lib\", is relative"},
        {"/nonexistent:" + lib, 0, ""},
    };
    for (const auto& c : cases) {
        setenv("LD_LIBRARY_PATH", c.searchPath.c_str(), 1);
        const ProgramRun run = RunKdj({"--plugin", "KDJ.so", "run", prices});
        EXPECT_EQ(run.Status, c.status) << c.searchPath;
        EXPECT_EQ(run.Out, c.status == 0 ? SixBarTable : "") << c.searchPath;
        EXPECT_NE(run.Err.find(c.says), std::string::npos) << c.searchPath << ": " << run.Err;
    }
    unsetenv("LD_LIBRARY_PATH");
    std::filesystem::current_path(before);
}

}  // namespace

namespace {

// Where the file system cannot make an unnamed file, the named one beside the
// target goes with the signal that ends the program.
TEST_F(KdjTest, AFileGuardedForSignalsIsRemovedBySignalsThatEndTheProgram) {
    // SIGKILL is not among these: no handler can run on it.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string name = "table.csv.0123456789abcdef.partial";
        const pid_t child = fork();
        if (child == 0) {
            // The file is registered by an open folder and a name within it, so the descriptor
            // stays open until the child ends.
            const int folder = open(Path("").c_str(), O_RDONLY | O_DIRECTORY);
            // Closed at once, since only the name in the folder matters for the removal.
            close(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
            RemoveOnSignal(folder, name.c_str());
            raise(signal);
            // Reached only if the signal did not end the child; the parent then sees a normal exit
            // and the check below fails.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // After removing the file, the handler still has to let the same signal end the process,
        // so that whoever waits for it sees the true cause.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_TRUE(Files().empty()) << signal;
    }
}

}  // namespace
}  // namespace kdj_cli
