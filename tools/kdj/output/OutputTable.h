#pragma once

#include <string>
#include <vector>

#include "tools/kdj/calculation/IndicatorRun.h"
#include "tools/kdj/input/PriceFile.h"

// The shortest text that reads back as the same double.
std::string ShortestText(double value);

// One CSV row per bar: its date or time, then K, D, J, Ref1 and Ref2 in
// shortest round-trip form, empty where nothing was published.
std::string FormatTable(const PriceFile& prices, const std::vector<BarOutputs>& outputs);
