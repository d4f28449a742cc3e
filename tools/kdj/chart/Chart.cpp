#include "kdj/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "kdj/chart/ChartAxes.h"
#include "kdj/chart/SvgText.h"
#include "kdj/output/OutputTable.h"
#include "price_reader/text_forms/NumberText.h"

namespace kdj_cli {

namespace {

constexpr double Width = ChartWidth;
constexpr double Height = 760.0;
constexpr double Left = ChartLeft;
constexpr double Right = ChartRight;
constexpr double PriceTop = 44.0;
constexpr double LegendHeight = 24.0;  // a strip of its own above the oscillator: it covers no data
constexpr double OscillatorTop = 506.0;
constexpr double OscillatorBottom = 712.0;
constexpr double VolumeHeight = 64.0;
constexpr double PaneGap = 6.0;
// An axis label's baseline below the height it marks, for 11-pixel text:
// renderers differ on dominant-baseline, so none is relied on.
constexpr double LabelBaseline = 4.0;
constexpr double TagHeight = 14.0;
// A tick label hides where a tag would touch it: half a tag and half a label.
constexpr double TagClearance = TagHeight / 2.0 + 7.0;

constexpr const char* UpColour = "#26a69a";
constexpr const char* DownColour = "#ef5350";
constexpr const char* GridColour = "#e6e6e6";
constexpr const char* LabelColour = "#555";
// K, D, J, Ref1, Ref2.
constexpr std::array<const char*, OutputNames.size()> LineColours{"#1f77b4", "#ff7f0e", "#9467bd", "#8c8c8c",
                                                                  "#8c8c8c"};
constexpr std::size_t FirstLevel = 3;  // Ref1 and Ref2 are levels, drawn dashed

// A vertical scale from an axis onto a pane.
struct Scale {
    double Low;
    double High;
    double Top;
    double Bottom;
    double operator()(double value) const { return Bottom - (value - Low) / (High - Low) * (Bottom - Top); }
};

// Where bars stand across the chart.
struct Slots {
    double Width;
    double Centre(std::size_t bar) const { return Left + (static_cast<double>(bar) + 0.5) * Width; }
};

// A value as its axis labels it, to `decimals` places (below none for ticks
// tens and more apart); from a million on in millions, billions or trillions
// (1.235M), to fit beside the pane and still tell the ticks apart.
std::string AxisNumber(double value, int decimals) {
    constexpr std::pair<int, const char*> Units[] = {{12, "T"}, {9, "B"}, {6, "M"}};
    if (std::fabs(value) >= 1e15) {
        return fmt::format("{:.3g}", value);
    }
    for (const auto& [exponent, suffix] : Units) {
        const double size = std::pow(10.0, exponent);
        if (std::fabs(value) >= size) {
            return fmt::format("{:.{}f}{}", value / size, std::max(decimals + exponent, 0), suffix);
        }
    }
    return fmt::format("{:.{}f}", value, std::max(decimals, 0));
}

// The last close on its tag: to two decimals at least; from a million on to
// one place finer than the ticks.
std::string TagNumber(double value, int axisDecimals) {
    return std::fabs(value) >= 1e6 ? AxisNumber(value, axisDecimals + 1)
                                   : AxisNumber(value, std::max(axisDecimals, 2));
}

// A count as traders write it: 950, 12.5K, 2.53M, 1.44B, to three figures.
std::string ShortCount(double value) {
    constexpr std::pair<double, const char*> Units[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    for (const auto& [size, suffix] : Units) {
        // 999,700 is 1.00M rather than 1000K.
        if (std::fabs(value) >= size * 0.9995) {
            const double scaled = value / size;
            const int decimals = std::fabs(scaled) < 9.995 ? 2 : std::fabs(scaled) < 99.95 ? 1 : 0;
            return fmt::format("{:.{}f}{}", scaled, decimals, suffix);
        }
    }
    return fmt::format("{:.0f}", value);
}

// A value's tag on the axis: its text on its line's colour.
struct Tag {
    double Value;
    std::string Text;
    const char* Colour;
};

// The heights of an axis's tags, top to bottom: each at its value, then moved
// down until it is a tag's height (and a pixel) below the one above, and up
// again where that took it out of the pane.
std::vector<std::pair<double, const Tag*>> PlacedTags(const std::vector<Tag>& tags, const Scale& scale) {
    std::vector<std::pair<double, const Tag*>> placed;
    const double highest = scale.Top + TagHeight / 2.0;
    const double lowest = scale.Bottom - TagHeight / 2.0;
    for (const Tag& tag : tags) {
        placed.emplace_back(std::clamp(scale(tag.Value), highest, lowest), &tag);
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < placed.size(); ++i) {
        placed[i].first = std::max(placed[i].first, placed[i - 1].first + TagHeight + 1.0);
    }
    for (std::size_t i = placed.size(); i-- > 0;) {
        const double room = i + 1 < placed.size() ? placed[i + 1].first - TagHeight - 1.0 : lowest;
        placed[i].first = std::max(std::min(placed[i].first, room), highest);
    }
    return placed;
}

// Grid lines and labels of an axis; the tags (last values, levels) on top,
// and no plain label where a tag stands.
void ValueAxisMarks(std::string& svg, const char* id, const ValueAxis& axis, const Scale& scale,
                    const std::vector<Tag>& tags) {
    const std::vector<std::pair<double, const Tag*>> placed = PlacedTags(tags, scale);
    svg += fmt::format("<g id=\"{}\" font-size=\"11\" fill=\"{}\">\n", id, LabelColour);
    for (const double tick : axis.Ticks) {
        const double y = scale(tick);
        svg += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\"/>\n", Left, y,
                           Right, y, GridColour);
        const bool covered = std::any_of(placed.begin(), placed.end(), [&](const auto& tag) {
            return std::fabs(tag.first - y) < TagClearance;
        });
        if (!covered) {
            svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\">{}</text>\n", Right + 6.0, y + LabelBaseline,
                               AxisNumber(tick, axis.Decimals));
        }
    }
    svg += "</g>\n";
    svg += fmt::format("<g id=\"{}-tags\" font-size=\"11\">\n", id);
    for (const auto& [y, tagOf] : placed) {
        const Tag& tag = *tagOf;
        svg += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.0f}\" rx=\"2\" fill=\"{}\"/>"
            "<text x=\"{:.1f}\" y=\"{:.1f}\" fill=\"white\">{}</text>\n",
            Right + 2.0, y - TagHeight / 2.0, Width - Right - 4.0, TagHeight, tag.Colour, Right + 5.0,
            y + LabelBaseline, SvgText(tag.Text));
    }
    svg += "</g>\n";
}

