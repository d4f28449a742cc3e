#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace plugin_warnings {

// How long a calculation of a history takes, as measured on this machine: a
// fixed cost a bar, and a cost a term for the bars whose windows do not yet
// hold their length and are summed or scanned in full.
struct RunCost {
    double SecondsPerBar = 0.0;
    double SecondsPerTerm = 0.0;
    std::vector<double> Lengths;  // the parameters given: N, M1 and M2, or none
};

// One bar of the calibration's prices: a walk with some range, so that every
// comparison and division of the calculation is taken.
struct CalibrationBar {
    double High;
    double Low;
    double Close;
};

// Times `calculate` over calibration histories of a few thousand bars (each
// the fastest of a few runs), and takes the two costs from two history
// lengths.
RunCost MeasureRunCost(const std::vector<double>& lengths,
                       const std::function<void(const std::vector<CalibrationBar>& bars)>& calculate);

// Roughly how long the calculation takes over its first `bars` bars, in seconds.
double EstimatedSeconds(const RunCost& cost, std::size_t bars);

}  // namespace plugin_warnings
