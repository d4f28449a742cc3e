#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "kdj/calculation/IndicatorRun.h"
#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"

namespace kdj_cli {

// Hears each bar's outputs once, in order of bars.
using TakeOutputs = std::function<void(std::size_t bar, const BarOutputs& outputs)>;

// The history run of RunIndicator on these bars, its outputs handed on rather
// than kept: `take` hears every bar from 0 to the last once, in order, each
// when the plug-in has gone on to a later bar (or ended), bars it published
// nothing for empty. `done` hears of each bar as RunIndicator's does; `stop`,
// asked after each bar, ends the calculation there when it says so (a table
// that can no longer be written). The session returned holds the record and
// no plots. Throws std::runtime_error, once the call has ended, when the
// plug-in published for a bar it had already left (its row was written) or
// `take` threw.
std::unique_ptr<stand_in::HostSession> StreamIndicator(const stand_in::PluginLibrary& plugin,
                                                       std::vector<stand_in::PriceBar> bars,
                                                       const RunSettings& settings, const TakeOutputs& take,
                                                       const BarsDone& done = {},
                                                       const std::function<bool()>& stop = {});

}  // namespace kdj_cli
