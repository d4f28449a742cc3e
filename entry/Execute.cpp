#include "entry/Execute.h"

#include <algorithm>
#include <cstdint>

#include "entry/HostContext.h"
#include "entry/Parameters.h"
#include "indicator/KDJ.h"
#include "indicator/PlotNames.h"

extern "C" void Execute(CQZBaseData* record) {
    if (record == nullptr) {
        return;
    }
    const kdj::HostContext context(record);
    const kdj::PlotNames names;
    // Whether there are parameters, and how many, is settled once per call.
    const std::size_t held = kdj::CountParameterRecords(*record);
    // The counter is the loop's own: a bar number the host writes into
    // CurrentBar during a checkout is overwritten at the next bar.
    for (std::int32_t bar = std::max(record->CurrentBar, 0); bar < record->BarCount; ++bar) {
        record->CurrentBar = bar;
        const kdj::KdjParameters parameters = kdj::ReadParameters(*record, held);
        kdj::KDJ(*context, parameters.N, parameters.M1, parameters.M2, names);
        context->BarCheckout();
    }
}
