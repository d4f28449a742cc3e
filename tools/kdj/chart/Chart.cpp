#include "tools/kdj/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "tools/kdj/chart/ChartAxes.h"
#include "tools/kdj/output/OutputTable.h"
#include "tools/kdj/chart/SvgText.h"

namespace {

constexpr double Width = 1200.0;
constexpr double Height = 760.0;
constexpr double Left = 12.0;
constexpr double Right = Width - 64.0;  // value labels to the right, as on trading screens
constexpr double PriceTop = 44.0;
constexpr double PriceBottom = 480.0;
constexpr double OscillatorTop = 500.0;
constexpr double OscillatorBottom = 720.0;

constexpr const char* UpColour = "#26a69a";
constexpr const char* DownColour = "#ef5350";
constexpr const char* GridColour = "#e6e6e6";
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

void ValueAxisMarks(std::string& svg, const char* id, const ValueAxis& axis, const Scale& scale) {
    svg += fmt::format("<g id=\"{}\" font-size=\"11\" fill=\"#555\">\n", id);
    for (const double tick : axis.Ticks) {
        const double y = scale(tick);
        svg += fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\"/>\n", Left, y,
                           Right, y, GridColour);
        // Prices of a million and more in short form, to fit beside the pane.
        const std::string label =
            std::fabs(tick) >= 1e6 ? fmt::format("{:.3g}", tick) : fmt::format("{:.{}f}", tick, axis.Decimals);
        svg += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" dominant-baseline=\"middle\">{}</text>\n", Right + 6.0, y,
                           label);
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

void Candles(std::string& svg, const std::vector<PriceRow>& rows, const Slots& slots, const Scale& scale) {
    const double body = std::max(1.0, slots.Width * 0.7);
    for (const bool rising : {true, false}) {
        const char* colour = rising ? UpColour : DownColour;
        svg += fmt::format("<g class=\"{}\" stroke=\"{}\" fill=\"{}\" stroke-width=\"1\">\n", rising ? "up" : "down",
                           colour, colour);
        for (std::size_t bar = 0; bar < rows.size(); ++bar) {
            const PriceRow& row = rows[bar];
            if ((row.Close >= row.Open) != rising) {
                continue;
            }
            const double x = slots.Centre(bar);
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

// One output as a line, broken where it was not published or is not finite.
void OutputLine(std::string& svg, const std::vector<BarOutputs>& outputs, std::size_t output, const Slots& slots,
                const Scale& scale) {
    const bool level = output >= FirstLevel;
    std::string path;
    bool drawing = false;
    for (std::size_t bar = 0; bar < outputs.size(); ++bar) {
        const std::optional<double>& value = outputs[bar][output];
        if (!value || !std::isfinite(*value)) {
            drawing = false;
            continue;
        }
        path += fmt::format("{}{:.2f},{:.2f}", drawing ? " L" : (path.empty() ? "M" : " M"), slots.Centre(bar),
                            scale(*value));
        drawing = true;
    }
    svg += fmt::format("<path id=\"{}-{}\" d=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"{}\"{}/>\n",
                       level ? "level" : "line", OutputNames[output], path.empty() ? "M0,0" : path, LineColours[output],
                       level ? "1" : "1.5", level ? " stroke-dasharray=\"6 4\"" : "");
}

// The last published value of an output among the bars shown.
std::optional<double> LastValue(const std::vector<BarOutputs>& outputs, std::size_t output) {
    for (std::size_t bar = outputs.size(); bar-- > 0;) {
        if (outputs[bar][output]) {
            return outputs[bar][output];
        }
    }
    return std::nullopt;
}

void Legend(std::string& svg, const std::vector<BarOutputs>& outputs) {
    svg += "<g id=\"legend\" font-size=\"12\">\n";
    double x = Left + 8.0;
    const double y = OscillatorTop + 14.0;
    std::string items;
    for (std::size_t output = 0; output < OutputNames.size(); ++output) {
        const std::optional<double> last = LastValue(outputs, output);
        const std::string text =
            fmt::format("{} {}", OutputNames[output], last ? fmt::format("{:.2f}", *last) : std::string("-"));
        items += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" "
            "stroke-width=\"2\"{}/>\n",
            x, y - 4.0, x + 18.0, y - 4.0, LineColours[output],
            output >= FirstLevel ? " stroke-dasharray=\"4 2\"" : "");
        items += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\">{}</text>\n", x + 22.0, y, SvgText(text));
        x += 34.0 + 7.0 * static_cast<double>(text.size());
    }
    // A backing, so that the lines do not run through the legend.
    svg += fmt::format(
        "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"20\" fill=\"white\" "
        "fill-opacity=\"0.85\"/>\n",
        Left + 2.0, OscillatorTop + 2.0, x - Left + 4.0);
    svg += items + "</g>\n";
}

void DateAxis(std::string& svg, const std::vector<PriceRow>& rows, const Slots& slots) {
    std::vector<std::int64_t> times;
    times.reserve(rows.size());
    for (const PriceRow& row : rows) {
        times.push_back(row.Time);
    }
    const auto most = static_cast<std::size_t>((Right - Left) / 110.0);
    svg += "<g id=\"date-axis\" font-size=\"11\" fill=\"#555\" text-anchor=\"middle\">\n";
    for (const TimeLabel& label : TimeLabels(times, most)) {
        const double x = slots.Centre(label.Bar);
        if (x < Left + 30.0 || x > Right - 30.0) {
            continue;  // a label half outside the panes
        }
        for (const auto& [top, bottom] :
             {std::pair{PriceTop, PriceBottom}, std::pair{OscillatorTop, OscillatorBottom}}) {
            svg += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"{3}\"/>\n",
                               x, top, bottom, GridColour);
        }
        svg +=
            fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\">{}</text>\n", x, OscillatorBottom + 16.0, SvgText(label.Text));
    }
    svg += "</g>\n";
}

