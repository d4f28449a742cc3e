#pragma once

#include <array>
#include <cstddef>

#include "tools/kdj/calculation/IndicatorRun.h"

namespace kdj_cli {

// N, M1 and M2 as the plug-in takes them: the parameters given, or its defaults.
std::array<double, 3> LengthsOf(const RunSettings& settings);

// Roughly how long the plug-in takes over its first `bars` bars with these
// lengths, in seconds, on a machine like the one kdj was measured on: a fixed
// cost a bar, and a cost a term for the bars whose windows reach beyond the
// history and are summed or scanned in full.
double EstimatedSeconds(std::size_t bars, const std::array<double, 3>& lengths);

}  // namespace kdj_cli
