#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kdj/calculation/IndicatorRun.h"
#include "price_reader/PriceFile.h"

namespace kdj_cli {

// The drawing's width and its panes' left and right edges, in pixels: the
// panes have a slot for each pixel at most.
inline constexpr double ChartWidth = 1200.0;
inline constexpr double ChartLeft = 12.0;
inline constexpr double ChartRight = ChartWidth - 68.0;  // value labels to the right, as on trading screens

struct ChartSettings {
    std::int32_t Last = 0;       // the newest bars shown; all when 0
    std::vector<double> Params;  // the parameters shown in the title; the defaults when empty
};

// The bars as a chart draws them, gathered as a calculation goes: with more
// bars than the pane has pixels, each candle stands for `Group` bars in a row
// (its first open, highest high, lowest low, last close and summed volume),
// and each line shows the group's last value with a band over the range of
// its finite values. It holds a candle and a point of each line for each of
// the chart's slots, however many bars the file has, so that the file's rows
// and the calculation's outputs need not be kept for it.
struct ChartBars {
    // The candles of the bars shown, from the file's rows; the lines empty.
    ChartBars(const price_reader::PriceFile& prices, ChartSettings settings);

    // The outputs of a bar, every bar from the first shown in order (bars
    // before it are not shown).
    void Take(std::size_t bar, const BarOutputs& outputs);

    std::string Name;  // the price file's, as given
    bool Intraday = false;
    bool HasVolume = false;
    ChartSettings Settings;
    std::size_t First = 0;  // the first bar shown
    std::size_t Group = 1;
    std::vector<price_reader::PriceRow> Rows;
    std::vector<BarOutputs> Last;
    std::vector<std::array<std::pair<double, double>, OutputNames.size()>> Range;  // NaN when none is finite
};

// Values the oscillator's pane shows: finite, and within a million of 0 (an
// average divided by a negative length can come near the largest double,
// which no axis can span). Others are gaps in their lines.
bool Plottable(double value);

}  // namespace kdj_cli
