#pragma once

#include <algorithm>
#include <cstdint>

#include "entry/HostContext.h"
#include "host/CSystemFuncs.h"

namespace bench {

// Execute's bar loop as the plug-in runs it, for the floor modules: the host's
// context made once, every bar from CurrentBar (0 at the least) while below
// BarCount, each calculated by `bar` and checked out.
template <class Bar>
void RunBars(CQZBaseData* record, Bar bar) {
    if (record == nullptr) {
        return;
    }
    const kdj::HostContext context(record);
    for (std::int32_t at = std::max(record->CurrentBar, 0); at < record->BarCount; ++at) {
        record->CurrentBar = at;
        bar(*context);
        context->BarCheckout();
    }
}

}  // namespace bench
