// A plug-in that goes back: after each bar's K it publishes once more for the
// bar before, which a host writing rows as the bars pass has already written.

#include <cstdint>
#include <string>

#include "host/CSystemFuncs.h"

extern "C" __attribute__((visibility("default"))) void Execute(CQZBaseData* record) {
    CSystemFuncs host(record);
    const std::string k = "K";
    for (std::int32_t bar = record->CurrentBar; bar < record->BarCount; ++bar) {
        record->CurrentBar = bar;
        host.PlotNumeric(k, 1.0, 0.0, -1, 0);
        if (bar > 0) {
            record->CurrentBar = bar - 1;
            host.PlotNumeric(k, 2.0, 0.0, -1, 0);
            record->CurrentBar = bar;
        }
        host.BarCheckout();
    }
}
