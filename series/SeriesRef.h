#pragma once

#include <cstdint>

#include "host/CQZBaseData.h"

namespace kdj {

// How code reaches a series: its position in the owner's SeriesTable, never a
// pointer into it, because binding another series may move the storage.
struct SeriesRef {
    double Value;          // the current bar's value (carried or carried in)
    std::uint64_t Index;   // position in Owner->SeriesTable
    CQZBaseData* Owner;    // the record holding the series
};

}  // namespace kdj