std::string Title(const PriceFile& prices, const ChartSettings& settings, std::size_t group) {
    const std::size_t slash = prices.Name.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? prices.Name : prices.Name.substr(slash + 1);
    std::string params;
    for (const double value : settings.Params.empty() ? std::vector<double>{14.0, 3.0, 3.0} : settings.Params) {
        params += params.empty() ? "" : ",";
        params += ShortestText(value);
    }
    const std::string merged = group > 1 ? fmt::format("  (each candle {} bars)", group) : std::string();
    return fmt::format("{}  KDJ({}){}", file, params, merged);
}

// The lowest and highest finite K, D and J shown, with 0 and 100 always in view.
std::pair<double, double> OscillatorRange(const std::vector<BarOutputs>& outputs) {
    double low = 0.0;
    double high = 100.0;
    for (const BarOutputs& bar : outputs) {
        for (std::size_t output = 0; output < OutputNames.size(); ++output) {
            if (bar[output] && std::isfinite(*bar[output])) {
                low = std::min(low, *bar[output]);
                high = std::max(high, *bar[output]);
            }
        }
    }
    return {low, high};
}

// The bars as drawn: with more bars than the pane has pixels, each candle
// stands for `Group` bars in a row (its first open, highest high, lowest low
// and last close), and the lines show the last bar of each group.
struct ShownBars {
    std::vector<PriceRow> Rows;
    std::vector<BarOutputs> Outputs;
    std::size_t Group;
};

