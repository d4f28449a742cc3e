#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"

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

KdjValues ValuesAt(const stand_in::HostSession& session, std::size_t bar);
// The values of each of the session's bars into `out`.
void CopyValues(const stand_in::HostSession& session, KdjColumns out);
// One Execute from bar 0 over the session's bars, their values into `out`.
void CalculateFromFirstBar(const stand_in::PluginLibrary& plugin, stand_in::HostSession& session, KdjColumns out);

// All bars from bar 0, on a fresh record: the way a host calculates an
// indicator put onto a chart, and what `kdj run` does in one Execute. Here the
// history is taken in pieces, a BarCount at a piece's end ending the bar loop
// there and the next Execute carrying on from the next bar, with Python's
// signals handled between pieces (CalculateInPieces). Called with the GIL held.
void CalculateHistory(const stand_in::PluginLibrary& plugin, std::vector<stand_in::PriceBar> bars, const Lengths& lengths,
                      KdjColumns out);

}  // namespace kdj::python
