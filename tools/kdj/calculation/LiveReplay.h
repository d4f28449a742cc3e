#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kdj/calculation/IndicatorRun.h"
#include "price_reader/PriceFile.h"
#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"

namespace kdj_cli {

// The states a bar passes through as its ticks arrive: its open, then its low
// and its high (the high first when it closes below its open), then its close;
// without an open, from the extreme farther from its close. Each state is the
// bar so far; the last is the bar as the file has it.
constexpr std::size_t TicksPerBar = 4;
std::array<stand_in::PriceBar, TicksPerBar> TickStates(const price_reader::PriceRow& row);

// The states of a bar formed by its ticks from a tick file: each tick the
// bar so far, and last, when the ticks did not reach them, the bar's values as
// the price file has them, as a feed's closing bar. A bar without ticks
// arrives whole.
std::vector<stand_in::PriceBar> TickFileStates(const price_reader::PriceRow& row, const std::vector<double>& ticks);

struct LiveReport {
    std::unique_ptr<stand_in::HostSession> Session;         // each bar's values after its last tick
    std::vector<std::int64_t> UpdateNanoseconds;  // one Execute per tick
};

// Replays the file as a live feed: each bar arrives as a new bar at its open
// and is updated by its other ticks, every tick calculated with Execute on the
// one record. With a first bar B above 0 the indicator is put onto a chart that
// already holds bars 0 to B, as `run` does, and the later bars arrive live.
// With `ticksByBar` (one list per bar) the bars are formed by those ticks.
// `closed` hears of each bar, in order, once its values are final: at once for
// the bars on the chart before the indicator, after its last tick for the
// others; `done` hears how many bars are done as each bar that arrived live
// closes.
LiveReport ReplayLive(const stand_in::PluginLibrary& plugin, const price_reader::PriceFile& prices,
                      const RunSettings& settings, const std::vector<std::vector<double>>* ticksByBar,
                      const std::function<void(const stand_in::HostSession&, std::size_t bar)>& closed,
                      const BarsDone& done = {});

// The value below which `share` of the sorted samples lie (nearest rank).
std::int64_t Percentile(std::vector<std::int64_t> samples, double share);

}  // namespace kdj_cli
