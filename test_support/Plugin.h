#pragma once

#include <memory>
#include <vector>

#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"

namespace test_support {

// The plug-in, loaded once per test program the way a host loads it.
const stand_in::PluginLibrary& Plugin();

// Runs the library's (by default the plug-in's) Execute on the session's
// record from `from` up to its last bar.
void RunFrom(const stand_in::PluginLibrary& library, stand_in::HostSession& session, std::int32_t from);
void RunFrom(stand_in::HostSession& session, std::int32_t from);

// A fresh record with these bars and parameter records (none: the defaults),
// calculated from bar 0.
std::unique_ptr<stand_in::HostSession> Calculated(std::vector<stand_in::PriceBar> bars, const std::vector<double>& params = {});

// The six worked bars (high, low, close) of the indicator's examples.
extern const std::vector<stand_in::PriceBar> SixBars;

// The five published values of one bar, in publication order; NaN where
// nothing was published.
struct BarPlots {
    double K, D, J, Ref1, Ref2;
};
BarPlots PlotsAt(const stand_in::HostSession& session, std::int32_t bar);

// The slot of `bar` in the record's series of the full path `path`.
double KeptAt(const stand_in::HostSession& session, const char* path, std::int32_t bar);

// The same prices at every bar.
std::vector<stand_in::PriceBar> Repeated(stand_in::PriceBar prices, std::size_t count);

}  // namespace test_support
