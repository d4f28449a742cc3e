#pragma once

#include <string>

#include "kdj/chart/ChartBars.h"

namespace kdj_cli {

// An SVG chart: candlesticks above, volumes beneath them when the file has
// them; K, D and J below with Ref1 and Ref2 as dashed levels; a value axis for
// each pane with the last close, the last K, D and J and the levels marked on
// it; a date axis whose labels are spaced by width (dates at day starts and
// the time zone for intraday bars); a legend in a strip of its own. With more
// bars than pixels a candle stands for several bars, and each line shows their
// last value with a band over their range. Values that are not finite (or
// beyond a million) are gaps.
std::string RenderChart(const ChartBars& bars);

}  // namespace kdj_cli
