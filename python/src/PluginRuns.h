#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "host_application/HostSession.h"
#include "host_application/PluginLibrary.h"

namespace kdj::python {

// N, M1 and M2, handed to the plug-in as its three parameter records.
using Lengths = std::array<double, 3>;

// K, D and J of one bar; NaN where the plug-in published nothing.
struct KdjValues {
    double K;
    double D;
    double J;
};

// Where the values of each bar go: three arrays of one slot per bar.
struct KdjColumns {
    double* K;
    double* D;
    double* J;
};

KdjValues ValuesAt(const HostSession& session, std::size_t bar);
// One Execute from bar 0 over the session's bars, their values into `out`.
void CalculateFromFirstBar(const PluginLibrary& plugin, HostSession& session, KdjColumns out);

// One Execute over all bars from bar 0, on a fresh record: the way a host
// calculates an indicator put onto a chart, and what `kdj run` does.
void CalculateHistory(const PluginLibrary& plugin, std::vector<PriceBar> bars, const Lengths& lengths,
                      KdjColumns out);

}  // namespace kdj::python
