#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"
#include "python/src/PluginRuns.h"

namespace kdj::python {

// One indicator instance on a chart whose last bar is forming: each change of
// that bar is one Execute on the same record, as the host calculates a feed.
// Tick, Update and Last on a chart without bars throw std::logic_error.
class LiveRecord {
public:
    LiveRecord(std::shared_ptr<const stand_in::PluginLibrary> plugin, const Lengths& lengths);

    // The bars already on the chart when the indicator is put on it, on a
    // record without bars: one Execute over them all, their values into `out`.
    void Load(std::vector<stand_in::PriceBar> bars, KdjColumns out);
    // A new bar at its open: high, low and close all at the price.
    KdjValues Open(double price);
    // The forming bar follows a trade: its high and low take in the price,
    // its close becomes it.
    KdjValues Tick(double price);
    // The forming bar's high, low and close as given.
    KdjValues Update(const stand_in::PriceBar& bar);

    // The values the last calculation published for the forming bar.
    KdjValues Last() const;
    std::size_t Bars() const { return session_.Bars().size(); }

private:
    KdjValues Recalculate();

    std::shared_ptr<const stand_in::PluginLibrary> plugin_;
    stand_in::HostSession session_;
};

}  // namespace kdj::python