ShownBars Merged(const std::vector<PriceRow>& rows, const std::vector<BarOutputs>& outputs) {
    const auto most = static_cast<std::size_t>(Right - Left);
    const std::size_t group = std::max<std::size_t>(1, (rows.size() + most - 1) / most);
    if (group == 1) {
        return ShownBars{rows, outputs, 1};
    }
    ShownBars shown{{}, {}, group};
    for (std::size_t first = 0; first < rows.size(); first += group) {
        const std::size_t last = std::min(first + group, rows.size()) - 1;
        PriceRow merged = rows[first];
        for (std::size_t bar = first + 1; bar <= last; ++bar) {
            merged.High = std::max(merged.High, rows[bar].High);
            merged.Low = std::min(merged.Low, rows[bar].Low);
        }
        merged.Close = rows[last].Close;
        shown.Rows.push_back(merged);
        shown.Outputs.push_back(outputs[last]);
    }
    return shown;
}

}  // namespace

std::string RenderChart(const PriceFile& prices, const OutputsOf& outputsOf, const ChartSettings& settings) {
    const std::size_t count =
        settings.Last > 0 ? std::min(prices.Rows.size(), static_cast<std::size_t>(settings.Last)) : prices.Rows.size();
    const auto first = static_cast<std::ptrdiff_t>(prices.Rows.size() - count);
    std::vector<BarOutputs> allOutputs;
    allOutputs.reserve(count);
    for (std::size_t bar = static_cast<std::size_t>(first); bar < prices.Rows.size(); ++bar) {
        allOutputs.push_back(outputsOf(bar));
    }
    const ShownBars shown = Merged({prices.Rows.begin() + first, prices.Rows.end()}, allOutputs);
    const std::vector<PriceRow>& rows = shown.Rows;
    const std::vector<BarOutputs>& outputs = shown.Outputs;
    const Slots slots{(Right - Left) / static_cast<double>(std::max<std::size_t>(rows.size(), 1))};

    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const PriceRow& row : rows) {
        low = std::min({low, row.Low, row.Open, row.Close});
        high = std::max({high, row.High, row.Open, row.Close});
    }
    const double margin = (high - low) * 0.04;
    const ValueAxis priceAxis = RoundAxis(low - margin, high + margin, 8);
    const Scale priceScale{priceAxis.Low, priceAxis.High, PriceTop, PriceBottom};
    const auto [oscillatorLow, oscillatorHigh] = OscillatorRange(outputs);
    const double padding = (oscillatorHigh - oscillatorLow) * 0.05;
    const ValueAxis oscillatorAxis = RoundAxis(oscillatorLow - padding, oscillatorHigh + padding, 5);
    const Scale oscillatorScale{oscillatorAxis.Low, oscillatorAxis.High, OscillatorTop, OscillatorBottom};

    std::string svg = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"Helvetica, Arial, sans-serif\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        "<text id=\"title\" x=\"{2}\" y=\"26\" font-size=\"16\" font-weight=\"bold\">{3}</text>\n",
        Width, Height, Left, SvgText(Title(prices, settings, shown.Group)));

    svg += "<g id=\"price-pane\">\n";
    PaneFrame(svg, "price-pane", PriceTop, PriceBottom);
    ValueAxisMarks(svg, "price-axis", priceAxis, priceScale);
    svg += "<g id=\"candles\" clip-path=\"url(#price-pane-clip)\">\n";
    Candles(svg, rows, slots, priceScale);
    svg += "</g>\n</g>\n";

    svg += "<g id=\"kdj-pane\">\n";
    PaneFrame(svg, "kdj-pane", OscillatorTop, OscillatorBottom);
    ValueAxisMarks(svg, "kdj-axis", oscillatorAxis, oscillatorScale);
    svg += "<g id=\"kdj-lines\" clip-path=\"url(#kdj-pane-clip)\">\n";
    for (std::size_t output = OutputNames.size(); output-- > 0;) {
        OutputLine(svg, outputs, output, slots, oscillatorScale);  // levels beneath the lines, K on top
    }
    svg += "</g>\n";
    Legend(svg, outputs);
    svg += "</g>\n";

    DateAxis(svg, rows, slots);
    svg += "</svg>\n";
    return svg;
}
