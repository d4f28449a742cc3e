// The chart is well-formed SVG, as an XML parser reads it, with the panes,
// candles, lines, levels, axes and legend in it.

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "kdj/chart/ChartAxes.h"
#include "tools/kdj/tests/KdjProgram.h"

namespace kdj_cli {
namespace {

const xmlChar* XmlString(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

class SvgDocument {
public:
    explicit SvgDocument(const std::string& text)
        : document_(xmlReadMemory(text.data(), static_cast<int>(text.size()), "chart.svg", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                    xmlFreeDoc) {
        if (document_) {
            context_.reset(xmlXPathNewContext(document_.get()));
            xmlXPathRegisterNs(context_.get(), XmlString("svg"), XmlString("http://www.w3.org/2000/svg"));
        }
    }

    bool WellFormed() const { return document_ != nullptr; }

    // The number of nodes an XPath expression selects.
    int Count(const std::string& path) const {
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(XmlString(path), context_.get()), xmlXPathFreeObject);
        return result && result->nodesetval ? result->nodesetval->nodeNr : 0;
    }

    // The string value of an XPath expression.
    std::string Text(const std::string& path) const {
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(XmlString("string(" + path + ")"), context_.get()), xmlXPathFreeObject);
        return result && result->stringval ? reinterpret_cast<const char*>(result->stringval) : "";
    }

private:
    struct ContextFree {
        void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
    };
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document_;
    std::unique_ptr<xmlXPathContext, ContextFree> context_;
};

std::size_t PointsIn(const std::string& path) {
    std::size_t points = 0;
    for (const char c : path) {
        points += c == 'M' || c == 'L' ? 1U : 0U;
    }
    return points;
}

TEST_F(KdjTest, ChartHasCandlesAboveAndKdjWithDashedLevelsBelow) {
    const std::string chart = Path("chart.svg").string();
    const ProgramRun run =
        RunKdj({"run", KDJ_SAMPLE, "--chart", chart, "--last", "120", "--out", Path("t.csv").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const SvgDocument svg(ReadText(chart));
    ASSERT_TRUE(svg.WellFormed());
    EXPECT_EQ(svg.Count("/svg:svg"), 1);
    EXPECT_EQ(svg.Count("//svg:g[@id='candles']//svg:rect"), 120);
    EXPECT_EQ(svg.Count("//svg:g[@id='candles']//svg:line"), 120);
    EXPECT_GT(svg.Count("//svg:g[@id='candles']/svg:g[@class='up']/*"), 0);
    EXPECT_GT(svg.Count("//svg:g[@id='candles']/svg:g[@class='down']/*"), 0);
    for (const char* line : {"line-K", "line-D", "line-J"}) {
        const std::string at = std::string("//svg:g[@id='kdj-pane']//svg:path[@id='") + line + "']";
        ASSERT_EQ(svg.Count(at), 1) << line;
        EXPECT_EQ(PointsIn(svg.Text(at + "/@d")), 120U) << line;
        EXPECT_EQ(svg.Count(at + "[@stroke-dasharray]"), 0) << line;
    }
    for (const char* level : {"level-Ref1", "level-Ref2"}) {
        const std::string at = std::string("//svg:g[@id='kdj-pane']//svg:path[@id='") + level + "']";
        ASSERT_EQ(svg.Count(at + "[@stroke-dasharray]"), 1) << level;
        EXPECT_EQ(PointsIn(svg.Text(at + "/@d")), 120U) << level;
    }
    // Both levels on the oscillator's value axis: the 80 level above the 20.
    const std::string ref1 = svg.Text("//svg:path[@id='level-Ref1']/@d");
    const std::string ref2 = svg.Text("//svg:path[@id='level-Ref2']/@d");
    EXPECT_LT(std::stod(ref2.substr(ref2.find(',') + 1)), std::stod(ref1.substr(ref1.find(',') + 1)));
    EXPECT_GE(svg.Count("//svg:g[@id='price-axis']/svg:text"), 3);
    EXPECT_GE(svg.Count("//svg:g[@id='kdj-axis' or @id='kdj-axis-tags']/svg:text"), 3);
    EXPECT_GE(svg.Count("//svg:g[@id='date-axis']/svg:text"), 3);
    for (const char* name : {"K ", "D ", "J ", "Ref1 20.00", "Ref2 80.00"}) {
        EXPECT_EQ(svg.Count(std::string("//svg:g[@id='legend']/svg:text[starts-with(., '") + name + "')]"), 1) << name;
    }
    EXPECT_EQ(svg.Text("//svg:text[@id='title']"), "prices.csv  KDJ(14,3,3)");
}

// Without an open a bar is its range and a tick at its close, rising or
// falling by the close before it.
TEST_F(KdjTest, ChartDrawsBarsWithoutAnOpenAsRangesWithoutBodies) {
    const std::string prices = File("prices.csv", "date,high,low,close\n2024-01-02,12,8,11\n2024-01-03,13,9,10\n"
                                                  "2024-01-04,11,10,10.5\n");
    const ProgramRun run = RunKdj({"run", prices, "--chart", Path("chart.svg").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::string text = ReadText(Path("chart.svg"));
    const SvgDocument svg(text);
    ASSERT_TRUE(svg.WellFormed());
    EXPECT_EQ(svg.Count("//svg:g[@id='candles']//svg:rect"), 0);
    EXPECT_EQ(svg.Count("//svg:g[@id='candles']/svg:g[@class='up']/svg:line"), 4);
    EXPECT_EQ(svg.Count("//svg:g[@id='candles']/svg:g[@class='down']/svg:line"), 2);
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST_F(KdjTest, ChartOfALiveReplayIsTheChartOfTheRun) {
    const ProgramRun run = RunKdj({"run", KDJ_SAMPLE, "--params", "9,3,3", "--chart", Path("run.svg").string()});
    const ProgramRun live = RunKdj({"live", KDJ_SAMPLE, "--params", "9,3,3", "--chart", Path("live.svg").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ASSERT_EQ(live.Status, 0) << live.Err;
    EXPECT_TRUE(ReadText(Path("run.svg")) == ReadText(Path("live.svg")));
    EXPECT_EQ(SvgDocument(ReadText(Path("run.svg"))).Text("//svg:text[@id='title']"), "prices.csv  KDJ(9,3,3)");
}

TEST_F(KdjTest, ChartStaysWellFormedWithMarkupInTheFileNameAndGapsInTheLines) {
    // Bars before --from have no values: the lines start later.
    const std::string prices = File("a&b <\"c\">\x01\xff.csv", SixBars);
    const ProgramRun run = RunKdj({"run", prices, "--from", "2", "--chart", Path("chart.svg").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const SvgDocument svg(ReadText(Path("chart.svg")));
    ASSERT_TRUE(svg.WellFormed());
    EXPECT_EQ(svg.Text("//svg:text[@id='title']"), "a&b <\"c\">??.csv  KDJ(14,3,3)");
    EXPECT_EQ(PointsIn(svg.Text("//svg:path[@id='line-K']/@d")), 4U);
}

TEST_F(KdjTest, ChartWithMoreBarsThanPixelsMergesThemIntoCandlesOfSeveralBars) {
    const std::string prices = Path("long.csv").string();
    ASSERT_EQ(RunKdj({"sample", "--bars", "3000", "--out", prices}).Status, 0);
    const ProgramRun run =
        RunKdj({"run", prices, "--chart", Path("chart.svg").string(), "--out", Path("t.csv").string()});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const SvgDocument svg(ReadText(Path("chart.svg")));
    ASSERT_TRUE(svg.WellFormed());
    EXPECT_EQ(svg.Count("//svg:g[@id='candles']//svg:rect"), 1000);
    EXPECT_EQ(PointsIn(svg.Text("//svg:path[@id='line-J']/@d")), 1000U);
    EXPECT_EQ(svg.Text("//svg:text[@id='title']"), "long.csv  KDJ(14,3,3)  (each candle 3 bars)");
    // The lines give each group's last bar, the bands the range of its bars.
    EXPECT_EQ(svg.Text("//svg:text[@id='legend-groups']"), "lines: each group's last bar; bands: the range of its 3 bars");
    EXPECT_EQ(PointsIn(svg.Text("//svg:path[@id='band-K']/@d")), 2000U);
}

// The numbers of an attribute over the nodes an XPath expression selects.
std::vector<double> Numbers(const SvgDocument& svg, const std::string& path) {
    std::vector<double> numbers;
    for (int i = 1; i <= svg.Count(path); ++i) {
        numbers.push_back(std::stod(svg.Text("(" + path + ")[" + std::to_string(i) + "]")));
    }
    return numbers;
}

TEST_F(KdjTest, ChartMarksTheLastValuesAndTheLevelsOnTheAxesAndKeepsTheLegendOffTheData) {
    const ProgramRun run = RunKdj({"run", KDJ_SAMPLE, "--chart", Path("chart.svg").string(), "--out", "/dev/null"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const SvgDocument svg(ReadText(Path("chart.svg")));
    ASSERT_TRUE(svg.WellFormed());
    EXPECT_EQ(svg.Count("//svg:g[@id='price-axis-tags']/svg:text[. = '142.39']"), 1);  // the last close
    for (const char* tag : {"K 57.14", "D 68.19", "J 35.04", "Ref1 20", "Ref2 80"}) {
        EXPECT_EQ(svg.Count(std::string("//svg:g[@id='kdj-axis-tags']/svg:text[. = '") + tag + "']"), 1) << tag;
    }
    // The legend stands between the panes above and the oscillator's pane.
    const double above = Numbers(svg, "//svg:g[@id='volume-pane']/svg:rect[@fill='none']/@y").at(0) +
                         Numbers(svg, "//svg:g[@id='volume-pane']/svg:rect[@fill='none']/@height").at(0);
    const double below = Numbers(svg, "//svg:g[@id='kdj-pane']/svg:rect[@fill='none']/@y").at(0);
    for (const double y : Numbers(svg, "//svg:g[@id='legend']/*/@y1 | //svg:g[@id='legend']/svg:text/@y")) {
        EXPECT_GT(y - 12.0, above);
        EXPECT_LT(y, below);
    }
    // A volume pane for a file with volumes, none for one without.
    EXPECT_EQ(svg.Count("//svg:g[@id='volume']/svg:rect"), 600);
    ASSERT_EQ(RunKdj({"run", File("prices.csv", "date,open,high,low,close\n2024-01-11,10,12,8,11\n"), "--chart",
                      Path("bare.svg").string()})
                  .Status,
              0);
    EXPECT_EQ(SvgDocument(ReadText(Path("bare.svg"))).Count("//svg:g[@id='volume-pane']"), 0);
}

TEST_F(KdjTest, ChartDateLabelsAreSpacedByWidthAndIntradayAxesShowDatesAtDayStartsAndTheZone) {
    const std::string minutes = Path("minutes.csv").string();
    ASSERT_EQ(RunKdj({"sample", "--interval", "5m", "--bars", "400", "--out", minutes}).Status, 0);
    for (const auto& [prices, intraday] :
         std::vector<std::pair<std::string, bool>>{{minutes, true}, {std::string(KDJ_SAMPLE), false}}) {
        ASSERT_EQ(RunKdj({"run", prices, "--chart", Path("chart.svg").string(), "--out", "/dev/null"}).Status, 0);
        const SvgDocument svg(ReadText(Path("chart.svg")));
        const std::vector<double> x = Numbers(svg, "//svg:g[@id='date-axis']/svg:text[not(@id)]/@x");
        ASSERT_GE(x.size(), 3U);
        for (std::size_t i = 1; i < x.size(); ++i) {
            EXPECT_GE(x[i] - x[i - 1], 90.0) << prices;
        }
        EXPECT_EQ(svg.Count("//svg:text[@id='time-zone'][. = 'times as in the file, which names no zone']"),
                  intraday ? 1 : 0);
        if (intraday) {
            // Days start at 09:30: the labels there give the date, in bold.
            EXPECT_GE(svg.Count("//svg:g[@id='date-axis']/svg:text[@font-weight='bold'][starts-with(., '2023-01-0')]"),
                      3);
        }
    }
}

constexpr const char* DateLabelPath = "//svg:g[@id='date-axis']/svg:text[not(@id)]";

// The date axis's labels, left to right.
std::vector<std::string> DateLabels(const SvgDocument& svg) {
    std::vector<std::string> texts;
    for (int i = 1; i <= svg.Count(DateLabelPath); ++i) {
        texts.push_back(svg.Text(std::string("(") + DateLabelPath + ")[" + std::to_string(i) + "]"));
    }
    return texts;
}

// Samples of 1,200 bars from 09:30 to 16:00 (daily: every weekday), whole and
// at their ends: each day that has a label on the axis is dated at its first
// (with the time where that bar does not open the day), so the axis's first
// label is dated too; crowded labels yield to those of coarser periods, the
// 15:00 before a day's start to the start.
TEST_F(KdjTest, ChartDatesEachDayOnTheAxisAtItsFirstLabel) {
    const struct {
        const char* Interval;
        const char* Last;
        std::vector<std::string> Labels;
    } charts[] = {
        {"1m", "1200", {"2023-01-02 12:00", "2023-01-03", "12:00", "2023-01-04", "12:00", "15:00"}},
        {"1m", "100", {"2023-01-04 15:00", "15:15", "15:30", "15:45", "2023-01-05", "09:45"}},
        {"1m", "20", {"2023-01-05 09:45", "09:50", "09:55"}},
        {"5m", "100", {"2023-01-20 11:00", "12:00", "13:00", "14:00", "15:00", "2023-01-23", "11:00"}},
        {"5m", "1200", {"2023-01-09", "2023-01-16"}},
        // The first day's last three hours leave no room for a dated label.
        {"1h", "20", {"2023-08-25", "12:30", "2023-08-28", "12:30", "2023-08-29"}},
        {"1h", "1200", {"2023-02", "2023-03", "2023-04", "2023-05", "2023-06", "2023-07", "2023-08"}},
        {"1d", "20", {"2027-07-19", "2027-07-26", "2027-08-02"}},
        {"1d", "1200", {"2023-07", "2024-01", "2024-07", "2025-01", "2025-07", "2026-01", "2026-07", "2027-01"}},
    };
    for (const auto& chart : charts) {
        const std::string prices = Path(std::string("s") + chart.Interval + ".csv").string();
        if (!std::filesystem::exists(prices)) {
            ASSERT_EQ(RunKdj({"sample", "--bars", "1200", "--interval", chart.Interval, "--out", prices}).Status, 0);
        }
        const std::string at = std::string(chart.Interval) + " --last " + chart.Last;
        ASSERT_EQ(RunKdj({"run", prices, "--chart", Path("chart.svg").string(), "--last", chart.Last, "--out",
                          "/dev/null"})
                      .Status,
                  0)
            << at;
        const SvgDocument svg(ReadText(Path("chart.svg")));
        const std::vector<std::string> texts = DateLabels(svg);
        EXPECT_EQ(texts, chart.Labels) << at;
        // On an intraday axis the dates stand out in bold, the times do not.
        const bool intraday = std::string(chart.Interval) != "1d";
        const auto dated = std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
            return text.size() >= 10;
        });
        EXPECT_EQ(svg.Count(std::string(DateLabelPath) + "[@font-weight='bold']"), intraday ? dated : 0) << at;
    }
}

// Bars a second apart, within one minute: no period begins, and the labels
// give the time to the second as often as their texts fit, the first dated.
TEST_F(KdjTest, ChartDatesTheFirstLabelOfBarsWithinAMinute) {
    std::string prices = "time,open,high,low,close\n";
    for (int second = 0; second < 40; ++second) {
        prices += fmt::format("2024-03-08 09:30:{:02},10,12,8,11\n", second);
    }
    ASSERT_EQ(RunKdj({"run", File("prices.csv", prices), "--chart", Path("chart.svg").string(), "--out", "/dev/null"})
                  .Status,
              0);
    const SvgDocument svg(ReadText(Path("chart.svg")));
    std::vector<std::string> expected{"2024-03-08 09:30:02"};
    for (int second = 6; second < 40; second += 4) {
        expected.push_back(fmt::format("09:30:{:02}", second));
    }
    EXPECT_EQ(DateLabels(svg), expected);
}

TEST_F(KdjTest, ChartAxesShowTheFilesClockAndNameItsZoneAndWhereItsOffsetChanges) {
    // Hourly bars of New York across the start of daylight saving: from 09:30
    // to 15:30 on the file's clock both days, from 14:30 UTC, then 13:30.
    std::string text = "time,open,high,low,close\n";
    for (const int day : {8, 11}) {
        for (int hour = 9; hour <= 15; ++hour) {
            text += fmt::format("2024-03-{:02}T{:02}:30:00{},10,12,8,11\n", day, hour, day < 11 ? "-05:00" : "-04:00");
        }
    }
    const std::pair<std::string, std::string> files[] = {
        {text, "times as in the file: UTC-05:00, UTC-04:00 from 2024-03-11 09:30 (the offset changes)"},
        {"time,open,high,low,close\n2024-03-04T09:30Z,10,12,8,11\n2024-03-04T10:30Z,10,12,8,11\n", "times in UTC"},
        {"time,open,high,low,close\n2024-03-04 09:30+05:30,10,12,8,11\n2024-03-04 10:30+05:30,10,12,8,11\n",
         "times in UTC+05:30, as in the file"}};
    for (const auto& [prices, caption] : files) {
        ASSERT_EQ(
            RunKdj({"run", File("prices.csv", prices), "--chart", Path("chart.svg").string(), "--out", "/dev/null"})
                .Status,
            0);
        const SvgDocument svg(ReadText(Path("chart.svg")));
        EXPECT_EQ(svg.Text("//svg:text[@id='time-zone']"), caption);
    }
    // The first file's labels are of its own clock, not of UTC's.
    ASSERT_EQ(RunKdj({"run", File("prices.csv", text), "--chart", Path("chart.svg").string(), "--out", "/dev/null"})
                  .Status,
              0);
    const SvgDocument svg(ReadText(Path("chart.svg")));
    EXPECT_EQ(svg.Text("//svg:g[@id='date-axis']/svg:text[1]"), "2024-03-08 12:30");
    EXPECT_EQ(svg.Count("//svg:g[@id='date-axis']/svg:text[. = '12:30']"), 1);
    EXPECT_EQ(svg.Count("//svg:g[@id='date-axis']/svg:text[. = '17:30' or . = '18:30' or . = '20:30']"), 0);
}

TEST(ZoneCaption, NamesEachChangeOfTheFilesZoneUpToThreeThenCountsTheRest) {
    std::vector<price_reader::PriceRow> rows;
    for (const price_reader::WrittenZone zone :
         {price_reader::WrittenZone{60}, price_reader::WrittenZone{120}, price_reader::NoZone,
          price_reader::WrittenZone{60}, price_reader::UtcZone, price_reader::UtcZone,
          price_reader::WrittenZone{120}}) {
        rows.push_back(price_reader::PriceRow{static_cast<std::int64_t>(rows.size()) * 3'600'000, 1, 1, 1, 1, 0, zone});
    }
    EXPECT_EQ(ZoneCaption(rows), "times as in the file: UTC+01:00, UTC+02:00 from 1970-01-01 03:00, no zone from "
                                 "1970-01-01 02:00, UTC+01:00 from 1970-01-01 04:00 and 2 more changes "
                                 "(the offset changes)");
}

TEST_F(KdjTest, ChartDrawsValuesThatAreNotFiniteAsGapsOutsideTheAxis) {
    // M2 0 makes D and J NaN, M2 -3 makes them infinite after the first bar.
    for (const char* params : {"14,3,0", "14,3,-3"}) {
        ASSERT_EQ(RunKdj({"run", KDJ_SAMPLE, "--params", params, "--chart", Path("chart.svg").string(), "--out",
                          "/dev/null"})
                      .Status,
                  0);
        const SvgDocument svg(ReadText(Path("chart.svg")));
        ASSERT_TRUE(svg.WellFormed());
        EXPECT_LE(PointsIn(svg.Text("//svg:path[@id='line-D']/@d")), 1U) << params;
        EXPECT_EQ(PointsIn(svg.Text("//svg:path[@id='line-K']/@d")), 600U) << params;
        const std::vector<double> labels = Numbers(svg, "//svg:g[@id='kdj-axis']/svg:text");
        EXPECT_GE(labels.size(), 2U) << params;
        for (const double label : labels) {
            EXPECT_LT(std::fabs(label), 1000.0) << params;
        }
        EXPECT_EQ(svg.Text("//svg:path[@id='line-D']/@d").find("nan"), std::string::npos) << params;
    }
}

// A chart as a trader reads it, on the full sample and on its last bar alone:
// each tag's text inside its tag (the glyphs' tops too: no renderer's
// dominant-baseline is relied on), no tag over a tick label, no date grid
// line through the legend's text, volumes in K/M/B, and the last K, D and J
// drawn even for one bar.
TEST_F(KdjTest, ChartTagsLabelsAndGridStayClearOfEachOther) {
    std::string prices = "date,open,high,low,close,volume\n";
    for (int day = 1; day <= 28; ++day) {
        prices += fmt::format("2024-02-{:02},{},{},{},{},{}\n", day, 100 + day % 5, 103 + day % 7, 98 - day % 3,
                              100 + day % 4, 1'000'000 + 55'000 * day);
    }
    const std::string file = File("prices.csv", prices);
    for (const char* last : {"28", "1"}) {
        ASSERT_EQ(RunKdj({"run", file, "--chart", Path("chart.svg").string(), "--last", last}).Status, 0);
        const SvgDocument svg(ReadText(Path("chart.svg")));
        ASSERT_TRUE(svg.WellFormed());
        for (const std::string axis : {"price-axis", "kdj-axis"}) {
            const std::string tags = "//svg:g[@id='" + axis + "-tags']/";
            const std::vector<double> tops = Numbers(svg, tags + "svg:rect/@y");
            const std::vector<double> baselines = Numbers(svg, tags + "svg:text/@y");
            ASSERT_EQ(tops.size(), baselines.size());
            ASSERT_FALSE(tops.empty());
            for (std::size_t i = 0; i < tops.size(); ++i) {
                // 11-pixel digits rise about 8 pixels above their baseline.
                EXPECT_GE(baselines[i] - 8.0, tops[i]) << axis << " " << last;
                EXPECT_LE(baselines[i] + 2.0, tops[i] + 14.0) << axis << " " << last;
                for (const double label : Numbers(svg, "//svg:g[@id='" + axis + "']/svg:text/@y")) {
                    const bool apart = label < tops[i] || label - 9.0 > tops[i] + 14.0;
                    EXPECT_TRUE(apart) << axis << " " << last << ": a label at " << label << ", a tag at "
                                       << tops[i];
                }
            }
        }
        const std::vector<double> legend = Numbers(svg, "//svg:g[@id='legend']/svg:text/@y");
        ASSERT_FALSE(legend.empty());
        ASSERT_GT(svg.Count("//svg:g[@id='date-axis']/svg:path"), 0);
        for (int i = 1; i <= svg.Count("//svg:g[@id='date-axis']/svg:path"); ++i) {
            std::istringstream grid(svg.Text("(//svg:g[@id='date-axis']/svg:path)[" + std::to_string(i) + "]/@d"));
            double x = 0.0;
            double top = 0.0;
            double bottom = 0.0;
            char m = 0, comma = 0, v = 0;
            while (grid >> m >> x >> comma >> top >> v >> bottom) {
                for (const double y : legend) {
                    EXPECT_FALSE(top <= y && y - 12.0 <= bottom) << "a grid line through the legend at x " << x;
                }
            }
        }
        EXPECT_EQ(svg.Text("(//svg:g[@id='volume-axis']/svg:text)[1]"), "2.54M") << last;
        for (const char* line : {"line-K", "line-D", "line-J", "level-Ref1", "level-Ref2"}) {
            EXPECT_GE(PointsIn(svg.Text(std::string("//svg:path[@id='") + line + "']/@d")), 2U) << line << " " << last;
        }
    }
}

TEST_F(KdjTest, ChartLabelsPricesOfMillionsInMillionsThatTellTheTicksApart) {
    // Prices between 1,234,000 and 1,250,000: ticks 2,500 apart.
    std::string prices = "date,open,high,low,close\n";
    for (int day = 1; day <= 20; ++day) {
        const int base = 1'234'000 + 700 * day;
        prices += fmt::format("2024-02-{:02},{},{},{},{}.25\n", day, base, base + 2'000, base - 500, base + 900);
    }
    ASSERT_EQ(RunKdj({"run", File("prices.csv", prices), "--chart", Path("chart.svg").string()}).Status, 0);
    const SvgDocument svg(ReadText(Path("chart.svg")));
    ASSERT_TRUE(svg.WellFormed());
    std::vector<std::string> labels;
    for (int i = 1; i <= svg.Count("//svg:g[@id='price-axis']/svg:text"); ++i) {
        labels.push_back(svg.Text("(//svg:g[@id='price-axis']/svg:text)[" + std::to_string(i) + "]"));
    }
    ASSERT_GE(labels.size(), 3U);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].substr(0, 2) + labels[i].substr(6), "1.M") << labels[i];
        EXPECT_EQ(std::count(labels.begin(), labels.end(), labels[i]), 1) << labels[i];
    }
    // The last close, 1,248,900.25, a place finer than the ticks.
    EXPECT_EQ(svg.Text("//svg:g[@id='price-axis-tags']/svg:text"), "1.24890M");
}

// Spans too narrow for round steps to move a tick: an axis that ends, with
// labelled ticks inside it, instead of a loop that never does.
TEST(RoundAxis, SpansOfTheLastDigitsAreDrawnAsFlat) {
    const struct {
        double Low, High;
    } spans[] = {{1.0, std::nextafter(1.0, 2.0)},
                 {-250.0, std::nextafter(-250.0, 0.0)},
                 {1e300, std::nextafter(1e300, 2e300)},
                 {0.0, 5e-324},
                 {7.0, 7.0}};
    for (const auto& span : spans) {
        const ValueAxis axis = RoundAxis(span.Low, span.High, 8);
        EXPECT_LE(axis.Low, span.Low) << span.Low;
        EXPECT_GE(axis.High, span.High) << span.Low;
        EXPECT_GE(axis.Ticks.size(), 2U) << span.Low;
        EXPECT_LE(axis.Ticks.size(), 20U) << span.Low;
    }
}

}  // namespace
}  // namespace kdj_cli
