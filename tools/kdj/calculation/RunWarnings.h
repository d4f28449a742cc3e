#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "kdj/calculation/IndicatorRun.h"
#include "price_reader/PriceFile.h"

namespace kdj_cli {

// One line each for what the plug-in carries out as asked but a trader would
// not expect; the values stay those of the plug-in:
// - a length that is not a whole number of at least 1, with what the plug-in
//   does with it;
// - a length given longer than the history, which makes every bar sum and
//   scan all bars so far, with roughly how long that takes (`secondsFor(bars)`,
//   asked only then);
// - a first bar above 0, whose windows never receive the bars before it;
// - prices so small that the plug-in's absolute tolerance of 1e-7 decides its
//   comparisons, with the --scale that would lift them clear of it.
std::vector<std::string> RunWarnings(const price_reader::PriceFile& prices, const RunSettings& settings,
                                     const std::function<double(std::size_t bars)>& secondsFor);

}  // namespace kdj_cli
