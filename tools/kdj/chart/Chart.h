#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/kdj/calculation/IndicatorRun.h"
#include "tools/kdj/input/PriceFile.h"

struct ChartSettings {
    std::int32_t Last = 0;       // the newest bars shown; all when 0
    std::vector<double> Params;  // the parameters shown in the title; the defaults when empty
};

// An SVG chart: candlesticks above; K, D and J below with Ref1 and Ref2 as
// dashed levels; a value axis for each pane, a date axis and a legend.
std::string RenderChart(const PriceFile& prices, const OutputsOf& outputs, const ChartSettings& settings);
