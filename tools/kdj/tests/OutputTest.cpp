// Where the table and the chart go: files replaced whole, standard output,
// PNG as well as SVG, rounding for reading; never over what kdj reads.

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tools/kdj/output/OutputTable.h"
#include "tools/kdj/output/Progress.h"
#include "tools/kdj/tests/KdjProgram.h"

namespace {

TEST_F(KdjTest, OutWritesTheTableToAFileAndReplacesAnOldOne) {
    const std::string prices = File("prices.csv", SixBars);
    const std::string out = File("table.csv", "an older table\n");
    const ProgramRun run = RunKdj({"run", prices, "--out", out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadText(out), SixBarTable);
    EXPECT_EQ(Files(), (std::vector<std::string>{"prices.csv", "table.csv"}));
}

TEST_F(KdjTest, OutputsGoThroughLinksAndIntoDevices) {
    const std::string table = File("table.csv", "an older table\n");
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
    std::filesystem::create_symlink("prices.csv", Path("link.csv"));
    std::filesystem::create_symlink("prices.csv", Path("link.svg"));
    std::filesystem::create_hard_link(prices, Path("hard.csv"));
    const std::string other = (Path("") / "." / "prices.csv").string();
    const std::vector<std::string> before = Files();
    for (const auto& [arguments, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"run", prices, "--out", prices}, "--out " + prices + ": that is the price file " + prices},
             {{"run", prices, "--out", other}, "that is the price file"},
             {{"run", prices, "--out", Path("link.csv").string()}, "that is the price file"},
             {{"live", prices, "--out", Path("hard.csv").string()}, "that is the price file"},
             {{"run", prices, "--chart", Path("link.svg").string()}, "--chart"},
             {{"live", prices, "--ticks", ticks, "--out", ticks}, "that is the tick file"},
             {{"run", prices, "--out", Path("t.svg").string(), "--chart", Path("t.svg").string()},
              "are the same file"}}) {
        const ProgramRun run = RunKdj(arguments);
        EXPECT_EQ(run.Status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
        EXPECT_EQ(ReadText(prices), SixBars);
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(KdjTest, OutDashIsStandardOutput) {
    const std::string prices = File("prices.csv", SixBars);
    for (const char* command : {"run", "live"}) {
        const ProgramRun run = RunKdj({command, prices, "--out", "-"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, SixBarTable) << command;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"prices.csv"});
}

// The width and height of a PNG image, from its header.
std::pair<unsigned, unsigned> PngSize(const std::string& png) {
    const auto at = [&](std::size_t offset) {
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(png.at(offset + i));
        }
        return value;
    };
    return {at(16), at(20)};
}

TEST_F(KdjTest, ChartAsPngIsTheDrawingRenderedAndOtherExtensionsAreRefused) {
    const std::string prices = File("prices.csv", SixBars);
    const ProgramRun run = RunKdj({"run", prices, "--chart", Path("chart.PNG").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string png = ReadText(Path("chart.PNG"));
    ASSERT_GT(png.size(), 1000U);
    EXPECT_EQ(png.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    EXPECT_EQ(PngSize(png), (std::pair<unsigned, unsigned>{1200, 760}));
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
    EXPECT_NE(run.Out.find("\n2024-01-12,61.54,70.51,43.59,20.00,80.00\n"), std::string::npos) << run.Out;
    EXPECT_EQ(RunKdj({"run", Path("prices.csv").string(), "--digits", "18"}).Status, 2);
}

TEST(TableNumbers, AreShortestOrRoundedAndNamedWhenNotFinite) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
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
    EXPECT_EQ(ProgressLine("calculating", 1234567, 2000000, 1.85e6, 41.2),
              "calculating 1,234,567 of 2,000,000 bars, 1.85 M bars/s, 0:42 left");
    EXPECT_EQ(ProgressLine("replaying", 999, 1000, 325.44, 4000), "replaying 999 of 1,000 bars, 325.4 bars/s, 1:06:40 left");
    EXPECT_EQ(ProgressLine("calculating", 5000, 20000, 2500, 0), "calculating 5,000 of 20,000 bars, 2.5 k bars/s, 0:00 left");
}

}  // namespace