void PaneFrame(std::string& svg, const char* id, double top, double bottom) {
    svg += fmt::format(
        "<clipPath id=\"{}-clip\"><rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\"/>"
        "</clipPath>\n",
        id, Left, top, Right - Left, bottom - top);
    svg += fmt::format(
        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"none\" "
        "stroke=\"#bbb\"/>\n",
        Left, top, Right - Left, bottom - top);
}

// A bar rises when it closes at or above its open; without an open (a file of
// high, low and close only), at or above the close before it.
bool Rises(const std::vector<price_reader::PriceRow>& rows, std::size_t bar) {
    const price_reader::PriceRow& row = rows[bar];
    if (!std::isnan(row.Open)) {
        return row.Close >= row.Open;
    }
    return bar == 0 || row.Close >= rows[bar - 1].Close;
}

// Each bar as a candle; without an open, as its range with a tick to the
// right at its close, no body.
void Candles(std::string& svg, const std::vector<price_reader::PriceRow>& rows, const Slots& slots,
             const Scale& scale) {
    const double body = std::max(1.0, slots.Width * 0.7);
    for (const bool rising : {true, false}) {
        const char* colour = rising ? UpColour : DownColour;
        svg += fmt::format("<g class=\"{}\" stroke=\"{}\" fill=\"{}\" stroke-width=\"1\">\n", rising ? "up" : "down",
                           colour, colour);
        for (std::size_t bar = 0; bar < rows.size(); ++bar) {
            const price_reader::PriceRow& row = rows[bar];
            if (Rises(rows, bar) != rising) {
                continue;
            }
            const double x = slots.Centre(bar);
            if (std::isnan(row.Open)) {
                svg += fmt::format(
                    "<line x1=\"{0:.2f}\" y1=\"{1:.2f}\" x2=\"{0:.2f}\" y2=\"{2:.2f}\"/>"
                    "<line x1=\"{0:.2f}\" y1=\"{3:.2f}\" x2=\"{4:.2f}\" y2=\"{3:.2f}\"/>\n",
                    x, scale(row.High), scale(row.Low), scale(row.Close), x + body / 2.0);
                continue;
            }
            const double top = scale(std::max(row.Open, row.Close));
            const double height = std::max(0.5, scale(std::min(row.Open, row.Close)) - top);
            svg += fmt::format(
                "<line x1=\"{0:.2f}\" y1=\"{1:.2f}\" x2=\"{0:.2f}\" y2=\"{2:.2f}\"/>"
                "<rect x=\"{3:.2f}\" y=\"{4:.2f}\" width=\"{5:.2f}\" height=\"{6:.2f}\"/>\n",
                x, scale(row.High), scale(row.Low), x - body / 2.0, top, body, height);
        }
        svg += "</g>\n";
    }
}

