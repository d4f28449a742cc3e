#pragma once

#include "kdj/calculation/IndicatorRun.h"
#include "plugin_warnings/RunCost.h"
#include "stand_in_host/application/PluginLibrary.h"

namespace kdj_cli {

using plugin_warnings::EstimatedSeconds;
using plugin_warnings::RunCost;

// How long the loaded plug-in takes over a history with the run's
// parameters, timed over scratch records of a few thousand bars.
RunCost MeasureRunCost(const stand_in::PluginLibrary& plugin, const RunSettings& settings);

}  // namespace kdj_cli
