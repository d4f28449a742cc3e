#pragma once

#include <cstddef>
#include <vector>

#include "stand_in_host/application/PluginLibrary.h"
#include "tools/kdj/calculation/IndicatorRun.h"

namespace kdj_cli {

// How long the loaded plug-in takes over a history, as kdj measured it on this
// machine: a fixed cost a bar, and a cost a term for the bars whose windows do
// not yet hold their length and are summed or scanned in full.
struct RunCost {
    double SecondsPerBar = 0.0;
    double SecondsPerTerm = 0.0;
    std::vector<double> Lengths;  // the parameters given: N, M1 and M2, or none
};

// Times the plug-in over scratch records of a few thousand bars with the
// run's parameters (each the fastest of a few runs), and takes the two costs
// from two history lengths.
RunCost MeasureRunCost(const stand_in::PluginLibrary& plugin, const RunSettings& settings);

// Roughly how long the plug-in takes over its first `bars` bars, in seconds.
double EstimatedSeconds(const RunCost& cost, std::size_t bars);

}  // namespace kdj_cli