void VolumeBars(std::string& svg, const std::vector<price_reader::PriceRow>& rows, const Slots& slots, double top,
                double bottom) {
    double most = 0.0;
    for (const price_reader::PriceRow& row : rows) {
        most = std::max(most, std::isnan(row.Volume) ? 0.0 : row.Volume);
    }
    PaneFrame(svg, "volume-pane", top, bottom);
    svg += fmt::format("<g id=\"volume-axis\" font-size=\"11\" fill=\"{}\">", LabelColour);
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\">{}</text>", Right + 6.0, top + 2.0 + 2.0 * LabelBaseline,
                       ShortCount(most));
    svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\">volume</text></g>\n", Right + 6.0, bottom - 2.0);
    const double body = std::max(1.0, slots.Width * 0.7);
    svg += "<g id=\"volume\" fill-opacity=\"0.5\">\n";
    for (std::size_t bar = 0; bar < rows.size() && most > 0.0; ++bar) {
        const price_reader::PriceRow& row = rows[bar];
        const double height = (std::isnan(row.Volume) ? 0.0 : row.Volume) / most * (bottom - top - 4.0);
        svg += fmt::format("<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" fill=\"{}\"/>\n",
                           slots.Centre(bar) - body / 2.0, bottom - height, body, height,
                           Rises(rows, bar) ? UpColour : DownColour);
    }
    svg += "</g>\n";
}

// One output as a line of each bar's (each group's last) value, broken where
// it was not published or cannot be plotted.
void OutputLine(std::string& svg, const ChartBars& shown, std::size_t output, const Slots& slots, const Scale& scale) {
    const bool level = output >= FirstLevel;
    const auto drawn = [&](std::size_t bar) {
        const std::optional<double>& value = shown.Last[bar][output];
        return value && Plottable(*value);
    };
    std::string path;
    bool drawing = false;
    for (std::size_t bar = 0; bar < shown.Last.size(); ++bar) {
        if (!drawn(bar)) {
            drawing = false;
            continue;
        }
        const double y = scale(*shown.Last[bar][output]);
        const bool alone = !drawing && (bar + 1 == shown.Last.size() || !drawn(bar + 1));
        if (alone) {
            // A value between gaps (or the only bar shown) is a stroke across
            // its slot: a path of one point draws nothing.
            path += fmt::format("{}{:.2f},{:.2f} L{:.2f},{:.2f}", path.empty() ? "M" : " M",
                                slots.Centre(bar) - slots.Width / 2.0, y, slots.Centre(bar) + slots.Width / 2.0, y);
            continue;
        }
        path += fmt::format("{}{:.2f},{:.2f}", drawing ? " L" : (path.empty() ? "M" : " M"), slots.Centre(bar), y);
        drawing = true;
    }
    svg += fmt::format("<path id=\"{}-{}\" d=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"{}\"{}/>\n",
                       level ? "level" : "line", OutputNames[output], path.empty() ? "M0,0" : path, LineColours[output],
                       level ? "1" : "1.5", level ? " stroke-dasharray=\"6 4\"" : "");
}

// Over candles of several bars: the range of an output's values in each group
// as a pale band, in runs of groups that have finite values.
void OutputBand(std::string& svg, const ChartBars& shown, std::size_t output, const Slots& slots, const Scale& scale) {
    std::string path;
    for (std::size_t start = 0; start < shown.Range.size();) {
        if (std::isnan(shown.Range[start][output].first)) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < shown.Range.size() && !std::isnan(shown.Range[end][output].first)) {
            ++end;
        }
        for (std::size_t bar = start; bar < end; ++bar) {
            path += fmt::format("{}{:.2f},{:.2f}", bar == start ? "M" : " L", slots.Centre(bar),
                                scale(shown.Range[bar][output].second));
        }
        for (std::size_t bar = end; bar-- > start;) {
            path += fmt::format(" L{:.2f},{:.2f}", slots.Centre(bar), scale(shown.Range[bar][output].first));
        }
        path += " Z";
        start = end;
    }
    svg += fmt::format("<path id=\"band-{}\" d=\"{}\" fill=\"{}\" fill-opacity=\"0.18\" stroke=\"none\"/>\n",
                       OutputNames[output], path.empty() ? "M0,0" : path, LineColours[output]);
}

