#pragma once

#include <cstdint>

#include "host/CSystemFuncs.h"
#include "host/StandardString.h"
#include "series/Lookback.h"
#include "series/Numeric.h"

namespace kdj {

// Every host data call and plot passes here. The host is called only while its
// gate is open (CallGate above 0, CurrentBar below BarCount); a call at a
// negative bar is served at bar 0 and counted as a reach before the first bar.
// CurrentBar reads as it was once the call returns. Returns whether the call
// was made.
template <class HostCall>
bool ThroughGate(CSystemFuncs& context, HostCall&& call) {
    CQZBaseData& record = *context.Record;
    const std::int32_t saved = record.CurrentBar;
    if (!(record.CallGate > 0 && saved < record.BarCount)) {
        return false;
    }
    record.CallStatus = 0;
    if (saved < 0) {
        record.CurrentBar = 0;
        call();
        RaiseLookback(record, -std::int64_t{saved});
    } else {
        call();
    }
    record.CurrentBar = saved;
    return true;
}

// Data form: the host's price, or InvalidNumeric when the gate refuses.
inline double GuardedCall(CSystemFuncs& context, double (CSystemFuncs::*fetch)()) {
    double price = InvalidNumeric;
    ThroughGate(context, [&] { price = (context.*fetch)(); });
    return price;
}

// Plot form: publishes value under name unless the gate refuses.
inline void GuardedPlot(CSystemFuncs& context, const std::string& name, double value) {
    ThroughGate(context, [&] { context.PlotNumeric(name, value, 0.0, -1, 0); });
}

}  // namespace kdj