// The last published value of an output among the bars shown.
std::optional<double> LastValue(const ChartBars& shown, std::size_t output) {
    for (std::size_t bar = shown.Last.size(); bar-- > 0;) {
        if (shown.Last[bar][output]) {
            return shown.Last[bar][output];
        }
    }
    return std::nullopt;
}

std::string ValueText(const std::optional<double>& value) {
    return value ? TableNumber(*value, 2) : std::string("-");
}

// In the strip above the oscillator: each output with its last value, and how
// a group of bars is drawn when candles merge bars.
void Legend(std::string& svg, const ChartBars& shown, double top) {
    svg += "<g id=\"legend\" font-size=\"12\">\n";
    double x = Left + 4.0;
    const double y = top + 16.0;
    for (std::size_t output = 0; output < OutputNames.size(); ++output) {
        const std::string text = fmt::format("{} {}", OutputNames[output], ValueText(LastValue(shown, output)));
        svg += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" "
            "stroke-width=\"2\"{}/>\n",
            x, y - 4.0, x + 18.0, y - 4.0, LineColours[output],
            output >= FirstLevel ? " stroke-dasharray=\"4 2\"" : "");
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\">{}</text>\n", x + 22.0, y, SvgText(text));
        x += 34.0 + 7.0 * static_cast<double>(text.size());
    }
    if (shown.Group > 1) {
        svg += fmt::format("<text id=\"legend-groups\" x=\"{:.1f}\" y=\"{:.1f}\" fill=\"{}\">lines: each group's "
                           "last bar; bands: the range of its {} bars</text>\n",
                           x + 8.0, y, LabelColour, shown.Group);
    }
    svg += "</g>\n";
}

// `panes`: the top and bottom of each pane that the date grid crosses, so
// that it never runs through the legend's strip between them.
void DateAxis(std::string& svg, const std::vector<price_reader::PriceRow>& rows, const Slots& slots, bool intraday,
              const std::vector<std::pair<double, double>>& panes) {
    std::vector<std::int64_t> times;
    times.reserve(rows.size());
    for (const price_reader::PriceRow& row : rows) {
        times.push_back(price_reader::LocalTime(row.Time, row.Zone));  // the file's clock
    }
    svg += fmt::format("<g id=\"date-axis\" font-size=\"11\" fill=\"{}\" text-anchor=\"middle\">\n", LabelColour);
    // Labels are spaced by the room they take: a date is about 70 pixels wide.
    for (const TimeLabel& label : TimeLabels(times, slots.Width, 90.0)) {
        const double x = slots.Centre(label.Bar);
        std::string grid;
        for (const auto& [top, bottom] : panes) {
            grid += fmt::format("{}M{:.1f},{:.1f} V{:.1f}", grid.empty() ? "" : " ", x, top, bottom);
        }
        svg += fmt::format("<path d=\"{}\" stroke=\"{}\"/>\n", grid, GridColour);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\"{}>{}</text>\n", x, OscillatorBottom + 16.0,
                           intraday && label.Dated ? " font-weight=\"bold\"" : "", SvgText(label.Text));
    }
    if (intraday) {
        svg += fmt::format("<text id=\"time-zone\" x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n", Right,
                           OscillatorBottom + 34.0, SvgText(ZoneCaption(rows)));
    }
    svg += "</g>\n";
}

std::string Title(const ChartBars& shown) {
    const std::size_t slash = shown.Name.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? shown.Name : shown.Name.substr(slash + 1);
    const ChartSettings& settings = shown.Settings;
    const std::size_t group = shown.Group;
    std::string params;
    for (const double value : settings.Params.empty() ? std::vector<double>{14.0, 3.0, 3.0} : settings.Params) {
        params += params.empty() ? "" : ",";
        params += price_reader::ShortestText(value);
    }
    const std::string merged = group > 1 ? fmt::format("  (each candle {} bars)", group) : std::string();
    return fmt::format("{}  KDJ({}){}", file, params, merged);
}

// The lowest and highest plottable K, D and J shown (their bands' too), with 0
// and 100 always in view; values that are not finite are gaps, never scaled
// into the axis.
std::pair<double, double> OscillatorRange(const ChartBars& shown) {
    double low = 0.0;
    double high = 100.0;
    for (const auto& range : shown.Range) {
        for (const auto& [least, most] : range) {
            if (!std::isnan(least)) {
                low = std::min(low, least);
                high = std::max(high, most);
            }
        }
    }
    return {low, high};
}

}  // namespace

std::string RenderChart(const ChartBars& shown) {
    const std::vector<price_reader::PriceRow>& rows = shown.Rows;
    const Slots slots{(Right - Left) / static_cast<double>(std::max<std::size_t>(rows.size(), 1))};

    const double legendTop = OscillatorTop - LegendHeight;
    const double volumeBottom = legendTop - PaneGap;
    const double priceBottom = shown.HasVolume ? volumeBottom - VolumeHeight - PaneGap : volumeBottom;

    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const price_reader::PriceRow& row : rows) {
        low = std::min({low, row.Low, row.Open, row.Close});
        high = std::max({high, row.High, row.Open, row.Close});
    }
    const double margin = (high - low) * 0.04;
    const ValueAxis priceAxis = RoundAxis(low - margin, high + margin, 8);
    const Scale priceScale{priceAxis.Low, priceAxis.High, PriceTop, priceBottom};
    const auto [oscillatorLow, oscillatorHigh] = OscillatorRange(shown);
    const double padding = (oscillatorHigh - oscillatorLow) * 0.05;
    const ValueAxis oscillatorAxis = RoundAxis(oscillatorLow - padding, oscillatorHigh + padding, 5);
    const Scale oscillatorScale{oscillatorAxis.Low, oscillatorAxis.High, OscillatorTop, OscillatorBottom};

    std::string svg = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        "<text id=\"title\" x=\"{2}\" y=\"26\" font-size=\"16\" font-weight=\"bold\">{3}</text>\n",
        Width, Height, Left, SvgText(Title(shown)));

    svg += "<g id=\"price-pane\">\n";
    PaneFrame(svg, "price-pane", PriceTop, priceBottom);
    std::vector<Tag> priceTags;
    if (!rows.empty()) {
        const price_reader::PriceRow& last = rows.back();
        priceTags.push_back(Tag{last.Close, TagNumber(last.Close, priceAxis.Decimals),
                                Rises(rows, rows.size() - 1) ? UpColour : DownColour});
    }
    ValueAxisMarks(svg, "price-axis", priceAxis, priceScale, priceTags);
    svg += "<g id=\"candles\" clip-path=\"url(#price-pane-clip)\">\n";
    Candles(svg, rows, slots, priceScale);
    svg += "</g>\n</g>\n";

    if (shown.HasVolume) {
        svg += "<g id=\"volume-pane\">\n";
        VolumeBars(svg, rows, slots, volumeBottom - VolumeHeight, volumeBottom);
        svg += "</g>\n";
    }

    Legend(svg, shown, legendTop);
    svg += "<g id=\"kdj-pane\">\n";
    PaneFrame(svg, "kdj-pane", OscillatorTop, OscillatorBottom);
    // The levels labelled with their values, the lines' last values marked.
    std::vector<Tag> oscillatorTags;
    for (std::size_t output = OutputNames.size(); output-- > 0;) {
        const std::optional<double> last = LastValue(shown, output);
        if (last && Plottable(*last)) {
            const std::string text =
                fmt::format("{} {}", OutputNames[output], TableNumber(*last, output >= FirstLevel ? 0 : 2));
            oscillatorTags.push_back(Tag{*last, text, LineColours[output]});
        }
    }
    ValueAxisMarks(svg, "kdj-axis", oscillatorAxis, oscillatorScale, oscillatorTags);
    svg += "<g id=\"kdj-lines\" clip-path=\"url(#kdj-pane-clip)\">\n";
    if (shown.Group > 1) {
        for (std::size_t output = FirstLevel; output-- > 0;) {
            OutputBand(svg, shown, output, slots, oscillatorScale);
        }
    }
    for (std::size_t output = OutputNames.size(); output-- > 0;) {
        OutputLine(svg, shown, output, slots, oscillatorScale);  // levels beneath the lines, K on top
    }
    svg += "</g>\n</g>\n";

    std::vector<std::pair<double, double>> panes{{PriceTop, priceBottom}, {OscillatorTop, OscillatorBottom}};
    if (shown.HasVolume) {
        panes.emplace_back(volumeBottom - VolumeHeight, volumeBottom);
    }
    DateAxis(svg, rows, slots, shown.Intraday, panes);
    svg += "</svg>\n";
    return svg;
}

}  // namespace kdj_cli
